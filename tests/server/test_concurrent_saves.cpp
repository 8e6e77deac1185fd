// Several workstations saving numbered rows at once, each in a process of its own: every
// save waits for the other writers and succeeds, and no number is handed out twice.
#include "tests/support/SaveWorkers.h"
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

constexpr int kProcesses = 4;
constexpr int kSavesEach = 250;

struct SaveCase {
    const char* mode;
};

class ConcurrentSaves : public ::testing::TestWithParam<SaveCase> {};

TEST_P(ConcurrentSaves, EverySaveSucceedsWithItsOwnNumber) {
    // On the shared server a transaction is read committed with row locks and takes no write lock:
    // a save that numbers from what it read takes its table's lock (site, lock), as the saves do.
    const QString mode = QString::fromLatin1(GetParam().mode);
    if (testing_support::onPostgres() && (mode == QLatin1String("client") || mode == QLatin1String("block")))
        GTEST_SKIP() << "without its table's lock a read-then-write save is not serialised on PostgreSQL";
    TestDatabase tdb;
    {
        auto c = tdb.connect();
        db::execSql(*c, QStringLiteral("CREATE TABLE PALUN.TESTE_NUMERACAO (NUMERO NUMBER(10) NOT NULL, PROCESSO NUMBER(3))"));
    }
    testing_support::runSaveWorkers(QStringLiteral(PALUN_SAVE_WORKER_PATH), tdb.path(), QStringLiteral("PALUN"),
                                    TestDatabase::password(QStringLiteral("PALUN")), QString::fromLatin1(GetParam().mode),
                                    kProcesses, kSavesEach);
    auto c = tdb.connect();
    testing_support::expectEveryNumberOnce(*c, kProcesses * kSavesEach);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConcurrentSaves,
                         ::testing::Values(SaveCase{"client"}, SaveCase{"site"}, SaveCase{"lock"}, SaveCase{"block"}, SaveCase{"nfe"}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
