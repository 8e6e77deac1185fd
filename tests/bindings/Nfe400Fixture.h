#pragma once
// Real NF-e 4.00 documents from the shared fixtures, bound the way the import binds them.
#include "bindings/nfe400/procNFe_v400.h"
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace nfe400test {

using namespace procNFe_v400;

inline QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(PALUN_FIXTURES_DIR "/nfe400/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

// The text with `snippet` put right after the first `marker`.
inline QByteArray inserted(QByteArray text, const char* marker, const char* snippet) {
    const qsizetype at = text.indexOf(marker);
    EXPECT_GE(at, 0) << marker;
    return at < 0 ? text : text.insert(at + qsizetype(qstrlen(marker)), snippet);
}

struct Nfe {
    explicit Nfe(const QByteArray& text) {
        doc.SetOptions(xml::doNodeAutoCreate);
        doc.LoadFromXML(text);
        doc.SetActive(true);
        root = NfeProcFromDocument(doc);
        inf = root->Get_NFe()->Get_InfNFe();
    }
    xml::TXMLDocument doc;
    IXMLTNfeProc* root = nullptr;
    IXMLInfNFe* inf = nullptr;
};

inline constexpr const char* kPernambuco = "26180875335849000115550010000016871192213331-nfe.xml";
inline constexpr const char* kQuinoa = "35180834128745000152550010000474281920007498-nfe.xml";
inline constexpr const char* kGranola = "35180834128745000152550010000476861118934859-nfe.xml";
inline constexpr const char* kForno = "42211275277525000178550030000276771368212013-procNFe.xml";
inline constexpr const char* kSimples = "NFe35200159594315000157550010000000012062777161.xml";

}  // namespace nfe400test
