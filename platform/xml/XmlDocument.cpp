/*
 * Owns a libxml2 tree together with the objects wrapped round its nodes. Loading only stores the
 * bytes; activation, asked for directly or through DocumentElement or GetDocBinding, parses them.
 * Each wrapped node points to its object through _private, and nodeFor makes missing objects with
 * the class given by the parent's registrations or, at the root, by the binding. Nodes taken out
 * of the tree wait in detached_ until close releases everything.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/core/XmlSafeParse.h"
#include "platform/xml/XmlTree.h"
#include <QFile>
#include <libxml/parser.h>
#include <mutex>
#include <strings.h>

namespace xml {

namespace {
void initParser() {
    // Documents may be constructed on several threads; one runs the libxml2 set-up while the
    // others wait for it.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

TXMLDocument::TXMLDocument() { initParser(); }

TXMLDocument::~TXMLDocument() { close(); }

void TXMLDocument::close() {
    // The objects go before the nodes they point to. Detached nodes are no longer reached by
    // xmlFreeDoc, so they are freed singly, and before the document, whose dictionary may hold
    // their names. The loaded text and the root binding survive, so a later activation parses the
    // same text again.
    objects_.clear();
    for (xmlNode* n : detached_) {
        if (n->type == XML_ATTRIBUTE_NODE) xmlFreeProp(reinterpret_cast<xmlAttr*>(n));
        else xmlFreeNode(n);
    }
    detached_.clear();
    classesChanged();
    if (doc_) xmlFreeDoc(doc_);
    doc_ = nullptr;
    modified_ = false;
}

void TXMLDocument::LoadFromXML(const QByteArray& bytes) {
    close();
    // The text is not checked here; a malformed one raises its error on activation.
    original_ = bytes;
    loaded_ = true;
}

void TXMLDocument::LoadFromXML(const QString& text) { LoadFromXML(text.toUtf8()); }

void TXMLDocument::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    // Raised before anything is closed, so a file that cannot be opened leaves the current
    // document as it was.
    if (!file.open(QIODevice::ReadOnly))
        throw EXMLDocError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    LoadFromXML(file.readAll());
}

void TXMLDocument::SetActive(bool active) {
    if (!active) {
        close();
        return;
    }
    // Activating again keeps the tree and its edits; only closing first brings back the loaded
    // text.
    if (doc_) return;
    if (!loaded_) {
        // A document given no text starts empty; a loaded text, even blank, must parse.
        doc_ = xmlNewDoc(Tree::x("1.0"));
        return;
    }
    // Whitespace between elements is kept; no network, no DTD, no entity expansion: a text
    // that declares a DTD is refused where the declaration starts.
    const core::SafeParse parsed = core::parseXmlSafely(original_, XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (parsed.declaresDtd)
        throw EXMLDocError(QStringLiteral("O XML declara uma DTD ou entidades, o que um documento fiscal não usa; o arquivo foi recusado."));
    if (!parsed.doc)
        throw EXMLDocError(QStringLiteral("O texto não é um XML bem formado (linha %1, coluna %2): %3")
                               .arg(parsed.line).arg(parsed.column).arg(QString::fromUtf8(parsed.reason)));
    // Set only after both checks, so a refused text leaves the document inactive.
    doc_ = parsed.doc;
}

QByteArray TXMLDocument::SaveToXML() const {
    if (!doc_) return QByteArray();
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc_, &buffer, &size, "UTF-8");
    QByteArray out(Tree::c(buffer), size);
    xmlFree(buffer);
    return out;
}

TXMLNode* TXMLDocument::DocumentElement() {
    if (!doc_) SetActive(true);
    xmlNode* root = xmlDocGetRootElement(doc_);
    return root ? nodeFor(root) : nullptr;
}

TXMLNode* TXMLDocument::GetDocBinding(const QString& tag, const NodeClass& cls, const QString& namespaceURI) {
    // The binding is stored before activation because nodeFor reads it when the root is wrapped.
    rootTag_ = tag.toUtf8();
    rootNamespace_ = namespaceURI.toUtf8();
    rootClass_ = &cls;
    if (!doc_) SetActive(true);
    else retireObjects();
    // An existing root is kept whatever its name; if tag or namespace differ from the binding,
    // nodeFor gives it the plain node class.
    if (!xmlDocGetRootElement(doc_)) {
        xmlNode* root = xmlNewDocNode(doc_, nullptr, Tree::x(rootTag_.constData()), nullptr);
        // The null prefix makes this the default namespace, written as a plain xmlns on the root.
        if (!rootNamespace_.isEmpty()) xmlSetNs(root, xmlNewNs(root, Tree::x(rootNamespace_.constData()), nullptr));
        xmlDocSetRootElement(doc_, root);
        markModified();
    }
    return DocumentElement();
}

TXMLNode* TXMLDocument::nodeFor(_xmlNode* node) {
    if (node->_private) return static_cast<TXMLNode*>(node->_private);
    const NodeClass* cls = &TXMLNode::Class;
    xmlNode* parent = node->parent;
    if (parent && parent->type == XML_ELEMENT_NODE) {
        // Recurses upwards: asking for c in a/b/c with nothing wrapped yet makes the objects of a,
        // b and c in that order.
        cls = nodeFor(parent)->classFor(node);
    } else if (rootClass_ && Tree::isElement(node) && Tree::nameIs(node, rootTag_.constData())) {
        const xmlChar* href = Tree::href(node);
        const bool match = rootNamespace_.isEmpty() ? !href : href && strcasecmp(Tree::c(href), rootNamespace_.constData()) == 0;
        if (match) cls = rootClass_;
    }
    return wrap(node, cls);
}

TXMLNode* TXMLDocument::wrap(_xmlNode* node, const NodeClass* cls) {
    TXMLNode* raw = cls->create(objects_);
    raw->attach(node, this, cls);
    // Set before AfterConstruction, so that a nodeFor on this node from inside it finds this
    // object and does not make a second.
    node->_private = raw;
    raw->AfterConstruction();
    return raw;
}

void TXMLDocument::retireObjects() {
    // Objects handed out stay alive (and keep their classes); nodes get new ones on next use.
    struct Walk {
        static void clear(xmlNode* n) {
            for (; n; n = n->next) {
                n->_private = nullptr;
                if (n->type == XML_ELEMENT_NODE) {
                    // Attributes hang from properties, not children, so the walk down would miss
                    // them.
                    for (xmlAttr* a = n->properties; a; a = a->next) a->_private = nullptr;
                    clear(n->children);
                }
            }
        }
    };
    if (!objects_.empty()) Walk::clear(doc_->children);
    classesChanged();
}

// The stamp lives on the parent's object; a parent without one (never used, or
// its objects made anew) cannot tell its lists apart, so every cursor starts over.
void TXMLDocument::childrenChanged(const _xmlNode* parent) {
    if (auto* owner = static_cast<TXMLNode*>(parent->_private)) ++owner->childStamp_;
    else classesChanged();
}

std::uint64_t TXMLDocument::childStamp(const _xmlNode* parent) const {
    const auto* owner = static_cast<const TXMLNode*>(parent->_private);
    // A parent without an object reads as 0; changes under it move the class epoch instead.
    return owner ? owner->childStamp_ : 0;
}

void TXMLDocument::detach(_xmlNode* node) {
    // Kept until the document closes, so that objects over it stay valid.
    if (node->parent) childrenChanged(node->parent);
    // The parent had to be told first, because unlinking clears node->parent.
    xmlUnlinkNode(node);
    detached_.push_back(node);
    markModified();
}

}  // namespace xml
