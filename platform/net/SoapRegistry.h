#pragma once
// The registries of port types and remotable types. Each proxy unit registers into a
// registry of its own, so a lookup by namespace and XML name stays inside its service;
// every registration is also appended to one ordered log of the whole library.
#include "platform/net/SoapTypes.h"

#include <QHash>
#include <QString>

#include <span>
#include <vector>

namespace soap {

enum class ParamDir : uint8_t { In, Var, Out };

// The static shape of one operation parameter or result (from the contract table).
struct ParamDesc {
    const char* name;
    Kind kind;
    const ClassInfo* cls;
    const EnumInfo* en;
    const ArrayInfo* array;
    ParamDir dir;
};
struct MethodDesc {
    const char* name;
    std::span<const ParamDesc> params;
    bool hasResult;
    ParamDesc result;
};
struct InterfaceInfo {
    const char* name;
    const char* guid;
    std::span<const MethodDesc> methods;
    const MethodDesc* method(const QString& name) const;
};

enum InvokeOption : unsigned { ioDefault = 0, ioDocument = 1, ioLiteral = 2 };
// mfUnqualified: a document-style parameter written in no namespace.
enum MemberFlag : unsigned { mfNone = 0, mfOptional = 1, mfNillable = 2, mfUnqualified = 4 };
// xoInlineArrays: the record's array elements are written without a wrapper, each entry as an
// element of its own under the entry name, and read back the same way.
enum SerializeOption : unsigned { xoNone = 0, xoInlineArrays = 1 };
enum MultiRefOption { ocDefault, ocMultiRef, ocNoMultiRef };

// "[Key=\"value\", Key2=\"value\"]" read into its pairs; raises core::Exception on bad text.
QHash<QString, QString> parseAttributes(const QString& text);

struct ParamEntry {
    QString method, name, externalName, ns, itemName;
    unsigned flags = 0;
};
struct MethodEntry {
    QString name, externalName, returnName;
    unsigned flags = 0;
};
struct InterfaceEntry {
    const InterfaceInfo* info = nullptr;
    QString ns, externalName, documentation, encoding, soapAction;
    unsigned options = ioDefault;
    std::vector<MethodEntry> methods;
    std::vector<ParamEntry> params;
    const MethodEntry* method(const QString& name) const;
    const ParamEntry* param(const QString& method, const QString& name) const;
    QString actionOf(const QString& method) const;
};

struct LogEntry {
    QString unit;
    QString call;    // RegisterInterface, RegisterXSClass, ...
    QString subject; // the interface, type or class name
    QString detail;  // method, element or parameter
};

class InvRegistry {
public:
    explicit InvRegistry(QString unit) : unit_(std::move(unit)) {}
    void RegisterInterface(const InterfaceInfo& info, const QString& ns, const QString& externalName,
                           const QString& documentation, const QString& encoding);
    void RegisterDefaultSOAPAction(const InterfaceInfo& info, const QString& action);
    void RegisterInvokeOptions(const InterfaceInfo& info, unsigned options);
    void RegisterMethodInfo(const InterfaceInfo& info, const QString& method, const QString& externalName,
                            const QString& attributes, unsigned flags);
    void RegisterParamInfo(const InterfaceInfo& info, const QString& method, const QString& param,
                           const QString& externalName, const QString& attributes, unsigned flags);
    const InterfaceEntry* find(const InterfaceInfo& info) const;
    const std::vector<InterfaceEntry>& interfaces() const { return interfaces_; }

private:
    InterfaceEntry* entry(const InterfaceInfo& info, const char* call);
    QString unit_;
    std::vector<InterfaceEntry> interfaces_;
};

struct TypeEntry {
    enum What { Class, Enumeration, Array } what;
    const void* type;  // ClassInfo, EnumInfo or ArrayInfo
    QString ns, name, xmlName;
};

class RemClassRegistry {
public:
    explicit RemClassRegistry(QString unit) : unit_(std::move(unit)) {}
    void RegisterXSClass(const ClassInfo& cls, const QString& ns, const QString& name, const QString& externalName,
                         bool isScalar = false, MultiRefOption multiRef = ocDefault);
    void RegisterXSInfo(const EnumInfo& en, const QString& ns, const QString& name, const QString& externalName);
    void RegisterXSInfo(const ArrayInfo& array, const QString& ns, const QString& name, const QString& externalName);
    void RegisterExternalPropName(const ClassInfo& cls, const QString& element, const QString& attributes);
    void RegisterSerializeOptions(const ClassInfo& cls, unsigned options);

    // The first type registered under a namespace and XML name; null when none.
    const TypeEntry* lookup(const QString& ns, const QString& xmlName) const;
    const TypeEntry* entryOf(const void* type) const;
    // The item name registered for an array element, on the class or its type class.
    QString itemName(const ClassInfo& cls, const char* element) const;
    // The options registered for the class or its type class.
    unsigned serializeOptions(const ClassInfo& cls) const;
    const std::vector<TypeEntry>& types() const { return types_; }
    int itemNameCount() const { return int(items_.size()); }

private:
    void add(TypeEntry e, const char* call);
    QString unit_;
    std::vector<TypeEntry> types_;
    QHash<QString, int> byXml_;            // ns + '\n' + xml name -> first index
    QHash<const void*, int> byType_;
    QHash<QString, QString> items_;        // class name + '\n' + element -> item name
    QHash<const void*, bool> registeredClasses_;
    QHash<const void*, unsigned> options_;
};

// The registries of one proxy unit.
struct UnitRegistry {
    explicit UnitRegistry(const QString& unit) : name(unit), inv(unit), rem(unit) {}
    QString name;
    InvRegistry inv;
    RemClassRegistry rem;
};

// The unit's registry, made on first use; the same object for the life of the process.
UnitRegistry& unitRegistry(const QString& unit);
const UnitRegistry* findUnitRegistry(const QString& unit);
// Every registration of every unit, in the order made.
const std::vector<LogEntry>& registrationLog();
void logRegistration(LogEntry e);
// The registrations dropped because they name an interface, operation or class the unit's registry
// does not hold (the last field says why), in the order met.
const std::vector<LogEntry>& droppedRegistrationLog();

}  // namespace soap
