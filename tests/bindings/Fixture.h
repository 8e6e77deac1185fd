#pragma once
// Real documents from the shared fixtures, bound the way the import binds them:
// the unit's root operation on a document that creates absent nodes on reads.
#include "platform/xml/XmlDocument.h"
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>
#include "TestPaths.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace bindingtest {

// The bytes of ../shared/fixtures/<folder>/<name>.
inline QByteArray fixture(const char* folder, const char* name) {
    QFile file(testpaths::fixture(QStringLiteral("/")) + QString::fromUtf8(folder) + '/' + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << folder << '/' << name;
    return file.readAll();
}

// The text with `snippet` put right after the first `marker`.
inline QByteArray inserted(QByteArray text, const char* marker, const char* snippet) {
    const qsizetype at = text.indexOf(marker);
    EXPECT_GE(at, 0) << marker;
    return at < 0 ? text : text.insert(at + qsizetype(qstrlen(marker)), snippet);
}

// The text with the first `from` replaced by `to`.
inline QByteArray replaced(QByteArray text, const char* from, const char* to) {
    const qsizetype at = text.indexOf(from);
    EXPECT_GE(at, 0) << from;
    return at < 0 ? text : text.replace(at, qsizetype(qstrlen(from)), to);
}

// The element `tag` (its first occurrence, start tag to end tag) cut out of the text.
inline QByteArray element(const QByteArray& text, const char* tag) {
    const QByteArray open = QByteArray("<") + tag, close = QByteArray("</") + tag + ">";
    qsizetype from = text.indexOf(open + " ");
    if (from < 0) from = text.indexOf(open + ">");
    const qsizetype to = text.indexOf(close, from);
    EXPECT_TRUE(from >= 0 && to > from) << tag;
    return text.mid(from, to + close.size() - from);
}

// A document bound through one unit's root operation.
template <class Root>
struct Bound {
    using Bind = Root* (*)(xml::IXMLDocument&);
    Bound(const QByteArray& text, Bind bind, unsigned options = xml::doNodeAutoCreate) {
        doc.SetOptions(options);
        doc.LoadFromXML(text);
        doc.SetActive(true);
        root = bind(doc);
    }
    xml::TXMLDocument doc;
    Root* root = nullptr;
};

// What a failed call raised: "" when it did not raise that error.
template <class Error, class F>
QString raised(F&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.Message();
    }
    return {};
}

}  // namespace bindingtest
