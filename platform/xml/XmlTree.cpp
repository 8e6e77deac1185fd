/*
 * Works directly on libxml2's linked nodes: it finds, counts, creates and reads elements and
 * attributes by following the children and next pointers. Child lookups put each element through a
 * name test and a namespace test. Changes go straight into the tree and mark the document as
 * modified. Element text is accepted only as one text or CDATA node; other content ends in an
 * exception.
 */
#include "platform/xml/XmlTree.h"
#include "platform/xml/XmlErrors.h"
#include <cstring>
#include <strings.h>

namespace xml {

bool Tree::nameIs(const xmlNode* n, const char* tag) {
    const char* name = c(n->name);
    if (std::strcmp(name, tag) == 0) return true;
    if (!n->ns || !n->ns->prefix) return false;
    const char* prefix = c(n->ns->prefix);
    const std::size_t len = std::strlen(prefix);
    // With prefix "a" and name "b", the tag "a:b" passes: one byte equals the prefix, tag[1] is
    // the colon and the rest is "b". strncmp has to come first, because its match proves that tag
    // is long enough for tag[len] to be read.
    return std::strncmp(tag, prefix, len) == 0 && tag[len] == ':' && std::strcmp(tag + len + 1, name) == 0;
}

bool Tree::inNamespace(const xmlNode* n, const xmlNode* parent, const char* ns) {
    const xmlChar* want = ns ? x(ns) : href(parent);
    // An empty ns, unlike a null one, accepts only nodes that have no namespace.
    if (!want || !*want) return !ns || !n->ns;  // a parent without namespace imposes none
    if (!ns && n->ns == parent->ns) return true;
    const xmlChar* have = href(n);
    return have && strcasecmp(c(have), c(want)) == 0;
}

xmlNode* Tree::findChild(xmlNode* parent, const char* tag, const char* ns) {
    for (xmlNode* n = parent->children; n; n = n->next)
        if (isElement(n) && nameIs(n, tag) && inNamespace(n, parent, ns)) return n;
    return nullptr;
}

xmlAttr* Tree::findAttribute(xmlNode* node, const char* name) {
    // nameIs reads only name and ns, which libxml2 keeps at the same offsets in xmlAttr and
    // xmlNode, so the cast works for it.
    for (xmlAttr* a = node->properties; a; a = a->next)
        if (nameIs(reinterpret_cast<xmlNode*>(a), name)) return a;
    return nullptr;
}

QString Tree::qualifiedName(const xmlNode* n) {
    if (n->type == XML_TEXT_NODE) return QStringLiteral("#text");
    if (n->type == XML_CDATA_SECTION_NODE) return QStringLiteral("#cdata-section");
    if (n->type == XML_COMMENT_NODE) return QStringLiteral("#comment");
    if (n->ns && n->ns->prefix) return str(n->ns->prefix) + u':' + str(n->name);
    return str(n->name);
}

xmlNode* Tree::newElement(TXMLDocument& doc, xmlNode* parent, const char* tag, const char* ns, xmlNode* before) {
    xmlNsPtr space = parent->ns;
    const bool own = !ns || (space && strcasecmp(c(space->href), ns) == 0);
    if (!own) space = xmlSearchNsByHref(doc.doc_, parent, x(ns));
    // A prefix in the tag is dropped; the one written out comes from the namespace set on the
    // element.
    const char* local = std::strchr(tag, ':') ? std::strchr(tag, ':') + 1 : tag;
    xmlNode* made = xmlNewDocNode(doc.doc_, nullptr, x(local), nullptr);
    if (!own && !space) space = xmlNewNs(made, x(ns), nullptr);  // declared on the new element
    xmlSetNs(made, own ? parent->ns : space);
    // before must already be a child of parent. In this branch parent->last stays right, since the
    // new node goes ahead of an existing one.
    if (before) {
        made->parent = parent;
        made->next = before;
        made->prev = before->prev;
        if (before->prev) before->prev->next = made;
        else parent->children = made;
        before->prev = made;
    } else {
        made->parent = parent;
        made->prev = parent->last;
        if (parent->last) parent->last->next = made;
        else parent->children = made;
        parent->last = made;
    }
    doc.childrenChanged(parent);
    doc.markModified();
    return made;
}

// Counts nodes of every type, as childCount does, so text and comments take up an index too. An
// index past the end gives null.
xmlNode* Tree::childAt(xmlNode* parent, int index) {
    if (index < 0) return nullptr;
    xmlNode* n = parent->children;
    for (; n && index > 0; n = n->next) --index;
    return n;
}

int Tree::childCount(const xmlNode* parent) {
    int count = 0;
    for (const xmlNode* n = parent->children; n; n = n->next) ++count;
    return count;
}

QString Tree::elementText(TXMLDocument& doc, xmlNode* element) {
    xmlNode* first = element->children;
    if (!first) {
        // The framework gives an empty element its empty text node on read.
        xmlNode* text = xmlNewDocTextLen(doc.doc_, x(""), 0);
        text->parent = element;
        element->children = element->last = text;
        doc.markModified();
        return QString();
    }
    if (first->next || !isText(first)) notSingleText(element);
    return str(first->content);
}

void Tree::setElementText(TXMLDocument& doc, xmlNode* element, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    xmlNode* first = element->children;
    if (!first) {
        xmlNode* text = xmlNewDocTextLen(doc.doc_, x(utf8.constData()), utf8.size());
        text->parent = element;
        element->children = element->last = text;
    } else if (!first->next && isText(first)) {
        // The length is in UTF-8 bytes, not in QString characters: "ç" is one character but two
        // bytes.
        xmlNodeSetContentLen(first, x(utf8.constData()), utf8.size());
    } else {
        notSingleText(element);
    }
    doc.markModified();
}

QString Tree::attributeValue(const xmlAttr* attr) {
    const xmlNode* first = attr->children;
    if (!first) return QString();
    if (!first->next && first->type == XML_TEXT_NODE) return str(first->content);
    // Several nodes or an entity reference are joined into one newly allocated string, which must
    // be released with xmlFree after the copy.
    xmlChar* joined = xmlNodeListGetString(attr->doc, attr->children, 1);
    QString value = str(joined);
    xmlFree(joined);
    return value;
}

void Tree::notFound(const char* name) {
    throw EXMLDocError(QStringLiteral("Node \"%1\" not found").arg(QString::fromUtf8(name)));
}

void Tree::notSingleText(const xmlNode* element) {
    throw EXMLDocError(QStringLiteral("Element \"%1\" does not contain a single text node").arg(qualifiedName(element)));
}

void Tree::outOfBounds(int index) {
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

}  // namespace xml
