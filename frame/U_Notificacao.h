#pragma once
// Queued notifications: the rows of PALUN.NOTIFICACAO with their attachments in
// PALUN.NOTIFICACAO_ANEXO, read and sent by a sender outside the library. NotificarFila is the one
// writer of those rows (TF_Notify::notificar of printing/slips hands its list to it).
#include <QList>
#include <QString>

#include <vector>

// A placeholder of a message and its replacement.
struct TTag {
    QString variavel, valor;
};

// The recipient entity and its message variables.
struct TEntidade {
    double idEntidade = 0;
    std::vector<TTag> ListaTags;
    void adicionarTag(const TTag& tag) { ListaTags.push_back(tag); }
    void adicionarTag(const QString& variavel, const QString& valor) { ListaTags.push_back({variavel, valor}); }
};

// A file to attach: 0 in idEntidade for every recipient, else only that entity's notification.
struct TAnexo {
    QString nomeArquivo, caminhoArquivo, tamanhoArquivo;
    double idEntidade = 0;
};

// One notification to queue.
struct TNotificacoes {
    QString chave, tabela, remetente, destinatario, assunto, mensagem, nome;
    double codigoEmpresa = 0, idProcesso = 0;
    std::vector<TAnexo> ListaAnexos;
    TEntidade Entidade;
};

// Queues each notification with its attachments: the row and its files in one transaction, so a
// notification whose file cannot be read, or whose insert fails, leaves nothing. True when the
// last one was queued; `erro` holds the last failure's text.
bool NotificarFila(const QList<TNotificacoes*>& lista, QString& erro);
// An address the notifications take: at least 8 characters, one "@", a "." somewhere, neither
// at either end nor beside the "@", and none of the accented letters or signs a mail server refuses.
bool EmailValido(const QString& Email);
// Every tag's variable replaced, ignoring case, in the tags' order.
QString SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const QString& mensagemOriginal);
