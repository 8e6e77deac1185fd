// Each layout's unit has the classes of its layout, each once, and the accessors
// of the classes where the layouts part ways stand in their interface order.
#include "Fixture.h"
#include "bindings/cte/procCTe_v104.h"
#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe200/procNFe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include <QRegularExpression>
#include <QStringList>
#include <set>
#include <vector>

namespace {

// One row per unit under test: the classes the unit reports, set against a count and a list of
// names written down here by hand.
struct UnitClasses {
    const char* unit;
    // Held as a function pointer, so filling kUnits only takes the address; the unit's list is
    // first asked for when the test runs, not during static initialisation.
    const std::vector<const xml::NodeClass*>& (*classes)();
    // Stated apart from the name list, so a class dropped from both the unit and the list still
    // shows up as a wrong count.
    int count;
    QStringList expected;  // the layout's class map, without the TXML of every name
};

// Empty parts are skipped, so the trailing blanks that keep adjacent string literals apart yield
// no empty names: "Cobr Fat " gives Cobr and Fat. A literal that lacks its trailing blank would
// fuse two names into one.
QStringList words(const char* text) { return QString::fromUtf8(text).split(' ', Qt::SkipEmptyParts); }

// The class map of the NF-e layouts: the classes both have, then each one's own.
const char* const kNfeBoth =
    "TNfeProc TNFe "
    "InfNFe Ide NFref NFrefList RefNF RefNFP RefECF "
    "Emit TEnderEmi Avulsa Dest TEndereco TLocal "
    "Det DetList Prod DI Adi VeicProd Med MedList Arma ArmaList Comb CIDE "
    "Imposto ICMS ICMS00 ICMS10 ICMS20 ICMS30 ICMS40 ICMS51 ICMS60 ICMS70 "
    "ICMS90 ICMSPart ICMSST ICMSSN101 ICMSSN102 ICMSSN201 ICMSSN202 ICMSSN500 ICMSSN900 "
    "IPI IPITrib IPINT II ISSQN PIS PISAliq PISQtde PISNT PISOutr PISST COFINS COFINSAliq COFINSQtde COFINSNT COFINSOutr COFINSST "
    "Total ICMSTot ISSQNtot RetTrib Transp Transporta RetTransp TVeiculo TVeiculoList Vol VolList Lacres LacresList Cobr Fat Dup "
    "InfAdic ObsCont ObsFisco ProcRef Exporta Compra Cana ForDia ForDiaList Deduc "
    "SignatureType SignedInfoType CanonicalizationMethod SignatureMethod ReferenceType TransformsType TransformType DigestMethod "
    "SignatureValueType KeyInfoType X509DataType TProtNFe InfProt";
// TIpi is new here although IPI is in the shared list. In 3.10 TIpi carries the tax fields (ClEnq,
// CEnq, IPITrib, IPINT) and IPI has only VIPIDevol, while in 2.00 IPI itself carries those fields.
// A shared name therefore does not mean a shared set of accessors; kOrders checks those.
const char* const kNfe310Only = "AutXML DetExport DetExportList ExportInd NVEList TIpi ImpostoDevol Pag Card";
// Both layouts have ProcRef, but only this one has a list class for it.
const char* const kNfe200Only = "ProcRefList";

// The classes of the CT-e layouts: those both have, then each one's own.
const char* const kCteBoth =
    "CteProc TCTe InfCte Ide Toma03 Toma4 TEndereco Compl Fluxo Pass PassList Entrega SemData ComData NoPeriodo SemHora ComHora NoInter "
    "ObsCont ObsFisco Emit TEndeEmi Rem TEndReEnt Exped Receb Dest "
    "VPrest Comp CompList Imp TImp ICMS00 ICMS20 ICMS45 ICMS60 ICMS90 ICMSOutraUF ICMSSN InfCTeNorm InfCarga InfQ InfQList "
    "InfNF InfNFList InfNFe InfNFeList InfOutros InfOutrosList "
    "DocAnt EmiDocAnt IdDocAnt IdDocAntList IdDocAntPap IdDocAntPapList IdDocAntEle IdDocAntEleList Seg SegList InfModal Peri PeriList "
    "VeicNovos VeicNovosList Cobr Fat Dup DupList InfCteSub TomaICMS RefNF TomaNaoICMS InfCteComp InfCteAnu "
    "SignatureType SignedInfoType CanonicalizationMethod SignatureMethod ReferenceType TransformsType TransformType DigestMethod "
    "SignatureValueType KeyInfoType X509DataType TProtCTe InfProt";
// InfNF, InfNFe and InfOutros are in the shared list because both layouts have them; what differs
// is the parent. Here they hang from InfDoc, reached through InfCTeNorm, while in 1.04 they hang
// from Rem.
const char* const kCte200Only =
    "InfDoc TUnidadeTransp TUnidadeTranspList LacUnidTransp LacUnidTranspList TUnidCarga TUnidCargaList LacUnidCarga LacUnidCargaList AutXML";
const char* const kCte104Only = "VPresComp CompComp CompCompList ImpComp ContQt ContQtList LacContQt LacContQtList";

const UnitClasses kUnits[] = {
    {"procNFe_v310", &procNFe_v310::Classes, 111, words(kNfeBoth) + words(kNfe310Only)},
    {"procNFe_v200", &procNFe_v200::Classes, 103, words(kNfeBoth) + words(kNfe200Only)},
    {"procCTe_v200", &procCTe_v200::Classes, 97, words(kCteBoth) + words(kCte200Only)},
    {"procCTe_v104", &procCTe_v104::Classes, 95, words(kCteBoth) + words(kCte104Only)},
};

// Gathers the names and the distinct class pointers of each unit in one pass, then compares them
// with the row. The checks are EXPECTs, so one bad unit does not keep the later ones from being
// checked.
TEST(BindingClasses, EveryUnitHasTheClassesOfItsLayoutEachOnce) {
    for (const UnitClasses& u : kUnits) {
        SCOPED_TRACE(u.unit);
        QStringList names;
        // Holds addresses, not names: one class object listed twice makes names longer than this
        // set, while two objects sharing a name are caught by the comparison of the sorted names
        // below.
        std::set<const xml::NodeClass*> distinct;
        for (const xml::NodeClass* c : u.classes()) {
            const QString name = QString::fromUtf8(c->className);
            names << name;
            distinct.insert(c);
            // mid(4) drops the four letters of "TXML", so TXMLIde must pair with IXMLIde. The
            // prefix itself is not tested here; the comparison with the expected names does that.
            EXPECT_EQ(QString::fromUtf8(c->interfaceName), "IXML" + name.mid(4)) << c->className;
        }
        EXPECT_EQ(int(names.size()), u.count);
        EXPECT_EQ(int(distinct.size()), u.count);
        QStringList expected;
        for (const QString& n : u.expected) expected << "TXML" + n;
        // Both lists are sorted because the order in which a unit lists its classes is not part of
        // the check. Sorting keeps duplicates, so a repeated or missing name still makes the lists
        // differ.
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
    }
}

// The public operations of a generated class, in the order its header declares them.
QStringList operations(const char* header, const char* cls) {
    // The header is read as text at run time because C++ offers no way to ask a class for the
    // order of its declarations. PALUN_GENERATED_DIR must be a string literal, since it is joined
    // to "/" at compile time.
    QFile file(QStringLiteral(PALUN_GENERATED_DIR "/") + QString::fromUtf8(header));
    // EXPECT rather than ASSERT, since ASSERT returns void and this function returns a list. After
    // a failed open the text is empty, the class is not found and the result is an empty list.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << header;
    const QString text = QString::fromUtf8(file.readAll());
    // The " final" after the name keeps one class from matching another that starts the same way:
    // looking for Med must not stop at TXMLMedList, nor at a plain forward declaration.
    const qsizetype from = text.indexOf(QStringLiteral("class TXML%1 final").arg(QString::fromUtf8(cls)));
    EXPECT_GE(from, 0) << cls;
    // The class ends at the first closing brace in column one, so indented braces inside it do not
    // cut it short.
    const QString body = text.mid(from, text.indexOf(QStringLiteral("\n};"), from) - from);
    QStringList ops;
    // Takes a line indented by exactly four spaces that ends in ");" and whose parameters are
    // none, a QString value, an index, or an index and a value. "    void Set_CUF(const QString&
    // value);" yields Set_CUF. Something must stand before the name, so a bare constructor such as
    // "TXMLIde();" is passed over, as is a declaration with a word like const or override after
    // the parenthesis. An operation with other parameter names or types would be left out of the
    // list without any error.
    static const QRegularExpression decl(QStringLiteral(R"(^    \S.*?\b(\w+)\((?:const QString& value|int index(?:, const QString& value)?)?\);$)"),
                                         QRegularExpression::MultilineOption);
    // Only the part before "protected:" is scanned, which keeps inherited hooks and fields out. If
    // there is no such section, indexOf gives -1 and left(-1) returns the whole body.
    for (auto m = decl.globalMatch(body.left(body.indexOf(QStringLiteral("\nprotected:")))); m.hasNext();) ops << m.next().captured(1);
    return ops;
}

// The expected operations of one class, written as a single string with one blank between names;
// unlike the class lists it is compared as it stands, so a doubled or trailing blank would fail.
struct Order {
    const char* header;
    const char* cls;
    const char* ops;
};

// Within a row the getters come first and the setters after them. A child element has a getter but
// no setter, as NFref in Ide shows. List classes offer Add and Insert plus Get_Item in the NF-e
// units, but Items in the CT-e units. Rows for the same class in two units show where the layouts
// part: Avulsa has DEmi in 3.10 and DhEmi in 2.00, and ICMS40 has VICMSDeson in 3.10 and VICMS in
// 2.00.
const Order kOrders[] = {
    {"bindings/nfe310/procNFe_v310.h", "Ide",
     "Get_CUF Get_CNF Get_NatOp Get_IndPag Get_Mod Get_Serie Get_NNF Get_DhEmi Get_DhSaiEnt Get_TpNF Get_IdDest Get_CMunFG Get_TpImp "
     "Get_TpEmis Get_CDV Get_TpAmb Get_FinNFe Get_IndFinal Get_IndPres Get_ProcEmi Get_VerProc Get_DhCont Get_XJust Get_NFref "
     "Set_CUF Set_CNF Set_NatOp Set_IndPag Set_Mod Set_Serie Set_NNF Set_DhEmi Set_DhSaiEnt Set_TpNF Set_IdDest Set_CMunFG Set_TpImp "
     "Set_TpEmis Set_CDV Set_TpAmb Set_FinNFe Set_IndFinal Set_IndPres Set_ProcEmi Set_VerProc Set_DhCont Set_XJust"},
    {"bindings/nfe310/procNFe_v310.h", "Dest",
     "Get_CNPJ Get_CPF Get_IdEstrangeiro Get_XNome Get_EnderDest Get_IndIEDest Get_IE Get_ISUF Get_IM Get_Email "
     "Set_CNPJ Set_CPF Set_IdEstrangeiro Set_XNome Set_IndIEDest Set_IE Set_ISUF Set_IM Set_Email"},
    {"bindings/nfe310/procNFe_v310.h", "Avulsa",
     "Get_CNPJ Get_XOrgao Get_Matr Get_XAgente Get_Fone Get_UF Get_NDAR Get_DEmi Get_VDAR Get_RepEmi Get_DPag "
     "Set_CNPJ Set_XOrgao Set_Matr Set_XAgente Set_Fone Set_UF Set_NDAR Set_DEmi Set_VDAR Set_RepEmi Set_DPag"},
    {"bindings/nfe310/procNFe_v310.h", "Imposto",
     "Get_VTotTrib Get_ICMS Get_IPI Get_II Get_ISSQN Get_PIS Get_PISST Get_COFINS Get_COFINSST Set_VTotTrib"},
    {"bindings/nfe310/procNFe_v310.h", "TIpi",
     "Get_ClEnq Get_CNPJProd Get_CSelo Get_QSelo Get_CEnq Get_IPITrib Get_IPINT Set_ClEnq Set_CNPJProd Set_CSelo Set_QSelo Set_CEnq"},
    {"bindings/nfe310/procNFe_v310.h", "IPI", "Get_VIPIDevol Set_VIPIDevol"},
    {"bindings/nfe310/procNFe_v310.h", "ICMS40",
     "Get_Orig Get_CST Get_VICMSDeson Get_MotDesICMS Set_Orig Set_CST Set_VICMSDeson Set_MotDesICMS"},
    {"bindings/nfe310/procNFe_v310.h", "ICMS51",
     "Get_Orig Get_CST Get_ModBC Get_PRedBC Get_VBC Get_PICMS Get_VICMSOp Get_PDif Get_VICMSDif Get_VICMS "
     "Set_Orig Set_CST Set_ModBC Set_PRedBC Set_VBC Set_PICMS Set_VICMSOp Set_PDif Set_VICMSDif Set_VICMS"},
    {"bindings/nfe310/procNFe_v310.h", "ICMS90",
     "Get_Orig Get_CST Get_ModBC Get_VBC Get_PRedBC Get_PICMS Get_VICMS Get_ModBCST Get_PMVAST Get_PRedBCST Get_VBCST Get_PICMSST "
     "Get_VICMSST Get_VICMSDeson Get_MotDesICMS Set_Orig Set_CST Set_ModBC Set_VBC Set_PRedBC Set_PICMS Set_VICMS Set_ModBCST "
     "Set_PMVAST Set_PRedBCST Set_VBCST Set_PICMSST Set_VICMSST Set_VICMSDeson Set_MotDesICMS"},
    {"bindings/nfe310/procNFe_v310.h", "Pag", "Get_TPag Get_VPag Get_Card Set_TPag Set_VPag"},
    {"bindings/nfe310/procNFe_v310.h", "InfAdic", "Get_InfAdFisco Get_InfCpl Get_ObsCont Get_ObsFisco Get_ProcRef Set_InfAdFisco Set_InfCpl"},
    {"bindings/nfe310/procNFe_v310.h", "Exporta",
     "Get_UFSaidaPais Get_XLocExporta Get_XLocDespacho Set_UFSaidaPais Set_XLocExporta Set_XLocDespacho"},
    {"bindings/nfe310/procNFe_v310.h", "Comb",
     "Get_CProdANP Get_PMixGN Get_CODIF Get_QTemp Get_UFCons Get_CIDE Set_CProdANP Set_PMixGN Set_CODIF Set_QTemp Set_UFCons"},
    {"bindings/nfe310/procNFe_v310.h", "Med",
     "Get_NLote Get_QLote Get_DFab Get_DVal Get_VPMC Set_NLote Set_QLote Set_DFab Set_DVal Set_VPMC"},
    {"bindings/nfe310/procNFe_v310.h", "MedList", "Add Insert Get_Item"},
    {"bindings/nfe310/procNFe_v310.h", "ICMSTot",
     "Get_VBC Get_VICMS Get_VICMSDeson Get_VBCST Get_VST Get_VProd Get_VFrete Get_VSeg Get_VDesc Get_VII Get_VIPI Get_VPIS Get_VCOFINS "
     "Get_VOutro Get_VNF Get_VTotTrib Set_VBC Set_VICMS Set_VICMSDeson Set_VBCST Set_VST Set_VProd Set_VFrete Set_VSeg Set_VDesc "
     "Set_VII Set_VIPI Set_VPIS Set_VCOFINS Set_VOutro Set_VNF Set_VTotTrib"},
    {"bindings/nfe310/procNFe_v310.h", "TransformType", "Get_Algorithm Get_XPath Set_Algorithm Add Insert"},
    {"bindings/nfe200/procNFe_v200.h", "Ide",
     "Get_CUF Get_CNF Get_NatOp Get_IndPag Get_Mod Get_Serie Get_NNF Get_DhEmi Get_DSaiEnt Get_HSaiEnt Get_TpNF Get_CMunFG Get_NFref "
     "Get_TpImp Get_TpEmis Get_CDV Get_TpAmb Get_FinNFe Get_ProcEmi Get_VerProc Get_DhCont Get_XJust "
     "Set_CUF Set_CNF Set_NatOp Set_IndPag Set_Mod Set_Serie Set_NNF Set_DhEmi Set_DSaiEnt Set_HSaiEnt Set_TpNF Set_CMunFG "
     "Set_TpImp Set_TpEmis Set_CDV Set_TpAmb Set_FinNFe Set_ProcEmi Set_VerProc Set_DhCont Set_XJust"},
    {"bindings/nfe200/procNFe_v200.h", "InfNFe",
     "Get_Versao Get_Id Get_Ide Get_Emit Get_Avulsa Get_Dest Get_Retirada Get_Entrega Get_Det Get_Total Get_Transp Get_Cobr "
     "Get_InfAdic Get_Exporta Get_Compra Get_Cana Set_Versao Set_Id"},
    {"bindings/nfe200/procNFe_v200.h", "Dest",
     "Get_CNPJ Get_CPF Get_XNome Get_EnderDest Get_IE Get_ISUF Get_Email Set_CNPJ Set_CPF Set_XNome Set_IE Set_ISUF Set_Email"},
    {"bindings/nfe200/procNFe_v200.h", "Avulsa",
     "Get_CNPJ Get_XOrgao Get_Matr Get_XAgente Get_Fone Get_UF Get_NDAR Get_DhEmi Get_VDAR Get_RepEmi Get_DPag "
     "Set_CNPJ Set_XOrgao Set_Matr Set_XAgente Set_Fone Set_UF Set_NDAR Set_DhEmi Set_VDAR Set_RepEmi Set_DPag"},
    {"bindings/nfe200/procNFe_v200.h", "Imposto", "Get_ICMS Get_IPI Get_II Get_ISSQN Get_PIS Get_PISST Get_COFINS Get_COFINSST"},
    {"bindings/nfe200/procNFe_v200.h", "IPI",
     "Get_ClEnq Get_CNPJProd Get_CSelo Get_QSelo Get_CEnq Get_IPITrib Get_IPINT Set_ClEnq Set_CNPJProd Set_CSelo Set_QSelo Set_CEnq"},
    {"bindings/nfe200/procNFe_v200.h", "ICMS40", "Get_Orig Get_CST Get_VICMS Get_MotDesICMS Set_Orig Set_CST Set_VICMS Set_MotDesICMS"},
    {"bindings/nfe200/procNFe_v200.h", "ICMS51",
     "Get_Orig Get_CST Get_ModBC Get_PRedBC Get_VBC Get_PICMS Get_VICMS Set_Orig Set_CST Set_ModBC Set_PRedBC Set_VBC Set_PICMS Set_VICMS"},
    {"bindings/nfe200/procNFe_v200.h", "ICMS90",
     "Get_Orig Get_CST Get_ModBC Get_VBC Get_PRedBC Get_PICMS Get_VICMS Get_ModBCST Get_PMVAST Get_PRedBCST Get_VBCST Get_PICMSST "
     "Get_VICMSST Set_Orig Set_CST Set_ModBC Set_VBC Set_PRedBC Set_PICMS Set_VICMS Set_ModBCST Set_PMVAST Set_PRedBCST Set_VBCST "
     "Set_PICMSST Set_VICMSST"},
    {"bindings/nfe200/procNFe_v200.h", "ISSQN",
     "Get_VBC Get_VAliq Get_VISSQN Get_CMunFG Get_CListServ Get_CSitTrib Set_VBC Set_VAliq Set_VISSQN Set_CMunFG Set_CListServ Set_CSitTrib"},
    {"bindings/nfe200/procNFe_v200.h", "InfAdic", "Get_InfAdFisco Get_InfCpl Get_ObsCont Get_ObsFisco Get_ProcRef Set_InfAdFisco Set_InfCpl"},
    {"bindings/nfe200/procNFe_v200.h", "ProcRefList", "Add Insert Get_Item"},
    {"bindings/nfe200/procNFe_v200.h", "Exporta", "Get_UFEmbarq Get_XLocEmbarq Set_UFEmbarq Set_XLocEmbarq"},
    {"bindings/nfe200/procNFe_v200.h", "Comb", "Get_CProdANP Get_CODIF Get_QTemp Get_UFCons Get_CIDE Set_CProdANP Set_CODIF Set_QTemp Set_UFCons"},
    {"bindings/nfe200/procNFe_v200.h", "Prod",
     "Get_CProd Get_CEAN Get_XProd Get_NCM Get_EXTIPI Get_CFOP Get_UCom Get_QCom Get_VUnCom Get_VProd Get_CEANTrib Get_UTrib Get_QTrib "
     "Get_VUnTrib Get_VFrete Get_VSeg Get_VDesc Get_VOutro Get_IndTot Get_DI Get_XPed Get_NItemPed Get_VeicProd Get_Med Get_Arma Get_Comb "
     "Set_CProd Set_CEAN Set_XProd Set_NCM Set_EXTIPI Set_CFOP Set_UCom Set_QCom Set_VUnCom Set_VProd Set_CEANTrib Set_UTrib Set_QTrib "
     "Set_VUnTrib Set_VFrete Set_VSeg Set_VDesc Set_VOutro Set_IndTot Set_XPed Set_NItemPed"},
    {"bindings/cte/procCTe_v200.h", "CteProc", "Get_Versao Get_CTe Get_ProtCTe Set_Versao"},
    {"bindings/cte/procCTe_v200.h", "Ide",
     "Get_CUF Get_CCT Get_CFOP Get_NatOp Get_ForPag Get_Mod Get_Serie Get_NCT Get_DhEmi Get_TpImp Get_TpEmis Get_CDV Get_TpAmb Get_TpCTe "
     "Get_ProcEmi Get_VerProc Get_RefCTE Get_CMunEnv Get_XMunEnv Get_UFEnv Get_Modal Get_TpServ Get_CMunIni Get_XMunIni Get_UFIni "
     "Get_CMunFim Get_XMunFim Get_UFFim Get_Retira Get_XDetRetira Get_Toma03 Get_Toma4 Get_DhCont Get_XJust "
     "Set_CUF Set_CCT Set_CFOP Set_NatOp Set_ForPag Set_Mod Set_Serie Set_NCT Set_DhEmi Set_TpImp Set_TpEmis Set_CDV Set_TpAmb Set_TpCTe "
     "Set_ProcEmi Set_VerProc Set_RefCTE Set_CMunEnv Set_XMunEnv Set_UFEnv Set_Modal Set_TpServ Set_CMunIni Set_XMunIni Set_UFIni "
     "Set_CMunFim Set_XMunFim Set_UFFim Set_Retira Set_XDetRetira Set_DhCont Set_XJust"},
    {"bindings/cte/procCTe_v200.h", "InfCte",
     "Get_Versao Get_Id Get_Ide Get_Compl Get_Emit Get_Rem Get_Exped Get_Receb Get_Dest Get_VPrest Get_Imp Get_InfCTeNorm Get_InfCteComp "
     "Get_InfCteAnu Get_AutXML Set_Versao Set_Id"},
    {"bindings/cte/procCTe_v200.h", "Rem",
     "Get_CNPJ Get_CPF Get_IE Get_XNome Get_XFant Get_Fone Get_EnderReme Get_Email Get_LocColeta "
     "Set_CNPJ Set_CPF Set_IE Set_XNome Set_XFant Set_Fone Set_Email"},
    {"bindings/cte/procCTe_v200.h", "InfCTeNorm",
     "Get_InfCarga Get_InfDoc Get_DocAnt Get_Seg Get_InfModal Get_Peri Get_VeicNovos Get_Cobr Get_InfCteSub"},
    {"bindings/cte/procCTe_v200.h", "PassList", "Add Insert Items"},
    {"bindings/cte/procCTe_v200.h", "DocAnt", "Get_EmiDocAnt Items Add Insert"},
    {"bindings/cte/procCTe_v200.h", "TransformsType", "Get_Transform Items Add Insert"},
    {"bindings/cte/procCTe_v200.h", "TransformType", "Get_Algorithm Get_XPath Items Set_Algorithm Add Insert"},
    {"bindings/cte/procCTe_v200.h", "Cobr", "Get_Fat Get_Dup"},
    {"bindings/cte/procCTe_v200.h", "RefNF",
     "Get_CNPJ Get_CPF Get_Mod Get_Serie Get_Subserie Get_Nro Get_Valor Get_DEmi Set_CNPJ Set_CPF Set_Mod Set_Serie Set_Subserie Set_Nro "
     "Set_Valor Set_DEmi"},
    {"bindings/cte/procCTe_v200.h", "InfCteComp", "Get_Chave Set_Chave"},
    {"bindings/cte/procCTe_v200.h", "InfModal", "Get_VersaoModal Set_VersaoModal"},
    {"bindings/cte/procCTe_v200.h", "TUnidadeTransp",
     "Get_TpUnidTransp Get_IdUnidTransp Get_LacUnidTransp Get_InfUnidCarga Get_QtdRat Set_TpUnidTransp Set_IdUnidTransp Set_QtdRat"},
    {"bindings/cte/procCTe_v200.h", "InfProt",
     "Get_Id Get_TpAmb Get_VerAplic Get_ChCTe Get_DhRecbto Get_NProt Get_DigVal Get_CStat Get_XMotivo "
     "Set_Id Set_TpAmb Set_VerAplic Set_ChCTe Set_DhRecbto Set_NProt Set_DigVal Set_CStat Set_XMotivo"},
    {"bindings/cte/procCTe_v104.h", "InfCte",
     "Get_Versao Get_Id Get_Ide Get_Compl Get_Emit Get_Rem Get_Exped Get_Receb Get_Dest Get_VPrest Get_Imp Get_InfCTeNorm Get_InfCteComp "
     "Get_InfCteAnu Set_Versao Set_Id"},
    {"bindings/cte/procCTe_v104.h", "Rem",
     "Get_CNPJ Get_CPF Get_IE Get_XNome Get_XFant Get_Fone Get_EnderReme Get_Email Get_InfNF Get_InfNFe Get_InfOutros "
     "Set_CNPJ Set_CPF Set_IE Set_XNome Set_XFant Set_Fone Set_Email"},
    {"bindings/cte/procCTe_v104.h", "InfNF",
     "Get_NRoma Get_NPed Get_Mod Get_Serie Get_NDoc Get_DEmi Get_VBC Get_VICMS Get_VBCST Get_VST Get_VProd Get_VNF Get_NCFOP Get_NPeso "
     "Get_PIN Get_LocRet Set_NRoma Set_NPed Set_Mod Set_Serie Set_NDoc Set_DEmi Set_VBC Set_VICMS Set_VBCST Set_VST Set_VProd Set_VNF "
     "Set_NCFOP Set_NPeso Set_PIN"},
    {"bindings/cte/procCTe_v104.h", "InfNFe", "Get_Chave Get_PIN Set_Chave Set_PIN"},
    {"bindings/cte/procCTe_v104.h", "InfCTeNorm",
     "Get_InfCarga Get_ContQt Get_DocAnt Get_Seg Get_InfModal Get_Peri Get_VeicNovos Get_Cobr Get_InfCteSub"},
    {"bindings/cte/procCTe_v104.h", "ContQt", "Get_NCont Get_LacContQt Get_DPrev Set_NCont Set_DPrev"},
    {"bindings/cte/procCTe_v104.h", "RefNF",
     "Get_CNPJ Get_Mod Get_Serie Get_Subserie Get_Nro Get_Valor Get_DEmi Set_CNPJ Set_Mod Set_Serie Set_Subserie Set_Nro Set_Valor Set_DEmi"},
    {"bindings/cte/procCTe_v104.h", "InfCteComp", "Get_Chave Get_VPresComp Get_ImpComp Set_Chave"},
    {"bindings/cte/procCTe_v104.h", "ImpComp", "Get_ICMSComp Get_VTotTrib Get_InfAdFisco Set_VTotTrib Set_InfAdFisco"},
    {"bindings/cte/procCTe_v104.h", "DocAnt", "Get_EmiDocAnt Items Add Insert"},
    {"bindings/cte/procCTe_v104.h", "CompCompList", "Add Insert Items"},
};

TEST(BindingClasses, AccessorsStandInInterfaceOrderWhereTheLayoutsDiffer) {
    for (const Order& o : kOrders) {
        // Starting from a std::string makes the + work, since two C strings cannot be added.
        SCOPED_TRACE(std::string(o.header) + " " + o.cls);
        // Comparing the joined names checks content and order at once: an extra, missing or moved
        // operation makes the strings differ. A class that was not found gives an empty string and
        // fails here too.
        EXPECT_EQ(operations(o.header, o.cls).join(' '), QString::fromUtf8(o.ops));
    }
}

}  // namespace
