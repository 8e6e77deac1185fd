// The scratch key list belongs to the session that wrote it: two workstations staging keys at
// once read and clear only their own, and nothing of them outlives the session.
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

int conta(db::Connection& c, int chave) {
    return db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN WHERE CHAVE = :1"), {chave}).toInt();
}

TEST(ClausulaIn, EachSessionReadsAndClearsOnlyItsOwnKeys) {
    TestDatabase tdb;
    auto uma = tdb.connect(QStringLiteral("COMPRAS"));
    auto outra = tdb.connect(QStringLiteral("COMPRAS"));
    const QString insere = QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:1, :2, :3)");
    db::execSql(*uma, insere, {1, 101, QStringLiteral("35260312345678000190550010000001011000001010")});
    db::execSql(*uma, insere, {1, 102, {}});
    db::execSql(*outra, insere, {1, 201, {}});
    EXPECT_EQ(conta(*uma, 1), 2);
    EXPECT_EQ(conta(*outra, 1), 1);
    EXPECT_EQ(db::selectValue(*outra, QStringLiteral("SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), 201);
    // A join on the list, as the staging and the bulletin search run it, and its typed columns.
    EXPECT_EQ(db::selectValue(*uma, QStringLiteral("SELECT SUM(NUMERO) FROM DUAL, PALUN.CLAUSULA_IN C WHERE C.CHAVE = 1")).toInt(), 203);

    // One clears its key: the other's stays.
    db::execSql(*outra, QStringLiteral("DELETE PALUN.CLAUSULA_IN WHERE CHAVE = :1"), {1});
    EXPECT_EQ(conta(*outra, 1), 0);
    EXPECT_EQ(conta(*uma, 1), 2);

    // Inside a transaction that is rolled back the keys go with it; a new session starts empty.
    uma->startTransaction();
    db::execSql(*uma, insere, {2, 1, {}});
    uma->rollback();
    EXPECT_EQ(conta(*uma, 2), 0);
    uma.reset();
    auto nova = tdb.connect(QStringLiteral("COMPRAS"));
    EXPECT_EQ(conta(*nova, 1), 0);
}

}  // namespace
