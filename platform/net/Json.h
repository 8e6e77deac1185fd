#pragma once
// JSON of the outside services: nlohmann's ordered_json, since member order is part of
// what the peers read; texts are UTF-8 on the wire.
#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace net {

using Json = nlohmann::ordered_json;

inline std::string utf8(const QString& text) { return text.toStdString(); }
inline QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Compact text, UTF-8; invalid UTF-8 inside a string is replaced rather than raised.
QByteArray dump(const Json& value);
// The text as a JSON object; EConvertError when it is not valid JSON or not an object.
Json parseObject(const QByteArray& text);
// A JSON number whose text is the given text; EConvertError when the text is not a JSON number.
Json numberFromText(const QString& text);
// A member as text: strings as they are, other values as their JSON text, "" when missing.
QString memberText(const Json& object, const char* name);

}  // namespace net
