// The manager's "Cancela": the tab's kind, its selection's checks, the confirmation, the
// cancellation dialog and the run over the selected documents.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"
#include "frame/Recusa.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace edoc_cancelamento_fachada {

// The dialog of one cancellation, in the unit's global while it lives.
struct DialogoCancelamento {
    // Publishes the form in the global as soon as it exists: gerenciaCancelamento and
    // gerenciaCancelamentoCTe reach the dialog only through F_eDocCancelamento and throw when it
    // is null.
    explicit DialogoCancelamento(TF_eDoc* dono) : d(ui::CreateForm<TF_eDocCancelamento>(dono)) { F_eDocCancelamento = d; }
    ~DialogoCancelamento() { libera(); }
    // Can run twice: d is nulled after the first release, so an explicit call followed by the
    // destructor frees the form once. The global is cleared only while it still points at this
    // form, which leaves a later dialog's pointer alone.
    void libera() {
        if (!d) return;
        if (F_eDocCancelamento == d) F_eDocCancelamento = nullptr;
        ui::Free(d);
        d = nullptr;
    }
    // A copy would hold the same form and free it a second time.
    DialogoCancelamento(const DialogoCancelamento&) = delete;
    DialogoCancelamento& operator=(const DialogoCancelamento&) = delete;
    TF_eDocCancelamento* d;
};

}  // namespace edoc_cancelamento_fachada

using edoc_cancelamento_fachada::DialogoCancelamento;

// Replaces the whole set of answers in one assignment, in the order of the struct's fields.
// cancelarFacade empties the set before each dialog, and cancelamento_nota is what later lets the
// run go past the dialog.
void TF_eDoc::dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime, int id_recepcao_produto,
                                int sequencial_pedido_destino, bool cancelamento_nota) {
    vDadosCancelamento = {justificativa, motivo, reimprime, id_recepcao_produto, sequencial_pedido_destino, cancelamento_nota};
}

// Walks the rows from the current one to the end and only then refuses, so the caller must have
// placed the dataset on its first row. The order of the tests after the loop decides which message
// comes first when several apply.
void TF_eDoc::verificaSelecaoCancelamento(db::DataSet& notas) {
    // A "0"/"1" text that outlives this check: one row with TIPO_DOCUMENTO "1" is enough to turn
    // it on, and gerenciaCancelamento hands it to validaReimpressao before showing the dialog.
    notaSaidaSelecionada = QStringLiteral("0");
    QStringList recusadas;
    int contadas = 0, scan = 0;
    for (; !notas.Eof(); notas.Next()) {
        if (VerificaBO(notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat())) {
            ui::MessageDlg(QStringLiteral("Nota fiscal [") + core::FormatFloat(QStringLiteral("00000000"), notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsFloat()) +
                               QStringLiteral("] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"),
                           ui::mtInformation, ui::mbOK);
            continue;
        }
        // Numbers are gathered instead of refused on the spot, so that one message names them
        // together, as in "101,105".
        if (notas.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) recusadas << notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        if (notas.FieldByName(QStringLiteral("TIPO_DOCUMENTO")).AsString().trimmed() == QLatin1String("1")) notaSaidaSelecionada = QStringLiteral("1");
        ++contadas;
        if (notas.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 3) ++scan;
    }
    notas.First();
    if (!recusadas.isEmpty())
        Recusa(QStringLiteral("Não é permitido o cancelamento da(s) nota(s) %1 pois somente é permitido o cancelamento de notas fiscais Autorizadas! ")
                   .arg(recusadas.join(QLatin1Char(','))), ui::mtWarning, nullptr);
    // The count is zero for an empty dataset and also when the loop left each row by its continue.
    if (contadas == 0) Recusa(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "), ui::mtWarning, nullptr);
    // Form 3 is SCAN. With the current mode at 1, a single SCAN note among five refuses the
    // selection; with the current mode at 3 nothing is refused here, even when the other four were
    // issued in another form.
    if (retornaFormaEmissao().codigo != 3 && scan > 0)
        Recusa(QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe NFe selecionada transmitida em Contigência SCAN "), ui::mtWarning, nullptr);
    // Neither this flag nor the next is computed from the rows above, so both must already
    // describe the current selection when the check is called.
    if (V_ValidaSigSifApuracaoFechamentoAbate)
        Recusa(QStringLiteral("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso seja necessário reabra a apuração.!"), ui::mtWarning, nullptr);
    if (V_ExistGuiaRecolhimento)
        Recusa(QStringLiteral("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de Recolhimento de ICMS "
                              "vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o cancelamento."), ui::mtWarning, nullptr);
}

// The CT-e counterpart, without the return occurrence test and the two flags. The output flag is
// reset to "0" and never raised here, so the CT-e dialog does not inherit a "1" from an earlier
// NF-e check.
void TF_eDoc::verificaSelecaoCancelamentoCTe(db::DataSet& query) {
    notaSaidaSelecionada = QStringLiteral("0");
    QStringList recusadas;
    int contadas = 0, scan = 0;
    for (; !query.Eof(); query.Next()) {
        if (query.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) recusadas << query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        ++contadas;
        if (query.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 3) ++scan;
    }
    query.First();
    if (!recusadas.isEmpty())
        Recusa(QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) %1 pois somente é permitido o cancelamento de CTe Autorizadas! ")
                   .arg(recusadas.join(QLatin1Char(','))), ui::mtWarning, nullptr);
    if (contadas == 0) Recusa(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "), ui::mtWarning, nullptr);
    if (retornaFormaEmissao().codigo != 3 && scan > 0)
        Recusa(QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe selecionada transmitida em Contigência SCAN "), ui::mtWarning, nullptr);
}

// Both guards come before the selection is read; an exception from either keeps cancelarFacade
// from running.
void TF_eDoc::btnCancelaClick(QObject*) {
    verificarDataFaturamentoRomaneio();
    guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle."));
    cancelarFacade();
}

// Picks the branch by the active tab: MDF-e has its own facade, CT-e comes next, and the rest is
// NFS-e or NF-e. The last two branches check the selection, ask, create the dialog, empty the old
// answers and run. EAbort passes through to the caller; other standard exceptions end here as red
// lines in the progress log.
void TF_eDoc::cancelarFacade() {
    if (abaMDFeAtiva()) {
        cancelarFacadeMDFe();
        return;
    }
    if (abaCTeAtiva()) {
        db::Query& ctes = selecionarCTe();
        try {
            ctes.First();
            verificaSelecaoCancelamentoCTe(ctes);
            if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
            // Opened here because gerenciaCancelamentoCTe, unlike gerenciaCancelamento, does not
            // open the sales parameters itself.
            if (db::Query* ativa = queryAtiva()) abreParametrosVendas(ativa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
            DialogoCancelamento dialogo(this);
            RichProgresso->Clear();
            // Without this, closing the dialog unconfirmed would leave the previous run's
            // cancelamento_nota in place, and the run would go on with old answers.
            vDadosCancelamento = {};
            // Needs a name: a temporary would be destroyed at the end of this statement instead of
            // at the end of the block.
            const BotoesDesligados desligados(this);
            try {
                gerenciaCancelamentoCTe(ctes);
            } catch (...) {
                // The form goes before the closing step on the failing path as on the normal one;
                // the destructor then finds d null.
                dialogo.libera();
                finalizarCancelamentoCTe(selecionarCTe());
                throw;
            }
            dialogo.libera();
            finalizarCancelamentoCTe(selecionarCTe());
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            reselecionarDocumentos(selecionarCTe());
            exibirLog(QString(), ui::clRed);
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
        return;
    }
    // Looks at the tab on each call: once for the checks and again when the run starts.
    const auto selecao = [this]() -> db::Query& { return abaNFSeAtiva() ? selecionarNFSe() : selecionarNFe(); };
    db::Query& notas = selecao();
    try {
        notas.First();
        verificaSelecaoCancelamento(notas);
        if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            DialogoCancelamento dialogo(this);
            RichProgresso->Clear();
            vDadosCancelamento = {};
            const BotoesDesligados desligados(this);
            // The boxes the dialog moved for a new billing go back when no note got cancelled.
            QStringList ids;
            // Taken before the run, because the undo below needs the ids after the dataset has
            // been walked or reopened. Rounding to an integer gives plain digits for the IN list,
            // 1234.0 becoming 1234.
            for (notas.First(); !notas.Eof(); notas.Next()) ids << QString::number(qRound64(notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat()));
            notas.First();
            // Acts only when the dialog was confirmed and none of the ids is in situation 'C'.
            // With three notes and one cancelled, the count is 1 and the boxes stay moved. It uses
            // the dialog's form, so it must run while dialogo still holds it.
            const auto desfazSemCancelamento = [&] {
                if (!vDadosCancelamento.cancelamento_nota || ids.isEmpty() ||
                    db::selectValue(BaseDeDados().connection(),
                                    QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE situacao = 'C' AND id_nota_fiscal IN (") +
                                        ids.join(QLatin1Char(',')) + QStringLiteral(")"))
                            .toInt() > 0)
                    return;
                dialogo.d->vConfirma = false;
                dialogo.d->DesfazerTransferencias();
            };
            try {
                gerenciaCancelamento(selecao());
                if (utilizaSistemaMonitoramento) cancelarMonitoramentoNFe();
            } catch (...) {
                // A failure may come after an earlier note was already cancelled, so the database
                // count decides here too.
                desfazSemCancelamento();
                throw;
            }
            desfazSemCancelamento();
        }
        if (vDadosCancelamento.cancelamento_nota && TabSheetNFe->TabVisible()) gbCancelamento->setVisible(true);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        remarcarSelecionadas(notas);
        exibirLog(QString(), ui::clRed);
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Shows the dialog once and applies its answers to the whole selection. cancelarNFe throws on a
// failure, which ends the loop: notes already cancelled stay so, and the following ones are not
// tried.
void TF_eDoc::gerenciaCancelamento(db::DataSet& query) {
    if (!F_eDocCancelamento) throw core::Exception(QStringLiteral("Diálogo de cancelamento não criado."));
    // The company comes from the open parameters, else from the selection's current row, else from
    // the active company.
    const double empresa = Q_Parametros.Active() && !Q_Parametros.IsEmpty() ? Q_Parametros.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat()
                           : query.Active() && !query.IsEmpty()            ? query.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat()
                                                                           : empresaAtiva();
    abreParametrosVendas(empresa);
    F_eDocCancelamento->MemoJustificativaCancelamento->Clear();
    F_eDocCancelamento->validaReimpressao(notaSaidaSelecionada);
    F_eDocCancelamento->ShowModal();
    // The result of ShowModal is not used; the decision arrives through vDadosCancelamento.
    if (!vDadosCancelamento.cancelamento_nota) return;
    // Read once, so one company's setting chooses the path for the whole selection.
    const bool usaNFe = Q_ParametrosVendas.FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() != 0;
    for (query.First(); !query.Eof(); query.Next()) {
        const double id = query.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        if (usaNFe)
            cancelarNFe(query.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), id);
        else
            cancelarNotaSemNFe(id);
    }
    remarcarSelecionadas(query);
}

void TF_eDoc::gerenciaCancelamentoCTe(db::DataSet& query) {
    if (!F_eDocCancelamento) throw core::Exception(QStringLiteral("Diálogo de cancelamento não criado."));
    F_eDocCancelamento->MemoJustificativaCancelamento->Clear();
    F_eDocCancelamento->validaReimpressao(notaSaidaSelecionada);
    F_eDocCancelamento->ShowModal();
    if (!vDadosCancelamento.cancelamento_nota) return;
    // Runs before the first document, so an exception here leaves the selection untouched.
    consultarStatusCTe();
    for (query.First(); !query.Eof(); query.Next()) cancelarCTe(query.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
    reselecionarDocumentos(query);
}
