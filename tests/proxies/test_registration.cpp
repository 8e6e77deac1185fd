// The proxies' registrations at load: counts per unit, the order and its rules,
// the lookups each unit answers, and a second entry that registers nothing.
#include "proxies/fiscal/FiscalProxies.h"
#include "proxies/fiscal/QTWCep.h"
#include "proxies/fiscal/WSCTe.h"
#include "proxies/fiscal/WSMDFe.h"
#include "proxies/fiscal/WSNFe.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using soap::LogEntry;
using soap::TypeEntry;

// Reads back what registration left behind, in two forms: the process-wide log of registration
// calls, which logOf() cuts down to one unit, and the unit's registry with its types, interfaces
// and lookups. Both keep the order of the types, and the type order test walks them side by side.
// Expected values come partly from the tables of each unit, reached through kUnits, and partly
// from literals in the tests. registry() and logOf() register first, so it does not matter which
// test runs first.
struct Unit {
    const char* name;
    std::span<const soap::ClassInfo* const> (*classes)();
    std::span<const soap::EnumInfo* const> (*enums)();
    std::span<const soap::ArrayInfo* const> (*arrays)();
    const soap::InterfaceInfo* port;
};

const Unit kUnits[] = {
    {"QTWCep", QTWCep::Classes, QTWCep::Enumerations, QTWCep::Arrays, &QTWCep::IQTWCep_info},
    {"WSNFe", WSNFe::Classes, WSNFe::Enumerations, WSNFe::Arrays, &WSNFe::INFe_info},
    {"WSCTe", WSCTe::Classes, WSCTe::Enumerations, WSCTe::Arrays, &WSCTe::ICTe_info},
    {"WSMDFe", WSMDFe::Classes, WSMDFe::Enumerations, WSMDFe::Arrays, &WSMDFe::IMDFe_info},
};

// An unknown unit throws with its name as the message, which ends the running test there instead
// of passing a null registry on.
const soap::UnitRegistry& registry(const char* unit) {
    proxies::RegisterFiscalProxies();
    const soap::UnitRegistry* r = soap::findUnitRegistry(QLatin1String(unit));
    if (!r) throw std::runtime_error(unit);
    return *r;
}

// Filters by unit and keeps the log's order, which the order tests rely on. The entries are
// copied, so later registrations do not change the result.
std::vector<LogEntry> logOf(const char* unit) {
    proxies::RegisterFiscalProxies();
    std::vector<LogEntry> out;
    for (const LogEntry& e : soap::registrationLog())
        if (e.unit == QLatin1String(unit)) out.push_back(e);
    return out;
}

int count(const std::vector<LogEntry>& log, const char* call) {
    return int(std::count_if(log.begin(), log.end(), [&](const LogEntry& e) { return e.call == QLatin1String(call); }));
}

// Expected numbers of one unit. Those from typeClasses to arrays are compared with its metadata
// tables, itemNames, methods and params with the log, and all with the length of the unit's log.
struct Counts {
    const char* unit;
    int typeClasses, elementClasses, elements, enums, arrays, itemNames, methods, params, all;
};

TEST(ProxyRegistration, CountsOfEachUnit) {
    // The last column adds up the calls of the unit. For WSMDFe it is 3 for the interface, its
    // action and its options, 11 methods, 28 parameters, 143 types (47 + 47 + 32 + 17) and 21 item
    // names, 206 in all. In the WSNFe and WSCTe rows the last term includes the item names: 286 is
    // 87 + 87 + 50 + 30 + 32. QTWCep has no options call, so its 4 are the interface, the action,
    // one class and one array.
    const Counts cases[] = {
        {"QTWCep", 1, 0, 6, 0, 1, 0, 0, 0, 4},
        {"WSMDFe", 47, 47, 453, 32, 17, 21, 11, 28, 3 + 11 + 28 + 143 + 21},
        {"WSNFe", 87, 87, 904, 50, 30, 32, 34, 82, 3 + 34 + 82 + 286},
        {"WSCTe", 119, 119, 1058, 62, 49, 53, 42, 110, 3 + 42 + 110 + 402},
    };
    for (const Counts& c : cases) {
        SCOPED_TRACE(c.unit);
        const Unit& u = *std::find_if(std::begin(kUnits), std::end(kUnits), [&](const Unit& x) { return !strcmp(x.name, c.unit); });
        int typeClasses = 0, elementClasses = 0, elements = 0;
        for (const soap::ClassInfo* cls : u.classes()) {
            (cls->base ? elementClasses : typeClasses)++;
            elements += int(cls->elements.size());
        }
        EXPECT_EQ(typeClasses, c.typeClasses);
        EXPECT_EQ(elementClasses, c.elementClasses);
        EXPECT_EQ(elements, c.elements);
        EXPECT_EQ(int(u.enums().size()), c.enums);
        EXPECT_EQ(int(u.arrays().size()), c.arrays);

        const auto log = logOf(c.unit);
        EXPECT_EQ(count(log, "RegisterInterface"), 1);
        EXPECT_EQ(count(log, "RegisterDefaultSOAPAction"), 1);
        EXPECT_EQ(count(log, "RegisterXSClass"), c.typeClasses + c.elementClasses);
        EXPECT_EQ(count(log, "RegisterXSInfo"), c.enums + c.arrays);
        EXPECT_EQ(count(log, "RegisterExternalPropName"), c.itemNames);
        EXPECT_EQ(count(log, "RegisterMethodInfo"), c.methods);
        EXPECT_EQ(count(log, "RegisterParamInfo"), c.params);
        // The total also covers RegisterInvokeOptions, which has no count of its own above, and
        // would show a call of an unexpected kind.
        EXPECT_EQ(int(log.size()), c.all);
        EXPECT_EQ(registry(c.unit).rem.itemNameCount(), c.itemNames);
    }
}

TEST(ProxyRegistration, UnitsRegisterInLoadOrderPortTypeFirst) {
    proxies::RegisterFiscalProxies();
    const QStringList fiscal = {"QTWCep", "WSNFe", "WSCTe", "WSMDFe"};
    QStringList order;
    // Runs of one unit shrink to a single name. Were the units interleaved, a name would come up
    // again and the list would no longer match; entries of units outside the list are passed over.
    for (const LogEntry& e : soap::registrationLog())
        if (fiscal.contains(e.unit) && (order.isEmpty() || order.last() != e.unit)) order << e.unit;
    EXPECT_EQ(order, fiscal);

    for (const Unit& u : kUnits) {
        SCOPED_TRACE(u.name);
        const auto log = logOf(u.name);
        // The postal-code unit is rpc style: it logs no options call, no methods and no
        // parameters, so the walk below skips those stages for it.
        const bool document = strcmp(u.name, "QTWCep") != 0;
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[0].call, "RegisterInterface");
        EXPECT_EQ(log[1].call, "RegisterDefaultSOAPAction");
        size_t i = 2;
        if (document) {
            EXPECT_EQ(log[i++].call, "RegisterInvokeOptions");
        }
        // Per operation in slot order: its method, its parameters, its return element last.
        for (const soap::MethodDesc& m : u.port->methods) {
            if (!document) break;
            const QString name = QLatin1String(m.name);
            ASSERT_LT(i, log.size());
            EXPECT_EQ(log[i].call, "RegisterMethodInfo");
            EXPECT_EQ(log[i++].detail, name);
            // The return element is told apart by its detail alone: for EnviarCTe the loop stops
            // at EnviarCTe.EnviarCTeResult. A parameter of another operation fails the prefix
            // check inside.
            while (i < log.size() && log[i].call == "RegisterParamInfo" && log[i].detail != name + '.' + name + "Result") {
                EXPECT_TRUE(log[i].detail.startsWith(name + '.')) << log[i].detail.toStdString();
                ++i;
            }
            ASSERT_LT(i, log.size());
            EXPECT_EQ(log[i++].detail, name + '.' + name + "Result");
        }
        // Then only types.
        for (; i < log.size(); ++i)
            EXPECT_TRUE(log[i].call == "RegisterXSClass" || log[i].call == "RegisterXSInfo" || log[i].call == "RegisterExternalPropName")
                << log[i].call.toStdString();
    }
}

// The three rules of the type order, walked on the log of each unit.
TEST(ProxyRegistration, TypeOrderKeepsItsThreeRules) {
    for (const Unit& u : kUnits) {
        SCOPED_TRACE(u.name);
        const soap::UnitRegistry& reg = registry(u.name);
        // Addresses of the type descriptions registered so far. Classes, enumerations and arrays
        // share the set, hence the void pointers.
        QSet<const void*> seen;
        // Set only while item names may follow, that is, straight after a type class; any other
        // type clears it, and an item name that turns up then fails the assertion below.
        const soap::ClassInfo* lastTypeClass = nullptr;
        QStringList itemsAfterLast;
        const auto log = logOf(u.name);
        size_t t = 0;  // index into the registry's types, in the same order as the log
        for (const LogEntry& e : log) {
            if (e.call == "RegisterExternalPropName") {
                ASSERT_NE(lastTypeClass, nullptr) << e.subject.toStdString();
                EXPECT_EQ(e.subject, QLatin1String(lastTypeClass->name));  // right after its type class
                itemsAfterLast << e.detail;
                continue;
            }
            if (e.call != "RegisterXSClass" && e.call != "RegisterXSInfo") continue;
            // The item names of a class are complete only when the next type arrives, so they are
            // compared at that point, before the state is reset.
            if (lastTypeClass) {
                // Every array element of the class got its item name, in wire order.
                QStringList expected;
                for (const soap::ElementInfo& el : lastTypeClass->elements)
                    if (el.array) expected << QLatin1String(el.name);
                EXPECT_EQ(itemsAfterLast, expected) << lastTypeClass->name;
            }
            // Item names have left the loop body before this line, so t advances once per type
            // entry and stays in step with the registry. The final check on t shows that both hold
            // the same number of types.
            const TypeEntry& type = reg.rem.types()[t++];
            seen.insert(type.type);
            lastTypeClass = nullptr;
            itemsAfterLast.clear();
            if (type.what != TypeEntry::Class) continue;
            const auto* cls = static_cast<const soap::ClassInfo*>(type.type);
            if (cls->base) {
                EXPECT_TRUE(seen.contains(cls->base)) << cls->name << " before its type class";
                continue;
            }
            if (!strcmp(u.name, "QTWCep")) continue;  // no item names in the postal-code unit
            lastTypeClass = cls;
            // An enumeration or array must be registered before the class that uses it. An element
            // with neither pointer set is not checked for order.
            for (const soap::ElementInfo& el : cls->elements) {
                const void* used = el.en ? static_cast<const void*>(el.en) : static_cast<const void*>(el.array);
                if (used) {
                    EXPECT_TRUE(seen.contains(used)) << cls->name << "." << el.name << " before its type";
                }
            }
        }
        EXPECT_EQ(t, reg.rem.types().size());
    }
}

TEST(ProxyRegistration, SecondEntryRegistersNothing) {
    proxies::RegisterFiscalProxies();
    // The log is shared by the whole process, so only its growth is tested, not its length.
    const size_t before = soap::registrationLog().size();
    proxies::RegisterFiscalProxies();
    WSCTe::RegisterWSCTe();
    QTWCep::RegisterQTWCep();
    EXPECT_EQ(soap::registrationLog().size(), before);
}

TEST(ProxyRegistration, PortTypesActionsAndOptions) {
    struct Case {
        const char* unit;
        const soap::InterfaceInfo* port;
        const char* method;
        const char* action;
        unsigned options;
    };
    // The options decide which half of the checks below applies: a document port has entries for
    // its methods and parameters, the rpc port has none.
    const Case cases[] = {
        {"WSMDFe", &WSMDFe::IMDFe_info, "SolicitarEmissaoMDFe", "http://tempuri.org/IMDFe/SolicitarEmissaoMDFe", soap::ioDocument},
        {"WSNFe", &WSNFe::INFe_info, "IntegrarNotasFiscaisComAverbacaoeValePedagio", "http://tempuri.org/INFe/IntegrarNotasFiscaisComAverbacaoeValePedagio", soap::ioDocument},
        {"WSCTe", &WSCTe::ICTe_info, "EnviarCTe", "http://tempuri.org/ICTe/EnviarCTe", soap::ioDocument},
        {"QTWCep", &QTWCep::IQTWCep_info, "ConsultaCep", "urn:U_QTW-IQTWCep#ConsultaCep", soap::ioDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const soap::InterfaceEntry* e = registry(c.unit).inv.find(*c.port);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->actionOf(QLatin1String(c.method)), QLatin1String(c.action));
        EXPECT_EQ(e->options, c.options);
        EXPECT_EQ(e->encoding, "utf-8");
        if (c.options == soap::ioDocument) {
            const soap::MethodEntry* m = e->method(QLatin1String(c.method));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->returnName, QLatin1String(c.method) + "Result");
            // The flags of the operation and of its return element are kept apart: the method
            // entry is optional and nillable, the return element's entry among the parameters only
            // nillable.
            EXPECT_EQ(m->flags, unsigned(soap::mfOptional | soap::mfNillable));
            const soap::ParamEntry* r = e->param(QLatin1String(c.method), QLatin1String(c.method) + "Result");
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->flags, unsigned(soap::mfNillable));
            EXPECT_EQ(r->ns, "http://schemas.datacontract.org/2004/07/VOZ.WebService");
        } else {
            EXPECT_TRUE(e->methods.empty());
            EXPECT_TRUE(e->params.empty());
        }
    }
    // Parameters registered by kind.
    const soap::InterfaceEntry* nfe = registry("WSNFe").inv.find(WSNFe::INFe_info);
    // param() gives null for a parameter without an entry, as for taraContainer. An entry can
    // exist with no flags and still set a namespace, as imagem does.
    EXPECT_EQ(nfe->param("EnvioNFeColeta", "taraContainer"), nullptr);
    EXPECT_EQ(nfe->param("EnviarStreamImagemCanhoto", "imagem")->flags, unsigned(soap::mfNone));
    EXPECT_EQ(nfe->param("EnviarStreamImagemCanhoto", "imagem")->ns, "http://schemas.microsoft.com/Message");
    EXPECT_EQ(nfe->param("EnvioNFeColeta", "listaLacres")->itemName, "string");
    EXPECT_EQ(nfe->param("EnvioNFeColeta", "listaLacres")->ns, "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    EXPECT_EQ(nfe->param("EnviarImagemCanhoto", "dataEntregaNotaCliente")->flags, unsigned(soap::mfNillable));
}

// A lookup by namespace and XML name yields the type class, within the unit that asks.
TEST(ProxyRegistration, LookupsStayInsideTheirUnit) {
    struct Case {
        const char* unit;
        const char* ns;
        const char* xml;
        const soap::ClassInfo* expected;
    };
    const QString dc = "http://schemas.datacontract.org/2004/07/";
    // The first two rows share the XML name CTe and differ by namespace; the three Veiculo rows
    // share both and differ by unit alone, so each must give its own unit's class.
    const Case cases[] = {
        {"WSCTe", "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", &WSCTe::CTe3::info},
        {"WSCTe", "Dominio.ObjetosDeValor.WebService.CTe", "CTe", &WSCTe::CTe4::info},
        {"WSCTe", "Dominio.ObjetosDeValor", "Motorista", &WSCTe::Motorista3::info},
        {"WSCTe", "Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista", &WSCTe::Motorista4::info},
        {"WSCTe", "Dominio.ObjetosDeValor.Embarcador.Pessoas", "Pessoa", &WSCTe::Pessoa2::info},
        {"WSCTe", "Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &WSCTe::Veiculo2::info},
        {"WSNFe", "Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &WSNFe::Veiculo2::info},
        {"WSMDFe", "Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &WSMDFe::Veiculo2::info},
        {"WSMDFe", "Dominio.ObjetosDeValor", "Empresa", &WSMDFe::Empresa3::info},
        {"WSMDFe", "Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &WSMDFe::Empresa4::info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.xml + " " + c.ns);
        const TypeEntry* e = registry(c.unit).rem.lookup(dc + c.ns, QLatin1String(c.xml));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, c.expected);
    }
    // Arrays of one XML name in two namespaces stay apart.
    const TypeEntry* a = registry("WSNFe").rem.lookup(dc + "Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfNotaFiscal");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->type, &WSNFe::ArrayOfNotaFiscal2_info);
    // Same names, separate classes: each unit's own.
    EXPECT_NE(&WSMDFe::Pessoa2::info, &WSCTe::Pessoa2::info);
    EXPECT_NE(WSMDFe::Pessoa2::info.elements.size(), 0u);
    // The element class shares its type class's XML name and namespace.
    EXPECT_STREQ(WSMDFe::Empresa2::info.xmlName, "Empresa");
    // Since both classes answer to the same name and namespace, the Empresa lookup above also
    // shows that the type class is found and not the element class.
    EXPECT_STREQ(WSMDFe::Empresa2::info.ns, WSMDFe::Empresa4::info.ns);
}

}  // namespace
