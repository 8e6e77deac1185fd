#pragma once
// A supplier's NF-e (3.10, 2.00) or CT-e (2.00, 1.04) as the import forms of the older layouts
// read it: the texts of the header, transport, billing, referenced documents and items, through
// each layout's own binding unit. The billing and referenced-document walks go over plain nodes
// with look-ups that create nothing, and only over elements of the tag they look for.
#include "platform/xml/XmlDocument.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoValidacao.h"
#include "xmlimport/LeitoresImpostos.h"

#include <QString>

#include <optional>
#include <vector>

namespace importacao_anterior {

struct DuplicataXML {
    QString numero, vencimento, valor;  // nDup, dVenc (as in the document), vDup
};
struct DocumentoReferenciadoXML {
    QString chave;  // empty for a paper document
    QString dataEmissao, serie, nota, mod, valor;
};
struct ComponenteXML {
    QString nome, valor;  // xNome, vComp
};
struct ItemXML {
    QString nItem, cProd, xProd, CFOP, uCom, qCom, vUnCom, vProd, vFrete, vDesc, xPed;
    QString despesas;  // vOutro with the insurance vSeg
    TDadosICMS icms;
    TDadosImposto ipi, pis, cofins;
};

struct DocumentoXML {
    bool cte = false;
    QString ChaveAcessoNFe, dataEmissao, numero, serie, especie;
    // NF-e totals.
    QString vNF, vDesc, vProd, vIPI, vFrete, vST;
    QString despesas;  // vOutro with the insurance vSeg
    // NF-e transport: the last volume's weights and kind.
    QString pesoB, pesoL, esp, placa, ufTransportadora;
    QString modFrete;  // "0": freight on the emitter's account
    std::vector<DuplicataXML> duplicatas;
    std::vector<ItemXML> itens;
    // CT-e.
    QString vTPrest, cMunIni, cMunFim, cfop;
    std::vector<ComponenteXML> componentes;
    TDadosICMS icms;
    bool temFatura = false;  // cobr/fat present
    QString valorFatura;     // its vOrig
    std::vector<DocumentoReferenciadoXML> referenciados;
};

// The child elements of `pai` named `nome`, in document order.
inline std::vector<xml::TXMLNode*> elementos(xml::TXMLNode* pai, const QString& nome) {
    std::vector<xml::TXMLNode*> lista;
    if (!pai) return lista;
    for (xml::TXMLNode* n = pai->ChildNodes().FindNode(nome); n; n = n->NextSibling())
        if (n->nodeType() == xml::NodeType::Element && n->NodeName() == nome) lista.push_back(n);
    return lista;
}
inline xml::TXMLNode* elemento(xml::TXMLNode* pai, const char* nome) {
    return pai ? pai->ChildNodes().FindNode(QString::fromLatin1(nome)) : nullptr;
}

// An NF-e of layout 3.10 or 2.00. The older form's 2.00 documents may carry dEmi instead of
// dhEmi, and its reader takes no value from ICMS51.
template <class Raiz>
DocumentoXML leNFe(Raiz* raiz, bool antiga) {
    using importacao::dataXML;
    DocumentoXML d;
    auto* inf = raiz->Get_NFe()->Get_InfNFe();
    d.ChaveAcessoNFe = inf->Get_Id();
    auto* ide = inf->Get_Ide();
    QString emissao = ide->Get_DhEmi();
    if (emissao.isEmpty() && antiga) emissao = importacao::filhoXML(ide, "dEmi");
    d.dataEmissao = dataXML(emissao);
    d.numero = ide->Get_NNF();
    d.serie = ide->Get_Serie();
    d.especie = ide->Get_Mod();
    auto* t = inf->Get_Total()->Get_ICMSTot();
    d.despesas = importacao::despesasAcessoriasXML(t->Get_VOutro(), t->Get_VSeg());
    d.vNF = t->Get_VNF();
    d.vDesc = t->Get_VDesc();
    d.vProd = t->Get_VProd();
    d.vIPI = t->Get_VIPI();
    d.vFrete = t->Get_VFrete();
    d.vST = t->Get_VST();
    auto* transp = inf->Get_Transp();
    d.modFrete = transp->Get_ModFrete();
    auto* vols = transp->Get_Vol();
    for (int i = 0; i < vols->Count(); ++i) {
        auto* v = vols->Get_Item(i);
        d.pesoB = v->Get_PesoB();
        d.pesoL = v->Get_PesoL();
        d.esp = v->Get_Esp();
    }
    d.placa = transp->Get_VeicTransp()->Get_Placa();
    d.ufTransportadora = transp->Get_Transporta()->Get_UF();
    for (xml::TXMLNode* dup : elementos(elemento(inf, "cobr"), QStringLiteral("dup")))
        d.duplicatas.push_back({importacao::filhoXML(dup, "nDup"), importacao::filhoXML(dup, "dVenc"), importacao::filhoXML(dup, "vDup")});
    auto* dets = inf->Get_Det();
    for (int i = 0; i < dets->Count(); ++i) {
        auto* det = dets->Get_Item(i);
        auto* p = det->Get_Prod();
        ItemXML item;
        item.nItem = det->Get_NItem();
        item.cProd = p->Get_CProd();
        item.xProd = p->Get_XProd();
        item.CFOP = p->Get_CFOP();
        item.uCom = p->Get_UCom();
        item.qCom = p->Get_QCom();
        item.vUnCom = p->Get_VUnCom();
        item.vProd = p->Get_VProd();
        item.vFrete = p->Get_VFrete();
        item.vDesc = p->Get_VDesc();
        item.despesas = importacao::despesasAcessoriasXML(p->Get_VOutro(), p->Get_VSeg());
        if (!antiga) item.xPed = p->Get_XPed();
        auto* imp = det->Get_Imposto();
        retornaDadosICMS(imp->Get_ICMS(), item.icms);
        if (antiga && !imp->Get_ICMS()->Get_ICMS51()->Get_CST().isEmpty() && imp->Get_ICMS()->Get_ICMS00()->Get_CST().isEmpty() &&
            imp->Get_ICMS()->Get_ICMS10()->Get_CST().isEmpty() && imp->Get_ICMS()->Get_ICMS20()->Get_CST().isEmpty() &&
            imp->Get_ICMS()->Get_ICMS30()->Get_CST().isEmpty() && imp->Get_ICMS()->Get_ICMS40()->Get_CST().isEmpty())
            item.icms.Aliquota.clear(), item.icms.Base.clear(), item.icms.Valor.clear();
        retornaDadosIPI(imp->Get_IPI(), item.ipi);
        retornaDadosPIS(imp->Get_PIS(), item.pis);
        retornaDadosCOFINS(imp->Get_COFINS(), item.cofins);
        d.itens.push_back(item);
    }
    return d;
}

// A CT-e of layout 2.00 or 1.04. The older layout keeps the notes it carries under rem; the
// newer under infCTeNorm/infDoc.
template <class Raiz>
DocumentoXML leCTe(Raiz* raiz, bool antiga) {
    using importacao::filhoXML;
    DocumentoXML d;
    d.cte = true;
    auto* inf = raiz->Get_CTe()->Get_InfCte();
    d.ChaveAcessoNFe = importacao::chaveDoId(inf->Get_Id());
    auto* ide = inf->Get_Ide();
    d.dataEmissao = importacao::dataXML(ide->Get_DhEmi());
    d.numero = ide->Get_NCT();
    d.serie = ide->Get_Serie();
    d.especie = QStringLiteral("57");
    d.cfop = ide->Get_CFOP();
    d.cMunIni = ide->Get_CMunIni();
    d.cMunFim = ide->Get_CMunFim();
    auto* prest = inf->Get_VPrest();
    d.vTPrest = prest->Get_VTPrest();
    auto* comps = prest->Get_Comp();
    for (int i = 0; i < comps->Count(); ++i) d.componentes.push_back({comps->Items(i)->Get_XNome(), comps->Items(i)->Get_VComp()});
    retornaDadosICMSCTe(inf->Get_Imp()->Get_ICMS(), d.icms);
    // A CT-e's ICMS carries no substitution values (ICMS90's reduction and credit are not they).
    d.icms.AliquotaST.clear(), d.icms.BaseST.clear(), d.icms.ValorST.clear();

    xml::TXMLNode* norm = elemento(inf, "infCTeNorm");
    if (xml::TXMLNode* fat = elemento(elemento(norm, "cobr"), "fat")) {
        d.temFatura = true;
        d.valorFatura = filhoXML(fat, "vOrig");
    }
    xml::TXMLNode* rem = elemento(inf, "rem");
    xml::TXMLNode* docs = elemento(norm, "infDoc");
    std::vector<xml::TXMLNode*> papel = antiga ? elementos(rem, QStringLiteral("infNF")) : elementos(docs, QStringLiteral("infNF"));
    if (antiga && papel.empty()) papel = elementos(norm, QStringLiteral("infNF"));
    for (xml::TXMLNode* n : papel)
        d.referenciados.push_back({QString(), importacao::dataXML(filhoXML(n, "dEmi")), filhoXML(n, "serie"), filhoXML(n, "nDoc"),
                                   filhoXML(n, "mod"), filhoXML(n, "vNF")});
    for (xml::TXMLNode* n : elementos(antiga ? rem : docs, QStringLiteral("infNFe")))
        d.referenciados.push_back({filhoXML(n, "chave"), {}, {}, {}, QStringLiteral("NFe"), {}});
    return d;
}

}  // namespace importacao_anterior
