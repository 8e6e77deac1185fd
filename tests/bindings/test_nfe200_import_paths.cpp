// Every element the invoice import reads of an NF-e 2.00, from each real document, with the values it holds.
#include "ImportPaths.h"
#include "bindings/nfe200/procNFe_v200.h"
#include "platform/xml/XmlErrors.h"

using namespace bindingtest;

namespace {

const char* const kSquare = "43141087235172000122550010008660511960855863.xml";
const char* const kFimatec = "35101158716523000119550010000000011003000000-nfe.xml";

// The 2.00 files carry their issue date as dEmi: the binding's dhEmi reads empty.
const NfeDocument kDocumentsNfe200[] = {
    {kSquare, false,
     {"2.00", "NFe43141084564563456345645610008660511960855863", {"55", "1", "866051", ""}, {"12323434322222", "", "12323434622222", ""},
      {"0.00", "117.87", "0.00", "112.77", "5.10", "0.00", "0.00"}, {"0", "", ""}, {{"Volume(s)", "0.348", "0.358"}},
      {{"0000866051", "2014-12-30", "117.87"}}, {"1", "2", "3"},
      {{0, {"1", "11231412300", "Botao do fecho", "6101", "PC", "6.0000", "3.0883333333", "18.53", "", "", "", ""},
        {"ICMS00", "orig=5", "CST=00", "vBC=18.53", "pICMS=7.00", "vICMS=1.30"}, {"IPITrib", "CST=50", "vBC=18.53", "pIPI=8.00", "vIPI=1.48"},
        {"PISAliq", "CST=01", "vBC=18.53", "pPIS=1.65", "vPIS=0.31"}, {"COFINSAliq", "CST=01", "vBC=18.53", "pCOFINS=7.60", "vCOFINS=1.41"}},
       {2, {"3", "11191602002", "Embreagem", "6401", "PC", "1.0000", "48.9800000000", "48.98", "", "", "", ""},
        {"ICMS00", "orig=5", "CST=00", "vBC=48.98", "pICMS=7.00", "vICMS=3.43"}, {"IPITrib", "CST=50", "vBC=48.98", "pIPI=0.00", "vIPI=0.00"},
        {"PISAliq", "CST=01", "vBC=48.98", "pPIS=1.65", "vPIS=0.81"}, {"COFINSAliq", "CST=01", "vBC=48.98", "pCOFINS=7.60", "vCOFINS=3.72"}}}}},
    // a bare NFe: the test wraps it in an nfeProc with a made-up protocol
    {kFimatec, true,
     {"2.00", "NFe35101158716523000119550010000000011003000000", {"55", "1", "1", ""}, {"58716523000119", "", "02536490000170", ""},
      {"0.00", "833.12", "0.00", "833.12", "0.00", "0.00", "0.00"}, {"1", "", ""}, {{"VOLUMES", "46.480", "50.000"}},
      // the duplicate does not add up to vNF in the file; it reads as written
      {{"0001-1", "2010-12-20", "883.12"}}, {"1"},
      {{0, {"1", "2470BCB90", "DELFOS SND TINTO COM AMACIANTE SO TECIDO 1,80M", "5122", "KG", "46.4800", "19.0000000000", "833.12", "", "", "", "060110-1030"},
        {"ICMS00", "orig=0", "CST=00", "vBC=588.78", "pICMS=18.00", "vICMS=105.98"}, {"IPINT", "CST=52"},
        {"PISAliq", "CST=01", "vBC=883.12", "pPIS=1.65", "vPIS=14.57"}, {"COFINSAliq", "CST=01", "vBC=883.12", "pCOFINS=7.60", "vCOFINS=67.11"}}}}},
};

// A made-up authorisation of the bare document.
const char* const kProtocolNfe200ImportPaths =
    "<protNFe versao=\"2.00\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chNFe>35101158716523000119550010000000011003000000</chNFe>"
    "<dhRecbto>2010-11-02T10:00:00</dhRecbto><nProt>135100000000001</nProt><digVal>AAAA</digVal><cStat>100</cStat>"
    "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";

class Nfe200ImportPaths : public ::testing::TestWithParam<NfeDocument> {};

TEST_P(Nfe200ImportPaths, ReadEveryElementTheImportReadsWithTheTextOfTheFile) {
    const NfeDocument& d = GetParam();
    QByteArray text = fixture("nfe200", d.file);
    if (d.bare) text = enveloped(text, "nfeProc", "http://www.portalfiscal.inf.br/nfe", "2.00", kProtocolNfe200ImportPaths);
    Bound<procNFe_v200::IXMLTNfeProc> nfe(text, &procNFe_v200::NfeProcFromDocument);
    expectRead(readNfe(nfe.root, indexes(d.expected)), d.expected);

    // The import falls back to the layout's own dEmi through the generic children, which creates nothing.
    xml::IXMLNode* ide = nfe.root->Get_NFe()->Get_InfNFe()->Get_Ide();
    ASSERT_NE(ide->ChildNodes().FindNode("dEmi"), nullptr);
    EXPECT_FALSE(ide->ChildNodes().FindNode("dEmi")->Text().isEmpty());
    EXPECT_EQ(nfe.doc.OriginalXML(), text);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Nfe200ImportPaths, ::testing::ValuesIn(kDocumentsNfe200),
                         [](const auto& info) { return std::string("doc") + std::to_string(info.index); });

TEST(Nfe200, ABareNFeRootFailsTheInterfaceCast) {
    xml::TXMLDocument doc;
    doc.SetOptions(xml::doNodeAutoCreate);
    doc.LoadFromXML(fixture("nfe200", kFimatec));
    const QString error = raised<xml::EIntfCastError>([&] { procNFe_v200::NfeProcFromDocument(doc); });
    EXPECT_TRUE(error.startsWith("Interface not supported (IXMLTNfeProc; node \"NFe\"")) << error.toStdString();
}

}  // namespace
