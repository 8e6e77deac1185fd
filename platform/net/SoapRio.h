#pragma once
// The client of a registered port type: writes the call, posts it, reads the reply.
// The WSDL location, service and port are kept as given and never fetched.
#include "platform/net/SoapCodec.h"

#include <functional>
#include <memory>

namespace soap {

// Carries one request to the service and brings back the reply's body.
class SoapTransport {
public:
    struct Reply {
        int status = 0;
        QByteArray body;
    };
    virtual ~SoapTransport() = default;
    virtual Reply post(const QString& url, const QByteArray& soapAction, const QByteArray& contentType,
                       const QByteArray& body) = 0;
};

// The HTTP transport of the platform's client (time-outs from the settings, TLS verified).
std::unique_ptr<SoapTransport> httpTransport();

class HttpRio {
public:
    HttpRio();
    explicit HttpRio(std::unique_ptr<SoapTransport> transport);
    ~HttpRio();

    QString URL;
    QString WSDLLocation, Service, Port;
    // Sees (and may change) the request of every call before it goes.
    std::function<void(const QString& method, QByteArray& request)> OnBeforeExecute;
    std::function<void(const QString& method, const QByteArray& reply)> OnAfterExecute;

    SoapTransport& transport() { return *transport_; }

    // Raises ESOAPFault, ESOAPDecode, or the transport's own errors.
    void invoke(const char* unit, const InterfaceInfo& info, const MethodDesc& method, Args args, void* result);

private:
    std::unique_ptr<SoapTransport> transport_;
};

}  // namespace soap
