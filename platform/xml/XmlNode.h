#pragma once
// Node objects over the elements of a TXMLDocument, with the binding rules:
// lookup by tag in the node's namespace, auto-create on read, the single
// text node rule and child classes chosen by the parent's registrations.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

struct _xmlNode;

namespace xml {

class TXMLDocument;
class TXMLNode;
class TXMLNodeList;
class TXMLNodeCollection;

enum class NodeType { Element, Attribute, Text, CData, EntityRef, ProcessingInstr, Comment, Other };

struct NodeClass;
class NodeStore;

// A child tag bound to the class that wraps it; no namespace means the parent's own.
struct ChildRegistration {
    const char* tag;
    const char* namespaceURI;
    const NodeClass* nodeClass;
};

// What the framework knows of a node class: its names, how to make one and
// the child tags that every instance registers.
struct NodeClass {
    const char* className;
    const char* interfaceName;
    TXMLNode* (*create)(NodeStore& store);
    const ChildRegistration* children;
    std::size_t childCount;
};

// The node objects of one document, made in its memory and released with it.
class NodeStore {
public:
    NodeStore() = default;
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;
    ~NodeStore() { clear(); }
    template <class T>
    T* make() {
        T* made = new (memory_.allocate(sizeof(T), alignof(T))) T();
        made_.push_back(made);
        return made;
    }
    bool empty() const { return made_.empty(); }
    void clear();

private:
    std::pmr::monotonic_buffer_resource memory_;
    std::vector<TXMLNode*> made_;
};

template <class T>
TXMLNode* createNode(NodeStore& store) { return store.make<T>(); }

class TXMLNode {
public:
    // The plain node class: any node that no registration types.
    static const NodeClass Class;

    TXMLNode() = default;
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;
    virtual ~TXMLNode() = default;

    const NodeClass& nodeClass() const { return *class_; }
    TXMLDocument& OwnerDocument() const { return *doc_; }

    NodeType nodeType() const;
    QString NodeName() const;       // qualified name
    QString LocalName() const;
    QString Prefix() const;
    QString NamespaceURI() const;

    // Text of a text-only element (see the single text node rule), of an attribute, or of a text node.
    QString Text();
    void SetText(const QString& value);
    QString NodeValue() { return Text(); }
    void SetNodeValue(const QString& value) { SetText(value); }
    bool IsTextElement() const;
    bool HasChildNodes() const;

    TXMLNodeList ChildNodes();
    TXMLNodeList AttributeNodes();
    TXMLNode* ParentNode() const;
    TXMLNode* NextSibling() const;
    TXMLNode* PreviousSibling() const;

    // The attribute's text; absent: created empty with auto-create, else "Node not found".
    QString Attributes(const QString& name);
    void SetAttribute(const QString& name, const QString& value);
    bool HasAttribute(const QString& name) const;

    // A new child element in this node's namespace (or the one given), -1 appends.
    TXMLNode* AddChild(const QString& tag, int index = -1);
    TXMLNode* AddChild(const QString& tag, const QString& namespaceURI, int index = -1);

    // Binds children of this tag (in this node's namespace unless one is given) to a class.
    void RegisterChildNode(const QString& tag, const NodeClass& cls, const QString& namespaceURI = {});

    // This node serialised as it stands in the tree.
    QByteArray XML() const;

    _xmlNode* domNode() const { return node_; }

protected:
    // Runs once when the framework has attached the object to its node.
    virtual void AfterConstruction() {}

    // Accessors of generated bindings; tags are ASCII literals.
    QString childText(const char* tag, const char* ns = nullptr);
    void setChildText(const char* tag, const QString& value, const char* ns = nullptr);
    QString attributeText(const char* name);
    void setAttributeText(const char* name, const QString& value);
    TXMLNode* childNode(const char* tag, const char* ns = nullptr);
    template <class T>
    T* child(const char* tag, const char* ns = nullptr);

    // A list object over this node's children of one tag (itemClass null: any node).
    template <class T>
    std::unique_ptr<T> makeList(const char* itemTag, const NodeClass* itemClass);

private:
    friend class TXMLDocument;
    friend class TXMLNodeList;
    friend class TXMLNodeCollection;
    friend struct Tree;

    void attach(_xmlNode* node, TXMLDocument* doc, const NodeClass* cls);
    const NodeClass* classFor(_xmlNode* child) const;

    _xmlNode* node_ = nullptr;
    TXMLDocument* doc_ = nullptr;
    const NodeClass* class_ = &Class;
    struct Registered {
        QByteArray tag;
        QByteArray ns;
        const NodeClass* cls;
    };
    std::vector<Registered> registered_;  // added at run time, ahead of the class's own
    std::uint64_t childStamp_ = 0;        // element children added or taken out so far
};

// The child nodes (or attributes) of a node, as the node interface lists them.
class TXMLNodeList {
public:
    int Count() const;
    TXMLNode* Get(int index) const;  // every kind of node counts
    TXMLNode* operator[](int index) const { return Get(index); }
    TXMLNode* First() const;
    TXMLNode* Last() const;
    int IndexOf(const TXMLNode* node) const;
    // Element (or attribute) by name, in the owner's namespace; nullptr when absent.
    TXMLNode* FindNode(const QString& name) const;
    TXMLNode* FindNode(const QString& name, const QString& namespaceURI) const;
    // The same, created when absent with auto-create, else "Node not found".
    TXMLNode* Nodes(const QString& name) const;
    void Delete(int index);
    int Remove(TXMLNode* node);
    void Clear();

private:
    friend class TXMLNode;
    TXMLNodeList(TXMLNode* owner, bool attributes) : owner_(owner), attributes_(attributes) {}
    TXMLNode* owner_;
    bool attributes_;
};

// The interface cast: the node as class T, or "Interface not supported".
[[noreturn]] void throwCastError(const TXMLNode* node, const NodeClass& wanted);

template <class T>
T* Cast(TXMLNode* node) {
    if (node && &node->nodeClass() == &T::Class) return static_cast<T*>(node);
    if (auto* typed = dynamic_cast<T*>(node)) return typed;
    throwCastError(node, T::Class);
}

template <class T>
T* TXMLNode::child(const char* tag, const char* ns) {
    return Cast<T>(childNode(tag, ns));
}

}  // namespace xml
