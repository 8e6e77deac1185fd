#pragma once
// Writing requests and reading replies: SOAP 1.1 document/literal, and RPC/encoded for the
// port types registered without the document option.
#include "platform/net/SoapRegistry.h"

#include <span>

namespace soap {

inline constexpr char kEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kEncodingNs[] = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr char kXsiNs[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char kXsdNs[] = "http://www.w3.org/2001/XMLSchema";

// A SOAP Fault in a reply.
class ESOAPFault : public core::Exception {
public:
    ESOAPFault(QString code, QString text, QString detail)
        : core::Exception(text), code_(std::move(code)), detail_(std::move(detail)) {}
    const QString& faultCode() const { return code_; }
    QString faultString() const { return Message(); }
    const QString& detail() const { return detail_; }

private:
    QString code_, detail_;
};

// One value per parameter of the method, in order. Inputs point at the value: QString,
// int32_t, int64_t, uint8_t, int16_t, double, bool, the ordinal (int32_t) of an enumeration,
// QVariant, the value arrays, RecordArrayBase, QByteArray; a record, decimal or dateTime
// input is the object itself (const TRemotable*, const TXSDecimal*, const TXSDateTime*),
// null for nil. Var and out parameters, and the result, point at their storage; a record,
// decimal or dateTime result at a std::unique_ptr of its kind (TRemotable for a record).
using Args = std::span<void* const>;

// The request in the encoding the interface registered: UTF-8, or ISO-8859-1 (declared, Latin-1
// bytes, characters beyond it as character references).
QByteArray writeRequest(const UnitRegistry& unit, const InterfaceEntry& iface, const MethodDesc& method, Args args);
// "utf-8" or "ISO-8859-1", the charset a request of the interface is written in.
QByteArray envelopeEncoding(const InterfaceEntry& iface);
// Raises ESOAPFault for a fault, ESOAPDecode for a reply that does not fit the contract.
void readResponse(const UnitRegistry& unit, const InterfaceEntry& iface, const MethodDesc& method,
                  const QByteArray& reply, void* result, Args args);

// A record alone as one element (document/literal form), and back.
QByteArray writeRecord(const UnitRegistry& unit, const TRemotable& record, const char* name, const char* ns);
std::unique_ptr<TRemotable> readRecord(const UnitRegistry& unit, const ClassInfo& cls, const QByteArray& xml);

}  // namespace soap
