#pragma once
// Installation settings (role password, demo login): an INI file in the user's
// configuration folder, where the environment variable PALUN_<KEY> ("/" as "_",
// upper case) overrides a key. Header-only so that the host reads the same file.
#include <QSettings>
#include <QString>

namespace frame {

inline QString chaveAmbiente(const QString& key) {
    return QStringLiteral("PALUN_") + QString(key).replace(QLatin1Char('/'), QLatin1Char('_')).toUpper();
}

inline QSettings arquivoConfiguracao() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kalvetor"), QStringLiteral("palun"));
}

inline QString LeConfiguracao(const QString& key, const QString& fallback = {}) {
    const QByteArray env = qgetenv(chaveAmbiente(key).toLatin1().constData());
    if (!env.isNull()) return QString::fromUtf8(env);
    return arquivoConfiguracao().value(key, fallback).toString();
}

inline void GravaConfiguracao(const QString& key, const QString& value) {
    auto s = arquivoConfiguracao();
    s.setValue(key, value);
    s.sync();
}

}  // namespace frame
