#pragma once
// Several workstations saving numbered rows at once (tests/helpers/save_worker, a process each)
// into PALUN.TESTE_NUMERACAO, and the check that no save was lost and no number given twice.
#include "platform/db/Connection.h"

#include <QString>

namespace testing_support {

// Starts the workers on one database at once and checks that each made all its saves.
void runSaveWorkers(const QString& workerPath, const QString& server, const QString& user, const QString& password,
                    const QString& mode, int processes, int savesEach);

// Every save's row is there, each with a number of its own, from 1 up.
void expectEveryNumberOnce(db::Connection& c, int saves);

}  // namespace testing_support
