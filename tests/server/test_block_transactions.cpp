// Blocks and the session's transaction: COMMIT inside a block, the audit block,
// and a block run outside a client transaction as one unit of work.
#include "BlockFixture.h"

namespace {

const QString kAuditBlock = QStringLiteral(
    "begin\n"
    " begin\n"
    "  insert into LOG_PALUN (USUARIO, FORM, ACTION, OBSERVACAO)\n"
    "    values (:usuario, :form, :action, :log ); \n"
    "  commit;\n"
    " EXCEPTION WHEN others THEN\n"
    "   null;\n"
    " end;\n"
    "end;");

using BlockTransactions = BlockTest;

TEST_F(BlockTransactions, AuditBlockCommitsTheSessionAndSwallowsItsFailure) {
    auto other = open();
    conn_->startTransaction();
    insertRows({{1, 10}});
    run(kAuditBlock, {{"usuario", "COMPRAS"}, {"form", "F_Nota_Entrada"}, {"action", "Gravar"}, {"log", "ok"}});
    // The block's COMMIT commits what the client had pending too, and the client keeps a transaction.
    EXPECT_TRUE(conn_->inTransaction());
    EXPECT_EQ(count(*other), 1);
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT OBSERVACAO FROM LOG_PALUN WHERE FORM = 'F_Nota_Entrada'")),
              QStringLiteral("ok"));

    // FORM is mandatory: the insert fails inside the block and the caller never hears of it.
    insertRows({{2, 20}});
    EXPECT_NO_THROW(run(kAuditBlock, {{"usuario", "COMPRAS"}, {"form", ""}, {"action", "Gravar"}, {"log", "x"}}));
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM LOG_PALUN")).toInt(), 1);
    EXPECT_TRUE(conn_->inTransaction());
    conn_->rollback();
    EXPECT_EQ(count(*conn_), 1);  // the failed audit committed nothing: row 2 went with the rollback
}

TEST_F(BlockTransactions, CommitInsideTheBlockCommitsTheWorkSoFarAndKeepsTheClientTransaction) {
    auto other = open();
    conn_->startTransaction();
    insertRows({{1, 10}});
    run(QStringLiteral("BEGIN INSERT INTO T (ID, NOME) VALUES (2, 'dois'); COMMIT; "
                       "INSERT INTO T (ID, NOME) VALUES (3, 'tres'); END;"));
    ASSERT_TRUE(conn_->inTransaction());
    EXPECT_EQ(count(*other), 2);  // rows 1 and 2 are committed, row 3 is not
    EXPECT_EQ(count(*conn_), 3);
    conn_->rollback();
    EXPECT_EQ(count(*conn_), 2);
    EXPECT_EQ(count(*conn_, QStringLiteral("ID = 3")), 0);
}

TEST_F(BlockTransactions, RollbackInsideTheBlockUndoesTheOpenWork) {
    conn_->startTransaction();
    insertRows({{1, 10}});
    run(QStringLiteral("BEGIN INSERT INTO T (ID, NOME) VALUES (2, 'dois'); ROLLBACK; "
                       "INSERT INTO T (ID, NOME) VALUES (3, 'tres'); END;"));
    ASSERT_TRUE(conn_->inTransaction());
    conn_->commit();
    EXPECT_EQ(count(*conn_), 1);
    EXPECT_EQ(count(*conn_, QStringLiteral("ID = 3")), 1);
}

TEST_F(BlockTransactions, OutsideAClientTransactionAFailingBlockLeavesNothingBehindItsLastCommit) {
    struct Case {
        const char* sql;
        int rowsLeft;
    } cases[] = {
        {"BEGIN INSERT INTO T (ID, NOME) VALUES (1, 'um'); INSERT INTO T (ID, NOME) VALUES (1, 'de novo'); END;", 0},
        {"BEGIN INSERT INTO T (ID, NOME) VALUES (1, 'um'); COMMIT; INSERT INTO T (ID, NOME) VALUES (2, 'dois'); "
         "INSERT INTO T (ID, NOME) VALUES (2, 'de novo'); END;", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        db::execSql(*conn_, QStringLiteral("DELETE FROM T"));
        EXPECT_EQ(failure(QString::fromLatin1(c.sql)).ErrorCode(), 1);
        EXPECT_FALSE(conn_->inTransaction());
        EXPECT_EQ(count(*open()), c.rowsLeft);
    }
    // A block that runs through is committed at its end.
    run(QStringLiteral("BEGIN INSERT INTO T (ID, NOME) VALUES (5, 'cinco'); END;"));
    EXPECT_FALSE(conn_->inTransaction());
    EXPECT_EQ(count(*open(), QStringLiteral("ID = 5")), 1);
}

TEST_F(BlockTransactions, LockTableIsAcceptedAndTheBlockRunsOn) {
    auto st = run(QStringLiteral("begin lock table t, log_palun in exclusive mode; UPDATE T SET VALOR = 1; end;"));
    EXPECT_EQ(st->rowsAffected(), 0);
}

}  // namespace
