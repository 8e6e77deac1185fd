// Element lists, text lists and their errors.
#include "XmlTestClasses.h"
#include "platform/xml/XmlErrors.h"
#include <functional>
#include <gtest/gtest.h>

using namespace xmltest;

namespace {

const QByteArray kItens =
    "<pedido xmlns=\"urn:pedido\">\n"
    "  <item><codigo>B</codigo></item>\n"
    "  <numero>1</numero>\n"
    "  <item><codigo>A</codigo></item>\n"
    "  <tag>x</tag><tag/>\n"
    "  <o:item xmlns:o=\"urn:outro\"><codigo>fora</codigo></o:item>\n"
    "</pedido>";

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
    EXPECT_EQ(itens->Remove(a), 1);
    EXPECT_EQ(itens->Count(), 1);
    EXPECT_EQ(a->Get_Codigo(), "A");  // the removed item stays readable
    itens->Delete(0);
    EXPECT_EQ(itens->Count(), 0);
    EXPECT_EQ(b.root->Get_Tags()->Count(), 2);
    b.root->Get_Tags()->Clear();
    EXPECT_EQ(b.root->Get_Tags()->Count(), 0);
    EXPECT_FALSE(b.doc.SaveToXML().contains("<tag"));
    EXPECT_TRUE(b.doc.SaveToXML().contains("<o:item"));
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
