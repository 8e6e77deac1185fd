// The manager's "Cancela": the selection's checks, the cancellation dialog and what it hands back.
// The cancellation at the authority is not part of the library yet: after a confirmation the
// manager says so and the boxes the dialog moved go back to their orders.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

void TF_eDoc::dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime, int id_recepcao_produto,
                                int sequencial_pedido_destino, bool cancelamento_nota) {
    vDadosCancelamento = {justificativa, motivo, reimprime, id_recepcao_produto, sequencial_pedido_destino, cancelamento_nota};
}

void TF_eDoc::verificaSelecaoCancelamento(db::DataSet& notas) {
    QStringList recusadas;
    int contadas = 0;
    for (notas.First(); !notas.Eof(); notas.Next()) {
        if (notas.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) recusadas << notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        ++contadas;
    }
    notas.First();
    if (!recusadas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não é permitido o cancelamento da(s) nota(s) %1 pois somente é permitido o cancelamento de notas fiscais Autorizadas! ")
                           .arg(recusadas.join(QLatin1Char(','))),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (contadas == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

void TF_eDoc::btnCancelaClick(QObject*) {
    verificarDataFaturamentoRomaneio();
    guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle."));
    ui::TabSheet* aba = PageControl1->ActivePage();
    if (aba != TabSheetNFe && aba != TabSheetRomaneio && aba != TabSheetOrdemCompra) {
        indisponivel(QStringLiteral("cancelamento deste documento"));
        return;
    }
    db::Query& notas = selecionarNFe();
    verificaSelecaoCancelamento(notas);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    auto* dialogo = ui::CreateForm<TF_eDocCancelamento>(this);
    F_eDocCancelamento = dialogo;
    struct Libera {
        TF_eDocCancelamento* f;
        ~Libera() { ui::Free(f); }
    } libera{dialogo};
    RichProgresso->Clear();
    vDadosCancelamento = {};
    habilitarBotoes(false, false);
    struct Reabilita {
        TF_eDoc* f;
        ~Reabilita() { f->habilitarBotoes(true, false); }
    } reabilita{this};
    abreParametrosVendas(notas.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    dialogo->imprime = 0;
    dialogo->MemoJustificativaCancelamento->Clear();
    dialogo->validaReimpressao(QStringLiteral("0"));
    dialogo->ShowModal();
    if (!vDadosCancelamento.cancelamento_nota) return;
    // Nothing is cancelled yet: the moves made for the new billing are undone.
    dialogo->vConfirma = false;
    dialogo->DesfazerTransferencias();
    indisponivel(QStringLiteral("cancelamento de NF-e na SEFAZ"));
}
