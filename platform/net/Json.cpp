/*
 * Turns JSON values into bytes and back and reads single members as text, checking the shape of
 * incoming text before a caller gets a value.
 */
#include "platform/net/Json.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>

namespace net {

QByteArray dump(const Json& value) {
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json parseObject(const QByteArray& text) {
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw core::EConvertError(QStringLiteral("O texto recebido não é um objeto JSON válido."));
    return j;
}

Json numberFromText(const QString& text) {
    // Checked first because the parser alone would also take true, null or an array; 01, +5 and .5
    // fail here too.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        throw core::EConvertError(QStringLiteral("'%1' não é um número válido para o documento JSON.").arg(text));
    return Json::parse(text.toStdString());
}

QString memberText(const Json& object, const char* name) {
    if (!object.is_object()) return {};
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) return fromUtf8(it->get<std::string>());
    return fromUtf8(it->dump());
}

}  // namespace net
