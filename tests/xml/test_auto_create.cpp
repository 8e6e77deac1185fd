// Absent nodes: created once on read with auto-create, "Node not found" without.
#include "XmlTestClasses.h"
#include "platform/xml/XmlErrors.h"
#include <functional>
#include <gtest/gtest.h>

using namespace xmltest;

namespace {

// Only numero is present, so obs, nota and versao are the absent nodes of the tests. The line
// break before the closing tag matters to the exact text compared after saving.
const QByteArray kPedido = "<pedido xmlns=\"urn:pedido\">\n  <numero>7</numero>\n</pedido>";

TEST(AutoCreate, AbsentElementsAndAttributesAreCreatedOnceAtTheEnd) {
    Bound b(kPedido);
    // The first read creates the element and the second has to find it; the count below would be 2
    // if each read added one.
    EXPECT_EQ(b.root->Get_Obs(), "");
    EXPECT_EQ(b.root->Get_Obs(), "");
    EXPECT_EQ(b.root->Get_Versao(), "");
    Nota* nota = b.root->Get_Nota();
    EXPECT_EQ(nota, b.root->Get_Nota());

    xml::TXMLNodeList children = b.root->ChildNodes();
    int obs = 0;
    for (int i = 0; i < children.Count(); ++i) obs += children[i]->NodeName() == "obs";
    EXPECT_EQ(obs, 1);
    EXPECT_EQ(children.Last()->NodeName(), "nota");
    EXPECT_EQ(nota->NamespaceURI(), "urn:pedido");
    EXPECT_TRUE(b.root->HasAttribute("versao"));
    EXPECT_TRUE(b.doc.Modified());

    const QByteArray saved = b.doc.SaveToXML();
    EXPECT_TRUE(saved.contains("versao=\"\"")) << saved.constData();
    // Reading obs as text left an empty text node in it, so it is saved with two tags; nota was
    // only fetched as a node and has no child, so it collapses to one.
    EXPECT_TRUE(saved.contains("<numero>7</numero>\n<obs></obs><nota/></pedido>")) << saved.constData();
    EXPECT_EQ(b.doc.OriginalXML(), kPedido);
}

TEST(AutoCreate, WithoutTheOptionAbsentNodesFailAndTheDocumentStaysUnchanged) {
    Bound b(kPedido, 0);
    const QByteArray before = b.doc.SaveToXML();
    struct Read {
        const char* name;
        std::function<void()> run;
    };
    // Set_Obs is among the reads because writing a child's text looks the element up first, and
    // fails in the same way when it is absent.
    const Read reads[] = {
        {"obs", [&] { b.root->Get_Obs(); }},
        {"obs", [&] { b.root->Set_Obs("x"); }},
        {"nota", [&] { b.root->Get_Nota(); }},
        {"versao", [&] { b.root->Get_Versao(); }},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(testing::Message() << r.name);
        try {
            r.run();
            ADD_FAILURE() << r.name << " should not be found";
        } catch (const xml::EXMLDocError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Node \"%1\" not found").arg(r.name));
        }
    }
    EXPECT_EQ(b.root->Get_Numero(), "7");
    EXPECT_EQ(b.doc.SaveToXML(), before);
    // Writing an attribute does not need it to exist, unlike writing a child's text: even an empty
    // value creates it with the option off.
    b.root->Set_Versao("");
    EXPECT_TRUE(b.root->HasAttribute("versao"));
}

TEST(AutoCreate, LookupStaysInTheNodesNamespaceAndCreatedNodesTakeThePrefix) {
    Bound b("<p:pedido xmlns:p=\"urn:pedido\" xmlns:o=\"urn:outro\"><o:numero>9</o:numero><p:obs>x</p:obs></p:pedido>");
    EXPECT_EQ(b.root->Get_Obs(), "x");
    EXPECT_EQ(b.root->Get_Numero(), "");  // the other namespace's numero is not ours
    // The new element takes the root's prefix p, which keeps it in urn:pedido; without the prefix
    // it would be in no namespace.
    EXPECT_TRUE(b.doc.SaveToXML().contains("<p:numero></p:numero>")) << b.doc.SaveToXML().constData();
    EXPECT_EQ(b.root->ChildNodes().FindNode("p:obs")->Text(), "x");
}

TEST(AutoCreate, NamespaceUriComparesWithoutCase) {
    // The root binding and the child lookup both have to accept the different case, or the
    // constructor would throw before numero is read.
    Bound b("<pedido xmlns=\"URN:Pedido\"><numero>3</numero></pedido>");
    EXPECT_EQ(b.root->Get_Numero(), "3");
}

}  // namespace
