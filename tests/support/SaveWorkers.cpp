/*
 * Runs worker processes that save at the same time, then checks the numbers their rows received.
 * The second function reads the table the workers fill, so it comes after the first, with
 * processes times savesEach as its total.
 */
#include "SaveWorkers.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testing_support {

void runSaveWorkers(const QString& workerPath, const QString& server, const QString& user, const QString& password,
                    const QString& mode, int processes, int savesEach) {
    std::vector<std::unique_ptr<QProcess>> workers;
    // All are started before the first wait, so that their saves overlap.
    for (int p = 0; p < processes; ++p) {
        auto w = std::make_unique<QProcess>();
        w->start(workerPath, {server, user, password, mode, QString::number(savesEach), QString::number(p)});
        workers.push_back(std::move(w));
    }
    for (int p = 0; p < processes; ++p) {
        SCOPED_TRACE(p);
        QProcess& w = *workers[p];
        ASSERT_TRUE(w.waitForFinished(120000));
        EXPECT_EQ(w.exitCode(), 0) << w.readAllStandardError().toStdString();
        EXPECT_EQ(w.readAllStandardOutput().trimmed().toInt(), savesEach);
    }
}

// For whole numbers from 1 up, the three checks together leave only 1 to saves. With 3 saves,
// numbers 1, 2, 2 fail the distinct count and 1, 2, 4 fail the maximum.
void expectEveryNumberOnce(db::Connection& c, int saves) {
    EXPECT_EQ(db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN.TESTE_NUMERACAO")).toInt(), saves);
    EXPECT_EQ(db::selectValue(c, QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM PALUN.TESTE_NUMERACAO")).toInt(), saves);
    EXPECT_EQ(db::selectValue(c, QStringLiteral("SELECT MAX(NUMERO) FROM PALUN.TESTE_NUMERACAO")).toInt(), saves);
}

}  // namespace testing_support
