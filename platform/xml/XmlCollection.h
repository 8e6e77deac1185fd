#pragma once
// Lists over the children of one tag: the list fields of the bindings, the
// element-collections (an element whose content is one repeated child) and
// the text lists (items read and written as their text).
#include "platform/xml/XmlNode.h"
#include <cstdint>

namespace xml {

class TXMLNodeCollection : public TXMLNode {
public:
    static const NodeClass Class;

    // The items: the owner's child elements of the item tag, in its namespace,
    // whose class is the item class.
    int Count();
    TXMLNode* Nodes(int index);
    void Clear();
    void Delete(int index);
    int Remove(TXMLNode* node);
    QString ItemTag() const { return QString::fromUtf8(itemTag_); }

protected:
    void SetItemTag(const char* tag) { itemTag_ = tag; }
    void SetItemClass(const NodeClass* cls) { itemClass_ = cls; }

    // A new item element before the owner's child node at index (over all its
    // child nodes); -1 or the number of child nodes appends.
    TXMLNode* AddItem(int index);
    TXMLNode* AddTextItem(int index, const QString& value);
    QString ItemText(int index);
    template <class T>
    T* item(int index) { return Cast<T>(Nodes(index)); }
    template <class T>
    T* addItem(int index) { return Cast<T>(AddItem(index)); }

private:
    friend class TXMLNode;
    bool isItem(_xmlNode* child) const;
    _xmlNode* itemAt(int index) const;

    // Where the last positional read stopped, so that reading the items in
    // order walks the parent's children once; and the count, while they hold.
    bool cursorHolds() const;
    void keepCursor() const;

    const char* itemTag_ = nullptr;
    const NodeClass* itemClass_ = nullptr;
    mutable _xmlNode* cursorNode_ = nullptr;
    mutable int cursorIndex_ = 0;
    mutable int count_ = -1;
    mutable std::uint64_t cursorStamp_ = 0;
    mutable std::uint64_t cursorEpoch_ = 0;
};

template <class T>
std::unique_ptr<T> TXMLNode::makeList(const char* itemTag, const NodeClass* itemClass) {
    auto list = std::make_unique<T>();
    list->attach(node_, doc_, &T::Class);
    list->SetItemTag(itemTag);
    list->SetItemClass(itemClass);
    return list;
}

}  // namespace xml
