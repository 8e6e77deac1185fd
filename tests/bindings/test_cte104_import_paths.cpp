// Every element the older freight import reads of a CT-e 1.04, from each real document, with the values it holds.
#include "ImportPaths.h"
#include "bindings/cte/procCTe_v104.h"
#include "platform/xml/XmlErrors.h"

using namespace bindingtest;

namespace {

// Checks the CT-e 1.04 binding on two fixtures, one already in its cteProc and one bare. The test
// runs once for each: it wraps the bare text, binds it, compares everything readCte collects with
// the table, and then reads the typed lists under rem directly. For the bare file it also shows
// that binding without the envelope raises. The final comparison shows that none of these reads
// altered the text that was loaded.
const char* const kFriozer = "35121268252816000146570010000016161002008470-procCte.xml";
const char* const kInvioseg = "0008-cte.xml";

// The bare document is wrapped in a cteProc whose protocol is made up.
const char* const kProtocol =
    "<protCTe versao=\"1.04\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chCTe>51121006145774000197570010000000131004100705</chCTe>"
    "<dhRecbto>2012-10-02T16:20:00</dhRecbto><nProt>151120000000008</nProt><digVal>AAAA</digVal><cStat>100</cStat>"
    "<xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>";

// The third field marks a bare file. It decides about the wrapping and also about the expected
// content of rem, so a new bare row must have exactly one infOutros, with tpDoc 99.
const CteDocument kDocuments[] = {
    // twenty NF-e under rem, one component, ICMS00, toma03
    {"cte104", kFriozer, false,
     {"1.04", "CTe35121268252816000146570010000016161002008470",
      {"2012-12-01T15:01:00", "1616", "1", "5353", "3512209", "3524402", "0", ""},
      {"68252816000146", "85782878000855", "", "", "68252816000146", ""}, "1118.35", {{"84, 2 - COLETA", "1118.35"}},
      {"ICMS00", "CST=00", "vBC=1118.35", "pICMS=12.00", "vICMS=134.20"}, 20, {},
      {{"35121185782878000855550010000002211151664026"}, {"35121185782878000855550010000002641607831237"}, {"35121185782878000855550010000002651958710901"},
       {"35121185782878000855550010000002661633113251"}, {"35121185782878000855550010000002671566266346"}, {"35121185782878000855550010000002681618839152"},
       {"35121185782878000855550010000002691800012907"}, {"35121185782878000855550010000002701082219507"}, {"35121185782878000855550010000002711199746229"},
       {"35121185782878000855550010000002721949114239"}, {"35121185782878000855550010000002731383810958"}, {"35121185782878000855550010000002741402547720"},
       {"35121185782878000855550010000002751640262800"}, {"35121185782878000855550010000002761762144320"}, {"35121185782878000855550010000002771772821224"},
       {"35121185782878000855550010000002781425698472"}, {"35121185782878000855550010000002791476277080"}, {"35121185782878000855550010000002801683645647"},
       {"35121185782878000855550010000002811672962015"}, {"35121185782878000855550010000002821590931504"}},
      {}, {"35121268252816000146570010000016161002008470", "135120069193967", "100"}}},
    // a bare CTe whose sender hands over another kind of document; taker 3
    {"cte104", kInvioseg, true,
     {"1.04", "CTe51121006145774000197570010000000131004100705",
      {"2012-10-02T16:13:00", "13", "1", "5357", "5103205", "5103205", "3", ""},
      {"06145774000197", "37442605000142", "06145774000197", "", "37442605000142", ""}, "50635.27", {},
      {"ICMS00", "CST=00", "vBC=50635.27", "pICMS=17.00", "vICMS=8608.00"}, 0, {}, {}, {},
      {"51121006145774000197570010000000131004100705", "151120000000008", "100"}}},
};

// Empty on purpose: it only gives the suite its name and parameter type, and each run builds its
// own document.
class Cte104ImportPaths : public ::testing::TestWithParam<CteDocument> {};

TEST_P(Cte104ImportPaths, ReadEveryElementTheImportReadsWithTheTextOfTheFile) {
    const CteDocument& d = GetParam();
    QByteArray text = fixture(d.folder, d.file);
    // The key, protocol number and status expected for the bare file come from this made-up
    // protocol, so the table and kProtocol have to change together.
    if (d.bare) text = enveloped(text, "cteProc", "http://www.portalfiscal.inf.br/cte", "1.04", kProtocol);
    Bound<procCTe_v104::IXMLCteProc> cte(text, &procCTe_v104::CteProcFromDocument);
    expectRead(readCte(cte.root), d.expected);

    // The typed lists of rem hold the same documents the import walks by name.
    procCTe_v104::IXMLRem* rem = cte.root->Get_CTe()->Get_InfCte()->Get_Rem();
    // Fatal on a mismatch, because the loop below uses the same index for both lists and would run
    // past the shorter one.
    ASSERT_EQ(std::size_t(rem->Get_InfNFe()->Count()), d.expected.nfes.size());
    // An expected entry is a list of strings, so the single key is wrapped in a list to compare
    // them: twenty for the first document, none for the second.
    for (int i = 0; i < rem->Get_InfNFe()->Count(); ++i) EXPECT_EQ(QStringList(rem->Get_InfNFe()->Items(i)->Get_Chave()), d.expected.nfes[i]);
    EXPECT_EQ(rem->Get_InfNF()->Count(), 0);
    EXPECT_EQ(rem->Get_InfOutros()->Count(), d.bare ? 1 : 0);
    if (d.bare) {
        EXPECT_EQ(rem->Get_InfOutros()->Items(0)->Get_TpDoc(), "99");
        // Unwrapped, the bare CTe root fails the interface cast.
        xml::TXMLDocument doc;
        doc.SetOptions(xml::doNodeAutoCreate);
        // Read from disk again, since text already carries the envelope by now.
        doc.LoadFromXML(fixture(d.folder, d.file));
        const QString error = raised<xml::EIntfCastError>([&] { procCTe_v104::CteProcFromDocument(doc); });
        // Only the start of the message is compared: the interface that was wanted and the node
        // that was found.
        EXPECT_TRUE(error.startsWith("Interface not supported (IXMLCteProc; node \"CTe\"")) << error.toStdString();
    }
    // Stands last so that it covers all reads above.
    EXPECT_EQ(cte.doc.OriginalXML(), text);
}

// Test names allow only letters, digits and underscores, which the file names do not keep to, so
// the index is used: doc0, doc1.
INSTANTIATE_TEST_SUITE_P(Fixtures, Cte104ImportPaths, ::testing::ValuesIn(kDocuments),
                         [](const auto& info) { return std::string("doc") + std::to_string(info.index); });

}  // namespace
