// Every element the freight import reads of a CT-e through the 2.00 binding, from
// each real document, with the values it holds; the 3.00 document is read through it too.
#include "ImportPaths.h"
#include "bindings/cte/procCTe_v200.h"
#include "platform/xml/XmlErrors.h"

using namespace bindingtest;

namespace {

const char* const kCte200Cte200ImportPaths = "cte_v200.xml";
const char* const kCte300 = "43120178408960000182570010000000041000000047-cte.xml";
const char* const kCteNs = "http://www.portalfiscal.inf.br/cte";

// The published documents are bare CTe roots: the tests wrap them in a cteProc
// whose protocol is made up (only the document's own bytes are real).
const char* const kProtocol200 =
    "<protCTe versao=\"2.00\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chCTe>51121006145774000197570010000000131004100705</chCTe>"
    "<dhRecbto>2012-10-02T16:20:00</dhRecbto><nProt>151120000000013</nProt><digVal>AAAA</digVal><cStat>100</cStat>"
    "<xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>";
const char* const kProtocol300 =
    "<protCTe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chCTe>43120178408960000182570010000000041000000047</chCTe>"
    "<dhRecbto>2012-01-06T17:30:00-02:00</dhRecbto><nProt>143120000000004</nProt><digVal>AAAA</digVal><cStat>100</cStat>"
    "<xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>";

const CteDocument kDocumentsCte200ImportPaths[] = {
    {"cte200", kCte200Cte200ImportPaths, true,
     {"2.00", "CTe51121006145774000197570010000000131004100705",
      {"2012-10-02T16:13:00", "13", "1", "5357", "5103205", "5103205", "3", ""},
      {"06145774000197", "37442605000142", "06145774000197", "", "37442605000142", ""}, "50635.27", {},
      {"ICMS00", "CST=00", "vBC=50635.27", "pICMS=17.00", "vICMS=8608.00"}, 0, {}, {}, {},
      {"51121006145774000197570010000000131004100705", "151120000000013", "100"}}},
    // layout 3.00 names its taker toma3: the 2.00 binding's toma03 reads empty
    {"cte300", kCte300, true,
     {"3.00", "CTe43120178408960000182570010000000041000000047",
      {"2012-01-06T17:25:56-02:00", "4", "1", "6353", "4213609", "4128203", "", ""},
      {"78408960000182", "78408960000182", "78408960000182", "81639791000104", "81639791000104", ""}, "2300.00", {},
      {"ICMS00", "CST=00", "vBC=2300.00", "pICMS=12.00", "vICMS=276.00"}, 0, {}, {}, {},
      {"43120178408960000182570010000000041000000047", "143120000000004", "100"}}},
};

class Cte200ImportPaths : public ::testing::TestWithParam<CteDocument> {};

TEST_P(Cte200ImportPaths, ReadEveryElementTheImportReadsWithTheTextOfTheFile) {
    const CteDocument& d = GetParam();
    const QByteArray bare = fixture(d.folder, d.file);
    const QByteArray text = enveloped(bare, "cteProc", kCteNs, d.expected.versao.toUtf8().constData(),
                                      QByteArray(d.folder) == "cte300" ? kProtocol300 : kProtocol200);
    Bound<procCTe_v200::IXMLCteProc> cte(text, &procCTe_v200::CteProcFromDocument);
    expectRead(readCte(cte.root), d.expected);
    EXPECT_EQ(cte.doc.OriginalXML(), text);

    // A bare CTe root is no cteProc: the root operation fails the interface cast.
    xml::TXMLDocument doc;
    doc.SetOptions(xml::doNodeAutoCreate);
    doc.LoadFromXML(bare);
    const QString error = raised<xml::EIntfCastError>([&] { procCTe_v200::CteProcFromDocument(doc); });
    EXPECT_TRUE(error.startsWith("Interface not supported (IXMLCteProc; node \"CTe\"")) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Cte200ImportPaths, ::testing::ValuesIn(kDocumentsCte200ImportPaths),
                         [](const auto& info) { return std::string("doc") + std::to_string(info.index); });

}  // namespace
