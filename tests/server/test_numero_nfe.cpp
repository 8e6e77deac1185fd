// PALUN_MAT.GERAR_NUMERO_NFE: the next own-issued number per company and kind, counted on from the
// stored invoices and the numbers handed out before; a number taken in a save is keyed, so no two
// saves can take it, and a save that is undone gives it back; outside a save it is only proposed.
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"

#include "tests/support/Errors.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

using testing_support::errorCode;

namespace {

qlonglong next(db::Connection& c, const char* kind, int company = 1) {
    return db::selectValue(c, QStringLiteral("SELECT PALUN_MAT.GERAR_NUMERO_NFE(:1, :2) FROM DUAL"), {company, QString::fromLatin1(kind)})
        .toLongLong();
}

TEST(GerarNumeroNfe, CountsOnPerCompanyAndKindAndKeysEveryNumber) {
    TestDatabase tdb;
    auto c = tdb.connect();
    // A company-issued return invoice numbered 41 is stored; a category of another kind stays apart.
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                                   "DEVOLUCAO, IMPRIME_NOTA_DEVOLUCAO) VALUES (900, 'Devolução emitida', 1, 1)"));
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                                   "SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA) VALUES (9001, 1, 900, 41)"));

    c->startTransaction();
    EXPECT_EQ(next(*c, "DS"), 42);
    EXPECT_EQ(next(*c, "DS"), 43);  // the first is taken, though no invoice stores it yet
    EXPECT_EQ(next(*c, "NE"), 1);
    EXPECT_EQ(next(*c, "DS", 2), 1);
    c->rollback();
    EXPECT_EQ(next(*c, "DS"), 42);  // an undone save gave its numbers back; outside a save only proposed
    EXPECT_EQ(next(*c, "DS"), 42);

    // A number taken in a save is keyed: another session that computed it cannot take it too.
    c->startTransaction();
    EXPECT_EQ(next(*c, "DS"), 42);
    c->commit();
    EXPECT_EQ(errorCode([&] {
                  db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NUMERO_NFE_GERADO (CODIGO_EMPRESA, TIPO_NOTA, "
                                                 "NOTA_ENTRADA) VALUES (1, 'DS', 42)"));
              }),
              1);
    // Once an invoice stores it, the next save takes the next one.
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                                   "SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA) VALUES (9002, 1, 900, 42)"));
    c->startTransaction();
    EXPECT_EQ(next(*c, "DS"), 43);
    c->rollback();

    EXPECT_EQ(errorCode([&] { next(*c, "XX"); }), 20001);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT PALUN_MAT.GERAR_NUMERO_NFE(NULL, 'NE') FROM DUAL")).toInt(), 1);
}

}  // namespace
