// Parse, bind and read every element the invoice import reads, per real NF-e 4.00
// document, against a plain libxml2 parse of the same bytes.
#include "bindings/nfe400/procNFe_v400.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <vector>

using namespace procNFe_v400;

namespace {

const std::vector<QByteArray>& documents() {
    static const std::vector<QByteArray> docs = [] {
        std::vector<QByteArray> out;
        const QDir dir(QStringLiteral(PALUN_FIXTURES_DIR "/nfe400"));
        for (const QString& name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out.push_back(f.readAll());
        }
        return out;
    }();
    return docs;
}

std::size_t bytesOfAll() {
    std::size_t total = 0;
    for (const QByteArray& d : documents()) total += std::size_t(d.size());
    return total;
}

// The probes of the import: the first alternative whose code is not empty.
template <class... G>
QString firstCode(G*... groups) {
    QString code;
    ((code.isEmpty() ? (void)(code = [&] {
        if constexpr (requires { groups->Get_CSOSN(); }) return groups->Get_CSOSN();
        else return groups->Get_CST();
    }()) : (void)0), ...);
    return code;
}

qsizetype readImportPaths(IXMLTNfeProc* root) {
    qsizetype sink = 0;
    auto take = [&](const QString& s) { sink += s.size(); };
    IXMLInfNFe* inf = root->Get_NFe()->Get_InfNFe();
    take(inf->Get_Id());
    IXMLIde* ide = inf->Get_Ide();
    take(ide->Get_Mod()), take(ide->Get_Serie()), take(ide->Get_NNF()), take(ide->Get_DhEmi());
    take(inf->Get_Emit()->Get_CNPJ()), take(inf->Get_Emit()->Get_CPF());
    take(inf->Get_Dest()->Get_CNPJ()), take(inf->Get_Dest()->Get_CPF());
    IXMLICMSTot* t = inf->Get_Total()->Get_ICMSTot();
    take(t->Get_VST()), take(t->Get_VProd()), take(t->Get_VFrete()), take(t->Get_VDesc()), take(t->Get_VIPI()), take(t->Get_VOutro()), take(t->Get_VNF());
    IXMLTransp* transp = inf->Get_Transp();
    take(transp->Get_Transporta()->Get_UF()), take(transp->Get_VeicTransp()->Get_Placa());
    for (int i = 0, n = transp->Get_Vol()->Count(); i < n; ++i) {
        IXMLVol* v = transp->Get_Vol()->Get_Item(i);
        take(v->Get_Esp()), take(v->Get_PesoL()), take(v->Get_PesoB());
    }
    for (xml::IXMLNode* d = inf->Get_Cobr()->ChildNodes().FindNode(QStringLiteral("dup")); d; d = d->NextSibling())
        if (d->NodeName() == QLatin1String("dup"))
            take(d->ChildNodes().Nodes(QStringLiteral("nDup"))->Text()), take(d->ChildNodes().Nodes(QStringLiteral("dVenc"))->Text()),
                take(d->ChildNodes().Nodes(QStringLiteral("vDup"))->Text());
    IXMLDetList* dets = inf->Get_Det();
    for (int i = 0, n = dets->Count(); i < n; ++i) {
        IXMLDet* det = dets->Get_Item(i);
        IXMLProd* p = det->Get_Prod();
        take(det->Get_NItem()), take(p->Get_CProd()), take(p->Get_XProd()), take(p->Get_CFOP()), take(p->Get_UCom()), take(p->Get_QCom());
        take(p->Get_VUnCom()), take(p->Get_VProd()), take(p->Get_VFrete()), take(p->Get_VDesc()), take(p->Get_VOutro());
        IXMLImposto* imp = det->Get_Imposto();
        IXMLICMS* icms = imp->Get_ICMS();
        take(firstCode(icms->Get_ICMS00(), icms->Get_ICMS10(), icms->Get_ICMS20(), icms->Get_ICMS30(), icms->Get_ICMS40(), icms->Get_ICMS51(),
                       icms->Get_ICMS60(), icms->Get_ICMS70(), icms->Get_ICMS90(), icms->Get_ICMSSN101(), icms->Get_ICMSSN102(),
                       icms->Get_ICMSSN201(), icms->Get_ICMSSN202(), icms->Get_ICMSSN500(), icms->Get_ICMSSN900()));
        take(firstCode(imp->Get_IPI()->Get_IPINT(), imp->Get_IPI()->Get_IPITrib()));
        IXMLPIS* pis = imp->Get_PIS();
        take(firstCode(pis->Get_PISAliq(), pis->Get_PISQtde(), pis->Get_PISNT(), pis->Get_PISOutr()));
        IXMLCOFINS* cof = imp->Get_COFINS();
        take(firstCode(cof->Get_COFINSAliq(), cof->Get_COFINSQtde(), cof->Get_COFINSNT(), cof->Get_COFINSOutr()));
    }
    return sink;
}

void BM_RawLibxml2Parse(benchmark::State& state) {
    xmlInitParser();
    for (auto _ : state) {
        for (const QByteArray& bytes : documents()) {
            xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(documents().size()));
    state.SetBytesProcessed(state.iterations() * int64_t(bytesOfAll()));
}
BENCHMARK(BM_RawLibxml2Parse);

void BM_ParseBindAndReadImportPaths(benchmark::State& state) {
    for (auto _ : state) {
        for (const QByteArray& bytes : documents()) {
            xml::TXMLDocument doc;
            doc.SetOptions(xml::doNodeAutoCreate);
            doc.LoadFromXML(bytes);
            doc.SetActive(true);
            benchmark::DoNotOptimize(readImportPaths(NfeProcFromDocument(doc)));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(documents().size()));
    state.SetBytesProcessed(state.iterations() * int64_t(bytesOfAll()));
}
BENCHMARK(BM_ParseBindAndReadImportPaths);

}  // namespace

BENCHMARK_MAIN();
