// The loading-list tab and the tabs beside it: the trip CT-e and the manifests of the current
// loading list, what each tab shows of the shared buttons and which connection and modes it
// takes, and the trip CT-e notes.
#include "edoc/U_eDoc.h"

#include "edoc/U_eDoc_SQL.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>

// Keeps the tabs in step with the current loading list. Scrolling to another list looks up its
// trip and its manifests, refills Q_Viagem and Q_MDFe, and reveals the tabs that have rows. When a
// tab becomes active, its query is reopened where it has one, and then the shared buttons,
// connection settings and modes are set for it. The list number kept in
// v_sequencial_romaneio_viagem links the two halves. The notes button works on the selected CT-e
// and stops unless all of them are in situation D.
void TF_eDoc::PageControl1Change(QObject*) { ajustarAbaAtiva(); }

void TF_eDoc::ajustarAbaAtiva() {
    ui::TabSheet* aba = PageControl1->ActivePage();
    // The shared buttons per tab: comprovantes, documentos, termo, encerra, preview, exporta, inutiliza.
    const auto botoes = [this](bool comprovante, bool documentos, bool termo, bool encerra, bool preview, bool inutiliza) {
        btnComprovantes->setVisible(comprovante);
        btnDocumentos->setVisible(documentos);
        btnTermoCompromisso->setVisible(termo);
        btnEncerra->setVisible(encerra);
        btnPreview->setVisible(preview);
        // Takes no argument because it is shown on every tab handled here, just as BtnCertificados
        // is hidden on every one.
        btnExporta->setVisible(true);
        btnInutiliza->setVisible(inutiliza);
        BtnCertificados->setVisible(false);
        // The trip's CT-e are billed by the loading list: their undo shows beside them.
        btnDesfazerFaturamentoCTe->setVisible(PageControl1->ActivePage() == TabSheetViagem);
    };
    if (aba == TabSheetViagem) {
        // The number is set by verificarViagemRomaneio just before habilitaEdoc_Nfe_Cte gives
        // Q_Viagem the text with this parameter. At 0 the query is left as it stands.
        if (v_sequencial_romaneio_viagem > 0) {
            Q_Viagem.Close();
            Q_Viagem.ParamByName(QStringLiteral("sequencial_romaneio")).setAsInteger(v_sequencial_romaneio_viagem);
            Q_Viagem.Open();
        }
        // Without a trip row there is no CNPJ to configure from, so buttons and caption stay as
        // they were.
        if (!Q_Viagem.Active() || Q_Viagem.IsEmpty()) return;
        botoes(false, true, false, false, true, true);
        lblImpressao->setCaption(QStringLiteral("DACTE"));
        Q_Viagem.First();
        configurarParametrosEDoc(Q_Viagem.FieldByName(QStringLiteral("CNPJ")).Value());
        carregarModosCTe();
        consultarStatusCTe();
    } else if (aba == TabSheetRomaneio) {
        botoes(true, true, true, false, true, true);
        lblImpressao->setCaption(QStringLiteral("DANFE"));
        // No row's CNPJ is used on this tab; a null goes in its place.
        configurarParametrosEDoc(core::Variant());
        carregarModosNFe();
    } else if (aba == TabSheetMDFe) {
        Q_MDFe.Close();
        Q_MDFe.Open();
        botoes(false, false, false, true, false, false);
        lblImpressao->setCaption(QStringLiteral("DAMDFE"));
        // Tested after the buttons are set, so this tab gets its own buttons even when it has no
        // manifests; only the settings, which need a row, are skipped.
        if (Q_MDFe.IsEmpty()) return;
        configurarParametrosEDoc(Q_MDFe.FieldByName(QStringLiteral("EMITENTE_CNPJ")).Value());
        carregarMotivosContingencia(valorParametro("EDOC_MOTIVOS_CONTINGENCIA"));
        carregarModosMDFe();
        consultarStatusMDFe();
    }
}

void TF_eDoc::Q_RomaneioAfterScroll(db::DataSet& DataSet) {
    if (DataSet.IsEmpty()) return;
    const int romaneio = int(DataSet.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger());
    // The event also fires on moves within the same list, and this guard saves rerunning the
    // look-ups for it.
    if (romaneio == v_sequencial_romaneio_selecionado) return;
    v_sequencial_romaneio_selecionado = romaneio;
    verificarViagemRomaneio(romaneio);
    verificarEdocViagem(romaneio, 0);
}

void TF_eDoc::verificarViagemRomaneio(int sequencial_romaneio) {
    Q_VerificaFat_NFe_CTe.Close();
    Q_VerificaFat_NFe_CTe.ParamByName(QStringLiteral("sequencial_romaneio")).setAsInteger(sequencial_romaneio);
    Q_VerificaFat_NFe_CTe.Open();
    if (Q_VerificaFat_NFe_CTe.IsEmpty()) return;
    v_id_viagem_romaneio = int(Q_VerificaFat_NFe_CTe.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger());
    v_sequencial_romaneio_viagem = sequencial_romaneio;
    habilitaEdoc_Nfe_Cte(sequencial_romaneio);
}

void TF_eDoc::habilitaEdoc_Nfe_Cte(int sequencial_romaneio) {
    Q_Viagem.Close();
    // The text is replaced while the query is closed, and the parameter is bound afterwards
    // because it belongs to the new statement.
    Q_Viagem.SQL().setText(Q_ViagemCteNfe.SQL().Text());
    Q_Viagem.ParamByName(QStringLiteral("sequencial_romaneio")).setAsInteger(sequencial_romaneio);
    Q_Viagem.Open();
    if (!Q_Viagem.IsEmpty()) TabSheetViagem->setTabVisible(true);
}

void TF_eDoc::verificarEdocViagem(int sequencial_romaneio, int id_cte_viagem) { verificaMDFeViagem(sequencial_romaneio, id_cte_viagem); }

void TF_eDoc::Q_VerificaControleBeforeOpen(db::DataSet&) {
    // Binds null when no loading-list row is current, so the note of an earlier opening does not
    // linger in the parameter.
    const core::Variant nota = Q_Romaneio.Active() && !Q_Romaneio.IsEmpty()
                                   ? Q_Romaneio.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Value()
                                   : core::Variant();
    Q_VerificaControle.ParamByName(QStringLiteral("P_NOTA_SAIDA")).setValue(nota);
}

void TF_eDoc::Q_ViagemAfterOpen(db::DataSet& DataSet) { Q_CteAfterOpen(DataSet); }

void TF_eDoc::btnObservacoesViagemClick(QObject*) {
    db::Query& selecao = selecionarCTe();
    // The check aborts on a bad selection, so the next line runs only with at least one row. It
    // also leaves the cursor on the first row, whose ID_CTE is the one opened.
    verificaSelecaoObservacoesCTe(selecao);
    abreObservacoes(QStringLiteral("id_cte"), selecao.FieldByName(QStringLiteral("ID_CTE")).Value());
}

void TF_eDoc::verificaSelecaoObservacoesCTe(db::DataSet& Selecao) {
    int linhas = 0, foraDigitacao = 0;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        ++linhas;
        // One row outside situation D is enough to refuse them all: with D, D and A the count is 1
        // and the action aborts.
        if (Selecao.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("D")) ++foraDigitacao;
    }
    Selecao.First();
    if (linhas == 0) {
        ui::MessageDlg(QStringLiteral("Selecione um conhecimento para prosseguir!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (foraDigitacao > 0) {
        ui::MessageDlg(QStringLiteral("Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"), ui::mtWarning,
                       ui::mbOK);
        core::Abort();
    }
}
