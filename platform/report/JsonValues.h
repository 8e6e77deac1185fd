#pragma once
// Template form of the small value types: colours, fonts, alignments, pictures.
#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <utility>

namespace report::json {

QJsonValue fromColor(const QColor& c);  // "#rrggbb", "#aarrggbb", null when invalid
QColor toColor(const QJsonValue& v, const QColor& fallback = QColor());
QJsonObject fromFont(const QFont& f);
QFont toFont(const QJsonValue& v);  // missing parts from defaultFont()
QString fromAlignment(int align);   // "left top", "right vcenter", ...
int toAlignment(const QJsonValue& v, int fallback);
QJsonValue fromBytes(const QByteArray& b);  // base64
QByteArray toBytes(const QJsonValue& v);

double number(const QJsonObject& o, const char* key, double fallback);
bool flag(const QJsonObject& o, const char* key, bool fallback);
QString text(const QJsonObject& o, const char* key, const QString& fallback = {});

// Enumerations by name, from a table of {value, name}; unknown names take the fallback.
template <class E, std::size_t N>
QString enumName(E value, const std::pair<E, const char*> (&names)[N]) {
    for (const auto& [v, n] : names)
        if (v == value) return QLatin1String(n);
    return QLatin1String(names[0].second);
}

template <class E, std::size_t N>
E enumValue(const QString& name, E fallback, const std::pair<E, const char*> (&names)[N]) {
    for (const auto& [v, n] : names)
        if (name == QLatin1String(n)) return v;
    return fallback;
}

}  // namespace report::json
