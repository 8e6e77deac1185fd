/*
 * Checks basic authentication in admit, counting each refusal, and scripts fixed JSON replies per
 * POST path. Paths are escaped because routes are patterns.
 */
#include "fakes/WebhooksPeer.h"

#include <QRegularExpression>

namespace fakes {

WebhooksPeer::WebhooksPeer(QString user, QString password) : user_(std::move(user)), password_(std::move(password)) {}

bool WebhooksPeer::admit(const RawRequest& request, Reply& refusal) {
    const QByteArray expected = "Basic " + (user_ + QLatin1Char(':') + password_).toUtf8().toBase64();
    // The header name matches in any case but the value must be identical, so a lower-case "basic"
    // is refused.
    for (const auto& [name, value] : request.headers)
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value == expected) return true;
    // Atomic, so a test can read the count while requests are served.
    ++refused_;
    refusal = Reply{401, {}, "text/plain", {{"WWW-Authenticate", "Basic realm=\"webhooks\""}}};
    return false;
}

void WebhooksPeer::accept(const QString& path) {
    on("POST", QRegularExpression::escape(path), Reply::json(200, R"({"status":"OK","message":"Recebido"})"));
}

void WebhooksPeer::answer(const QString& path, int status, const QByteArray& body) {
    on("POST", QRegularExpression::escape(path), Reply::json(status, body));
}

}  // namespace fakes
