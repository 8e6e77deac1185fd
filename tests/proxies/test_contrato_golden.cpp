// Each proxy unit's contract pinned to a golden of its own: the registrations in the order made and
// the catalogue of its classes, enumerations and arrays, element by element; and what the registry
// drops when a registration names something it does not hold.
#include "proxies/cargo/WSCargas.h"
#include "proxies/fiscal/FiscalProxies.h"
#include "proxies/fiscal/QTWCep.h"
#include "proxies/fiscal/WSCTe.h"
#include "proxies/fiscal/WSMDFe.h"
#include "proxies/fiscal/WSNFe.h"
#include "TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Renders what a proxy unit registered, plus the type tables it declares, as plain text and
// compares that text with a stored golden. Each row of the table ties a unit name, which filters
// the registration log and finds the registry, to the three functions that return the unit's
// static descriptors. The units must be registered before contrato() runs, because it dereferences
// the registry it looks up. The second test fills a registry of its own and measures the shared
// log of dropped registrations from its size on entry.
struct UnidadeContrato {
    const char* name;
    std::span<const soap::ClassInfo* const> (*classes)();
    std::span<const soap::EnumInfo* const> (*enums)();
    std::span<const soap::ArrayInfo* const> (*arrays)();
};

const UnidadeContrato kUnidades[] = {
    {"QTWCep", QTWCep::Classes, QTWCep::Enumerations, QTWCep::Arrays},
    {"WSCargas", WSCargas::Classes, WSCargas::Enumerations, WSCargas::Arrays},
    {"WSNFe", WSNFe::Classes, WSNFe::Enumerations, WSNFe::Arrays},
    {"WSCTe", WSCTe::Classes, WSCTe::Enumerations, WSCTe::Arrays},
    {"WSMDFe", WSMDFe::Classes, WSMDFe::Enumerations, WSMDFe::Arrays},
};

// The numeric value of the kind is the index, so the names must stand in the enumeration's order
// with one for each value. A kind inserted in the middle without its name here would shift the
// labels after it in the goldens.
const char* nomeContrato(soap::Kind k) {
    static const char* const nomes[] = {"String",   "Int",        "Long",       "Byte",        "Short",   "Double",
                                        "Boolean",  "Enumeration", "Decimal",   "DateTime",    "AnyType", "Record",
                                        "RecordArray", "ValueArray", "XmlDocument", "ByteBody"};
    return nomes[int(k)];
}

// Indexed by value like the overload above, so the order of the names is bound to that of
// soap::Occurrence.
const char* nomeContrato(soap::Occurrence o) {
    static const char* const nomes[] = {"Required", "Nillable", "Optional", "OptionalNillable"};
    return nomes[int(o)];
}

// A null pointer becomes "-" while an empty string stays empty, so the golden tells a name that is
// absent from one that is blank.
QString textoContrato(const char* c) { return c ? QString::fromUtf8(c) : QStringLiteral("-"); }

// The section order, the spacing and the labels are all part of the golden: changing any of them
// means rewriting the golden files, even when no contract changed.
QString contrato(const UnidadeContrato& u) {
    QStringList l;
    l << QStringLiteral("# registrations");
    for (const soap::LogEntry& e : soap::registrationLog())
        if (e.unit == QLatin1String(u.name)) l << e.call + QLatin1Char(' ') + e.subject + QLatin1Char(' ') + e.detail;
    const soap::UnitRegistry& r = *soap::findUnitRegistry(QLatin1String(u.name));
    l << QStringLiteral("# port");
    for (const soap::InterfaceEntry& i : r.inv.interfaces()) {
        // The call with several strings fills %1 to %5 in a single pass, and the numeric one that
        // follows takes the lowest marker left, %6.
        l << QStringLiteral("%1 ns=%2 external=%3 encoding=%4 action=%5 options=%6")
                 .arg(textoContrato(i.info->name), i.ns, i.externalName, i.encoding, i.soapAction)
                 .arg(i.options);
        for (const soap::MethodEntry& m : i.methods)
            l << QStringLiteral("  method %1 external=%2 return=%3 flags=%4").arg(m.name, m.externalName, m.returnName).arg(m.flags);
        for (const soap::ParamEntry& p : i.params)
            l << QStringLiteral("  param %1.%2 external=%3 ns=%4 item=%5 flags=%6")
                     .arg(p.method, p.name, p.externalName, p.ns, p.itemName)
                     .arg(p.flags);
    }
    l << QStringLiteral("# enumerations");
    for (const soap::EnumInfo* en : u.enums()) {
        QStringList valores;
        for (const char* v : en->values) valores << QString::fromUtf8(v);
        l << QStringLiteral("%1 %2 %3: %4").arg(textoContrato(en->name), textoContrato(en->xmlName), textoContrato(en->ns), valores.join(QLatin1Char(',')));
    }
    l << QStringLiteral("# arrays");
    // An item names its class if it has one, otherwise its enumeration; an array of simple values
    // has neither and shows "-".
    for (const soap::ArrayInfo* a : u.arrays())
        l << QStringLiteral("%1 %2 %3 of %4 %5 item %6")
                 .arg(textoContrato(a->name), textoContrato(a->xmlName), textoContrato(a->ns), QLatin1String(nomeContrato(a->itemKind)),
                      a->itemClass ? textoContrato(a->itemClass->name) : a->itemEnum ? textoContrato(a->itemEnum->name) : QStringLiteral("-"),
                      textoContrato(a->itemXmlName));
    l << QStringLiteral("# classes");
    for (const soap::ClassInfo* c : u.classes()) {
        // Null when the class is in the unit's catalogue but was never registered. The line then
        // ends in "unregistered", so a lost registration shows up as a difference in the golden.
        const soap::TypeEntry* registrado = r.rem.entryOf(c);
        l << QStringLiteral("%1 %2 %3%4%5 options=%6%7")
                 .arg(textoContrato(c->name), textoContrato(c->xmlName), textoContrato(c->ns), c->base ? QStringLiteral(" of ") + textoContrato(c->base->name) : QString(),
                      c->qualified ? QStringLiteral(" qualified") : QString())
                 .arg(r.rem.serializeOptions(*c))
                 .arg(registrado ? QStringLiteral(" as ") + registrado->ns + QLatin1Char(' ') + registrado->xmlName : QStringLiteral(" unregistered"));
        for (const soap::ElementInfo& el : c->elements) {
            // The kind comes first, followed by the name of whichever descriptor the element
            // points to; a simple element shows its kind alone.
            QString tipo = QLatin1String(nomeContrato(el.kind));
            if (el.cls) tipo += QLatin1Char(' ') + textoContrato(el.cls->name);
            if (el.en) tipo += QLatin1Char(' ') + textoContrato(el.en->name);
            if (el.array) tipo += QLatin1Char(' ') + textoContrato(el.array->name);
            // Item names are looked up for array elements only, and an empty answer leaves the
            // "item=" part out of the line.
            const QString item = el.array ? r.rem.itemName(*c, el.name) : QString();
            l << QStringLiteral("  %1 %2 %3%4%5").arg(textoContrato(el.name), tipo, QLatin1String(nomeContrato(el.occurrence)),
                                                     el.ns ? QStringLiteral(" ") + textoContrato(el.ns) : QString(),
                                                     item.isEmpty() ? QString() : QStringLiteral(" item=") + item);
        }
    }
    return l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// This suite links no screen code, so it reads its goldens itself (PALUN_UPDATE_GOLDEN=1 rewrites
// them, as everywhere).
TEST(ProxyContract, EachUnitMatchesItsGolden) {
    proxies::RegisterFiscalProxies();
    WSCargas::RegisterWSCargas();
    for (const UnidadeContrato& u : kUnidades) {
        SCOPED_TRACE(u.name);
        const QByteArray atual = contrato(u).toUtf8();
        QFile f(testpaths::source(QStringLiteral("/tests/proxies/golden/contrato_%1.txt").arg(QLatin1String(u.name))));
        // In update mode the file is truncated and must take every byte; the continue then skips
        // the comparison, so such a run proves nothing about the contract.
        if (qEnvironmentVariableIntValue("PALUN_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(atual) == atual.size()) << f.fileName().toStdString();
            continue;
        }
        // A golden that cannot be opened ends the whole test, whereas a mismatch below is recorded
        // and the remaining units are still compared.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        EXPECT_EQ(atual.toStdString(), f.readAll().toStdString());
    }
}

// A registration naming an interface, operation or class the unit does not hold is dropped and
// logged, never raised: the library's load goes on.
TEST(ProxyContract, RegistrationsOutOfOrderAreDroppedAndLogged) {
    // Static because an interface entry keeps a pointer to its descriptor, and the registry
    // outlives this test.
    static const soap::InterfaceInfo alheia{"IAlheia", "", {}};
    static const soap::ClassInfo classe{"Alheia", "Alheia", "urn:teste", nullptr, false, {}, nullptr};
    soap::UnitRegistry& r = soap::unitRegistry(QStringLiteral("TesteDescartes"));
    // The log is shared by the whole process, so the entries are checked by their offset from this
    // size and not from zero.
    const size_t antes = soap::droppedRegistrationLog().size();
    // The interface is registered only further down and the class never is, so these four calls
    // each add one entry, at offsets 0 to 3.
    EXPECT_NO_THROW(r.inv.RegisterDefaultSOAPAction(alheia, QStringLiteral("urn:teste/%operationName%")));
    EXPECT_NO_THROW(r.inv.RegisterMethodInfo(alheia, QStringLiteral("Opera"), {}, {}, 0));
    EXPECT_NO_THROW(r.rem.RegisterExternalPropName(classe, QStringLiteral("Itens"), QStringLiteral("[ArrayItemName='Item']")));
    EXPECT_NO_THROW(r.rem.RegisterSerializeOptions(classe, 1));
    // The interface is now known but its descriptor lists no operations, so the next call is
    // dropped for its operation and not for its interface.
    r.inv.RegisterInterface(alheia, QStringLiteral("urn:teste"), {}, {}, QStringLiteral("utf-8"));
    EXPECT_NO_THROW(r.inv.RegisterMethodInfo(alheia, QStringLiteral("NaoExiste"), {}, {}, 0));
    const auto& descartes = soap::droppedRegistrationLog();
    // Four drops before the interface was registered and one after it make five; RegisterInterface
    // itself must add none.
    ASSERT_EQ(descartes.size(), antes + 5);
    EXPECT_EQ(descartes[antes].call, QStringLiteral("RegisterDefaultSOAPAction"));
    EXPECT_EQ(descartes[antes].subject, QStringLiteral("IAlheia"));
    EXPECT_EQ(descartes[antes + 2].subject, QStringLiteral("Alheia.Itens"));
    EXPECT_EQ(descartes[antes + 4].subject, QStringLiteral("IAlheia.NaoExiste"));
    EXPECT_EQ(descartes[antes + 4].detail, QStringLiteral("a interface não tem a operação"));
    ASSERT_TRUE(r.inv.find(alheia));
    // A dropped operation must leave no half-made method entry behind.
    EXPECT_TRUE(r.inv.find(alheia)->methods.empty());
}

}  // namespace
