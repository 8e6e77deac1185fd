// The save's financial side: the generated cost distribution, the items' cost objects, the
// delivered orders, the payable titles with their cost rows and approval, the referenced
// documents and the CT-e import parameters.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoGravacao.h"

namespace {

using V = core::Variant;

// R(x): cents, ties to even, as the distribution's shares are rounded.
double R(double v) { return core::RoundHalfEven(v, 2); }

// Mark kept in the field Gerada: adicionaDistribuicao writes it and retiraDistribuicaoGerada
// compares with it, so both have to use this one constant.
const QString kGerado = QStringLiteral("G");

}  // namespace

// ---- the distribution the save generates ----

// Rows a generator adds carry the mark "Gerada": they are taken out again before the generators
// run, so a second attempt after a rollback does not add them twice.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::retiraDistribuicaoGerada() {
    db::MemTable& d = *RxMDistribuicaoCusto;
    // The filter goes off first: rows it hides would not be visited by the loop and would survive
    // into the next attempt.
    d.setFiltered(false);
    d.First();
    while (!d.Eof()) {
        // Delete leaves the cursor on the row that follows, so Next is called for kept rows alone;
        // calling it after a delete as well would skip a row.
        if (d.FieldByName(QStringLiteral("Gerada")).AsString() == kGerado) d.Delete();
        else d.Next();
    }
}

// Adds one cost row for the current line of RxMemoryData, from which the item, material and
// warehouse are copied, so the caller has to place that cursor first. Valor is stored as given:
// the rounding to cents is the caller's part.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::adicionaDistribuicao(const core::Variant& Conta, const QString& DescricaoConta,
                                                                    const core::Variant& Objeto, const QString& DescricaoObjeto,
                                                                    double Valor, bool Gerada) {
    // The account and the cost object are described as typed ones are (an unknown one raises),
    // and the row is posted through the same value check.
    db::MemTable& d = *RxMDistribuicaoCusto;
    d.Append();
    try {
        d.FieldByName(QStringLiteral("id_item")).setValue(linha(QStringLiteral("id_item")).Value());
        d.FieldByName(QStringLiteral("ProdutoPara")).setValue(linha(QStringLiteral("ProdutoPara")).Value());
        d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).setValue(linha(QStringLiteral("CodigoAlmoxarifado")).Value());
        if (!core::VarIsNull(Conta)) d.FieldByName(QStringLiteral("CodigoContaContabil")).setValue(Conta);
        // With an account given, an empty description is not written, so it cannot blank a text
        // that setting the code may have filled in. With no account the text is written as it
        // comes, even empty.
        if (!DescricaoConta.isEmpty() || core::VarIsNull(Conta)) d.FieldByName(QStringLiteral("ContaContabil")).setAsString(DescricaoConta);
        // The code is stored as text without decimals, 1234.0 as "1234". Null, zero or a negative
        // number leaves the field unset, and gravaFinanceiro hands an empty one on as null.
        if (!core::VarIsNull(Objeto) && core::VarToFloat(Objeto) > 0)
            d.FieldByName(QStringLiteral("CodigoObjetoCusto")).setAsString(QString::number(core::VarToFloat(Objeto), 'f', 0));
        if (!DescricaoObjeto.isEmpty()) d.FieldByName(QStringLiteral("ObjetoCusto")).setAsString(DescricaoObjeto);
        d.FieldByName(QStringLiteral("Valor")).setAsFloat(Valor);
        if (Gerada) d.FieldByName(QStringLiteral("Gerada")).setAsString(kGerado);
        d.Post();
    } catch (...) {
        // A refusal by a field or by Post can leave the half-filled row in insert state. It is
        // cancelled so that no later navigation tries to post it, and the error still reaches the
        // caller.
        if (d.State() == db::DataSetState::Insert) d.Cancel();
        throw;
    }
}

// Proposes cost rows for the direct-application lines from the listed purchase orders. It has to
// run before the other two generators, because it begins by deleting the marked rows, and it does
// so even when it then proposes nothing.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraDistribuicaoCustoOrdemCompra() {
    retiraDistribuicaoGerada();
    db::MemTable& d = *RxMDistribuicaoCusto;
    // Rows still present after the removal carry no mark and take precedence: a single one is
    // enough for no order-based row to be proposed on any line.
    if (!d.IsEmpty() || !temOrdens()) return;
    db::MemTable& l = *RxMemoryData;
    for (l.First(); !l.Eof(); l.Next()) {
        if (linha(QStringLiteral("AplicacaoDireta")).AsInteger() != 1) continue;
        // The shares depend on the material, so they are queried again for each line. The
        // temporary owner keeps the query alive until the call returns; the reference must not be
        // kept beyond it.
        distribuiPelasOrdens(*rateioOrdens(linha(QStringLiteral("ProdutoPara")).AsString().toDouble()), true);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::distribuiPelasOrdens(db::Query& Rateio, bool Gerada) {
    // Each part is rounded before the sum, not after it: 0.004 + 0.004 gives 0.00 this way, while
    // rounding the sum would give 0.01.
    const auto parte = [&](const char* campo) { return R(linha(QLatin1String(campo)).AsFloat()); };
    // The line's value split in whole cents: the rows add up to it.
    const QList<double> valores = importacao::valoresPorRateio(
        Rateio, parte("ProdutoValor") - parte("DescontoItem") + parte("DespesasAcessorias") + parte("ValorFrete") + parte("ValorIPI") +
                    parte("VALOR_ICMS_ST_RETIDO"));
    // Moves in step with the query's rows. Past the end of the list value(i) returns 0, so such a
    // row is skipped like an empty share.
    qsizetype i = 0;
    // A share of no cent proposes no row.
    for (Rateio.First(); !Rateio.Eof(); Rateio.Next(), ++i)
        if (valores.value(i) != 0)
            adicionaDistribuicao(Rateio.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value(), Rateio.FieldByName(QStringLiteral("desc_empenho")).AsString(),
                                 Rateio.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(),
                                 Rateio.FieldByName(QStringLiteral("desc_objeto_custo")).AsString(), valores.value(i), Gerada);
}

// The caller owns the returned query. The orders come from ordensListadas, the same list
// gravaFinanceiro passes on as delivered.
std::unique_ptr<db::Query> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::rateioOrdens(double Material) {
    return importacao::rateioOrdens(ordensListadas(), Material);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraDistribuicaoCustoMultiCte() {
    if (!ImportacaoAutomatica || RxMemoryData->IsEmpty()) return;
    RxMDistribuicaoCusto->setFiltered(false);
    // Both the value below and the item fields copied by adicionaDistribuicao are read from the
    // current line, so the cursor has to be on the first one.
    RxMemoryData->First();
    adicionaDistribuicao(MultiCte_CONTA, MultiCte_DESCR_CONTA_CONTABIL_MC, MultiCte_OBJETO_CUSTO, MultiCte_DESCR_OBJETO_CUSTO_MC,
                         R(linha(QStringLiteral("ProdutoValor")).AsFloat()));
}

// For a category flagged FRETE the net value of all lines goes to cost, either split over the
// stock accounts of a referenced invoice's items or in one row on the category's own account.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraDistribuicaoCustoFrete() {
    if (categoriaFlag("FRETE") != 1 || RxMemoryData->IsEmpty()) return;
    db::MemTable& l = *RxMemoryData;
    double total = 0;
    for (l.First(); !l.Eof(); l.Next()) total += linha(QStringLiteral("ProdutoValorLiquido")).AsFloat();
    RxMDistribuicaoCusto->setFiltered(false);
    // The sum left the cursor past the last line. Going back gives adicionaDistribuicao a current
    // line, so the freight rows all carry the first line's item and material.
    l.First();
    const V objeto = q_CategoriaEntrada->FieldByName(QStringLiteral("OBJETO_CUSTO_FRETE")).Value();
    // PERC is the item's share of its invoice: an item of 250 in an invoice of 1000 gives 25. The
    // invoice is the one on the current row of RxMemoryDocRelacionados, and it must belong to this
    // company.
    if (categoriaFlag("OBTER_CONTA_DOC_REFERENCIADO") != 0) {
        auto itens = abreConsulta(
            QStringLiteral("SELECT CC.CONTA, I.VALOR_TOTAL / N.VALOR_TOTAL * 100 PERC FROM PALUN_MAT.ITEM_ENTRADA I "
                           "JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                           "JOIN PALUN_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                           "JOIN PALUN_MAT.GRUPO_CONTA_CONTABIL G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO "
                           "AND G.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                           "JOIN PALUN_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = G.CONTA_ESTOQUE "
                           "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.CODIGO_EMPRESA = :EMPRESA ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
            {{QStringLiteral("NOTA"), RxMemoryDocRelacionados->FieldByName(QStringLiteral("sequencial_nota_enbtrada")).Value()},
             {QStringLiteral("EMPRESA"), CodigoEmpresa}});
        const QList<double> valores = importacao::valoresPorRateio(*itens, R(total), QStringLiteral("PERC"));
        qsizetype i = 0;
        for (itens->First(); !itens->Eof(); itens->Next(), ++i)
            if (valores.value(i) != 0) adicionaDistribuicao(itens->Fields(0).Value(), {}, objeto, {}, valores.value(i));
        // The split stands in place of the single row below, even when the query found no item.
        return;
    }
    adicionaDistribuicao(q_CategoriaEntrada->FieldByName(QStringLiteral("EMPENHO_FRETE")).Value(), {}, objeto, {}, R(total));
}

// ---- the financial rows of the new invoice ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaFinanceiro() {
    // Cost objects of the items.
    db::MemTable& d = *RxMDistribuicaoCusto;
    d.setFiltered(false);
    for (d.First(); !d.Eof(); d.Next()) {
        // A warehouse of 0 means the row has none of its own, and almoxarifadoGrupo_ is used
        // instead.
        const double almox = d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).AsFloat();
        // An empty code has to be passed as null; converted directly it would become cost object
        // 0.
        const QString objeto = d.FieldByName(QStringLiteral("CodigoObjetoCusto")).AsString().trimmed();
        importacao::gravaCustoItem(codigo(d.FieldByName(QStringLiteral("ProdutoPara")).AsString()), almox != 0 ? almox : almoxarifadoGrupo_,
                                   SequencialNota, objeto.isEmpty() ? V() : V(objeto.toDouble()),
                                   d.FieldByName(QStringLiteral("CodigoContaContabil")).Value(), d.FieldByName(QStringLiteral("Valor")).AsFloat());
    }

    // Delivered purchase orders, each memo line bound.
    importacao::gravaOrdensEntregues(ordensListadas(), SequencialNota, edt_Data->Date());

    // Needs the SequencialNota drawn by gravaCabecalho. An error from here on reaches
    // B_GravaClick, which rolls the whole import back.
    gravaTitulos();
    gravaDocumentosReferenciados(SequencialNota);
    executa(QStringLiteral("BEGIN PALUN_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(:NOTA); END;"),
            {{QStringLiteral("NOTA"), SequencialNota}});
}

// Tells whether at least one title still has to be created, as opposed to an advance that already
// exists. The cursor stays on the row found or at the end, so callers must reposition it before
// reading.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::temTitulosNovos() {
    db::MemTable& t = *RxMTitulos;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName(QStringLiteral("Adiantamento")).AsInteger() != 1) return true;
    return false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaTitulos() {
    auto cobranca = abreConsulta(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL FROM PALUN_FIN.PARAMETRO_LOCAL_COBRANCA WHERE USUARIO = :USUARIO "
                                                "AND CODIGO_EMPRESA = :EMPRESA"),
                                 {{QStringLiteral("USUARIO"), UsuarioBanco().trimmed()}, {QStringLiteral("EMPRESA"), CodigoEmpresa}});
    // Without a parameter row for this user and company, the titles get the importing company
    // itself as local company.
    const V empresaLocal = cobranca->IsEmpty() ? V(CodigoEmpresa) : cobranca->Fields(0).Value();
    // The species is looked up when there is a title to create; an invoice covered by advances
    // alone does not need one.
    const V especie = temTitulosNovos() ? importacao::especieTituloPadrao(CodigoEmpresa) : V();
    const core::TDateTime entrada = core::TDateTime::fromDate(edt_Data->Date());
    db::MemTable& t = *RxMTitulos;
    t.SortOnFields(QStringLiteral("DataVencimento"));
    // Counts all rows in due-date order, advances included, and becomes the suffix of a new
    // title's number. With an advance due first and a new title second, invoice 123 gets title
    // 123-2.
    int posicao = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++posicao;
        const double fornecedor = t.FieldByName(QStringLiteral("Fornecedor")).AsFloat();
        // Looked up per title, since the user may have accepted a title whose supplier differs
        // from the invoice's. An unknown supplier and an inactive one are refused alike.
        const V entidade = BuscaCampo(QStringLiteral("PALUN_MAT.FORNECEDOR"), QStringLiteral("ID_ENTIDADE"), QStringLiteral("CODIGO_FORNECEDOR"), {}, fornecedor);
        if (core::VarIsNull(entidade) || EntidadeAtiva(core::VarToFloat(entidade)) == 0)
            throw core::Exception(QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        double titulo = 0;
        if (t.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1) {
            titulo = t.FieldByName(QStringLiteral("SequencialTitulo")).AsFloat();
            // An advance is not created again: the existing title is tied to the new invoice, and
            // the paid sum is read after that.
            executa(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"),
                    {{QStringLiteral("NOTA"), SequencialNota}, {QStringLiteral("TITULO"), titulo}});
            auto pago = abreConsulta(QStringLiteral("SELECT NVL(SUM(VALOR_PAGO), 0) FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                                                    "AND SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL /* PRG #1754 */"),
                                     {{QStringLiteral("NOTA"), SequencialNota}});
            const double soma = pago->Fields(0).AsFloat();
            if (soma == 0 && nValotTotalNF == 0)
                throw core::Exception(QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"));
            // A sum equal to the invoice total passes: with a total of 100.00, 100.00 is accepted
            // and 100.01 refused.
            if (soma > nValotTotalNF)
                throw core::Exception(QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!"));
        } else {
            importacao::TituloNota n;
            n.fornecedor = fornecedor;
            // The title is issued on the entry date typed in the form, not on the document's own
            // issue date.
            n.emissao = entrada.toDate();
            n.vencimento = t.FieldByName(QStringLiteral("DataVencimento")).Value();
            n.valor = t.FieldByName(QStringLiteral("Valor")).AsFloat();
            n.numero = NumeroNota + QStringLiteral("-") + QString::number(posicao);
            n.empresa = CodigoEmpresa;
            n.nota = SequencialNota;
            n.empresaLocal = empresaLocal;
            n.especie = especie;
            titulo = importacao::gravaTituloPagar(n);
        }
        // The title's cost rows and, when approved, its approval under replication mode; the
        // mode is left again whatever happens in the block.
        importacao::custoTituloPagar(SequencialNota, titulo, t.FieldByName(QStringLiteral("Aprovado")).AsString() == QLatin1String("1"));
    }
}

// ---- referenced documents ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaDocumentosReferenciados(double SequencialNotaEntrada) {
    // Documents listed in the form are ignored unless the category asks for them to be related.
    if (categoriaFlag("RELACIONAR_DOCUMENTOS") != 1) return;
    importacao::gravaDocumentosReferenciados(*RxMemoryDocRelacionados, SequencialNotaEntrada, CodigoEmpresa, core::Variant());
}

// ---- CT-e import parameters ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaParametrosCte(const ParametroCte& Item) {
    // Checked on every save for the category and description (not once per library load), with
    // the item's values handed in.
    importacao::gravaParametroCte(SeqCategoriaEntrada, linha(QStringLiteral("ProdutoDescricao")).AsString(), Item);
}
