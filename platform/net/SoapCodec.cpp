/*
 * Turns method calls and records into SOAP 1.1 XML and replies back into typed values, driven by
 * runtime descriptors instead of code per type. Writing runs from writeRequest or writeRecord
 * through Writer, which appends to one buffer and keeps a stack of default namespaces. Reading
 * runs from readResponse or readRecord through parse to Reader, which walks the tree and stores
 * into void pointers cast by Kind. A Reader serves one reply, because its id index, caches and
 * limits build up as it goes, and the parsed document must outlive it.
 */
#include "platform/net/SoapCodec.h"
#include "platform/core/XmlSafeParse.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace soap {

namespace {

// ---------------------------------------------------------------- writing

void escape(QByteArray& out, const QByteArray& text, bool attribute) {
    // A carriage return is written as a reference because an XML parser turns a raw one into a
    // line feed. A double quote needs escaping only inside an attribute; in text it falls through
    // and is copied as it is.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '"':
            if (attribute) { out += "&quot;"; break; }
            [[fallthrough]];
        default: out += c;
        }
    }
}

// Appends XML to out while stack_ holds the default namespace in force at each open element, so
// xmlns appears only where it changes. Each open needs its close and each pushNs its popNs, or
// later elements are compared with the wrong namespace. The i, xsd and enc prefixes used here are
// not declared here: whoever writes the enclosing element must do it.
class Writer {
public:
    Writer(const UnitRegistry& unit, bool encoded) : unit_(unit), encoded_(encoded) {}
    QByteArray out;

    // Opens <name> in ns (empty: no namespace), declaring the default namespace when it changes.
    void open(const char* name, const QByteArray& ns, const QByteArray& attributes = {}) {
        out += '<';
        out += name;
        // On an empty stack the current namespace is empty, so a top element without a namespace
        // gets no declaration. An element without a namespace under one that has it gets an empty
        // xmlns, which cancels the inherited default.
        if (ns != current()) {
            out += " xmlns=\"";
            escape(out, ns, true);
            out += '"';
        }
        // Added as it stands: the caller escapes the values and starts the text with a space.
        out += attributes;
        out += '>';
        stack_.push_back(ns);
    }
    void close(const char* name) {
        out += "</";
        out += name;
        out += '>';
        stack_.pop_back();
    }
    void empty(const char* name, const QByteArray& ns, const QByteArray& attributes) {
        open(name, ns, attributes);
        // Takes back the closing bracket that open wrote last, so the tag can end itself. As close
        // is not called, the namespace is popped here.
        out.chop(1);
        out += "/>";
        stack_.pop_back();
    }
    void nil(const char* name, const QByteArray& ns) { empty(name, ns, " i:nil=\"true\""); }
    void simple(const char* name, const QByteArray& ns, const QByteArray& text, const char* xsdType) {
        QByteArray attrs;
        // A null xsdType leaves the type out even in encoded style; callers use it for enumeration
        // values, which have no built-in schema type.
        if (encoded_ && xsdType) attrs = QByteArray(" i:type=\"xsd:") + xsdType + '"';
        open(name, ns, attrs);
        escape(out, text, false);
        close(name);
    }
    // Sets the namespace in force without writing a tag, for a wrapper element that the caller
    // writes by hand.
    void pushNs(const QByteArray& ns) { stack_.push_back(ns); }
    void popNs() { stack_.pop_back(); }

    void record(const TRemotable& r, const char* name, const QByteArray& ns, const ClassInfo* declared);
    void value(const ElementInfo& el, TRemotable& r, const QByteArray& ns, const ClassInfo& owner);
    void recordArray(const RecordArrayBase& a, const ArrayInfo& info, const char* name, const QByteArray& ns,
                     const QString& item, bool nillable);
    // The entries of an array element of a record with inline arrays, with no wrapper.
    void inlineArray(const RecordArrayBase& a, const ElementInfo& el, const QByteArray& ns, const ClassInfo& owner);
    void valueArray(const void* field, const ArrayInfo& info, const char* name, const QByteArray& ns, const QString& item);
    void variant(const char* name, const QByteArray& ns, const QVariant& v);

    // Held by reference, so the registry must outlive the writer.
    const UnitRegistry& unit_;
    bool encoded_;

private:
    QByteArray current() const { return stack_.empty() ? QByteArray() : stack_.back(); }
    std::vector<QByteArray> stack_;
};

// Declares the t prefix on the same element, so the type name resolves wherever the element
// stands; only the i prefix must already be in scope.
QByteArray typeAttribute(const ClassInfo& cls) {
    return QByteArray(" xmlns:t=\"") + cls.ns + "\" i:type=\"t:" + cls.xmlName + '"';
}

// Members, XML name and namespace come from typeClass() of the record's runtime class. The
// declared class only decides whether a type attribute is needed, and it may be null, as in
// writeRecord; literal style then writes no type.
void Writer::record(const TRemotable& r, const char* name, const QByteArray& ns, const ClassInfo* declared) {
    const ClassInfo& cls = r.classInfo();
    const ClassInfo& tc = cls.typeClass();
    QByteArray attrs;
    // A record of another XML type than the element's says which it is.
    if (encoded_ || (declared && (std::strcmp(declared->xmlName, tc.xmlName) != 0 || std::strcmp(declared->ns, tc.ns) != 0)))
        attrs = typeAttribute(tc);
    open(name, ns, attrs);
    // An unqualified class puts its members in no namespace, and a namespace of the member's own
    // is then ignored too.
    const QByteArray childNs = tc.qualified ? QByteArray(tc.ns) : QByteArray();
    // The slot and flag accessors take a non-const record, but the writer only reads through them.
    auto& mr = const_cast<TRemotable&>(r);
    const bool inlineArrays = unit_.rem.serializeOptions(tc) & xoInlineArrays;
    for (const ElementInfo& el : tc.elements) {
        if (el.flag && !*el.flag(mr)) continue;  // an optional element is written only once assigned
        const QByteArray elNs = el.ns && tc.qualified ? QByteArray(el.ns) : childNs;
        if (inlineArrays && el.kind == Kind::RecordArray) inlineArray(*static_cast<RecordArrayBase*>(el.slot(mr)), el, elNs, tc);
        else value(el, mr, elNs, tc);
    }
    close(name);
}

// Writer and Reader both take the entry name from here, so what is written is also what is matched
// on reading. A registered item name wins over the element's own name.
QByteArray inlineItemName(const UnitRegistry& unit, const ClassInfo& owner, const ElementInfo& el) {
    const QString item = unit.rem.itemName(owner, el.name);
    return item.isEmpty() ? QByteArray(el.name) : item.toUtf8();
}

// The entries stand directly under the record, so an empty array leaves no trace in the XML,
// whereas recordArray still writes its wrapper.
void Writer::inlineArray(const RecordArrayBase& a, const ElementInfo& el, const QByteArray& ns, const ClassInfo& owner) {
    const QByteArray itemName = inlineItemName(unit_, owner, el);
    for (const auto& r : a.items) {
        // A null entry is written as a nil element, which keeps the count and the positions of the
        // others.
        if (!r) nil(itemName.constData(), ns);
        else record(*r, itemName.constData(), ns, el.array->itemClass);
    }
}

QByteArray number(qint64 v) { return QByteArray::number(v); }
// Seventeen significant digits let a double read back as the same value; 0.1 becomes
// 0.10000000000000001. The infinities and NaN take the XML Schema spellings, which Reader::real
// tests for.
QByteArray doubleText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
    return QByteArray::number(d, 'g', 17);
}

// An open type has to say what it holds, so the type attribute is written in both styles. It
// declares its own x prefix because the envelope declares xsd only in encoded style.
void Writer::variant(const char* name, const QByteArray& ns, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return nil(name, ns);
    const char* type = "string";
    QByteArray text;
    switch (v.typeId()) {
    case QMetaType::Bool: type = "boolean"; text = v.toBool() ? "true" : "false"; break;
    case QMetaType::Int: case QMetaType::Short: type = "int"; text = number(v.toInt()); break;
    // An unsigned 32-bit value goes out as long, since 4294967295 does not fit the schema's int.
    case QMetaType::LongLong: case QMetaType::UInt: type = "long"; text = number(v.toLongLong()); break;
    case QMetaType::Double: case QMetaType::Float: type = "double"; text = doubleText(v.toDouble()); break;
    // A type not listed above goes out as its toString text and is marked as string.
    default: text = v.toString().toUtf8();
    }
    open(name, ns, QByteArray(" xmlns:x=\"") + kXsdNs + "\" i:type=\"x:" + type + '"');
    escape(out, text, false);
    close(name);
}

void Writer::recordArray(const RecordArrayBase& a, const ArrayInfo& info, const char* name, const QByteArray& ns,
                         const QString& item, bool) {
    // An item name registered for this element overrides the one of the array type.
    const QByteArray itemName = (item.isEmpty() ? QString::fromLatin1(info.itemXmlName) : item).toUtf8();
    const QByteArray itemNs = encoded_ ? QByteArray() : QByteArray(info.ns);
    QByteArray attrs;
    // The encoded style states the item type and count up front: three items of a class with XML
    // name Foo give t:Foo[3]. Null entries are counted as well, since each is written as a nil
    // item below.
    if (encoded_)
        attrs = QByteArray(" xmlns:t=\"") + info.itemClass->ns + "\" i:type=\"enc:Array\" enc:arrayType=\"t:" +
                info.itemClass->xmlName + '[' + number(qint64(a.items.size())) + "]\"";
    open(name, ns, attrs);
    for (const auto& r : a.items) {
        if (!r) nil(itemName.constData(), itemNs);
        else record(*r, itemName.constData(), itemNs, info.itemClass);
    }
    close(name);
}

// The field is cast by itemKind without a check, so it must point at exactly the container that
// kind stands for here; a descriptor that disagrees with the field would read unrelated memory.
void Writer::valueArray(const void* field, const ArrayInfo& info, const char* name, const QByteArray& ns, const QString& item) {
    const QByteArray itemName = (item.isEmpty() ? QString::fromLatin1(info.itemXmlName) : item).toUtf8();
    const QByteArray itemNs(info.ns);
    open(name, ns);
    switch (info.itemKind) {
    case Kind::String:
        for (const QString& s : *static_cast<const std::vector<QString>*>(field)) simple(itemName, itemNs, s.toUtf8(), "string");
        break;
    case Kind::Int:
        for (int32_t v : *static_cast<const std::vector<int32_t>*>(field)) simple(itemName, itemNs, number(v), "int");
        break;
    case Kind::AnyType:
        for (const QVariant& v : *static_cast<const std::vector<QVariant>*>(field)) variant(itemName, itemNs, v);
        break;
    case Kind::Enumeration:
        // The ordinal indexes the table of names, so it is checked before use: with three values,
        // 0 to 2 pass, while -1 and 3 raise.
        for (int32_t o : static_cast<const EnumArrayBase*>(field)->ordinals) {
            if (o < 0 || size_t(o) >= info.itemEnum->values.size())
                throw core::Exception(QStringLiteral("Valor %1 fora da enumeração %2").arg(o).arg(QLatin1String(info.itemEnum->name)));
            simple(itemName, itemNs, info.itemEnum->values[o], nullptr);
        }
        break;
    default:
        throw core::Exception(QStringLiteral("Matriz %1 de tipo não suportado").arg(QLatin1String(info.name)));
    }
    close(name);
}

// Writes one member, reading its storage through el.slot and casting it by el.kind. The owner is
// needed only to look up the item name registered for an array member.
void Writer::value(const ElementInfo& el, TRemotable& r, const QByteArray& ns, const ClassInfo& owner) {
    void* f = el.slot(r);
    const bool nillable = isNillable(el.occurrence);
    switch (el.kind) {
    case Kind::String: simple(el.name, ns, static_cast<QString*>(f)->toUtf8(), "string"); break;
    case Kind::Int: simple(el.name, ns, number(*static_cast<int32_t*>(f)), "int"); break;
    case Kind::Long: simple(el.name, ns, number(*static_cast<int64_t*>(f)), "long"); break;
    case Kind::Byte: simple(el.name, ns, number(*static_cast<uint8_t*>(f)), "unsignedByte"); break;
    case Kind::Short: simple(el.name, ns, number(*static_cast<int16_t*>(f)), "short"); break;
    case Kind::Double: simple(el.name, ns, doubleText(*static_cast<double*>(f)), "double"); break;
    case Kind::Boolean: simple(el.name, ns, *static_cast<bool*>(f) ? "true" : "false", "boolean"); break;
    case Kind::Enumeration: {
        const int32_t o = readOrdinal(f);
        if (o < 0 || size_t(o) >= el.en->values.size())
            throw core::Exception(QStringLiteral("Valor %1 fora da enumeração %2").arg(o).arg(QLatin1String(el.en->name)));
        QByteArray attrs;
        // The type is the enumeration's own and not a built-in one, so simple cannot write it and
        // the element is opened by hand.
        if (encoded_) attrs = QByteArray(" xmlns:t=\"") + el.en->ns + "\" i:type=\"t:" + el.en->xmlName + '"';
        open(el.name, ns, attrs);
        escape(out, el.en->values[o], false);
        close(el.name);
        break;
    }
    case Kind::Decimal: {
        const auto& p = *static_cast<std::unique_ptr<TXSDecimal>*>(f);
        // A missing value still gets an element: nil where the occurrence allows it, otherwise 0.
        // Dates and records below follow the same pattern, with the text of a default date and
        // with an empty element.
        if (!p) nillable ? nil(el.name, ns) : simple(el.name, ns, "0", "decimal");
        else simple(el.name, ns, p->text(), "decimal");
        break;
    }
    case Kind::DateTime: {
        const auto& p = *static_cast<std::unique_ptr<TXSDateTime>*>(f);
        if (!p) nillable ? nil(el.name, ns) : simple(el.name, ns, TXSDateTime().text(), "dateTime");
        else simple(el.name, ns, p->text(), "dateTime");
        break;
    }
    case Kind::AnyType: variant(el.name, ns, *static_cast<QVariant*>(f)); break;
    case Kind::Record: {
        const auto& p = *static_cast<std::unique_ptr<TRemotable>*>(f);
        if (!p) nillable ? nil(el.name, ns) : empty(el.name, ns, {});
        else record(*p, el.name, ns, el.cls);
        break;
    }
    case Kind::RecordArray:
        recordArray(*static_cast<RecordArrayBase*>(f), *el.array, el.name, ns, unit_.rem.itemName(owner, el.name), nillable);
        break;
    case Kind::ValueArray: valueArray(f, *el.array, el.name, ns, unit_.rem.itemName(owner, el.name)); break;
    case Kind::XmlDocument: {
        open(el.name, ns);
        QByteArray xml = static_cast<XmlDocument*>(f)->xml;
        // An XML declaration may stand only at the very start of a document, so one that heads the
        // embedded text is cut off. The rest goes in unescaped and must be well formed for the
        // envelope to be so; its unprefixed names fall into the default namespace in force here.
        if (xml.startsWith("<?xml")) xml = xml.mid(xml.indexOf("?>") + 2);
        out += xml;
        close(el.name);
        break;
    }
    case Kind::ByteBody: simple(el.name, ns, static_cast<QByteArray*>(f)->toBase64(), "base64Binary"); break;
    }
}

// A parameter as a one-element pseudo record: the writer's element code serves both.
void writeParam(Writer& w, const ParamDesc& p, void* arg, const char* name, const QByteArray& ns, bool nillable,
                const QString& item) {
    // Unlike Writer::value, which gets the address of an owning pointer for decimals, dates and
    // records, this gets the object itself, and null stands for a missing one. An enumeration
    // arrives as a plain int32_t.
    switch (p.kind) {
    case Kind::String: w.simple(name, ns, static_cast<QString*>(arg)->toUtf8(), "string"); return;
    case Kind::Int: w.simple(name, ns, number(*static_cast<int32_t*>(arg)), "int"); return;
    case Kind::Long: w.simple(name, ns, number(*static_cast<int64_t*>(arg)), "long"); return;
    case Kind::Byte: w.simple(name, ns, number(*static_cast<uint8_t*>(arg)), "unsignedByte"); return;
    case Kind::Short: w.simple(name, ns, number(*static_cast<int16_t*>(arg)), "short"); return;
    case Kind::Double: w.simple(name, ns, doubleText(*static_cast<double*>(arg)), "double"); return;
    case Kind::Boolean: w.simple(name, ns, *static_cast<bool*>(arg) ? "true" : "false", "boolean"); return;
    case Kind::Enumeration: {
        const int32_t o = *static_cast<int32_t*>(arg);
        if (o < 0 || size_t(o) >= p.en->values.size())
            throw core::Exception(QStringLiteral("Valor %1 fora da enumeração %2").arg(o).arg(QLatin1String(p.en->name)));
        w.simple(name, ns, p.en->values[o], nullptr);
        return;
    }
    case Kind::Decimal: {
        auto* d = static_cast<const TXSDecimal*>(arg);
        if (!d) nillable ? w.nil(name, ns) : w.simple(name, ns, "0", "decimal");
        else w.simple(name, ns, d->text(), "decimal");
        return;
    }
    case Kind::DateTime: {
        auto* d = static_cast<const TXSDateTime*>(arg);
        if (!d) nillable ? w.nil(name, ns) : w.simple(name, ns, TXSDateTime().text(), "dateTime");
        else w.simple(name, ns, d->text(), "dateTime");
        return;
    }
    case Kind::AnyType: w.variant(name, ns, *static_cast<QVariant*>(arg)); return;
    case Kind::Record: {
        auto* r = static_cast<const TRemotable*>(arg);
        if (!r) nillable ? w.nil(name, ns) : w.empty(name, ns, {});
        else w.record(*r, name, ns, p.cls);
        return;
    }
    case Kind::RecordArray: w.recordArray(*static_cast<RecordArrayBase*>(arg), *p.array, name, ns, item, nillable); return;
    case Kind::ValueArray: w.valueArray(arg, *p.array, name, ns, item); return;
    case Kind::XmlDocument: w.open(name, ns); w.out += static_cast<XmlDocument*>(arg)->xml; w.close(name); return;
    case Kind::ByteBody: w.simple(name, ns, static_cast<QByteArray*>(arg)->toBase64(), "base64Binary"); return;
    }
}

// ---------------------------------------------------------------- reading

using Doc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

// XML_PARSE_NOCDATA merges CDATA sections into ordinary text nodes. The other two flags keep
// libxml2 from printing its own messages, so a failure is told by the exceptions below.
Doc parse(const QByteArray& xml) {
    // No network, no entities, no DTD: a reply is data only, refused where a DTD starts.
    const core::SafeParse parsed = core::parseXmlSafely(xml, XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (parsed.declaresDtd) throw ESOAPDecode(QStringLiteral("A resposta traz uma DTD, que SOAP não admite"));
    if (!parsed.doc) throw ESOAPDecode(QStringLiteral("A resposta não é um XML bem formado"));
    // The returned pointer owns the whole tree and frees it, so node pointers taken from it are
    // valid only while it lives.
    return Doc(parsed.doc, xmlFreeDoc);
}

// A null node gives false, so the result of firstElement can be passed straight in. Without ns the
// name alone decides, whatever the element's namespace.
bool is(const xmlNode* n, const char* name, const char* ns = nullptr) {
    if (!n || n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(n->name), name) != 0) return false;
    if (!ns) return true;
    return n->ns && std::strcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0;
}
// Skips comments and the whitespace between elements. A null node gives null, while nextElement
// needs a real one.
xmlNode* firstElement(xmlNode* n) {
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}
xmlNode* nextElement(xmlNode* n) {
    for (xmlNode* c = n->next; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}
// Joins the direct text children only; text inside child elements is left out. A comment can split
// a value into several nodes, so 12, a comment and 34 read as 1234.
QByteArray text(const xmlNode* n) {
    QByteArray t;
    for (const xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) t += reinterpret_cast<const char*>(c->content);
    return t;
}
// Null means the attribute is absent and an empty string that it is there without content. With a
// null ns only an attribute without a namespace matches. The text belongs to the tree and is not
// to be freed.
const char* attr(const xmlNode* n, const char* name, const char* ns) {
    for (const xmlAttr* a = n->properties; a; a = a->next)
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0 &&
            (ns ? a->ns && std::strcmp(reinterpret_cast<const char*>(a->ns->href), ns) == 0 : !a->ns))
            return a->children && a->children->content ? reinterpret_cast<const char*>(a->children->content) : "";
    return nullptr;
}
bool isNil(const xmlNode* n) {
    const char* v = attr(n, "nil", kXsiNs);
    // XML Schema lets a boolean be spelled 1 as well as true.
    return v && (std::strcmp(v, "true") == 0 || std::strcmp(v, "1") == 0);
}
QString elementName(const xmlNode* n) { return QString::fromUtf8(reinterpret_cast<const char*>(n->name)); }

// Decodes the elements of one reply. deref and derefCounted follow references, while record, fill
// and value call one another down the tree. The counters and caches are shared by all these calls,
// so the limits hold for the reply as a whole. An exception ends the reading: depth_ is lowered
// only on a normal return.
class Reader {
public:
    // `replySize`: the bytes of the reply; what its references may expand to is bounded by it.
    Reader(const UnitRegistry& unit, xmlNode* body, qsizetype replySize)
        : unit_(unit), body_(body), referenceBudget_(std::max<qint64>(replySize, kMinReferenceBudget)) {}

    // A referenced value other than a text is built again at every reference: each one counts
    // its target's size against the budget, so that a few bytes of references cannot hold
    // gigabytes of copies.
    xmlNode* derefCounted(xmlNode* n) {
        // A node without an href costs nothing. For a small reply the budget is its floor of
        // 1048576 bytes: a target of 1000 bytes may be referenced 1048 times, and the next
        // reference raises.
        xmlNode* target = deref(n);
        if (target == n) return target;
        referenceBytes_ += sizeOf(target);
        if (referenceBytes_ > referenceBudget_)
            throw ESOAPDecode(QStringLiteral("As referências da resposta se expandem além de %1 bytes").arg(referenceBudget_));
        return target;
    }

    // The node itself, or the one its href names (RPC/encoded multi-reference).
    xmlNode* deref(xmlNode* n) {
        const char* href = attr(n, "href", nullptr);
        if (!href) return n;
        if (href[0] != '#') throw ESOAPDecode(QStringLiteral("Referência externa \"%1\" não admitida").arg(QString::fromUtf8(href)));
        // The index is built at the first reference and covers only the direct children of the
        // body, so an id deeper down is not found. If an id is repeated, the last element wins,
        // because insert overwrites.
        if (ids_.isEmpty())
            for (xmlNode* c = firstElement(body_); c; c = nextElement(c))
                if (const char* id = attr(c, "id", nullptr)) ids_.insert(QByteArray(id), c);
        // Skips the leading # of the href. Only one step is followed: an href on the target itself
        // is not resolved here.
        xmlNode* target = ids_.value(QByteArray(href + 1));
        if (!target) throw ESOAPDecode(QStringLiteral("Referência \"%1\" sem elemento").arg(QString::fromUtf8(href)));
        return target;
    }

    // Picks the class to create for a node: the one its type attribute names, if it is registered
    // and fits the declared class, otherwise the declared one.
    const ClassInfo& classFor(xmlNode* n, const ClassInfo& declared) {
        const char* type = attr(n, "type", kXsiNs);
        if (!type) return declared;
        // For ns1:Foo the prefix is ns1 and the local name Foo. Without a colon the prefix is
        // empty, and the null passed on below asks libxml2 for the default namespace.
        const char* colon = std::strchr(type, ':');
        const QByteArray prefix = colon ? QByteArray(type, int(colon - type)) : QByteArray();
        const char* local = colon ? colon + 1 : type;
        xmlNs* ns = xmlSearchNs(n->doc, n, prefix.isEmpty() ? nullptr : reinterpret_cast<const xmlChar*>(prefix.constData()));
        const QString uri = ns ? QString::fromUtf8(reinterpret_cast<const char*>(ns->href)) : QString();
        // A type of the SOAP encoding itself does not name a record class, so the declared class
        // stands.
        if (uri == QLatin1String(kEncodingNs)) return declared;
        const TypeEntry* e = unit_.rem.lookup(uri, QString::fromUtf8(local));
        if (!e || e->what != TypeEntry::Class) {
            // A type the registry does not know as a class is still accepted when its local name
            // is that of the declared class.
            if (std::strcmp(local, declared.xmlName) == 0) return declared;
            throw ESOAPDecode(QStringLiteral("Tipo \"%1\" desconhecido em %2").arg(QString::fromUtf8(type), elementName(n)));
        }
        const auto* cls = static_cast<const ClassInfo*>(e->type);
        // The caller stores the object where the declared class is expected, so a class that does
        // not descend from it, or from its typeClass(), must not get through.
        if (!cls->isA(declared.typeClass()) && !cls->isA(declared))
            throw ESOAPDecode(QStringLiteral("Tipo \"%1\" não serve ao elemento %2").arg(QString::fromUtf8(type), elementName(n)));
        return *cls;
    }

    // Creates the record for a node and fills it. Through fill and value this calls itself for
    // nested records, so depth_ counts the records still open and records_ all those begun. A nil
    // is for the caller to handle first.
    std::unique_ptr<TRemotable> record(xmlNode* n, const ClassInfo& declared) {
        // References may point back up the tree; a record nested this deep is no reply of ours.
        if (++depth_ > kMaxDepth) throw ESOAPDecode(QStringLiteral("Registros aninhados além de %1 níveis").arg(kMaxDepth));
        if (++records_ > kMaxRecords) throw ESOAPDecode(QStringLiteral("A resposta traz mais de %1 registros").arg(kMaxRecords));
        xmlNode* target = deref(n);
        // A record has one owner: a referenced record is decoded once, and a second
        // reference to it (a loop or a shared one) is refused rather than copied.
        if (target != n && referencedRecords_.contains(target))
            throw ESOAPDecode(QStringLiteral("Referência \"#%1\" a um registro já lido").arg(QString::fromUtf8(attr(target, "id", nullptr))));
        // Marked before fill, so a record that refers back to itself is caught at the second
        // reference rather than at the depth limit.
        if (target != n) referencedRecords_.insert(target);
        n = target;
        const ClassInfo& cls = classFor(n, declared);
        std::unique_ptr<TRemotable> r = cls.create();
        fill(*r, n);
        --depth_;
        return r;
    }

    // Children are matched by name and not by position, so members may come in another order or be
    // missing. A member without an element keeps what create() gave it, and its flag is left
    // alone, which tells an absent element from an empty one.
    void fill(TRemotable& r, xmlNode* n) {
        const ClassInfo& tc = r.classInfo().typeClass();
        const auto els = tc.elements;
        // Inline arrays: each entry stands as an element of its own under the entry name.
        std::vector<std::pair<QByteArray, const ElementInfo*>> inlineArrays;
        if (unit_.rem.serializeOptions(tc) & xoInlineArrays)
            for (const ElementInfo& el : els)
                if (el.kind == Kind::RecordArray) inlineArrays.emplace_back(inlineItemName(unit_, tc, el), &el);
        size_t hint = 0;
        for (xmlNode* c = firstElement(n); c; c = nextElement(c)) {
            const auto entry = std::find_if(inlineArrays.begin(), inlineArrays.end(), [&](const auto& a) {
                return a.first == reinterpret_cast<const char*>(c->name);
            });
            if (entry != inlineArrays.end()) {
                const ElementInfo& el = *entry->second;
                if (tc.qualified && !(c->ns && std::strcmp(reinterpret_cast<const char*>(c->ns->href), tc.ns) == 0))
                    throw ESOAPDecode(QStringLiteral("O elemento %1 de %2 veio fora do seu namespace").arg(elementName(c), QLatin1String(tc.xmlName)));
                // Entries arrive one by one and may be mixed with other members, so each is
                // appended and nothing is cleared here. A nil element keeps its place as a null
                // entry.
                static_cast<RecordArrayBase*>(el.slot(r))->items.push_back(isNil(c) ? nullptr : record(c, *el.array->itemClass));
                if (el.flag) *el.flag(r) = true;
                continue;
            }
            const ElementInfo* found = nullptr;
            for (size_t k = 0; k < els.size(); ++k) {
                // The search starts just after the last match, so elements in descriptor order are
                // found at the first comparison. With five members and hint 3 the order tried is
                // 3, 4, 0, 1, 2; a hint of 5 wraps to 0.
                const size_t i = (hint + k) % els.size();
                if (std::strcmp(els[i].name, reinterpret_cast<const char*>(c->name)) == 0) {
                    found = &els[i];
                    hint = i + 1;
                    break;
                }
            }
            if (!found) continue;  // an element the contract does not know is passed over
            // A namespace given for the member itself takes precedence over that of the class. For
            // an unqualified class the namespace is not looked at.
            if (tc.qualified && !(c->ns && std::strcmp(reinterpret_cast<const char*>(c->ns->href), found->ns ? found->ns : tc.ns) == 0))
                throw ESOAPDecode(QStringLiteral("O elemento %1 de %2 veio fora do seu namespace").arg(elementName(c), QLatin1String(tc.xmlName)));
            element(*found, found->slot(r), c, tc);
            if (found->flag) *found->flag(r) = true;
        }
    }

    void element(const ElementInfo& el, void* f, xmlNode* c, const ClassInfo& owner) {
        value(el.kind, el.cls, el.en, el.array, el.name, f, c, &owner);
    }

    // Decodes one element into f, which is cast by kind; members, parameters and results all end
    // up here. The cls pointer is used only for records, en only for enumerations and array only
    // for the two array kinds, so the others may be null. For parameters and results owner is
    // null.
    void value(Kind kind, const ClassInfo* cls, const EnumInfo* en, const ArrayInfo* array, const char* name, void* f,
               xmlNode* c, const ClassInfo* owner) {
        // Kept because record has to see the reference itself. Given the target instead, it could
        // not tell that the record came by href and would not notice a second reference to it.
        xmlNode* const given = c;
        // Must be read before c moves on to the target, whose own attributes say nothing about how
        // it was reached.
        const bool referenced = attr(c, "href", nullptr);
        // Texts are shared and records have one owner: neither is copied per reference.
        c = kind == Kind::String || kind == Kind::Record ? deref(c) : derefCounted(c);
        const bool nil = isNil(c);
        switch (kind) {
        // A nil text becomes a null string, and a nil decimal, date or record a null pointer.
        // Numbers and booleans have no such value, so an empty nil element raises there when its
        // text is parsed.
        case Kind::String: *static_cast<QString*>(f) = nil ? QString() : string(c, referenced); return;
        // The bounds passed are those of the field's type, so the narrowing cast cannot change the
        // value; the other integer kinds do the same.
        case Kind::Int: *static_cast<int32_t*>(f) = int32_t(integer(c, INT32_MIN, INT32_MAX)); return;
        case Kind::Long: *static_cast<int64_t*>(f) = integer(c, INT64_MIN, INT64_MAX); return;
        case Kind::Byte: *static_cast<uint8_t*>(f) = uint8_t(integer(c, 0, 255)); return;
        case Kind::Short: *static_cast<int16_t*>(f) = int16_t(integer(c, INT16_MIN, INT16_MAX)); return;
        case Kind::Double: *static_cast<double*>(f) = real(c); return;
        case Kind::Boolean: *static_cast<bool*>(f) = boolean(c); return;
        case Kind::Enumeration: writeOrdinal(f, ordinal(*en, c)); return;
        case Kind::Decimal:
            *static_cast<std::unique_ptr<TXSDecimal>*>(f) = nil ? nullptr : std::make_unique<TXSDecimal>(text(c));
            return;
        case Kind::DateTime:
            *static_cast<std::unique_ptr<TXSDateTime>*>(f) = nil ? nullptr : std::make_unique<TXSDateTime>(TXSDateTime::parse(text(c)));
            return;
        case Kind::AnyType: *static_cast<QVariant*>(f) = variant(c); return;
        case Kind::Record:
            *static_cast<std::unique_ptr<TRemotable>*>(f) = nil ? nullptr : record(given, *cls);
            return;
        case Kind::RecordArray: {
            auto& items = static_cast<RecordArrayBase*>(f)->items;
            // Reading replaces what the array held. A nil array and an empty one both end up
            // empty.
            items.clear();
            if (nil) return;
            // Each child element counts as an item, whatever its name.
            for (xmlNode* i = firstElement(c); i; i = nextElement(i))
                items.push_back(isNil(i) ? nullptr : record(i, *array->itemClass));
            return;
        }
        // A null node stands for nil, and values then leaves the container empty.
        case Kind::ValueArray: values(*array, f, nil ? nullptr : c); return;
        case Kind::XmlDocument: {
            QByteArray xml;
            if (!nil) {
                xmlBufferPtr buf = xmlBufferCreate();
                // The children are dumped one after another into the same buffer, which leaves out
                // the element's own tag. The bytes are copied before the buffer is freed.
                for (xmlNode* i = c->children; i; i = i->next) xmlNodeDump(buf, c->doc, i, 0, 0);
                xml = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
                xmlBufferFree(buf);
            }
            static_cast<XmlDocument*>(f)->xml = xml;
            return;
        }
        // In its default mode fromBase64 skips characters outside the alphabet, so line breaks
        // inside the text are ignored and bad input does not raise.
        case Kind::ByteBody: *static_cast<QByteArray*>(f) = QByteArray::fromBase64(text(c).trimmed()); return;
        }
        (void)name;
        (void)owner;
    }

    // Replaces the contents of the container that itemKind stands for, with the same casts as
    // Writer::valueArray. Items other than texts go through derefCounted, so each reference to one
    // counts against the budget.
    void values(const ArrayInfo& a, void* f, xmlNode* c) {
        switch (a.itemKind) {
        case Kind::String: {
            auto& v = *static_cast<std::vector<QString>*>(f);
            v.clear();
            for (xmlNode* i = c ? firstElement(c) : nullptr; i; i = nextElement(i)) {
                // Texts use plain deref, because string keeps a single decoded copy for each
                // referenced node.
                const bool referenced = attr(i, "href", nullptr);
                v.push_back(string(deref(i), referenced));
            }
            return;
        }
        case Kind::Int: {
            auto& v = *static_cast<std::vector<int32_t>*>(f);
            v.clear();
            for (xmlNode* i = c ? firstElement(c) : nullptr; i; i = nextElement(i)) v.push_back(int32_t(integer(derefCounted(i), INT32_MIN, INT32_MAX)));
            return;
        }
        case Kind::AnyType: {
            auto& v = *static_cast<std::vector<QVariant>*>(f);
            v.clear();
            for (xmlNode* i = c ? firstElement(c) : nullptr; i; i = nextElement(i)) v.push_back(variant(derefCounted(i)));
            return;
        }
        case Kind::Enumeration: {
            auto& v = static_cast<EnumArrayBase*>(f)->ordinals;
            v.clear();
            for (xmlNode* i = c ? firstElement(c) : nullptr; i; i = nextElement(i)) v.push_back(ordinal(*a.itemEnum, derefCounted(i)));
            return;
        }
        default: throw ESOAPDecode(QStringLiteral("Matriz %1 de tipo não suportado").arg(QLatin1String(a.name)));
        }
    }

    // A referenced text is decoded once; every reference shares it.
    QString string(xmlNode* c, bool referenced) {
        if (!referenced) return QString::fromUtf8(text(c));
        // Keyed by the target node. QString shares its data implicitly, so returning the cached
        // text adds a reference count and not another copy of the characters.
        auto it = texts_.find(c);
        if (it == texts_.end()) it = texts_.insert(c, QString::fromUtf8(text(c)));
        return *it;
    }

    // Reads a decimal integer within lo and hi, both included. For a byte, 255 passes and 300
    // raises although it parses.
    static int64_t integer(xmlNode* c, int64_t lo, int64_t hi) {
        const QByteArray t = text(c).trimmed();
        char* end = nullptr;
        // Cleared first because strtoll sets errno on overflow but does not reset it on success.
        errno = 0;
        const long long v = std::strtoll(t.constData(), &end, 10);
        // Empty text has its own test, since strtoll would return 0 for it with nothing left over.
        // The character at end catches trailing matter: 12a stops at the a.
        if (t.isEmpty() || *end || errno == ERANGE || v < lo || v > hi)
            throw ESOAPDecode(QStringLiteral("\"%1\" não é um inteiro válido em %2").arg(QString::fromUtf8(t), elementName(c)));
        return v;
    }
    static double real(xmlNode* c) {
        const QByteArray t = text(c).trimmed();
        // These spellings are tested first because they are those of XML Schema. The conversion
        // below uses the C locale, so the decimal separator is a dot whatever the system's
        // settings.
        if (t == "INF") return HUGE_VAL;
        if (t == "-INF") return -HUGE_VAL;
        if (t == "NaN") return NAN;
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok) throw ESOAPDecode(QStringLiteral("\"%1\" não é um número em %2").arg(QString::fromUtf8(t), elementName(c)));
        return v;
    }
    // Accepts the four spellings of XML Schema and nothing else; case counts, so True raises.
    static bool boolean(xmlNode* c) {
        const QByteArray t = text(c).trimmed();
        if (t == "true" || t == "1") return true;
        if (t == "false" || t == "0") return false;
        throw ESOAPDecode(QStringLiteral("\"%1\" não é um valor lógico em %2").arg(QString::fromUtf8(t), elementName(c)));
    }
    static int32_t ordinal(const EnumInfo& en, xmlNode* c) {
        const QByteArray t = text(c).trimmed();
        // A negative result means the text is not among the enumeration's values.
        const int o = en.ordinalOf(t.constData(), size_t(t.size()));
        if (o < 0)
            throw ESOAPDecode(QStringLiteral("Valor \"%1\" desconhecido na enumeração %2").arg(QString::fromUtf8(t), QLatin1String(en.name)));
        return o;
    }
    // The type attribute decides the kind of value, and without one the text is taken as a string.
    // Types not tested for below, such as decimal or dateTime, stay as text too, so nothing of
    // their precision is lost.
    static QVariant variant(xmlNode* c) {
        if (isNil(c)) return {};
        const QByteArray t = text(c);
        const char* type = attr(c, "type", kXsiNs);
        // Only the part after the colon is compared: x:int and xsd:int both give int.
        const char* local = type ? (std::strchr(type, ':') ? std::strchr(type, ':') + 1 : type) : "string";
        if (!std::strcmp(local, "int") || !std::strcmp(local, "short")) return QVariant(int(integer(c, INT32_MIN, INT32_MAX)));
        if (!std::strcmp(local, "long")) return QVariant(qlonglong(integer(c, INT64_MIN, INT64_MAX)));
        if (!std::strcmp(local, "boolean")) return QVariant(boolean(c));
        if (!std::strcmp(local, "double")) return QVariant(real(c));
        return QVariant(QString::fromUtf8(t));
    }

private:
    // The bytes of a node's text and of its descendants', once per node.
    qint64 sizeOf(const xmlNode* n) {
        // The size is remembered for each node, so many references to one large target walk its
        // subtree only once.
        if (auto it = sizes_.constFind(n); it != sizes_.constEnd()) return *it;
        qint64 size = 0;
        for (const xmlNode* c = n->children; c; c = c->next) {
            // The name counts twice, for the start and the end tag: an element ab holding xyz adds
            // 3 + 4 = 7 to its parent. Attributes are not counted.
            if (c->type == XML_ELEMENT_NODE) size += sizeOf(c) + 2 * qint64(std::strlen(reinterpret_cast<const char*>(c->name)));
            else if (c->content) size += qint64(std::strlen(reinterpret_cast<const char*>(c->content)));
        }
        sizes_.insert(n, size);
        return size;
    }

    // Bounds the recursion of record and with it the use of the call stack.
    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxRecords = 100000;  // per reply
    // The least that references may expand to, so that a short reply with a few shared values is
    // not refused.
    static constexpr qint64 kMinReferenceBudget = 1 << 20;
    const UnitRegistry& unit_;
    xmlNode* body_;
    // Filled by deref at the first reference. Like the other node-keyed members it points into the
    // parsed tree, which must not change while the reader is in use.
    QHash<QByteArray, xmlNode*> ids_;
    QSet<const xmlNode*> referencedRecords_;
    QHash<const xmlNode*, QString> texts_;
    int depth_ = 0;
    int records_ = 0;
    qint64 referenceBudget_;
    qint64 referenceBytes_ = 0;
    QHash<const xmlNode*, qint64> sizes_;
};

// Gives the XML inside the node without the node's own tag, so the nested elements of a fault's
// detail are kept where text would drop them.
QString dump(xmlNode* n) {
    QByteArray xml;
    xmlBufferPtr buf = xmlBufferCreate();
    for (xmlNode* i = n->children; i; i = i->next) xmlNodeDump(buf, n->doc, i, 0, 0);
    xml = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return QString::fromUtf8(xml).trimmed();
}

// Finds the Body of the envelope, or raises the fault it carries. As the fault is handled here,
// readResponse goes on only with an ordinary reply.
xmlNode* bodyOf(xmlDocPtr doc) {
    xmlNode* env = xmlDocGetRootElement(doc);
    if (!is(env, "Envelope", kEnvelopeNs)) throw ESOAPDecode(QStringLiteral("A resposta não é um envelope SOAP 1.1"));
    for (xmlNode* c = firstElement(env); c; c = nextElement(c))
        if (is(c, "Body", kEnvelopeNs)) {
            xmlNode* first = firstElement(c);
            if (is(first, "Fault", kEnvelopeNs)) {
                QString code, text, detail;
                for (xmlNode* f = firstElement(first); f; f = nextElement(f)) {
                    // The namespace is left open because SOAP 1.1 has these children unqualified.
                    // The function is spelled soap::text because the local variable text hides it.
                    if (is(f, "faultcode")) code = QString::fromUtf8(soap::text(f)).trimmed();
                    else if (is(f, "faultstring")) text = QString::fromUtf8(soap::text(f));
                    else if (is(f, "detail")) detail = dump(f);
                }
                throw ESOAPFault(code, text, detail);
            }
            return c;
        }
    throw ESOAPDecode(QStringLiteral("O envelope SOAP não tem corpo"));
}

}  // namespace

// ---------------------------------------------------------------- calls

namespace {

// Case and surrounding blanks are ignored. Any other name, and an empty one too, means UTF-8 to
// the callers.
bool encodingLatin1(const QString& encoding) {
    const QString e = encoding.trimmed().toUpper();
    return e == QLatin1String("ISO-8859-1") || e == QLatin1String("LATIN1") || e == QLatin1String("ISO8859-1");
}

// The UTF-8 envelope in the interface's encoding: Latin-1 bytes with its declaration, each
// character beyond Latin-1 written as a character reference.
QByteArray inEncoding(const QByteArray& utf8, const InterfaceEntry& iface) {
    if (!encodingLatin1(iface.encoding)) return utf8;
    const QString text = QString::fromUtf8(utf8);
    QByteArray out;
    out.reserve(utf8.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t c = it->unicode();
        // A character beyond U+FFFF takes two UTF-16 units. They are joined so that one reference
        // is written for it: U+1F600 gives the number 128512, while two references to surrogates
        // would not be valid XML.
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        // Up to 0xFF the code point is the Latin-1 byte itself, so é becomes 0xE9, and the euro
        // sign becomes a reference with the number 8364. References are allowed in text and
        // attribute values but not in names, so element names must stay within Latin-1.
        if (c <= 0xFF) out += char(c);
        else out += "&#" + QByteArray::number(uint(c)) + ';';
    }
    const QByteArray utf8Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    // The declaration has to match the bytes that follow, or the receiver would decode them as
    // UTF-8.
    if (out.startsWith(utf8Declaration)) out.replace(0, utf8Declaration.size(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    return out;
}

}  // namespace

// Uses the same test as inEncoding, so the name given here agrees with the bytes writeRequest
// returns.
QByteArray envelopeEncoding(const InterfaceEntry& iface) { return encodingLatin1(iface.encoding) ? "ISO-8859-1" : "utf-8"; }

// Writes the whole envelope in UTF-8 and converts it once at the end. The args run parallel to
// m.params, so there must be an entry for each parameter, even for the out ones, which are
// skipped.
QByteArray writeRequest(const UnitRegistry& unit, const InterfaceEntry& iface, const MethodDesc& m, Args args) {
    const bool document = iface.options & ioDocument;
    Writer w(unit, !document);
    w.out.reserve(4096);
    w.out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    w.out += QByteArray("<s:Envelope xmlns:s=\"") + kEnvelopeNs + "\" xmlns:i=\"" + kXsiNs + '"';
    // Writer uses these prefixes only in encoded style, so the document style does without them.
    if (!document) w.out += QByteArray(" xmlns:xsd=\"") + kXsdNs + "\" xmlns:enc=\"" + kEncodingNs + "\" s:encodingStyle=\"" + kEncodingNs + '"';
    w.out += "><s:Body>";
    const QByteArray serviceNs = iface.ns.toUtf8();
    if (document) {
        w.open(m.name, serviceNs);
    } else {
        // The method element takes its namespace by prefix, which leaves the default one unset:
        // parts without a namespace then need no declaration. pushNs records that state for the
        // writer.
        w.out += QByteArray("<n:") + m.name + " xmlns:n=\"" + serviceNs + "\">";
        w.pushNs({});
    }
    const QString method = QLatin1String(m.name);
    for (size_t i = 0; i < m.params.size(); ++i) {
        const ParamDesc& p = m.params[i];
        if (p.dir == ParamDir::Out) continue;
        const ParamEntry* reg = iface.param(method, QLatin1String(p.name));
        // The order decides: the service's namespace or none according to the style, then one
        // registered for the parameter, and last the unqualified flag, which overrides both.
        QByteArray ns = document ? serviceNs : QByteArray();
        if (reg && !reg->ns.isEmpty()) ns = reg->ns.toUtf8();
        if (reg && (reg->flags & mfUnqualified)) ns.clear();
        // Without a registration a missing value is not written as nil but as the default or empty
        // element that writeParam gives it.
        const bool nillable = reg && (reg->flags & mfNillable);
        writeParam(w, p, args[i], p.name, ns, nillable, reg ? reg->itemName : QString());
    }
    if (document) {
        w.close(m.name);
    } else {
        w.popNs();
        w.out += QByteArray("</n:") + m.name + '>';
    }
    w.out += "</s:Body></s:Envelope>";
    return inEncoding(w.out, iface);
}

// Stores the out parameters and the result as their elements turn up. Both args and result are
// cast by kind in Reader::value, so each must point at the storage of its kind; for a record that
// is an owning pointer. If an exception is raised midway, values already stored stay.
void readResponse(const UnitRegistry& unit, const InterfaceEntry& iface, const MethodDesc& m, const QByteArray& reply,
                  void* result, Args args) {
    Doc doc = parse(reply);
    xmlNode* body = bodyOf(doc.get());
    xmlNode* response = firstElement(body);
    if (!response) throw ESOAPDecode(QStringLiteral("A resposta de %1 veio vazia").arg(QLatin1String(m.name)));
    // For a method named Foo the first element of the body has to be FooResponse.
    const QByteArray expected = QByteArray(m.name) + "Response";
    if (std::strcmp(reinterpret_cast<const char*>(response->name), expected.constData()) != 0)
        throw ESOAPDecode(QStringLiteral("Esperava %1 e veio %2").arg(QString::fromUtf8(expected), elementName(response)));
    // The reader gets the body and not the response element, because elements named by references
    // stand beside the response.
    Reader r(unit, body, reply.size());
    const bool document = iface.options & ioDocument;
    const MethodEntry* info = iface.method(QLatin1String(m.name));
    const QByteArray returnName = info && !info->returnName.isEmpty() ? info->returnName.toUtf8() : QByteArray(m.name) + "Result";
    bool resultSeen = false;
    for (xmlNode* c = firstElement(response); c; c = nextElement(c)) {
        bool matched = false;
        for (size_t i = 0; i < m.params.size(); ++i) {
            const ParamDesc& p = m.params[i];
            // Parameters that go both ways are read back here as well; only pure inputs are passed
            // over.
            if (p.dir == ParamDir::In || std::strcmp(p.name, reinterpret_cast<const char*>(c->name)) != 0) continue;
            r.value(p.kind, p.cls, p.en, p.array, p.name, args[i], c, nullptr);
            matched = true;
        }
        // Parameters are matched before the result, so that in RPC style an out part is not taken
        // for it. Once the result is found, further unmatched parts are ignored.
        if (matched || !m.hasResult || resultSeen) continue;
        // Document style names the result element; RPC takes the first other part.
        if (document && std::strcmp(returnName.constData(), reinterpret_cast<const char*>(c->name)) != 0) continue;
        const ParamDesc& p = m.result;
        if (p.kind == Kind::Record) {
            auto& out = *static_cast<std::unique_ptr<TRemotable>*>(result);
            out = isNil(c) ? nullptr : r.record(c, *p.cls);
        } else {
            r.value(p.kind, p.cls, p.en, p.array, p.name, result, c, nullptr);
        }
        resultSeen = true;
    }
    // A method without a result may answer with an empty response element, but a declared result
    // has to be there.
    if (m.hasResult && !resultSeen)
        throw ESOAPDecode(QStringLiteral("A resposta de %1 não traz %2").arg(QLatin1String(m.name), QString::fromUtf8(returnName)));
}

// Writes one record as a document of its own in literal style. No declared class is given, so the
// root carries no type attribute.
QByteArray writeRecord(const UnitRegistry& unit, const TRemotable& record, const char* name, const char* ns) {
    Writer w(unit, false);
    w.out += QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    // The xsi prefix rides on the element itself.
    const int at = int(w.out.size());
    w.record(record, name, QByteArray(ns), nullptr);
    // Nil members and type attributes inside the record use the i prefix, which here has no
    // envelope to declare it. The first closing bracket after at ends the root's start tag, since
    // brackets in attribute values are escaped, and the declaration is inserted just ahead of it.
    const int close = int(w.out.indexOf('>', at));
    const int slash = w.out[close - 1] == '/' ? close - 1 : close;
    w.out.insert(slash, QByteArray(" xmlns:i=\"") + kXsiNs + '"');
    return w.out;
}

// The root serves as the reader's body, so references are looked up among its direct children. The
// record holds decoded values and not nodes, so the document can be freed on return.
std::unique_ptr<TRemotable> readRecord(const UnitRegistry& unit, const ClassInfo& cls, const QByteArray& xml) {
    Doc doc = parse(xml);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    Reader r(unit, root, xml.size());
    return r.record(root, cls);
}

}  // namespace soap
