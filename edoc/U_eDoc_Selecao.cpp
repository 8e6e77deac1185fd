// The manager screen's support of every operation: the progress log, the reading of an
// error reply, the current dataset, the buttons, the row selection and its checks.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocObservacao.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QCoreApplication>

// ---- log and replies ----

void TF_eDoc::exibirLog(const QString& texto, const QColor& cor) {
    // A line in any colour but black also turns on the third argument of addLine, so black is the
    // plain case.
    RichProgresso->addLine(texto, cor, cor != ui::clBlack);
    if (RichProgresso->isVisible() && RichProgresso->isEnabled()) RichProgresso->setFocus();
    if (!texto.isEmpty()) {
        // When the company's country code rounds to 5860, every non-empty text is repeated in a
        // warning dialog that presents it as an error. A null setting skips the dialog.
        const core::Variant pais = BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
        if (!core::VarIsNull(pais) && qRound(core::VarToFloat(pais)) == 5860)
            ui::MessageDlg(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\n") + texto,
                           ui::mtWarning, ui::mbOK);
    }
    // The screen repaints while an operation runs, but clicks and keys stay queued, so the user
    // cannot start a second operation from inside a log call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Returns silently when the reply carries no error. A document that was not found gets its own
// exception type, tested first, so callers can handle that case apart from the general failure.
void TF_eDoc::validaException(const QString& retorno) {
    if (!edoc::contemExcecao(retorno)) return;
    if (edoc::documentoNaoEncontrado(retorno)) throw edoc::EDocumentoNaoRecebido(edoc::textoExcecao(retorno, delimitador));
    throw edoc::EExcecaoManager(edoc::textoExcecao(retorno, delimitador));
}

// The same test as validaException, for callers that must go on after an error reply instead of
// being unwound.
bool TF_eDoc::validaExceptionSemRetornarExcecao(const QString& retorno) { return edoc::contemExcecao(retorno); }

// Picks the dataset the operations work on: the first candidate that is open and has rows. The
// result is null when there is none, so callers must test it.
db::Query* TF_eDoc::queryAtiva() {
    // A loading list's trip and manifest tabs sit beside its invoices: the page showing wins.
    const std::pair<ui::TabSheet*, db::Query*> porAba[] = {{TabSheetViagem, &Q_Viagem}, {TabSheetMDFe, &Q_MDFe}};
    // Being the active page is not enough: the query must also hold rows. Otherwise the choice
    // falls through to the fixed order below.
    for (const auto& [aba, q] : porAba)
        if (aba->TabVisible() && PageControl1->ActivePage() == aba && q->Active() && !q->IsEmpty()) return q;
    // Here the page showing no longer matters. If several queries are open with rows, the earliest
    // in this list wins, so its order is a priority.
    for (db::Query* q : {&Q_NFe, &Q_Romaneio, &Q_OrdemCompra, &Q_Cte, &Q_Viagem, &Q_MDFe, &Q_NFSe})
        if (q->Active() && !q->IsEmpty()) return q;
    // The addressed notes count only when the screen runs under this identifier, and only after
    // every other dataset was passed over.
    if (vIdentificador == QLatin1String("Ex_F_Nota_Entrada_Novo") && Q_NotasDestinadas.Active() && !Q_NotasDestinadas.IsEmpty())
        return &Q_NotasDestinadas;
    return nullptr;
}

void TF_eDoc::habilitarBotoes(bool habilitar, bool manterExtras) {
    for (QWidget* b : std::initializer_list<QWidget*>{btnEnvia, btnResolve, btnCancela, btnImprime, btnPreview, btnReenvia, btnExporta,
                                                      btnInutiliza, btnEncerra, btnAtualizaStatus, btnObservacoesRomaneio,
                                                      btnObservacoesCompraGado, btnDocumentos, btnTermoCompromisso, btnComprovantes})
        b->setEnabled(habilitar);
    // Runs after the general loop and overrides it: with habilitar false and manterExtras true,
    // these five buttons end enabled while the other ten stay disabled.
    if (manterExtras)
        for (QWidget* b : std::initializer_list<QWidget*>{btnObservacoesRomaneio, btnObservacoesCompraGado, btnDocumentos,
                                                          btnTermoCompromisso, btnComprovantes})
            b->setEnabled(true);
}

// Rereads the current dataset and sets SEL to 1 again on the rows of the given notes, matched by
// ID_NOTA_FISCAL.
void TF_eDoc::remarcarSelecionadas(db::DataSet& notas) {
    // The caller may be walking the notes: they are left on the row they were on.
    const bool noFim = notas.Eof();
    // Zero stands for "no row to go back to"; the position is taken before the loop below moves
    // the cursor.
    const int linha = notas.Active() && !notas.IsEmpty() ? notas.RecNo() : 0;
    struct Volta {
        db::DataSet& d;
        bool fim;
        int linha;
        // The destructor restores the position on every way out, including the early return and
        // the rethrow. It swallows errors because an exception leaving a destructor would end the
        // program.
        ~Volta() {
            try {
                if (!d.Active() || d.IsEmpty()) return;
                if (fim) {
                    // Last followed by Next puts the cursor past the final row again, so a caller
                    // looping until Eof stops instead of handling the last note twice.
                    d.Last();
                    d.Next();
                } else if (linha > 0) {
                    d.setRecNo(linha);
                }
            } catch (const std::exception&) {
            }
        }
    } volta{notas, noFim, linha};
    try {
        db::Query* q = queryAtiva();
        if (!q) return;
        q->Close();
        q->Open();
        for (notas.First(); !notas.Eof(); notas.Next()) {
            // A note that the reopened list no longer contains is skipped.
            if (!q->Locate(QStringLiteral("ID_NOTA_FISCAL"), notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value())) continue;
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).setAsInteger(1);
            q->Post();
            // One cancelled note on the NF-e tab is enough to show the cancellation group; nothing
            // here hides it again.
            if (PageControl1->ActivePage() == TabSheetNFe && q->FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("C"))
                gbCancelamento->setVisible(true);
        }
    } catch (const core::EAbort&) {
        // An abort must reach the caller. Other failures are only logged, so a failed re-marking
        // does not undo the operation that preceded it.
        throw;
    } catch (const std::exception& e) {
        exibirLog(QString::fromUtf8(e.what()), ui::clBlack);
    }
}

// ---- selection buttons ----

// The keys of a tab's rows in the order its grid shows them.
void edoc::colunaSelecao(ui::GridColumn& coluna) {
    coluna.setKind(ui::ColumnKind::CheckBox);
    // The box values match what marca writes to SEL and what listaMarcados looks for: 1 for
    // ticked, 0 for clear.
    coluna.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    // A tick is posted at once, without waiting for the user to leave the row, so code reading SEL
    // sees it.
    coluna.setImmediatePost(true);
}

// The keys are collected into a list first, so callers can Locate, Edit and Post afterwards
// without disturbing the walk that found the rows.
QList<core::Variant> edoc::chavesNaOrdem(ui::DBGrid& grade, db::Query& q, const char* chave) {
    QList<core::Variant> chaves;
    // Loads the remaining rows first, so the list is not limited to those fetched so far.
    q.FetchAll();
    // With a sorted column the grid order differs from the dataset order, so the keys come from
    // the displayed rows. Group headings are left out because they are not records.
    if (grade.SortColumn()) {
        for (const ui::GridRow& linha : grade.DisplayedRows(true))
            if (!linha.isGroup()) chaves << linha.value(QLatin1String(chave));
        return chaves;
    }
    // Without sorting, the dataset order is the display order. The walk moves the cursor, so the
    // current row is restored if its bookmark is still valid.
    const db::Bookmark atual = q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next()) chaves << q.FieldByName(QLatin1String(chave)).Value();
    if (q.BookmarkValid(atual)) q.GotoBookmark(atual);
    return chaves;
}

// Sets SEL to `sel` on the first `limite` rows in display order; a negative limit means all of
// them. With 120 rows and a limit of 50, indexes 0 to 49 are written and the other 70 keep their
// value.
void TF_eDoc::marca(ui::DBGrid& grade, db::Query& q, const char* chave, int sel, int limite) {
    const QList<core::Variant> chaves = edoc::chavesNaOrdem(grade, q, chave);
    for (int i = 0; i < chaves.size() && (limite < 0 || i < limite); ++i) {
        if (!q.Locate(QLatin1String(chave), chaves[i])) continue;
        q.Edit();
        q.FieldByName(QStringLiteral("SEL")).setAsInteger(sel);
        q.Post();
    }
}

void TF_eDoc::inverte(ui::DBGrid& grade, db::Query& q, const char* chave) {
    for (const core::Variant& k : edoc::chavesNaOrdem(grade, q, chave)) {
        if (!q.Locate(QLatin1String(chave), k)) continue;
        q.Edit();
        // Any value other than 1 becomes 1, so a second inversion brings 0 and 1 back.
        q.FieldByName(QStringLiteral("SEL")).setAsInteger(q.FieldByName(QStringLiteral("SEL")).AsInteger() == 1 ? 0 : 1);
        q.Post();
    }
}

// The orders are reread before marking, so the marks go onto fresh rows.
void TF_eDoc::marcarOrdemCompra(int sel) {
    Q_OrdemCompra.Close();
    Q_OrdemCompra.Open();
    marca(*DBTVOrdemCompra, Q_OrdemCompra, "NUMERO_DOCUMENTO", sel, -1);
}

void TF_eDoc::marcarRomaneio(int sel) {
    Q_Romaneio.Close();
    Q_Romaneio.Open();
    Q_Romaneio.DisableControls();
    // Re-enables the controls on every exit, also when a query or a post throws; otherwise the
    // grid would stay frozen.
    const auto reativa = core::onScopeExit([&q = Q_Romaneio] { q.EnableControls(); });
    int limite = -1;
    // The question comes only when marking more than 50 rows: 50 pass unasked, 51 ask. The figure
    // matches the sending limit in validarSelecaoNFe.
    if (sel == 1 && edoc::chavesNaOrdem(*DBTVRomaneio, Q_Romaneio, "ID_NOTA_FISCAL").size() > 50 &&
        ui::MessageBox(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"), QStringLiteral("Atenção"), ui::MB_YESNO) == ui::IDYES) {
        // Everything is cleared first so that no row beyond the fiftieth stays marked. With 120
        // rows, all become 0 and then the first 50 become 1.
        marca(*DBTVRomaneio, Q_Romaneio, "ID_NOTA_FISCAL", 0, -1);
        limite = 50;
    }
    marca(*DBTVRomaneio, Q_Romaneio, "ID_NOTA_FISCAL", sel, limite);
}

// The inversions do not reopen the query, unlike the marking methods, because they depend on the
// marks as they stand.
void TF_eDoc::inverterOrdemCompra() { inverte(*DBTVOrdemCompra, Q_OrdemCompra, "NUMERO_DOCUMENTO"); }
void TF_eDoc::inverterRomaneio() { inverte(*DBTVRomaneio, Q_Romaneio, "ID_NOTA_FISCAL"); }

void TF_eDoc::b_SelecionarTodosClick(QObject*) {
    // The CT-e tab is handled by its own methods and is tested first. After it, a visible purchase
    // order tab goes before the loading list; with neither visible, the button does nothing.
    if (abaCTeAtiva()) {
        marcarCTe(1);
        return;
    }
    if (TabSheetOrdemCompra->TabVisible()) marcarOrdemCompra(1);
    else if (TabSheetRomaneio->TabVisible()) marcarRomaneio(1);
}

void TF_eDoc::b_DesmarcarTodosClick(QObject*) {
    if (abaCTeAtiva()) {
        marcarCTe(0);
        return;
    }
    if (TabSheetOrdemCompra->TabVisible()) marcarOrdemCompra(0);
    else if (TabSheetRomaneio->TabVisible()) marcarRomaneio(0);
}

void TF_eDoc::b_InverterSelecaoClick(QObject*) {
    if (abaCTeAtiva()) {
        inverterCTe();
        return;
    }
    if (TabSheetOrdemCompra->TabVisible()) inverterOrdemCompra();
    else if (TabSheetRomaneio->TabVisible()) inverterRomaneio();
}

// Lets the export go on only if every selected note is authorised or cancelled, judged by the
// first letter of SITUACAO. The query is left at its end, so a caller must rewind it before
// reading.
void TF_eDoc::verificaSelecaoExportaXml(db::DataSet& query) {
    QStringList recusadas;
    int selecionadas = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        ++selecionadas;
        const QString s = query.FieldByName(QStringLiteral("SITUACAO")).AsString();
        if (!s.startsWith(QLatin1Char('A')) && !s.startsWith(QLatin1Char('C')))
            recusadas << query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    }
    // The refused numbers are gathered through the whole walk, so one message names them all, as
    // in "12,15".
    if (!recusadas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("A(s) nota(s) ") + recusadas.join(QLatin1Char(',')) +
                           QStringLiteral(" selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas fiscais "
                                          "Autorizadas ou Canceladas! "),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (selecionadas == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

// ---- the NF-e selection ----

void TF_eDoc::listaMarcados(ui::DBGrid& grade, db::Query& q, bool contaReentrega) {
    if (!q.Active()) return;
    for (const core::Variant& k : edoc::chavesNaOrdem(grade, q, "ID_NOTA_FISCAL")) {
        if (!q.Locate(QStringLiteral("ID_NOTA_FISCAL"), k) || q.FieldByName(QStringLiteral("SEL")).AsString() != QLatin1String("1")) continue;
        // Ticked notes go into list 1 of the IN clause, the list that validarSelecaoNFe reads as
        // chave = 1.
        InsereClausulaIn(1, q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
        if (contaReentrega && q.FieldByName(QStringLiteral("REENTREGA")).AsString() == QStringLiteral("Sim")) ++V_QtdeReentradaSelecionado;
    }
}

void TF_eDoc::marcarSelecaoRomaneio() {
    // The counter restarts with each selection; without this, repeated calls would add up the same
    // redeliveries.
    V_QtdeReentradaSelecionado = 0;
    listaMarcados(*DBTVRomaneio, Q_Romaneio, true);
}

void TF_eDoc::marcarSelecaoOrdemCompra() { listaMarcados(*DBTVOrdemCompra, Q_OrdemCompra, false); }

// Rebuilds the NF-e selection from the tab in view. The lists are emptied first so that earlier
// notes do not remain. The reference returned is to a shared query, so a later call changes what
// an earlier caller holds.
db::Query& TF_eDoc::selecionarNFe() {
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    if (TabSheetNFe->TabVisible() && PageControl1->ActivePage() == TabSheetNFe) {
        // The NF-e tab contributes its current row, not ticked rows; the other two tabs contribute
        // what is marked in SEL.
        if (Q_NFe.Active() && !Q_NFe.IsEmpty()) InsereClausulaIn(1, Q_NFe.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
    } else if (TabSheetOrdemCompra->TabVisible()) {
        marcarSelecaoOrdemCompra();
    } else if (TabSheetRomaneio->TabVisible()) {
        marcarSelecaoRomaneio();
    }
    // Reopened after the keys are in place, so the rows reflect the selection just made.
    Q_NFeSelecionada.Close();
    Q_NFeSelecionada.Open();
    return Q_NFeSelecionada;
}

// Expects selecionarNFe to have run, since it uses both the selected query and list 1. Each failed
// check warns the user, and most let the next ones run, so several warnings may appear before
// false is returned.
bool TF_eDoc::validarSelecaoNFe(const QString& operacao) {
    bool valida = true;
    if (Q_NFeSelecionada.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "), ui::mtWarning, ui::mbOK);
        valida = false;
    }
    // Sending takes up to 50 notes. Above that it returns at once and skips the remaining checks.
    if (Q_NFeSelecionada.RecordCount() > 50 && operacao == QLatin1String("E")) {
        ui::MessageDlg(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"), ui::mtWarning, ui::mbOK);
        return false;
    }
    // Finds the notes that block the operation: for E those not in D, for R those not in P.
    // Sending one note in D and one in P returns the second, and a single such row refuses the
    // whole selection.
    consultas::Consulta situacao(QStringLiteral("Q_SituacaoSelecao"), QStringList{
        QStringLiteral("SELECT nf.numero_documento FROM palun_nfe.nota_fiscal nf"),
        QStringLiteral(" WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"),
        QStringLiteral("   AND ((:operacao = 'E' AND nf.situacao <> 'D') OR (:operacao = 'R' AND nf.situacao <> 'P'))"),
    });
    situacao.ParamByName(QStringLiteral("operacao")).setAsString(operacao);
    situacao.Open();
    if (!situacao.IsEmpty()) {
        ui::MessageDlg(operacao == QLatin1String("E")
                           ? QStringLiteral("Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso tenha NFe em Processamento.")
                           : QStringLiteral("Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso tenha NFe em Digitação."),
                       ui::mtWarning, ui::mbOK);
        valida = false;
    }
    // Any emission form other than code 1 needs a reason before sending; a reason made only of
    // spaces counts as missing.
    if (operacao == QLatin1String("E") && retornaFormaEmissao().codigo != 1 && retornaMotivoContingencia().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "), ui::mtWarning, ui::mbOK);
        valida = false;
    }
    return valida;
}

void TF_eDoc::observacoes() {
    // The check aborts on a bad selection, so the dialog is reached only with at least one note.
    // The observations opened are those of the first note selected.
    verificaSelecaoObservacoes(selecionarNFe());
    db::Query& selecionadas = selecionarNFe();
    abreObservacoes(QStringLiteral("id_nota_fiscal"), selecionadas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
}

void TF_eDoc::abreObservacoes(const QString& parametro, const core::Variant& id) {
    Q_Observacoes.Close();
    // One query serves three document kinds: the named parameter gets the id and the other two are
    // set to null, which clears the value of an earlier opening. The name must be one of these
    // three.
    for (const char* p : {"id_nota_fiscal", "id_cte", "id_mdfe"})
        Q_Observacoes.ParamByName(QLatin1String(p)).setValue(parametro == QLatin1String(p) ? id : core::Variant());
    Q_Observacoes.Open();
    auto* dialogo = ui::CreateForm<TF_eDocObservacao>(this);
    // The dialog is freed when the method ends, even if showing it throws.
    const auto libera = core::onScopeExit([d = dialogo] { ui::Free(d); });
    dialogo->ShowModal();
}

void TF_eDoc::verificaSelecaoObservacoes(db::DataSet& query) {
    int linhas = 0, foraDigitacao = 0, canceladas = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        ++linhas;
        const QString s = query.FieldByName(QStringLiteral("SITUACAO")).AsString();
        if (s != QLatin1String("D")) ++foraDigitacao;
        // A cancelled note is counted here and in foraDigitacao, so a lone C gives 1 and 1 and
        // passes the check below, while a lone note in another status outside D gives 1 and 0 and
        // is refused.
        if (s == QLatin1String("C")) ++canceladas;
    }
    // Rewinds after counting, because the caller may read the first row next.
    query.First();
    if (linhas == 0) {
        ui::MessageDlg(QStringLiteral("Selecione uma nota para prosseguir!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (foraDigitacao > 0 && canceladas == 0) {
        ui::MessageDlg(QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

// The recipient's cancellation XML; a failure leaves `xml` as it was.
void TF_eDoc::buscarXMLCancelamentoNFe(const QString& chave, QString& xml) {
    try {
        QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=") +
                                      QString::fromLatin1(net::percentEncode(chave)));
        // An error reply throws here and ends in the silent handler below, before `xml` is
        // touched.
        validaException(retorno);
        // Nine is the length of the CDATA opening mark.
        if (retorno.startsWith(QLatin1String("<![CDATA["))) retorno = retorno.mid(9);
        const QString fim = QStringLiteral("</procCancNFe>");
        const int i = retorno.indexOf(fim);
        // Cuts right after the closing tag, dropping whatever follows it, such as the end of the
        // CDATA section. A reply without the tag changes nothing.
        if (i >= 0) xml = retorno.left(i + fim.size());
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception&) {
    }
}

double TF_eDoc::tipoDocumentoNota(double id_nota) {
    consultas::Consulta q(QStringLiteral("Q_TipoDocumento"), QStringList{QStringLiteral("SELECT tipo_documento FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :id")});
    q.ParamByName(QStringLiteral("id")).setAsFloat(id_nota);
    q.Open();
    // Zero means that no note has this id.
    return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

void TF_eDoc::Q_RomaneioAfterOpen(db::DataSet& d) {
    // Values show two decimals and weights three, with thousands grouped; this changes only the
    // display, not the stored numbers.
    d.FieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral("#,0.00"));
    d.FieldByName(QStringLiteral("PESO_BRUTO")).setDisplayFormat(QStringLiteral("#,0.000"));
}

// The tab's texts were drawn when the dataset opened: they are drawn again with the format.
void TF_eDoc::Q_NFeAfterOpen(db::DataSet& d) {
    d.DisableControls();
    d.FieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral("#,0.00"));
    d.EnableControls();
}
