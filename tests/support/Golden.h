#pragma once
// Golden files: a text or a file the code writes, against the copy kept in the source tree.
// With PALUN_UPDATE_GOLDEN=1 the copy is rewritten from what the code gives instead;
// unset, 0 or anything else compares.
#include <QByteArray>
#include <QString>

#include <optional>

namespace testing_support {

// True when PALUN_UPDATE_GOLDEN=1 asks the golden files to be rewritten.
bool atualizaGolden();

// The golden file at `caminho` (from the source root, "/tests/edoc/golden/nfe.tx2"): rewritten with
// `atual` when asked to, and then nothing is returned; otherwise its bytes, to compare as the
// caller must (a failure is recorded when it cannot be read or written).
std::optional<QByteArray> golden(const QString& caminho, const QByteArray& atual);

// `atual` against the golden file's text (or the file rewritten).
void confereGolden(const QString& caminho, const QString& atual);

}  // namespace testing_support
