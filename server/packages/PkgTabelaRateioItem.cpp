// PALUN_GER.PKG_TABELA_RATEIO_ITEM: distributions taken from an apportionment table.
//   INCLUIR_CUSTO_TITULO_PAGAR(table, title)  adds one cost row to the title per row of the table,
//                                             its percentage of the title's value rounded to cents;
//                                             the last row takes the rounding, so the rows add up to
//                                             the table's total share of the value. An unknown table
//                                             adds nothing.
//   INCLUIR_NOTA_ENTRADA_CUSTO(table, invoice) the same for an invoice: cost lines of origin "M" on
//                                             the invoice's total value.
#include "server/packages/Packages.h"

#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

struct Parte {
    Variant empenho, objeto;
    double valor;
};

// The table's rows as shares of the value: each its percentage rounded to cents, the last the
// rest of the table's total share.
QList<Parte> partes(db::Connection& c, const Variant& tabela, double valor) {
    struct Linha {
        Variant empenho, objeto;
        double percentual;
    };
    QList<Linha> linhas;
    double percentualTotal = 0;
    auto st = c.prepare(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM PALUN_GER.TABELA_RATEIO_ITEM\n"
                                       " WHERE ID_TABELA_RATEIO = :1 ORDER BY ID_TABELA_RATEIO_ITEM"));
    st->bind(0, tabela);
    st->execute();
    while (st->fetch()) {
        linhas.append({st->value(0), st->value(1), core::VarToFloat(st->value(2))});
        percentualTotal += linhas.back().percentual;
    }
    const double totalTabela = core::SimpleRoundTo(valor * percentualTotal / 100);
    double distribuido = 0;
    QList<Parte> resultado;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const bool ultima = i == linhas.size() - 1;
        const double parte = ultima ? core::SimpleRoundTo(totalTabela - distribuido) : core::SimpleRoundTo(valor * linhas[i].percentual / 100);
        distribuido += parte;
        resultado.append({linhas[i].empenho, linhas[i].objeto, parte});
    }
    return resultado;
}

}  // namespace

void registerPkgTabelaRateioItem(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR"), 2, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        const Variant valor = db::selectValue(c, QStringLiteral("SELECT VALOR FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {a[1]});
        for (const Parte& p : partes(c, a[0], core::VarIsNull(valor) ? 0.0 : core::VarToFloat(valor))) {
            const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL FROM DUAL"));
            db::execSql(c,
                        QStringLiteral("INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO,\n"
                                       "  CODIGO_OBJETO_CUSTO, VALOR) VALUES (:1, :2, :3, :4, :5)"),
                        {id, a[1], p.empenho, p.objeto, p.valor});
        }
    });

    r.addProcedure(QStringLiteral("PALUN_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO"), 2, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        const Variant valor = db::selectValue(c, QStringLiteral("SELECT VALOR_TOTAL FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {a[1]});
        for (const Parte& p : partes(c, a[0], core::VarIsNull(valor) ? 0.0 : core::VarToFloat(valor))) {
            const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_MAT.SQ_NOTA_ENTRADA_CUSTO.NEXTVAL FROM DUAL"));
            db::execSql(c,
                        QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO,\n"
                                       "  CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (:1, :2, :3, :4, :5, 'M')"),
                        {id, a[1], p.empenho, p.objeto, p.valor});
        }
    });
}

}  // namespace server::packages
