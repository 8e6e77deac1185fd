#pragma once
// Tree work shared by the node, list and document objects (libxml2 inside).
#include "platform/xml/XmlDocument.h"
#include <libxml/tree.h>

namespace xml {

struct Tree {
    static const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
    static const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
    static QString str(const xmlChar* s) { return s ? QString::fromUtf8(c(s)) : QString(); }

    static bool isElement(const xmlNode* n) { return n->type == XML_ELEMENT_NODE; }
    static bool isText(const xmlNode* n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }
    static const xmlChar* href(const xmlNode* n) { return n->ns ? n->ns->href : nullptr; }

    // The tag as qualified (prefix:local) or local name.
    static bool nameIs(const xmlNode* n, const char* tag);
    // The namespace a lookup under parent asks for: the given one, else the parent's own.
    static bool inNamespace(const xmlNode* n, const xmlNode* parent, const char* ns);
    static xmlNode* findChild(xmlNode* parent, const char* tag, const char* ns);
    static xmlAttr* findAttribute(xmlNode* node, const char* name);
    static QString qualifiedName(const xmlNode* n);

    // A new empty element in the parent's namespace (or ns), before `before` or appended.
    static xmlNode* newElement(TXMLDocument& doc, xmlNode* parent, const char* tag, const char* ns, xmlNode* before);
    static xmlNode* childAt(xmlNode* parent, int index);
    static int childCount(const xmlNode* parent);

    // The single text node rule.
    static QString elementText(TXMLDocument& doc, xmlNode* element);
    static void setElementText(TXMLDocument& doc, xmlNode* element, const QString& value);
    static QString attributeValue(const xmlAttr* attr);

    [[noreturn]] static void notFound(const char* name);
    [[noreturn]] static void notSingleText(const xmlNode* element);
    [[noreturn]] static void outOfBounds(int index);
};

}  // namespace xml
