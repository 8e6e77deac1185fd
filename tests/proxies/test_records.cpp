// Records of every proxy class walked through their metadata: what a new record writes,
// what one assigned element writes, and which flags a decoded record carries.
#include "proxies/cargo/WSCargas.h"
#include "proxies/fiscal/FiscalProxies.h"
#include "proxies/fiscal/QTWCep.h"
#include "proxies/fiscal/WSCTe.h"
#include "proxies/fiscal/WSMDFe.h"
#include "proxies/fiscal/WSNFe.h"
#include "tests/proxies/Records.h"

#include <gtest/gtest.h>

namespace {

// Checks the proxy units by what their own element tables say, so a class added to a unit is
// tested without any change here. Each row of kUnits leads through Classes() to the unit's
// ClassInfo entries; registry() supplies the registry that writing and reading a record need, and
// specified() reads a record's flags back through the same table. The later tests leave the tables
// and use named classes to check the setters, the postal-code record and the date-time type.
struct Unit {
    const char* name;
    std::span<const soap::ClassInfo* const> (*classes)();
};
const Unit kUnits[] = {{"QTWCep", QTWCep::Classes},
                       {"WSCargas", WSCargas::Classes},
                       {"WSNFe", WSNFe::Classes},
                       {"WSCTe", WSCTe::Classes},
                       {"WSMDFe", WSMDFe::Classes}};

// Registers before it looks up, so each test can run alone and in any order. For the fiscal units
// a repeated call adds no entries.
const soap::UnitRegistry& registry(const char* unit) {
    proxies::RegisterFiscalProxies();
    WSCargas::RegisterWSCargas();
    return *soap::findUnitRegistry(QLatin1String(unit));
}

using proxytest::children;

// Gives the names in table order, whatever order the flags were set in. A required element has a
// null flag pointer and never appears, so an empty list means only that no optional element is
// marked.
QStringList specified(soap::TRemotable& r) {
    QStringList out;
    for (const soap::ElementInfo& el : r.classInfo().typeClass().elements)
        if (el.flag && *el.flag(r)) out << QLatin1String(el.name);
    return out;
}

TEST(ProxyRecords, NewRecordWritesOnlyRequiredElements) {
    for (const Unit& u : kUnits) {
        for (const soap::ClassInfo* cls : u.classes()) {
            SCOPED_TRACE(cls->name);
            auto r = cls->create();
            EXPECT_EQ(&r->classInfo(), cls);
            QStringList required;
            for (const soap::ElementInfo& el : cls->typeClass().elements)
                if (!el.flag) required << QLatin1String(el.name);
            // Compares lists, not sets: the required elements must also come out in table order.
            EXPECT_EQ(children(soap::writeRecord(registry(u.name), *r, "r", cls->ns)), required);
            EXPECT_TRUE(specified(*r).isEmpty());
        }
    }
}

// Each optional element, assigned with its empty value (0, "", false, the first enumeration
// value, null), is written, and reading it back marks that element alone.
TEST(ProxyRecords, OneAssignedElementIsWrittenAndReadBackAlone) {
    int checked = 0;
    for (const Unit& u : kUnits) {
        const soap::UnitRegistry& reg = registry(u.name);
        for (const soap::ClassInfo* cls : u.classes()) {
            if (cls->base) continue;
            for (const soap::ElementInfo& el : cls->elements) {
                if (!el.flag) continue;
                SCOPED_TRACE(std::string(cls->name) + "." + el.name);
                // A new record for each element; a shared one would keep the flags of earlier
                // rounds and write those elements too. Only the flag is set, so the value stays at
                // its default.
                auto r = cls->create();
                *el.flag(*r) = true;
                const QByteArray xml = soap::writeRecord(reg, *r, "r", cls->ns);
                ASSERT_EQ(children(xml), QStringList{QLatin1String(el.name)}) << xml.constData();
                // The default of an enumeration must go out as the name of its first value.
                if (el.kind == soap::Kind::Enumeration) {
                    EXPECT_TRUE(xml.contains(QByteArray(">") + el.en->values[0] + "</")) << xml.constData();
                }
                auto back = soap::readRecord(reg, *cls, xml);
                EXPECT_EQ(specified(*back), QStringList{QLatin1String(el.name)});
                ++checked;
            }
        }
    }
    // Keeps the test from passing on empty tables, where the loops would check nothing: more than
    // 4500 optional elements must have gone through.
    EXPECT_GT(checked, 2400 + 2100);
}

TEST(ProxyRecords, SettersMarkEvenEmptyValues) {
    WSMDFe::Veiculo2 v;
    v.SetPlaca(QString());
    v.SetAnoFabricacao(0);
    v.SetTipoRodado(WSMDFe::TipoRodado::NaoAplicavel);
    v.SetProprietario(nullptr);
    v.SetAnexos({});
    EXPECT_EQ(specified(v), (QStringList{"Anexos", "AnoFabricacao", "Placa", "Proprietario", "TipoRodado"}));
    // Twice: the second value stays, and the flag with it.
    v.SetAnoFabricacao(2020);
    v.SetAnoFabricacao(2021);
    EXPECT_EQ(v.FAnoFabricacao, 2021);
    EXPECT_TRUE(v.AnoFabricacao_Specified());
    EXPECT_FALSE(v.AnoModelo_Specified());
}

// A replaced object goes back to whoever replaced it; the record keeps the new one.
TEST(ProxyRecords, SettersTakeOwnershipAndHandBackTheReplaced) {
    WSMDFe::Veiculo2 v;
    auto first = std::make_unique<WSMDFe::Proprietario2>();
    // Kept because first is null after the move; the address later shows that the very same object
    // comes back.
    WSMDFe::Proprietario2* firstRaw = first.get();
    EXPECT_EQ(v.SetProprietario(std::move(first)), nullptr);
    auto second = std::make_unique<WSMDFe::Proprietario2>();
    WSMDFe::Proprietario2* secondRaw = second.get();
    std::unique_ptr<WSMDFe::Proprietario2> back = v.SetProprietario(std::move(second));
    EXPECT_EQ(back.get(), firstRaw);
    EXPECT_EQ(v.FProprietario.get(), secondRaw);

    soap::RecordArray<WSMDFe::Anexo2> anexos;
    anexos.push_back(std::make_unique<WSMDFe::Anexo2>());
    v.SetAnexos(std::move(anexos));
    soap::RecordArray<WSMDFe::Anexo2> old = v.SetAnexos({});
    EXPECT_EQ(old.size(), 1u);
    EXPECT_EQ(v.FAnexos.size(), 0u);

    auto value = v.SetCapacidadeMaximaTanque(std::make_unique<soap::TXSDecimal>("12.340"));
    EXPECT_EQ(value, nullptr);
    // The decimal keeps its text: the trailing zero of 12.340 is not dropped.
    EXPECT_EQ(v.FCapacidadeMaximaTanque->text(), "12.340");
}

TEST(ProxyRecords, PostalCodeRecordWritesEverythingAlways) {
    QTWCep::CepStruct c;
    const QByteArray xml = soap::writeRecord(registry("QTWCep"), c, "item", "");
    EXPECT_EQ(children(xml), (QStringList{"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));
}

}  // namespace

// A date-time the service sends goes back as it came unless it was changed; impossible dates and
// times are refused.
TEST(ProxyTypes, DateTimesKeepTheirTextAndRefuseImpossibleValues) {
    for (const char* texto : {"2026-12-17T08:05:09.1234567-03:00", "2026-12-17T08:05:09+00:00", "2026-12-17T08:05:09Z",
                              "2026-12-17T08:05:09", "2024-02-29T23:59:59.5+14:00", "2026-12-31T24:00:00", "2000-02-29T00:00:00"}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(soap::TXSDateTime::parse(texto).text(), QByteArray(texto));
    }
    soap::TXSDateTime mudado = soap::TXSDateTime::parse("2026-12-17T08:05:09.1234567+00:00");
    // Changing one field makes text() build from the fields instead of the kept text: .1234567
    // shrinks to the milliseconds .123, and +00:00 becomes Z.
    mudado.minute = 6;
    EXPECT_EQ(mudado.text(), QByteArray("2026-12-17T08:06:09.123Z"));
    // Hour 24 passes above as 24:00:00, but 24:00:01 and 24:00:00.5 fail. 1900 is no leap year,
    // being divisible by 100 but not by 400, unlike 2000 above. The offset +14:00 passes above and
    // +15:00 fails here.
    for (const char* texto : {"2026-02-31T10:00:00", "2026-02-29T10:00:00", "1900-02-29T10:00:00", "2026-04-31T10:00:00",
                              "2026-02-31T24:59:60", "2026-12-17T23:59:60", "2026-12-17T24:00:01", "2026-12-17T24:00:00.5",
                              "2026-12-17T10:60:00", "2026-13-01T10:00:00", "2026-12-00T10:00:00", "0000-01-01T00:00:00",
                              "2026-12-17T10:00:00+15:00", "2026-12-17T10:00:00-03:60"}) {
        SCOPED_TRACE(texto);
        EXPECT_THROW(soap::TXSDateTime::parse(texto), soap::ESOAPDecode);
    }
}
