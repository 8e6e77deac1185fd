// The purchase orders of an import of the older layouts: the search of the emitter's group's
// open orders, clearing the memo, the merge of the orders the lines name, and the oldest form's
// "Itens Compra" page with the items of the listed orders.
#include "xmlimport/DeParaAnterior.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"

#include <QLayout>

namespace {

// The memo's lines that hold something, as they stand or trimmed.
QStringList ordensDoMemo(const ui::Memo& memo, bool apara) {
    QStringList ordens;
    // Blank lines are dropped in both modes and just the returned text differs: " 2023/145 " comes
    // back as "2023/145" with apara and with its spaces without it.
    for (const QString& l : memo.Lines())
        if (!l.trimmed().isEmpty()) ordens << (apara ? l.trimmed() : l);
    return ordens;
}

}  // namespace

// Builds the query, its source and the grid, but does not open the query: carregaItensCompra first
// stores the orders under key 0 and then opens it. Until this has run qryItensCompra is null and
// carregaItensCompra returns at once.
void TF_DE_PARA_Produtos_Anterior::montaItensCompra() {
    qryItensCompra = std::make_unique<consultas::Consulta>(QStringLiteral("qryItensCompra"), QString());
    // The items of the orders stored under key 0, each order as year/number.
    qryItensCompra->SQL().setText(QStringLiteral(
        "SELECT O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA ORDEM_COMPRA, I.CODIGO_MATERIAL, M.NOME, I.QUANTIDADE, "
        "M.CODIGO_UNIDADE_MEDIDA, I.VALOR_UNITARIO, I.VALOR_TOTAL FROM PALUN_MAT.ORDEM_COMPRA O "
        "JOIN PALUN_MAT.ITEM_COMPRA I ON I.SEQUENCIAL_ORDEM_COMPRA = O.SEQUENCIAL_ORDEM_COMPRA "
        "JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
        "WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA IN (SELECT C.CARACTER FROM PALUN.CLAUSULA_IN C WHERE C.CHAVE = 0) "
        "ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, I.CODIGO_MATERIAL"));
    // The source gets a bare pointer while the form owns the query, so replacing qryItensCompra
    // means replacing the source too.
    DS_ItensCompra = std::make_unique<db::DataSource>(QStringLiteral("DS_ItensCompra"), qryItensCompra.get());
    auto* g = new ui::DBGrid(tsItensCompra, QStringLiteral("cxGridItensCompra"));
    g->setDataSource(DS_ItensCompra.get());
    g->setReadOnly(true);
    g->addColumn(QStringLiteral("ORDEM_COMPRA"), QStringLiteral("Ordem Compra"), 90);
    g->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material"), 70);
    g->addColumn(QStringLiteral("NOME"), QStringLiteral("Descrição"), 260);
    g->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80).setDisplayFormat(QStringLiteral(",0.00"));
    g->addColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und"), 45);
    g->addColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Unitário"), 90).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    g->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Total"), 90).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    tsItensCompra->layout()->addWidget(g);
    cxGridItensCompra = g;
}

// Adds the order chosen in the shared search dialog to the memo. The newer forms then read the
// materials of their lines again, while the oldest one refreshes the current line and its page of
// order items.
void TF_DE_PARA_Produtos_Anterior::B_OrdemCompraClick(QObject*) {
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    db::Query& q = *p.Query;
    q.Close();
    q.SQL().setText(importacao::pesquisaOrdensAbertas());
    // With no entry date the parameter goes as null: the index factor of pesquisaOrdensAbertas
    // then matches no value and falls back to 1.
    q.ParamByName(QStringLiteral("DATA_ENTRADA")).setValue(
        edt_Data->Empty() ? core::Variant() : core::VarFromDateTime(core::TDateTime::fromDate(edt_Data->Date())));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa());
    q.ParamByName(QStringLiteral("CGC")).setAsString(CNPJEmitente);
    p.resize(750, p.height());
    p.WordSearch = false;
    // The chosen value comes from the second column of pesquisaOrdensAbertas, OC.NUMERO_ORDEM, so
    // moving that SELECT's columns changes what lands in the memo.
    p.ResultField = 2;  // "Documento"
    const core::Variant escolhida = p.Open();
    if (core::VarIsNull(escolhida)) return;
    Memo_OrdemCompra->addLine(core::VarToStr(escolhida));
    if (!Antiga) {
        atualizaMateriaisItens();
        return;
    }
    // The oldest form reads the current line's material again only.
    if (!RxMemoryData->IsEmpty()) {
        // The change handler can leave the line in edition, hence the test before the post.
        rxmDataProdutoChange();
        if (emEdicao()) RxMemoryData->Post();
    }
    carregaItensCompra();
}

void TF_DE_PARA_Produtos_Anterior::B_LimpaOCClick(QObject*) {
    Memo_OrdemCompra->Clear();
    // With the memo empty key 0 holds nothing, so the page's query comes back without rows.
    if (Antiga) carregaItensCompra();
}

// Rewrites key 0 with the memo's orders and runs the page's query again. The key has to be filled
// before Open, because the statement takes its orders from that list and has no parameter of its
// own.
void TF_DE_PARA_Produtos_Anterior::carregaItensCompra() {
    if (!qryItensCompra) return;
    LimpaClausulaIn(0);
    // The lines go trimmed because the statement compares the text exactly: "2023/145 " would find
    // no order.
    for (const QString& o : ordensDoMemo(*Memo_OrdemCompra, true)) InsereClausulaIn(0, o);
    qryItensCompra->Close();
    qryItensCompra->Open();
}

// Turns an order written as year/number into its NUMERO_ORDEM. The fifth character is skipped
// whatever it is, so "2023-145" reads like "2023/145".
QString TF_DE_PARA_Produtos_Anterior::buscaNumeroOrdem(const QString& Ordem) {
    // "2023/145": year 2023, number 145; the year is the first four characters, the number from the sixth on.
    const double ano = TextoParaFloat(Ordem.left(4), 0);
    const double numero = TextoParaFloat(Ordem.mid(5), 0);
    auto q = consultas::Abre(QStringLiteral("SELECT O.NUMERO_ORDEM FROM PALUN_MAT.ORDEM_COMPRA O WHERE O.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA "
                                             "AND O.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA"),
                              {{"ANO_ORDEM_COMPRA", ano}, {"NUMERO_ORDEM_COMPRA", numero}}, QStringLiteral("Q_Linha"));
    // An unknown order gives an empty text, which consolidaOrdensCompra leaves out of the merge.
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

// Joins the memo's orders with those the lines name, through two keys of the session's list: 98
// for the memo and 99 for the numbers found. Does nothing when there is no table of orders or it
// is empty, so the memo then stays as typed.
void TF_DE_PARA_Produtos_Anterior::consolidaOrdensCompra() {
    if (!RxMemoryOrdemCompra || RxMemoryOrdemCompra->IsEmpty()) return;
    db::MemTable& o = *RxMemoryOrdemCompra;
    o.First();
    LimpaClausulaIn(99);
    LimpaClausulaIn(98);
    // The memo is copied to key 98 before it is cleared; the other way round its orders would be
    // lost.
    for (const QString& l : ordensDoMemo(*Memo_OrdemCompra, false)) InsereClausulaIn(98, l);
    Memo_OrdemCompra->Clear();
    for (o.First(); !o.Eof(); o.Next()) {
        const QString numero = buscaNumeroOrdem(o.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString());
        if (!numero.isEmpty()) InsereClausulaIn(99, numero);
    }
    // GROUP BY keeps one row for an order present under both keys: 10 and 11 under 98 with 11 and
    // 12 under 99 give 10, 11 and 12. No order of rows is asked for.
    auto q = consultas::Abre(QStringLiteral("SELECT CARACTER ORDEM_COMPRA FROM PALUN.CLAUSULA_IN WHERE CHAVE IN (98, 99) GROUP BY CARACTER"), {}, QStringLiteral("Q_Linha"));
    for (q->First(); !q->Eof(); q->Next()) Memo_OrdemCompra->addLine(q->Fields(0).AsString());
    // Comes last, when the memo already holds the merged list.
    atualizaMateriaisItens();
}
