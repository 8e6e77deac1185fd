// The cargo service unit's registration: its counts and steps, the parameters that carry
// flags and attributes, the classes by kind, and the lookups by namespace and XML name.
#include "proxies/cargo/WSCargas.h"

#include <gtest/gtest.h>

#include <QSet>

namespace WSCargas {
// The seven routines of the type registration, called in order by the unit's registration.
void registerTypes1(soap::UnitRegistry& u);
void registerTypes2(soap::UnitRegistry& u);
void registerTypes3(soap::UnitRegistry& u);
void registerTypes4(soap::UnitRegistry& u);
void registerTypes5(soap::UnitRegistry& u);
void registerTypes6(soap::UnitRegistry& u);
void registerTypes7(soap::UnitRegistry& u);
}  // namespace WSCargas

namespace {

using soap::LogEntry;
using soap::TypeEntry;

// Left out of the case tables below, which give only the part after it and have it put back before
// comparing.
const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/");

// Gives access to the unit's one registry and makes sure it is filled first, so the tests do not
// depend on their order. Further calls add nothing, which the last test of the file checks through
// the log.
const soap::UnitRegistry& cargas() {
    WSCargas::RegisterWSCargas();
    return *soap::findUnitRegistry(QStringLiteral("WSCargas"));
}

// The log is shared by every unit in the process, so it is filtered by the exact unit name. The
// entries keep their sequence, which the order test relies on, and being copies they do not change
// if more is logged later.
std::vector<LogEntry> logOf(const QString& unit) {
    std::vector<LogEntry> out;
    for (const LogEntry& e : soap::registrationLog())
        if (e.unit == unit) out.push_back(e);
    return out;
}

// Counts by the name of the registration call, ignoring which type or operation it was for.
int count(const std::vector<LogEntry>& log, const char* call) {
    return int(std::count_if(log.begin(), log.end(), [&](const LogEntry& e) { return e.call == QLatin1String(call); }));
}

TEST(CargoRegistration, CountsOfTheUnit) {
    cargas();
    int typeClasses = 0, elementClasses = 0, elements = 0;
    // A class with a base is an element class, one without is a type class. That single pointer is
    // the test used for the two kinds throughout these tests.
    for (const soap::ClassInfo* cls : WSCargas::Classes()) {
        (cls->base ? elementClasses : typeClasses)++;
        // Element classes contribute nothing here because their own lists are empty, so inherited
        // elements are not counted twice.
        elements += int(cls->elements.size());
    }
    EXPECT_EQ(typeClasses, 234);
    EXPECT_EQ(elementClasses, 234);
    EXPECT_EQ(elements, 2203);
    EXPECT_EQ(WSCargas::Enumerations().size(), 91u);
    EXPECT_EQ(WSCargas::Arrays().size(), 89u);
    EXPECT_EQ(WSCargas::ICargas_info.methods.size(), 101u);

    const auto log = logOf(QStringLiteral("WSCargas"));
    EXPECT_EQ(count(log, "RegisterInterface"), 1);
    EXPECT_EQ(count(log, "RegisterDefaultSOAPAction"), 1);
    EXPECT_EQ(count(log, "RegisterInvokeOptions"), 1);
    EXPECT_EQ(count(log, "RegisterMethodInfo"), 101);
    EXPECT_EQ(count(log, "RegisterParamInfo"), 187);  // 86 parameters and 101 return elements
    EXPECT_EQ(count(log, "RegisterXSClass"), 468);
    // Enumerations and arrays are logged under the same call, so their counts are added: 91 and 89
    // make 180.
    EXPECT_EQ(count(log, "RegisterXSInfo"), 91 + 89);
    EXPECT_EQ(count(log, "RegisterExternalPropName"), 117);
    // The groups add up to 1056 entries. Checking the total as well shows that the unit logs no
    // kind of call beyond those counted above.
    EXPECT_EQ(int(log.size()), 3 + 101 + 187 + 468 + 180 + 117);
    // The same 117 seen from the other side: each logged item name must have arrived in the
    // registry as an entry of its own, none overwriting another.
    EXPECT_EQ(cargas().rem.itemNameCount(), 117);

    // One result family for every operation: 54 boolean envelopes, every result an envelope.
    int booleans = 0;
    for (const soap::MethodDesc& m : WSCargas::ICargas_info.methods) {
        SCOPED_TRACE(m.name);
        ASSERT_NE(m.result.cls, nullptr);
        EXPECT_TRUE(QLatin1String(m.result.cls->name).startsWith(QLatin1String("RetornoOf")));
        // The comparison yields 0 or 1. It is made on the address of the class description, so a
        // class with a similar name does not count.
        booleans += m.result.cls == &WSCargas::RetornoOfboolean2::info;
    }
    EXPECT_EQ(booleans, 54);
}

// Each routine of the type registration, run alone into a registry of its own.
TEST(CargoRegistration, SevenStepsOfAHundred) {
    // One row per routine: how many entries of each sort it makes, and the names of its first and
    // last type, which fix where one routine ends and the next begins.
    struct Step {
        void (*run)(soap::UnitRegistry&);
        int enums, arrays, typeClasses, elementClasses, itemNames;
        const char* first;
        const char* last;
    };
    // The four type columns of a row add up to its size: 48 + 42 + 5 + 5 = 100 for the first and 5
    // + 12 + 31 = 48 for the last. Down the columns they give the unit's totals, such as 234 type
    // classes and 117 item names. A type moved between routines therefore changes two rows.
    const Step steps[] = {
        {WSCargas::registerTypes1, 48, 42, 5, 5, 0, "ArrayOfDocumentacao", "Proprietario"},
        {WSCargas::registerTypes2, 0, 3, 52, 45, 16, "TipoComunicacaoRastreador2", "AlteracaoPedido"},
        {WSCargas::registerTypes3, 0, 0, 50, 50, 22, "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2", "BookingPortageRoutingInformation"},
        {WSCargas::registerTypes4, 42, 2, 28, 28, 9, "BookingPortageFreight2", "StatusPedidoEmbarcador"},
        {WSCargas::registerTypes5, 1, 25, 41, 33, 30, "StatusEXP", "ModalAereoManuseio"},
        {WSCargas::registerTypes6, 0, 12, 46, 42, 33, "NotaFiscal6", "FreteValor"},
        {WSCargas::registerTypes7, 0, 5, 12, 31, 7, "ISS2", "Carregamento2"},
    };
    int n = 0;
    for (const Step& s : steps) {
        // The increment happens inside the trace, so n runs from 1 to 7 and the lines below depend
        // on it. Removing the trace would take the numbering with it.
        SCOPED_TRACE(++n);
        // A fresh registry per routine makes the counts belong to that routine alone. Its
        // different name also keeps it apart from the entries that logOf selects for the unit
        // proper.
        soap::UnitRegistry local(QStringLiteral("WSCargas step %1").arg(n));
        s.run(local);
        int enums = 0, arrays = 0, typeClasses = 0, elementClasses = 0;
        for (const TypeEntry& t : local.rem.types()) {
            // The sort of entry must be settled before the type pointer is cast: it is untyped,
            // and only a class entry points to a ClassInfo.
            if (t.what == TypeEntry::Enumeration) ++enums;
            else if (t.what == TypeEntry::Array) ++arrays;
            else (static_cast<const soap::ClassInfo*>(t.type)->base ? elementClasses : typeClasses)++;
        }
        // Six full routines and a remainder: 6 times 100 plus 48 is 648, the 468 classes and 180
        // enumerations and arrays of the whole unit.
        EXPECT_EQ(int(local.rem.types().size()), n < 7 ? 100 : 48);
        EXPECT_EQ(enums, s.enums);
        EXPECT_EQ(arrays, s.arrays);
        EXPECT_EQ(typeClasses, s.typeClasses);
        EXPECT_EQ(elementClasses, s.elementClasses);
        // Item names are kept beside the types and are not part of the hundred.
        EXPECT_EQ(local.rem.itemNameCount(), s.itemNames);
        EXPECT_EQ(local.rem.types().front().name, QLatin1String(s.first));
        EXPECT_EQ(local.rem.types().back().name, QLatin1String(s.last));
    }
}

// The port type first, then per operation its method, its registered parameters and its
// return element, then the types; every type class ahead of its element class.
TEST(CargoRegistration, OrderOfTheUnit) {
    const soap::UnitRegistry& reg = cargas();
    const auto log = logOf(QStringLiteral("WSCargas"));
    // Makes the three fixed positions below valid to read.
    ASSERT_GT(log.size(), 3u);
    EXPECT_EQ(log[0].call, "RegisterInterface");
    EXPECT_EQ(log[1].call, "RegisterDefaultSOAPAction");
    EXPECT_EQ(log[2].call, "RegisterInvokeOptions");
    // A cursor into the log, starting after the three opening entries. It only moves forward, so
    // each operation has to appear in the order of the method table.
    size_t i = 3;
    for (const soap::MethodDesc& m : WSCargas::ICargas_info.methods) {
        const QString name = QLatin1String(m.name);
        ASSERT_LT(i, log.size());
        EXPECT_EQ(log[i].call, "RegisterMethodInfo");
        EXPECT_EQ(log[i++].detail, name);
        while (i < log.size() && log[i].call == "RegisterParamInfo" && log[i].detail != name + '.' + name + "Result") ++i;
        // The skipping loop above may have run to the end of the log without finding the return
        // element, so the position is checked again before it is read. For BuscarCarga the entry
        // sought is "BuscarCarga.BuscarCargaResult".
        ASSERT_LT(i, log.size());
        EXPECT_EQ(log[i++].detail, name + '.' + name + "Result");
    }
    // After all operations the cursor stands at 3 + 101 + 187 = 291, the first type entry. It has
    // to be the type with which the first routine begins.
    EXPECT_EQ(log[i].call, "RegisterXSInfo");
    EXPECT_EQ(log[i].subject, "ArrayOfDocumentacao");

    QHash<const void*, int> position;
    // The map's size is taken before the insertion, so the types are numbered 0, 1, 2 and so on in
    // registration order.
    for (const TypeEntry& t : reg.rem.types()) position.insert(t.type, position.size());
    int directly = 0;
    for (const soap::ClassInfo* cls : WSCargas::Classes()) {
        if (!cls->base) continue;
        SCOPED_TRACE(cls->name);
        // Checked first because reading a missing key with [] would quietly insert position 0 and
        // make the comparison below meaningless.
        ASSERT_TRUE(position.contains(cls) && position.contains(cls->base));
        EXPECT_LT(position[cls->base], position[cls]);
        // Adds 1 when the element class comes immediately after its type class. The rule that
        // matters is the line above; this count pins the present sequence.
        directly += position[cls] == position[cls->base] + 1;
    }
    EXPECT_EQ(directly, 166);  // the other 68 come later in the sequence
}

TEST(CargoRegistration, ParametersWithFlagsAndAttributes) {
    const soap::InterfaceEntry* e = cargas().inv.find(WSCargas::ICargas_info);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ns, "http://tempuri.org/");
    EXPECT_EQ(e->encoding, "utf-8");
    EXPECT_EQ(e->options, unsigned(soap::ioDocument));
    EXPECT_EQ(e->actionOf(QStringLiteral("AtualizarPLPeObejtoPostalCorreios")), "http://tempuri.org/ICargas/AtualizarPLPeObejtoPostalCorreios");
    EXPECT_EQ(e->methods.size(), 101u);
    for (const soap::MethodEntry& m : e->methods) {
        SCOPED_TRACE(m.name.toStdString());
        EXPECT_EQ(m.returnName, m.name + "Result");
        EXPECT_EQ(m.flags, unsigned(soap::mfOptional | soap::mfNillable));
        // The return element is registered like a parameter, under the operation's name followed
        // by "Result", and is therefore found by the same lookup.
        const soap::ParamEntry* r = e->param(m.name, m.name + "Result");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->flags, unsigned(soap::mfNillable));
        EXPECT_EQ(r->ns, kDc + "VOZ.WebService");
    }

    // What is expected of one parameter. When registered is false the remaining columns are not
    // looked at; a null ns stands for an entry without a namespace.
    struct Case {
        const char* method;
        const char* param;
        bool registered;
        unsigned flags;
        const char* ns;  // after the data-contract prefix; "@" for the arrays namespace
        const char* items;
    };
    // In these rows an entry exists when there is a flag or a namespace to record. The same name
    // can differ between operations: faixaInicial is registered for AtualizarFaixaTemperatura but
    // not for CriarFaixaTemperatura. The rows therefore test the pair of method and parameter, not
    // the parameter alone.
    const Case cases[] = {
        {"AverbarCarga", "forma", true, soap::mfNone, "Dominio.Enumeradores", ""},
        {"AverbarCarga", "numeroOrgemServico", true, soap::mfNillable, nullptr, ""},
        {"AverbarCarga", "codigoOrdemServico", false, 0, nullptr, ""},
        {"AverbarCarga", "novoValorMercadoria", false, 0, nullptr, ""},
        {"AtualizarFaixaTemperatura", "faixaInicial", true, soap::mfNillable, nullptr, ""},
        {"CriarFaixaTemperatura", "faixaInicial", false, 0, nullptr, ""},
        {"InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada", false, 0, nullptr, ""},
        {"BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", true, soap::mfNillable, nullptr, ""},
        {"AgruparCargas", "ProtocoloCargas", true, soap::mfNillable, "@", "int"},
        {"AtualizarStatusPreCarga", "etapas", true, soap::mfNillable, "Dominio.ObjetosDeValor.WebService.GestaoPatio", "AtualizacaoStatusEtapa"},
        {"DisponibilizarCargaPedidosDestinadoParaSeparacao", "pedidos", true, soap::mfNillable, "Dominio.ObjetosDeValor.WebService.Carga", "Pedido"},
        {"BuscarDocumentacao", "protocolo", true, soap::mfNillable, "Dominio.ObjetosDeValor.Embarcador.Documentos", ""},
        {"BuscarCarga", "protocolo", true, soap::mfNillable, "Dominio.ObjetosDeValor.WebService.Carga", ""},
        {"EncerrarCarga", "ObservacaoEncerramento", true, soap::mfNillable, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + "." + c.param);
        const soap::ParamEntry* p = e->param(QLatin1String(c.method), QLatin1String(c.param));
        // Absence is an expectation too: a row marked false fails if an entry turns up. Once this
        // holds, a null pointer can only mean such a row, and the next line skips it.
        ASSERT_EQ(p != nullptr, c.registered);
        if (!p) continue;
        EXPECT_EQ(p->flags, c.flags);
        // The null test has to come first, as the other two branches read the text. "@" is
        // compared by content, since equal literals need not share an address.
        const QString ns = !c.ns ? QString() : QLatin1String(c.ns) == QLatin1String("@")
                                                   ? QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays")
                                                   : kDc + QLatin1String(c.ns);
        EXPECT_EQ(p->ns, ns);
        EXPECT_EQ(p->itemName, QLatin1String(c.items));
    }
    // The four operations without parameters register their return element alone.
    for (const char* m : {"BuscarCargasPorTransportador", "BuscarCargasAgrupadasAguardandoIntegracao",
                          "BuscarCargasCanceladasPorTransportador", "BuscarCargaPedidoDestinado"}) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(WSCargas::ICargas_info.method(QLatin1String(m))->params.empty());
        // Counts every parameter entry filed under the operation. The return element accounts for
        // the one, so an entry for a parameter that the method table does not have would raise it.
        EXPECT_EQ(std::count_if(e->params.begin(), e->params.end(), [&](const soap::ParamEntry& p) { return p.method == QLatin1String(m); }), 1);
    }
}

// A tally of a class's elements by kind, and across the kinds by optional, nillable and
// individually owned. An element is counted once in the first row and possibly several times in
// the second.
struct Mix {
    int strings = 0, ints = 0, longs = 0, booleans = 0, enums = 0, decimals = 0, records = 0, recordArrays = 0, valueArrays = 0;
    int optional = 0, nillable = 0, owned = 0;
    // The defaulted comparison covers all members, so a counter added later takes part without
    // further changes.
    bool operator==(const Mix&) const = default;
};

Mix mixOf(const soap::ClassInfo& cls) {
    Mix m;
    for (const soap::ElementInfo& el : cls.elements) {
        switch (el.kind) {
        case soap::Kind::String: ++m.strings; break;
        case soap::Kind::Int: ++m.ints; break;
        case soap::Kind::Long: ++m.longs; break;
        case soap::Kind::Boolean: ++m.booleans; break;
        case soap::Kind::Enumeration: ++m.enums; break;
        // Decimals and single records are the kinds counted as owned, being separate objects the
        // record holds through a pointer. Arrays are not included.
        case soap::Kind::Decimal: ++m.decimals; ++m.owned; break;
        case soap::Kind::Record: ++m.records; ++m.owned; break;
        case soap::Kind::RecordArray: ++m.recordArrays; break;
        case soap::Kind::ValueArray: ++m.valueArrays; break;
        // Kinds without a counter, such as Double or DateTime, are passed over. They would show up
        // as a gap between the sum of the kinds and the number of elements.
        default: break;
        }
        m.optional += soap::isOptional(el.occurrence);
        m.nillable += soap::isNillable(el.occurrence);
    }
    return m;
}

// The cargo integration record: 269 elements, all optional, in the stated mix.
TEST(CargoRegistration, CargoIntegrationRecordMix) {
    const soap::ClassInfo& ci = WSCargas::CargaIntegracao2::info;
    ASSERT_EQ(ci.elements.size(), 269u);
    Mix want;
    // Together with the 7 and 4 arrays on the next line these kinds add up to 269, the full
    // element count, so no element of this record falls outside the tally. The 85 owned ones are
    // 24 decimals and 61 records.
    want.strings = 106, want.ints = 21, want.longs = 1, want.booleans = 29, want.enums = 16, want.decimals = 24, want.records = 61;
    want.recordArrays = 7, want.valueArrays = 4, want.optional = 269, want.nillable = 106 + 61 + 11 + 1 + 11, want.owned = 85;
    EXPECT_EQ(mixOf(ci), want);
    EXPECT_STREQ(ci.elements.front().name, "AcondicionamentoCarga");
    EXPECT_STREQ(ci.elements.back().name, "ZonaTransporte");
    // Finds an element by its XML name and returns a copy. The name must exist in the record,
    // because the search result is dereferenced directly.
    const auto el = [&](const char* name) {
        return *std::find_if(ci.elements.begin(), ci.elements.end(), [&](const soap::ElementInfo& e) { return !strcmp(e.name, name); });
    };
    // Every element may be left out, but only some may also be nil. These four show both cases, so
    // neither can be taken as the rule for the whole record.
    EXPECT_EQ(el("ExecaoCab").occurrence, soap::Occurrence::OptionalNillable);
    EXPECT_EQ(el("AntecipacaoICMS").occurrence, soap::Occurrence::Optional);
    EXPECT_EQ(el("TipoTomador").occurrence, soap::Occurrence::Optional);
    EXPECT_EQ(el("StatusEXP").occurrence, soap::Occurrence::OptionalNillable);
    EXPECT_EQ(el("ProtocoloCotacao").kind, soap::Kind::Long);
    // The array description is compared by address, which tells it apart from another one for the
    // same XML name.
    EXPECT_EQ(el("DiasRestricaoEntrega").array, &WSCargas::ArrayOfDiaSemana_info);
    EXPECT_EQ(el("Motoristas").array, &WSCargas::ArrayOfMotorista2_info);
}

// Element counts of the larger classes, the order of every class's elements, and the booking family.
TEST(CargoRegistration, ClassesAndTheirElements) {
    struct Case {
        const soap::ClassInfo* cls;
        size_t elements;
    };
    const Case cases[] = {
        {&WSCargas::CTe4::info, 127}, {&WSCargas::NotaFiscal5::info, 90}, {&WSCargas::Pedido7::info, 88},
        {&WSCargas::CTe3::info, 67}, {&WSCargas::Produto3::info, 63}, {&WSCargas::Veiculo4::info, 54},
        {&WSCargas::Cliente2::info, 46}, {&WSCargas::Pessoa2::info, 43}, {&WSCargas::Empresa4::info, 37},
        {&WSCargas::DadosTransporteMaritimo2::info, 32}, {&WSCargas::Motorista6::info, 30}, {&WSCargas::Protocolos3::info, 1},
        {&WSCargas::BookingPortageFreight2::info, 18}, {&WSCargas::Booking2::info, 8}, {&WSCargas::FreteValor2::info, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name);
        EXPECT_EQ(c.cls->elements.size(), c.elements);
    }
    // The exceptions to the two rules checked below: elsewhere elements are optional and sorted by
    // name, while in these ten classes they are required and keep an order of their own.
    const QSet<QString> booking = {"BookingPortage2", "BookingContainer2", "BookingContainerDetails2", "BookingStatusMaritme2",
                                   "BookingStatusAir2", "BookingPortageCargoDetails2", "BookingPortageRoutingInformation2",
                                   "BookingPortageFreight2", "BookingStatus2", "Booking2"};
    // Confirms that all ten names were met. A misspelt or renamed entry in the set would match no
    // class and leave the count short.
    int bookingSeen = 0;
    for (const soap::ClassInfo* cls : WSCargas::Classes()) {
        // An element class adds no elements to its type class, so after confirming that its list
        // is empty there is nothing left to check.
        if (cls->base) {
            EXPECT_TRUE(cls->elements.empty()) << cls->name;
            continue;
        }
        SCOPED_TRACE(cls->name);
        const bool inFamily = booking.contains(QLatin1String(cls->name));
        bookingSeen += inFamily;
        QByteArrayList names;
        for (const soap::ElementInfo& el : cls->elements) {
            names << el.name;
            // An equality and not a one-way check: an optional element inside the family fails
            // just as a required one outside it does.
            EXPECT_EQ(soap::isOptional(el.occurrence), !inFamily) << el.name;
        }
        if (!inFamily) {
            EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));  // ordinal: capitals first
        }
    }
    EXPECT_EQ(bookingSeen, 10);
    // First and last of the eight elements. Container after ProtocolReferenceIntegration shows
    // that this class is not in alphabetical order, so sorting it would change the XML.
    EXPECT_STREQ(WSCargas::Booking2::info.elements[0].name, "ProtocolReferenceIntegration");
    EXPECT_STREQ(WSCargas::Booking2::info.elements[7].name, "Container");
}

// Lookups by namespace and XML name: each XML type resolves to its type class, in its namespace.
TEST(CargoRegistration, NameResolution) {
    const soap::UnitRegistry& reg = cargas();
    // The expected address is untyped because the rows mix classes with free-standing
    // descriptions. UnidadeMedida, for example, is one of those in one namespace and a class in
    // another.
    struct Case {
        const char* ns;
        const char* xml;
        const void* expected;
    };
    // The same XML name occurs in several namespaces: Pedido resolves to four different classes,
    // Pedido5 to Pedido8. The number belongs to the C++ name only, so it is the namespace that
    // decides.
    const Case cases[] = {
        {"Dominio.ObjetosDeValor.WebService.Rest.Varnelo", "Pedido", &WSCargas::Pedido5::info},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "Pedido", &WSCargas::Pedido6::info},
        {"Dominio.ObjetosDeValor.WebService.Carga", "Pedido", &WSCargas::Pedido7::info},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "Pedido", &WSCargas::Pedido8::info},
        {"Dominio.Enumeradores", "UnidadeMedida", &WSCargas::UnidadeMedida2_info},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida", &WSCargas::UnidadeMedida3::info},
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfPedido", &WSCargas::ArrayOfPedido_info},
        {"Dominio.ObjetosDeValor.WebService.Rest.Varnelo", "ArrayOfPedido", &WSCargas::ArrayOfPedido2_info},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "ArrayOfPedido", &WSCargas::ArrayOfPedido3_info},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "ArrayOfPedido", &WSCargas::ArrayOfPedido4_info},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "Carregamento", &WSCargas::Carregamento3::info},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "Carregamento", &WSCargas::Carregamento4::info},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", "Protocolos", &WSCargas::Protocolos3::info},
        {"Dominio.ObjetosDeValor.WebService.Carga", "Protocolos", &WSCargas::Protocolos4::info},
        {"Dominio.ObjetosDeValor.CTe", "Observacao", &WSCargas::Observacao4::info},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ArrayOfDiaSemana", &WSCargas::ArrayOfDiaSemana_info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xml) + " in " + c.ns);
        const TypeEntry* e = reg.rem.lookup(kDc + QLatin1String(c.ns), QLatin1String(c.xml));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, c.expected);
    }
    EXPECT_EQ(reg.rem.lookup(QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays"), QStringLiteral("ArrayOfanyType"))->type,
              &WSCargas::ArrayOfanyType_info);
    // The element classes of the pairs that the suffixes do not tell.
    EXPECT_STREQ(WSCargas::Carregamento3::info.xmlName, WSCargas::Carregamento2::info.xmlName);
    // The suffix is no guide to which classes belong together: Carregamento2 derives from
    // Carregamento3, but Carregamento from Carregamento4. The base pointer is the reliable source.
    EXPECT_EQ(WSCargas::Carregamento2::info.base, &WSCargas::Carregamento3::info);
    EXPECT_EQ(WSCargas::Carregamento::info.base, &WSCargas::Carregamento4::info);
    EXPECT_EQ(WSCargas::CTe2::info.base, &WSCargas::CTe3::info);
    EXPECT_EQ(WSCargas::CTe::info.base, &WSCargas::CTe4::info);
    EXPECT_EQ(WSCargas::Observacao2::info.base, &WSCargas::Observacao3::info);

    // Every pair shares its XML name and namespace, which resolve to the type class registered
    // ahead of it; no other two registrations share both.
    QSet<QString> keys;
    for (const TypeEntry& t : reg.rem.types()) {
        // The line break separates the two parts, so that different pairs cannot run together into
        // the same key.
        const QString key = t.ns + '\n' + t.xmlName;
        if (t.what == TypeEntry::Class && static_cast<const soap::ClassInfo*>(t.type)->base) {
            const auto* cls = static_cast<const soap::ClassInfo*>(t.type);
            SCOPED_TRACE(cls->name);
            EXPECT_EQ(t.ns, QLatin1String(cls->base->ns));
            EXPECT_EQ(t.xmlName, QLatin1String(cls->base->xmlName));
            // The element class shares its key with its base, and the lookup must give the base.
            // It is then skipped, since adding its key would report every pair as a duplicate.
            EXPECT_EQ(reg.rem.lookup(t.ns, t.xmlName)->type, cls->base);
            continue;
        }
        // Two other entries with one key could not be told apart by a lookup, and one of them
        // would be unreachable by name.
        EXPECT_FALSE(keys.contains(key)) << t.name.toStdString();
        keys.insert(key);
    }
    // 414 distinct keys: the 648 registered types less the 234 element classes, which reuse the
    // key of their type class.
    EXPECT_EQ(keys.size(), 234 + 91 + 89);
    // Names with an external name: the registered name is the class's, the XML name the contract's.
    EXPECT_EQ(reg.rem.entryOf(&WSCargas::Pedido3::info)->name, "Pedido3");
    EXPECT_EQ(reg.rem.entryOf(&WSCargas::Pedido3::info)->xmlName, "Pedido");
    EXPECT_EQ(reg.rem.entryOf(&WSCargas::Averbacao::info)->xmlName, "Averbacao");
    EXPECT_EQ(reg.rem.entryOf(&WSCargas::UnidadeMedida2_info)->name, "UnidadeMedida2");
    // Every type class, nineteen element classes, thirteen arrays and one enumeration carry one.
    int typeClasses = 0, elementClasses = 0, arrays = 0, enums = 0;
    for (const TypeEntry& t : reg.rem.types()) {
        // Equal names mean that no external name was needed, so only entries where the C++ name
        // and the contract's name differ are counted.
        if (t.name == t.xmlName) continue;
        if (t.what == TypeEntry::Array) ++arrays;
        else if (t.what == TypeEntry::Enumeration) ++enums;
        else (static_cast<const soap::ClassInfo*>(t.type)->base ? elementClasses : typeClasses)++;
    }
    // All 234 type classes differ from their XML name but only 19 of the 234 element classes do,
    // so in most pairs it is the element class that bears the contract's name.
    EXPECT_EQ(typeClasses, 234);
    EXPECT_EQ(elementClasses, 19);
    EXPECT_EQ(arrays, 13);
    EXPECT_EQ(enums, 1);
}

// Item names, also where the element bears the item's own name, and on the element class.
TEST(CargoRegistration, ItemNames) {
    const soap::UnitRegistry& reg = cargas();
    struct Case {
        const soap::ClassInfo* cls;
        const char* element;
        const char* item;
    };
    // Each row asks for the name an array's items have in the XML. It cannot be derived from the
    // element: CTe and NFSe both hold "Documento" items, whereas the items of Stage are called
    // Stage too.
    const Case cases[] = {
        {&WSCargas::Cliente2::info, "Cidades", "anyType"},
        {&WSCargas::CargaIntegracao2::info, "DiasRestricaoEntrega", "DiaSemana"},
        {&WSCargas::CargaIntegracao::info, "Motoristas", "Motorista"},
        {&WSCargas::Pedido6::info, "CTe", "Documento"},
        {&WSCargas::Pedido6::info, "NFSe", "Documento"},
        {&WSCargas::CTe3::info, "ObservacoesFisco", "Observacao"},
        {&WSCargas::Pedido5::info, "Stage", "Stage"},
        {&WSCargas::CargaAtualizacaoRolagem2::info, "Transbordo", "Transbordo"},
        {&WSCargas::CTe4::info, "ProtocolosDePedidos", "int"},
        {&WSCargas::Veiculo4::info, "Reboques", "Veiculo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls->name) + "." + c.element);
        // The item name is filed per class and element, so a change to one class's array leaves
        // another class with an element of the same name untouched.
        EXPECT_EQ(reg.rem.itemName(*c.cls, c.element), QLatin1String(c.item));
    }
}

TEST(CargoRegistration, SecondEntryRegistersNothing) {
    // Makes sure that a first registration has taken place before the log is measured, also when
    // this test runs alone. Otherwise the call below would be the first and would rightly add
    // entries.
    cargas();
    const size_t before = soap::registrationLog().size();
    WSCargas::RegisterWSCargas();
    // Unregistering must leave the log as it is too: nothing is added for it, and no earlier entry
    // is removed.
    WSCargas::UnregisterWSCargas();
    EXPECT_EQ(soap::registrationLog().size(), before);
}

}  // namespace
