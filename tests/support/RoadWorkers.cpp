/*
 * Starts several worker processes, holds them at a common starting point and times them until the
 * last one ends. Each worker prints "pronto", waits for a newline on its input and reports its
 * counts in "idas" lines, which become the trips. Problems are gathered in the result's failures
 * rather than thrown.
 */
#include "RoadWorkers.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
#include <vector>

namespace testing_support {

RoadRun runRoadWorkers(const QString& workerPath, const QString& server, const QString& user, const QString& password,
                       int processes, int invoicesEach, int firstNumber) {
    RoadRun run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Handed over in the environment, so the password is not among the worker's arguments.
    env.insert(QStringLiteral("PALUN_WORKER_PASSWORD"), password);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<std::unique_ptr<QProcess>> workers;
    std::vector<QByteArray> output(processes);
    for (int p = 0; p < processes; ++p) {
        auto w = std::make_unique<QProcess>();
        w->setProcessEnvironment(env);
        w->setProcessChannelMode(QProcess::MergedChannels);
        w->start(workerPath, {server, user, QString::number(p), QString::number(invoicesEach), QString::number(firstNumber)});
        workers.push_back(std::move(w));
    }
    auto falhou = [&](int p, const QString& why) {
        run.failures << QStringLiteral("%1 (%2): %3").arg(p).arg(why, QString::fromLocal8Bit(output[p] + workers[p]->readAll()));
    };
    // Each has its list open; then all walk at once.
    bool prontos = true;
    for (int p = 0; p < processes; ++p) {
        QProcess& w = *workers[p];
        // The marker may arrive split over two reads, so the gathered text is searched. The 60 s
        // limit applies to each silence, not to the whole wait.
        while (!output[p].contains("pronto\n") && w.state() != QProcess::NotRunning && w.waitForReadyRead(60000))
            output[p] += w.readAll();
        if (!output[p].contains("pronto\n")) {
            falhou(p, QStringLiteral("not ready"));
            prontos = false;
        }
    }
    QElapsedTimer clock;
    clock.start();
    // Workers that were not ready get the newline too; otherwise one still waiting for it would
    // hold the run until the time limit below.
    for (auto& w : workers) {
        w->write("\n");
        w->waitForBytesWritten(10000);
    }
    for (int p = 0; p < processes; ++p) {
        QProcess& w = *workers[p];
        if (!w.waitForFinished(150000)) {
            w.kill();
            w.waitForFinished(5000);
            falhou(p, QStringLiteral("did not end"));
        } else if (w.exitStatus() != QProcess::NormalExit || w.exitCode() != 0) {
            falhou(p, QStringLiteral("exit %1").arg(w.exitCode()));
        }
    }
    // Without a common start the time means nothing and stays -1. A worker that fails later still
    // leaves a time, so look at failures as well.
    if (prontos) run.walkMs = clock.elapsed();
    for (int p = 0; p < processes; ++p) {
        output[p] += workers[p]->readAll();
        // A line "idas 12 3.5" gives the pair (12, 3.5); lines of another shape are skipped. A
        // worker with none still adds an empty list, so the index in trips stays its tag.
        QList<QPair<qint64, double>> own;
        for (const QByteArray& line : output[p].split('\n'))
            if (const QList<QByteArray> w = line.trimmed().split(' '); w.size() == 3 && w[0] == "idas")
                own.append({w[1].toLongLong(), w[2].toDouble()});
        run.trips.append(own);
    }
    return run;
}

}  // namespace testing_support
