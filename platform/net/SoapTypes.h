#pragma once
// Remotable records described by static metadata: every generated class carries a
// descriptor of its elements in wire order, and the codecs walk that descriptor.
#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace soap {

enum class Kind : uint8_t {
    String, Int, Long, Byte, Short, Double, Boolean, Enumeration, Decimal, DateTime, AnyType,
    Record, RecordArray, ValueArray, XmlDocument, ByteBody
};

enum class Occurrence : uint8_t { Required, Nillable, Optional, OptionalNillable };
inline bool isOptional(Occurrence o) { return o == Occurrence::Optional || o == Occurrence::OptionalNillable; }
inline bool isNillable(Occurrence o) { return o == Occurrence::Nillable || o == Occurrence::OptionalNillable; }

// A reply that does not fit the contract: unknown enumeration value, bad number, wrong type.
class ESOAPDecode : public core::Exception {
public:
    using core::Exception::Exception;
};

struct ClassInfo;
class TRemotable;

struct EnumInfo {
    const char* name;
    const char* xmlName;
    const char* ns;  // namespace URI
    std::span<const char* const> values;  // wire names in ordinal order
    int ordinalOf(const char* wire, size_t length) const;  // -1 when unknown
};

struct ArrayInfo {
    const char* name;
    const char* xmlName;
    const char* ns;
    Kind itemKind;                 // Record, String, Int, AnyType, Enumeration or Byte
    const ClassInfo* itemClass;    // records
    const EnumInfo* itemEnum;      // enumeration values
    const char* itemXmlName;       // the item type's XML name
};

struct ElementInfo {
    const char* name;
    Kind kind;
    Occurrence occurrence;
    const ClassInfo* cls;     // Record
    const EnumInfo* en;       // Enumeration
    const ArrayInfo* array;   // RecordArray, ValueArray
    void* (*slot)(TRemotable&);   // the value field, in its canonical storage
    bool* (*flag)(TRemotable&);   // the specified flag; null for a required element
    const char* ns = nullptr;     // an inherited element's own namespace; null: the class's
};

struct ClassInfo {
    const char* name;
    const char* xmlName;
    const char* ns;
    const ClassInfo* base;        // the type class of an element class, else null
    bool qualified;               // elements in the class's namespace
    std::span<const ElementInfo> elements;  // of the type class; an element class has none
    std::unique_ptr<TRemotable> (*create)();
    const ClassInfo& typeClass() const { return base ? *base : *this; }
    bool isA(const ClassInfo& other) const;  // this class or one derived from it
};

// Base of every record. A record owns what its record, decimal, dateTime and array-of-record
// elements hold; destroying it releases them in the order its generated destructor gives.
class TRemotable {
public:
    TRemotable() = default;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
    virtual ~TRemotable() = default;
    virtual const ClassInfo& classInfo() const = 0;
};

// Exact decimal: the lexical text kept as given, checked against the XML Schema form.
class TXSDecimal {
public:
    TXSDecimal() = default;
    explicit TXSDecimal(QByteArray text);  // raises ESOAPDecode when not a decimal
    const QByteArray& text() const { return text_; }
    static bool isLexical(const QByteArray& text);

private:
    QByteArray text_ = "0";
};

// dateTime with its offset from UTC, as the wire carries it. A parsed value that is not changed
// is written back as it came (every fractional digit, "+00:00" or "Z").
class TXSDateTime {
public:
    TXSDateTime() = default;
    TXSDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, int offsetMinutes,
                bool hasOffset = true);
    static TXSDateTime parse(const QByteArray& text);  // raises ESOAPDecode, also for an impossible date or time
    QByteArray text() const;
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, millisecond = 0;
    int offsetMinutes = 0;
    bool hasOffset = false;

private:
    bool igual(const TXSDateTime& o) const;
    QByteArray lexical_;  // the parsed text
    std::shared_ptr<const TXSDateTime> lido_;  // the fields as parsed
};

// An owned record element: held through the base, read through the element's type.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(std::unique_ptr<T> p) : p_(std::move(p)) {}
    Owned(Owned&&) noexcept = default;
    Owned& operator=(Owned&&) noexcept = default;
    T* get() const { return static_cast<T*>(p_.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return bool(p_); }
    std::unique_ptr<T> release() { return std::unique_ptr<T>(static_cast<T*>(p_.release())); }
    void reset() { p_.reset(); }
    std::unique_ptr<TRemotable>& base() { return p_; }

private:
    std::unique_ptr<TRemotable> p_;
};

// An owned array of records.
struct RecordArrayBase {
    std::vector<std::unique_ptr<TRemotable>> items;
};
template <class T>
class RecordArray : public RecordArrayBase {
public:
    RecordArray() = default;
    RecordArray(RecordArray&&) noexcept = default;
    RecordArray& operator=(RecordArray&&) noexcept = default;
    size_t size() const { return items.size(); }
    T* operator[](size_t i) const { return static_cast<T*>(items[i].get()); }
    void push_back(std::unique_ptr<T> r) { items.push_back(std::move(r)); }
    std::unique_ptr<T> take(size_t i) { return std::unique_ptr<T>(static_cast<T*>(items[i].release())); }
};

// Values of an enumeration held by ordinal.
struct EnumArrayBase {
    std::vector<int32_t> ordinals;
};
template <class E>
class EnumArray : public EnumArrayBase {
public:
    size_t size() const { return ordinals.size(); }
    E operator[](size_t i) const { return E(ordinals[i]); }
    void push_back(E e) { ordinals.push_back(int32_t(e)); }
};

// A whole XML document carried as one element's content.
struct XmlDocument {
    QByteArray xml;
};

using ByteBody = QByteArray;

// The storage the codecs see behind each kind of field.
template <class F> inline void* canonical(F& f) { return &f; }
template <class T> inline void* canonical(Owned<T>& f) { return &f.base(); }
template <class T> inline void* canonical(RecordArray<T>& f) { return static_cast<RecordArrayBase*>(&f); }
template <class E> inline void* canonical(EnumArray<E>& f) { return static_cast<EnumArrayBase*>(&f); }

template <class> struct MemberClass;
template <class C, class F> struct MemberClass<F C::*> { using type = C; };

template <auto M>
void* slot(TRemotable& r) {
    using C = typename MemberClass<decltype(M)>::type;
    return canonical(static_cast<C&>(r).*M);
}
template <auto M>
bool* flag(TRemotable& r) {
    using C = typename MemberClass<decltype(M)>::type;
    return &(static_cast<C&>(r).*M);
}

// Enumeration fields are the generated enum types with int32_t underneath.
int32_t readOrdinal(const void* field);
void writeOrdinal(void* field, int32_t ordinal);

}  // namespace soap
