// Every element the invoice import reads, from each real document, with the values it holds.
#include "Nfe400Fixture.h"
#include <QStringList>
#include <vector>

using namespace nfe400test;

namespace {

// A tax group as the import finds it: the first alternative whose code reads non-empty.
struct Group {
    // Values are kept as the file's text. A Group with all five fields empty means that no
    // alternative had a code; an empty vBC, rate or value alone means the group has no such
    // element or left it blank.
    QString name, code, vBC, rate, value;
    bool operator==(const Group&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; an exempt
// ICMS40 prints as ICMS40|40|||.
void PrintTo(const Group& g, std::ostream* os) {
    *os << (QStringList{g.name, g.code, g.vBC, g.rate, g.value}.join('|')).toStdString();
}

// Works for all the tax groups although they share no common getters: each requires test is
// settled at compile time, so a group is asked just for what its interface offers. Returns true
// when the group has a code, which ends the chain of the caller.
template <class G>
bool probe(G* g, const char* name, Group& out) {
    QString code;
    if constexpr (requires { g->Get_CSOSN(); }) code = g->Get_CSOSN();
    else code = g->Get_CST();
    // An absent group also arrives here as a real, empty element, since the getter created it. The
    // empty code is therefore the sign of absence, and out is left untouched for the next probe.
    if (code.isEmpty()) return false;
    out = {QString::fromUtf8(name), code, {}, {}, {}};
    if constexpr (requires { g->Get_VBC(); }) out.vBC = g->Get_VBC();
    // The comma keeps both assignments under the one condition. These tests are not an else chain:
    // if a group offers both pICMS and pCredSN, the credit pair on the next line overwrites the
    // ICMS pair. A group with no percentage getter keeps rate and value empty, even if it has an
    // amount.
    if constexpr (requires { g->Get_PICMS(); }) out.rate = g->Get_PICMS(), out.value = g->Get_VICMS();
    if constexpr (requires { g->Get_PCredSN(); }) out.rate = g->Get_PCredSN(), out.value = g->Get_VCredICMSSN();
    if constexpr (requires { g->Get_PIPI(); }) out.rate = g->Get_PIPI(), out.value = g->Get_VIPI();
    if constexpr (requires { g->Get_PPIS(); }) out.rate = g->Get_PPIS(), out.value = g->Get_VPIS();
    if constexpr (requires { g->Get_PCOFINS(); }) out.rate = g->Get_PCOFINS(), out.value = g->Get_VCOFINS();
    return true;
}

// The || chain stops at the first group with a code, and the groups after it are neither read nor
// created. An ICMSSN101 item thus gains nine empty groups, ICMS00 to ICMS90, before its own is
// found. The order of the probes decides which group wins if a file fills two.
Group icmsOf(IXMLICMS* i) {
    Group g;
    probe(i->Get_ICMS00(), "ICMS00", g) || probe(i->Get_ICMS10(), "ICMS10", g) || probe(i->Get_ICMS20(), "ICMS20", g) ||
        probe(i->Get_ICMS30(), "ICMS30", g) || probe(i->Get_ICMS40(), "ICMS40", g) || probe(i->Get_ICMS51(), "ICMS51", g) ||
        probe(i->Get_ICMS60(), "ICMS60", g) || probe(i->Get_ICMS70(), "ICMS70", g) || probe(i->Get_ICMS90(), "ICMS90", g) ||
        probe(i->Get_ICMSSN101(), "ICMSSN101", g) || probe(i->Get_ICMSSN102(), "ICMSSN102", g) ||
        probe(i->Get_ICMSSN201(), "ICMSSN201", g) || probe(i->Get_ICMSSN202(), "ICMSSN202", g) ||
        probe(i->Get_ICMSSN500(), "ICMSSN500", g) || probe(i->Get_ICMSSN900(), "ICMSSN900", g);
    return g;
}

// IPITrib is looked at only when IPINT has no code. With neither filled, the result stays an empty
// Group.
Group ipiOf(IXMLTIpi* i) {
    Group g;
    probe(i->Get_IPINT(), "IPINT", g) || probe(i->Get_IPITrib(), "IPITrib", g);
    return g;
}

// PISOutr comes last, so an item taxed there first gets empty PISAliq, PISQtde and PISNT elements
// from the failed probes.
Group pisOf(IXMLPIS* p) {
    Group g;
    probe(p->Get_PISAliq(), "PISAliq", g) || probe(p->Get_PISQtde(), "PISQtde", g) || probe(p->Get_PISNT(), "PISNT", g) ||
        probe(p->Get_PISOutr(), "PISOutr", g);
    return g;
}

// Same pattern as pisOf; the probe names are the element names, so a failure message shows which
// alternative was taken.
Group cofinsOf(IXMLCOFINS* c) {
    Group g;
    probe(c->Get_COFINSAliq(), "COFINSAliq", g) || probe(c->Get_COFINSQtde(), "COFINSQtde", g) ||
        probe(c->Get_COFINSNT(), "COFINSNT", g) || probe(c->Get_COFINSOutr(), "COFINSOutr", g);
    return g;
}

// index is the zero-based position in the det list, while the first entry of prod is the number
// written in the file: position 40 holds nItem 41.
struct Item {
    int index;
    QStringList prod;  // nItem, cProd, xProd, CFOP, uCom, qCom, vUnCom, vProd, vFrete, vDesc, vOutro
    Group icms, ipi, pis, cofins;
};

// items is the full count of det elements, and checked holds the ones compared value by value. One
// document has 41 items and three of them are checked.
struct Document {
    const char* file;
    QString id;
    QStringList ide;      // mod, serie, nNF, dhEmi
    QStringList parties;  // emit CNPJ, emit CPF, dest CNPJ, dest CPF
    QStringList totals;   // vST, vProd, vFrete, vDesc, vIPI, vOutro, vNF
    QStringList transp;   // transporta/UF, veicTransp/placa
    std::vector<QStringList> vols;  // esp, pesoL, pesoB
    std::vector<QStringList> dups;  // nDup, dVenc, vDup
    int items;
    std::vector<Item> checked;
};

// Expected values are the exact text of each file, so 12.00 and 12.0000 are different results.
// Amounts are not added up: the kForno entry has one instalment of 19104.00 against a vNF of
// 19606.03, and both stand as read. The id of kSimples has no NFe prefix, and its empty lists mean
// no volumes and no instalments.
const Document kDocumentsNfe400[] = {
    {kPernambuco, "NFe26180875335849000115550010000016871192213331", {"55", "1", "1687", "2018-08-16T16:28:18-03:00"},
     {"75335849000115", "", "37148260000119", ""}, {"0.00", "5780.00", "0.00", "0.00", "0.00", "0.00", "5780.00"}, {"PE", ""},
     {{"CAIXA DE PAPELÃO", "", ""}}, {{"001", "2018-09-25", "2890.00"}, {"002", "2018-11-04", "2890.00"}}, 3,
     {{0, {"1", "880945", "ESPAÇADOR TEMPORARIO DE ACRILICO PARA QUADRIL COM GENTAMICINA", "6102", "UN", "1.0000", "2490.0000000", "2490.00", "", "", ""},
       {"ICMS40", "40", "", "", ""}, {"IPINT", "51", "", "", ""}, {"PISNT", "07", "", "", ""}, {"COFINSNT", "07", "", "", ""}},
      {2, {"3", "880200", "CIMENTO ACRÍLICO G 40G - APLICAÇÃO MANUAL COM GENTAMICINA", "6102", "UN", "4.0000", "200.0000000", "800.00", "", "", ""},
       {"ICMS40", "40", "", "", ""}, {"IPINT", "51", "", "", ""}, {"PISNT", "06", "", "", ""}, {"COFINSNT", "06", "", "", ""}}}},
    {kQuinoa, "NFe35180834128745000152550010000474281920007498", {"55", "1", "47428", "2018-08-07T09:19:15-03:00"},
     {"34128745000152", "", "", "68161525650"}, {"0.00", "294.64", "52.64", "0.00", "0.00", "0.00", "347.28"}, {"SP", ""},
     {{"", "6.970", "6.970"}}, {{"47428/1-1", "2018-08-24", "347.28"}}, 6,
     {{0, {"1", "1208", "QUINOA 100G (2X50G)", "6101", "UN", "6.0000", "7.1550000", "42.93", "7.67", "", ""},
       {"ICMS00", "00", "50.60", "12.00", "6.07"}, {"IPINT", "53", "", "", ""}, {"PISAliq", "01", "42.93", "0.65", "0.28"},
       {"COFINSAliq", "01", "42.93", "3.00", "1.29"}},
      {5, {"6", "1178", "MATCHA FRUIT CRANBERRY 6G (#)", "6101", "UN", "12.0000", "2.7287500", "32.75", "5.85", "", ""},
       {"ICMS00", "00", "38.60", "12.00", "4.63"}, {"IPINT", "51", "", "", ""}, {"PISAliq", "01", "32.75", "0.65", "0.21"},
       {"COFINSAliq", "01", "32.75", "3.00", "0.98"}}}},
    {kGranola, "NFe35180834128745000152550010000476861118934859", {"55", "1", "47686", "2018-08-17T15:28:31-03:00"},
     {"34128745000152", "", "95398560000152", ""}, {"263.58", "3115.23", "0.00", "126.89", "0.00", "0.00", "3251.92"}, {"SP", ""},
     {{"", "198.700", "198.700"}}, {{"001", "2018-09-19", "3251.92"}}, 41,
     {{0, {"1", "2094", "GRANOLA TRADICIONAL 800G", "5401", "UN", "36.0000", "12.8400000", "462.24", "", "46.22", ""},
       {"ICMS70", "70", "277.36", "18.00", "49.92"}, {"IPINT", "51", "", "", ""}, {"PISAliq", "01", "416.02", "0.65", "2.70"},
       {"COFINSAliq", "01", "416.02", "3.00", "12.48"}},
      {1, {"2", "1018", "AVEIA EM FLOCOS FINOS 500G (#)", "5101", "UN", "24.0000", "4.3600000", "104.64", "", "", ""},
       {"ICMS20", "20", "69.76", "18.00", "12.56"}, {"IPINT", "51", "", "", ""}, {"PISAliq", "01", "104.64", "0.65", "0.68"},
       {"COFINSAliq", "01", "104.64", "3.00", "3.14"}},
      {40, {"41", "1146", "8 GRAOS CASTANHAS BRASILEIRAS 250G", "5101", "UN", "6.0000", "6.7200000", "40.32", "", "", ""},
       {"ICMS20", "20", "15.68", "18.00", "2.82"}, {"IPINT", "53", "", "", ""}, {"PISNT", "06", "", "", ""}, {"COFINSNT", "06", "", "", ""}}}},
    {kForno, "NFe42211275277525000178550030000276771368212013", {"55", "3", "27677", "2021-12-15T09:43:49-02:00"},
     {"75277525000178", "", "", "35029428895"}, {"0.00", "18794.12", "788.00", "0.00", "23.91", "0.00", "19606.03"}, {"SC", ""},
     {{"VOLUME", "360.000", "360.000"}}, {{"001", "2021-12-15", "19104.00"}}, 4,
     {{0, {"1", "JC10013A09", "[JC10013A09] FORNO LINHA ARTISTICA MODELO JC10013A09", "6107", "UN", "1.0000", "18216.0000000000", "18216.00", "788.00", "", ""},
       {"ICMS20", "20", "13937.53", "12.0000", "1672.50"}, {"IPINT", "51", "", "", ""}, {"PISAliq", "01", "18216.00", "1.6500", "300.56"},
       {"COFINSAliq", "01", "18216.00", "7.6000", "1384.42"}},
      {3, {"4", "AJ2240001", "[AJ2240001] TIJOLO ISOLANTE LISO (COM CORTE)", "6910", "UN", "8.0000", "17.1460000000", "137.17", "", "", ""},
       {"ICMS20", "20", "105.63", "12.0000", "12.68"}, {"IPITrib", "50", "137.17", "5.0000", "6.86"}, {"PISAliq", "01", "137.17", "1.6500", "2.26"},
       {"COFINSAliq", "01", "137.17", "7.6000", "10.42"}}}},
    {kSimples, "35200159594315000157550010000000012062777161", {"55", "1", "1", "2020-01-01T12:00:00+01:00"},
     {"59594315000157", "", "81493979000189", ""}, {"0.00", "14.00", "0.00", "0.00", "0.00", "0.00", "14.00"}, {"", ""}, {}, {}, 1,
     {{0, {"1", "E-COM11", "[E-COM11] Cabinet with Doors", "5102", "UNID", "1.0000", "14.0000000000", "14.00", "", "", ""},
       {"ICMSSN101", "101", "", "2.7000", "0.38"}, {"IPITrib", "99", "0.00", "0.0000", "0.00"}, {"PISOutr", "49", "0.00", "0.0000", "0.00"},
       {"COFINSOutr", "49", "0.00", "0.0000", "0.00"}}}},
};

// Shows the file name as the parameter of a failing case in place of the bytes of the struct.
void PrintTo(const Document& d, std::ostream* os) { *os << d.file; }

class ImportPaths : public ::testing::TestWithParam<Document> {};

TEST_P(ImportPaths, ReadEveryElementTheImportReadsWithTheTextOfTheFile) {
    const Document& d = GetParam();
    Nfe nfe(fixture(d.file));
    IXMLInfNFe* inf = nfe.inf;
    EXPECT_EQ(nfe.root->Get_Versao(), "4.00");
    EXPECT_EQ(inf->Get_Id(), d.id);
    IXMLIde* ide = inf->Get_Ide();
    // The fields are compared as one list, so a single failure shows them all side by side; the
    // order must match the field comments in Document.
    EXPECT_EQ(QStringList({ide->Get_Mod(), ide->Get_Serie(), ide->Get_NNF(), ide->Get_DhEmi()}), d.ide);
    EXPECT_EQ(QStringList({inf->Get_Emit()->Get_CNPJ(), inf->Get_Emit()->Get_CPF(), inf->Get_Dest()->Get_CNPJ(), inf->Get_Dest()->Get_CPF()}), d.parties);
    IXMLICMSTot* tot = inf->Get_Total()->Get_ICMSTot();
    EXPECT_EQ(QStringList({tot->Get_VST(), tot->Get_VProd(), tot->Get_VFrete(), tot->Get_VDesc(), tot->Get_VIPI(), tot->Get_VOutro(), tot->Get_VNF()}), d.totals);
    IXMLTransp* transp = inf->Get_Transp();
    EXPECT_EQ(QStringList({transp->Get_Transporta()->Get_UF(), transp->Get_VeicTransp()->Get_Placa()}), d.transp);

    std::vector<QStringList> vols;
    // A file without volumes gives a count of 0, so the loop is skipped and vols stays empty, as
    // kSimples expects.
    for (int i = 0; i < transp->Get_Vol()->Count(); ++i) {
        IXMLVol* vol = transp->Get_Vol()->Get_Item(i);
        vols.push_back({vol->Get_Esp(), vol->Get_PesoL(), vol->Get_PesoB()});
    }
    EXPECT_EQ(vols, d.vols);

    // The import walks the instalments from the first dup among the generic children of cobr.
    std::vector<QStringList> dups;
    // FindNode returns null when cobr has no dup, which ends the loop before it starts. That
    // covers a file with no cobr at all, as Get_Cobr then returns a new empty one.
    for (xml::IXMLNode* n = inf->Get_Cobr()->ChildNodes().FindNode("dup"); n; n = n->NextSibling())
        if (n->NodeName() == "dup")
            dups.push_back({n->ChildNodes().Nodes("nDup")->Text(), n->ChildNodes().Nodes("dVenc")->Text(), n->ChildNodes().Nodes("vDup")->Text()});
    EXPECT_EQ(dups, d.dups);

    IXMLDetList* dets = inf->Get_Det();
    // ASSERT and not EXPECT: with fewer items than expected, the Get_Item calls below would raise
    // an index error and hide the real cause.
    ASSERT_EQ(dets->Count(), d.items);
    // The numbers run from 1 in file order in these documents. That is a fact about the fixtures,
    // as the list itself does not sort or check nItem.
    for (int i = 0; i < d.items; ++i) EXPECT_EQ(dets->Get_Item(i)->Get_NItem(), QString::number(i + 1));
    for (const Item& it : d.checked) {
        // Adds the item position to failure messages, which would otherwise not say which checked
        // item went wrong.
        SCOPED_TRACE(it.index);
        IXMLDet* det = dets->Get_Item(it.index);
        IXMLProd* p = det->Get_Prod();
        EXPECT_EQ(QStringList({det->Get_NItem(), p->Get_CProd(), p->Get_XProd(), p->Get_CFOP(), p->Get_UCom(), p->Get_QCom(), p->Get_VUnCom(),
                               p->Get_VProd(), p->Get_VFrete(), p->Get_VDesc(), p->Get_VOutro()}),
                  it.prod);
        IXMLImposto* imposto = det->Get_Imposto();
        // The tax reads leave empty alternatives in the tree, so by the end of this loop it holds
        // groups the file never had. The round trip below saves it in that state.
        EXPECT_EQ(icmsOf(imposto->Get_ICMS()), it.icms);
        EXPECT_EQ(ipiOf(imposto->Get_IPI()), it.ipi);
        EXPECT_EQ(pisOf(imposto->Get_PIS()), it.pis);
        EXPECT_EQ(cofinsOf(imposto->Get_COFINS()), it.cofins);
    }

    // The supplier's file stays as received; the tree gained the elements the reads created.
    EXPECT_EQ(nfe.doc.OriginalXML(), fixture(d.file));
    // The saved text, empty groups included, must parse and bind again with the same Id and the
    // same number of items.
    Nfe again(nfe.doc.SaveToXML());
    EXPECT_EQ(again.inf->Get_Id(), d.id);
    EXPECT_EQ(again.inf->Get_Det()->Count(), d.items);
}

// Names are doc0, doc1 and so on by table position, so reordering the table changes which file a
// test name refers to.
INSTANTIATE_TEST_SUITE_P(Fixtures, ImportPaths, ::testing::ValuesIn(kDocumentsNfe400),
                         [](const auto& info) { return std::string("doc") + std::to_string(info.index); });

}  // namespace
