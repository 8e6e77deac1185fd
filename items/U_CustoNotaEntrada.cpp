/*
 * Works out the unit cost of an invoice item over a chain of invoices that complement one another,
 * and writes it to the item row being edited. AtualizaCustoNotaEntrada walks the chain and has
 * each invoice's row costed: the DIFAL step runs first, then the row's columns are copied into a
 * plain structure, and CustoItem does the arithmetic without touching the database. ContextoCusto
 * carries what the steps share: the item and header rows, the chain queries, the DIFAL functions
 * and the old and new unit costs. Those two costs must be set before the depreciation base is
 * decided, since they tell whether an existing base may stay.
 */
#include "items/U_CustoNotaEntrada.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/CalculoItemEntrada.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <cmath>
#include <optional>

// Cuts to two decimals instead of rounding: 66.6666 gives 66.66. The 0.0001 makes up for binary
// fractions: 0.29 * 100 comes out just below 29 and would otherwise be cut to 28.
double TruncaDuasCasas(double x) {
    double inteiro = 0;
    const double fracao = std::modf(x, &inteiro);
    return inteiro + std::trunc(fracao * 100 + 0.0001) / 100;
}

namespace custo_nota_entrada {

using calculo_item::NotaCadeia;
using calculo_item::PercorreCadeia;

// The -2 is a power of ten, so this rounds to hundredths. CustoItem rounds each part before
// adding, so that the total agrees with the parts it reports.
double R2(double x) { return core::SimpleRoundTo(x, -2); }

Custo CustoItem(const ValoresItem& x) {
    Custo c;
    c.quantidade = x.QUANTIDADE_UND;
    // The item's share of the invoice, in percent and cut to two decimals. Goods 190 plus item
    // discount 10 in a total of 600 give 33.33; an invoice discount of 60 then yields 19.998,
    // rounded to 20.00, and expenses of 30 yield 10.00. A zero total skips the division and leaves
    // the percentage at its initial value.
    if (x.TOTAL_PRODUTOS_NOTA != 0)
        c.percentual = TruncaDuasCasas((x.VALOR_MERCADORIA + x.VALOR_DESCONTO_ITEM) * 100 / x.TOTAL_PRODUTOS_NOTA);
    c.desconto = R2(x.DESCONTOS_NOTA * c.percentual / 100);
    c.despesas = R2(x.DESPESAS_ACESSORIAS_NOTA * c.percentual / 100);
    c.frete = R2(x.VALOR_FRETE);
    // The credit is worked out from the rate on the goods value, not taken from VALOR_IPI, which
    // enters the total separately.
    if (x.CREDITA_IPI == 1) c.ipiCreditado = R2(x.IPI * x.VALOR_MERCADORIA / 100);
    const double bruto = R2(x.VALOR_MERCADORIA + x.VALOR_DESCONTO_ITEM);
    if (x.CREDITA_ICMS == 1) {
        // The ICMS credit is taken on the gross value less the invoice discount. With gross 200,
        // discount 20, reduction 40 and rate 18, g is 180, b is 180 - 72 = 108 and the credit is
        // 19.44.
        const double g = bruto - c.desconto;
        const double b = R2(g - R2(x.REDUCAO_ICMS) * g / 100);
        c.icmsCreditado = b != 0 ? R2(R2(x.ICMS) * b / 100) : R2(R2(x.ICMS) * g / 100);
    }
    if (x.CREDITA_PIS == 1) c.pis = R2(x.VALOR_PIS_NFE);
    if (x.CREDITA_COFINS == 1) c.cofins = R2(x.VALOR_COFINS_NFE);
    if (x.CREDITA_ICMS_ST == 1) {
        c.st = R2(x.VALOR_ICMS_ST);
        // The retained amount stands in only when VALOR_ICMS_ST is exactly 0, so the total never
        // holds both.
        if (x.VALOR_ICMS_ST_RETIDO > 0 && x.VALOR_ICMS_ST == 0) c.stRetido = R2(x.VALOR_ICMS_ST_RETIDO);
    }
    c.difal = R2(x.VALOR_DIFERENCIAL_ALIQUOTA);
    // Credits and the discount share lower the cost; IPI, expenses, freight, ST and DIFAL raise
    // it. Gross 200, IPI 10, ICMS credit 19.44, discount 20 and expenses 10 give 180.56. The outer
    // rounding removes binary residue from the sum.
    c.total = R2(bruto + R2(x.VALOR_IPI) - c.ipiCreditado - c.icmsCreditado - c.pis - c.cofins - c.desconto + c.despesas +
                 c.frete + c.st + c.stRetido + c.difal);
    return c;
}

// An existing nonzero base is kept while the value pairs are unchanged. A null or zero base, or
// changed pairs, gives unit value less CIAP base: 500 and 60 make 440. Without asset control the
// result is an empty variant.
core::Variant BaseDepreciacao(bool controlePatrimonial, const core::Variant& baseAtual, const ParesValores& pares,
                              double valorUnitario, double valorBaseCiap) {
    if (!controlePatrimonial) return {};
    if (!core::VarIsNull(baseAtual) && core::VarToFloat(baseAtual) != 0 && pares.inalterados()) return baseAtual;
    return valorUnitario - valorBaseCiap;
}

namespace {

// A missing column and a null value both read as 0, so rows from different queries can share
// valoresDe. The price is that a misspelled column name raises no error and simply counts as 0.
double numero(const db::DataSet& d, const char* coluna) {
    const db::Field* f = d.FindField(QLatin1String(coluna));
    if (!f) return 0;
    return core::VarIsNull(f->Value()) ? 0 : core::VarToFloat(f->Value());
}

// Unlike numero, this keeps null apart from 0, which the DIFAL lookup and the depreciation base
// rely on.
core::Variant valor(const db::DataSet& d, const char* coluna) {
    const db::Field* f = d.FindField(QLatin1String(coluna));
    return f ? f->Value() : core::Variant();
}

// The three columns ending in _NOTA are invoice figures. Q_NF_Item supplies them through aliases,
// and AtualizaCustoNotaEntrada copies them from the header into the row being edited.
ValoresItem valoresDe(const db::DataSet& x) {
    ValoresItem v;
    v.QUANTIDADE_UND = numero(x, "QUANTIDADE_UND");
    v.VALOR_MERCADORIA = numero(x, "VALOR_MERCADORIA");
    v.VALOR_DESCONTO_ITEM = numero(x, "VALOR_DESCONTO_ITEM");
    v.VALOR_FRETE = numero(x, "VALOR_FRETE");
    v.VALOR_IPI = numero(x, "VALOR_IPI");
    v.IPI = numero(x, "IPI");
    v.CREDITA_IPI = static_cast<int>(numero(x, "CREDITA_IPI"));
    v.CREDITA_ICMS = static_cast<int>(numero(x, "CREDITA_ICMS"));
    v.REDUCAO_ICMS = numero(x, "REDUCAO_ICMS");
    v.ICMS = numero(x, "ICMS");
    v.CREDITA_PIS = static_cast<int>(numero(x, "CREDITA_PIS"));
    v.VALOR_PIS_NFE = numero(x, "VALOR_PIS_NFE");
    v.CREDITA_COFINS = static_cast<int>(numero(x, "CREDITA_COFINS"));
    v.VALOR_COFINS_NFE = numero(x, "VALOR_COFINS_NFE");
    v.CREDITA_ICMS_ST = static_cast<int>(numero(x, "CREDITA_ICMS_ST"));
    v.VALOR_ICMS_ST = numero(x, "VALOR_ICMS_ST");
    v.VALOR_ICMS_ST_RETIDO = numero(x, "VALOR_ICMS_ST_RETIDO");
    v.VALOR_DIFERENCIAL_ALIQUOTA = numero(x, "VALOR_DIFERENCIAL_ALIQUOTA");
    v.TOTAL_PRODUTOS_NOTA = numero(x, "TOTAL_PRODUTOS_NOTA");
    v.DESCONTOS_NOTA = numero(x, "DESCONTOS_NOTA");
    v.DESPESAS_ACESSORIAS_NOTA = numero(x, "DESPESAS_ACESSORIAS_NOTA");
    return v;
}

const QString kIndisponivelDifal = QStringLiteral("Cálculo do diferencial de alíquota não disponível.");

// The next invoice of a walk by one of the chain queries, or none at its end.
std::optional<NotaCadeia> proxima(db::Query& q, const NotaCadeia& n) {
    // The query is closed before its parameters change, because the same object serves every step
    // of a walk.
    q.Close();
    q.ParamByName(QStringLiteral("empresa")).setValue(n.empresa);
    q.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(n.sequencial);
    q.ParamByName(QStringLiteral("devolucao")).setValue(n.devolucao);
    q.ParamByName(QStringLiteral("cli_for")).setValue(n.parceiro);
    q.Open();
    // Just the first row is followed, which by the queries' order is the lowest sequence. Its
    // values are copied out before the query closes, and its own partner and devolucao become the
    // parameters of the next step. No row means the walk ends.
    std::optional<NotaCadeia> r;
    if (!q.IsEmpty())
        r = NotaCadeia{numero(q, "sequencial_nota_entrada"), numero(q, "codigo_empresa"), numero(q, "cod_cli_for"),
                       static_cast<int>(numero(q, "devolucao"))};
    q.Close();
    return r;
}

}  // namespace

// The DIFAL functions start as the two defaults below but are held as members, so a caller can put
// others in their place.
ContextoCusto::ContextoCusto() : BuscaFormaCalculoDifal(FormaDifalDasRegras), CalculaDifal(DifalDaForma) {
    // Forward step: finds invoices whose complement number and serie name the given one. The
    // decode picks the supplier when devolucao is 0 and the customer otherwise, and that partner
    // must match too, since number and serie alone could belong to someone else.
    Q_NF_Complementar = consultas::Nova(
        QStringLiteral("Q_NF_Complementar"),
        QStringLiteral("SELECT ne2.sequencial_nota_entrada, ne2.codigo_empresa, ne2.nota_entrada, ne2.serie, ne2.codigo_fornecedor, "
                       "ne2.codigo_cliente, decode(c.devolucao,0,ne2.codigo_fornecedor,ne2.codigo_cliente) cod_cli_for, c.devolucao "
                       "FROM palun_mat.nota_entrada ne, palun_mat.nota_entrada ne2, palun_mat.categoria_nota_entrada c "
                       "WHERE ne2.sequencial_categoria_entrada = c.sequencial_categoria_entrada "
                       "AND ne.nota_entrada = ne2.nota_complemento AND ne.serie = ne2.serie_complemento "
                       "AND :cli_for = decode(:devolucao,0,ne2.codigo_fornecedor,ne2.codigo_cliente) "
                       "AND ne.sequencial_nota_entrada = :sequencial_nota_entrada AND ne.codigo_empresa = :empresa "
                       "ORDER BY ne2.sequencial_nota_entrada"));
    // The same join in the opposite direction, from a complement to the invoice it names. Both
    // queries take the same four parameters and return the columns proxima reads, and must keep
    // doing so.
    Q_NF_Origem = consultas::Nova(
        QStringLiteral("Q_NF_Origem"),
        QStringLiteral("SELECT ne.sequencial_nota_entrada, ne.codigo_empresa, ne.nota_entrada, ne.serie, "
                       "decode(c.devolucao,0,ne.codigo_fornecedor,ne.codigo_cliente) cod_cli_for, c.devolucao "
                       "FROM palun_mat.nota_entrada ne, palun_mat.nota_entrada ne2, palun_mat.categoria_nota_entrada c "
                       "WHERE ne.sequencial_categoria_entrada = c.sequencial_categoria_entrada "
                       "AND ne.nota_entrada = ne2.nota_complemento AND ne.serie = ne2.serie_complemento "
                       "AND :cli_for = decode(:devolucao,0,ne.codigo_fornecedor,ne.codigo_cliente) "
                       "AND ne2.sequencial_nota_entrada = :sequencial_nota_entrada AND ne2.codigo_empresa = :empresa "
                       "ORDER BY ne.sequencial_nota_entrada"));
    Q_NF_Item = consultas::Nova(
        QStringLiteral("Q_NF_Item"),
        QStringLiteral("SELECT ne.codigo_indice, ne.data_emissao, ne.codigo_empresa, ne.total_produtos total_produtos_nota, "
                       "ne.descontos descontos_nota, ne.despesas_acessorias despesas_acessorias_nota, ne.frete frete_nota, ie.* "
                       "FROM palun_mat.nota_entrada ne, palun_mat.item_entrada ie "
                       "WHERE ne.sequencial_nota_entrada = ie.sequencial_nota_entrada "
                       "AND ie.sequencial_nota_entrada = :sequencial_nota_entrada AND ie.codigo_material = :codigo_material"));
}

ContextoCusto::~ContextoCusto() = default;

QString FormaDifalDasRegras(const EntradaFormaDifal& e) {
    // The lookup takes plain numbers, so null codes go in as 0 and a null entry date as a default
    // TDateTime.
    auto n = [](const core::Variant& v) { return core::VarIsNull(v) ? 0.0 : core::VarToFloat(v); };
    return ::BuscaFormaCalculoDifal(e.CODIGO_SITUACAO_TRIBUTARIA, e.UF_CLIENTE_FORNECEDOR, e.UF_EMPRESA, n(e.CODIGO_FORNECEDOR),
                                    n(e.CODIGO_MATERIAL), n(e.SEQUENCIAL_CATEGORIA_ENTRADA), n(e.NATUREZA_ESTABELECIMENTO),
                                    n(e.ENQUADRAMENTO), n(e.ID_CLASSIFICACAO_FISCAL), n(e.CODIGO_NATUREZA_OPERACAO),
                                    core::VarIsNull(e.DATA_ENTRADA) ? core::TDateTime() : core::VarToDateTime(e.DATA_ENTRADA));
}

ResultadoDifal DifalDaForma(const QString& forma, const EntradaDifal& e) {
    ResultadoDifal r;
    ::CalculaDifal(forma, r.valor, r.base, e.valorMercadoria, e.diferencial, e.aliquotaOrigem, e.aliquotaInterna, e.baseLiberada,
                   e.baseDigitada);
    return r;
}

}  // namespace custo_nota_entrada

using namespace custo_nota_entrada;
using calculo_item::NotaCadeia;
using calculo_item::PercorreCadeia;

// Works on the edited item and its header whichever invoice of the chain is being costed, so it
// runs again for each costed invoice.
void CalculaDifalCusto(ContextoCusto& Tela) {
    db::DataSet& r = *Tela.item;
    const db::DataSet& h = *Tela.cabecalho;
    QString forma;
    // With manterFormaDifal at 1 the form already on the row is used as it is; otherwise it is
    // looked up from the tax data of item and header and stored on the row.
    if (Tela.manterFormaDifal == 1) {
        forma = r.FieldByName(QStringLiteral("forma_calculo_difal")).AsString();
    } else {
        if (!Tela.BuscaFormaCalculoDifal) throw core::Exception(kIndisponivelDifal);
        EntradaFormaDifal e;
        e.CODIGO_SITUACAO_TRIBUTARIA = core::VarToStr(valor(r, "CODIGO_SITUACAO_TRIBUTARIA"));
        e.UF_CLIENTE_FORNECEDOR = core::VarToStr(valor(h, "UF_CLIENTE_FORNECEDOR"));
        e.UF_EMPRESA = core::VarToStr(valor(h, "UF_EMPRESA"));
        e.CODIGO_FORNECEDOR = valor(h, "CODIGO_FORNECEDOR");
        e.CODIGO_MATERIAL = valor(r, "CODIGO_MATERIAL");
        e.SEQUENCIAL_CATEGORIA_ENTRADA = valor(h, "SEQUENCIAL_CATEGORIA_ENTRADA");
        e.NATUREZA_ESTABELECIMENTO = valor(h, "NATUREZA_ESTABELECIMENTO");
        e.ENQUADRAMENTO = valor(h, "ENQUADRAMENTO");
        e.ID_CLASSIFICACAO_FISCAL = valor(r, "ID_CLASSIFICACAO_FISCAL");
        e.CODIGO_NATUREZA_OPERACAO = valor(r, "CODIGO_NATUREZA_OPERACAO");
        e.DATA_ENTRADA = valor(h, "DATA_ENTRADA");
        forma = Tela.BuscaFormaCalculoDifal(e);
        r.FieldByName(QStringLiteral("forma_calculo_difal")).setValue(forma);
    }
    // Without a positive goods value the DIFAL value and base on the row stay untouched. The goods
    // value only decides whether to calculate; the amount passed on is the ICMS base.
    if (numero(r, "VALOR_MERCADORIA") > 0) {
        if (!Tela.CalculaDifal) throw core::Exception(kIndisponivelDifal);
        EntradaDifal e;
        e.valorMercadoria = numero(r, "BASE_CALCULO_ICMS");
        e.diferencial = numero(r, "DIFERENCIAL_ALIQUOTA");
        e.aliquotaOrigem = numero(r, "ALIQUOTA_ESTADO_ORIGEM");
        e.aliquotaInterna = numero(r, "ALIQUOTA_ICMS_INTERNO");
        e.baseLiberada = Tela.liberaBaseDifal == 1 ? 1 : 0;
        e.baseDigitada = numero(r, "BASE_DIFERENCIAL_ALIQUOTA");
        const ResultadoDifal d = Tela.CalculaDifal(forma, e);
        r.FieldByName(QStringLiteral("VALOR_DIFERENCIAL_ALIQUOTA")).setValue(d.valor);
        // The base written here is read again as baseDigitada on the next run.
        r.FieldByName(QStringLiteral("BASE_DIFERENCIAL_ALIQUOTA")).setValue(d.base);
    }
    if (!core::VarToStr(valor(h, "FORMA_CALCULO_DIFAL")).trimmed().isEmpty())
        r.FieldByName(QStringLiteral("forma_calculo_difal")).setValue(forma);
}

double CustoItemNotaEntrada(ContextoCusto& Tela, const db::DataSet& X, double& Quantidade) {
    // The DIFAL step runs on the costed row first; X's DIFAL is read afterwards (X may be R).
    CalculaDifalCusto(Tela);
    const Custo c = CustoItem(valoresDe(X));
    // The quantity is replaced, not added up, so after a walk it is that of the last invoice
    // costed.
    Quantidade = c.quantidade;
    return c.total;
}

void BaseDepreciacaoCusto(ContextoCusto& Tela) {
    db::DataSet& r = *Tela.item;
    if (Tela.controlePatrimonial != 1) return;
    // VALOR_UNITARIO must already hold the new cost, since the base is derived from it.
    r.FieldByName(QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM"))
        .setValue(BaseDepreciacao(true, valor(r, "VALOR_BASE_DEPRECIACAO_BEM"), Tela.pares, numero(r, "VALOR_UNITARIO"),
                                  numero(r, "VALOR_BASE_CIAP_BEM")));
}

void AtualizaCustoNotaEntrada(ContextoCusto& Tela, QObject*) {
    if (!Tela.item || !Tela.cabecalho || !Tela.item->Active()) return;
    const auto estado = Tela.item->State();
    // The steps below write to the row's fields, so they run only while it is being inserted or
    // edited.
    if (estado != db::DataSetState::Insert && estado != db::DataSetState::Edit) return;
    db::DataSet& r = *Tela.item;
    const db::DataSet& h = *Tela.cabecalho;

    NotaCadeia inicio{numero(h, "sequencial_nota_entrada"), numero(h, "codigo_empresa"), 0, 0};
    // A header without a sequence skips the category lookup, so devolucao stays 0 and the supplier
    // becomes the partner.
    if (inicio.sequencial != 0)
        inicio.devolucao = static_cast<int>(core::VarToFloat(
            BuscaCampo(QStringLiteral("Palun_Mat.Categoria_Nota_Entrada"), QStringLiteral("nvl(Devolucao,0)"),
                       QStringLiteral("Sequencial_Categoria_Entrada"), {}, h.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value())));
    // Follows the same rule as the decode in the chain queries, and therefore needs devolucao
    // first.
    inicio.parceiro = inicio.devolucao != 0 ? numero(h, "codigo_cliente") : numero(h, "codigo_fornecedor");

    // Forward to the last invoice of the chain, then back to the first, summing the item's cost on
    // each; an invoice met twice ends a walk.
    const NotaCadeia ultima =
        PercorreCadeia(inicio, [&](const NotaCadeia& n) { return proxima(*Tela.Q_NF_Complementar, n); }).back();
    double total = 0, quantidade = 0;
    // If invoice A costs 100 for 10 units and its complement B adds 20, the walk goes from B back
    // to A, the total is 120, the quantity ends as A's 10 and the unit cost is 12.
    for (const NotaCadeia& n : PercorreCadeia(ultima, [&](const NotaCadeia& x) { return proxima(*Tela.Q_NF_Origem, x); })) {
        // Other invoices are costed from their stored item of the same material, and one without
        // that material adds nothing. The invoice being edited is costed from the row on screen,
        // whose changes may not be stored yet.
        if (n.sequencial != inicio.sequencial) {
            db::Query& qi = *Tela.Q_NF_Item;
            qi.Close();
            qi.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(n.sequencial);
            qi.ParamByName(QStringLiteral("codigo_material")).setValue(Tela.codigoMaterial);
            qi.Open();
            if (!qi.IsEmpty()) total = R2(total + CustoItemNotaEntrada(Tela, qi, quantidade));
            qi.Close();
        } else {
            // The header's figures must be on the row before it is costed, because the item's
            // share of discount and expenses is computed from them.
            r.FieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(h.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
            r.FieldByName(QStringLiteral("TOTAL_PRODUTOS_NOTA")).setValue(h.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).Value());
            r.FieldByName(QStringLiteral("DESCONTOS_NOTA")).setValue(h.FieldByName(QStringLiteral("DESCONTOS")).Value());
            r.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS_NOTA"))
                .setValue(h.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS")).Value());
            r.FieldByName(QStringLiteral("FRETE_NOTA")).setValue(h.FieldByName(QStringLiteral("FRETE")).Value());
            total = R2(total + CustoItemNotaEntrada(Tela, r, quantidade));
        }
    }

    // A zero quantity is taken as 1, which avoids dividing by zero and makes the unit cost equal
    // the total.
    if (quantidade == 0) quantidade = 1;
    // The old cost has to be read before the field is overwritten. The new one is read back from
    // the field, so the comparison uses the value the row really holds.
    Tela.pares.Custo_medio_unit_old = numero(r, "VALOR_UNITARIO");
    r.FieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(total / quantidade);
    Tela.pares.Custo_medio_unit_new = numero(r, "VALOR_UNITARIO");
    // A zero or negative cost leaves the depreciation base as it was.
    if (Tela.pares.Custo_medio_unit_new > 0) BaseDepreciacaoCusto(Tela);
}
