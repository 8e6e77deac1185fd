// Parsing, the root binding, classes by registration and the interface cast.
#include "XmlTestClasses.h"
#include "platform/xml/XmlErrors.h"
#include <QStringList>
#include <gtest/gtest.h>

using namespace xmltest;

namespace {

// Loading only stores the text; parsing happens on activation, so that is where the error comes
// out. The samples cover unclosed tags, bare text, two roots, bad bytes, an undeclared entity, and
// empty and blank input. After a failure the document stays inactive and still gives back the text
// it was loaded with.
TEST(Document, TextThatIsNotWellFormedFailsOnActivationNamingLineAndReason) {
    const QByteArray bad[] = {"<pedido><numero>1</pedido>", "<pedido", "texto solto", "<a/><b/>", "\xff\xfe<", "<a>&naoexiste;</a>", "", "  \n"};
    for (const QByteArray& text : bad) {
        SCOPED_TRACE(testing::Message() << text.constData());
        xml::TXMLDocument doc;
        doc.LoadFromXML(text);
        try {
            doc.SetActive(true);
            ADD_FAILURE() << text.constData();
        } catch (const xml::EXMLDocError& e) {
            EXPECT_TRUE(e.Message().startsWith("O texto não é um XML bem formado (linha ")) << e.what();
        }
        EXPECT_FALSE(doc.Active());
        EXPECT_EQ(doc.OriginalXML(), text);
    }
}

TEST(Document, BindingTypesAMatchingRootAndLeavesAnyOtherPlain) {
    struct Case {
        QByteArray text;
        bool binds;
    };
    const Case cases[] = {
        {"<pedido xmlns=\"urn:pedido\"/>", true},
        {"<x:pedido xmlns:x=\"urn:pedido\"/>", true},
        {"<pedido/>", false},
        {"<pedido xmlns=\"urn:outro\"/>", false},
        {"<nota xmlns=\"urn:pedido\"/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.constData());
        xml::TXMLDocument doc;
        doc.LoadFromXML(c.text);
        // No explicit activation is needed before asking for the binding. A root of another name
        // or namespace is still returned, as a plain node, and the mismatch only shows when it is
        // cast.
        xml::TXMLNode* root = doc.GetDocBinding("pedido", Pedido::Class, "urn:pedido");
        if (c.binds) {
            EXPECT_NO_THROW(xml::Cast<Pedido>(root)) << c.text.constData();
        } else {
            try {
                xml::Cast<Pedido>(root);
                ADD_FAILURE() << c.text.constData();
            } catch (const xml::EIntfCastError& e) {
                EXPECT_TRUE(e.Message().startsWith("Interface not supported")) << e.what();
                EXPECT_TRUE(e.Message().contains(root->NodeName())) << e.what();
            }
        }
    }
}

TEST(Document, AnEmptyDocumentGetsTheBoundRootInItsNamespace) {
    xml::TXMLDocument doc;
    doc.SetOptions(xml::doNodeAutoCreate);
    // Nothing was loaded, so the binding itself creates the root, from the name and the namespace
    // passed here.
    Pedido* root = xml::Cast<Pedido>(doc.GetDocBinding("pedido", Pedido::Class, "urn:pedido"));
    EXPECT_EQ(root->NamespaceURI(), "urn:pedido");
    EXPECT_EQ(root->Get_Versao(), "");
    root->Set_Numero("1");
    EXPECT_TRUE(doc.SaveToXML().contains("<pedido xmlns=\"urn:pedido\" versao=\"\"><numero>1</numero></pedido>")) << doc.SaveToXML().constData();
}

TEST(Document, ChildClassesFollowTheParentsRegistrations) {
    Bound b("<pedido xmlns=\"urn:pedido\"><nota/><item/><outro/></pedido>");
    xml::TXMLNodeList children = b.root->ChildNodes();
    EXPECT_EQ(&children[0]->nodeClass(), &Nota::Class);
    EXPECT_EQ(&children[1]->nodeClass(), &Item::Class);
    EXPECT_EQ(&children[2]->nodeClass(), &xml::TXMLNode::Class);
    // The cast goes by the class the node object was made with, and an element without a
    // registration is a plain node.
    EXPECT_THROW(xml::Cast<Item>(children[2]), xml::EIntfCastError);

    // A registration made at run time types the children from then on; objects handed out keep theirs.
    xml::TXMLNode* outro = children[2];
    b.root->RegisterChildNode("outro", Item::Class);
    EXPECT_EQ(&b.root->ChildNodes()[2]->nodeClass(), &Item::Class);
    EXPECT_EQ(&outro->nodeClass(), &xml::TXMLNode::Class);
}

// Both objects stand for the same element: the old pointer keeps its class and can still read the
// tree after the root is bound again.
TEST(Document, RebindingGivesTheRootAFreshObjectOfTheNewClass) {
    Bound b("<pedido xmlns=\"urn:pedido\"><numero>5</numero></pedido>");
    Pedido* before = b.root;
    xml::TXMLNode* again = b.doc.GetDocBinding("pedido", xml::TXMLNode::Class, "urn:pedido");
    EXPECT_NE(again, before);
    EXPECT_THROW(xml::Cast<Pedido>(again), xml::EIntfCastError);
    EXPECT_EQ(before->Get_Numero(), "5");
}

TEST(Document, GenericNodeAccessWalksSiblingsAndAttributes) {
    Bound b("<pedido xmlns=\"urn:pedido\" versao=\"4.00\" id=\"x\"><item>1</item>\n<item>2</item></pedido>");
    xml::TXMLNode* item = b.root->ChildNodes().FindNode("item");
    QStringList seen;
    // The line break between the two items is a sibling as well, so the walk has to filter by
    // name.
    for (xml::TXMLNode* n = item; n; n = n->NextSibling())
        if (n->NodeName() == "item") seen << n->Text();
    EXPECT_EQ(seen, QStringList({"1", "2"}));
    EXPECT_EQ(item->ParentNode(), b.root);
    // Three attributes are written in the text, but the xmlns declaration is not counted as one.
    EXPECT_EQ(b.root->AttributeNodes().Count(), 2);
    EXPECT_EQ(b.root->AttributeNodes().FindNode("versao")->Text(), "4.00");
    EXPECT_EQ(b.root->Attributes("id"), "x");
    // Child 0 is the first item, child 1 the line break after it and child 2 the second item.
    EXPECT_EQ(b.root->ChildNodes()[1]->nodeType(), xml::NodeType::Text);
    EXPECT_EQ(item->XML(), "<item>1</item>");
}

}  // namespace
