// Every element the invoice import reads of an NF-e 3.10, from each real document, with the values it holds.
#include "ImportPaths.h"
#include "bindings/nfe310/procNFe_v310.h"

using namespace bindingtest;

namespace {

const char* const kPlotag = "35150300822602000124550010009923461099234656-nfe.xml";
const char* const kMicroline = "11101284613439000180550010000004881093997017-nfeProt.xml";

// The first number of a checked item is its zero-based position in the det list, and the string
// after it is the nItem in the file, so position 4 goes with nItem 5. An empty string is an
// expected result too, for an element the file lacks or leaves empty. Both entries have false as
// their second field and the test binds the text unwrapped, so a bare NFe added here would first
// need the enveloping step of the 2.00 test.
const NfeDocument kDocumentsNfe310[] = {
    {kPlotag, false,
     {"3.10", "NFe35150300822602000124550010009923461099234656", {"55", "1", "992346", "2015-03-27T09:40:00-03:00"},
      {"00822602000124", "", "99999999000191", ""}, {"0.00", "689.91", "0.00", "689.91", "0.00", "0.00", "0.00"}, {"1", "SP", ""},
      {{"", "0.000", "0.000"}}, {{"992346", "2015-04-24", "689.91"}}, {"1", "2", "3", "4", "5"},
      {{0, {"1", "B17025056", "PAPEL MAXPLOT- 170MX250MX56GRS 3\"", "5101", "Rl", "1.0000", "138.3000", "138.30", "", "", "", ""},
        {"ICMSSN101", "orig=0", "CSOSN=101", "pCredSN=2.5600", "vCredICMSSN=3.54"}, {"IPINT", "CST=53"}, {"PISNT", "CST=07"}, {"COFINSNT", "CST=07"}},
       // the same product code as the first item, read again as its own item
       {2, {"3", "B17025056", "PAPEL MAXPLOT- 170MX250MX56GRS 3\"", "5101", "Rl", "1.0000", "138.3000", "138.30", "", "", "", ""},
        {"ICMSSN101", "orig=0", "CSOSN=101", "pCredSN=2.5600", "vCredICMSSN=3.54"}, {"IPINT", "CST=53"}, {"PISNT", "CST=07"}, {"COFINSNT", "CST=07"}},
       {4, {"5", "B18525056", "PAPEL MAXPLOT-1.85MX250MX56GRS 3\"", "5101", "Rl", "1.0000", "149.8300", "149.83", "", "", "", ""},
        {"ICMSSN101", "orig=0", "CSOSN=101", "pCredSN=2.5600", "vCredICMSSN=3.84"}, {"IPINT", "CST=53"}, {"PISNT", "CST=07"}, {"COFINSNT", "CST=07"}}}}},
    {kMicroline, false,
     {"3.10", "NFe11101284613439000180550010000004881093997017", {"55", "1", "488", "2014-02-02T08:00:00-03:00"},
      {"84613439000180", "", "04428897000100", ""}, {"0.00", "540.00", "50.00", "500.00", "0.00", "0.00", "0.00"}, {"0", "", ""},
      {{"", "", ""}}, {{"00000488-01/01", "2010-12-02", "540.00"}}, {"1", "2"},
      {{0, {"1", "7897393543541", "PAPEL SUPERLINHO 180 GRS 100 FLS AZUL-------------", "5405", "UND", "10.0000", "50.0000000000", "500.00", "", "50.00", "", ""},
        {"ICMSSN500", "orig=0", "CSOSN=500", "vBCSTRet=0.00", "vICMSSTRet=0.00"}, {}, {"PISOutr", "CST=99", "vBC=0.00", "pPIS=0.00", "vPIS=0.00"},
        {"COFINSOutr", "CST=99", "vBC=0.00", "pCOFINS=0.00", "vCOFINS=0.00"}},
       // a service under ISSQN: no ICMS and no IPI group, both read empty
       {1, {"2", "MAO 0002", "SERVICOS ELETRICOS--------------------------------", "5933", "H", "2.0000", "45.0000000000", "90.00", "", "", "", ""},
        {}, {}, {"PISOutr", "CST=99", "vBC=0.00", "pPIS=0.00", "vPIS=0.00"}, {"COFINSOutr", "CST=99", "vBC=0.00", "pCOFINS=0.00", "vCOFINS=0.00"}}}}},
};

class Nfe310ImportPaths : public ::testing::TestWithParam<NfeDocument> {};

TEST_P(Nfe310ImportPaths, ReadEveryElementTheImportReadsWithTheTextOfTheFile) {
    const NfeDocument& d = GetParam();
    const QByteArray text = fixture("nfe310", d.file);
    Bound<procNFe_v310::IXMLTNfeProc> nfe(text, &procNFe_v310::NfeProcFromDocument);
    // This read has to stay ahead of the checks below: it is what adds elements to the tree, and
    // comparing OriginalXML before it would prove nothing.
    expectRead(readNfe(nfe.root, indexes(d.expected)), d.expected);

    // The supplier's file stays as received; the tree gained the elements the reads created.
    EXPECT_EQ(nfe.doc.OriginalXML(), text);
    // Saving writes the tree with the created elements in it; binding that text again shows it is
    // still a readable nfeProc with the same Id.
    Bound<procNFe_v310::IXMLTNfeProc> again(nfe.doc.SaveToXML(), &procNFe_v310::NfeProcFromDocument);
    EXPECT_EQ(again.root->Get_NFe()->Get_InfNFe()->Get_Id(), d.expected.id);
    // Reads must not add items: the second document goes in with two det elements and has to come
    // out with two. The cast makes the expected size an int, like Count().
    EXPECT_EQ(again.root->Get_NFe()->Get_InfNFe()->Get_Det()->Count(), int(d.expected.items.size()));
}

// Cases are named doc0 and doc1 by position, because the file names hold dots and hyphens, which
// GoogleTest does not accept in a test name. An entry added in front of others renumbers them.
INSTANTIATE_TEST_SUITE_P(Fixtures, Nfe310ImportPaths, ::testing::ValuesIn(kDocumentsNfe310),
                         [](const auto& info) { return std::string("doc") + std::to_string(info.index); });

}  // namespace
