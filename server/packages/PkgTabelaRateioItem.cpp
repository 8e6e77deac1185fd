// PALUN_GER.PKG_TABELA_RATEIO_ITEM: distributions taken from an apportionment table.
//   INCLUIR_CUSTO_TITULO_PAGAR(table, title)  adds one cost row to the title per row of the table,
//                                             its percentage of the title's value in whole cents
//                                             (largest remainder), the rows adding up to the table's
//                                             total share of the value. An unknown table
//                                             adds nothing.
//   INCLUIR_NOTA_ENTRADA_CUSTO(table, invoice) the same for an invoice: cost lines of origin "M" on
//                                             the invoice's total value.
//   INCLUIR_DISTRIBUICAO_ENTRADA(table, warehouse, material, invoice)
//                                             the same for an invoice item: one distribution line per
//                                             row of the table (its account and cost object), its
//                                             share of what the item still has to distribute (net
//                                             value plus freight and expenses, less its lines), split
//                                             the same way. No commit of its own:
//                                             the caller's block commits.
#include "server/packages/Packages.h"

#include "platform/core/Rateio.h"
#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

struct LinhaTabela {
    Variant empenho, objeto;
    double parte = 0;
};

// The table's rows with each one's share of the base in whole cents (largest remainder), adding up
// to the table's total percentage of the base.
QList<LinhaTabela> reparte(db::Connection& c, const Variant& tabela, double base) {
    QList<LinhaTabela> linhas;
    QList<double> percentuais;
    double percentualTotal = 0;
    auto st = c.prepare(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM PALUN_GER.TABELA_RATEIO_ITEM\n"
                                       " WHERE ID_TABELA_RATEIO = :1 ORDER BY ID_TABELA_RATEIO_ITEM"));
    st->bind(0, tabela);
    st->execute();
    while (st->fetch()) {
        linhas.append({st->value(0), st->value(1)});
        percentuais.append(core::VarToFloat(st->value(2)));
        percentualTotal += percentuais.back();
    }
    const double total = core::SimpleRoundTo(base * percentualTotal / 100);
    const QList<double> partes = core::RateiaCentavos(total, percentuais);
    for (qsizetype i = 0; i < linhas.size(); ++i) linhas[i].parte = partes[i];
    return linhas;
}

double numero(const Variant& v) { return core::VarIsNull(v) ? 0.0 : core::VarToFloat(v); }

}  // namespace

void registerPkgTabelaRateioItem(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR"), 2, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        const double valorTitulo =
            numero(db::selectValue(c, QStringLiteral("SELECT VALOR FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {a[1]}));
        for (const LinhaTabela& l : reparte(c, a[0], valorTitulo)) {
            const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL FROM DUAL"));
            db::execSql(c,
                        QStringLiteral("INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO,\n"
                                       "  CODIGO_OBJETO_CUSTO, VALOR) VALUES (:1, :2, :3, :4, :5)"),
                        {id, a[1], l.empenho, l.objeto, l.parte});
        }
    });

    r.addProcedure(QStringLiteral("PALUN_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA"), 4, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        const double item = numero(db::selectValue(
            c, QStringLiteral("SELECT SUM(NVL(VALOR_TOTAL,0) - NVL(DESCONTO_NOTA,0) + NVL(VALOR_FRETE,0) + NVL(DESPESAS_ACESSORIAS,0))\n"
                              "  FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_MATERIAL = :2 AND CODIGO_ALMOXARIFADO = :3"),
            {a[3], a[2], a[1]}));
        const double linhas = numero(db::selectValue(
            c, QStringLiteral("SELECT SUM(VALOR) FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA\n"
                              " WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_MATERIAL = :2 AND CODIGO_ALMOXARIFADO = :3"),
            {a[3], a[2], a[1]}));
        for (const LinhaTabela& l : reparte(c, a[0], core::SimpleRoundTo(item - linhas))) {
            const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA.NEXTVAL FROM DUAL"));
            db::execSql(c,
                        QStringLiteral("INSERT INTO PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,\n"
                                       "  CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (:1, :2, :3, :4, :5, :6, :7)"),
                        {id, a[3], a[2], a[1], l.empenho, l.objeto, l.parte});
        }
    });

    r.addProcedure(QStringLiteral("PALUN_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO"), 2, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        const double valor =
            numero(db::selectValue(c, QStringLiteral("SELECT VALOR_TOTAL FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {a[1]}));
        for (const LinhaTabela& l : reparte(c, a[0], valor)) {
            const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_MAT.SQ_NOTA_ENTRADA_CUSTO.NEXTVAL FROM DUAL"));
            db::execSql(c,
                        QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO,\n"
                                       "  CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (:1, :2, :3, :4, :5, 'M')"),
                        {id, a[1], l.empenho, l.objeto, l.parte});
        }
    });
}

}  // namespace server::packages
