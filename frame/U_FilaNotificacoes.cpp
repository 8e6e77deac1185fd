/*
 * Forwards calls to the functions installed in filaAtual. Each pointer is tested on its own, so a
 * queue installed with only one of them still raises for the other.
 */
#include "frame/U_FilaNotificacoes.h"

#include "platform/core/Exceptions.h"

namespace {

// Starts with constant null pointers, so no later initialisation overwrites an early installation.
TFilaNotificacoes filaAtual;

void exigeFila(bool instalada) {
    if (!instalada) throw core::Exception(QStringLiteral("Fila de notificações não disponível nesta versão do sistema."));
}

}  // namespace

TFilaNotificacoes DefineFilaNotificacoes(const TFilaNotificacoes& fila) {
    const TFilaNotificacoes anterior = filaAtual;
    filaAtual = fila;
    return anterior;
}

bool NotificaFila(const TNotificacaoFila& notificacao) {
    exigeFila(filaAtual.notificar);
    return filaAtual.notificar(notificacao);
}

bool EmailValidoFila(const QString& email) {
    exigeFila(filaAtual.emailValido);
    return filaAtual.emailValido(email);
}
