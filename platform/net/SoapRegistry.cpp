/*
 * Holds, for each proxy unit, the names, namespaces and options its contract tables register, and
 * answers lookups by descriptor or by namespace and XML name. Order matters: an interface or class
 * has to be registered before the calls that refine it, which are otherwise dropped and logged
 * instead of raised. Interfaces and types are matched by the address of their descriptor, so a
 * descriptor has to outlive the registry, and a copy of it would not be found. The units, the
 * registration log and the list of drops are shared by the whole process.
 */
#include "platform/net/SoapRegistry.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <cstring>
#include <map>

namespace soap {

namespace {
// The line break keeps the two parts apart: "a" with "bc" and "ab" with "c" would otherwise share
// the key "abc".
QString typeKey(const QString& ns, const QString& xml) { return ns + QLatin1Char('\n') + xml; }

// A function-local static is built on first call, so registrations made from static initialisers
// work whatever order the files initialise in. The two lists below rely on the same rule.
std::map<QString, std::unique_ptr<UnitRegistry>>& units() {
    static std::map<QString, std::unique_ptr<UnitRegistry>> all;
    return all;
}
std::vector<LogEntry>& log() {
    static std::vector<LogEntry> entries;
    return entries;
}
std::vector<LogEntry>& descartados() {
    static std::vector<LogEntry> entries;
    return entries;
}

// What names an interface or class the registry does not hold is dropped, as the registry drops
// it, and logged: a wrong contract table must not end the host while the library loads.
void descarta(const QString& unidade, const QString& chamada, const QString& nome, const QString& motivo) {
    descartados().push_back({unidade, chamada, nome, motivo});
    qWarning("palun_compras: registro SOAP descartado: %s %s (%s)", qUtf8Printable(chamada), qUtf8Printable(nome),
             qUtf8Printable(motivo));
}
}  // namespace

// The comparison is case-sensitive, and the first descriptor wins if a name occurs twice.
const MethodDesc* InterfaceInfo::method(const QString& n) const {
    for (const MethodDesc& m : methods)
        if (n == QLatin1String(m.name)) return &m;
    return nullptr;
}

// Blank text gives an empty table, and so does "[]". Any other text has to be bracketed in full,
// and a key given twice keeps its last value.
QHash<QString, QString> parseAttributes(const QString& text) {
    QHash<QString, QString> out;
    const QString t = text.trimmed();
    if (t.isEmpty()) return out;
    // Each match takes one pair and its trailing comma. For [Namespace="urn:x",
    // ArrayItemName="item"] the first pass stores Namespace and leaves the second pair with its
    // leading space, which the next pass skips. A value cannot contain a double quote.
    static const QRegularExpression pair(QStringLiteral("^\\s*(\\w+)=\"([^\"]*)\"\\s*(,|$)"));
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        throw core::Exception(QStringLiteral("Atributos sem colchetes: %1").arg(text));
    QString rest = t.mid(1, t.size() - 2);
    while (!rest.trimmed().isEmpty()) {
        const auto m = pair.match(rest);
        if (!m.hasMatch()) throw core::Exception(QStringLiteral("Atributos inválidos: %1").arg(text));
        out.insert(m.captured(1), m.captured(2));
        // A match holds at least a key, the equals sign and two quotes, so the rest shrinks on
        // each pass and the loop ends.
        rest = rest.mid(m.capturedLength());
    }
    return out;
}

const MethodEntry* InterfaceEntry::method(const QString& n) const {
    for (const MethodEntry& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}
const ParamEntry* InterfaceEntry::param(const QString& m, const QString& n) const {
    for (const ParamEntry& p : params)
        if (p.method == m && p.name == n) return &p;
    return nullptr;
}
// Replacement edits the string in place, hence the copy. "urn:svc/%operationName%" with "Get"
// gives "urn:svc/Get"; an action without the placeholder is the same for all operations.
QString InterfaceEntry::actionOf(const QString& m) const {
    QString a = soapAction;
    return a.replace(QStringLiteral("%operationName%"), m);
}

// Finds the entry a refining call applies to. A miss is logged here under the name of that call,
// so callers just return on null. The pointer leads into the vector and must not be kept across
// RegisterInterface, which may move the entries.
InterfaceEntry* InvRegistry::entry(const InterfaceInfo& info, const char* call) {
    for (InterfaceEntry& e : interfaces_)
        if (e.info == &info) return &e;
    descarta(unit_, QLatin1String(call), QLatin1String(info.name), QStringLiteral("a interface não foi registrada"));
    return nullptr;
}

// A repeated registration of the same descriptor is ignored and leaves no line in the log, even if
// its namespace or encoding differs.
void InvRegistry::RegisterInterface(const InterfaceInfo& info, const QString& ns, const QString& externalName,
                                    const QString& documentation, const QString& encoding) {
    for (const InterfaceEntry& e : interfaces_)
        if (e.info == &info) return;  // entries never replace one another
    InterfaceEntry e;
    e.info = &info;
    e.ns = ns;
    e.externalName = externalName;
    e.documentation = documentation;
    e.encoding = encoding;
    interfaces_.push_back(std::move(e));
    logRegistration({unit_, QStringLiteral("RegisterInterface"), QLatin1String(info.name), {}});
}

void InvRegistry::RegisterDefaultSOAPAction(const InterfaceInfo& info, const QString& action) {
    InterfaceEntry* e = entry(info, "RegisterDefaultSOAPAction");
    if (!e) return;
    e->soapAction = action;
    logRegistration({unit_, QStringLiteral("RegisterDefaultSOAPAction"), QLatin1String(info.name), action});
}

// Options accumulate over calls: ioDocument (1) followed by ioLiteral (2) leaves 3. The log
// records the value of the single call, not the sum.
void InvRegistry::RegisterInvokeOptions(const InterfaceInfo& info, unsigned options) {
    InterfaceEntry* e = entry(info, "RegisterInvokeOptions");
    if (!e) return;
    e->options |= options;
    logRegistration({unit_, QStringLiteral("RegisterInvokeOptions"), QLatin1String(info.name), QString::number(options)});
}

void InvRegistry::RegisterMethodInfo(const InterfaceInfo& info, const QString& method, const QString& externalName,
                                     const QString& attributes, unsigned flags) {
    InterfaceEntry* e = entry(info, "RegisterMethodInfo");
    if (!e) return;
    if (!info.method(method)) {
        descarta(unit_, QStringLiteral("RegisterMethodInfo"), QLatin1String(info.name) + QLatin1Char('.') + method,
                 QStringLiteral("a interface não tem a operação"));
        return;
    }
    // Parsing comes before the entry is stored, so malformed text raises with neither an entry nor
    // a log line left behind.
    const auto attrs = parseAttributes(attributes);
    e->methods.push_back({method, externalName, attrs.value(QStringLiteral("ReturnName")), flags});
    logRegistration({unit_, QStringLiteral("RegisterMethodInfo"), QLatin1String(info.name), method});
}

void InvRegistry::RegisterParamInfo(const InterfaceInfo& info, const QString& method, const QString& param,
                                    const QString& externalName, const QString& attributes, unsigned flags) {
    InterfaceEntry* e = entry(info, "RegisterParamInfo");
    if (!e) return;
    const auto attrs = parseAttributes(attributes);
    e->params.push_back({method, param, externalName, attrs.value(QStringLiteral("Namespace")),
                         attrs.value(QStringLiteral("ArrayItemName")), flags});
    logRegistration({unit_, QStringLiteral("RegisterParamInfo"), QLatin1String(info.name), method + QLatin1Char('.') + param});
}

const InterfaceEntry* InvRegistry::find(const InterfaceInfo& info) const {
    for (const InterfaceEntry& e : interfaces_)
        if (e.info == &info) return &e;
    return nullptr;
}

// Files a type under its descriptor and under its XML name. Indexes are kept instead of pointers
// because the vector moves its elements as it grows.
void RemClassRegistry::add(TypeEntry e, const char* call) {
    if (byType_.contains(e.type)) return;  // each type once
    // Taken before the append, so it is the position the entry will have.
    const int index = int(types_.size());
    byType_.insert(e.type, index);
    const QString key = typeKey(e.ns, e.xmlName);
    // A later type with the same namespace and XML name is still stored and reachable through
    // entryOf.
    if (!byXml_.contains(key)) byXml_.insert(key, index);  // a lookup yields the first registered
    // Has to precede the move below, which empties the strings of the entry.
    logRegistration({unit_, QLatin1String(call), e.name, e.xmlName});
    types_.push_back(std::move(e));
}

// An empty external name means the type goes by its own name in XML; the two RegisterXSInfo forms
// follow the same rule.
void RemClassRegistry::RegisterXSClass(const ClassInfo& cls, const QString& ns, const QString& name,
                                       const QString& externalName, bool, MultiRefOption) {
    add({TypeEntry::Class, &cls, ns, name, externalName.isEmpty() ? name : externalName}, "RegisterXSClass");
}
void RemClassRegistry::RegisterXSInfo(const EnumInfo& en, const QString& ns, const QString& name, const QString& externalName) {
    add({TypeEntry::Enumeration, &en, ns, name, externalName.isEmpty() ? name : externalName}, "RegisterXSInfo");
}
void RemClassRegistry::RegisterXSInfo(const ArrayInfo& a, const QString& ns, const QString& name, const QString& externalName) {
    add({TypeEntry::Array, &a, ns, name, externalName.isEmpty() ? name : externalName}, "RegisterXSInfo");
}

void RemClassRegistry::RegisterExternalPropName(const ClassInfo& cls, const QString& element, const QString& attributes) {
    // Attached only to a class the registry already holds.
    if (!byType_.contains(&cls)) {
        descarta(unit_, QStringLiteral("RegisterExternalPropName"), QLatin1String(cls.name) + QLatin1Char('.') + element,
                 QStringLiteral("a classe não foi registrada"));
        return;
    }
    const auto attrs = parseAttributes(attributes);
    // Keyed by class name, not by descriptor, and a second call for the same element replaces the
    // first.
    items_.insert(QLatin1String(cls.name) + QLatin1Char('\n') + element, attrs.value(QStringLiteral("ArrayItemName")));
    logRegistration({unit_, QStringLiteral("RegisterExternalPropName"), QLatin1String(cls.name), element});
}

void RemClassRegistry::RegisterSerializeOptions(const ClassInfo& cls, unsigned options) {
    if (!byType_.contains(&cls)) {
        descarta(unit_, QStringLiteral("RegisterSerializeOptions"), QLatin1String(cls.name), QStringLiteral("a classe não foi registrada"));
        return;
    }
    // Replaces earlier options of the class, unlike RegisterInvokeOptions, which adds to them.
    options_.insert(&cls, options);
    logRegistration({unit_, QStringLiteral("RegisterSerializeOptions"), QLatin1String(cls.name), QString::number(options)});
}

// The nearest class with registered options decides alone; nothing is merged with its bases. A
// class registered with xoNone therefore switches off what its base set.
unsigned RemClassRegistry::serializeOptions(const ClassInfo& cls) const {
    for (const ClassInfo* c = &cls; c; c = c->base) {
        const auto it = options_.constFind(c);
        if (it != options_.constEnd()) return *it;
    }
    return xoNone;
}

// The result points into the type list, so it holds until the next type is added.
const TypeEntry* RemClassRegistry::lookup(const QString& ns, const QString& xmlName) const {
    const auto it = byXml_.constFind(typeKey(ns, xmlName));
    return it == byXml_.constEnd() ? nullptr : &types_[*it];
}
const TypeEntry* RemClassRegistry::entryOf(const void* type) const {
    const auto it = byType_.constFind(type);
    return it == byType_.constEnd() ? nullptr : &types_[*it];
}

// Walks from the class to its bases, so an inherited array element finds the name registered on
// the class that declares it. An empty result means no name was given.
QString RemClassRegistry::itemName(const ClassInfo& cls, const char* element) const {
    for (const ClassInfo* c = &cls; c; c = c->base) {
        const auto it = items_.constFind(QLatin1String(c->name) + QLatin1Char('\n') + QLatin1String(element));
        if (it != items_.constEnd()) return *it;
    }
    return {};
}

// The map holds each registry through a pointer of its own, so the returned reference stays valid
// as other units are added.
UnitRegistry& unitRegistry(const QString& unit) {
    auto& all = units();
    auto it = all.find(unit);
    if (it == all.end()) it = all.emplace(unit, std::make_unique<UnitRegistry>(unit)).first;
    return *it->second;
}
// Does not create the unit, so a caller can tell one that never registered from one that did.
const UnitRegistry* findUnitRegistry(const QString& unit) {
    const auto& all = units();
    const auto it = all.find(unit);
    return it == all.end() ? nullptr : it->second.get();
}
const std::vector<LogEntry>& registrationLog() { return log(); }
void logRegistration(LogEntry e) { log().push_back(std::move(e)); }

const std::vector<LogEntry>& droppedRegistrationLog() { return descartados(); }

// The wire text comes with a length and needs no terminator. Comparing lengths first stops "Ab"
// from matching "Abc"; case counts, and unknown text gives -1.
int EnumInfo::ordinalOf(const char* wire, size_t length) const {
    for (size_t i = 0; i < values.size(); ++i)
        if (std::strlen(values[i]) == length && std::memcmp(values[i], wire, length) == 0) return int(i);
    return -1;
}

// A class counts as its own kind, so the walk starts at the class itself.
bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

// Copying the bytes lets an enumeration field be read without knowing its C++ type; the field has
// to be four bytes wide.
int32_t readOrdinal(const void* field) {
    int32_t v;
    std::memcpy(&v, field, sizeof v);
    return v;
}
void writeOrdinal(void* field, int32_t ordinal) { std::memcpy(field, &ordinal, sizeof ordinal); }

}  // namespace soap
