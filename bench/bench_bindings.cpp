// Parse, bind and read every element the import reads, per layout, over the real
// NF-e 3.10 and 2.00 and CT-e 2.00 (and 3.00) and 1.04 documents, against a plain
// libxml2 parse of the same bytes; and an NF-e 3.10 of 990 items built from a real det.
#include "bindings/cte/procCTe_v104.h"
#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe200/procNFe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include "BindingPaths.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <vector>

namespace {

using benchpaths::ctePaths;
using benchpaths::nfePaths;

// A file that cannot be opened gives an empty array, not an error.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A bare document element in its processed envelope, with the document's own
// version; the protocol is made up. A processed document stays as it is.
QByteArray processed(const QByteArray& text, const char* root, const char* ns, const char* protocol) {
    // Drops the XML declaration, which is allowed only at the very start of a document and so
    // could not stay inside the envelope.
    const QByteArray body = (text.startsWith("<?xml") ? text.mid(text.indexOf("?>") + 2) : text).trimmed();
    // A document that already has the envelope is returned as it was read, declaration included.
    if (body.startsWith(QByteArray("<") + root)) return text;
    // Takes the first versao attribute in the body. The 8 skips the name, the equals sign and the
    // opening quote, and the 4 covers a version such as 3.10. With no such attribute the envelope
    // gets an empty version.
    const qsizetype at = body.indexOf("versao=\"");
    const QByteArray versao = at < 0 ? QByteArray() : body.mid(at + 8, 4);
    // The envelope declares the default namespace. The protocol text carries none of its own, so
    // it takes this one by being inside it.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + " versao=\"" + versao + "\" xmlns=\"" + ns + "\">" + body +
           protocol + "</" + root + ">";
}

// The documents of one layout folder, bare roots wrapped the way the tests wrap them.
std::vector<QByteArray> folder(const char* name, const char* root, const char* ns, const char* protocol) {
    // Files are taken in name order, so the documents come in the same sequence in every run.
    std::vector<QByteArray> out;
    const QDir dir(QStringLiteral(PALUN_FIXTURES_DIR "/") + QString::fromUtf8(name));
    for (const QString& file : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        out.push_back(processed(read(dir.filePath(file)), root, ns, protocol));
    return out;
}

const char* const kNfeNs = "http://www.portalfiscal.inf.br/nfe";
const char* const kCteNs = "http://www.portalfiscal.inf.br/cte";
const char* const kNfeProt = "<protNFe versao=\"2.00\"><infProt><nProt>1</nProt><cStat>100</cStat></infProt></protNFe>";
const char* const kCteProt = "<protCTe versao=\"2.00\"><infProt><nProt>1</nProt><cStat>100</cStat></infProt></protCTe>";

// Pairs the documents of one case with the function that binds and reads them. It is a plain
// function pointer, so the lambdas in the table cannot capture anything.
struct Layout {
    std::vector<QByteArray> docs;
    qsizetype (*bindAndRead)(xml::TXMLDocument&);
};

// Root is deduced from the binder passed in, so one template serves both NF-e layouts. The
// returned number gives the caller something to hand to DoNotOptimize.
template <class Root>
qsizetype bindNfe(xml::TXMLDocument& doc, Root* (*bind)(xml::IXMLDocument&)) { return nfePaths(bind(doc)); }
template <class Root>
qsizetype bindCte(xml::TXMLDocument& doc, Root* (*bind)(xml::IXMLDocument&)) { return ctePaths(bind(doc)); }

// An NF-e 3.10 of 990 items: the real document with its first det repeated, renumbered.
QByteArray bigNfe() {
    const QByteArray text = read(QStringLiteral(PALUN_FIXTURES_DIR "/nfe310/35150300822602000124550010009923461099234656-nfe.xml"));
    // Marks the span from the start of item 1 to just past the last closing tag; the 6 is the
    // length of that tag. The fixture must have its item 1 written exactly as searched for here.
    const qsizetype from = text.indexOf("<det nItem=\"1\">"), last = text.lastIndexOf("</det>") + 6;
    const QByteArray det = text.mid(from, text.indexOf("</det>", from) + 6 - from);
    QByteArray items;
    // Replace changes the array it is called on, so each round works on a fresh copy of det, which
    // still says item 1. Round 7 turns that into nItem="7".
    for (int i = 1; i <= 990; ++i) items += QByteArray(det).replace("nItem=\"1\"", "nItem=\"" + QByteArray::number(i) + "\"") + "\n";
    // All the original items give way to the new ones. What stands before and after them is kept
    // unchanged, so any totals there do not follow the 990 items.
    return text.left(from) + items + text.mid(last);
}

const Layout& layout(int which) {
    // The first call loads every case, whichever one is asked for, and later calls only index the
    // table. The positions are the benchmark arguments, so a new case goes at the end, and which
    // must be from 0 to 4.
    static const Layout layouts[] = {
        {folder("nfe310", "nfeProc", kNfeNs, kNfeProt), [](xml::TXMLDocument& d) { return bindNfe(d, &procNFe_v310::NfeProcFromDocument); }},
        {folder("nfe200", "nfeProc", kNfeNs, kNfeProt), [](xml::TXMLDocument& d) { return bindNfe(d, &procNFe_v200::NfeProcFromDocument); }},
        {[] {
             // CT-e 3.00 documents join the 2.00 ones, and both go through the 2.00 binding.
             auto docs = folder("cte200", "cteProc", kCteNs, kCteProt);
             for (QByteArray& d : folder("cte300", "cteProc", kCteNs, kCteProt)) docs.push_back(d);
             return docs;
         }(),
         [](xml::TXMLDocument& d) { return bindCte(d, &procCTe_v200::CteProcFromDocument); }},
        {folder("cte104", "cteProc", kCteNs, kCteProt), [](xml::TXMLDocument& d) { return bindCte(d, &procCTe_v104::CteProcFromDocument); }},
        {{bigNfe()}, [](xml::TXMLDocument& d) { return bindNfe(d, &procNFe_v310::NfeProcFromDocument); }},
    };
    return layouts[which];
}

// Bytes parsed in one iteration, which the two parse benchmarks multiply by the iterations for
// their throughput.
std::int64_t bytesOf(const Layout& l) {
    std::int64_t total = 0;
    for (const QByteArray& d : l.docs) total += d.size();
    return total;
}

void BM_RawLibxml2Parse(benchmark::State& state) {
    const Layout& l = layout(int(state.range(0)));
    // Sets up the library's global state before the loop, so the first timed parse does not pay
    // for it.
    xmlInitParser();
    for (auto _ : state) {
        for (const QByteArray& bytes : l.docs) {
            xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            benchmark::DoNotOptimize(doc);
            // Freeing the tree is part of the measured time, as it is in the bound benchmark,
            // where the document is destroyed at the end of each round.
            xmlFreeDoc(doc);
        }
    }
    // An item here is one document, whereas the two 990-item benchmarks count the det elements.
    state.SetItemsProcessed(state.iterations() * std::int64_t(l.docs.size()));
    state.SetBytesProcessed(state.iterations() * bytesOf(l));
}

void BM_ParseBindAndReadImportPaths(benchmark::State& state) {
    const Layout& l = layout(int(state.range(0)));
    for (auto _ : state) {
        for (const QByteArray& bytes : l.docs) {
            // A new document object for each text, so nothing bound or read for one carries over
            // to the next.
            xml::TXMLDocument doc;
            doc.SetOptions(xml::doNodeAutoCreate);
            doc.LoadFromXML(bytes);
            doc.SetActive(true);
            benchmark::DoNotOptimize(l.bindAndRead(doc));
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(l.docs.size()));
    state.SetBytesProcessed(state.iterations() * bytesOf(l));
}

// The items of the 990-item document by position, against a walk of the same
// elements in the plain libxml2 tree: the positional read walks them once.
void BM_RawWalkOf990Items(benchmark::State& state) {
    const QByteArray& bytes = layout(4).docs.front();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    // Goes from the root down to NFe and then infNFe, passing over whitespace nodes by their type.
    // The big document is not put through processed(), so its fixture must already have the
    // envelope that this descent expects.
    xmlNode* inf = xmlDocGetRootElement(doc)->children;
    while (inf && !(inf->type == XML_ELEMENT_NODE && xmlStrEqual(inf->name, BAD_CAST "NFe"))) inf = inf->next;
    for (inf = inf->children; inf && !(inf->type == XML_ELEMENT_NODE && xmlStrEqual(inf->name, BAD_CAST "infNFe")); inf = inf->next) {}
    for (auto _ : state) {
        std::int64_t sink = 0;
        for (xmlNode* n = inf->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "det")) {
                // xmlGetProp returns an allocated copy, which has to be freed for each item. The
                // lengths are summed so that the reads have a result that is used.
                xmlChar* item = xmlGetProp(n, BAD_CAST "nItem");
                sink += xmlStrlen(item);
                xmlFree(item);
            }
        benchmark::DoNotOptimize(sink);
    }
    xmlFreeDoc(doc);
    state.SetItemsProcessed(state.iterations() * 990);
}
BENCHMARK(BM_RawWalkOf990Items);

void BM_PositionalReadOf990Items(benchmark::State& state) {
    xml::TXMLDocument doc;
    doc.SetOptions(xml::doNodeAutoCreate);
    doc.LoadFromXML(layout(4).docs.front());
    // Loading and binding happen once, outside the timing. The list belongs to the bound document,
    // so doc must outlive the loop.
    procNFe_v310::IXMLDetList* dets = procNFe_v310::NfeProcFromDocument(doc)->Get_NFe()->Get_InfNFe()->Get_Det();
    for (auto _ : state) {
        qsizetype sink = 0;
        for (int i = 0; i < dets->Count(); ++i) sink += dets->Get_Item(i)->Get_NItem().size();
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * 990);
}
BENCHMARK(BM_PositionalReadOf990Items);

// 0 NF-e 3.10, 1 NF-e 2.00, 2 CT-e 2.00 and 3.00, 3 CT-e 1.04, 4 NF-e 3.10 of 990 items.
void layouts(benchmark::internal::Benchmark* b) {
    b->ArgName("layout");
    // The number of arguments must match the number of entries in the table of layout(), which
    // does not check its index.
    for (int i = 0; i < 5; ++i) b->Arg(i);
}

// Both benchmarks run over the same five cases, so the lines to compare share their argument, such
// as layout:4 for the big document.
BENCHMARK(BM_RawLibxml2Parse)->Apply(layouts);
BENCHMARK(BM_ParseBindAndReadImportPaths)->Apply(layouts);

}  // namespace

BENCHMARK_MAIN();
