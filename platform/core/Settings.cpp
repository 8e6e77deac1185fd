/*
 * Reads and writes settings in an INI file, with environment variables taking precedence on
 * reading. Each Settings object picks its file when constructed: the user's own, or the path given
 * to setFileForTests. Writes go to the file only, so a set variable keeps hiding what setValue
 * stored.
 */
#include "platform/core/Settings.h"

#include "platform/core/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

namespace core {

namespace {

QMutex& pathMutex() {
    static QMutex m;
    return m;
}

QString& testPath() {
    static QString path;
    return path;
}

}  // namespace

Settings::Settings() {
    QString path;
    {
        QMutexLocker lock(&pathMutex());
        // Copied under the lock; a later setFileForTests affects only objects constructed after
        // it.
        path = testPath();
    }
    if (path.isEmpty())
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kalvetor"),
                                                QStringLiteral("palun_compras"));
    else
        settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

Settings::~Settings() = default;

// Example: db/host becomes PALUN_DB_HOST. Keys that differ only in case or punctuation share one
// variable, so db.host maps there too.
QString Settings::environmentName(const QString& key) {
    QString name = QStringLiteral("PALUN_");
    for (QChar c : key) {
        const char16_t u = c.unicode();
        const bool asciiAlnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        name += asciiAlnum ? c.toUpper() : QLatin1Char('_');
    }
    return name;
}

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const {
    const QString env = qEnvironmentVariable(environmentName(key).toLatin1().constData());
    // An empty variable counts as unset. A set one comes back as a string, whatever type the
    // stored value or the default has.
    if (!env.isEmpty()) return env;
    return settings_->value(key, defaultValue);
}

void Settings::setValue(const QString& key, const QVariant& value) {
    // Created private before its first write: the rewrite keeps the mode of the file it replaces.
    const QString file = settings_->fileName();
    if (!QFileInfo::exists(file)) {
        makePrivateFolder(QFileInfo(file).path());
        createPrivateFile(file);
    }
    settings_->setValue(key, value);
    // Written out now rather than later, so that the permissions below are set on the finished
    // file.
    settings_->sync();
    QFile::setPermissions(settings_->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool Settings::contains(const QString& key) const {
    return !qEnvironmentVariable(environmentName(key).toLatin1().constData()).isEmpty() || settings_->contains(key);
}

// Removes the stored value only; contains stays true while the matching variable is set.
void Settings::remove(const QString& key) {
    settings_->remove(key);
    settings_->sync();
}

QString Settings::fileName() const { return settings_->fileName(); }

void Settings::setFileForTests(const QString& path) {
    QMutexLocker lock(&pathMutex());
    testPath() = path;
}

}  // namespace core
