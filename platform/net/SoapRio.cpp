/*
 * Runs one remote call from start to end: it finds the contract registered for the unit, writes
 * the envelope, posts it, and decodes the reply into the caller's result and arguments. A missing
 * registration or address raises before anything is written or sent.
 */
#include "platform/net/SoapRio.h"

namespace soap {

HttpRio::HttpRio() : transport_(httpTransport()) {}
HttpRio::HttpRio(std::unique_ptr<SoapTransport> transport) : transport_(std::move(transport)) {}
HttpRio::~HttpRio() = default;

void HttpRio::invoke(const char* unit, const InterfaceInfo& info, const MethodDesc& method, Args args, void* result) {
    const UnitRegistry* registry = findUnitRegistry(QLatin1String(unit));
    const InterfaceEntry* iface = registry ? registry->inv.find(info) : nullptr;
    if (!iface)
        throw core::Exception(QStringLiteral("A interface %1 não está registrada").arg(QLatin1String(info.name)));
    if (URL.isEmpty())
        throw core::Exception(QStringLiteral("O endereço do serviço %1 não foi informado").arg(QLatin1String(info.name)));
    const QString name = QLatin1String(method.name);
    QByteArray request = writeRequest(*registry, *iface, method, args);
    if (OnBeforeExecute) OnBeforeExecute(name, request);
    // The header value is quoted, so an interface with no action sends a pair of quotes.
    const QByteArray action = '"' + iface->actionOf(name).toUtf8() + '"';
    const SoapTransport::Reply reply = transport_->post(URL, action, "text/xml; charset=" + envelopeEncoding(*iface), request);
    // Called before the status check, so the handler also sees replies that are rejected below.
    if (OnAfterExecute) OnAfterExecute(name, reply.body);
    // SOAP 1.1 answers a fault with status 500; anything else but 200 carries no envelope.
    if (reply.status != 200 && reply.status != 500)
        throw ESOAPDecode(QStringLiteral("O serviço %1 respondeu com o estado HTTP %2").arg(QLatin1String(info.name)).arg(reply.status));
    try {
        readResponse(*registry, *iface, method, reply.body, result, args);
    } catch (const ESOAPDecode&) {
        // A 500 whose body is no envelope, such as an HTML error page, is reported by its status.
        // ESOAPFault is not caught here and reaches the caller unchanged.
        if (reply.status == 500)
            throw ESOAPDecode(QStringLiteral("O serviço %1 respondeu com o estado HTTP 500 sem falha SOAP").arg(QLatin1String(info.name)));
        throw;
    }
}

}  // namespace soap
