// Element lists, text lists and their errors.
#include "XmlTestClasses.h"
#include "platform/xml/XmlErrors.h"
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace xmltest;

namespace {

// The items are out of alphabetical order and split by another element, so document order shows.
// The last item belongs to another namespace and must not be counted. With the whitespace between
// them, the root has 12 child nodes but only two items and two tags.
const QByteArray kItens =
    "<pedido xmlns=\"urn:pedido\">\n"
    "  <item><codigo>B</codigo></item>\n"
    "  <numero>1</numero>\n"
    "  <item><codigo>A</codigo></item>\n"
    "  <tag>x</tag><tag/>\n"
    "  <o:item xmlns:o=\"urn:outro\"><codigo>fora</codigo></o:item>\n"
    "</pedido>";

// Gives the message of the list error, or a fixed text when nothing was thrown, so a missing error
// shows up as a failed comparison. Exceptions of other types pass through.
QString listErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const xml::EListError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(Lists, ItemsAreTheOwnersChildrenOfTheTagInItsNamespaceInDocumentOrder) {
    Bound b(kItens);
    ItemList* itens = b.root->Get_Itens();
    ASSERT_EQ(itens->Count(), 2);
    EXPECT_EQ(itens->Get_Item(0)->Get_Codigo(), "B");
    EXPECT_EQ(itens->Get_Item(1)->Get_Codigo(), "A");
    // The same position gives the same object on each read, so pointers to items can be compared.
    EXPECT_EQ(itens->Get_Item(1), b.root->Get_Itens()->Get_Item(1));
    EXPECT_EQ(listErrorOf([&] { itens->Get_Item(2); }), "List index out of bounds (2)");
    EXPECT_EQ(listErrorOf([&] { itens->Get_Item(-1); }), "List index out of bounds (-1)");

    TagList* tags = b.root->Get_Tags();
    ASSERT_EQ(tags->Count(), 2);
    EXPECT_EQ(tags->Get_Item(0), "x");
    EXPECT_EQ(tags->Get_Item(1), "");
}

TEST(Lists, AddAppendsAfterEveryChildAndInsertCountsAllChildNodes) {
    Bound b(kItens);
    ItemList* itens = b.root->Get_Itens();
    Item* added = itens->Add();
    EXPECT_EQ(b.root->ChildNodes().Last(), added);
    EXPECT_EQ(itens->Get_Item(2), added);

    Item* first = itens->Insert(0);  // before the leading whitespace
    EXPECT_EQ(b.root->ChildNodes()[0], first);
    EXPECT_EQ(itens->Get_Item(0), first);
    EXPECT_EQ(itens->Count(), 4);

    // The 12 nodes of the text plus the two items just added make 14. Inserting at 15 is refused
    // and leaves the children as they were, while 14 is one past the last node and appends.
    const int nodes = b.root->ChildNodes().Count();
    EXPECT_EQ(listErrorOf([&] { itens->Insert(nodes + 1); }), QStringLiteral("List index out of bounds (%1)").arg(nodes + 1));
    EXPECT_EQ(b.root->ChildNodes().Count(), nodes);
    Item* last = itens->Insert(nodes);
    EXPECT_EQ(b.root->ChildNodes().Last(), last);

    TagList* tags = b.root->Get_Tags();
    tags->Add("novo");
    EXPECT_EQ(tags->Get_Item(2), "novo");
    EXPECT_TRUE(b.doc.SaveToXML().contains("<tag>novo</tag></pedido>"));
}

TEST(Lists, DeleteRemoveAndClearTakeItemsOutOfTheTree) {
    Bound b(kItens);
    ItemList* itens = b.root->Get_Itens();
    Item* a = itens->Get_Item(1);
    // Remove answers with the position the item had in the list, here 1, the second item.
    EXPECT_EQ(itens->Remove(a), 1);
    EXPECT_EQ(itens->Count(), 1);
    EXPECT_EQ(a->Get_Codigo(), "A");  // the removed item stays readable
    itens->Delete(0);
    EXPECT_EQ(itens->Count(), 0);
    EXPECT_EQ(b.root->Get_Tags()->Count(), 2);
    b.root->Get_Tags()->Clear();
    EXPECT_EQ(b.root->Get_Tags()->Count(), 0);
    EXPECT_FALSE(b.doc.SaveToXML().contains("<tag"));
    // Clearing goes by tag and namespace, so the item of the other namespace outlives both lists.
    EXPECT_TRUE(b.doc.SaveToXML().contains("<o:item"));
}

// Positional reads remember where they stopped; every change of the parent's
// children or of the classes sends them back to the start.
TEST(Lists, PositionalReadsFollowEveryChangeOfTheItems) {
    // The steps share one document and each starts from the tree the one before it left, so their
    // order matters and a new step shifts the codes expected after it.
    struct Step {
        const char* what;
        std::function<void(Bound&)> change;
        const char* codes;  // every item by position, after the change
    };
    // An item without codigo counts as an empty string in the joined codes. After the second step
    // the items are empty, B and A, which join to " B A"; taking out position 1 removes B and
    // leaves " A". Retyping the items as Nota empties the list, because it only holds nodes of its
    // own item class, and giving the class back restores them.
    const Step steps[] = {
        {"read in order, backwards and again", [](Bound& b) { b.root->Get_Itens()->Get_Item(1); }, "B A"},
        {"an item put before the first", [](Bound& b) { b.root->Get_Itens()->Insert(0)->SetText(""); }, " B A"},
        {"an item taken out through the generic child list",
         [](Bound& b) { b.root->ChildNodes().Remove(b.root->Get_Itens()->Get_Item(1)); }, " A"},
        {"an item added through the generic node", [](Bound& b) { b.root->AddChild("item")->AddChild("codigo")->SetText("C"); }, " A C"},
        {"a read that creates an element inside an item", [](Bound& b) { b.root->Get_Itens()->Get_Item(1)->ChildNodes().Nodes("novo"); }, " A C"},
        {"items retyped by a registration", [](Bound& b) { b.root->RegisterChildNode("item", Nota::Class); }, ""},
        {"the class given back", [](Bound& b) { b.root->RegisterChildNode("item", Item::Class); }, " A C"},
        {"the items cleared", [](Bound& b) { b.root->Get_Itens()->Clear(); }, ""},
    };
    Bound b(kItens);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ItemList* itens = b.root->Get_Itens();
        if (itens->Count() > 0) itens->Get_Item(itens->Count() - 1);  // the cursor on the last item
        s.change(b);
        // The element is looked for first because Get_Codigo would create it in an item that lacks
        // it, and the check would then change the tree it is checking.
        auto code = [&](int i) { return itens->Get_Item(i)->ChildNodes().FindNode("codigo") ? itens->Get_Item(i)->Get_Codigo() : QString(); };
        QStringList forward, backward;
        for (int i = 0; i < itens->Count(); ++i) forward << code(i);
        // Reading from the end moves the remembered position backwards; prepending restores the
        // order, so both lists must be equal.
        for (int i = itens->Count() - 1; i >= 0; --i) backward.prepend(code(i));
        EXPECT_EQ(forward.join(' '), QString::fromUtf8(s.codes));
        EXPECT_EQ(backward, forward);
        EXPECT_EQ(listErrorOf([&] { itens->Get_Item(itens->Count()); }), QStringLiteral("List index out of bounds (%1)").arg(itens->Count()));
    }
}

TEST(Lists, AListWithoutItemTagRefusesToAdd) {
    Bound b(kItens);
    try {
        b.root->Get_Untagged()->Add();
        FAIL();
    } catch (const xml::EXMLDocError& e) {
        EXPECT_EQ(e.Message(), "ItemTag property is not initialized");
    }
}

}  // namespace
