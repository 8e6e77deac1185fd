// The binding rules at their edges, each on a real document of its layout with
// a snippet put into it: what a read yields, what it raises, what it adds.
#include "Fixture.h"
#include "bindings/cte/procCTe_v104.h"
#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe200/procNFe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include "platform/xml/XmlErrors.h"
#include <QRegularExpression>
#include <functional>

using namespace bindingtest;

namespace {

// Runs a table of small cases against the XML bindings. Each case takes a fixture's bytes, edits
// them as text, loads the result into a document of its own, binds it through one layout unit and
// flattens what it reads into one string with "|" between the parts. The single test at the end
// walks the table and compares that string with the expected one, so an empty read shows as two
// bars with nothing between them. Element creation on read is switched on before the first typed
// access, and many expected values depend on it.
const char* const kPlotag310 = "35150300822602000124550010009923461099234656-nfe.xml";
const char* const kSquare200 = "43141087235172000122550010008660511960855863.xml";
const char* const kCte200 = "cte_v200.xml";
const char* const kCte104 = "35121268252816000146570010000016161002008470-procCte.xml";

int count(const QByteArray& text, const char* what) { return int(text.count(what)); }

// The bind function is a parameter, so one helper serves the root type of every layout unit.
// Callers get a raw pointer into the document and free nothing.
template <class Root>
Root* bound(xml::TXMLDocument& doc, Root* (*bind)(xml::IXMLDocument&)) {
    // Set ahead of activation and binding, so it is in force for every read a case makes. The
    // cases that expect an absent element to read as empty and then appear in the saved text rest
    // on this option.
    doc.SetOptions(xml::doNodeAutoCreate);
    doc.SetActive(true);
    return bind(doc);
}

procNFe_v310::IXMLInfNFe* nfe310(xml::TXMLDocument& doc) { return bound(doc, &procNFe_v310::NfeProcFromDocument)->Get_NFe()->Get_InfNFe(); }
procNFe_v200::IXMLInfNFe* nfe200(xml::TXMLDocument& doc) { return bound(doc, &procNFe_v200::NfeProcFromDocument)->Get_NFe()->Get_InfNFe(); }

// A bare CTe in a cteProc whose protocol is made up; the CTe is the file's own.
QByteArray cteProc(QByteArray bare) {
    // An XML declaration may stand only at the very start of a document, so it has to go before
    // the text is placed inside cteProc. The 2 steps over the "?>" itself; a text without a
    // declaration passes unchanged.
    if (bare.startsWith("<?xml")) bare = bare.mid(bare.indexOf("?>") + 2);
    // The protocol holds both chCTe and chCte, which differ only in the case of one letter. The
    // second is all zeros, so a lookup that ignored case and landed on it would show at once.
    return "<cteProc versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">" + bare.trimmed() +
           "<protCTe versao=\"2.00\"><infProt><chCTe>51121006145774000197570010000000131004100705</chCTe><chCte>00000000000000000000000000000000000000000000</chCte>"
           "<nProt>151120000000013</nProt></infProt></protCTe></cteProc>";
}

procCTe_v200::IXMLInfCte* cte200(xml::TXMLDocument& doc) { return bound(doc, &procCTe_v200::CteProcFromDocument)->Get_CTe()->Get_InfCte(); }

procCTe_v104::IXMLInfCte* cte104(xml::TXMLDocument& doc) { return bound(doc, &procCTe_v104::CteProcFromDocument)->Get_CTe()->Get_InfCte(); }

// The CT-e 2.00 file, wrapped, with a snippet put right after the first marker.
std::function<QByteArray(QByteArray)> cte200With(const char* marker, const char* snippet) {
    // The lambda captures both pointers by value and runs only when the test calls it, long after
    // this function has returned. That holds for string literals, which live as long as the
    // program; a pointer into a temporary would dangle. The marker is searched in the wrapped
    // text, so it may also lie in the envelope.
    return [=](QByteArray t) { return inserted(cteProc(t), marker, snippet); };
}

// The NF-e elements written with an nfe: prefix bound to the NF-e namespace;
// the signature keeps its own default namespace.
QByteArray prefixed(const QByteArray& text) {
    QString s = QString::fromUtf8(text);
    // Once the default declaration is gone, an element left without a prefix would be in no
    // namespace at all, which is why the loop below has to rename every tag outside the signature.
    s.replace(QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\""), QStringLiteral("xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\""));
    QString out;
    // Matches opening and closing tags alike, and the optional slash is kept as the first group:
    // "</ide>" becomes "</nfe:ide>". The XML declaration and comments do not match, since a letter
    // must follow "<" or "</". Attributes are left alone.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z]\\w*)"));
    qsizetype at = 0;
    while (at < s.size()) {
        const qsizetype sig = s.indexOf(QStringLiteral("<Signature"), at);
        // With no further signature the length is -1, which makes mid take everything up to the
        // end of the text.
        const QString part = s.mid(at, sig < 0 ? -1 : sig - at);
        // replace works in place, so it is given a copy of the const part.
        out += QString(part).replace(tag, QStringLiteral("<\\1nfe:\\2"));
        if (sig < 0) break;
        // 12 is the length of "</Signature>", so the copied stretch includes the closing tag and
        // the next pass starts right behind it. The signature's own tags therefore never meet the
        // renaming.
        const qsizetype end = s.indexOf(QStringLiteral("</Signature>"), sig) + 12;
        out += s.mid(sig, end - sig);
        at = end;
    }
    return out.toUtf8();
}

// One row of the table. The test passes the fixture's bytes to edit, loads what comes back, and
// hands read a document that is not bound yet; read chooses the layout unit and binds it.
struct Edge {
    const char* what;
    const char* folder;
    const char* file;
    std::function<QByteArray(QByteArray)> edit;  // the snippet put into the real text
    // Returns its findings joined by "|". An error that a case expects has to be caught inside and
    // turned into text, because one that escapes is counted as a failure.
    std::function<QString(xml::TXMLDocument&)> read;
    QString expected;
};

// Stands in for rows that need no snippet. The test calls edit without looking, and calling an
// empty std::function would throw.
QByteArray asIs(QByteArray text) { return text; }

// Building the table runs no read and touches no fixture: it only stores the functions. The rows
// do not depend on each other, so their order is free.
const Edge kEdges[] = {
    {"an absent element is created empty once, at the end of its parent", "nfe310", kPlotag310, asIs,
     [](xml::TXMLDocument& doc) {
         auto* avulsa = nfe310(doc)->Get_Avulsa();
         // The second read has to find the element the first one created. Had it added another
         // dEmi, the exact pattern counted below would no longer match and the count would be 0
         // instead of 1.
         const QString first = avulsa->Get_DEmi(), second = avulsa->Get_DEmi();
         const QByteArray saved = doc.SaveToXML();
         // "||1|0" stands for two empty texts, one created pair in the saved text and no avulsa in
         // OriginalXML: reads change the tree, while the text that was loaded stays as it was.
         return first + "|" + second + "|" + QString::number(count(saved, "<avulsa><dEmi></dEmi></avulsa>")) + "|" +
                QString::number(count(doc.OriginalXML(), "<avulsa>"));
     },
     "||1|0"},
    {"a text element holding a comment beside its text is no single text node", "nfe310", kPlotag310,
     [](QByteArray t) { return replaced(t, "<cProd>B17025056</cProd>", "<cProd>B17025056<!-- lote --></cProd>"); },
     [](xml::TXMLDocument& doc) {
         auto* prod = nfe310(doc)->Get_Det()->Get_Item(0)->Get_Prod();
         // The neighbour xProd is read as well, to show that the error belongs to the one element
         // and leaves the rest of prod readable.
         return raised<xml::EXMLDocError>([&] { prod->Get_CProd(); }) + "|" + prod->Get_XProd();
     },
     "Element \"cProd\" does not contain a single text node|PAPEL MAXPLOT- 170MX250MX56GRS 3\""},
    {"a list without items counts 0 and has no item 0", "nfe310", kPlotag310, asIs,
     [](xml::TXMLDocument& doc) {
         auto* refs = nfe310(doc)->Get_Ide()->Get_NFref();
         // Creation on read is on here too, yet it does not reach into lists: asking for item 0 of
         // an empty list raises instead of adding an NFref.
         return QString::number(refs->Count()) + "|" + raised<xml::EListError>([&] { refs->Get_Item(0); });
     },
     "0|List index out of bounds (0)"},
    {"an nfe:-prefixed document reads as one in the default namespace", "nfe310", kPlotag310, prefixed,
     [](xml::TXMLDocument& doc) {
         auto* inf = nfe310(doc);
         // Indexes start at 0, so 4 is the last of the five items counted below.
         auto* det = inf->Get_Det()->Get_Item(4);
         // Kept in a local so that all of these reads are done before CPF is asked for and the
         // tree grows.
         const QString read = inf->Get_Ide()->Get_NNF() + "|" + QString::number(inf->Get_Det()->Count()) + "|" + det->Get_Prod()->Get_CProd() +
                              "|" + det->Get_Imposto()->Get_ICMS()->Get_ICMSSN101()->Get_VCredICMSSN() + "|" +
                              inf->Get_Dest()->Get_EnderDest()->Get_XMun();
         // an element that a read adds takes its parent's prefix
         inf->Get_Dest()->Get_CPF();
         return read + "|" + QString::number(count(doc.SaveToXML(), "<nfe:CPF></nfe:CPF>"));
     },
     "992346|5|B18525056|3.84|Sao Paulo|1"},
    {"IPI is the item's group under imposto and the returned IPI under impostoDevol", "nfe310", kPlotag310,
     [](QByteArray t) {
         // The snippet goes behind the first closing imposto, which puts impostoDevol in the first
         // item, the one read below.
         return inserted(t, "</imposto>", "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>7.25</vIPIDevol></IPI></impostoDevol>");
     },
     [](xml::TXMLDocument& doc) {
         auto* det = nfe310(doc)->Get_Det()->Get_Item(0);
         // Two elements named IPI get two different interfaces, chosen by the parent they sit
         // under. The declared types here are part of the check, since a mix-up in the binding's
         // signatures would not compile.
         procNFe_v310::IXMLTIpi* item = det->Get_Imposto()->Get_IPI();
         procNFe_v310::IXMLIPI* returned = det->Get_ImpostoDevol()->Get_IPI();
         // Each object is also cast to the other's class, and both casts must raise. section keeps
         // the first three words of the message, "Interface not supported", and drops the details
         // behind them.
         return item->Get_ClEnq() + "|" + item->Get_IPINT()->Get_CST() + "|" + returned->Get_VIPIDevol() + "|" +
                raised<xml::EIntfCastError>([&] { xml::Cast<procNFe_v310::TXMLIPI>(item); }).section(' ', 0, 2) + "|" +
                raised<xml::EIntfCastError>([&] { xml::Cast<procNFe_v310::TXMLTIpi>(returned); }).section(' ', 0, 2);
     },
     "48025|53|7.25|Interface not supported|Interface not supported"},
    {"the protocol's absent signature is created in the signature's namespace", "nfe310", kPlotag310, asIs,
     [](xml::TXMLDocument& doc) {
         auto* prot = bound(doc, &procNFe_v310::NfeProcFromDocument)->Get_ProtNFe();
         // Asking for the signature is what creates it, so this must be finished before the
         // document is saved. The operands of + have no fixed order, hence the separate statement.
         const QString read = prot->Get_Signature()->NamespaceURI() + "|" + prot->Get_InfProt()->Get_NProt();
         // The pattern fixes the place, directly behind infProt, and the element's own namespace
         // declaration. It is self-closing because its text was never read; the dEmi of the first
         // case, read as text, is saved as an opening and a closing tag.
         return read + "|" + QString::number(count(doc.SaveToXML(), "</infProt><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></protNFe>"));
     },
     "http://www.w3.org/2000/09/xmldsig#|135150001686732|1"},
    {"a 2.00 file's dEmi leaves the binding's dhEmi empty, created as the last child of ide", "nfe200", kSquare200, asIs,
     [](xml::TXMLDocument& doc) {
         // Held as the plain node, because the checks below look at its children by position and
         // by name; the typed getter is reached through the cast.
         xml::IXMLNode* ide = nfe200(doc)->Get_Ide();
         // Must come before the look at the last child: this read is what appends the empty dhEmi
         // that Last() then finds.
         const QString read = static_cast<procNFe_v200::IXMLIde*>(ide)->Get_DhEmi();
         return read + "|" + ide->ChildNodes().Last()->NodeName() + "|" + ide->ChildNodes().FindNode("dEmi")->Text();
     },
     "|dhEmi|2014-10-01"},
    {"the 2.00 item IPI is the layout's IXMLIPI with the seven rows of 3.10's TIpi", "nfe200", kSquare200, asIs,
     [](xml::TXMLDocument& doc) {
         // The 3.10 unit types this same element as IXMLTIpi. The class name is taken from the
         // node itself, so it shows what was really bound and not just what the getter declares.
         procNFe_v200::IXMLIPI* ipi = nfe200(doc)->Get_Det()->Get_Item(1)->Get_Imposto()->Get_IPI();
         return ipi->Get_CEnq() + "|" + ipi->Get_IPITrib()->Get_VIPI() + "|" + QString::fromUtf8(ipi->nodeClass().className);
     },
     "999|3.62|TXMLIPI"},
    {"procRef is a list in 2.00 and the first child in 3.10", "nfe200", kSquare200,
     [](QByteArray t) {
         return inserted(t, "<infAdic>", "<procRef><nProc>P-1</nProc><indProc>0</indProc></procRef><procRef><nProc>P-2</nProc><indProc>1</indProc></procRef>");
     },
     [](xml::TXMLDocument& doc) {
         // The two snippet entries carry different numbers, so each answer tells which one was
         // read: index 1 of the list gives P-2, and the single child of 3.10 gives P-1.
         procNFe_v200::IXMLProcRefList* refs = nfe200(doc)->Get_InfAdic()->Get_ProcRef();
         const QString as200 = QString::number(refs->Count()) + "|" + refs->Get_Item(1)->Get_NProc();
         // A second document keeps the 3.10 binding apart from the 2.00 one. It is loaded from
         // OriginalXML, which holds the snippet already, as the edit was made before loading.
         xml::TXMLDocument again;
         again.LoadFromXML(doc.OriginalXML());
         // the same elements bound through the 3.10 unit: one child, the first
         return as200 + "|" + bound(again, &procNFe_v310::NfeProcFromDocument)->Get_NFe()->Get_InfNFe()->Get_InfAdic()->Get_ProcRef()->Get_NProc();
     },
     "2|P-2|P-1"},
    {"binding through 3.10 and then 2.00 leaves the 2.00 classes in force", "nfe200", kSquare200, asIs,
     [](xml::TXMLDocument& doc) {
         // The steps of the shared helper are written out because this one document is bound
         // twice, through two units.
         doc.SetOptions(xml::doNodeAutoCreate);
         procNFe_v310::IXMLTNfeProc* first = procNFe_v310::NfeProcFromDocument(doc);
         // Copied into a string now, since the second binding puts another class on the same
         // element.
         const QString before = QString::fromUtf8(first->Get_NFe()->Get_InfNFe()->Get_Ide()->nodeClass().className);
         procNFe_v200::IXMLTNfeProc* second = procNFe_v200::NfeProcFromDocument(doc);
         xml::IXMLNode* ide = second->Get_NFe()->Get_InfNFe()->Get_Ide();
         // Both units call their class TXMLIde, so a name could not tell them apart; comparing the
         // address of the class object can. The cast to the 2.00 interface is right only because
         // the 2.00 binding came last.
         return before + "|" + QString::number(&ide->nodeClass() == &procNFe_v200::TXMLIde::Class) + "|" +
                static_cast<procNFe_v200::IXMLIde*>(ide)->Get_HSaiEnt();
     },
     "TXMLIde|1|23:42:02"},
    {"a CT-e without dest reads its CNPJ empty, and adds dest and CNPJ once", "cte200", kCte200,
     [](QByteArray t) { return QByteArray(cteProc(t)).replace(element(t, "dest"), ""); },
     [](xml::TXMLDocument& doc) {
         auto* inf = cte200(doc);
         // The first read adds dest and, inside it, CNPJ; the second has to reuse both.
         const QString first = inf->Get_Dest()->Get_CNPJ(), second = inf->Get_Dest()->Get_CNPJ();
         const QByteArray saved = doc.SaveToXML();
         // The pair and the bare opening tag are counted separately, so a second dest with other
         // content would show in the last number: "||1|1".
         return first + "|" + second + "|" + QString::number(count(saved, "<dest><CNPJ></CNPJ></dest>")) + "|" +
                QString::number(count(saved, "<dest>"));
     },
     "||1|1"},
    {"a CT-e list without items counts 0 and has no item 0", "cte200", kCte200, cteProc,
     [](xml::TXMLDocument& doc) {
         auto* comps = cte200(doc)->Get_VPrest()->Get_Comp();
         // As with the NF-e lists, the option that creates elements adds no list item, and index 0
         // raises.
         return QString::number(comps->Count()) + "|" + raised<xml::EListError>([&] { comps->Items(0); });
     },
     "0|List index out of bounds (0)"},
    {"docAnt with three emiDocAnt is itself their collection", "cte200", kCte200,
     cte200With("</infCarga>",
                "<docAnt><emiDocAnt><CNPJ>11111111000111</CNPJ><xNome>A</xNome></emiDocAnt>"
                "<emiDocAnt><CNPJ>22222222000122</CNPJ><xNome>B</xNome><idDocAnt><idDocAntPap><tpDoc>00</tpDoc><nDoc>7</nDoc></idDocAntPap>"
                "<idDocAntPap><tpDoc>01</tpDoc><nDoc>8</nDoc></idDocAntPap><idDocAntEle><chave>K</chave></idDocAntEle></idDocAnt></emiDocAnt>"
                "<emiDocAnt><CPF>12345678909</CPF><xNome>C</xNome></emiDocAnt></docAnt>"),
     [](xml::TXMLDocument& doc) {
         // docAnt is one element and at the same time the list of its emiDocAnt, so Count, Items
         // and Get_EmiDocAnt are called on it directly.
         procCTe_v200::IXMLDocAnt* ant = cte200(doc)->Get_InfCTeNorm()->Get_DocAnt();
         // The second emiDocAnt supplies the 2 and the 1: its idDocAnt holds two idDocAntPap and
         // one idDocAntEle, each counted by its own list. The string is finished before Add, so it
         // records 3 entries.
         const QString read = QString::number(ant->Count()) + "|" + ant->Items(0)->Get_CNPJ() + "|" + ant->Get_EmiDocAnt(2)->Get_CPF() + "|" +
                              QString::number(ant->Items(1)->Get_IdDocAnt()->Items(0)->Get_IdDocAntPap()->Count()) + "|" +
                              QString::number(ant->Items(1)->Get_IdDocAnt()->Items(0)->Get_IdDocAntEle()->Count());
         // Add returns the new entry, which lands at the end: the count goes from 3 to 4 and index
         // 3 gives D.
         ant->Add()->Set_XNome("D");
         return read + "|" + QString::number(ant->Count()) + "|" + ant->Items(3)->Get_XNome();
     },
     "3|11111111000111|12345678909|2|1|4|D"},
    {"a nested infUnidCarga is counted by its own infUnidTransp only", "cte200", kCte200,
     cte200With("</infCarga>",
                "<infDoc><infNF><serie>1</serie><nDoc>10</nDoc><dEmi>2012-10-01</dEmi><vNF>100.00</vNF>"
                "<infUnidCarga><tpUnidCarga>1</tpUnidCarga><idUnidCarga>C1</idUnidCarga></infUnidCarga>"
                "<infUnidTransp><tpUnidTransp>1</tpUnidTransp><idUnidTransp>T1</idUnidTransp>"
                "<lacUnidTransp><nLacre>L1</nLacre></lacUnidTransp>"
                "<infUnidCarga><tpUnidCarga>2</tpUnidCarga><idUnidCarga>C3</idUnidCarga></infUnidCarga></infUnidTransp>"
                "<infUnidCarga><tpUnidCarga>1</tpUnidCarga><idUnidCarga>C2</idUnidCarga></infUnidCarga></infNF>"
                "<infNFe><chave>51121006145774000197550010000000131004100705</chave></infNFe></infDoc>"),
     [](xml::TXMLDocument& doc) {
         procCTe_v200::IXMLInfNF* nf = cte200(doc)->Get_InfCTeNorm()->Get_InfDoc()->Get_InfNF()->Items(0);
         procCTe_v200::IXMLTUnidadeTransp* unit = nf->Get_InfUnidTransp()->Items(0);
         // In the text C3 stands between C1 and C2, one level deeper. A search through all
         // descendants would count 3 and give C3 at index 1; looking at direct children only gives
         // 2 and C2, and leaves C3 to its infUnidTransp.
         return QString::number(nf->Get_InfUnidCarga()->Count()) + "|" + nf->Get_InfUnidCarga()->Items(1)->Get_IdUnidCarga() + "|" +
                QString::number(unit->Get_InfUnidCarga()->Count()) + "|" + unit->Get_InfUnidCarga()->Items(0)->Get_IdUnidCarga() + "|" +
                unit->Get_LacUnidTransp()->Items(0)->Get_NLacre() + "|" +
                QString::number(&unit->Get_InfUnidCarga()->Items(0)->nodeClass() == &nf->Get_InfUnidCarga()->Items(0)->nodeClass());
     },
     "2|C2|1|C3|L1|1"},
    {"a Transform with two XPath gives their texts; Add appends a third", "cte200", kCte200,
     [](QByteArray t) {
         return replaced(cteProc(t), "#enveloped-signature\"/>", "#enveloped-signature\"><XPath>/a</XPath>\n<XPath>/b</XPath></Transform>");
     },
     [](xml::TXMLDocument& doc) {
         procCTe_v200::IXMLTCTe* cte = bound(doc, &procCTe_v200::CteProcFromDocument)->Get_CTe();
         // The signature hangs under CTe and not under infCte, so this case starts from the root
         // instead of the usual helper.
         procCTe_v200::IXMLTransformType* t = cte->Get_Signature()->Get_SignedInfo()->Get_Reference()->Get_Transforms()->Items(0);
         // Items and Get_XPath both give the text itself, not a node. The line break between the
         // two XPath in the snippet does not count as an entry.
         const QString read = QString::number(t->Count()) + "|" + t->Items(0) + "|" + t->Get_XPath(1);
         t->Add("/c");
         t->Set_Algorithm("x");
         return read + "|" + QString::number(t->Count()) + "|" + t->Items(2) + "|" + t->Get_Algorithm() + "|" + cte->Get_Signature()->NamespaceURI();
     },
     "2|/a|/b|3|/c|x|http://www.w3.org/2000/09/xmldsig#"},
    {"an ICMS holding ICMS45 alone still gives its CST after ICMS00 was tried", "cte200", kCte200,
     [](QByteArray t) {
         // The text to replace repeats the fixture's line breaks and indentation, because it is
         // matched character by character.
         return replaced(cteProc(t), "<ICMS00>\n                    <CST>00</CST>\n                    <vBC>50635.27</vBC>\n                    "
                                     "<pICMS>17.00</pICMS>\n                    <vICMS>8608.00</vICMS>\n                </ICMS00>",
                         "<ICMS45><CST>40</CST></ICMS45>");
     },
     [](xml::TXMLDocument& doc) {
         procCTe_v200::IXMLTImp* icms = cte200(doc)->Get_Imp()->Get_ICMS();
         // A statement of its own, so that the absent ICMS00 is surely asked for first. It reads
         // empty, and ICMS45 must still be found beside whatever that read added.
         const QString tried = icms->Get_ICMS00()->Get_CST();
         return tried + "|" + icms->Get_ICMS45()->Get_CST();
     },
     "|40"},
    {"two autXML give the first", "cte200", kCte200,
     cte200With("</infCTeNorm>", "<autXML><CNPJ>11111111000111</CNPJ></autXML><autXML><CPF>12345678909</CPF></autXML>"),
     [](xml::TXMLDocument& doc) { return cte200(doc)->Get_AutXML()->Get_CNPJ(); }, "11111111000111"},
    {"chCte in infProt is not the protocol's chCTe", "cte200", kCte200, cteProc,
     [](xml::TXMLDocument& doc) { return bound(doc, &procCTe_v200::CteProcFromDocument)->Get_ProtCTe()->Get_InfProt()->Get_ChCTe(); },
     "51121006145774000197570010000000131004100705"},
    {"the 2.00 root reads a 1.04 document's versao", "cte104", kCte104, asIs,
     [](xml::TXMLDocument& doc) {
         // The 2.00 unit is used on a 1.04 file on purpose: the caller can read versao from this
         // root before choosing a unit.
         auto* root = bound(doc, &procCTe_v200::CteProcFromDocument);
         return root->Get_Versao() + "|" + root->Get_CTe()->Get_InfCte()->Get_Ide()->Get_NCT();
     },
     "1.04|1616"},
    {"1.04 binds one TImp under imp and under impComp, each reading its own groups", "cte104", kCte104,
     [](QByteArray t) {
         // impComp gets a plain ICMS with CST 99 next to ICMSComp with CST 00. Reading the wrong
         // sibling would show as 99.
         return inserted(t, "</infCTeNorm>",
                         "<infCteComp><chave>35121268252816000146570010000016161002008470</chave><vPresComp><vTPrest>30.00</vTPrest>"
                         "<compComp><xNome>PEDAGIO</xNome><vComp>10.00</vComp></compComp><compComp><xNome>TAXA</xNome><vComp>20.00</vComp></compComp>"
                         "</vPresComp><impComp><ICMS><ICMS00><CST>99</CST></ICMS00></ICMS>"
                         "<ICMSComp><ICMS00><CST>00</CST><vBC>30.00</vBC><pICMS>12.00</pICMS><vICMS>3.60</vICMS></ICMS00></ICMSComp></impComp></infCteComp>");
     },
     [](xml::TXMLDocument& doc) {
         auto* inf = cte104(doc);
         procCTe_v104::IXMLInfCteComp* comp = inf->Get_InfCteComp();
         procCTe_v104::IXMLTImp* own = inf->Get_Imp()->Get_ICMS();
         procCTe_v104::IXMLTImp* complement = comp->Get_ImpComp()->Get_ICMSComp();
         procCTe_v104::IXMLCompCompList* parts = comp->Get_VPresComp()->Get_CompComp();
         // Both groups have CST 00, so the 3.60 is what proves the complement is read from the
         // snippet. The 1 says that both nodes share one class object, though they hang under
         // different parents.
         return own->Get_ICMS00()->Get_CST() + "|" + complement->Get_ICMS00()->Get_CST() + "|" + complement->Get_ICMS00()->Get_VICMS() + "|" +
                QString::number(&own->nodeClass() == &complement->nodeClass()) + "|" + QString::number(parts->Count()) + "|" +
                parts->Items(1)->Get_XNome();
     },
     "00|00|3.60|1|2|TAXA"},
    {"a comp in small letters is no Comp of vPrest", "cte104", kCte104,
     [](QByteArray t) { return inserted(t, "<vRec>1118.35</vRec>", "<comp><xNome>X</xNome><vComp>1.00</vComp></comp>"); },
     [](xml::TXMLDocument& doc) {
         procCTe_v104::IXMLCompList* comps = cte104(doc)->Get_VPrest()->Get_Comp();
         // One entry, and it is the file's own: if case were ignored, the inserted comp would make
         // it 2.
         return QString::number(comps->Count()) + "|" + comps->Items(0)->Get_XNome();
     },
     "1|84, 2 - COLETA"},
    {"a 1.04 container with two seals reads the dPrev that follows them", "cte104", kCte104,
     [](QByteArray t) {
         return inserted(t, "</infCarga>",
                         "<contQt><nCont>CONT1</nCont><lacContQt><nLacre>S1</nLacre></lacContQt><lacContQt><nLacre>S2</nLacre></lacContQt>"
                         "<dPrev>2012-12-03</dPrev></contQt>");
     },
     [](xml::TXMLDocument& doc) {
         procCTe_v104::IXMLContQtList* conts = cte104(doc)->Get_InfCTeNorm()->Get_ContQt();
         procCTe_v104::IXMLContQt* cont = conts->Items(0);
         // dPrev comes after a repeated element, so it has to be found by name and not by its
         // position among the children.
         return QString::number(conts->Count()) + "|" + QString::number(cont->Get_LacContQt()->Count()) + "|" +
                cont->Get_LacContQt()->Items(1)->Get_NLacre() + "|" + cont->Get_DPrev();
     },
     "1|2|S2|2012-12-03"},
    {"a taker written toma3 is not toma03; the import copies it over", "cte104", kCte104,
     [](QByteArray t) { return QByteArray(t).replace("toma03>", "toma3>"); },
     [](xml::TXMLDocument& doc) {
         // The edit replaces "toma03>" without the leading "<", which renames the opening and the
         // closing tag in one go.
         procCTe_v104::IXMLIde* ide = cte104(doc)->Get_Ide();
         // Read before anything is written: it gives an empty text, and toma03 is added beside the
         // toma3 of the file.
         const QString before = ide->Get_Toma03()->Get_Toma();
         // toma3 has no getter in use here, so it is reached by name. The chain has no check for a
         // missing node and relies on the edit having produced toma3 with a toma inside.
         const QString other = ide->ChildNodes().FindNode("toma3")->ChildNodes().FindNode("toma")->Text();
         // Fills the toma03 added above, so the saved text holds it once, with the value 0.
         ide->Get_Toma03()->Set_Toma(other);
         return before + "|" + other + "|" + ide->Get_Toma03()->Get_Toma() + "|" + QString::number(count(doc.SaveToXML(), "<toma03><toma>0</toma></toma03>"));
     },
     "|0|0|1"},
};

TEST(BindingEdges, ReadsOfRealDocumentsWithASnippetPutIn) {
    for (const Edge& e : kEdges) {
        // All rows share one comparison, so without the row's title a failure would not say which
        // rule broke.
        SCOPED_TRACE(e.what);
        // A new document for each row keeps created elements and bound classes from reaching the
        // next one.
        xml::TXMLDocument doc;
        doc.LoadFromXML(e.edit(fixture(e.folder, e.file)));
        try {
            // A mismatch is recorded and the loop goes on, so one run reports every row that
            // fails.
            EXPECT_EQ(e.read(doc), e.expected);
        } catch (const core::Exception& error) {
            // An unexpected framework error becomes a failure of this row alone; left to escape,
            // it would end the test before the remaining rows.
            ADD_FAILURE() << error.what();
        }
    }
}

}  // namespace
