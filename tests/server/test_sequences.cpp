#include "server/PgSchema.h"
#include "server/Sequences.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using testing_support::onPostgres;
using testing_support::TestDatabase;

namespace {

qint64 nextVal(db::Connection& c, const QString& name) {
    return db::selectValue(c, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(name)).toLongLong();
}

int errorCodeSequences(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::EDatabaseError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// CREATE SEQUENCE as the schema scripts have it made: in the sequence file, or on the server by
// the schema's owner.
void createSequence(const TestDatabase& tdb, const QString& schema, const QString& name, qint64 start, qint64 increment) {
    if (!onPostgres()) return server::sequences::create(tdb.path(), schema, name, start, increment);
    auto c = tdb.connect();
    for (const QString& sql : server::pgschema::statements(
             QStringLiteral("CREATE SEQUENCE %1.%2 START WITH %3 INCREMENT BY %4").arg(schema, name).arg(start).arg(increment)))
        dynamic_cast<db::postgres::PostgresConnection&>(*c).execRaw(sql.toStdString());
}

}  // namespace

TEST(Sequences, NextValIsSharedAndNotBlockedByAnOpenWriteTransaction) {
    TestDatabase tdb;
    auto a = tdb.connect();
    auto b = tdb.connect(QStringLiteral("COMPRAS"));
    a->startTransaction();
    db::execSql(*a, QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));

    const qint64 first = nextVal(*a, QStringLiteral("PALUN_VEN.SEQ_ENTIDADE"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(nextVal(*b, QStringLiteral("PALUN_VEN.SEQ_ENTIDADE")), 2);
    EXPECT_EQ(nextVal(*a, QStringLiteral("palun_ven.seq_entidade")), 3);
    a->commit();
}

TEST(Sequences, RollbackDoesNotGiveNumbersBack) {
    TestDatabase tdb;
    auto c = tdb.connect();
    c->startTransaction();
    EXPECT_EQ(nextVal(*c, QStringLiteral("PALUN_MAT.SEQ_MATERIAL")), 1);
    c->rollback();
    EXPECT_EQ(nextVal(*c, QStringLiteral("PALUN_MAT.SEQ_MATERIAL")), 2);
    // The store outlives the session: a new one continues.
    c.reset();
    EXPECT_EQ(nextVal(*tdb.connect(), QStringLiteral("PALUN_MAT.SEQ_MATERIAL")), 3);
}

TEST(Sequences, CurrValIsPerSession) {
    TestDatabase tdb;
    auto a = tdb.connect();
    auto b = tdb.connect();
    EXPECT_EQ(errorCodeSequences([&] { server::currVal(*a, QStringLiteral("PALUN_RH.SEQ_FUNCIONARIO")); }), 8002);
    try {
        db::selectValue(*a, QStringLiteral("SELECT PALUN_RH.SEQ_FUNCIONARIO.CURRVAL FROM DUAL"));
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("ORA-08002"))) << e.Message().toStdString();
    }
    nextVal(*a, QStringLiteral("PALUN_RH.SEQ_FUNCIONARIO"));
    nextVal(*b, QStringLiteral("PALUN_RH.SEQ_FUNCIONARIO"));
    EXPECT_EQ(db::selectValue(*a, QStringLiteral("SELECT PALUN_RH.SEQ_FUNCIONARIO.CURRVAL FROM DUAL")).toLongLong(), 1);
    EXPECT_EQ(server::currVal(*b, QStringLiteral("PALUN_RH.SEQ_FUNCIONARIO")), 2);
}

TEST(Sequences, NamesResolveAcrossSchemasAndUnknownOnesFail) {
    TestDatabase tdb;
    auto c = tdb.connect();
    EXPECT_EQ(server::nextVal(*c, QStringLiteral(" seq_fornecedor ")), 1);
    EXPECT_EQ(server::nextVal(*c, QStringLiteral("PALUN_MAT.SEQ_FORNECEDOR")), 2);
    EXPECT_EQ(errorCodeSequences([&] { server::nextVal(*c, QStringLiteral("SEQ_NAO_EXISTE")); }), 2289);
    EXPECT_EQ(errorCodeSequences([&] { server::nextVal(*c, QStringLiteral("PALUN_FIN.SEQ_FORNECEDOR")); }), 2289);
    try {
        nextVal(*c, QStringLiteral("PALUN.SEQ_NAO_EXISTE"));
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("ORA-02289: sequence does not exist")));
    }
}

TEST(Sequences, StartWithAndIncrementByAreKept) {
    TestDatabase tdb;
    createSequence(tdb, QStringLiteral("PALUN_FIN"), QStringLiteral("SEQ_PASSO"), 100, 10);
    createSequence(tdb, QStringLiteral("PALUN_FIN"), QStringLiteral("SEQ_PASSO"), 1, 1);  // kept
    auto c = tdb.connect();
    EXPECT_EQ(server::nextVal(*c, QStringLiteral("PALUN_FIN.SEQ_PASSO")), 100);
    EXPECT_EQ(server::nextVal(*c, QStringLiteral("PALUN_FIN.SEQ_PASSO")), 110);
}

// Numbers are reserved in blocks; what one session holds never reaches another process, and
// the rest of a block goes back only while nobody reserved after it. On the server another
// workstation's numbers are a session's of its own and the sequence hands each out once.
TEST(Sequences, ReservedBlocksAreNeverHandedOutTwice) {
    TestDatabase tdb;
    auto c = tdb.connect();
    EXPECT_EQ(nextVal(*c, QStringLiteral("PALUN_MAT.SEQ_MATERIAL")), 1);

    // Another process reserves its own block now (20 numbers).
    sqlite3* outro = nullptr;
    if (onPostgres()) {
        auto outra = tdb.connect(QStringLiteral("COMPRAS"));
        for (int i = 0; i < 20; ++i) nextVal(*outra, QStringLiteral("PALUN_MAT.SEQ_MATERIAL"));
    } else {
        ASSERT_EQ(sqlite3_open(server::sequences::storePath(tdb.path()).toUtf8().constData(), &outro), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(outro, "UPDATE SEQUENCES SET LAST_VALUE = LAST_VALUE + 20 WHERE SEQUENCE_NAME = 'SEQ_MATERIAL'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }

    // The file: the rest of this session's block; the server: after the other's 2..21.
    EXPECT_EQ(nextVal(*c, QStringLiteral("PALUN_MAT.SEQ_MATERIAL")), onPostgres() ? 22 : 2);
    c.reset();
    // The other process's 21..40 and this one's skipped 3..20 are not handed out again.
    EXPECT_EQ(nextVal(*tdb.connect(), QStringLiteral("PALUN_MAT.SEQ_MATERIAL")), onPostgres() ? 23 : 41);
    if (onPostgres()) return;

    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(outro, "SELECT LAST_VALUE FROM SEQUENCES WHERE SEQUENCE_NAME = 'SEQ_MATERIAL'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), 41);  // the closed store gave back 42..60
    sqlite3_finalize(st);
    sqlite3_close(outro);
}
