#pragma once
// Workstations walking the main road at once (tests/helpers/road_worker), a process each on one
// database: each opens its invoice list, and when all are up they start together.
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

namespace testing_support {

struct RoadRun {
    qint64 walkMs = -1;    // from the word to start to the last one's end
    QStringList failures;  // a workstation that did not end well: its tag and what it said
    // Per workstation, its session's round trips and waits (ms) before its walk, then after each invoice.
    QList<QList<QPair<qint64, double>>> trips;
};

// `invoicesEach` invoices per workstation; workstation t types the documents firstNumber + 10 t + i.
RoadRun runRoadWorkers(const QString& workerPath, const QString& server, const QString& user, const QString& password,
                       int processes, int invoicesEach, int firstNumber = 7700);

}  // namespace testing_support
