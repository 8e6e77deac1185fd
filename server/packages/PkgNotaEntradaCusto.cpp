// PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO: the cost lines of an invoice and of its payable titles.
//   GERA_CUSTO_NOTA_FRETE(invoice)           the freight cost lines (none kept yet: no change).
//   GERA_CUSTO_TITULO_PAGAR(invoice, title[, due date])
//                                            replaces the title's cost rows by the invoice's
//                                            distribution (PALUN_MAT.NOTA_ENTRADA_CUSTO) scaled to the
//                                            title's value in whole cents by the largest remainder
//                                            (a zero line gets 0); rows of origin "A". An imported invoice
//                                            has its items' cost objects instead
//                                            (OBJETO_CUSTO_ITEM_ENTRADA), read the same way. An invoice without
//                                            distribution (or of total 0) leaves the title without
//                                            rows. The due date does not change the split.
#include "server/packages/Packages.h"

#include "platform/core/Rateio.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

double numero(const Variant& v) { return core::VarIsNull(v) ? 0.0 : core::VarToFloat(v); }

void geraCustoTitulo(CallContext& cc, const Variant& nota, const Variant& titulo) {
    db::Connection& c = cc.connection;
    const double valorTitulo = numero(db::selectValue(c, QStringLiteral("SELECT VALOR FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {titulo}));
    struct Linha {
        Variant empenho, objeto;
        double valor;
    };
    QList<Linha> linhas;
    double total = 0;
    // The invoice's distribution, or an imported invoice's cost objects of its items.
    const auto le = [&](const char* tabela, const char* chave) {
        auto st = c.prepare(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM %1\n"
                                           " WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_EMPENHO IS NOT NULL\n"
                                           " ORDER BY %2")
                                .arg(QLatin1String(tabela), QLatin1String(chave)));
        st->bind(0, nota);
        st->execute();
        while (st->fetch()) {
            linhas.append({st->value(0), st->value(1), numero(st->value(2))});
            total += linhas.back().valor;
        }
    };
    le("PALUN_MAT.NOTA_ENTRADA_CUSTO", "ID_NOTA_ENTRADA_CUSTO");
    if (linhas.isEmpty()) le("PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA", "ID_OBJETO_CUSTO_ITEM_ENTRADA");
    db::execSql(c, QStringLiteral("DELETE FROM PALUN_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {titulo});
    if (linhas.isEmpty() || total == 0) return;
    QList<double> pesos;
    for (const Linha& l : linhas) pesos << l.valor;
    const QList<double> partes = core::RateiaCentavos(valorTitulo, pesos);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Variant id = db::selectValue(c, QStringLiteral("SELECT PALUN_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL FROM DUAL"));
        db::execSql(c,
                    QStringLiteral("INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO,\n"
                                   "  CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (:1, :2, :3, :4, :5, 'A')"),
                    {id, titulo, linhas[i].empenho, linhas[i].objeto, partes[i]});
    }
}

}  // namespace

void registerPkgNotaEntradaCusto(Registry& r) {
    // The freight cost lines come from the invoice's freight apportionment, which this database
    // does not keep yet: there is nothing to generate and the call ends without a change.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE"), 1,
                   [](CallContext&, QList<Variant>&) {});
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"), 3,
                   [](CallContext& cc, QList<Variant>& a) { geraCustoTitulo(cc, a[0], a[1]); });
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"), 2,
                   [](CallContext& cc, QList<Variant>& a) { geraCustoTitulo(cc, a[0], a[1]); });
}

}  // namespace server::packages
