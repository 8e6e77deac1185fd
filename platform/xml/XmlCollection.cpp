/*
 * Presents the children of one element that match a tag and a class as an indexed list, reading
 * the libxml2 tree itself and holding no copy of it. Positional reads go through itemAt, which can
 * resume from a remembered position. That position and the count hold only while the parent's
 * child stamp and the document's class epoch stay put, and keepCursor checks both before either is
 * used.
 */
#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlTree.h"

namespace xml {

const NodeClass TXMLNodeCollection::Class{"TXMLNodeCollection", "IXMLNodeCollection", &createNode<TXMLNodeCollection>, nullptr, 0};

bool TXMLNodeCollection::isItem(_xmlNode* child) const {
    if (!itemTag_ || !Tree::isElement(child) || !Tree::nameIs(child, itemTag_) || !Tree::inNamespace(child, node_, nullptr))
        return false;
    if (!itemClass_) return true;
    const TXMLNode* made = static_cast<const TXMLNode*>(child->_private);
    // Classes are compared by address, so a class derived from the item class is not an item.
    if (made) return &made->nodeClass() == itemClass_;
    // The class the owner would give it, without making the object yet.
    const TXMLNode* owner = static_cast<const TXMLNode*>(node_->_private);
    return (owner ? owner : this)->classFor(child) == itemClass_;
}

bool TXMLNodeCollection::cursorHolds() const {
    return doc_->childStamp(node_) == cursorStamp_ && doc_->classEpoch_ == cursorEpoch_;
}

void TXMLNodeCollection::keepCursor() const {
    if (cursorHolds()) return;
    cursorNode_ = nullptr;
    count_ = -1;
    cursorStamp_ = doc_->childStamp(node_);
    cursorEpoch_ = doc_->classEpoch_;
}

_xmlNode* TXMLNodeCollection::itemAt(int index) const {
    if (index < 0) return nullptr;
    keepCursor();
    xmlNode* n = node_->children;
    int at = 0;
    // With the cursor on item 4, a read of 5 resumes there and passes one item; a read of 2 starts
    // again from the first child.
    if (cursorNode_ && index >= cursorIndex_) n = cursorNode_, at = cursorIndex_;
    for (; n; n = n->next) {
        if (!isItem(n)) continue;
        if (at == index) {
            cursorNode_ = n, cursorIndex_ = at;
            return n;
        }
        ++at;
    }
    return nullptr;
}

int TXMLNodeCollection::Count() {
    keepCursor();
    if (count_ < 0) {
        count_ = 0;
        for (xmlNode* n = node_->children; n; n = n->next)
            if (isItem(n)) ++count_;
    }
    return count_;
}

TXMLNode* TXMLNodeCollection::Nodes(int index) {
    xmlNode* n = itemAt(index);
    if (!n) Tree::outOfBounds(index);
    return doc_->nodeFor(n);
}

void TXMLNodeCollection::Delete(int index) {
    xmlNode* n = itemAt(index);
    if (!n) Tree::outOfBounds(index);
    doc_->detach(n);
}

int TXMLNodeCollection::Remove(TXMLNode* node) {
    int index = 0;
    for (xmlNode* n = node_->children; n; n = n->next) {
        if (!isItem(n)) continue;
        // The result counts items only: among text, item, comment, item, removing the last returns
        // 1.
        if (n == node->domNode()) {
            doc_->detach(n);
            return index;
        }
        ++index;
    }
    return -1;
}

// Each detach moves the child stamp, so itemAt(0) looks afresh; children that are not items stay.
void TXMLNodeCollection::Clear() {
    while (xmlNode* n = itemAt(0)) doc_->detach(n);
}

TXMLNode* TXMLNodeCollection::AddItem(int index) {
    if (!itemTag_) throw EXMLDocError(QStringLiteral("ItemTag property is not initialized"));
    // Unlike Nodes, this index counts every child: in text, item, text, item, AddItem(1) inserts
    // before the first item, while Nodes(1) is the second.
    if (index < -1 || index > Tree::childCount(node_)) Tree::outOfBounds(index);
    xmlNode* made = Tree::newElement(*doc_, node_, itemTag_, nullptr, Tree::childAt(node_, index));
    return doc_->nodeFor(made);
}

TXMLNode* TXMLNodeCollection::AddTextItem(int index, const QString& value) {
    TXMLNode* made = AddItem(index);
    Tree::setElementText(*doc_, made->domNode(), value);
    return made;
}

QString TXMLNodeCollection::ItemText(int index) {
    xmlNode* n = itemAt(index);
    if (!n) Tree::outOfBounds(index);
    return Tree::elementText(*doc_, n);
}

}  // namespace xml
