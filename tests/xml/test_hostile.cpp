// Hostile documents: a DTD with entities is refused while it is read, and what the parser
// allocated on the way shows that nothing of it was expanded.
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The most bytes libxml2 held at once while the counter was set.
struct LibxmlPeak {
    static inline size_t held = 0, peak = 0;
    static void* grab(size_t n) {
        void* p = malloc(n);
        if (p) note(malloc_usable_size(p), 0);
        return p;
    }
    static void* regrab(void* old, size_t n) {
        const size_t before = old ? malloc_usable_size(old) : 0;
        void* p = realloc(old, n);
        if (p) note(malloc_usable_size(p), before);
        return p;
    }
    static void drop(void* p) {
        if (p) held -= std::min(held, malloc_usable_size(p));
        free(p);
    }
    static char* copy(const char* s) {
        char* p = strdup(s);
        if (p) note(malloc_usable_size(p), 0);
        return p;
    }
    static void note(size_t added, size_t removed) {
        held = held + added - std::min(held + added, removed);
        peak = std::max(peak, held);
    }
    xmlFreeFunc f;
    xmlMallocFunc m;
    xmlReallocFunc r;
    xmlStrdupFunc s;
    LibxmlPeak() {
        xmlMemGet(&f, &m, &r, &s);
        held = peak = 0;
        xmlMemSetup(drop, grab, regrab, copy);
    }
    ~LibxmlPeak() { xmlMemSetup(f, m, r, s); }
};

// An entity of `size` characters referenced `times` times in an attribute (the quadratic
// file) or in the element's text.
QByteArray entityBomb(int size, int times, bool inAttribute) {
    QByteArray refs;
    for (int i = 0; i < times; ++i) refs += "&e;";
    return "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY e \"" + QByteArray(size, 'x') + "\">]>" +
           (inAttribute ? "<NFe Id=\"" + refs + "\"/>" : "<NFe>" + refs + "</NFe>");
}

TEST(HostileDocument, ADtdOrEntitiesAreRefusedBeforeAnythingIsExpanded) {
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"entity referenced in an attribute", entityBomb(4000, 5000, true)},
        {"entity referenced in the text", entityBomb(4000, 5000, false)},
        {"nested entities", "<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><a v=\"&c;\">&c;</a>"},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
        {"bare doctype", "<!DOCTYPE NFe><NFe/>"},
        {"external DTD", "<!DOCTYPE NFe SYSTEM \"http://127.0.0.1:1/nfe.dtd\"><NFe/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xml::TXMLDocument doc;
        doc.LoadFromXML(c.text);
        size_t peak = 0;
        try {
            LibxmlPeak counter;
            doc.SetActive(true);
            peak = LibxmlPeak::peak;
            ADD_FAILURE() << "accepted";
        } catch (const xml::EXMLDocError& e) {
            peak = LibxmlPeak::peak;
            EXPECT_EQ(e.Message(), QStringLiteral("O XML declara uma DTD ou entidades, o que um documento fiscal não usa; o arquivo foi recusado."));
        }
        EXPECT_FALSE(doc.Active());
        // The 19 KB file would expand to 20 M characters; the parser held little more than the file.
        EXPECT_LT(peak, size_t(c.text.size()) * 4 + 256 * 1024) << peak;
    }
}

TEST(HostileDocument, ADocumentWithoutDtdStillParsesWithItsCharacterReferences) {
    xml::TXMLDocument doc;
    doc.LoadFromXML(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe Id=\"a&amp;b\">S\xe3o &#8364; &lt;</NFe>"));
    doc.SetActive(true);
    EXPECT_EQ(doc.DocumentElement()->Text(), QStringLiteral("São € <"));
    EXPECT_EQ(doc.DocumentElement()->Attributes(QStringLiteral("Id")), QStringLiteral("a&b"));
}

}  // namespace
