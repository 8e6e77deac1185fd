#pragma once
// The queue of e-mail notifications as a unit that does not see the notification form uses it
// (the document manager): plain values in, the form's one writer behind. The slip unit installs
// it when the library loads.
#include <QString>
#include <QStringList>

struct TNotificacaoFila {
    QString chave, tabela, remetente, destinatario, assunto, mensagem;
    double codigoEmpresa = 0, idProcesso = 0;
    QStringList anexos;  // the files' paths, each for this notification's recipient
    bool exibirFalhas = true;  // false: no message box, the caller reports the failure itself
};

struct TFilaNotificacoes {
    bool (*notificar)(const TNotificacaoFila&) = nullptr;
    bool (*emailValido)(const QString&) = nullptr;
};

// Returns the previous one.
TFilaNotificacoes DefineFilaNotificacoes(const TFilaNotificacoes& fila);
// The notification and its files queued together; false when it could not be (the writer says
// why). Both raise when no unit installed the queue.
bool NotificaFila(const TNotificacaoFila& notificacao);
bool EmailValidoFila(const QString& email);
