/*
 * Finds the folder of XSD schemas by trying, in order, the environment variable, the path compiled
 * in and the working directory, and tests whether it holds the NF-e's main schema.
 */
#include "fakes/Esquemas.h"

#include <QDir>
#include <QFileInfo>

namespace fakes {

QString pastaEsquemas() {
    // The variable wins without a check that its folder exists; only the compiled path is tested
    // for that.
    const QString doAmbiente = qEnvironmentVariable("PALUN_FAKE_ESQUEMAS");
    if (!doAmbiente.isEmpty()) return doAmbiente;
#ifdef PALUN_ESQUEMAS_DIR
    if (QFileInfo::exists(QStringLiteral(PALUN_ESQUEMAS_DIR))) return QStringLiteral(PALUN_ESQUEMAS_DIR);
#endif
    // A program started from the root of a clone.
    return QDir::current().absoluteFilePath(QStringLiteral("fakes/esquemas"));
}

bool temEsquemasNFe(const QString& pasta) {
    return !pasta.isEmpty() && QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("nfe/nfe_v4.00.xsd")));
}

}  // namespace fakes
