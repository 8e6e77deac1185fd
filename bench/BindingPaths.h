/*
 * Reads a fixed set of fields from an NF-e or CT-e through any binding whose getters have these
 * names, the root type being a template parameter. nfePaths and ctePaths go down from the root,
 * using firstCode for tax groups of which one is filled and walk for repeated nodes read by name.
 * Each function returns a sum of text lengths, so the reads all feed the result and two bindings
 * can be compared on the same document.
 */
#pragma once
// The reads the import makes of a processed NF-e or CT-e, through whichever
// unit bound it: the same calls in every unit, each unit's own types.
#include "platform/xml/XmlDocument.h"
#include <QStringList>

namespace benchpaths {

// The first alternative whose code is not empty, as the import probes them.
template <class... G>
qsizetype firstCode(G*... groups) {
    // The fold runs left to right and stops reading once a code is found: if the first group is
    // empty and the second gives "10", the result is 2 and later groups are not read. The group
    // pointers themselves were all fetched by the caller beforehand. With no code at all the
    // result is 0.
    QString code;
    ((code.isEmpty() ? (void)(code = [&] {
        // Chosen at compile time for each group type; one that has both getters is read through
        // Get_CSOSN.
        if constexpr (requires { groups->Get_CSOSN(); }) return groups->Get_CSOSN();
        else return groups->Get_CST();
    }()) : (void)0), ...);
    return code.size();
}

inline qsizetype walk(xml::IXMLNode* parent, const QString& first, const QStringList& children) {
    qsizetype sink = 0;
    // Siblings of other names can stand between or after the matches, so the name is tested again
    // on each step. When no node is called first, the loop does not run and the result is 0.
    for (xml::IXMLNode* n = parent->ChildNodes().FindNode(first); n; n = n->NextSibling())
        if (n->NodeName() == first)
            for (const QString& c : children) sink += n->ChildNodes().Nodes(c)->Text().size();
    return sink;
}

// Getter chains are followed without null tests, so the binding must return an object even for a
// group the document leaves out, such as the carrier or the vehicle.
template <class Root>
qsizetype nfePaths(Root* root) {
    qsizetype sink = 0;
    auto take = [&](const QString& s) { sink += s.size(); };
    auto* inf = root->Get_NFe()->Get_InfNFe();
    take(inf->Get_Id());
    auto* ide = inf->Get_Ide();
    take(ide->Get_Mod()), take(ide->Get_Serie()), take(ide->Get_NNF()), take(ide->Get_DhEmi());
    take(inf->Get_Emit()->Get_CNPJ()), take(inf->Get_Emit()->Get_CPF()), take(inf->Get_Dest()->Get_CNPJ()), take(inf->Get_Dest()->Get_CPF());
    auto* t = inf->Get_Total()->Get_ICMSTot();
    take(t->Get_VST()), take(t->Get_VProd()), take(t->Get_VFrete()), take(t->Get_VDesc()), take(t->Get_VIPI()), take(t->Get_VOutro()), take(t->Get_VNF());
    auto* transp = inf->Get_Transp();
    take(transp->Get_ModFrete()), take(transp->Get_Transporta()->Get_UF()), take(transp->Get_VeicTransp()->Get_Placa());
    for (int i = 0, n = transp->Get_Vol()->Count(); i < n; ++i) {
        auto* v = transp->Get_Vol()->Get_Item(i);
        take(v->Get_Esp()), take(v->Get_PesoL()), take(v->Get_PesoB());
    }
    sink += walk(inf->Get_Cobr(), QStringLiteral("dup"), {QStringLiteral("nDup"), QStringLiteral("dVenc"), QStringLiteral("vDup")});
    auto* dets = inf->Get_Det();
    for (int i = 0, n = dets->Count(); i < n; ++i) {
        auto* det = dets->Get_Item(i);
        auto* p = det->Get_Prod();
        take(det->Get_NItem()), take(p->Get_CProd()), take(p->Get_XProd()), take(p->Get_CFOP()), take(p->Get_UCom()), take(p->Get_QCom());
        take(p->Get_VUnCom()), take(p->Get_VProd()), take(p->Get_VFrete()), take(p->Get_VDesc()), take(p->Get_VOutro()), take(p->Get_XPed());
        auto* imp = det->Get_Imposto();
        auto* icms = imp->Get_ICMS();
        sink += firstCode(icms->Get_ICMS00(), icms->Get_ICMS10(), icms->Get_ICMS20(), icms->Get_ICMS30(), icms->Get_ICMS40(), icms->Get_ICMS51(),
                          icms->Get_ICMS60(), icms->Get_ICMS70(), icms->Get_ICMS90(), icms->Get_ICMSSN101(), icms->Get_ICMSSN102(),
                          icms->Get_ICMSSN201(), icms->Get_ICMSSN202(), icms->Get_ICMSSN500(), icms->Get_ICMSSN900());
        sink += firstCode(imp->Get_IPI()->Get_IPINT(), imp->Get_IPI()->Get_IPITrib());
        auto* pis = imp->Get_PIS();
        sink += firstCode(pis->Get_PISAliq(), pis->Get_PISNT(), pis->Get_PISOutr(), pis->Get_PISQtde());
        auto* cof = imp->Get_COFINS();
        sink += firstCode(cof->Get_COFINSAliq(), cof->Get_COFINSNT(), cof->Get_COFINSOutr(), cof->Get_COFINSQtde());
    }
    return sink;
}

template <class Root>
qsizetype ctePaths(Root* root) {
    qsizetype sink = 0;
    auto take = [&](const QString& s) { sink += s.size(); };
    auto* inf = root->Get_CTe()->Get_InfCte();
    take(root->Get_Versao()), take(inf->Get_Id());
    auto* ide = inf->Get_Ide();
    take(ide->Get_DhEmi()), take(ide->Get_NCT()), take(ide->Get_Serie()), take(ide->Get_CFOP()), take(ide->Get_CMunIni()), take(ide->Get_CMunFim());
    take(ide->Get_Toma03()->Get_Toma()), take(ide->Get_Toma4()->Get_CNPJ());
    take(inf->Get_Emit()->Get_CNPJ()), take(inf->Get_Rem()->Get_CNPJ()), take(inf->Get_Exped()->Get_CNPJ()), take(inf->Get_Receb()->Get_CNPJ());
    take(inf->Get_Dest()->Get_CNPJ()), take(inf->Get_Dest()->Get_CPF());
    auto* prest = inf->Get_VPrest();
    take(prest->Get_VTPrest());
    for (int i = 0, n = prest->Get_Comp()->Count(); i < n; ++i) take(prest->Get_Comp()->Items(i)->Get_XNome()), take(prest->Get_Comp()->Items(i)->Get_VComp());
    auto* icms = inf->Get_Imp()->Get_ICMS();
    sink += firstCode(icms->Get_ICMS00(), icms->Get_ICMS20(), icms->Get_ICMS45(), icms->Get_ICMS60(), icms->Get_ICMS90());
    auto* norm = inf->Get_InfCTeNorm();
    // Bindings differ in where the related documents hang: under the sender when its type has
    // Get_InfNFe, else under infDoc of the normal CT-e group. The test is on the type, so only the
    // matching branch has to compile.
    xml::IXMLNode* docs;
    if constexpr (requires { inf->Get_Rem()->Get_InfNFe(); }) docs = inf->Get_Rem();
    else docs = norm->Get_InfDoc();
    sink += walk(docs, QStringLiteral("infNF"), {QStringLiteral("dEmi"), QStringLiteral("serie"), QStringLiteral("nDoc"), QStringLiteral("mod"), QStringLiteral("vNF")});
    // walk compares whole names, so infNF and infNFe nodes are not mixed up.
    sink += walk(docs, QStringLiteral("infNFe"), {QStringLiteral("chave")});
    sink += walk(norm->Get_Cobr(), QStringLiteral("fat"), {QStringLiteral("vOrig")});
    return sink;
}

}  // namespace benchpaths
