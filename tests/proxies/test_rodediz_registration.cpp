// The import's NF-e service unit: its port type as registered at load, and a second entry that
// registers nothing.
#include "proxies/rodediz/RodedizOzadServices1.h"

#include <gtest/gtest.h>

namespace {

std::vector<soap::LogEntry> logOf() {
    std::vector<soap::LogEntry> out;
    for (const soap::LogEntry& e : soap::registrationLog())
        if (e.unit == QLatin1String(RodedizOzadServices1::unitName)) out.push_back(e);
    return out;
}

TEST(RodedizRegistration, PortTypeDocumentStyleUtf8) {
    RodedizOzadServices1::RegisterRodedizOzadServices1();
    const soap::UnitRegistry* reg = soap::findUnitRegistry(QStringLiteral("RodedizOzadServices1"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg->inv.interfaces().size(), 1u);
    const soap::InterfaceEntry* e = reg->inv.find(RodedizOzadServices1::RodedizOzadServicesSoap_info);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->info->name, "RodedizOzadServicesSoap");
    EXPECT_EQ(e->encoding, "utf-8");
    EXPECT_EQ(e->options, unsigned(soap::ioDocument));
    EXPECT_EQ(e->ns, "http://tempuri.org/");

    // The two operations, in slot order, each with its own action.
    const auto& methods = RodedizOzadServices1::RodedizOzadServicesSoap_info.methods;
    ASSERT_EQ(methods.size(), 2u);
    EXPECT_STREQ(methods[0].name, "ObterDadosNFe");
    EXPECT_STREQ(methods[1].name, "ObterListagemNFe");
    EXPECT_EQ(e->actionOf(QStringLiteral("ObterDadosNFe")), "http://tempuri.org/ObterDadosNFe");
    EXPECT_EQ(e->actionOf(QStringLiteral("ObterListagemNFe")), "http://tempuri.org/ObterListagemNFe");

    // The port type and nothing else: no types of its own.
    EXPECT_TRUE(reg->rem.types().empty());
    EXPECT_TRUE(RodedizOzadServices1::Classes().empty());
    EXPECT_TRUE(RodedizOzadServices1::Arrays().empty());
    QStringList calls;
    for (const soap::LogEntry& l : logOf()) calls << l.call;
    EXPECT_EQ(calls, (QStringList{"RegisterInterface", "RegisterDefaultSOAPAction", "RegisterInvokeOptions"}));

    RodedizOzadServices1::RegisterRodedizOzadServices1();
    EXPECT_EQ(logOf().size(), 3u);
}

}  // namespace
