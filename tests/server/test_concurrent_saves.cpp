// Several workstations saving numbered rows at once, each in a process of its own: every
// save waits for the other writers and succeeds, and no number is handed out twice.
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testing_support::TestDatabase;

namespace {

constexpr int kProcesses = 4;
constexpr int kSavesEach = 250;

struct SaveCase {
    const char* mode;
};

class ConcurrentSaves : public ::testing::TestWithParam<SaveCase> {};

TEST_P(ConcurrentSaves, EverySaveSucceedsWithItsOwnNumber) {
    TestDatabase tdb;
    {
        auto c = tdb.connect();
        db::execSql(*c, QStringLiteral("CREATE TABLE PALUN.TESTE_NUMERACAO (NUMERO NUMBER(10) NOT NULL, PROCESSO NUMBER(3))"));
    }
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int p = 0; p < kProcesses; ++p) {
        auto w = std::make_unique<QProcess>();
        w->start(QStringLiteral(PALUN_SAVE_WORKER_PATH),
                 {tdb.path(), QStringLiteral("PALUN"), TestDatabase::password(QStringLiteral("PALUN")),
                  QString::fromLatin1(GetParam().mode), QString::number(kSavesEach), QString::number(p)});
        workers.push_back(std::move(w));
    }
    for (int p = 0; p < kProcesses; ++p) {
        SCOPED_TRACE(p);
        QProcess& w = *workers[p];
        ASSERT_TRUE(w.waitForFinished(120000));
        EXPECT_EQ(w.exitCode(), 0) << w.readAllStandardError().toStdString();
        EXPECT_EQ(w.readAllStandardOutput().trimmed().toInt(), kSavesEach);
    }
    auto c = tdb.connect();
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN.TESTE_NUMERACAO")).toInt(),
              kProcesses * kSavesEach);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM PALUN.TESTE_NUMERACAO")).toInt(),
              kProcesses * kSavesEach);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT MAX(NUMERO) FROM PALUN.TESTE_NUMERACAO")).toInt(),
              kProcesses * kSavesEach);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConcurrentSaves,
                         ::testing::Values(SaveCase{"client"}, SaveCase{"lock"}, SaveCase{"block"}, SaveCase{"nfe"}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
