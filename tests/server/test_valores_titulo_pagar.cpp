// The value functions of a payable title: settled, paid, open and due amounts at a date, and the
// rate of a currency index at a date.
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

double valor(db::Connection& c, const QString& expressao) {
    const db::Variant v = db::selectValue(c, QStringLiteral("SELECT ") + expressao + QStringLiteral(" FROM DUAL"));
    return v.isNull() ? -1 : v.toDouble();
}

TEST(ValoresTituloPagar, OpenDueAndSettledAmountsAtADate) {
    TestDatabase tdb;
    auto c = tdb.connect();
    // 1000 due on 10/03/2026, fine 20, 5 a day late, discount 30 up to 05/03, abatement 100;
    // 200 paid on 01/03 and 100 on 20/03.
    db::execSql(*c, QStringLiteral(
        "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, "
        "DESCONTO, DATA_DESCONTO, DATA_VENCIMENTO) VALUES (50, 1, 1000, 100, 20, 5, 30, TO_DATE('05/03/2026','DD/MM/YYYY'), "
        "TO_DATE('10/03/2026','DD/MM/YYYY'))"));
    db::execSql(*c, QStringLiteral(
        "INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, DATA_BAIXA, DATA_VENCIMENTO) "
        "VALUES (51, 1, 300, TO_DATE('01/03/2026','DD/MM/YYYY'), TO_DATE('01/03/2026','DD/MM/YYYY'))"));
    for (const char* p : {"(1, 50, TO_DATE('01/03/2026','DD/MM/YYYY'), 200)", "(2, 50, TO_DATE('20/03/2026','DD/MM/YYYY'), 100)",
                          "(3, 51, TO_DATE('01/03/2026','DD/MM/YYYY'), 300)"})
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
                                       "DATA_PAGAMENTO, VALOR) VALUES ") + QLatin1String(p));
    const struct {
        const char* expressao;
        double esperado;
    } casos[] = {
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(50, TO_DATE('02/03/2026','DD/MM/YYYY'), 1)", 200},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(50, TO_DATE('20/03/2026','DD/MM/YYYY'), 1)", 300},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(50)", 300},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(50, TO_DATE('02/03/2026','DD/MM/YYYY'))", 700},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(50)", 600},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(51)", 0},  // settled
        // Before the discount date: open less the discount; on the due date: open; 3 days late: fine and interest.
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(50, TO_DATE('05/03/2026','DD/MM/YYYY'))", 670},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(50, TO_DATE('10/03/2026','DD/MM/YYYY'))", 700},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(50, TO_DATE('13/03/2026','DD/MM/YYYY'))", 735},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(51, TO_DATE('13/03/2026','DD/MM/YYYY'))", 0},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(99, TO_DATE('13/03/2026','DD/MM/YYYY'))", -1},  // no title: null
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.expressao);
        EXPECT_DOUBLE_EQ(valor(*c, QLatin1String(k.expressao)), k.esperado);
    }
}

TEST(ValoresTituloPagar, RateOfAnIndexIsTheLatestOnOrBeforeTheDate) {
    TestDatabase tdb;
    auto c = tdb.connect();
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.VALOR_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES "
                                   "(2, TO_DATE('01/03/2026','DD/MM/YYYY'), 5.1)"));
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.VALOR_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES "
                                   "(2, TO_DATE('05/03/2026','DD/MM/YYYY'), 5.3)"));
    const struct {
        const char* expressao;
        double esperado;
    } casos[] = {
        {"PALUN_FIN.VALOR_INDICE(1, TO_DATE('01/01/2000','DD/MM/YYYY'))", 1},  // the national currency
        {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('28/02/2026','DD/MM/YYYY'))", -1},  // no rate yet: null
        {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('01/03/2026','DD/MM/YYYY'))", 5.1},
        {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('04/03/2026','DD/MM/YYYY'))", 5.1},
        {"PALUN_FIN.VALOR_INDICE(2, TO_DATE('09/03/2026','DD/MM/YYYY'))", 5.3},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.expressao);
        EXPECT_DOUBLE_EQ(valor(*c, QLatin1String(k.expressao)), k.esperado);
    }
}

}  // namespace

namespace {

TEST(ValoresTituloPagar, AnAdvancesOffsetsAndRefunds) {
    TestDatabase tdb;
    auto c = tdb.connect();
    // Advance 7 offset twice (150 + 50.25); refunded by receivable titles 80 (open 30) and 20 (settled).
    for (const char* o : {"(60, 61, 150)", "(60, 62, 50.25)", "(63, 64, 10)"})
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.COMPENSACAO_ADIANTAMENTO VALUES ") + QLatin1String(o));
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, ABATIMENTO, "
                                   "VALOR_RECEBIDO) VALUES (70, 80, 10, 40)"));
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, DATA_BAIXA) "
                                   "VALUES (71, 20, SYSDATE)"));
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.ADIANTAMENTO_RESARCIMENTO VALUES (7, 70)"));
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.ADIANTAMENTO_RESARCIMENTO VALUES (7, 71)"));
    const struct {
        const char* expressao;
        double esperado;
    } casos[] = {
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(60)", 200.25},
        {"PALUN_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(99)", 0},
        {"PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(7)", 100},
        {"PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(8)", 0},
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(70)", 30},
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(71)", 0},   // settled
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(72)", -1},  // no title: null
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.expressao);
        EXPECT_DOUBLE_EQ(valor(*c, QLatin1String(caso.expressao)), caso.esperado);
    }
}

}  // namespace
