// Several workstations saving numbered rows at once on one PostgreSQL database, each in a process
// of its own: every save succeeds and no number is handed out twice.
#include "PgCase.h"
#include "tests/support/SaveWorkers.h"

#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerHooks.h"

#include <QElapsedTimer>


namespace {

constexpr int kProcesses = 4;
constexpr int kSavesEach = 150;

class PgConcurrentSaves : public ::testing::TestWithParam<const char*> {};

TEST_P(PgConcurrentSaves, EverySaveSucceedsWithItsOwnNumber) {
    PALUN_NEEDS_CLUSTER();
    testing_support::PgDatabase database;
    database.run(QStringLiteral("CREATE SCHEMA palun"));
    auto c = database.connect();
    db::execSql(*c, QStringLiteral("CREATE TABLE PALUN.TESTE_NUMERACAO (NUMERO NUMBER(10) NOT NULL, PROCESSO NUMBER(3))"));
    testing_support::runSaveWorkers(QStringLiteral(PALUN_SAVE_WORKER_PATH), database.address(),
                                    testing_support::PgDatabase::adminUser(), testing_support::PgDatabase::adminPassword(),
                                    QString::fromLatin1(GetParam()), kProcesses, kSavesEach);
    testing_support::expectEveryNumberOnce(*c, kProcesses * kSavesEach);
}

INSTANTIATE_TEST_SUITE_P(Modes, PgConcurrentSaves, ::testing::Values("site", "lock"),
                         [](const auto& info) { return std::string(info.param); });

TEST(PgSessions, AWriteHeldOpenBlocksNeitherALogInNorAReader) {
    PALUN_NEEDS_CLUSTER();
    testing_support::PgDatabase database;
    database.run(QStringLiteral("CREATE SCHEMA palun; CREATE TABLE palun.\"T\" (n NUMERIC(5)); CREATE TABLE palun.\"U\" (n NUMERIC(5))"));
    auto writer = database.connect();
    writer->startTransaction();
    db::execSql(*writer, QStringLiteral("LOCK TABLE PALUN.T IN EXCLUSIVE MODE"));
    db::execSql(*writer, QStringLiteral("INSERT INTO PALUN.T (N) VALUES (1)"));
    QElapsedTimer clock;
    clock.start();
    auto other = database.connect();
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM PALUN.T")).toInt(), 0);
    // A save elsewhere does not wait for it.
    other->startTransaction();
    db::execSql(*other, QStringLiteral("INSERT INTO PALUN.U (N) VALUES (1)"));
    other->commit();
    EXPECT_LT(clock.elapsed(), 5000);
    // A save at the same table waits for its lock within the lock time-out, then is refused
    // as the frame knows it.
    auto raw = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    raw->execRaw("SET lock_timeout = 200");
    raw->startTransaction();
    clock.restart();
    try {
        db::execSql(*raw, QStringLiteral("LOCK TABLE PALUN.T IN EXCLUSIVE MODE"));
        ADD_FAILURE() << "two saves at one table at once";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 54) << e.Message().toStdString();
    }
    EXPECT_GE(clock.elapsed(), 150);
    raw->rollback();
    EXPECT_FALSE(raw->inTransaction());
    writer->commit();
    raw->startTransaction();
    db::execSql(*raw, QStringLiteral("LOCK TABLE PALUN.T IN EXCLUSIVE MODE"));
    EXPECT_EQ(db::selectValue(*raw, QStringLiteral("SELECT COUNT(*) FROM PALUN.T")).toInt(), 1);
    raw->rollback();
}

// A save that waits for a table's lock longer than the session's lock time-out is refused with
// ORA-00054; a list another session is reading from the table never stands in its way.
TEST(PgSessions, ALockWaitTimesOutWithTheRefusalTheFrameHandles) {
    PALUN_NEEDS_CLUSTER();
    testing_support::PgDatabase database;
    database.run(QStringLiteral("CREATE SCHEMA palun; CREATE TABLE palun.\"T\" (n NUMERIC(5)); "
                                "INSERT INTO palun.\"T\" SELECT g FROM generate_series(1, 5000) g"));
    auto reader = database.connect();
    auto list = reader->prepare(QStringLiteral("SELECT N FROM PALUN.T ORDER BY N"));
    list->execute();
    ASSERT_TRUE(list->fetch());
    auto holder = database.connect();
    holder->startTransaction();
    db::execSql(*holder, QStringLiteral("LOCK TABLE PALUN.T IN EXCLUSIVE MODE"));
    auto waiter = database.connect();
    // Every session waits at most 10 s; this one a little, for the test.
    EXPECT_EQ(db::selectValue(*waiter, QStringLiteral("SELECT CURRENT_SETTING('lock_timeout') FROM DUAL")).toString(), "10s");
    dynamic_cast<db::postgres::PostgresConnection&>(*waiter).execRaw("SET lock_timeout = 300");
    QElapsedTimer clock;
    clock.start();
    try {
        waiter->startTransaction();
        db::execSql(*waiter, QStringLiteral("LOCK TABLE PALUN.T IN EXCLUSIVE MODE"));
        ADD_FAILURE() << "the lock was free";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 54) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-00054"))) << e.Message().toStdString();
    }
    EXPECT_GE(clock.elapsed(), 250);
    waiter->rollback();
    holder->rollback();
    int rows = 1;
    while (list->fetch()) ++rows;
    EXPECT_EQ(rows, 5000);
}

}  // namespace
