#pragma once
// The elements the invoice import reads, walked through any layout's unit the
// way the import walks them: the same calls in every unit, each unit's own types.
#include "Fixture.h"
#include <QStringList>
#include <vector>

namespace bindingtest {

// A tax group as the import finds it: the first alternative whose code reads
// non-empty, with the values of it that the import reads and the document holds.
using Group = QStringList;  // name, then tag=value for each non-empty value

// Every read the import makes of a tax group that the group's interface has.
#define PALUN_READ(tag, Prop) \
    if constexpr (requires { g->Get_##Prop(); }) \
        if (const QString v = g->Get_##Prop(); !v.isEmpty()) out << QStringLiteral(#tag "=") + v;

template <class G>
bool probe(G* g, const char* name, Group& out) {
    QString code;
    if constexpr (requires { g->Get_CSOSN(); }) code = g->Get_CSOSN();
    else code = g->Get_CST();
    if (code.isEmpty()) return false;
    out = {QString::fromUtf8(name)};
    PALUN_READ(orig, Orig)
    PALUN_READ(CST, CST)
    PALUN_READ(CSOSN, CSOSN)
    PALUN_READ(indSN, IndSN)
    PALUN_READ(pRedBC, PRedBC)
    PALUN_READ(vBC, VBC)
    PALUN_READ(pICMS, PICMS)
    PALUN_READ(vICMS, VICMS)
    PALUN_READ(vBCST, VBCST)
    PALUN_READ(pICMSST, PICMSST)
    PALUN_READ(vICMSST, VICMSST)
    PALUN_READ(vICMSDeson, VICMSDeson)
    PALUN_READ(pCredSN, PCredSN)
    PALUN_READ(vCredICMSSN, VCredICMSSN)
    PALUN_READ(vBCSTRet, VBCSTRet)
    PALUN_READ(vICMSSTRet, VICMSSTRet)
    PALUN_READ(vCred, VCred)
    PALUN_READ(pIPI, PIPI)
    PALUN_READ(vIPI, VIPI)
    PALUN_READ(pPIS, PPIS)
    PALUN_READ(vPIS, VPIS)
    PALUN_READ(pCOFINS, PCOFINS)
    PALUN_READ(vCOFINS, VCOFINS)
    return true;
}
#undef PALUN_READ

// The first group of the alternatives (name, getter result, ...) with a code.
template <class... G>
Group firstGroup(std::pair<const char*, G*>... groups) {
    Group g;
    (probe(groups.second, groups.first, g) || ...);
    return g;
}

#define PALUN_GROUP(parent, Name) std::pair{#Name, (parent)->Get_##Name()}

template <class Icms>
Group icmsOf(Icms* i) {
    return firstGroup(PALUN_GROUP(i, ICMS00), PALUN_GROUP(i, ICMS10), PALUN_GROUP(i, ICMS20), PALUN_GROUP(i, ICMS30), PALUN_GROUP(i, ICMS40),
                      PALUN_GROUP(i, ICMS51), PALUN_GROUP(i, ICMS60), PALUN_GROUP(i, ICMS70), PALUN_GROUP(i, ICMS90), PALUN_GROUP(i, ICMSSN101),
                      PALUN_GROUP(i, ICMSSN102), PALUN_GROUP(i, ICMSSN201), PALUN_GROUP(i, ICMSSN202), PALUN_GROUP(i, ICMSSN500),
                      PALUN_GROUP(i, ICMSSN900));
}

template <class Ipi>
Group ipiOf(Ipi* i) { return firstGroup(PALUN_GROUP(i, IPINT), PALUN_GROUP(i, IPITrib)); }

// PIS and COFINS: by rate, not taxed, other, by quantity.
template <class Pis>
Group pisOf(Pis* p) { return firstGroup(PALUN_GROUP(p, PISAliq), PALUN_GROUP(p, PISNT), PALUN_GROUP(p, PISOutr), PALUN_GROUP(p, PISQtde)); }

template <class Cofins>
Group cofinsOf(Cofins* c) {
    return firstGroup(PALUN_GROUP(c, COFINSAliq), PALUN_GROUP(c, COFINSNT), PALUN_GROUP(c, COFINSOutr), PALUN_GROUP(c, COFINSQtde));
}

// The CT-e's own ICMS, in the order the import tries its variants.
template <class Icms>
Group cteIcmsOf(Icms* i) {
    return firstGroup(PALUN_GROUP(i, ICMS00), PALUN_GROUP(i, ICMS20), PALUN_GROUP(i, ICMS45), PALUN_GROUP(i, ICMS60), PALUN_GROUP(i, ICMS90));
}
#undef PALUN_GROUP

// ---- NF-e ----

struct NfeItem {
    int index;
    QStringList prod;  // nItem, cProd, xProd, CFOP, uCom, qCom, vUnCom, vProd, vFrete, vDesc, vOutro, xPed
    Group icms, ipi, pis, cofins;
};

struct NfeRead {
    QString versao, id;
    QStringList ide;      // mod, serie, nNF, dhEmi
    QStringList parties;  // emit CNPJ, emit CPF, dest CNPJ, dest CPF
    QStringList totals;   // vOutro, vNF, vDesc, vProd, vIPI, vFrete, vST
    QStringList transp;   // modFrete, transporta/UF, veicTransp/placa
    std::vector<QStringList> vols;  // esp, pesoL, pesoB
    std::vector<QStringList> dups;  // nDup, dVenc, vDup
    QStringList items;    // nItem of every det, in order
    std::vector<NfeItem> details;
};

// The import's walk of the instalments: from the first child of that name among
// the generic children of the parent, and every sibling of the same name after it.
inline std::vector<QStringList> walked(xml::IXMLNode* parent, const QString& first, const QStringList& children) {
    std::vector<QStringList> out;
    for (xml::IXMLNode* n = parent->ChildNodes().FindNode(first); n; n = n->NextSibling()) {
        if (n->NodeName() != first) continue;
        QStringList row;
        for (const QString& c : children) row << n->ChildNodes().Nodes(c)->Text();
        out.push_back(row);
    }
    return out;
}

// Every path the import reads, through the unit that bound the document; the
// product rows of the items at `detailed`.
template <class Root>
NfeRead readNfe(Root* root, const std::vector<int>& detailed) {
    NfeRead r;
    auto* inf = root->Get_NFe()->Get_InfNFe();
    r.versao = root->Get_Versao();
    r.id = inf->Get_Id();
    auto* ide = inf->Get_Ide();
    r.ide = {ide->Get_Mod(), ide->Get_Serie(), ide->Get_NNF(), ide->Get_DhEmi()};
    r.parties = {inf->Get_Emit()->Get_CNPJ(), inf->Get_Emit()->Get_CPF(), inf->Get_Dest()->Get_CNPJ(), inf->Get_Dest()->Get_CPF()};
    auto* t = inf->Get_Total()->Get_ICMSTot();
    r.totals = {t->Get_VOutro(), t->Get_VNF(), t->Get_VDesc(), t->Get_VProd(), t->Get_VIPI(), t->Get_VFrete(), t->Get_VST()};
    auto* transp = inf->Get_Transp();
    r.transp = {transp->Get_ModFrete(), transp->Get_Transporta()->Get_UF(), transp->Get_VeicTransp()->Get_Placa()};
    for (int i = 0; i < transp->Get_Vol()->Count(); ++i) {
        auto* vol = transp->Get_Vol()->Get_Item(i);
        r.vols.push_back({vol->Get_Esp(), vol->Get_PesoL(), vol->Get_PesoB()});
    }
    r.dups = walked(inf->Get_Cobr(), "dup", {"nDup", "dVenc", "vDup"});
    auto* dets = inf->Get_Det();
    for (int i = 0; i < dets->Count(); ++i) r.items << dets->Get_Item(i)->Get_NItem();
    for (int i : detailed) {
        auto* det = dets->Get_Item(i);
        auto* p = det->Get_Prod();
        auto* imposto = det->Get_Imposto();
        r.details.push_back({i,
                             {det->Get_NItem(), p->Get_CProd(), p->Get_XProd(), p->Get_CFOP(), p->Get_UCom(), p->Get_QCom(), p->Get_VUnCom(),
                              p->Get_VProd(), p->Get_VFrete(), p->Get_VDesc(), p->Get_VOutro(), p->Get_XPed()},
                             icmsOf(imposto->Get_ICMS()),
                             ipiOf(imposto->Get_IPI()),
                             pisOf(imposto->Get_PIS()),
                             cofinsOf(imposto->Get_COFINS())});
    }
    return r;
}

// What a real NF-e holds along those paths.
struct NfeDocument {
    const char* file;
    bool bare;  // a bare NFe: wrapped at run time in an nfeProc
    NfeRead expected;
};

inline void PrintTo(const NfeDocument& d, std::ostream* os) { *os << d.file; }

inline void expectRead(const NfeRead& got, const NfeRead& want) {
    EXPECT_EQ(got.versao, want.versao);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.ide, want.ide);
    EXPECT_EQ(got.parties, want.parties);
    EXPECT_EQ(got.totals, want.totals);
    EXPECT_EQ(got.transp, want.transp);
    EXPECT_EQ(got.vols, want.vols);
    EXPECT_EQ(got.dups, want.dups);
    EXPECT_EQ(got.items, want.items);
    ASSERT_EQ(got.details.size(), want.details.size());
    for (std::size_t i = 0; i < got.details.size(); ++i) {
        SCOPED_TRACE(want.details[i].index);
        EXPECT_EQ(got.details[i].prod, want.details[i].prod);
        EXPECT_EQ(got.details[i].icms, want.details[i].icms);
        EXPECT_EQ(got.details[i].ipi, want.details[i].ipi);
        EXPECT_EQ(got.details[i].pis, want.details[i].pis);
        EXPECT_EQ(got.details[i].cofins, want.details[i].cofins);
    }
}

inline std::vector<int> indexes(const NfeRead& r) {
    std::vector<int> out;
    for (const NfeItem& it : r.details) out.push_back(it.index);
    return out;
}

// A bare document element wrapped in its processed envelope with a protocol;
// the protocol is made up, the document's bytes are the file's own.
inline QByteArray enveloped(const QByteArray& bare, const char* root, const char* ns, const char* versao, const char* protocol) {
    QByteArray body = bare;
    if (body.startsWith("<?xml")) body = body.mid(body.indexOf("?>") + 2);
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + " versao=\"" + versao + "\" xmlns=\"" + ns + "\">" + body.trimmed() +
           protocol + "</" + root + ">";
}

// ---- CT-e ----

struct CteRead {
    QString versao, id;
    QStringList ide;      // dhEmi, nCT, serie, CFOP, cMunIni, cMunFim, toma03/toma, toma4/CNPJ
    QStringList parties;  // CNPJ of emit, rem, exped, receb, dest; dest CPF
    QString vTPrest;
    std::vector<QStringList> comps;  // xNome, vComp
    Group icms;
    int nfeItems = 0;                // the infNFe list of the transported documents
    std::vector<QStringList> nfs;    // walked: dEmi, serie, nDoc, mod, vNF
    std::vector<QStringList> nfes;   // walked: chave
    std::vector<QStringList> fats;   // walked: vOrig
    QStringList protocol;            // chCTe, nProt, cStat
};

// Every path the import reads of a CT-e, through the unit that bound it; the
// transported documents hang from rem in 1.04 and from infCTeNorm/infDoc in 2.00.
template <class Root>
CteRead readCte(Root* root) {
    CteRead r;
    auto* inf = root->Get_CTe()->Get_InfCte();
    r.versao = root->Get_Versao();
    r.id = inf->Get_Id();
    auto* ide = inf->Get_Ide();
    r.ide = {ide->Get_DhEmi(), ide->Get_NCT(), ide->Get_Serie(), ide->Get_CFOP(), ide->Get_CMunIni(), ide->Get_CMunFim(),
             ide->Get_Toma03()->Get_Toma(), ide->Get_Toma4()->Get_CNPJ()};
    r.parties = {inf->Get_Emit()->Get_CNPJ(), inf->Get_Rem()->Get_CNPJ(), inf->Get_Exped()->Get_CNPJ(), inf->Get_Receb()->Get_CNPJ(),
                 inf->Get_Dest()->Get_CNPJ(), inf->Get_Dest()->Get_CPF()};
    auto* prest = inf->Get_VPrest();
    r.vTPrest = prest->Get_VTPrest();
    for (int i = 0; i < prest->Get_Comp()->Count(); ++i) r.comps.push_back({prest->Get_Comp()->Items(i)->Get_XNome(), prest->Get_Comp()->Items(i)->Get_VComp()});
    r.icms = cteIcmsOf(inf->Get_Imp()->Get_ICMS());
    auto* norm = inf->Get_InfCTeNorm();
    xml::IXMLNode* docs = nullptr;
    if constexpr (requires { inf->Get_Rem()->Get_InfNFe(); }) {
        r.nfeItems = inf->Get_Rem()->Get_InfNFe()->Count();
        docs = inf->Get_Rem();
    } else {
        r.nfeItems = norm->Get_InfDoc()->Get_InfNFe()->Count();
        docs = norm->Get_InfDoc();
    }
    r.nfs = walked(docs, "infNF", {"dEmi", "serie", "nDoc", "mod", "vNF"});
    r.nfes = walked(docs, "infNFe", {"chave"});
    r.fats = walked(norm->Get_Cobr(), "fat", {"vOrig"});
    auto* prot = root->Get_ProtCTe()->Get_InfProt();
    r.protocol = {prot->Get_ChCTe(), prot->Get_NProt(), prot->Get_CStat()};
    return r;
}

struct CteDocument {
    const char* folder;
    const char* file;
    bool bare;  // a bare CTe: wrapped at run time in a cteProc with a made-up protocol
    CteRead expected;
};

inline void PrintTo(const CteDocument& d, std::ostream* os) { *os << d.folder << '/' << d.file; }

inline void expectRead(const CteRead& got, const CteRead& want) {
    EXPECT_EQ(got.versao, want.versao);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.ide, want.ide);
    EXPECT_EQ(got.parties, want.parties);
    EXPECT_EQ(got.vTPrest, want.vTPrest);
    EXPECT_EQ(got.comps, want.comps);
    EXPECT_EQ(got.icms, want.icms);
    EXPECT_EQ(got.nfeItems, want.nfeItems);
    EXPECT_EQ(got.nfs, want.nfs);
    EXPECT_EQ(got.nfes, want.nfes);
    EXPECT_EQ(got.fats, want.fats);
    EXPECT_EQ(got.protocol, want.protocol);
}

}  // namespace bindingtest
