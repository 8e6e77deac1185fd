/*
 * Implements the node objects and their lists straight on the libxml2 nodes, so that content is
 * read from the tree on each call and not cached. Access by name goes through childNode and
 * attributeText, which create what is absent when the document has auto-create on and otherwise
 * raise an error. Nodes are handed out through the document's nodeFor, which asks the parent's
 * classFor which class to make. Removal goes through the document's detach, so objects over a
 * removed node stay valid until the document closes.
 */
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlTree.h"
#include <libxml/xmlsave.h>
#include <cstring>
#include <strings.h>

namespace xml {

void NodeStore::clear() {
    // The objects were built by placement new in memory_, whose release runs no destructors. Each
    // is therefore destroyed by hand, which frees what it owns elsewhere, such as its
    // registrations, and this must come before the release.
    for (TXMLNode* n : made_) n->~TXMLNode();
    made_.clear();
    memory_.release();
}

const NodeClass TXMLNode::Class{"TXMLNode", "IXMLNode", &createNode<TXMLNode>, nullptr, 0};

// Separate from construction because the create functions build objects without arguments.
// makeList calls it too, for list objects that share the node but are not entered in its _private.
void TXMLNode::attach(_xmlNode* node, TXMLDocument* doc, const NodeClass* cls) {
    node_ = node;
    doc_ = doc;
    class_ = cls;
}

const NodeClass* TXMLNode::classFor(_xmlNode* child) const {
    if (!Tree::isElement(child)) return &Class;
    // The first match wins, so a run-time registration hides one of the class table for the same
    // tag and namespace. An empty namespace is passed on as null, meaning this node's own.
    for (const Registered& r : registered_)
        if (Tree::nameIs(child, r.tag.constData()) && Tree::inNamespace(child, node_, r.ns.isEmpty() ? nullptr : r.ns.constData()))
            return r.cls;
    for (std::size_t i = 0; i < class_->childCount; ++i) {
        const ChildRegistration& r = class_->children[i];
        if (Tree::nameIs(child, r.tag) && Tree::inNamespace(child, node_, r.namespaceURI)) return r.nodeClass;
    }
    return &Class;
}

void TXMLNode::RegisterChildNode(const QString& tag, const NodeClass& cls, const QString& namespaceURI) {
    const QByteArray t = tag.toUtf8(), ns = namespaceURI.toUtf8();
    bool replaced = false;
    // Registering the same tag and namespace again replaces the class in place, leaving one entry.
    // Tags must match exactly, namespaces without regard to case.
    for (Registered& r : registered_)
        if (r.tag == t && r.ns.compare(ns, Qt::CaseInsensitive) == 0) r.cls = &cls, replaced = true;
    if (!replaced) registered_.push_back({t, ns, &cls});
    // Children already wrapped get objects of the new class on their next use.
    for (xmlNode* n = node_->children; n; n = n->next) n->_private = nullptr;
    // Lists filter by class, so other children may now be items and remembered positions and
    // counts must be dropped.
    doc_->classesChanged();
}

NodeType TXMLNode::nodeType() const {
    switch (node_->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_ATTRIBUTE_NODE: return NodeType::Attribute;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_ENTITY_REF_NODE: return NodeType::EntityRef;
    case XML_PI_NODE: return NodeType::ProcessingInstr;
    case XML_COMMENT_NODE: return NodeType::Comment;
    default: return NodeType::Other;
    }
}

QString TXMLNode::NodeName() const { return Tree::qualifiedName(node_); }
// For elements and attributes libxml2 keeps the name without its prefix; other kinds of node
// answer with NodeName.
QString TXMLNode::LocalName() const { return Tree::isElement(node_) || node_->type == XML_ATTRIBUTE_NODE ? Tree::str(node_->name) : NodeName(); }
QString TXMLNode::Prefix() const { return node_->ns ? Tree::str(node_->ns->prefix) : QString(); }
QString TXMLNode::NamespaceURI() const { return Tree::str(Tree::href(node_)); }

QString TXMLNode::Text() {
    // An xmlAttr starts with the same fields as an xmlNode, so node_ can hold either, but it has
    // no content field: its text lies in child nodes.
    if (node_->type == XML_ATTRIBUTE_NODE) return Tree::attributeValue(reinterpret_cast<xmlAttr*>(node_));
    if (Tree::isElement(node_)) return Tree::elementText(*doc_, node_);
    return Tree::str(node_->content);
}

void TXMLNode::SetText(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (node_->type == XML_ATTRIBUTE_NODE) {
        xmlSetProp(node_->parent, node_->name, Tree::x(utf8.constData()));
        doc_->markModified();
    } else if (Tree::isElement(node_)) {
        Tree::setElementText(*doc_, node_, value);
    } else {
        xmlNodeSetContentLen(node_, Tree::x(utf8.constData()), utf8.size());
        doc_->markModified();
    }
}

bool TXMLNode::IsTextElement() const {
    // Exactly one child, a text node: true for <a>x</a>, false for <a/> and for <a>x<b/></a>.
    return Tree::isElement(node_) && node_->children && !node_->children->next && Tree::isText(node_->children);
}

bool TXMLNode::HasChildNodes() const { return node_->children != nullptr; }

TXMLNodeList TXMLNode::ChildNodes() { return TXMLNodeList(this, false); }
TXMLNodeList TXMLNode::AttributeNodes() { return TXMLNodeList(this, true); }

TXMLNode* TXMLNode::ParentNode() const {
    // The parent of the document element is the document node itself, which is reported as no
    // parent.
    return node_->parent && node_->parent->type != XML_DOCUMENT_NODE ? doc_->nodeFor(node_->parent) : nullptr;
}
TXMLNode* TXMLNode::NextSibling() const { return node_->next ? doc_->nodeFor(node_->next) : nullptr; }
TXMLNode* TXMLNode::PreviousSibling() const { return node_->prev ? doc_->nodeFor(node_->prev) : nullptr; }

QString TXMLNode::Attributes(const QString& name) { return attributeText(name.toUtf8().constData()); }
void TXMLNode::SetAttribute(const QString& name, const QString& value) { setAttributeText(name.toUtf8().constData(), value); }
bool TXMLNode::HasAttribute(const QString& name) const { return Tree::findAttribute(node_, name.toUtf8().constData()) != nullptr; }

TXMLNode* TXMLNode::AddChild(const QString& tag, int index) { return AddChild(tag, QString(), index); }

TXMLNode* TXMLNode::AddChild(const QString& tag, const QString& namespaceURI, int index) {
    // With three children, 0 to 2 insert before that child, -1 and 3 append, and 4 raises before
    // anything is made.
    if (index < -1 || index > Tree::childCount(node_)) Tree::outOfBounds(index);
    const QByteArray t = tag.toUtf8(), ns = namespaceURI.toUtf8();
    xmlNode* made = Tree::newElement(*doc_, node_, t.constData(), ns.isEmpty() ? nullptr : ns.constData(), Tree::childAt(node_, index));
    return doc_->nodeFor(made);
}

QByteArray TXMLNode::XML() const {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(save, node_);
    // Closing the save context flushes it into the buffer, so the content may be read only after
    // this.
    xmlSaveClose(save);
    QByteArray out(Tree::c(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return out;
}

QString TXMLNode::childText(const char* tag, const char* ns) {
    // With auto-create on, this read can add an empty element to the tree.
    return Tree::elementText(*doc_, childNode(tag, ns)->node_);
}

void TXMLNode::setChildText(const char* tag, const QString& value, const char* ns) {
    Tree::setElementText(*doc_, childNode(tag, ns)->node_, value);
}

TXMLNode* TXMLNode::childNode(const char* tag, const char* ns) {
    xmlNode* found = Tree::findChild(node_, tag, ns);
    if (!found) {
        if (!doc_->NodeAutoCreate()) Tree::notFound(tag);
        // New elements go last, so the order of first access shows in the saved XML: reading b and
        // then a, both absent, leaves b before a.
        found = Tree::newElement(*doc_, node_, tag, ns, nullptr);
    }
    return doc_->nodeFor(found);
}

QString TXMLNode::attributeText(const char* name) {
    if (const xmlAttr* a = Tree::findAttribute(node_, name)) return Tree::attributeValue(a);
    if (!doc_->NodeAutoCreate()) Tree::notFound(name);
    // The read leaves an empty attribute behind and marks the document modified; the next read
    // finds it.
    xmlNewProp(node_, Tree::x(name), Tree::x(""));
    doc_->markModified();
    return QString();
}

void TXMLNode::setAttributeText(const char* name, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (xmlAttr* a = Tree::findAttribute(node_, name)) {
        xmlNodeSetContentLen(reinterpret_cast<xmlNode*>(a), Tree::x(utf8.constData()), utf8.size());
    } else {
        xmlNewProp(node_, Tree::x(name), Tree::x(utf8.constData()));
    }
    doc_->markModified();
}

void throwCastError(const TXMLNode* node, const NodeClass& wanted) {
    // A null node has no name or class to report, so it gets its own wording.
    const QString found = node ? QStringLiteral("node \"%1\", namespace \"%2\", class %3")
                                     .arg(node->NodeName(), node->NamespaceURI(), QString::fromUtf8(node->nodeClass().className))
                               : QStringLiteral("no node");
    throw EIntfCastError(QStringLiteral("Interface not supported (%1; %2)").arg(QString::fromUtf8(wanted.interfaceName), found));
}

// ---- child and attribute lists ----

int TXMLNodeList::Count() const {
    // Every kind of child counts here, whitespace text between elements too, so positions differ
    // from those of a TXMLNodeCollection.
    if (!attributes_) return Tree::childCount(owner_->node_);
    int count = 0;
    for (xmlAttr* a = owner_->node_->properties; a; a = a->next) ++count;
    return count;
}

TXMLNode* TXMLNodeList::Get(int index) const {
    xmlNode* n = nullptr;
    if (attributes_) {
        xmlAttr* a = owner_->node_->properties;
        for (int i = 0; a && i < index; ++i) a = a->next;
        // For a negative index the loop does not run and a is still the first attribute; this test
        // keeps Get(-1) from returning it.
        n = index >= 0 ? reinterpret_cast<xmlNode*>(a) : nullptr;
    } else {
        n = Tree::childAt(owner_->node_, index);
    }
    if (!n) Tree::outOfBounds(index);
    return owner_->doc_->nodeFor(n);
}

// An empty list gives nullptr, where Get(0) would raise.
TXMLNode* TXMLNodeList::First() const { return Count() ? Get(0) : nullptr; }
TXMLNode* TXMLNodeList::Last() const { return Count() ? Get(Count() - 1) : nullptr; }

// Compares tree nodes, not objects, and counts as Get does, so the result can be passed to Get or
// Delete.
int TXMLNodeList::IndexOf(const TXMLNode* node) const {
    int i = 0;
    if (attributes_) {
        for (xmlAttr* a = owner_->node_->properties; a; a = a->next, ++i)
            if (reinterpret_cast<xmlNode*>(a) == node->node_) return i;
    } else {
        for (xmlNode* n = owner_->node_->children; n; n = n->next, ++i)
            if (n == node->node_) return i;
    }
    return -1;
}

TXMLNode* TXMLNodeList::FindNode(const QString& name) const {
    const QByteArray tag = name.toUtf8();
    if (attributes_) {
        xmlAttr* a = Tree::findAttribute(owner_->node_, tag.constData());
        return a ? owner_->doc_->nodeFor(reinterpret_cast<xmlNode*>(a)) : nullptr;
    }
    xmlNode* n = Tree::findChild(owner_->node_, tag.constData(), nullptr);
    return n ? owner_->doc_->nodeFor(n) : nullptr;
}

TXMLNode* TXMLNodeList::FindNode(const QString& name, const QString& namespaceURI) const {
    // Attributes are looked up by name alone, whatever namespace is given.
    if (attributes_ || namespaceURI.isEmpty()) return FindNode(name);
    const QByteArray tag = name.toUtf8(), ns = namespaceURI.toUtf8();
    xmlNode* n = Tree::findChild(owner_->node_, tag.constData(), ns.constData());
    return n ? owner_->doc_->nodeFor(n) : nullptr;
}

TXMLNode* TXMLNodeList::Nodes(const QString& name) const {
    if (!attributes_) return owner_->childNode(name.toUtf8().constData());
    // Called for its effect: it creates the absent attribute or raises, so the lookup after it
    // finds one.
    owner_->Attributes(name);
    return FindNode(name);
}

void TXMLNodeList::Delete(int index) {
    // Get raises on a bad index, before the tree is touched.
    TXMLNode* n = Get(index);
    owner_->doc_->detach(n->node_);
}

int TXMLNodeList::Remove(TXMLNode* node) {
    const int index = IndexOf(node);
    // A node that is not in this list gives -1 and stays where it is.
    if (index >= 0) owner_->doc_->detach(node->node_);
    return index;
}

// The rest move up after each removal, so position 0 is deleted until none are left.
void TXMLNodeList::Clear() {
    while (Count() > 0) Delete(0);
}

}  // namespace xml
