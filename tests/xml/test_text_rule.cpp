// Text of elements: the single text node rule, values verbatim.
#include "XmlTestClasses.h"
#include "platform/xml/XmlErrors.h"
#include <gtest/gtest.h>
#include "NomeDoCaso.h"

using namespace xmltest;

namespace {

// One content of an element and the text its read should give. The suite checks that an element
// reads as text only when it holds nothing or a single text or CDATA node, and that writes follow
// the same rule.
struct TextCase {
    const char* body;      // content of <numero>
    const char* expected;  // nullptr: the read fails
};

class TextRule : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRule, ReadsOneTextOrCDataNodeAndRefusesAnythingElse) {
    const TextCase& c = GetParam();
    // The body is pasted in unescaped, so a case can bring its own markup, entities and CDATA.
    Bound b(QByteArray("<pedido xmlns=\"urn:pedido\"><numero>") + c.body + "</numero></pedido>");
    if (c.expected) {
        EXPECT_EQ(b.root->Get_Numero(), QString::fromUtf8(c.expected));
    } else {
        try {
            b.root->Get_Numero();
            FAIL() << "read should fail for " << c.body;
        } catch (const xml::EXMLDocError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Element \"numero\" does not contain a single text node"));
        }
    }
}

// Leading zeros and outer blanks are kept as they are. The last three cases fail because the
// content is a text and a comment, a child element, or a text followed by CDATA, which counts as
// two nodes.
INSTANTIATE_TEST_SUITE_P(Bodies, TextRule,
    ::testing::Values(TextCase{"0010.5000", "0010.5000"}, TextCase{"  com brancos  ", "  com brancos  "},
                      TextCase{"", ""}, TextCase{"<![CDATA[a < b & c]]>", "a < b & c"},
                      TextCase{"P&amp;D &#233;", "P&D é"}, TextCase{"2018-08-16T16:28:18-03:00", "2018-08-16T16:28:18-03:00"},
                      TextCase{"12<!-- nota -->", nullptr}, TextCase{"<x>1</x>", nullptr},
                      TextCase{"a<![CDATA[b]]>", nullptr}),
    nome_do_caso::nomePor([](const TextCase& c) { return c.body; }));

TEST(TextRule, WritesReplaceTheSingleTextAndKeepTheRuleOnWrite) {
    Bound b("<pedido xmlns=\"urn:pedido\"><numero>1</numero><obs><x/></obs></pedido>");
    b.root->Set_Numero("a < b & \"c\"");
    EXPECT_EQ(b.root->Get_Numero(), "a < b & \"c\"");
    // obs holds an element instead of text, and the write is refused rather than replacing it.
    EXPECT_THROW(b.root->Set_Obs("x"), xml::EXMLDocError);
    b.root->Set_Numero("");
    EXPECT_EQ(b.root->Get_Numero(), "");
    // Writing an empty value leaves an empty text node behind, which is why the element is saved
    // with two tags.
    EXPECT_TRUE(b.doc.SaveToXML().contains("<numero></numero>"));
}

TEST(TextRule, AnEmptyElementGetsItsEmptyTextNodeOnRead) {
    Bound b("<pedido xmlns=\"urn:pedido\"><numero/></pedido>");
    xml::TXMLNode* numero = b.root->ChildNodes().FindNode("numero");
    // Finding the element does not touch its content; the text read below is what adds the empty
    // node, so even a read can change the tree.
    EXPECT_FALSE(numero->HasChildNodes());
    EXPECT_EQ(b.root->Get_Numero(), "");
    EXPECT_TRUE(numero->HasChildNodes());
    EXPECT_TRUE(numero->IsTextElement());
}

}  // namespace
