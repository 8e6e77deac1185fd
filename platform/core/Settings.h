#pragma once
// Installation values and secrets (role password, service credentials, endpoints), in place
// of the Windows registry: a QSettings INI file of the user ("Kalvetor"/"palun_compras"), where
// an environment variable overrides a key: "Database/RolePassword" is PALUN_DATABASE_ROLEPASSWORD.
// Values read here are never logged.
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace core {

class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The environment's value when set and not empty, otherwise the file's, otherwise `defaultValue`.
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    // Written to the file at once; the file is kept readable by its owner only.
    void setValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const;
    void remove(const QString& key);
    QString fileName() const;

    // PALUN_ + the key in upper case, every character other than a letter or digit as '_'.
    static QString environmentName(const QString& key);

    // Points every Settings made afterwards at `path` (an INI file); empty: the user's file again.
    static void setFileForTests(const QString& path);

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace core
