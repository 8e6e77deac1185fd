/*
 * Stores a test's invoice headers, items and tax lines as rows, one INSERT per struct. Each
 * single-row grava collects column names and values in a Linha, which leaves out empty optionals
 * and empty texts, and then inserts what remains with bound values. The overload that takes lists
 * stores the header first and hands its sequence to the items and tax lines. No transaction is
 * begun or ended here, so that stays with the caller.
 */
#include "tests/support/NotasEntrada.h"

#include "platform/core/Variant.h"

#include <QList>
#include <QStringList>

namespace testing_support {

namespace {

// The columns given a value, and their values in the same order.
struct Linha {
    // Only the first poe appends to the two lists, so a marker's number is also the position of
    // its value.
    QStringList colunas;
    QList<core::Variant> valores;

    // The other overloads end here. A plain double such as empresa arrives by conversion and is
    // stored whatever its value, zero included.
    void poe(const char* coluna, const core::Variant& valor) {
        colunas << QLatin1String(coluna);
        valores << valor;
    }
    // An empty optional adds neither name nor value. A zero counts as a value: tipoLigacao = 0 is
    // written as 0.
    template <class T>
    void poe(const char* coluna, const std::optional<T>& valor) {
        if (valor) poe(coluna, core::Variant(*valor));
    }
    // Dates need VarFromDateTime. Being no template, this overload is preferred to the one above
    // for an optional date.
    void poe(const char* coluna, const std::optional<core::TDateTime>& valor) {
        if (valor) poe(coluna, core::VarFromDateTime(*valor));
    }
    // An empty text means "not given", so an empty string cannot be stored through here.
    void poeTexto(const char* coluna, const QString& valor) {
        if (!valor.isEmpty()) poe(coluna, core::Variant(valor));
    }

    // Columns a, b and c give "INSERT INTO t (a, b, c) VALUES (:1, :2, :3)". Names go into the
    // text as they are, so they must be fixed ones; values are only bound. At least one column
    // must have been set.
    void insere(db::Connection& c, const QString& tabela) const {
        QStringList marcas;
        for (int i = 1; i <= int(colunas.size()); ++i) marcas << QStringLiteral(":%1").arg(i);
        db::execSql(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(QStringLiteral(", ")),
                                                                            marcas.join(QStringLiteral(", "))),
                    valores);
    }
};

}  // namespace

// The sequence returned is the one the caller put in the struct, not one drawn from the database.
double grava(db::Connection& c, const NotaEntrada& n) {
    Linha l;
    l.poe("sequencial_nota_entrada", n.sequencial);
    l.poe("codigo_empresa", n.empresa);
    l.poe("nota_entrada", n.numero);
    l.poeTexto("serie", n.serie);
    l.poeTexto("especie", n.especie);
    l.poe("data_emissao", n.emissao);
    // With both dates empty the column is left out.
    l.poe("data_entrada", n.entrada ? n.entrada : n.emissao);
    l.poeTexto("situacao", n.situacao);
    l.poeTexto("origem", n.origem);
    l.poe("importada", n.importada);
    l.poe("codigo_fornecedor", n.fornecedor);
    l.poe("codigo_cliente", n.cliente);
    l.poe("sequencial_categoria_entrada", n.categoria);
    l.poe("id_modelo_documento_efd", n.modelo);
    l.poe("valor_total", n.valorTotal);
    l.poe("total_produtos", n.totalProdutos);
    l.poe("codigo_indice", n.indice);
    l.poeTexto("chave_acesso_nfe", n.chave);
    l.poe("nota_complemento", n.notaComplemento);
    l.poeTexto("serie_complemento", n.serieComplemento);
    l.poe("sequencial_transportadora", n.transportadora);
    l.poeTexto("tipo_frete", n.tipoFrete);
    l.poe("codigo_tipo_ligacao", n.tipoLigacao);
    l.poeTexto("codigo_grupo_tensao", n.grupoTensao);
    l.insere(c, QStringLiteral("palun_mat.nota_entrada"));
    return n.sequencial;
}

// ItemEntrada has no field for its invoice, hence the argument; whether that header exists is not
// checked here.
void grava(db::Connection& c, double nota, const ItemEntrada& i) {
    Linha l;
    l.poe("sequencial_item_entrada", i.sequencial);
    l.poe("sequencial_nota_entrada", nota);
    l.poe("codigo_material", i.material);
    l.poeTexto("codigo_unidade_medida", i.unidade);
    l.poeTexto("unidade_entrada", i.unidade);  // the item screen fills both from the material
    l.poe("quantidade", i.quantidade);
    l.poe("quantidade_caixa", i.quantidadeCaixa);
    l.poe("valor_unitario", i.valorUnitario);
    l.poe("valor_total", i.valorTotal);
    l.poe("codigo_natureza_operacao", i.natureza);
    l.poeTexto("codigo_situacao_tributaria", i.situacaoTributaria);
    l.poe("icms", i.icms);
    l.poe("base_calculo_icms", i.baseIcms);
    l.poe("valor_icms_nfe", i.valorIcms);
    l.poe("credita_icms", i.creditaIcms);
    l.poe("codigo_almoxarifado", i.almoxarifado);
    l.poe("quantidade_conversao", i.quantidadeConversao);
    l.poe("quantidade_und", i.quantidadeUnd);
    l.poe("valor_unitario_item", i.valorUnitarioItem);
    l.poe("valor_mercadoria", i.valorMercadoria);
    l.poeTexto("situacao_tributaria_ipi", i.situacaoIpi);
    l.poeTexto("situacao_tributaria_pis", i.situacaoPis);
    l.poe("codigo_base_credito", i.baseCredito);
    l.poe("codigo_tipo_credito", i.tipoCredito);
    l.poe("icms_diferido", i.icmsDiferido);
    l.poe("tributacao_alterada_manual", i.tributacaoAlteradaManual);
    l.insere(c, QStringLiteral("palun_mat.item_entrada"));
}

// Amounts are stored as given, never worked out: a test that changes aliquota to 18 on a base of
// 100 must also name impostoCreditado = 18 to stay consistent.
void grava(db::Connection& c, double nota, const TributacaoEntrada& t) {
    Linha l;
    l.poe("sequencial_tributacao_entrada", t.sequencial);
    l.poe("sequencial_nota_entrada", nota);
    l.poe("codigo_tipo_imposto", t.tipoImposto);
    l.poe("codigo_tipo_tributacao", t.tipoTributacao);
    l.poe("codigo_natureza_operacao", t.natureza);
    l.poe("base_calculo", t.baseCalculo);
    l.poe("aliquota", t.aliquota);
    l.poe("imposto_creditado", t.impostoCreditado);
    l.poeTexto("origem", t.origem);
    l.insere(c, QStringLiteral("palun_mat.tributacao_entrada"));
}

// Items all default to sequence 90001 and tax lines to 9001, so several in one list need sequences
// of their own to be told apart.
double grava(db::Connection& c, const NotaEntrada& nota, std::initializer_list<ItemEntrada> itens,
             std::initializer_list<TributacaoEntrada> tributacoes) {
    const double sequencial = grava(c, nota);
    for (const ItemEntrada& i : itens) grava(c, sequencial, i);
    for (const TributacaoEntrada& t : tributacoes) grava(c, sequencial, t);
    return sequencial;
}

}  // namespace testing_support
