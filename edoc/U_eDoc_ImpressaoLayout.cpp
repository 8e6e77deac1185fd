// Companies without NF-e print their notes on the paper forms of a stored layout (the report
// template their order category names): the selection's checks, the form-number check, one
// report per note through the print dialog, and the note marked printed once it was sent.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"
#include "edoc/U_eDocValidaNumeroNota.h"
#include "frame/U_Consultas.h"
#include "frame/U_ConsultasNotaLayout.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/PaperList.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>

namespace {

// The names under which the note's queries are offered to the report. A stored layout must refer
// to its data by exactly these names, because imprimirNotasLayout refuses a layout whose pipelines
// findPipeline cannot find.
const QString kPipelineNota = QStringLiteral("RBpp_NotaFiscal");
const QString kPipelineItens = QStringLiteral("RBpp_ItemNota");

}  // namespace

// Adds the layout-printing controls to the existing print panel and wires them up with their
// queries. Pnl_Impressao must already have a QHBoxLayout, since the cast is not checked, and
// BtnCancelaFormulario and BtnImprimeFormulario must already exist.
void TF_eDoc::criaImpressaoLayout() {
    auto* linha = static_cast<QHBoxLayout*>(Pnl_Impressao->layout());
    btnImprimeNota = new ui::SpeedButton(Pnl_Impressao, QStringLiteral("btnImprimeNota"), QStringLiteral("Imprime"));
    BtnCancelaIntegral = new ui::SpeedButton(Pnl_Impressao, QStringLiteral("BtnCancelaIntegral"), QStringLiteral("Integral"));
    btnComprovantePy = new ui::SpeedButton(Pnl_Impressao, QStringLiteral("btnComprovantePy"), QStringLiteral("Comprovante"));
    btnDocumentosPy = new ui::SpeedButton(Pnl_Impressao, QStringLiteral("btnDocumentosPy"), QStringLiteral("Documentos"));
    BtnCancelaFormulario->setCaption(QStringLiteral("Formulário"));
    // The panel's print button is this one now.
    BtnImprimeFormulario->setVisible(false);
    linha->insertWidget(0, btnImprimeNota);
    linha->insertWidget(1, BtnCancelaIntegral);
    linha->addWidget(btnComprovantePy);
    linha->addWidget(btnDocumentosPy);
    GroupCancelamento = new ui::GroupBox(Pnl_Impressao, QStringLiteral("GroupCancelamento"), QStringLiteral("Cancelamento"));
    // Stays hidden until cancelarImpressao finds cancelamento_nota set while the NF-e tab is
    // visible.
    GroupCancelamento->setVisible(false);
    PnlProtocolo = new ui::Panel(Pnl_Impressao, QStringLiteral("PnlProtocolo"));
    linha->addWidget(GroupCancelamento);
    linha->addWidget(PnlProtocolo);
    btnImprimeNota->OnClick = [this](QObject* s) { btnImprimeNotaClick(s); };
    // The hidden button gets the same handler, so a click raised on it from code takes the same
    // path as btnImprimeNota.
    BtnImprimeFormulario->OnClick = [this](QObject* s) { btnImprimeNotaClick(s); };
    BtnCancelaIntegral->OnClick = [this](QObject* s) { BtnCancelaIntegralClick(s); };
    BtnCancelaFormulario->OnClick = [this](QObject* s) { BtnCancelaFormularioClick(s); };
    for (db::Query* q : {&Q_NotaFiscal, &Q_ItemNota, &ppQ_Reports}) q->setDatabaseName(QStringLiteral("Data_Base"));
    Q_NotaFiscal.SQL().setText(SqlNotaFiscalLayout());
    Q_ItemNota.SQL().setText(SqlItemNotaLayout());
    ppQ_Reports.SQL().setText(QStringLiteral("SELECT * FROM PALUN_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL"));
    // A new header reopens its items.
    Q_NotaFiscal.AfterScroll = [this](db::DataSet& d) {
        // The items are closed before the parameter changes, so that Open runs the query again for
        // the new header instead of keeping the previous note's rows.
        Q_ItemNota.Close();
        Q_ItemNota.ParamByName(QStringLiteral("id_nota_fiscal")).setValue(d.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
        Q_ItemNota.Open();
    };
}

void TF_eDoc::btnImprimeNotaClick(QObject*) { imprimirNotasLayout(selecionarNFe()); }

// Tells the user what is wrong and returns false; the caller decides how to stop. Both counts come
// from the palun.clausula_in rows with chave = 1, not from the data set being printed, so those
// rows must match the selection before this runs.
bool TF_eDoc::validarSelecaoImpressao() {
    const int selecionadas = db::selectValue(BaseDeDados().connection(),
                                             QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave = 1"))
                                 .toInt();
    if (selecionadas == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "), ui::mtWarning, ui::mbOK);
        return false;
    }
    // Exactly 50 notes pass; 51 are refused.
    if (selecionadas > 50) {
        ui::MessageDlg(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 Notas"), ui::mtWarning, ui::mbOK);
        return false;
    }
    // NVL makes a note without a situacao count as not being in 'D'. Without it the comparison
    // with NULL would be neither true nor false and the note would slip through. With three notes
    // in 'D', NULL and 'A' the count is 2, and the whole selection is refused.
    const int foraDeDigitacao = db::selectValue(BaseDeDados().connection(),
                                                QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE NVL(situacao, ' ') <> 'D' "
                                                               "AND id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"))
                                    .toInt();
    if (foraDeDigitacao > 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!"), ui::mtWarning, ui::mbOK);
        return false;
    }
    return true;
}

void TF_eDoc::AtribuiPropriedadesImpressora() {
    // The 18 × 18 cm form the pre-printed notes use, for this application's prints.
    if (!report::availablePrinters().isEmpty()) report::registerPaper(QStringLiteral("Custom"), 180, 180);
}

// Replaces the previous report, so each note starts with an empty one and nothing from the last
// layout carries over. Pipelines have to be added after this call.
void TF_eDoc::CriaNovoReport() {
    CurrentReport = std::make_unique<report::Report>();
    // The preferences query may be closed or empty, so both are checked before the field is read.
    // A blank or all-space printer name leaves the report's own default in place.
    const QString impressora = Q_UsuarioPreferencias.Active() && !Q_UsuarioPreferencias.IsEmpty()
                                   ? Q_UsuarioPreferencias.FieldByName(QStringLiteral("IMPRESSORA")).AsString().trimmed()
                                   : QString();
    if (!impressora.isEmpty()) CurrentReport->printerName = impressora;
}

// Loads one note and its items and offers both to CurrentReport, which must already exist. Both
// queries are closed first so that the new id takes effect.
void TF_eDoc::criarPipelinesNota(double IdNotaFiscal) {
    Q_ItemNota.Close();
    Q_NotaFiscal.Close();
    Q_NotaFiscal.ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(IdNotaFiscal);
    Q_NotaFiscal.Open();
    // Opening the header may already have opened the items through AfterScroll. This covers the
    // case where it did not, without running the query twice.
    if (!Q_ItemNota.Active()) {
        Q_ItemNota.ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(IdNotaFiscal);
        Q_ItemNota.Open();
    }
    DS_NotaFiscal = std::make_unique<db::DataSource>(QStringLiteral("DS_NotaFiscal"), &Q_NotaFiscal);
    DS_ItemNota = std::make_unique<db::DataSource>(QStringLiteral("DS_ItemNota"), &Q_ItemNota);
    CurrentReport->addPipeline(kPipelineNota, Q_NotaFiscal);
    CurrentReport->addPipeline(kPipelineItens, Q_ItemNota);
}

// Works without a report too: the data sources are released either way.
void TF_eDoc::removerPipelinesNota() {
    if (CurrentReport) {
        CurrentReport->removePipeline(kPipelineNota);
        CurrentReport->removePipeline(kPipelineItens);
    }
    DS_NotaFiscal.reset();
    DS_ItemNota.reset();
}

// The block commits by itself, so a note marked here stays marked even if a later note in the same
// run fails. Once in 'A' the note no longer passes validarSelecaoImpressao, and it meets the state
// cancelarNotaImpressa asks for.
void TF_eDoc::setarSituacaoNotaImpressa(double IdNota) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = :1; COMMIT; END;"), {IdNota},
                 QStringLiteral("Problemas ao setar a situação da Nota para Impressa! "));
}

// Prints the selected notes one by one, each with its own report and layout, and marks each one
// before moving on. A stop in the middle therefore undoes nothing: if the third of five notes has
// no layout, the first two are printed and in 'A', while the last three are untouched.
void TF_eDoc::imprimirNotasLayout(db::DataSet& Notas) {
    // This Abort is raised outside the try below, so it reaches the caller; the user has already
    // seen the reason.
    if (!validarSelecaoImpressao()) core::Abort();
    AtribuiPropriedadesImpressora();
    auto* dialogo = ui::CreateForm<TF_eDocValidaNumeroNota>(this);
    const auto libera = core::onScopeExit([d = dialogo] { ui::Free(d); });
    Notas.First();
    // The form-number check is asked once for the whole run, starting from the first note's
    // document number. Any answer but OK leaves before anything is printed.
    dialogo->v_numero_nota = Notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsFloat();
    if (dialogo->ShowModal() != ui::mrOk) return;
    QString falha;
    try {
        for (Notas.First(); !Notas.Eof(); Notas.Next()) {
            const double id = Notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            CriaNovoReport();
            removerPipelinesNota();
            criarPipelinesNota(id);
            const double layout = Q_NotaFiscal.FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).AsFloat();
            // The layout id comes with the header query, so criarPipelinesNota must have run for
            // this note. Abort ends the whole run, not just this note.
            if (layout <= 0) {
                ui::MessageDlg(QStringLiteral("Layout não cadastrado na Categoria %1! Por favor, verifique!")
                                   .arg(Q_NotaFiscal.FieldByName(QStringLiteral("DESC_CATEGORIA")).AsString()),
                               ui::mtError, ui::mbOK);
                core::Abort();
            }
            ppQ_Reports.Close();
            ppQ_Reports.ParamByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).setAsFloat(layout);
            ppQ_Reports.Open();
            if (ppQ_Reports.IsEmpty() || ppQ_Reports.FieldByName(QStringLiteral("LAYOUT")).IsNull())
                throw core::Exception(QStringLiteral("Layout sem modelo gravado: ") + ppQ_Reports.FieldByName(QStringLiteral("DESCRICAO")).AsString());
            // The template is stored as UTF-8 text. It has to be loaded before the pipeline check,
            // which looks at what this layout actually uses.
            CurrentReport->loadFromText(QString::fromUtf8(ppQ_Reports.FieldByName(QStringLiteral("LAYOUT")).AsBytes()));
            CurrentReport->name = ppQ_Reports.FieldByName(QStringLiteral("DESCRICAO")).AsString();
            // Stops before the print dialog when the layout needs data other than the two note
            // pipelines, rather than printing a form with gaps.
            for (const QString& p : report::pipelinesUsed(*CurrentReport))
                if (!CurrentReport->findPipeline(p)) throw core::Exception(QStringLiteral("Layout usa dados não disponíveis: ") + p);
            // Set after loading, so the output goes to the printer whatever the template holds.
            CurrentReport->device = report::Device::Printer;
            // A cancelled print dialog ends the run: the notes printed so far stay printed.
            if (!ImprimeRelatorio(*CurrentReport, true)) break;
            // Reached only when ImprimeRelatorio returned true; a cancelled or failed print leaves
            // the note's situation as it was.
            setarSituacaoNotaImpressa(id);
        }
    } catch (const core::EAbort&) {
        // Refused after its own message.
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    // Runs after a full run, a cancelled print, an Abort or a logged failure alike. The error text
    // is kept in falha until this is done.
    remarcarSelecionadas(Notas);
    if (!falha.isEmpty()) {
        exibirLog({}, ui::clRed);
        exibirLog(falha, ui::clRed);
    }
}

// The second flag keeps only the documents and receipt buttons usable when the first is false:
// with (false, true) those two are on and both cancel buttons are off. Cancelling by form also
// needs TabSheetRomaneio to be the active page.
void TF_eDoc::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException) {
    BtnCancelaIntegral->setEnabled(habilitar);
    btnDocumentosPy->setEnabled(habilitar || habilitarCasoException);
    btnComprovantePy->setEnabled(habilitar || habilitarCasoException);
    BtnCancelaFormulario->setEnabled(habilitar && PageControl1->ActivePage() == TabSheetRomaneio);
}

// ---- cancellation of printed notes ----

void TF_eDoc::BtnCancelaIntegralClick(QObject*) { cancelarImpressao(0); }

void TF_eDoc::BtnCancelaFormularioClick(QObject*) { cancelarImpressao(1); }

// Shared by both cancel buttons, which differ only in the value handed to the dialog's imprime. It
// checks the selection, asks for confirmation, prepares the dialog and leaves the work to
// gerenciaCancelamento.
void TF_eDoc::cancelarImpressao(int pImprime) {
    // Turns the buttons back on however the method ends, including when an Abort is passed on.
    const auto reabilita = core::onScopeExit([f = this] { f->habilitaControlesImpressao(true, false); });
    db::Query& selecao = selecionarNFe();
    try {
        verificaSelecaoCancelamento(selecao);
        if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            auto* dialogo = ui::CreateForm<TF_eDocCancelamento>(this);
            // The global pointer is set while the dialog lives. The guard clears it before freeing
            // the dialog, and only if it still points to this one, so a dialog opened meanwhile is
            // not lost.
            F_eDocCancelamento = dialogo;
            const auto libera = core::onScopeExit([d = dialogo] {
                if (F_eDocCancelamento == d) F_eDocCancelamento = nullptr;
                ui::Free(d);
            });
            dialogo->imprime = pImprime;
            dialogo->MemoJustificativaCancelamento->Clear();
            dialogo->vConfirma = false;
            // Drops the answers of an earlier cancellation, so that an old justification or reason
            // cannot reach the next notes.
            vDadosCancelamento = {};
            habilitaControlesImpressao(false, false);
            gerenciaCancelamento(selecao);
        }
        if (vDadosCancelamento.cancelamento_nota && TabSheetNFe->TabVisible()) {
            GroupCancelamento->setFixedHeight(50);
            GroupCancelamento->setVisible(true);
            PnlProtocolo->setVisible(false);
        }
    } catch (const core::EAbort&) {
        // Caught ahead of the general handler so that a deliberate stop is not logged in red as a
        // failure.
        throw;
    } catch (const std::exception& e) {
        remarcarSelecionadas(selecao);
        exibirLog({}, ui::clRed);
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

void TF_eDoc::cancelarNotaImpressa(double IdNotaFiscal) {
    // A cancellation date already on the note is kept; otherwise the database server's current
    // time is used.
    consultas::Consulta Q_cancelamento(QStringLiteral("Q_cancelamento"), QStringLiteral(
        "SELECT chave_acesso, id_nota_fiscal, numero_documento, serie, situacao, data_emissao, "
        "NVL(data_cancelamento, SYSDATE) data_cancelamento_nfe FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :id_nota_fiscal"));
    Q_cancelamento.ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(IdNotaFiscal);
    Q_cancelamento.Open();
    // The situation is read afresh from the table, so a note that is no longer in 'A' is turned
    // away here with a warning and no exception.
    if (Q_cancelamento.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!"), ui::mtWarning, ui::mbOK);
        return;
    }
    // Without a confirmed cancellation in vDadosCancelamento the method ends silently and changes
    // nothing.
    if (!vDadosCancelamento.cancelamento_nota) return;
    db::Database& base = BaseDeDados();
    try {
        // A transaction that is already open is joined, not nested. The Commit or Rollback below
        // then ends it too, along with whatever was pending in it.
        if (!base.InTransaction()) base.StartTransaction();
        cancelarNotaFiscalServidor(IdNotaFiscal, Q_cancelamento.FieldByName(QStringLiteral("DATA_CANCELAMENTO_NFE")).AsDateTime());
        if (base.InTransaction()) base.Commit();
    } catch (const std::exception& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        // The setting only decides whether this message box appears; the rollback and the new
        // exception follow in both cases.
        if (core::VarToStr(BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) != QLatin1String("5860"))
            ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento da Nota.\nVerifique a mensagem destacada em vermelho no campo \"\"Progresso\"\" !"),
                           ui::mtError, ui::mbOK);
        if (base.InTransaction()) base.Rollback();
        // Raised again with the original text, so the caller learns that this note was not
        // cancelled.
        throw core::Exception(mensagem);
    }
}

// The values are bound by position, so their order must follow the procedure's parameters. Apart
// from the id and the date they come from vDadosCancelamento, which must be filled beforehand.
// There is no commit here: cancelarNotaImpressa owns the transaction.
void TF_eDoc::cancelarNotaFiscalServidor(double IdNotaFiscal, core::TDateTime DataCancelamento) {
    db::execSql(BaseDeDados().connection(),
                QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.cancelar_nfe(:1, :2, :3, :4, :5, :6, :7); END;"),
                {IdNotaFiscal, vDadosCancelamento.reimprime, vDadosCancelamento.justificativa, core::VarFromDateTime(DataCancelamento),
                 vDadosCancelamento.motivo, vDadosCancelamento.id_recepcao_produto, vDadosCancelamento.sequencial_pedido_destino});
}
