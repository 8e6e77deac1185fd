// PALUN_MAT.PKG_ITEM_ENTRADA: routines of one purchase-invoice item.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Rateio.h"
#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace server::packages {

namespace {

// The change spread over the item's lines: the lines' new total (their sum plus the change) split
// in whole cents by the largest remainder in proportion to their values (in equal parts when none
// has a value), so they add up to it and a line of 0 stays 0. No lines, or a change of 0: nothing
// changes. A change that would take the lines below zero raises ORA-20001.
void espalhaNasLinhas(CallContext& cc, const Variant& item, double mudanca) {
    if (std::fabs(mudanca) < 0.005) return;
    auto st = cc.connection.prepare(QStringLiteral(
        "SELECT O.ID_OBJETO_CUSTO_ITEM_ENTRADA, NVL(O.VALOR,0) FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, "
        "PALUN_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_ITEM_ENTRADA = :1 "
        "AND O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
        "AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO ORDER BY O.ID_OBJETO_CUSTO_ITEM_ENTRADA"));
    st->bind(0, item);
    st->execute();
    QList<Variant> ids;
    QList<double> valores;
    double total = 0;
    bool algum = false;
    while (st->fetch()) {
        ids << st->value(0);
        valores << core::RoundHalfAway(st->value(1).toDouble(), 2);
        total += valores.back();
        algum = algum || valores.back() > 0;
    }
    st.reset();
    if (ids.isEmpty()) return;
    const double novo = core::RoundHalfAway(total + mudanca, 2);
    if (novo < 0)
        throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: A distribuição financeira do item %1 ficaria negativa: as linhas "
                                                         "somam %2 e o item mudou %3.")
                                              .arg(core::VarToStr(item), QString::number(total, 'f', 2), QString::number(mudanca, 'f', 2)));
    const QList<double> partes = core::RateiaCentavos(novo, algum ? valores : QList<double>(valores.size(), 1.0));
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (std::llround(partes[i] * 100) != std::llround(valores[i] * 100))
            db::execSql(cc.connection,
                        QStringLiteral("UPDATE PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = :1 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :2"),
                        {partes[i], ids[i]});
}

// One item per approved order item of the rows that Origem (its FROM and first conditions, the
// invoice as :1, further values :2, :3 …) gives, with a quantity still to receive and a material not on the invoice yet:
// that quantity in the material's unit at the order's unit price, in the material's own
// warehouse or else the first one where it has an active stock row; no warehouse, no item.
void geraItens(CallContext& cc, const Variant& nota, const QString& origem, const QList<Variant>& valores) {
    auto st = cc.connection.prepare(QStringLiteral(
        "SELECT ic.codigo_material, m.codigo_unidade_medida, ic.quantidade - NVL(ic.quantidade_recebida,0), NVL(ic.valor_unitario,0), "
        "NVL(m.codigo_almoxarifado, (SELECT MIN(e.codigo_almoxarifado) FROM palun_mat.estoque e "
        "WHERE e.codigo_material = m.codigo_material AND e.ativo = 1)) ") + origem +
        QStringLiteral("AND ic.aprovado = 1 AND ic.quantidade - NVL(ic.quantidade_recebida,0) > 0 AND m.codigo_material = ic.codigo_material "
                       "AND NOT EXISTS (SELECT 1 FROM palun_mat.item_entrada ie WHERE ie.sequencial_nota_entrada = :1 "
                       "AND ie.codigo_material = ic.codigo_material) ORDER BY ic.sequencial_ordem_compra, ic.codigo_material"));
    for (int i = 0; i < valores.size(); ++i) st->bind(QString::number(i + 1), valores[i]);
    st->execute();
    std::vector<QList<Variant>> itens;
    while (st->fetch()) itens.push_back({st->value(0), st->value(1), st->value(2), st->value(3), st->value(4)});
    st.reset();
    QSet<QString> vistos;
    for (const QList<Variant>& i : itens) {
        if (core::VarIsNull(i[4]) || vistos.contains(core::VarToStr(i[0]))) continue;
        vistos.insert(core::VarToStr(i[0]));
        const double quantidade = i[2].toDouble(), unitario = i[3].toDouble();
        const double total = core::SimpleRoundTo(quantidade * unitario, -2);
        db::execSql(cc.connection,
                    QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                                   "codigo_material, codigo_unidade_medida, unidade_entrada, codigo_almoxarifado, quantidade, "
                                   "quantidade_conversao, quantidade_und, valor_unitario_item, valor_mercadoria, valor_total) "
                                   "VALUES (palun_mat.sq_item_entrada.nextval, :1, :2, :3, :3, :4, :5, :5, :5, :6, :7, :7)"),
                    {nota, i[0], i[1], i[4], quantidade, unitario, total});
    }
}

}  // namespace

void registerPkgItemEntrada(Registry& r) {
    // ATUALIZAR_DISTRIBUICAO_FINANC(item, old discount share, old expense share, new discount share,
    // new expense share): the item's cost-distribution lines follow the change of its net value
    // ((new expenses - new discount) - (old expenses - old discount)), spread in proportion to the
    // lines' values in whole cents (espalhaNasLinhas). An item without lines, or a change of 0,
    // leaves everything as it is. No commit of its own.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"), 5,
                   [](CallContext& cc, QList<Variant>& a) {
                       auto num = [](const Variant& v) { return core::VarIsNull(v) ? 0.0 : v.toDouble(); };
                       espalhaNasLinhas(cc, a[0], (num(a[4]) - num(a[3])) - (num(a[2]) - num(a[1])));
                   });
    // ATUALIZAR_DISTRIBUICAO_FINANC(item): the lines brought to the stored item: the difference
    // between the item's value (net of its discount share, plus freight and expenses) and the
    // lines' sum spread as above. No commit of its own.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"), 1,
                   [](CallContext& cc, QList<Variant>& a) {
                       const Variant d = db::selectValue(
                           cc.connection,
                           QStringLiteral("SELECT NVL(I.VALOR_TOTAL,0) - NVL(I.DESCONTO_NOTA,0) + NVL(I.VALOR_FRETE,0) + NVL(I.DESPESAS_ACESSORIAS,0)\n"
                                          "       - (SELECT NVL(SUM(O.VALOR),0) FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
                                          "           WHERE O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                                          "             AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO)\n"
                                          "  FROM PALUN_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_ITEM_ENTRADA = :1"),
                           {a[0]});
                       if (!core::VarIsNull(d)) espalhaNasLinhas(cc, a[0], core::RoundTo(d.toDouble(), -2));
                   });

    // CALCULA_DIFAL_CTE(invoice): 1 when a freight document's rate difference applies to the
    // invoice: its category is a freight category and the supplier's state differs from the
    // company's; 0 otherwise (also for an unknown invoice).
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Variant n = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA_ENTRADA N, PALUN_MAT.CATEGORIA_NOTA_ENTRADA C, "
                                         "PALUN_FIS.EMPRESA E, PALUN_MAT.FORNECEDOR F "
                                         "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :1 "
                                         "AND C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA AND NVL(C.FRETE,0) = 1 "
                                         "AND E.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                         "AND E.UF <> F.UF"),
                          {a[0]});
                      return n.toLongLong() > 0 ? 1 : 0;
                  });

    // GERA_ITEM_ENTRADA(invoice): the invoice's items from the purchase orders delivered with it:
    // one item per approved order item with a quantity still to receive, whose material is not an
    // item of the invoice yet: that quantity (in the material's unit) at the order's unit price,
    // in the material's own warehouse or else the first one where it has an active stock row.
    // Order items of a material without a warehouse give no item. No commit of its own.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"), 1, [](CallContext& cc, QList<Variant>& a) {
        geraItens(cc, a[0],
                  QStringLiteral("FROM palun_mat.ordem_compra_entregue oce, palun_mat.item_compra ic, palun_mat.material m "
                                 "WHERE oce.sequencial_nota_entrada = :1 AND ic.sequencial_ordem_compra = oce.sequencial_ordem_compra "),
                  {a[0]});
    });
    // GERA_ITEM_ENTRADA(invoice, year, order): the same for the open items of one order (by its year
    // and number), whether or not the order is linked yet. An unknown invoice raises ORA-20001;
    // an order without open items creates nothing. No commit of its own.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"), 3, [](CallContext& cc, QList<Variant>& a) {
        const Variant existe = db::selectValue(
            cc.connection, QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {a[0]});
        if (existe.toLongLong() == 0)
            throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: Nota de entrada %1 não encontrada.").arg(core::VarToStr(a[0])));
        geraItens(cc, a[0],
                  QStringLiteral("FROM palun_mat.ordem_compra oc, palun_mat.item_compra ic, palun_mat.material m "
                                 "WHERE oc.ano_ordem_compra = :2 AND oc.numero_ordem_compra = :3 "
                                 "AND ic.sequencial_ordem_compra = oc.sequencial_ordem_compra "),
                  {a[0], a[1], a[2]});
    });

    // The rate difference (DIFAL) of an entry item, by calculation form: "U" (also an empty form)
    // single base, "D" double base; any other form raises ORA-20001. Rates in percent, results
    // rounded to cents (halves away from zero).
    auto num = [](const Variant& v) { return core::VarIsNull(v) ? 0.0 : v.toDouble(); };
    auto forma = [](const Variant& v) {
        const QString f = core::VarToStr(v).trimmed().toUpper();
        if (f.isEmpty() || f == QLatin1String("U")) return 'U';
        if (f == QLatin1String("D")) return 'D';
        throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: Forma de cálculo do DIFAL inválida: %1").arg(f));
    };
    // CALCULA_BASE_DIF_ALIQUOTA(form, goods, difference, origin rate, internal rate, base typed flag,
    // typed base): the typed base when the flag is 1; else "U" the goods value, "D" the goods less
    // the origin state's ICMS divided by (1 − internal rate / 100).
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA"), 7,
                  [num, forma](CallContext&, const QList<Variant>& a) -> Variant {
                      const char f = forma(a[0]);
                      if (num(a[5]) == 1) return core::SimpleRoundTo(num(a[6]));
                      const double vm = num(a[1]), origem = num(a[3]), interno = num(a[4]);
                      if (f == 'U' || interno >= 100) return core::SimpleRoundTo(vm);
                      return core::SimpleRoundTo((vm - vm * origem / 100) / (1 - interno / 100));
                  });
    // CALCULA_VALOR_DIF_ALIQUOTA(form, goods, base, difference, internal rate, origin rate): "U" base
    // × difference / 100; "D" base × internal rate / 100 less the goods' origin-state ICMS; never
    // below 0.
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA"), 6,
                  [num, forma](CallContext&, const QList<Variant>& a) -> Variant {
                      const char f = forma(a[0]);
                      const double vm = num(a[1]), base = num(a[2]), diferenca = num(a[3]), interno = num(a[4]),
                                   origem = num(a[5]);
                      const double valor = f == 'U' ? base * diferenca / 100 : base * interno / 100 - vm * origem / 100;
                      return core::SimpleRoundTo(std::max(0.0, valor));
                  });

    // CALCULAR_IMPOSTOS_PREVIDENCIA(base, rate, principal in/out, base 15, rate 15, base 20, rate 20,
    // base 25, rate 25, additional in/out): the social-security withholding of a service item.
    // Principal = round(base x rate / 100, 2); additional = the sum of round(base x rate / 100, 2)
    // over the 15, 20 and 25-year bases (special retirement). Rounding halves away from zero;
    // an empty value counts as 0. Reads and writes nothing.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"), 10,
                   [](CallContext&, QList<Variant>& a) {
                       auto num = [](const Variant& v) { return core::VarIsNull(v) ? 0.0 : v.toDouble(); };
                       auto retencao = [&](int base, int aliquota) {
                           return core::RoundHalfAway(num(a[base]) * num(a[aliquota]) / 100.0, 2);
                       };
                       a[2] = retencao(0, 1);
                       a[9] = core::RoundHalfAway(retencao(3, 4) + retencao(5, 6) + retencao(7, 8), 2);
                   });
}

}  // namespace server::packages
