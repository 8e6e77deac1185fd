// The manager's document facades: each button tells the kind of document from the tab that
// shows and hands it to that kind's operation.
#include "edoc/U_eDoc.h"

#include "edoc/U_Inutilizacao_CTe.h"
#include "edoc/U_Inutilizacao_eDoc.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QDir>

namespace edoc_fachadas {

// Frees a dialog when the enclosing block ends, also when ShowModal throws. The form passes itself
// as the dialog's owner, but without this each dialog would not be released at the point where it
// closes.
template <class Dialogo>
struct Libera {
    Dialogo* d;
    ~Libera() { ui::Free(d); }
};

// The action buttons on again at the end of the facade, whatever way it ends.
struct Reabilita {
    // Declared before the buttons are switched off, so that the early returns and the exceptions
    // in the facades also switch them on again.
    TF_eDoc* f;
    ~Reabilita() { f->habilitarBotoes(true, false); }
};

}  // namespace edoc_fachadas

using namespace edoc_fachadas;

void TF_eDoc::btnInutilizaClick(QObject*) { inutilizarFacade(); }

void TF_eDoc::inutilizarFacade() {
    if (abaMDFeAtiva()) {
        ui::MessageDlg(QStringLiteral("Falta Desenvolver!"), ui::mtWarning, ui::mbOK);
        return;
    }
    if (abaCTeAtiva()) {
        auto* dialogo = ui::CreateForm<TF_Inutilizacao_CTe>(this);
        const Libera<TF_Inutilizacao_CTe> libera{dialogo};
        dialogo->ShowModal();
        return;
    }
    auto* dialogo = ui::CreateForm<TF_Inutilizacao_eDoc>(this);
    const Libera<TF_Inutilizacao_eDoc> libera{dialogo};
    // The NFS-e tab has to be both visible and active; any other state falls to type 0. The type
    // is set before ShowModal, because the call only returns when the dialog has closed.
    const bool nfse = TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe;
    dialogo->setarTipoInutilizacao(nfse ? 1 : 0);
    dialogo->ShowModal();
}

// ---- the received document of the purchase-invoice list ----

bool TF_eDoc::documentoImportado() {
    // The order of the tests matters: && stops at the first false one, so the row's IMPORTADA
    // field is read only when the query is open and has a row.
    return vIdentificador == QLatin1String("Ex_F_Nota_Entrada_Novo") && Q_NotasDestinadas.Active() && !Q_NotasDestinadas.IsEmpty() &&
           Q_NotasDestinadas.FieldByName(QStringLiteral("IMPORTADA")).AsInteger() == 1;
}

// ---- XML export ----

// The chooser starts in the folder chosen last (kept per user), else in the user's home.
bool TF_eDoc::siSelecionaPasta(QString& pasta) {
    static const QString chave = QStringLiteral("EDoc/PastaExportacaoXML");
    core::Settings preferencias;
    pasta = preferencias.value(chave).toString();
    // A remembered folder may have been deleted or be on a drive that is no longer there, so it is
    // tested before it becomes the starting point.
    if (pasta.isEmpty() || !QDir(pasta).exists()) pasta = QDir::homePath();
    // The variable pasta goes in as the starting folder and comes back as the choice. Cancelling
    // or an empty choice returns false before setValue, so the remembered folder stays as it was.
    if (!ui::dialogs().SelectDirectory(QStringLiteral("Selecione a pasta"), QDir::homePath(), pasta) || pasta.isEmpty()) return false;
    preferencias.setValue(chave, pasta);
    return true;
}

void TF_eDoc::exportarXmlFacade() {
    if (documentoImportado()) {
        // tratarDocumentoImportado takes no argument and chooses its branch by vTipo, so the field
        // must be set before the call.
        vTipo = QStringLiteral("Exportar");
        try {
            tratarDocumentoImportado();
        } catch (const std::exception& e) {
            exibirLog(QString::fromUtf8(e.what()), ui::clRed);
        }
        return;
    }
    const Reabilita reabilita{this};
    // The query is chosen by the active tab each time the lambda is called. It is used twice: once
    // for the checks and again for the export, after the question and the folder dialog have been
    // answered.
    const auto selecao = [this]() -> db::Query& {
        if (abaMDFeAtiva()) return selecionarMDFe();
        if (abaCTeAtiva()) return selecionarCTe();
        return abaNFSeAtiva() ? selecionarNFSe() : selecionarNFe();
    };
    try {
        // The check methods return nothing; a refusal leaves as an exception, goes to the handler
        // below and so skips the question and the export.
        db::Query& documentos = selecao();
        documentos.First();
        if (abaMDFeAtiva())
            verificaSelecaoExportaXMLMDFe(documentos);
        else if (abaCTeAtiva())
            verificaSelecaoExportaXMLCTe(documentos);
        else
            verificaSelecaoExportaXml(documentos);
        if (ui::MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
        // Switched off only after the user has said yes. If the folder dialog is then cancelled,
        // the destructor of reabilita switches the buttons on again.
        habilitarBotoes(false, false);
        QString pasta;
        if (!siSelecionaPasta(pasta)) return;
        RichProgresso->Clear();
        gerenciaExportacao(selecao(), pasta);
        exibirLog(QString(), ui::clGreen);
        exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, ui::clGreen);
    } catch (const std::exception& e) {
        // A refusing check's silent abort included.
        exibirLog(QStringLiteral(" "), ui::clRed);
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Exports one file per row into the same folder. NF-e and NFS-e share the last branch, which also
// passes the note's id. Nothing is caught here, so an exception from one document ends the loop
// and the success message in exportarXmlFacade is not shown.
void TF_eDoc::gerenciaExportacao(db::DataSet& query, const QString& caminho) {
    for (query.First(); !query.Eof(); query.Next()) {
        const QString chave = query.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
        if (abaMDFeAtiva())
            exportarXmlMDFe(chave, caminho);
        else if (abaCTeAtiva())
            exportarXMLCTe(chave, caminho);
        else
            exportarXMLDocumento(chave, caminho, query.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
    }
}

// ---- e-mail resend ----

void TF_eDoc::verificaSelecaoReenviarEmail(db::DataSet& query) {
    // The outcome is not returned, so reenviarEmailFacade goes on to its question unless an
    // exception leaves this call.
    edoc::verificaSelecaoAutorizadas(query, QStringLiteral("Para a(s) nota(s) "),
                                     QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de notas "
                                                    "fiscais Autorizadas ou Canceladas! "),
                                     QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
}

void TF_eDoc::gerenciaReenvioemails(db::DataSet& query) {
    for (query.First(); !query.Eof(); query.Next())
        enviarEmailNFe(query.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), query.FieldByName(QStringLiteral("NOME_DEST")).AsString(),
                       query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(), query.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsFloat());
}

void TF_eDoc::reenviarEmailFacade() {
    const Reabilita reabilita{this};
    // Called only after a yes, so that a refused question leaves the log and the buttons as they
    // were.
    const auto prepara = [this] {
        RichProgresso->Clear();
        habilitarBotoes(false, false);
        RichProgresso->Clear();
    };
    const auto pergunta = [](const QString& texto) { return ui::MessageDlg(texto, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; };
    if (abaMDFeAtiva()) {
        db::Query& s = selecionarMDFe();
        s.First();
        verificaSelecaoReenviarEmailMDFe(s);
        if (!pergunta(QStringLiteral("Deseja reenviar o email da MDFe?"))) return;
        prepara();
        // The selection is asked for again instead of reusing s, as the question has been on
        // screen since the first reading.
        gerenciaReenvioEmailsMDFe(selecionarMDFe());
        return;
    }
    if (abaCTeAtiva()) {
        db::Query& s = selecionarCTe();
        s.First();
        verificaSelecaoReenviarEmailCTe(s);
        if (!pergunta(QStringLiteral("Deseja reenviar o email da CTe?"))) return;
        prepara();
        gerenciaReenvioEmailsCte(selecionarCTe());
        return;
    }
    // On this tab the facade neither checks nor asks anything itself; it hands the selection
    // straight to the NFS-e run.
    if (abaNFSeAtiva()) {
        gerenciaReenvioemailsNFSe(selecionarNFSe());
        return;
    }
    db::Query& notas = selecionarNFe();
    notas.First();
    verificaSelecaoReenviarEmail(notas);
    // A no here skips only the note e-mail. The slip question below still follows, so the user can
    // resend the slips alone.
    if (pergunta(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"))) {
        prepara();
        gerenciaReenvioemails(selecionarNFe());
    }
    // valorParametro is read just below, so the parameters query is opened first if nothing has
    // opened it yet.
    if (!Q_Parametros.Active()) abreParametros();
    if (valorParametro("ENVIAR_EMAIL_BOLETO") == QLatin1String("1") &&
        pergunta(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"))) {
        prepara();
        // Counted after prepara has cleared the log, so equal counts before and after mean the run
        // wrote no line at all.
        const int linhas = RichProgresso->Lines().size();
        gerarBoletosDocumentos(selecionarNFe(), true);
        // A run that found nothing to mail says so instead of leaving the log as it was.
        if (RichProgresso->Lines().size() == linhas)
            exibirLog(QStringLiteral("Nenhum boleto reenviado: as notas selecionadas não têm boletos a enviar por e-mail."), ui::clRed);
    }
}
