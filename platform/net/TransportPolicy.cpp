/*
 * Decides whether an address may receive a secret and words the refusal or the warning.
 * secretTransport classifies the address from its scheme and host, asking isLoopbackHost and, when
 * the caller permits it, the list of hosts from the settings. requireSecureAddress is the strict
 * form, which throws instead of answering. The message functions decide nothing about permission,
 * so a caller that allows named hosts takes the decision first and then asks for the matching
 * text.
 */
#include "platform/net/TransportPolicy.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"

#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>
#include <cstring>

namespace net {

bool isLoopbackHost(const QString& given) {
    QString host = given.trimmed().toLower();
    // An IPv6 host may come in URL brackets, which inet_pton does not accept.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    if (host.endsWith(QLatin1Char('.'))) host.chop(1);
    if (host == QLatin1String("localhost")) return true;
    const QByteArray a = host.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, a.constData(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, a.constData(), &v6) != 1) return false;
    static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (std::memcmp(v6.s6_addr, loopback, 16) == 0) return true;
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(v6.s6_addr, mapped, 12) == 0 && v6.s6_addr[12] == 127;
}

QStringList hostsAllowedInClear() {
    static const QRegularExpression separadores(QStringLiteral("[;,\\s]+"));
    QStringList hosts;
    for (const QString& h : core::Settings().value(QStringLiteral("Http/HostsSemTls")).toString().split(separadores, Qt::SkipEmptyParts))
        hosts << h.trimmed().toLower();
    return hosts;
}

SecretTransport secretTransport(const QString& url, bool allowNamedHosts) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    // This comes before the scheme test, so user information refuses an https address too.
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty()) return SecretTransport::Refused;
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("https")) return SecretTransport::Tls;
    if (scheme != QLatin1String("http")) return SecretTransport::Refused;
    if (isLoopbackHost(u.host())) return SecretTransport::Loopback;
    // The whole host name must equal an entry, in lower case and without the port; an entry for
    // "srv" does not cover "srv.local".
    if (allowNamedHosts && hostsAllowedInClear().contains(u.host().toLower())) return SecretTransport::ClearAllowed;
    return SecretTransport::Refused;
}

namespace {

// The port an address names when it is no port at all (not a number from 1 to 65535); empty
// when it names none or a valid one.
QString invalidPort(const QString& url) {
    // Reads the raw text because QUrl gives no port for an address it finds invalid. The optional
    // part before "@" keeps a password after "user:" from being taken for the port.
    static const QRegularExpression authority(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://(?:[^@/?#]*@)?(?:\\[[^\\]]*\\]|[^:/?#@]*):([^/?#@]*)(?:[/?#]|$)"));
    const QRegularExpressionMatch m = authority.match(url.trimmed());
    if (!m.hasMatch() || m.captured(1).isEmpty()) return {};
    bool ok = false;
    const int port = m.captured(1).toInt(&ok);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // toInt also accepts a sign, so "+80" needs the digits test to be refused; "99999" fails on
    // the range.
    return ok && digits.match(m.captured(1)).hasMatch() && port >= 1 && port <= 65535 ? QString() : m.captured(1);
}

}  // namespace

QString refusedAddressMessage(const QString& url, const QString& service, bool allowNamedHosts) {
    // A bad port makes the address invalid, and so refused, even with https; it is checked first
    // so that the message names the real cause.
    const QString port = invalidPort(url);
    if (!port.isEmpty())
        return QStringLiteral("O endereço \"%1\" %2 tem a porta \"%3\", que não é válida: a porta é um número de 1 a 65535. Corrija a porta "
                              "na configuração.")
            .arg(urlForDisplay(url.trimmed()), service, port);
    // Both values go in one arg call, so that "%1F" inside the address is not read as a place
    // marker.
    QString m = QStringLiteral("O endereço \"%1\" %2 não usa https: a senha não é enviada sem criptografia.")
                    .arg(urlForDisplay(url.trimmed()), service);
    m += allowNamedHosts ? QStringLiteral(" Configure o endereço com https:// ou, numa rede local, autorize o host na configuração Http/HostsSemTls.")
                         : QStringLiteral(" Configure o endereço com https://.");
    return m;
}

QString clearTextWarning(const QString& url, const QString& service) {
    return QStringLiteral("Atenção: a senha %1 trafega sem criptografia (http) até %2, autorizado em Http/HostsSemTls.")
        .arg(service, QUrl(url.trimmed()).host());
}

void requireSecureAddress(const QString& url, const QString& service) {
    if (secretTransport(url, false) == SecretTransport::Refused) throw core::Exception(refusedAddressMessage(url, service, false));
}

}  // namespace net
