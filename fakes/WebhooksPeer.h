#pragma once
// The integration platform's webhooks: takes JSON posts under basic authentication
// and answers {"status": ..., "message": ...} as the test scripts it.
#include "fakes/FakeServer.h"

#include <atomic>

namespace fakes {

class WebhooksPeer : public FakeServer {
public:
    WebhooksPeer(QString user, QString password);

    // A wrong or missing Authorization is answered 401 with an empty body.
    int refusedLogins() const { return refused_; }

    // Shorthands for the replies of a service path ("/reclassificacao").
    void accept(const QString& path);
    void answer(const QString& path, int status, const QByteArray& body);

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    QString user_, password_;
    std::atomic<int> refused_{0};
};

}  // namespace fakes
