#pragma once
// The XML document object: holds the text as received, parses it into a tree
// (libxml2) on activation, binds the document element to a class and
// serialises the tree with the changes made since.
#include "platform/xml/XmlNode.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

struct _xmlDoc;

namespace xml {

enum DocOption : unsigned {
    doNodeAutoCreate = 1u << 0,  // reading an absent element or attribute creates it empty
};

class TXMLDocument {
public:
    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    unsigned Options() const { return options_; }
    void SetOptions(unsigned options) { options_ = options; }
    bool NodeAutoCreate() const { return (options_ & doNodeAutoCreate) != 0; }

    // The text to parse; closes the document. The bytes keep their own encoding.
    void LoadFromXML(const QByteArray& bytes);
    void LoadFromXML(const QString& text);
    void LoadFromFile(const QString& fileName);

    // Parses the text held (a document never given text starts empty); a text that is not
    // well-formed, a blank one too, raises EXMLDocError with the parser's line and reason,
    // and one that declares a DTD (so entities) is refused before anything is expanded.
    void SetActive(bool active);
    bool Active() const { return doc_ != nullptr; }

    // The text exactly as loaded, whatever the tree went through since.
    const QByteArray& OriginalXML() const { return original_; }
    // The tree serialised now (UTF-8), with the nodes that reads or writes added.
    QByteArray SaveToXML() const;
    bool Modified() const { return modified_; }

    // The document element, or nullptr in an empty document.
    TXMLNode* DocumentElement();

    // Binds the document element with this tag and namespace to the class,
    // activating the document, starting the element when there is none, and
    // drops the objects made so far; returns the document element.
    TXMLNode* GetDocBinding(const QString& tag, const NodeClass& cls, const QString& namespaceURI);

    // The object of a node of this document, made on first use.
    TXMLNode* nodeFor(_xmlNode* node);

private:
    friend class TXMLNode;
    friend class TXMLNodeList;
    friend class TXMLNodeCollection;
    friend struct Tree;

    void close();
    TXMLNode* wrap(_xmlNode* node, const NodeClass* cls);
    void retireObjects();
    void detach(_xmlNode* node);
    void markModified() { modified_ = true; }
    // Element children added to or taken from a parent; a list's cursor over
    // that parent's items holds while its stamp and the class epoch stay.
    void childrenChanged(const _xmlNode* parent);
    std::uint64_t childStamp(const _xmlNode* parent) const;
    void classesChanged() { ++classEpoch_; }

    unsigned options_ = 0;
    QByteArray original_;
    bool loaded_ = false;
    _xmlDoc* doc_ = nullptr;
    bool modified_ = false;
    QByteArray rootTag_;
    QByteArray rootNamespace_;
    const NodeClass* rootClass_ = nullptr;
    NodeStore objects_;
    std::vector<_xmlNode*> detached_;
    std::uint64_t classEpoch_ = 0;  // registrations or objects made anew: a node's class may change
};

using IXMLDocument = TXMLDocument;
using IXMLNode = TXMLNode;
using IXMLNodeCollection = TXMLNodeCollection;

}  // namespace xml
