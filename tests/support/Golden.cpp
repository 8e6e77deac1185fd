/*
 * Compares a test's output with a stored file, or rewrites that file from the output when an
 * environment variable asks for it.
 */
#include "tests/support/Golden.h"

#include <QFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "TestPaths.h"

namespace testing_support {

// Unset or non-numeric text reads as 0, so it compares.
bool atualizaGolden() { return qEnvironmentVariableIntValue("PALUN_UPDATE_GOLDEN") == 1; }

// An empty result means nothing is left to compare: the file was being rewritten, or the read
// failed and is already reported.
std::optional<QByteArray> golden(const QString& caminho, const QByteArray& atual) {
    QFile f(testpaths::source(caminho));
    if (atualizaGolden()) {
        // A short write counts as a failure too.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(atual) != atual.size())
            ADD_FAILURE() << "golden file not written: " << f.fileName().toStdString();
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "golden file not read: " << f.fileName().toStdString();
        return std::nullopt;
    }
    return f.readAll();
}

void confereGolden(const QString& caminho, const QString& atual) {
    if (const auto esperado = golden(caminho, atual.toUtf8())) {
        EXPECT_EQ(atual.toStdString(), QString::fromUtf8(*esperado).toStdString()) << caminho.toStdString();
    }
}

}  // namespace testing_support
