// The freight-payment contract: its request shape (unqualified members, the list written without a
// wrapper, the unqualified parameter), its reply read from "return", and the actions every
// registered port type of the monitoring contracts sends.
#include "proxies/monitoramento/MonitoramentoProxies.h"

#include "fakes/SoapPeer.h"
#include "platform/net/SoapCodec.h"

#include <QFile>
#include <gtest/gtest.h>

#include "TestPaths.h"

namespace pamcard_testes {
namespace {

using namespace WS_PamCard;

// Sends a two-field request through the WSTransacional proxy to a fake SOAP peer, checks the bytes
// sent and the reply read, and then takes the same request through the record writer and reader
// without a network. pamcard() registers the units before it looks one up, so each test can run
// alone or in any order. Both of the first two tests build their request with pedido(), so a
// change there must be followed in the golden XML and in the expected entries. The last test
// compares registered actions and flags with a table.
const soap::UnitRegistry& pamcard() {
    proxies::RegisterMonitoramentoProxies();
    return *soap::findUnitRegistry(QStringLiteral("WS_PamCard"));
}

// A null valor skips Setvalue, which leaves the member unspecified instead of giving it an empty
// text.
std::unique_ptr<fieldTO> campo(const char* chave, const char* valor) {
    auto f = std::make_unique<fieldTO>();
    f->Setkey(QString::fromUtf8(chave));
    if (valor) f->Setvalue(QString::fromUtf8(valor));
    return f;
}

std::unique_ptr<requestTO> pedido() {
    auto r = std::make_unique<requestTO>();
    r->Setcontext(QStringLiteral("FindCard"));
    soap::RecordArray<fieldTO> campos;
    campos.push_back(campo("viagem.contratante.documento.numero", "11222333000181"));
    // The entry without a value exercises the optional member: it must read back as not specified.
    campos.push_back(campo("viagem.cartao.numero", nullptr));
    r->Setfields(std::move(campos));
    return r;
}

// Each "fields" element inside "return" is one entry of the reply, and the second has no "value",
// so the reader must leave that member unspecified.
const QByteArray kResposta =
    "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
    "<ns2:executeResponse xmlns:ns2=\"urn:WSTransacional\"><return>"
    "<fields><key>mensagem.codigo</key><value>0</value></fields>"
    "<fields><key>mensagem.descricao</key></fields>"
    "</return></ns2:executeResponse></S:Body></S:Envelope>";

TEST(PamCardContrato, TheRequestMatchesItsGoldenAndTheReplyIsReadFromReturn) {
    // Called only for the registration; the registry it returns is not needed here.
    pamcard();
    fakes::SoapPeer peer;
    peer.answerAll(200, kResposta);
    peer.start();
    soap::HttpRio rio;
    rio.URL = peer.url();
    WSTransacional porta(rio);
    const auto r = pedido();
    responseTO resposta = porta.execute(r.get());

    ASSERT_EQ(peer.requests().size(), 1u);
    // An operation without an action still sends the header, holding just a pair of quotes.
    EXPECT_EQ(peer.requests()[0].header("SOAPAction"), "\"\"");
    QFile golden(testpaths::source(QStringLiteral("/tests/proxies/golden/pamcard_execute.xml")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Trimming lets the golden file end in a newline that the request body does not have.
    const QByteArray esperado = golden.readAll().trimmed();
    EXPECT_EQ(peer.requests()[0].body, esperado) << peer.requests()[0].body.constData();

    ASSERT_EQ(resposta.size(), 2u);
    EXPECT_EQ(resposta[0]->Fkey, QStringLiteral("mensagem.codigo"));
    EXPECT_EQ(resposta[0]->Fvalue, QStringLiteral("0"));
    EXPECT_TRUE(resposta[0]->value_Specified());
    EXPECT_EQ(resposta[1]->Fkey, QStringLiteral("mensagem.descricao"));
    EXPECT_FALSE(resposta[1]->value_Specified());
}

TEST(PamCardContrato, AListWithoutWrapperReadsBackEntryByEntry) {
    const soap::UnitRegistry& reg = pamcard();
    EXPECT_EQ(reg.rem.serializeOptions(requestTO::info), unsigned(soap::xoInlineArrays));
    // The list has no wrapper, so each entry takes the name of the member itself.
    EXPECT_EQ(reg.rem.itemName(requestTO::info, "fields"), QStringLiteral("fields"));
    const auto r = pedido();
    const QByteArray xml = soap::writeRecord(reg, *r, "arg0", "");
    // Two entries give two opening tags; a wrapper, which would carry the same name, would make it
    // three.
    EXPECT_EQ(xml.count("<fields>"), 2) << xml.constData();
    auto lido = soap::readRecord(reg, requestTO::info, xml);
    // Only borrowed: lido keeps ownership of the record, and the cast gives null if the reader
    // built another class.
    const auto* de = dynamic_cast<requestTO*>(lido.get());
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->Fcontext, QStringLiteral("FindCard"));
    ASSERT_EQ(de->Ffields.size(), 2u);
    EXPECT_TRUE(de->fields_Specified());
    EXPECT_EQ(de->Ffields[0]->Fvalue, QStringLiteral("11222333000181"));
    EXPECT_EQ(de->Ffields[1]->Fkey, QStringLiteral("viagem.cartao.numero"));
    EXPECT_FALSE(de->Ffields[1]->value_Specified());
    // Entries between other members, an unknown element and a nil entry.
    auto misto = soap::readRecord(reg, requestTO::info,
                                  "<arg0 xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><fields><key>a</key></fields>"
                                  "<context>X</context><outro>1</outro><fields i:nil=\"true\"/><fields><key>b</key></fields></arg0>");
    const auto* m = dynamic_cast<requestTO*>(misto.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Fcontext, QStringLiteral("X"));
    // The entries are gathered although "context" and "outro" stand between them, and the nil one
    // keeps its place as a null pointer: a, null, b.
    ASSERT_EQ(m->Ffields.size(), 3u);
    EXPECT_EQ(m->Ffields[0]->Fkey, QStringLiteral("a"));
    EXPECT_EQ(m->Ffields[1], nullptr);
    EXPECT_EQ(m->Ffields[2]->Fkey, QStringLiteral("b"));
    // A list never given is not written; an empty given list writes no entry either.
    requestTO vazio;
    EXPECT_FALSE(soap::writeRecord(reg, vazio, "arg0", "").contains("fields"));
    vazio.Setfields({});
    // Without a wrapper there is no element to show that the list was given, so on the wire an
    // empty list and one never given look the same.
    EXPECT_FALSE(soap::writeRecord(reg, vazio, "arg0", "").contains("fields"));
}

// The SOAP action each operation of each registered port type sends.
TEST(PamCardContrato, EveryRegisteredActionOfTheFourContracts) {
    proxies::RegisterMonitoramentoProxies();
    struct Caso {
        const char* unidade;
        const soap::InterfaceInfo& porta;
        const char* acao;  // %1: the service namespace, %2: the operation
    };
    // The patterns differ in the separator: "%1/%2" puts a slash between namespace and operation,
    // while "%1%2" joins them directly. An empty pattern expects an empty action.
    const Caso casos[] = {
        {"WSIntegracaoRavex", WSIntegracaoRavex::SiviraFullWebServiceSoap_info, "%1/%2"},
        {"WSIntegracaoRavex", WSIntegracaoRavex::SiviraFullWebServiceHttpGet_info, ""},
        {"WSIntegracaoRavex", WSIntegracaoRavex::SiviraFullWebServiceHttpPost_info, ""},
        {"U_RoterizacaoVisilogWS", U_RoterizacaoVisilogWS::VisiLog_Rotas_PRO_WSSoap_info, "%1%2"},
        {"WSIntegracaoSafeTrace", WSIntegracaoSafeTrace::LeitorCarnesWS_info, ""},
        {"WS_PamCard", WS_PamCard::WSTransacional_info, ""},
    };
    int operacoes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.name);
        const soap::UnitRegistry* reg = soap::findUnitRegistry(QString::fromLatin1(c.unidade));
        ASSERT_NE(reg, nullptr);
        const soap::InterfaceEntry* e = reg->inv.find(c.porta);
        ASSERT_NE(e, nullptr);
        for (const soap::MethodDesc& m : c.porta.methods) {
            const QString esperada = *c.acao ? QString::fromLatin1(c.acao).arg(e->ns, QLatin1String(m.name)) : QString();
            EXPECT_EQ(e->actionOf(QLatin1String(m.name)), esperada) << m.name;
            ++operacoes;
        }
    }
    // One term per row of the table, in its order. The total catches a descriptor that lost
    // operations, which the loop alone would pass over in silence.
    EXPECT_EQ(operacoes, 27 + 11 + 11 + 3 + 1 + 1);
    // PamCard: no encoding named, document style, the result "return" and the parameter without a namespace.
    const soap::InterfaceEntry* p = pamcard().inv.find(WSTransacional_info);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->encoding.isEmpty());
    EXPECT_EQ(p->options, unsigned(soap::ioDocument));
    ASSERT_NE(p->method(QStringLiteral("execute")), nullptr);
    EXPECT_EQ(p->method(QStringLiteral("execute"))->returnName, QStringLiteral("return"));
    ASSERT_NE(p->param(QStringLiteral("execute"), QStringLiteral("arg0")), nullptr);
    EXPECT_EQ(p->param(QStringLiteral("execute"), QStringLiteral("arg0"))->flags, unsigned(soap::mfUnqualified));
    // The registration function is called again by each test, so this exact count also shows that
    // repeated calls add no duplicates.
    EXPECT_EQ(pamcard().rem.types().size(), 3u);
    // The reply type is registered as an array and not as a class, which is why the first test
    // indexes resposta directly.
    EXPECT_EQ(pamcard().rem.lookup(p->ns, QStringLiteral("responseTO"))->what, soap::TypeEntry::Array);
}

}  // namespace
}  // namespace pamcard_testes
