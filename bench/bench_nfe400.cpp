// Parse, bind and read every element the invoice import reads, per real NF-e 4.00
// document, against a plain libxml2 parse of the same bytes.
#include "BindingPaths.h"
#include "bindings/nfe400/procNFe_v400.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <vector>

using namespace procNFe_v400;

namespace {

// Times two readings of the same NF-e bytes: a bare libxml2 parse, and a load into the bound
// document followed by a read of the import's paths. Both loops take their input from one list,
// filled from disk in file-name order on the first call and kept until the process ends. One
// iteration covers the whole list, so the item and byte rates are scaled by its length and total
// size.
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

// Called after the timing loop, so the sum costs the measurement nothing. Three documents of 8,000
// bytes give 24,000, and 10 iterations then report 240,000 bytes.
std::size_t bytesOfAll() {
    std::size_t total = 0;
    for (const QByteArray& d : documents()) total += std::size_t(d.size());
    return total;
}

qsizetype readImportPaths(IXMLTNfeProc* root) { return benchpaths::nfePaths(root); }

void BM_RawLibxml2Parse(benchmark::State& state) {
    xmlInitParser();
    for (auto _ : state) {
        for (const QByteArray& bytes : documents()) {
            // Input that is not well formed gives a null document without printing anything, and
            // xmlFreeDoc accepts null.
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
            // A new document per pass, so no nodes bound for one file carry over to the next and
            // its destruction is timed too.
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
