// The notification form's writer behind the queue that the document manager uses.
#include "frame/U_FilaNotificacoes.h"

#include "platform/core/ScopeGuard.h"
#include "printing/notify/U_Notify.h"

#include <QFileInfo>

namespace {

bool notificarPelaFila(const TNotificacaoFila& f) {
    auto n = std::make_shared<TNotificacoes>();
    n->chave = f.chave;
    n->tabela = f.tabela;
    n->remetente = f.remetente;
    n->destinatario = f.destinatario;
    n->assunto = f.assunto;
    n->mensagem = f.mensagem;
    n->codigoEmpresa = f.codigoEmpresa;
    n->idProcesso = f.idProcesso;
    // Each attachment keeps idEntidade at its default of 0, so it goes to every recipient of the
    // notification.
    for (const QString& caminho : f.anexos) {
        auto a = std::make_shared<TAnexo>();
        a->nomeArquivo = QFileInfo(caminho).fileName();
        a->caminhoArquivo = caminho;
        n->ListaAnexos.push_back(a);
    }
    TF_Notify* form = ui::CreateForm<TF_Notify>(nullptr);
    // The form is never shown and only lends its notificar; the guard frees it on every way out,
    // an exception included.
    const auto libera = core::onScopeExit([f = form] { ui::Free(f); });
    form->exibeFalhas = f.exibirFalhas;
    return form->notificar({n});
}

// The comma expression lets the initializer of a namespace constant do the registration, with no
// call from elsewhere.
const bool filaInstalada = (DefineFilaNotificacoes({&notificarPelaFila, &TF_Notify::EmailValido}), true);

}  // namespace
