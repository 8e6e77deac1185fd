#pragma once
// Where a request that carries a secret (a password, a token, a key) may go. One rule for every
// outside service: https anywhere; plain http only to this machine (a loopback address or
// "localhost"). Peers that may speak nothing but http on the local network (the document
// manager, the SAT service) may also use plain http to a host the installation names in the
// setting "Http/HostsSemTls" (names or addresses separated by ";", "," or blanks); such a
// connection is allowed with a warning that the password crosses the network in clear.
#include <QString>
#include <QStringList>

namespace net {

enum class SecretTransport {
    Tls,           // https
    Loopback,      // http to this machine
    ClearAllowed,  // http to a host the installation named
    Refused,       // anything else: nothing may be sent
};

// 127.0.0.0/8, ::1 (also as an IPv4-mapped address) and "localhost" (any case, a final dot).
bool isLoopbackHost(const QString& host);

// The hosts of the setting "Http/HostsSemTls", in lower case.
QStringList hostsAllowedInClear();

// The decision for an address. With allowNamedHosts false, ClearAllowed is never the answer.
// An address without a host, with user information or with another scheme is refused.
SecretTransport secretTransport(const QString& url, bool allowNamedHosts);

// Raises core::Exception naming the service and the address (without user information) unless
// the address is https or http to this machine.
void requireSecureAddress(const QString& url, const QString& service);

// The texts of the two outcomes that need words; `service` reads after "da senha" or "o endereço"
// ("do Manager eDoc", "do serviço Apisul").
QString refusedAddressMessage(const QString& url, const QString& service, bool allowNamedHosts);
QString clearTextWarning(const QString& url, const QString& service);

}  // namespace net
