/*
 * Adapts net::HttpClient to the transport interface the proxies call: one envelope goes out as one
 * POST, and the status and body come back without being judged here.
 */
#include "platform/net/Http.h"
#include "platform/net/SoapRio.h"

namespace soap {

namespace {

// Posts through the platform's client: its time-outs, TLS checks and masking apply.
class HttpTransport : public SoapTransport {
public:
    Reply post(const QString& url, const QByteArray& soapAction, const QByteArray& contentType, const QByteArray& body) override {
        net::HttpRequest request;
        request.method = "POST";
        request.url = url;
        // The action already carries its double quotes when HttpRio::invoke passes it in.
        request.headers.append({"SOAPAction", soapAction});
        request.contentType = contentType;
        request.body = body;
        const net::HttpReply reply = client_.send(request);
        return {reply.status, reply.body};
    }

private:
    net::HttpClient client_;
};

}  // namespace

std::unique_ptr<SoapTransport> httpTransport() { return std::make_unique<HttpTransport>(); }

}  // namespace soap
