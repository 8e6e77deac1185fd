/*
 * Typed classes over an XML tree, plus a holder that loads a text and hands out its typed root.
 * The root reads and writes its attribute and simple children as strings, and reaches repeated
 * children through list objects it owns. A static class record ties each type to its factory, and
 * the root's record also says which class a child element gets by its name. Tests start from the
 * holder, whose root pointer is only of use while the holder's document lives.
 */
#pragma once
// Small hand-written node classes over a made-up layout, the way a binding
// declares them: <pedido> with text children, an <item> list and a <nota>.
#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlDocument.h"

namespace xmltest {

inline constexpr const char* kNs = "urn:pedido";

class Item final : public xml::TXMLNode {
public:
    static const xml::NodeClass Class;
    QString Get_Codigo() { return childText("codigo"); }
};

class Nota final : public xml::TXMLNode {
public:
    static const xml::NodeClass Class;
};

class ItemList final : public xml::TXMLNodeCollection {
public:
    static const xml::NodeClass Class;
    // An index of -1 appends after the last child of the parent. The index given to Insert counts
    // all child nodes, whitespace text included, while Get_Item counts only the items.
    Item* Add() { return addItem<Item>(-1); }
    Item* Insert(int index) { return addItem<Item>(index); }
    Item* Get_Item(int index) { return item<Item>(index); }
};

class TagList final : public xml::TXMLNodeCollection {
public:
    static const xml::NodeClass Class;
    xml::TXMLNode* Add(const QString& value) { return AddTextItem(-1, value); }
    xml::TXMLNode* Insert(int index, const QString& value) { return AddTextItem(index, value); }
    QString Get_Item(int index) { return ItemText(index); }
};

// A list object with no item tag, as a careless class would make it.
class Untagged final : public xml::TXMLNodeCollection {
public:
    static const xml::NodeClass Class;
    xml::TXMLNode* Add() { return AddItem(-1); }
};

class Pedido final : public xml::TXMLNode {
public:
    static const xml::NodeClass Class;
    QString Get_Versao() { return attributeText("versao"); }
    void Set_Versao(const QString& v) { setAttributeText("versao", v); }
    QString Get_Numero() { return childText("numero"); }
    void Set_Numero(const QString& v) { setChildText("numero", v); }
    QString Get_Obs() { return childText("obs"); }
    void Set_Obs(const QString& v) { setChildText("obs", v); }
    Nota* Get_Nota() { return child<Nota>("nota"); }
    ItemList* Get_Itens() { return FItem.get(); }
    TagList* Get_Tags() { return FTag.get(); }
    Untagged* Get_Untagged() { return FUntagged.get(); }

protected:
    // The lists are made once for each object, so the getters return the same pointer every time.
    // Tags are given no item class because they are read as text, and the last list has no tag at
    // all, which makes its Add fail.
    void AfterConstruction() override {
        FItem = makeList<ItemList>("item", &Item::Class);
        FTag = makeList<TagList>("tag", nullptr);
        FUntagged = makeList<Untagged>(nullptr, nullptr);
    }

private:
    std::unique_ptr<ItemList> FItem;
    std::unique_ptr<TagList> FTag;
    std::unique_ptr<Untagged> FUntagged;
};

// The 2 at the end of the Pedido record below is the length of this array and has to change with
// it. Names left out, such as numero and obs, become plain nodes.
inline constexpr xml::ChildRegistration kPedidoChildren[] = {{"item", nullptr, &Item::Class}, {"nota", nullptr, &Nota::Class}};
inline const xml::NodeClass Item::Class{"TItem", "IItem", &xml::createNode<Item>, nullptr, 0};
inline const xml::NodeClass Nota::Class{"TNota", "INota", &xml::createNode<Nota>, nullptr, 0};
inline const xml::NodeClass ItemList::Class{"TItemList", "IItemList", &xml::createNode<ItemList>, nullptr, 0};
inline const xml::NodeClass TagList::Class{"TTagList", "ITagList", &xml::createNode<TagList>, nullptr, 0};
inline const xml::NodeClass Untagged::Class{"TUntagged", "IUntagged", &xml::createNode<Untagged>, nullptr, 0};
inline const xml::NodeClass Pedido::Class{"TPedido", "IPedido", &xml::createNode<Pedido>, kPedidoChildren, 2};

// A document holding the text, bound with <pedido> in kNs as the root.
struct Bound {
    // Options go in before the text is loaded and activated, so they hold from the first access.
    // If the root is not pedido in kNs the cast throws, and so does this constructor.
    explicit Bound(const QByteArray& text, unsigned options = xml::doNodeAutoCreate) {
        doc.SetOptions(options);
        doc.LoadFromXML(text);
        doc.SetActive(true);
        root = xml::Cast<Pedido>(doc.GetDocBinding(QStringLiteral("pedido"), Pedido::Class, QString::fromUtf8(kNs)));
    }
    xml::TXMLDocument doc;
    Pedido* root = nullptr;
};

}  // namespace xmltest
