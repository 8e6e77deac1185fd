// The fuzz corpus as a regression: every real document, each cut short and with bytes
// flipped, and the hostile files, through every import path (NF-e 4.00, 3.10, 2.00 and
// CT-e 3.00 and 2.00 through the 2.00 unit, CT-e 1.04), with the reads the import makes.
// Each either reads or fails with the framework's own error; the sanitizer pass runs it too.
//
// To fuzz for longer, build the libFuzzer target with clang:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPALUN_FUZZ=ON
//         -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link"     (one command line)
//   cmake --build build-fuzz --target fuzz_nfe400
//   mkdir -p corpus && cp ../shared/fixtures/*/*.xml corpus/
//   build-fuzz/bin/fuzz_nfe400 corpus -max_total_time=3600
// and add any input it finds that fails to the hostile files below.
#include "ImportPaths.h"
#include "bindings/cte/procCTe_v104.h"
#include "bindings/cte/procCTe_v200.h"
#include "bindings/nfe200/procNFe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include "bindings/nfe400/procNFe_v400.h"
#include "platform/xml/XmlErrors.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include "TestPaths.h"

using namespace bindingtest;

namespace {

// An entity of `size` characters referenced `times` times in the Id attribute.
QByteArray entityBomb(const QByteArray& document, int size, int times) {
    QByteArray refs;
    for (int i = 0; i < times; ++i) refs += "&e;";
    QByteArray text = document;
    const qsizetype id = text.indexOf("Id=\"");
    if (id >= 0) text.insert(id + 4, refs);
    const qsizetype start = text.startsWith("<?xml") ? text.indexOf("?>") + 2 : 0;
    return text.insert(start, "<!DOCTYPE nfeProc [<!ENTITY e \"" + QByteArray(size, 'x') + "\">]>");
}

struct Path {
    const char* name;
    void (*read)(xml::TXMLDocument&);
};

const Path kPaths[] = {
    {"NF-e 4.00", [](xml::TXMLDocument& d) { readNfe(procNFe_v400::NfeProcFromDocument(d), {1, 2}); }},
    {"NF-e 3.10", [](xml::TXMLDocument& d) { readNfe(procNFe_v310::NfeProcFromDocument(d), {1, 2}); }},
    {"NF-e 2.00", [](xml::TXMLDocument& d) { readNfe(procNFe_v200::NfeProcFromDocument(d), {1, 2}); }},
    {"CT-e 3.00 and 2.00", [](xml::TXMLDocument& d) { readCte(procCTe_v200::CteProcFromDocument(d)); }},
    {"CT-e 1.04", [](xml::TXMLDocument& d) { readCte(procCTe_v104::CteProcFromDocument(d)); }},
};

// The real documents and what a fuzzer would try first with each.
std::vector<std::pair<QString, QByteArray>> corpus() {
    std::vector<std::pair<QString, QByteArray>> out;
    QDirIterator it(testpaths::fixture(QString()), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = f.readAll();
        const QString name = QFileInfo(file).fileName();
        out.emplace_back(name, text);
        // A bare document in its processed envelope, as the import reads it.
        if (!text.contains("nfeProc") && (text.contains("<NFe ") || text.contains("<NFe>")))
            out.emplace_back(name + QStringLiteral(" in nfeProc"), enveloped(text, "nfeProc", "http://www.portalfiscal.inf.br/nfe", "4.00", ""));
        else if (!text.contains("cteProc") && (text.contains("<CTe ") || text.contains("<CTe>")))
            out.emplace_back(name + QStringLiteral(" in cteProc"), enveloped(text, "cteProc", "http://www.portalfiscal.inf.br/cte", "3.00", ""));
        out.emplace_back(name + QStringLiteral(" cut"), text.left(text.size() * 2 / 3));
        QByteArray flipped = text;
        for (qsizetype i = 97; i < flipped.size(); i += 997) flipped[i] = char(flipped[i] ^ 0x20);
        out.emplace_back(name + QStringLiteral(" flipped"), flipped);
        QByteArray latin1 = text;
        latin1.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"").replace("encoding=\"utf-8\"", "encoding=\"ISO-8859-1\"");
        out.emplace_back(name + QStringLiteral(" as latin-1"), latin1);
    }
    return out;
}

TEST(Corpus, EveryDocumentOfTheCorpusReadsOrFailsCleanlyOnEveryImportPath) {
    const auto documents = corpus();
    ASSERT_GE(documents.size(), 40u) << "the fixtures are missing";
    int read = 0;
    for (const auto& [name, text] : documents) {
        for (const Path& p : kPaths) {
            SCOPED_TRACE(name.toStdString() + " / " + p.name);
            for (unsigned options : {0u, unsigned(xml::doNodeAutoCreate)}) {
                xml::TXMLDocument doc;
                doc.SetOptions(options);
                doc.LoadFromXML(text);
                try {
                    p.read(doc);
                    doc.SaveToXML();
                    ++read;
                } catch (const core::Exception&) {
                    // refused: the expected outcome for most pairs
                }
            }
        }
    }
    EXPECT_GT(read, 0) << "no document read on any path";
}

TEST(Corpus, HostileFilesAreRefusedOnEveryImportPathBeforeAnythingGrows) {
    const QByteArray nfe = fixture("nfe400", "35180834128745000152550010000474281920007498-nfe.xml");
    const QByteArray cte = fixture("cte300", "43120178408960000182570010000000041000000047-cte.xml");
    const std::pair<const char*, QByteArray> hostile[] = {
        // 56 KB that gave an Id of 100 M characters
        {"NF-e with an entity in its Id", entityBomb(nfe, 10000, 10000)},
        {"CT-e with an entity in its Id", entityBomb(cte, 10000, 10000)},
        {"nested entities", "<!DOCTYPE nfeProc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                            "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"&b;\"/>"},
        {"external entity", "<!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                            "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">&x;</nfeProc>"},
    };
    for (const auto& [what, text] : hostile) {
        for (const Path& p : kPaths) {
            SCOPED_TRACE(std::string(what) + " / " + p.name);
            xml::TXMLDocument doc;
            doc.SetOptions(xml::doNodeAutoCreate);
            doc.LoadFromXML(text);
            const QString error = raised<xml::EXMLDocError>([&] { p.read(doc); });
            EXPECT_EQ(error, QStringLiteral("O XML declara uma DTD ou entidades, o que um documento fiscal não usa; o arquivo foi recusado."));
            EXPECT_FALSE(doc.Active());
        }
    }
}

}  // namespace
