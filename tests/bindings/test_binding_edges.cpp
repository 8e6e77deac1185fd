// The binding rules at their edges, each on a real document of its layout with
// a snippet put into it: what a read yields, what it raises, what it adds.
#include "Fixture.h"
#include "bindings/nfe200/procNFe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include "platform/xml/XmlErrors.h"
#include <QRegularExpression>
#include <functional>

using namespace bindingtest;

namespace {

const char* const kPlotag310 = "35150300822602000124550010009923461099234656-nfe.xml";
const char* const kSquare200 = "43141087235172000122550010008660511960855863.xml";

int count(const QByteArray& text, const char* what) { return int(text.count(what)); }

template <class Root>
Root* bound(xml::TXMLDocument& doc, Root* (*bind)(xml::IXMLDocument&)) {
    doc.SetOptions(xml::doNodeAutoCreate);
    doc.SetActive(true);
    return bind(doc);
}

procNFe_v310::IXMLInfNFe* nfe310(xml::TXMLDocument& doc) { return bound(doc, &procNFe_v310::NfeProcFromDocument)->Get_NFe()->Get_InfNFe(); }
procNFe_v200::IXMLInfNFe* nfe200(xml::TXMLDocument& doc) { return bound(doc, &procNFe_v200::NfeProcFromDocument)->Get_NFe()->Get_InfNFe(); }

// The NF-e elements written with an nfe: prefix bound to the NF-e namespace;
// the signature keeps its own default namespace.
QByteArray prefixed(const QByteArray& text) {
    QString s = QString::fromUtf8(text);
    s.replace(QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\""), QStringLiteral("xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\""));
    QString out;
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z]\\w*)"));
    qsizetype at = 0;
    while (at < s.size()) {
        const qsizetype sig = s.indexOf(QStringLiteral("<Signature"), at);
        const QString part = s.mid(at, sig < 0 ? -1 : sig - at);
        out += QString(part).replace(tag, QStringLiteral("<\\1nfe:\\2"));
        if (sig < 0) break;
        const qsizetype end = s.indexOf(QStringLiteral("</Signature>"), sig) + 12;
        out += s.mid(sig, end - sig);
        at = end;
    }
    return out.toUtf8();
}

struct Edge {
    const char* what;
    const char* folder;
    const char* file;
    std::function<QByteArray(QByteArray)> edit;  // the snippet put into the real text
    std::function<QString(xml::TXMLDocument&)> read;
    QString expected;
};

QByteArray asIs(QByteArray text) { return text; }

const Edge kEdges[] = {
    {"an absent element is created empty once, at the end of its parent", "nfe310", kPlotag310, asIs,
     [](xml::TXMLDocument& doc) {
         auto* avulsa = nfe310(doc)->Get_Avulsa();
         const QString first = avulsa->Get_DEmi(), second = avulsa->Get_DEmi();
         const QByteArray saved = doc.SaveToXML();
         return first + "|" + second + "|" + QString::number(count(saved, "<avulsa><dEmi></dEmi></avulsa>")) + "|" +
                QString::number(count(doc.OriginalXML(), "<avulsa>"));
     },
     "||1|0"},
    {"a text element holding a comment beside its text is no single text node", "nfe310", kPlotag310,
     [](QByteArray t) { return replaced(t, "<cProd>B17025056</cProd>", "<cProd>B17025056<!-- lote --></cProd>"); },
     [](xml::TXMLDocument& doc) {
         auto* prod = nfe310(doc)->Get_Det()->Get_Item(0)->Get_Prod();
         return raised<xml::EXMLDocError>([&] { prod->Get_CProd(); }) + "|" + prod->Get_XProd();
     },
     "Element \"cProd\" does not contain a single text node|PAPEL MAXPLOT- 170MX250MX56GRS 3\""},
    {"a list without items counts 0 and has no item 0", "nfe310", kPlotag310, asIs,
     [](xml::TXMLDocument& doc) {
         auto* refs = nfe310(doc)->Get_Ide()->Get_NFref();
         return QString::number(refs->Count()) + "|" + raised<xml::EListError>([&] { refs->Get_Item(0); });
     },
     "0|List index out of bounds (0)"},
    {"an nfe:-prefixed document reads as one in the default namespace", "nfe310", kPlotag310, prefixed,
     [](xml::TXMLDocument& doc) {
         auto* inf = nfe310(doc);
         auto* det = inf->Get_Det()->Get_Item(4);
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
         return inserted(t, "</imposto>", "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>7.25</vIPIDevol></IPI></impostoDevol>");
     },
     [](xml::TXMLDocument& doc) {
         auto* det = nfe310(doc)->Get_Det()->Get_Item(0);
         procNFe_v310::IXMLTIpi* item = det->Get_Imposto()->Get_IPI();
         procNFe_v310::IXMLIPI* returned = det->Get_ImpostoDevol()->Get_IPI();
         return item->Get_ClEnq() + "|" + item->Get_IPINT()->Get_CST() + "|" + returned->Get_VIPIDevol() + "|" +
                raised<xml::EIntfCastError>([&] { xml::Cast<procNFe_v310::TXMLIPI>(item); }).section(' ', 0, 2) + "|" +
                raised<xml::EIntfCastError>([&] { xml::Cast<procNFe_v310::TXMLTIpi>(returned); }).section(' ', 0, 2);
     },
     "48025|53|7.25|Interface not supported|Interface not supported"},
    {"the protocol's absent signature is created in the signature's namespace", "nfe310", kPlotag310, asIs,
     [](xml::TXMLDocument& doc) {
         auto* prot = bound(doc, &procNFe_v310::NfeProcFromDocument)->Get_ProtNFe();
         const QString read = prot->Get_Signature()->NamespaceURI() + "|" + prot->Get_InfProt()->Get_NProt();
         return read + "|" + QString::number(count(doc.SaveToXML(), "</infProt><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></protNFe>"));
     },
     "http://www.w3.org/2000/09/xmldsig#|135150001686732|1"},
    {"a 2.00 file's dEmi leaves the binding's dhEmi empty, created as the last child of ide", "nfe200", kSquare200, asIs,
     [](xml::TXMLDocument& doc) {
         xml::IXMLNode* ide = nfe200(doc)->Get_Ide();
         const QString read = static_cast<procNFe_v200::IXMLIde*>(ide)->Get_DhEmi();
         return read + "|" + ide->ChildNodes().Last()->NodeName() + "|" + ide->ChildNodes().FindNode("dEmi")->Text();
     },
     "|dhEmi|2014-10-01"},
    {"the 2.00 item IPI is the layout's IXMLIPI with the seven rows of 3.10's TIpi", "nfe200", kSquare200, asIs,
     [](xml::TXMLDocument& doc) {
         procNFe_v200::IXMLIPI* ipi = nfe200(doc)->Get_Det()->Get_Item(1)->Get_Imposto()->Get_IPI();
         return ipi->Get_CEnq() + "|" + ipi->Get_IPITrib()->Get_VIPI() + "|" + QString::fromUtf8(ipi->nodeClass().className);
     },
     "999|3.62|TXMLIPI"},
    {"procRef is a list in 2.00 and the first child in 3.10", "nfe200", kSquare200,
     [](QByteArray t) {
         return inserted(t, "<infAdic>", "<procRef><nProc>P-1</nProc><indProc>0</indProc></procRef><procRef><nProc>P-2</nProc><indProc>1</indProc></procRef>");
     },
     [](xml::TXMLDocument& doc) {
         procNFe_v200::IXMLProcRefList* refs = nfe200(doc)->Get_InfAdic()->Get_ProcRef();
         const QString as200 = QString::number(refs->Count()) + "|" + refs->Get_Item(1)->Get_NProc();
         xml::TXMLDocument again;
         again.LoadFromXML(doc.OriginalXML());
         // the same elements bound through the 3.10 unit: one child, the first
         return as200 + "|" + bound(again, &procNFe_v310::NfeProcFromDocument)->Get_NFe()->Get_InfNFe()->Get_InfAdic()->Get_ProcRef()->Get_NProc();
     },
     "2|P-2|P-1"},
    {"binding through 3.10 and then 2.00 leaves the 2.00 classes in force", "nfe200", kSquare200, asIs,
     [](xml::TXMLDocument& doc) {
         doc.SetOptions(xml::doNodeAutoCreate);
         procNFe_v310::IXMLTNfeProc* first = procNFe_v310::NfeProcFromDocument(doc);
         const QString before = QString::fromUtf8(first->Get_NFe()->Get_InfNFe()->Get_Ide()->nodeClass().className);
         procNFe_v200::IXMLTNfeProc* second = procNFe_v200::NfeProcFromDocument(doc);
         xml::IXMLNode* ide = second->Get_NFe()->Get_InfNFe()->Get_Ide();
         return before + "|" + QString::number(&ide->nodeClass() == &procNFe_v200::TXMLIde::Class) + "|" +
                static_cast<procNFe_v200::IXMLIde*>(ide)->Get_HSaiEnt();
     },
     "TXMLIde|1|23:42:02"},
};

TEST(BindingEdges, ReadsOfRealDocumentsWithASnippetPutIn) {
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(e.what);
        xml::TXMLDocument doc;
        doc.LoadFromXML(e.edit(fixture(e.folder, e.file)));
        EXPECT_EQ(e.read(doc), e.expected);
    }
}

}  // namespace
