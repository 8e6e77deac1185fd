// Where a secret may travel: https anywhere, plain http only to this machine, and, for the
// peers that allow it, to a host the installation names.
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/net/TransportPolicy.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using net::SecretTransport;

class TransportPolicy : public ::testing::Test {
protected:
    void SetUp() override { core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini"))); }
    void TearDown() override { core::Settings::setFileForTests({}); }
    QTemporaryDir dir;
};

TEST_F(TransportPolicy, TheDecisionForEachAddress) {
    core::Settings().setValue(QStringLiteral("Http/HostsSemTls"), QStringLiteral(" edoc.frigovale.local; 10.0.0.5 ,Sat-Loja2 "));
    const struct {
        const char* url;
        SecretTransport comHosts, semHosts;
    } casos[] = {
        {"https://edoc.frigovale.com.br:8095", SecretTransport::Tls, SecretTransport::Tls},
        {"HTTPS://10.9.9.9", SecretTransport::Tls, SecretTransport::Tls},
        {"http://127.0.0.1:8095", SecretTransport::Loopback, SecretTransport::Loopback},
        {"http://127.45.0.3:80/x", SecretTransport::Loopback, SecretTransport::Loopback},
        {"http://localhost:8095", SecretTransport::Loopback, SecretTransport::Loopback},
        {"http://LOCALHOST.:8095", SecretTransport::Loopback, SecretTransport::Loopback},
        {"http://[::1]:8095", SecretTransport::Loopback, SecretTransport::Loopback},
        {"http://[::ffff:127.0.0.1]:8095", SecretTransport::Loopback, SecretTransport::Loopback},
        {"http://edoc.frigovale.local:8095", SecretTransport::ClearAllowed, SecretTransport::Refused},
        {"http://EDOC.frigovale.local:8095/ManagerAPIWeb", SecretTransport::ClearAllowed, SecretTransport::Refused},
        {"http://10.0.0.5:8095", SecretTransport::ClearAllowed, SecretTransport::Refused},
        {"http://sat-loja2:2080", SecretTransport::ClearAllowed, SecretTransport::Refused},
        {"http://10.0.0.6:8095", SecretTransport::Refused, SecretTransport::Refused},
        {"http://frigovale.local:8095", SecretTransport::Refused, SecretTransport::Refused},
        {"http://localhost.frigovale.com:8095", SecretTransport::Refused, SecretTransport::Refused},
        {"http://127.0.0.1.nip.io", SecretTransport::Refused, SecretTransport::Refused},
        {"http://[::2]:80", SecretTransport::Refused, SecretTransport::Refused},
        {"http://user:senha@127.0.0.1:8095", SecretTransport::Refused, SecretTransport::Refused},
        {"ftp://127.0.0.1/x", SecretTransport::Refused, SecretTransport::Refused},
        {"127.0.0.1:8095", SecretTransport::Refused, SecretTransport::Refused},
        {"", SecretTransport::Refused, SecretTransport::Refused},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(net::secretTransport(QString::fromUtf8(c.url), true), c.comHosts);
        EXPECT_EQ(net::secretTransport(QString::fromUtf8(c.url), false), c.semHosts);
    }
}

TEST_F(TransportPolicy, NoHostIsAllowedInClearUntilTheInstallationNamesIt) {
    EXPECT_TRUE(net::hostsAllowedInClear().isEmpty());
    EXPECT_EQ(net::secretTransport(QStringLiteral("http://10.0.0.5:8095"), true), SecretTransport::Refused);
}

TEST_F(TransportPolicy, TheMessagesNameTheAddressWithoutItsUserInformation) {
    try {
        net::requireSecureAddress(QStringLiteral("http://joao:segredo@webhooks.frigovale.com/api"), QStringLiteral("do webhook"));
        ADD_FAILURE() << "plain http to another host must be refused";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O endereço \"http://webhooks.frigovale.com/api\" do webhook não usa https: a senha não é "
                                              "enviada sem criptografia. Configure o endereço com https://."));
    }
    EXPECT_NO_THROW(net::requireSecureAddress(QStringLiteral("https://webhooks.frigovale.com/api"), QStringLiteral("do webhook")));
    EXPECT_NO_THROW(net::requireSecureAddress(QStringLiteral("http://127.0.0.1:9000/api"), QStringLiteral("do webhook")));
    // A port that is no port is said so, whatever the scheme.
    for (const char* porta : {"99999", "0", "80a"})
        for (const char* esquema : {"http", "https"}) {
            const QString url = QStringLiteral("%1://10.0.0.6:%2/ManagerAPIWeb").arg(QLatin1String(esquema), QLatin1String(porta));
            EXPECT_EQ(net::refusedAddressMessage(url, QStringLiteral("do Manager eDoc"), true),
                      QStringLiteral("O endereço \"%1\" do Manager eDoc tem a porta \"%2\", que não é válida: a porta é um número de 1 a 65535. "
                                     "Corrija a porta na configuração.")
                          .arg(url, QLatin1String(porta)));
        }
    EXPECT_TRUE(net::refusedAddressMessage(QStringLiteral("http://10.0.0.6:8095"), QStringLiteral("do Manager eDoc"), true)
                    .endsWith(QStringLiteral("autorize o host na configuração Http/HostsSemTls.")));
    EXPECT_EQ(net::clearTextWarning(QStringLiteral("http://10.0.0.5:8095"), QStringLiteral("do Manager eDoc")),
              QStringLiteral("Atenção: a senha do Manager eDoc trafega sem criptografia (http) até 10.0.0.5, autorizado em Http/HostsSemTls."));
}

}  // namespace
