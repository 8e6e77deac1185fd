// The engine's single write lock and the session's transactions: a client transaction holds
// it from its start, LOCK TABLE takes it until COMMIT, a block that only reads never takes it,
// and a block whose first write meets another session's commit runs again and succeeds.
#include "BlockFixture.h"

#include "server/Registry.h"
#include "tests/support/Errors.h"

#include <sqlite3.h>

namespace {

class WriteLock : public BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        probe_ = open();
        sqlite3_busy_timeout(probe_->handle(), 0);  // asks for the lock once, never waits
    }
    // Whether another session could take the write lock right now.
    bool lockIsFree() {
        if (sqlite3_exec(probe_->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        sqlite3_exec(probe_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return true;
    }
    std::unique_ptr<db::sqlite::SqliteConnection> probe_;
};

TEST_F(WriteLock, ClientTransactionHoldsTheLockFromItsStartAndReadingUnitsDoNot) {
    conn_->startTransaction();
    EXPECT_FALSE(lockIsFree());
    conn_->commit();
    EXPECT_TRUE(lockIsFree());

    conn_->startReadTransaction();
    EXPECT_EQ(count(*conn_), 0);
    EXPECT_TRUE(lockIsFree());
    conn_->rollback();

    // A block that only reads, as the log-in's, leaves the lock to others.
    EXPECT_EQ(failure(QStringLiteral("DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM T; END;")).ErrorCode(), -1);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(WriteLock, LockTableHoldsTheLockUntilCommitOrRollback) {
    struct LockCase {
        const char* end;
        int id;
    };
    for (const LockCase& c : {LockCase{"COMMIT", 1}, LockCase{"ROLLBACK", 2}}) {
        SCOPED_TRACE(c.end);
        db::execSql(*conn_, QStringLiteral("LOCK TABLE T, LOG_PALUN IN EXCLUSIVE MODE"));
        EXPECT_FALSE(lockIsFree());
        insertRows({{c.id, 10}});
        EXPECT_FALSE(lockIsFree());  // the statements after the lock are in its transaction
        db::execSql(*conn_, QString::fromLatin1(c.end));
        EXPECT_TRUE(lockIsFree());
    }
    EXPECT_EQ(count(*probe_), 1);  // the committed row only

    // Taken inside a client transaction, it ends with it.
    conn_->startTransaction();
    db::execSql(*conn_, QStringLiteral("LOCK TABLE T IN ROW EXCLUSIVE MODE"));
    conn_->commit();
    EXPECT_TRUE(lockIsFree());
}

TEST_F(WriteLock, LockTableOfAMissingTableFailsAndHoldsNothing) {
    const auto e = testing_support::databaseError(
        [&] { db::execSql(*conn_, QStringLiteral("LOCK TABLE PALUN_MAT.NAO_EXISTE IN EXCLUSIVE MODE")); });
    EXPECT_EQ(e.ErrorCode(), 942) << e.Message().toStdString();
    EXPECT_TRUE(lockIsFree());
    EXPECT_FALSE(conn_->inTransaction());
}

TEST_F(WriteLock, BlockWhoseWriteMeetsAnotherCommitRunsAgainWhole) {
    // Between the block's read and its write, another session commits a row (the first time only).
    auto other = open();
    int calls = 0;
    server::Registry::instance().addProcedure(QStringLiteral("PALUN.PKG_TESTE.OUTRA_SESSAO_GRAVA"), 0,
                                              [&](server::CallContext&, QList<db::Variant>&) {
                                                  if (++calls == 1)
                                                      db::execSql(*other, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'outra')"));
                                              });
    auto st = run(QStringLiteral("DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM T; "
                                 "PALUN.PKG_TESTE.OUTRA_SESSAO_GRAVA; "
                                 "INSERT INTO T (ID, NOME) VALUES (100 + n, 'bloco'); :visto := n; END;"),
                  {}, {"visto"});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(out(*st, "visto").toInt(), 1);  // the second run saw the other session's row
    EXPECT_EQ(count(*probe_, QStringLiteral("ID = 101 AND NOME = 'bloco'")), 1);
    EXPECT_EQ(count(*probe_), 2);
    EXPECT_TRUE(lockIsFree());
}

}  // namespace
