#pragma once
// A SOAP 1.1 service: takes text/xml posts on one path and answers each SOAPAction
// with the envelope the test scripts; an action it was not given is a client fault.
#include "fakes/FakeServer.h"

#include <QHash>
#include <mutex>
#include <optional>

namespace fakes {

class SoapPeer : public FakeServer {
public:
    explicit SoapPeer(QString path = QStringLiteral("/servico"));

    // The service's address (the base URL and the path).
    QString url() const { return baseUrl() + path_; }
    // The reply to a call with this SOAPAction (quotes included, as sent): 200, or 500 for a fault.
    void answer(const QByteArray& soapAction, int status, const QByteArray& envelope);
    // The reply to any action without one of its own.
    void answerAll(int status, const QByteArray& envelope);

    static QByteArray fault(const QByteArray& code, const QByteArray& text);
    // A text as element content ("&" and "<" escaped), in UTF-8.
    static QByteArray textoXml(const QString& text);

private:
    Reply reply(const Request& request);
    QString path_;
    mutable std::mutex mutex_;
    QHash<QByteArray, Reply> replies_;
    std::optional<Reply> standing_;
};

}  // namespace fakes
