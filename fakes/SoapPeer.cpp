/*
 * Serves one scripted POST endpoint. The constructor routes the path to reply, which answers from
 * what answer and answerAll stored: an exact SOAPAction match first, then the standing reply, then
 * a 500 fault. One mutex guards both stores, so replies can be rescripted between or during
 * requests.
 */
#include "fakes/SoapPeer.h"

#include <QRegularExpression>

namespace fakes {

SoapPeer::SoapPeer(QString path) : path_(std::move(path)) {
    // Escaped because the route is a pattern: a plain dot in the path would match any character.
    on("POST", QRegularExpression::escape(path_), [this](const Request& r) { return reply(r); });
}

void SoapPeer::answer(const QByteArray& soapAction, int status, const QByteArray& envelope) {
    std::lock_guard lock(mutex_);
    replies_.insert(soapAction, Reply{status, envelope, "text/xml; charset=utf-8", {}});
}

void SoapPeer::answerAll(int status, const QByteArray& envelope) {
    std::lock_guard lock(mutex_);
    standing_ = Reply{status, envelope, "text/xml; charset=utf-8", {}};
}

QByteArray SoapPeer::fault(const QByteArray& code, const QByteArray& text) {
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultcode>" + code +
           "</faultcode><faultstring>" + text + "</faultstring></s:Fault></s:Body></s:Envelope>";
}

QByteArray SoapPeer::textoXml(const QString& text) {
    // The ampersand goes first; in the other order the one in a new &lt; would be escaped again.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).toUtf8();
}

Reply SoapPeer::reply(const Request& request) {
    if (!request.header("Content-Type").startsWith("text/xml"))
        return Reply{415, fault("s:Client", "Content-Type"), "text/xml; charset=utf-8", {}};
    std::lock_guard lock(mutex_);
    const auto it = replies_.constFind(request.header("SOAPAction"));
    if (it != replies_.constEnd()) return *it;
    if (standing_) return *standing_;
    return Reply{500, fault("s:Client", "SOAPAction desconhecida"), "text/xml; charset=utf-8", {}};
}

}  // namespace fakes
