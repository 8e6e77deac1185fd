// Delivery receipts and the stub list of the selected invoices, the undo of the CT-e billing, and
// the user's choice of printing through the manager and on which of its printers.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_Relatorios.h"
#include "edoc/U_eDoc_Impressao_Comprovantes.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

namespace {

// Each invoice of key 1 cut into pages of :linhas item lines.
const char* const kSqlComprovanteQuebra =
    "SELECT q.id_nota_fiscal, q.numero_documento, TRUNC((q.linha - 1) / :linhas) + 1 pagina,"
    "       TRUNC((q.itens + :linhas - 1) / :linhas) ultima_pagina, MIN(q.linha) primeira_linha, MAX(q.linha) ultima_linha"
    "  FROM (SELECT i.id_nota_fiscal, nf.numero_documento,"
    "               ROW_NUMBER() OVER (PARTITION BY i.id_nota_fiscal ORDER BY i.id_item_nota) linha,"
    "               COUNT(*) OVER (PARTITION BY i.id_nota_fiscal) itens"
    "          FROM palun_nfe.item_nota i"
    "          JOIN palun_nfe.nota_fiscal nf ON nf.id_nota_fiscal = i.id_nota_fiscal"
    "         WHERE i.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)) q"
    " GROUP BY q.id_nota_fiscal, q.numero_documento, TRUNC((q.linha - 1) / :linhas) + 1, TRUNC((q.itens + :linhas - 1) / :linhas)"
    " ORDER BY q.numero_documento, q.id_nota_fiscal, 3";

// One page of one invoice's items. ROW_NUMBER follows id_item_nota, the same order the page split
// in kSqlComprovanteQuebra numbers by; if the two orders differed, :primeira and :ultima would cut
// out other items than the ones the split counted.
const char* const kSqlComprovante =
    "SELECT q.linha, q.codigo_produto, q.descricao, q.unidade_medida, q.quantidade, q.peso, q.total_item"
    "  FROM (SELECT i.codigo_produto, i.descricao, i.unidade_medida, i.quantidade, i.peso, i.total_item,"
    "               ROW_NUMBER() OVER (ORDER BY i.id_item_nota) linha"
    "          FROM palun_nfe.item_nota i WHERE i.id_nota_fiscal = :id_nota_fiscal) q"
    " WHERE q.linha BETWEEN :primeira AND :ultima ORDER BY q.linha";

// The receipt's totals and its sentence: the client, its tax number and the total in Brazilian form.
const char* const kSqlComprovanteTotal =
    "SELECT nf.numero_documento, nf.nome_dest, nf.cnpj_cpf_dest, nf.valor_total, nf.peso_bruto, nf.quantidade_volumes,"
    "       (SELECT COUNT(*) FROM palun_nfe.item_nota i WHERE i.id_nota_fiscal = nf.id_nota_fiscal) itens,"
    "       ns.sequencial_pedido,"
    "       'Recebemos de ' || e.razao_social || ' os produtos constantes da nota fiscal ' || TO_CHAR(nf.numero_documento) ||"
    "       ', destinados a ' || nf.nome_dest || ' (CNPJ/CPF ' || COALESCE(nf.cnpj_cpf_dest, '-') || '), no valor total de R$ ' ||"
    "       TO_CHAR(nf.valor_total, 'FM999G999G999G990D00') || '.' frase"
    "  FROM palun_nfe.nota_fiscal nf"
    "  JOIN palun_fis.empresa e ON e.codigo_empresa = nf.codigo_empresa"
    "  LEFT JOIN palun_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"
    " WHERE nf.id_nota_fiscal = :id_nota_fiscal";

// The due date leaves as text for printing, while the sort uses the date column itself, so the
// titles come out in calendar order and not in the order of the DD/MM/YYYY text.
const char* const kSqlComprovanteTitulos =
    "SELECT f.numero_duplicata, TO_CHAR(f.data_vencimento, 'DD/MM/YYYY') vencimento, f.valor"
    "  FROM palun_nfe.fatura_nota f WHERE f.id_nota_fiscal = :id_nota_fiscal ORDER BY f.data_vencimento, f.id_fatura_nota";

// Unlike the other receipt queries this one takes no invoice parameter: it reads the lots of the
// whole selection under key 1 at once, because they are printed together in the report's summary.
// The line total is weight times unit price, rounded to cents.
const char* const kSqlComprovanteRastreabilidade =
    "SELECT r.lote_abate, r.especie, r.sequencia, TO_CHAR(r.data_abate, 'DD/MM/YYYY') data_abate, r.quantidade, r.produto,"
    "       r.peso, r.valor_unitario, ROUND(r.peso * r.valor_unitario, 2) valor_total"
    "  FROM palun_ven.comprovante_rastreabilidade r"
    " WHERE r.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"
    " ORDER BY r.id_nota_fiscal, r.sequencia, r.id_comprovante_rastreabilidade";

// The stubs of the invoices (or the orders' invoices) under key 13.
const char* const kSqlCanhotos =
    "SELECT nf.numero_documento, nf.serie, TO_CHAR(nf.data_emissao, 'DD/MM/YYYY') data_emissao, nf.nome_dest, nf.valor_total"
    "  FROM palun_nfe.nota_fiscal nf"
    " WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 13)"
    " ORDER BY nf.numero_documento";


}  // namespace

// ---- receipts ----

int TF_eDoc::geraDocumentoSemValidadeFiscal(double id_nota_fiscal) {
    // Goes from the invoice through its outgoing note and order to the order's category. MAX makes
    // the query give one row in any case: null when the invoice has no order, which counts as 0,
    // and 1 as soon as one linked category has the flag set to 1.
    const core::Variant v = db::selectValue(BaseDeDados().connection(),
                                            QStringLiteral("SELECT MAX(NVL(cp.gera_doc_sem_validade_fiscal, 0)) FROM palun_mat.nota_saida ns"
                                                           "  JOIN palun_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
                                                           "  JOIN palun_ven.categoria_pedido cp ON cp.sequencial_categoria_pedido = p.sequencial_categoria_pedido"
                                                           " WHERE ns.id_nota_fiscal = :1"),
                                            {id_nota_fiscal});
    return core::VarIsNull(v) ? 0 : int(core::VarToFloat(v));
}

// Prints from the selection held in palun.clausula_in under key 1, which the receipt queries and
// the stub list read for themselves. The invoices are sorted into refused and accepted first, then
// a dialog decides what is printed and whether it is previewed. An abort ends the click silently;
// any other standard exception goes to the log in red.
void TF_eDoc::btnComprovanteClick(QObject*) {
    try {
        db::Query& notas = selecionarNFe();
        if (notas.IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado para Impressão do Comprovante!"), ui::mtWarning, ui::mbOK);
            return;
        }
        QStringList recusadas;
        QList<double> aceitas;
        for (notas.First(); !notas.Eof(); notas.Next()) {
            const QString situacao = notas.FieldByName(QStringLiteral("SITUACAO")).AsString();
            const double id = notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            // An invoice is refused only when all three conditions meet: status other than A, C or
            // G, issue form 1, and an order category that gives no document without fiscal
            // validity. Status D with form 1 and flag 0 is refused; the same status with another
            // form passes. The database lookup stands last so that it runs just for invoices the
            // first two tests have not settled.
            if (situacao != QLatin1String("A") && situacao != QLatin1String("C") && situacao != QLatin1String("G") &&
                notas.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1 && geraDocumentoSemValidadeFiscal(id) == 0)
                recusadas << notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
            else
                aceitas << id;
        }
        // The refused invoices leave the selection; the others are printed.
        if (!recusadas.isEmpty()) {
            QString aviso = QStringLiteral("Os Documentos ") + recusadas.join(QStringLiteral(", ")) +
                            QStringLiteral(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
            if (!aceitas.isEmpty()) aviso += QStringLiteral("\nOS outros Documentos Selecionados foram impressos!");
            ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
            // With nothing accepted the click ends before key 1 is touched.
            if (aceitas.isEmpty()) return;
            // Key 1 is rewritten with the accepted ids alone, since the queries for pages, lots
            // and stubs take their invoices from it and know nothing of the two lists here.
            LimpaClausulaIn(1);
            for (double id : aceitas) InsereClausulaIn(1, id);
        }
        // Key 13 must start empty: while the receipts print, the detail band adds the order
        // numbers of the invoices to it.
        LimpaClausulaIn(13);
        auto* dialogo = ui::CreateForm<TF_eDoc_Impressao_Comprovantes>(this);
        // The guard frees the dialog on every way out, including the cancel below and an exception
        // during printing. The check boxes and vVisualiza are still read after ShowModal, so it
        // can't be freed sooner.
        const auto libera = core::onScopeExit([d = dialogo] { ui::Free(d); });
        if (dialogo->ShowModal() != ui::mrOk) return;
        // The 13 is the number of item lines on a page and has nothing to do with key 13 of the IN
        // table.
        if (dialogo->cbxComprovanteEntrega->Checked()) imprimeComprovante(13, dialogo->vVisualiza);
        // The stubs come after the receipts because imprimirCanhotos empties key 13 and fills it
        // with invoice ids, replacing the order numbers the receipts have gathered there.
        if (dialogo->cbxRelacaoCanhotos->Checked()) imprimirCanhotos(dialogo->vVisualiza);
    } catch (const core::EAbort&) {
    } catch (const std::exception& e) {
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Takes the invoices from key 1, so the caller must have filled it. One row of Q_ComprovanteQuebra
// becomes one printed page; the detail band's BeforePrint then opens the items, totals and titles
// belonging to that row.
void TF_eDoc::imprimeComprovante(int linhas, bool Visualiza) {
    // An invoice without items gets no page: said in the log.
    auto semItens = consultas::Nova("Q_ComprovanteSemItens",
                                   QStringLiteral("SELECT nf.numero_documento FROM palun_nfe.nota_fiscal nf"
                                                  " WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"
                                                  "   AND NOT EXISTS (SELECT 1 FROM palun_nfe.item_nota i WHERE i.id_nota_fiscal = nf.id_nota_fiscal)"
                                                  " ORDER BY nf.numero_documento"));
    semItens->Open();
    for (; !semItens->Eof(); semItens->Next())
        exibirLog(QStringLiteral("Nota ") + semItens->Fields(0).AsString() + QStringLiteral(" sem itens para o comprovante."), ui::clRed);
    Q_ComprovanteQuebra.Close();
    Q_ComprovanteQuebra.ParamByName(QStringLiteral("linhas")).setAsInteger(linhas);
    Q_ComprovanteQuebra.Open();
    // No selected invoice has items: nothing is printed, and the loop above has already named them
    // in the log.
    if (Q_ComprovanteQuebra.IsEmpty()) return;
    // The lots must be open before the report runs: whether there are any decides the footer below
    // and also the summary band.
    Q_ComprovanteRastreabilidade.Close();
    Q_ComprovanteRastreabilidade.Open();
    report::Report& r = relatorioComprovante();
    // The payment receipt at the foot of the pages, for a company that asks for it, unless slaughter lots follow.
    const core::Variant recibo = db::selectValue(
        BaseDeDados().connection(),
        QStringLiteral("SELECT MAX(NVL(pv.imprime_recibo_pgto_entrega, 0)) FROM palun_ven.parametros pv JOIN palun_nfe.nota_fiscal nf "
                       "ON nf.codigo_empresa = pv.codigo_empresa WHERE nf.id_nota_fiscal IN (SELECT numero FROM palun.clausula_in WHERE chave = 1)"));
    // Set on every run because the report object is kept between runs and would otherwise carry
    // the footer of the previous selection. The flag is a MAX over the companies of the selection,
    // so one company asking for the receipt is enough to show it on all pages; a null counts as
    // no.
    r.band(report::BandKind::PageFooter).visible = Q_ComprovanteRastreabilidade.IsEmpty() && !core::VarIsNull(recibo) && core::VarToFloat(recibo) == 1;
    if (Visualiza) {
        // Lives until the end of this block, so it spans the whole preview and is released also if
        // the preview throws.
        const BotoesDesligados desligados(this);
        ExecutaPreview(r);
    } else {
        ImprimeRelatorio(r, false);
    }
}

// Builds the layout once and returns the same object afterwards. The pipelines point at the form's
// own queries, so a new run needs only those queries reopened. What changes from page to page is
// set in the BeforePrint handlers, not here.
report::Report& TF_eDoc::relatorioComprovante() {
    if (ppComprovante) return *ppComprovante;
    // The page split is the report's main pipeline, which makes the detail band print once for
    // each of its rows. novoRelatorio stores the new report in ppComprovante, the member tested
    // above.
    report::Report& r = edoc::novoRelatorio(ppComprovante, QStringLiteral("ppComprovante"), QStringLiteral("ppDBQuebra"), Q_ComprovanteQuebra);
    // Totals come from a query of their own, holding the single row of the current invoice, so
    // fields of ppDBTotal have to name that pipeline.
    r.addPipeline(QStringLiteral("ppDBTotal"), Q_ComprovanteTotal);
    report::Band& titulo = r.band(report::BandKind::PageHeader);
    titulo.height = 12;
    edoc::rotulo(titulo, QStringLiteral("ppLblComprovante"), QStringLiteral("COMPROVANTE DE ENTREGA"), 0, 0, 100).font.setBold(true);
    report::Band& d = r.band(report::BandKind::Detail);
    d.height = 120;
    // Each row of the split is a page of its own, even when two short receipts would fit on one
    // sheet.
    d.newPage = true;
    // Created with an empty caption; the page number is written in by BeforePrint.
    edoc::rotulo(d, QStringLiteral("ppPagina"), QString(), 150, 0, 40);
    edoc::rotulo(d, QStringLiteral("ppVia"), QStringLiteral("1a. Via"), 150, 4, 40);
    edoc::rotulo(d, QStringLiteral("ppLblNota"), QStringLiteral("Nota Fiscal"), 0, 0, 25);
    edoc::campo(d, QStringLiteral("ppNota"), QStringLiteral("NUMERO_DOCUMENTO"), 26, 0, 30, QStringLiteral("ppDBTotal"));
    edoc::campo(d, QStringLiteral("ppCliente"), QStringLiteral("NOME_DEST"), 60, 0, 85, QStringLiteral("ppDBTotal"));
    // The item lines run over Q_Comprovante, which BeforePrint reopens for each page with that
    // page's line range.
    report::Band& dl = edoc::subRelatorio(d, QStringLiteral("ppSubLinhas"), QStringLiteral("ppDBLinhas"), Q_Comprovante, 8);
    edoc::campo(dl, QStringLiteral("ppLinha"), QStringLiteral("LINHA"), 0, 0, 10, QStringLiteral("ppDBLinhas"));
    edoc::campo(dl, QStringLiteral("ppProduto"), QStringLiteral("CODIGO_PRODUTO"), 11, 0, 20, QStringLiteral("ppDBLinhas"));
    edoc::campo(dl, QStringLiteral("ppDescricao"), QStringLiteral("DESCRICAO"), 32, 0, 90, QStringLiteral("ppDBLinhas"));
    edoc::campo(dl, QStringLiteral("ppQuantidade"), QStringLiteral("QUANTIDADE"), 125, 0, 25, QStringLiteral("ppDBLinhas")).displayFormat = QStringLiteral("#,0.000");
    edoc::campo(dl, QStringLiteral("ppValorLinha"), QStringLiteral("TOTAL_ITEM"), 155, 0, 35, QStringLiteral("ppDBLinhas")).displayFormat = QStringLiteral("#,0.00");
    // The totals on the invoice's last page, a dotted filler on the others.
    edoc::rotulo(d, QStringLiteral("ppPontilhado"), QString(80, QLatin1Char('.')), 0, 80, 190);
    const std::pair<const char*, const char*> totais[] = {{"VALOR_TOTAL", "Valor Total"}, {"PESO_BRUTO", "Peso"},
                                                           {"QUANTIDADE_VOLUMES", "Volumes"}, {"ITENS", "Itens"}};
    // Four label and value pairs, 47 apart: the labels start at 0, 47, 94 and 141, and each value
    // begins 21 further on and is 25 wide. The last one ends at 141 + 21 + 25 = 187, inside the
    // width of 190 used by the filler and the sentence. The index is part of the component name,
    // by which BeforePrint finds them again.
    for (int i = 0; i < 4; ++i) {
        edoc::rotulo(d, QStringLiteral("ppLblTotal%1").arg(i), QString::fromUtf8(totais[i].second), i * 47, 80, 20);
        auto& total = edoc::campo(d, QStringLiteral("ppTotal%1").arg(i), QLatin1String(totais[i].first), i * 47 + 21, 80, 25, QStringLiteral("ppDBTotal"));
        // Value gets two decimals and weight three; the volume and item counts keep their plain
        // form.
        if (i < 2) total.displayFormat = i == 0 ? QStringLiteral("#,0.00") : QStringLiteral("#,0.000");
    }
    // The receipt's sentence wraps within the page.
    auto& frase = d.add<report::DBMemo>(QStringLiteral("ppFrase"), QStringLiteral("FRASE"));
    // The sentence is a column of the totals query, not of the page split, hence the explicit
    // pipeline.
    frase.dataPipeline = QStringLiteral("ppDBTotal");
    frase.top = 88, frase.width = 190, frase.height = 10;
    report::Band& dt = edoc::subRelatorio(d, QStringLiteral("ppSubTitulos"), QStringLiteral("ppDBTitulos"), Q_ComprovanteTitulos, 100);
    edoc::campo(dt, QStringLiteral("ppTitulo"), QStringLiteral("NUMERO_DUPLICATA"), 0, 0, 30, QStringLiteral("ppDBTitulos"));
    edoc::campo(dt, QStringLiteral("ppVencimento"), QStringLiteral("VENCIMENTO"), 35, 0, 25, QStringLiteral("ppDBTitulos"));
    edoc::campo(dt, QStringLiteral("ppValorTitulo"), QStringLiteral("VALOR"), 65, 0, 30, QStringLiteral("ppDBTitulos")).displayFormat = QStringLiteral("#,0.00");
    // Runs before each page and brings the dependent queries in line with the current row of
    // Q_ComprovanteQuebra. It must not move that query, whose position drives the report. The
    // component names used with find have to match those given above, because most results are
    // used without a null test.
    d.BeforePrint = [this](report::Band& b) {
        const core::Variant id = Q_ComprovanteQuebra.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value();
        Q_Comprovante.Close();
        Q_Comprovante.ParamByName(QStringLiteral("id_nota_fiscal")).setValue(id);
        Q_Comprovante.ParamByName(QStringLiteral("primeira")).setValue(Q_ComprovanteQuebra.FieldByName(QStringLiteral("PRIMEIRA_LINHA")).Value());
        Q_Comprovante.ParamByName(QStringLiteral("ultima")).setValue(Q_ComprovanteQuebra.FieldByName(QStringLiteral("ULTIMA_LINHA")).Value());
        Q_Comprovante.Open();
        // Both depend on the invoice alone, and they are reopened on continuation pages as well,
        // which keeps the handler free of any memory of the previous page.
        for (db::Query* q : {&Q_ComprovanteTotal, &Q_ComprovanteTitulos}) {
            q->Close();
            q->ParamByName(QStringLiteral("id_nota_fiscal")).setValue(id);
            q->Open();
        }
        const core::Variant pedido = Q_ComprovanteTotal.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).Value();
        // The order number goes to key 13 on page 1 only, so the further pages of the same invoice
        // don't insert it again. The order is outer-joined in the totals query, so it can be null,
        // and such an invoice adds nothing.
        if (!core::VarIsNull(pedido) && Q_ComprovanteQuebra.FieldByName(QStringLiteral("PAGINA")).AsInteger() == 1) InsereClausulaIn(13, pedido);
        // Decides which half of the page foot is shown: totals, sentence and titles on the last
        // page, the dotted filler on the others. Both sides are set each time, as the components
        // are reused from page to page.
        const bool ultima = Q_ComprovanteQuebra.FieldByName(QStringLiteral("PAGINA")).AsInteger() ==
                            Q_ComprovanteQuebra.FieldByName(QStringLiteral("ULTIMA_PAGINA")).AsInteger();
        for (int i = 0; i < 4; ++i) {
            b.find(QStringLiteral("ppLblTotal%1").arg(i))->visible = ultima;
            b.find(QStringLiteral("ppTotal%1").arg(i))->visible = ultima;
        }
        b.find(QStringLiteral("ppFrase"))->visible = ultima;
        b.find(QStringLiteral("ppSubTitulos"))->visible = ultima;
        b.find(QStringLiteral("ppPontilhado"))->visible = !ultima;
        // The caption belongs to Label, not to the base component that find returns, hence the
        // cast. The second of three pages reads "Página 2/3".
        if (auto* pagina = dynamic_cast<report::Label*>(b.find(QStringLiteral("ppPagina"))))
            pagina->caption = QStringLiteral("Página %1/%2")
                                  .arg(Q_ComprovanteQuebra.FieldByName(QStringLiteral("PAGINA")).AsInteger())
                                  .arg(Q_ComprovanteQuebra.FieldByName(QStringLiteral("ULTIMA_PAGINA")).AsInteger());
        // With three rows in the split, the caption changes to the second copy once the band's
        // TotalCount goes past 3. RecordCount must therefore be the full number of pages of the
        // run.
        if (auto* via = dynamic_cast<report::Label*>(b.find(QStringLiteral("ppVia"))))
            // A page printed a second time in the same run is the second copy.
            via->caption = b.TotalCount() > Q_ComprovanteQuebra.RecordCount() ? QStringLiteral("2a. Via") : QStringLiteral("1a. Via");
    };
    // Only the content is fixed here; imprimeComprovante switches the whole band on or off before
    // each run.
    report::Band& rodape = r.band(report::BandKind::PageFooter);
    rodape.height = 14;
    edoc::rotulo(rodape, QStringLiteral("ppReciboPagamento"), QStringLiteral("RECIBO DE PAGAMENTO NA ENTREGA"), 0, 0, 100).font.setBold(true);
    edoc::rotulo(rodape, QStringLiteral("ppReciboAssinatura"),
                 QStringLiteral("Recebi o valor desta nota em ____/____/______   Assinatura: ______________________________"), 0, 6, 190);
    // The slaughter lots of the receipts' lines on a page of their own, when there are any.
    report::Band& s = r.band(report::BandKind::Summary);
    s.height = 12;
    auto& lblRastro = edoc::rotulo(s, QStringLiteral("ppLblRastreabilidade"), QStringLiteral("RASTREABILIDADE"), 0, 0, 100);
    lblRastro.font.setBold(true);
    report::Band& dr = edoc::subRelatorio(s, QStringLiteral("ppSubRastreabilidade"), QStringLiteral("ppDBRastreabilidade"), Q_ComprovanteRastreabilidade, 6);
    edoc::campo(dr, QStringLiteral("ppLote"), QStringLiteral("LOTE_ABATE"), 0, 0, 25, QStringLiteral("ppDBRastreabilidade"));
    edoc::campo(dr, QStringLiteral("ppEspecie"), QStringLiteral("ESPECIE"), 26, 0, 25, QStringLiteral("ppDBRastreabilidade"));
    edoc::campo(dr, QStringLiteral("ppDataAbate"), QStringLiteral("DATA_ABATE"), 52, 0, 22, QStringLiteral("ppDBRastreabilidade"));
    edoc::campo(dr, QStringLiteral("ppProdutoLote"), QStringLiteral("PRODUTO"), 75, 0, 60, QStringLiteral("ppDBRastreabilidade"));
    edoc::campo(dr, QStringLiteral("ppPesoLote"), QStringLiteral("PESO"), 136, 0, 22, QStringLiteral("ppDBRastreabilidade")).displayFormat = QStringLiteral("#,0.000");
    edoc::campo(dr, QStringLiteral("ppTotalLote"), QStringLiteral("VALOR_TOTAL"), 160, 0, 30, QStringLiteral("ppDBRastreabilidade")).displayFormat = QStringLiteral("#,0.00");
    // The choice is made at print time, since the cached layout serves selections with and without
    // lots. The page break follows the same flag as the visibility, so a selection without lots
    // doesn't end in a blank page. Active is tested first so that a closed query counts as having
    // no lots.
    s.BeforePrint = [this](report::Band& b) {
        const bool tem = Q_ComprovanteRastreabilidade.Active() && !Q_ComprovanteRastreabilidade.IsEmpty();
        b.visible = tem;
        b.newPage = tem;
    };
    return r;
}

// Turns the invoice selection of key 1 into the list of key 13, from which kSqlCanhotos reads. It
// therefore works on its own, whether or not receipts were printed before it.
void TF_eDoc::imprimirCanhotos(bool Visualiza) {
    // Needed after a receipt run, which leaves order numbers under this key; kSqlCanhotos would
    // take them for invoice ids.
    LimpaClausulaIn(13);
    // The loop reads and fills the same table. The filter on key 1 keeps the rows inserted under
    // key 13 out of the set being read.
    auto selecionadas = consultas::Nova("Q_CanhotosSelecionados", QStringLiteral("SELECT numero FROM palun.clausula_in WHERE chave = 1 ORDER BY numero"));
    selecionadas->Open();
    for (; !selecionadas->Eof(); selecionadas->Next()) InsereClausulaIn(13, selecionadas->Fields(0).Value());
    Q_Canhotos.Close();
    Q_Canhotos.Open();
    // An empty list is only noted in the log, in black as ordinary progress, and no report is
    // built.
    if (Q_Canhotos.IsEmpty()) {
        exibirLog(QStringLiteral("Nenhum canhoto a ser impresso."), ui::clBlack);
        return;
    }
    report::Report& r = relatorioCanhotos();
    if (Visualiza) {
        const BotoesDesligados desligados(this);
        ExecutaPreview(r);
    } else {
        ImprimeRelatorio(r, false);
    }
}

// Built on the first call and kept, like the receipt; later runs see new data because Q_Canhotos
// is reopened before the report is fetched.
report::Report& TF_eDoc::relatorioCanhotos() {
    if (ppCanhotos) return *ppCanhotos;
    report::Report& r = edoc::novoRelatorio(ppCanhotos, QStringLiteral("ppCanhotos"), QStringLiteral("ppDBCanhotos"), Q_Canhotos);
    report::Band& t = r.band(report::BandKind::Title);
    t.height = 10;
    edoc::rotulo(t, QStringLiteral("ppLblCanhotos"), QStringLiteral("RELAÇÃO DE CANHOTOS"), 0, 0, 120).font.setBold(true);
    report::Band& d = r.band(report::BandKind::Detail);
    d.height = 14;
    // These fields pass no pipeline name: the report has the single pipeline ppDBCanhotos, whereas
    // the receipt's fields must say which of several they read.
    edoc::campo(d, QStringLiteral("ppCanhotoNota"), QStringLiteral("NUMERO_DOCUMENTO"), 0, 0, 25, QString());
    edoc::campo(d, QStringLiteral("ppCanhotoSerie"), QStringLiteral("SERIE"), 26, 0, 10, QString());
    edoc::campo(d, QStringLiteral("ppCanhotoData"), QStringLiteral("DATA_EMISSAO"), 38, 0, 22, QString());
    edoc::campo(d, QStringLiteral("ppCanhotoCliente"), QStringLiteral("NOME_DEST"), 62, 0, 95, QString());
    edoc::campo(d, QStringLiteral("ppCanhotoValor"), QStringLiteral("VALOR_TOTAL"), 160, 0, 30, QString()).displayFormat = QStringLiteral("#,0.00");
    edoc::rotulo(d, QStringLiteral("ppCanhotoAssinatura"), QStringLiteral("Recebido em ____/____/______   Assinatura: ______________________________"), 0, 6, 190);
    return r;
}

// ---- undo of the CT-e billing ----

void TF_eDoc::btnDesfazerFaturamentoCTeClick(QObject*) {
    // The permission is checked before the selection is even read.
    VerificaPermissaoFaturarCTe();
    db::Query& selecao = selecionarCTe();
    // Only CT-e in typing (or issued by another carrier) are undone.
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um CTe para prosseguir!"), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    // The whole selection is checked before anything is undone, so a single CT-e that is neither
    // in status D nor flagged as imported from a third party stops the lot.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        if (selecao.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("D") &&
            selecao.FieldByName(QStringLiteral("CTE_IMPORTADO_TERCEIRO")).AsInteger() != 1) {
            ui::MessageDlg(QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"), ui::mtWarning, ui::mbOK);
            core::Abort();
        }
    if (ui::MessageDlg(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // Everything that can end the click through a question or refusal lies above this line; from
    // here on both the normal end and the failure branch switch the buttons back on.
    habilitarBotoes(false, false);
    db::Query* atual = queryAtiva();
    // Without an open trip the id is 0, and it is handed on to the undo in that form.
    const int viagem = Q_Viagem.Active() && !Q_Viagem.IsEmpty() ? int(Q_Viagem.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger()) : 0;
    // The marked ids are copied out first, so the undo loop no longer depends on the position or
    // state of the active tab's query. Without an active query the list stays empty.
    QList<int> marcados;
    if (atual)
        for (atual->First(); !atual->Eof(); atual->Next())
            if (atual->FieldByName(QStringLiteral("SEL")).AsInteger() == 1) marcados << int(atual->FieldByName(QStringLiteral("ID_CTE")).AsInteger());
    // One call and one commit for each CT-e. If the third of five fails, the first two stay undone
    // and the last two are not attempted.
    for (int id : marcados) {
        try {
            desfaturarCTe(viagem, id);
        } catch (...) {
            // Buttons and selection are restored before the exception goes on, so the screen is
            // usable again and reread after a run that may have been partly carried out.
            habilitarBotoes(true, false);
            reselecionarDocumentos(selecionarCTe());
            throw;
        }
    }
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, ui::mbOK);
    reselecionarDocumentos(selecionarCTe());
    habilitarBotoes(true, false);
}

// Picks the undo procedure by whether Q_VerificaFat_NFe_CTe is open with rows. In that case the
// CT-e alone is passed, with a fixed 0, and the trip id goes unused; otherwise the trip and the
// CT-e are both sent. Either block commits by itself, so it can't be part of a larger transaction
// to be rolled back.
void TF_eDoc::desfaturarCTe(int id_cte_viagem, int id_cte) {
    const bool romaneio = Q_VerificaFat_NFe_CTe.Active() && !Q_VerificaFat_NFe_CTe.IsEmpty();
    if (romaneio)
        executaBloco(QStringLiteral("BEGIN palun_fis.pkg_cte.DESFATURAR_CTE_ROMANEIO(0, :1); COMMIT; END;"), {id_cte},
                     QStringLiteral("Problemas ao desfazer o faturamento do CTe %1").arg(id_cte));
    else
        executaBloco(QStringLiteral("BEGIN palun_fis.pkg_cte.DESFATURAR_CTE(:1, :2); COMMIT; END;"), {id_cte_viagem, id_cte},
                     QStringLiteral("Problemas ao desfazer o faturamento do CTe %1").arg(id_cte));
}

// ---- the user's printer preference ----

void TF_eDoc::carregarPreferenciasImpressao() {
    // Loads the user's row and leaves it open for editing; the screen's handlers then change its
    // fields in memory, and gravarPreferenciasImpressao stores them when the form closes.
    ComboBoxImpressoras->clear();
    // The update object also serves as the mark that the set-up is done: SQL, cached updates and
    // handlers are assigned on the first call, and later calls just reload the row.
    if (!updUsuarioPreferencias) {
        updUsuarioPreferencias = std::make_unique<db::UpdateSql>(QStringLiteral("updUsuarioPreferencias"));
        updUsuarioPreferencias->InsertSQL().setText(QStringLiteral(
            "INSERT INTO palun.usuario_preferencias (id_usuario_preferencias, utiliza_impressao_edoc, impressora, id_entidade) "
            "VALUES (:ID_USUARIO_PREFERENCIAS, :UTILIZA_IMPRESSAO_EDOC, :IMPRESSORA, :ID_ENTIDADE)"));
        // Finds the row by the key value it was read with, which is what the OLD_ prefix stands
        // for.
        updUsuarioPreferencias->ModifySQL().setText(QStringLiteral(
            "UPDATE palun.usuario_preferencias SET utiliza_impressao_edoc = :UTILIZA_IMPRESSAO_EDOC, impressora = :IMPRESSORA "
            "WHERE id_usuario_preferencias = :OLD_ID_USUARIO_PREFERENCIAS"));
        Q_UsuarioPreferencias.SQL().setText(QStringLiteral(
            "SELECT id_usuario_preferencias, utiliza_impressao_edoc, impressora, id_entidade FROM palun.usuario_preferencias "
            "WHERE id_entidade = :id_entidade ORDER BY id_usuario_preferencias"));
        // With cached updates a Post stays in memory until ApplyUpdates, which the AfterPost
        // handler below calls.
        Q_UsuarioPreferencias.setCachedUpdates(true);
        Q_UsuarioPreferencias.setUpdateObject(updUsuarioPreferencias.get());
        // A new row gets its key from the sequence as soon as it is appended, so a number is drawn
        // for a user without a row even if nothing is saved later.
        Q_UsuarioPreferencias.AfterInsert = [](db::DataSet& d) {
            d.FieldByName(QStringLiteral("ID_USUARIO_PREFERENCIAS")).setValue(ProximaSequencia(QStringLiteral("PALUN.SQ_USUARIO_PREFERENCIAS")));
        };
        // Writes the posted row to the database, then empties the cache so the same change isn't
        // applied again. The cast holds because the handler is attached to a db::Query.
        Q_UsuarioPreferencias.AfterPost = [](db::DataSet& d) {
            auto& q = static_cast<db::Query&>(d);
            q.ApplyUpdates();
            q.CommitUpdates();
        };
        chkUtilizarGerenciador->OnClick = [this](QObject* s) { CheckUtilizaImpressaoEdocClick(s); };
        ComboBoxImpressoras->OnSelect = [this](QObject* s) { ComboBoxImpressorasCloseUp(s); };
    }
    const core::Variant entidade = db::selectValue(BaseDeDados().connection(),
                                                   QStringLiteral("SELECT MAX(id_entidade) FROM palun_rh.funcionario WHERE UPPER(username) = UPPER(TRIM(USER))"));
    // No employee matches the database user: 0 stands for "no entity", finds no preference of a
    // real one, and makes the saving step leave without writing.
    vIdEntidadePreferencia = core::VarIsNull(entidade) ? 0 : core::VarToFloat(entidade);
    Q_UsuarioPreferencias.Close();
    Q_UsuarioPreferencias.ParamByName(QStringLiteral("id_entidade")).setAsFloat(vIdEntidadePreferencia);
    Q_UsuarioPreferencias.Open();
    // Both facts are taken before Append, which moves to a fresh row where the saved flag could no
    // longer be read.
    const bool temLinha = !Q_UsuarioPreferencias.IsEmpty();
    const bool utiliza = temLinha && Q_UsuarioPreferencias.FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).AsInteger() != 0;
    // The row is left in edit or insert state on purpose: the check box and combo handlers write
    // straight into its fields and don't open it themselves.
    if (temLinha)
        Q_UsuarioPreferencias.Edit();
    else
        Q_UsuarioPreferencias.Append();
    chkUtilizarGerenciador->setChecked(utiliza);
    if (!utiliza) ComboBoxImpressoras->setVisible(false);
}

// Keeps three things together: the check box, the visibility of the printer list and the flag in
// the open row. While the query is closed there is no row to write to, so it does nothing.
void TF_eDoc::CheckUtilizaImpressaoEdocClick(QObject*) {
    if (!Q_UsuarioPreferencias.Active()) return;
    if (chkUtilizarGerenciador->Checked()) {
        ComboBoxImpressoras->setVisible(true);
        Q_UsuarioPreferencias.FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).setAsInteger(1);
        // The saved printer is passed along so that the refilled list can be placed on it again.
        carregarImpressorasEdoc(valorParametro("IMPRESSORAS_EDOC"), Q_UsuarioPreferencias.FieldByName(QStringLiteral("IMPRESSORA")).AsString());
    } else {
        // IMPRESSORA is not blanked in this branch, only the flag and the list. Blanking is left
        // to gravarPreferenciasImpressao, so the stored name is not lost merely by clearing the
        // box.
        ComboBoxImpressoras->clear();
        ComboBoxImpressoras->setVisible(false);
        Q_UsuarioPreferencias.FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).setAsInteger(0);
    }
}

// The list is one text with semicolons. Names are trimmed and blank parts dropped, so " Doca;
// ;Balcao" yields two items, Doca and Balcao.
void TF_eDoc::carregarImpressorasEdoc(const QString& lista, const QString& impressora) {
    QStringList nomes;
    for (const QString& parte : lista.split(QLatin1Char(';'))) {
        const QString nome = parte.trimmed();
        if (!nome.isEmpty()) nomes << nome;
    }
    ComboBoxImpressoras->setItems(nomes);
    const int posicao = int(nomes.indexOf(impressora));
    // Falls back in steps: no names gives no selection, a stored printer that is not in the list
    // gives the first item, otherwise its own position. With Doca and Balcao, a stored Balcao
    // selects 1 and an unknown name selects 0. The comparison is exact, including case.
    ComboBoxImpressoras->setItemIndex(nomes.isEmpty() ? -1 : (posicao < 0 ? 0 : posicao));
}

void TF_eDoc::ComboBoxImpressorasCloseUp(QObject*) {
    if (Q_UsuarioPreferencias.Active()) Q_UsuarioPreferencias.FieldByName(QStringLiteral("IMPRESSORA")).setAsString(ComboBoxImpressoras->Text());
}

// Relies on carregarPreferenciasImpressao having left the row in edit or insert state. The values
// are taken from the controls once more, not from what the handlers wrote.
void TF_eDoc::gravarPreferenciasImpressao() {
    // A user with no entity of his own keeps no preference.
    if (!Q_UsuarioPreferencias.Active() || vIdEntidadePreferencia <= 0) return;
    const bool utiliza = chkUtilizarGerenciador->Checked();
    Q_UsuarioPreferencias.FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).setAsInteger(utiliza ? 1 : 0);
    // Without the manager no printer is kept. With it, an empty combo leaves the stored name
    // alone, so a printer list that is empty at the moment doesn't wipe the user's choice.
    if (!utiliza)
        Q_UsuarioPreferencias.FieldByName(QStringLiteral("IMPRESSORA")).setAsString(QString());
    else if (!ComboBoxImpressoras->Text().isEmpty())
        Q_UsuarioPreferencias.FieldByName(QStringLiteral("IMPRESSORA")).setAsString(ComboBoxImpressoras->Text());
    // An appended row has no owner until here; for an existing row this writes the same entity it
    // was found by.
    Q_UsuarioPreferencias.FieldByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(vIdEntidadePreferencia);
    // Post triggers the AfterPost handler, and that is where the row reaches the database.
    Q_UsuarioPreferencias.Post();
}

// Wires up the receipt side of the form: gives the queries their SQL, connects the buttons and
// hooks the saving of preferences into the form's closing. It has to run before any receipt or
// stub list is asked for.
void TF_eDoc::criaComprovantes() {
    const std::pair<db::Query*, const char*> consultas[] = {
        {&Q_ComprovanteQuebra, kSqlComprovanteQuebra},   {&Q_Comprovante, kSqlComprovante},
        {&Q_ComprovanteTotal, kSqlComprovanteTotal},     {&Q_ComprovanteTitulos, kSqlComprovanteTitulos},
        {&Q_ComprovanteRastreabilidade, kSqlComprovanteRastreabilidade}, {&Q_Canhotos, kSqlCanhotos},
    };
    // The array shares its name with the namespace consultas. The call still compiles because a
    // name before "::" is looked up among namespaces and types only, so the local variable is
    // passed over.
    for (const auto& [q, sql] : consultas) {
        consultas::Prepara(*q, QString::fromUtf8(sql));
    }
    btnComprovantes->OnClick = [this](QObject* s) { btnComprovanteClick(s); };
    // This second button may not exist on the form, hence the test; it shares the handler of the
    // first.
    if (btnComprovantePy) btnComprovantePy->OnClick = [this](QObject* s) { btnComprovanteClick(s); };
    btnDesfazerFaturamentoCTe = new ui::SpeedButton(Panel1, QStringLiteral("btnDesfazerFaturamentoCTe"), QStringLiteral("Desfazer Manifestação"));
    // Row 8, across both columns. If the panel's layout is not a grid, the button is still created
    // but placed in no layout.
    if (auto* g = qobject_cast<QGridLayout*>(Panel1->layout())) g->addWidget(btnDesfazerFaturamentoCTe, 8, 0, 1, 2);
    btnDesfazerFaturamentoCTe->setVisible(false);
    btnDesfazerFaturamentoCTe->OnClick = [this](QObject* s) { btnDesfazerFaturamentoCTeClick(s); };
    // The previous OnClose is copied into the lambda before the member is overwritten, so the
    // chain stays intact; calling OnClose from inside would call this handler again. The earlier
    // handler runs first, then the preferences are saved.
    OnClose = [this, anterior = OnClose](QObject* s, ui::TCloseAction& a) {
        if (anterior) anterior(s, a);
        RichProgresso->Clear();
        gravarPreferenciasImpressao();
    };
}
