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

INSTANTIATE_TEST_SUITE_P(Modes, PgConcurrentSaves, ::testing::Values("client", "lock"),
                         [](const auto& info) { return std::string(info.param); });

TEST(PgSessions, AWriteHeldOpenBlocksNeitherALogInNorAReader) {
    PALUN_NEEDS_CLUSTER();
    testing_support::PgDatabase database;
    database.run(QStringLiteral("CREATE SCHEMA palun; CREATE TABLE palun.\"T\" (n NUMERIC(5))"));
    auto writer = database.connect();
    writer->startTransaction();
    db::execSql(*writer, QStringLiteral("INSERT INTO PALUN.T (N) VALUES (1)"));
    QElapsedTimer clock;
    clock.start();
    auto other = database.connect();
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM PALUN.T")).toInt(), 0);
    EXPECT_LT(clock.elapsed(), 5000);
    // A second writer waits for the first within the lock time-out, at its first statement, which
    // leaves its transaction as it was.
    auto raw = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    raw->execRaw("SET lock_timeout = 200");
    raw->startTransaction();
    try {
        db::selectValue(*raw, QStringLiteral("SELECT COUNT(*) FROM PALUN.T"));
        ADD_FAILURE() << "two writers at once";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 54) << e.Message().toStdString();
    }
    raw->rollback();
    EXPECT_FALSE(raw->inTransaction());
    writer->commit();
    raw->startTransaction();
    EXPECT_EQ(db::selectValue(*raw, QStringLiteral("SELECT COUNT(*) FROM PALUN.T")).toInt(), 1);
    raw->rollback();
}

}  // namespace
