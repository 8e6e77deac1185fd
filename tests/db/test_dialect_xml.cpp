// XMLTYPE and EXTRACTVALUE on the embedded engine: the values of the stored documents' nodes as
// the server answers them, through the dialect as the screens send them.
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"

#include <QFile>

#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

// A CT-e 3.00 of the shared fixtures in its processed envelope (the protocol part is made up).
QByteArray cteProc() {
    QFile f(testpaths::fixture(QStringLiteral("/cte300/43120178408960000182570010000000041000000047-cte.xml")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray cte = f.readAll();
    // An XML declaration is allowed only at the very start of a document, so the file's own one,
    // up to and including "?>", is cut before the text goes inside the envelope.
    if (cte.startsWith("<?xml")) cte = cte.mid(cte.indexOf("?>") + 2);
    // The envelope's default namespace also covers the protocol part, which declares none of its
    // own.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">" +
           cte.trimmed() + "<protCTe versao=\"3.00\"><infProt><cStat>100</cStat></infProt></protCTe></cteProc>";
}

// Each test gets its own database with four documents: 1 is the processed CT-e, 2 a small one with
// a repeated node, an attribute and an empty element, 3 a null, 4 a text that is never closed.
// `conn` is declared after `tdb`, so it is destroyed first.
class DialectXml : public ::testing::Test {
protected:
    void SetUp() override {
        conn = tdb.connect();
        guarda(1, QString::fromUtf8(cteProc()));
        guarda(2, QStringLiteral("<a><b>1</b><b>2</b><c x=\"7\">três</c><d/></a>"));
        guarda(3, {});
        guarda(4, QStringLiteral("<a><b>"));
    }
    // A null QString is stored as a database null. The id fills both key columns, because :1
    // appears twice and takes one value. The text is stored unchecked; a broken document only
    // fails when it is read as XML.
    void guarda(int id, const QString& xml) {
        db::execSql(*conn, QStringLiteral("INSERT INTO PALUN_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE, ARQUIVO_XML) VALUES (:1, :1, :2)"),
                    {id, xml.isNull() ? db::Variant() : db::Variant(xml)});
    }
    // The expression is pasted into the select, while the key stays a bind. A null result would
    // come back as an empty string, so the cases that expect null wrap the expression in NVL with
    // a word to tell them apart.
    QString valor(int chave, const QString& expressao) {
        return db::selectValue(*conn, QStringLiteral("SELECT %1 FROM PALUN_FIS.MDE_XMLNFE WHERE ID_MDE_XMLNFE = :1").arg(expressao), {chave})
            .toString();
    }
    testing_support::TestDatabase tdb;
    std::unique_ptr<db::Connection> conn;
};

// A complete SQL literal, quotes included, for the third argument of EXTRACTVALUE; it makes the
// unprefixed names of the path belong to the CT-e namespace.
const QString kNs = QStringLiteral("'xmlns=\"http://www.portalfiscal.inf.br/cte\"'");

TEST_F(DialectXml, TheNodesValueInTheDefaultNamespace) {
    // The p: case finds the root through a prefix that the document never uses, since only the
    // namespace address has to match. An empty element, a path that finds nothing and a null
    // document all give null, so each falls to its NVL word.
    const struct {
        int chave;
        QString expressao;
        const char* esperado;
    } casos[] = {
        {1, QStringLiteral("EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '//cteProc/CTe/infCte/emit/CNPJ/text()', %1)").arg(kNs), "78408960000182"},
        {1, QStringLiteral("EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '//cteProc/CTe/infCte/emit/xNome/text()', %1)").arg(kNs), "KERBER E CIA. LTDA."},
        {1, QStringLiteral("TO_NUMBER(EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '//cteProc/CTe/infCte/vPrest/vTPrest/text()', %1)) * 2").arg(kNs), "4600"},
        // Without the namespace the CT-e's names are not found.
        {1, QStringLiteral("NVL(EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '//cteProc/CTe/infCte/emit/CNPJ/text()'), 'nada')"), "nada"},
        {1, QStringLiteral("EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/p:cteProc/@versao', 'xmlns:p=\"http://www.portalfiscal.inf.br/cte\"')"), "3.00"},
        {2, QStringLiteral("EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/c')"), "três"},
        {2, QStringLiteral("EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/c/@x')"), "7"},
        {2, QStringLiteral("NVL(EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/d'), 'vazio')"), "vazio"},
        {2, QStringLiteral("NVL(EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/nada'), 'nenhum')"), "nenhum"},
        {3, QStringLiteral("NVL(EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a'), 'nulo')"), "nulo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.expressao.toStdString());
        EXPECT_EQ(valor(c.chave, c.expressao), QString::fromUtf8(c.esperado));
    }
}

TEST_F(DialectXml, MoreThanOneNodeOrABrokenDocumentIsTheServersError) {
    // A stored document that declares entities is not read as XML at all.
    guarda(6, QStringLiteral("<!DOCTYPE a [<!ENTITY e \"xxxxxxxxxx\">]><a b=\"&e;&e;&e;&e;\">&e;</a>"));
    // Document 2 fails on '/a/b' because two nodes match, and on '/a' because that single node
    // holds elements instead of just a text. '/a/[' is a malformed path, reported apart from the
    // malformed documents 4 and 6.
    const struct {
        int chave;
        const char* expressao;
        const char* erro;
    } casos[] = {
        {2, "EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/b')", "ORA-19025"},
        {2, "EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a')", "ORA-19025"},
        {4, "XMLTYPE(ARQUIVO_XML)", "ORA-31011"},
        {2, "EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/[')", "ORA-31013"},
        {6, "XMLTYPE(ARQUIVO_XML)", "ORA-31011"},
        {6, "EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/@b')", "ORA-31011"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.expressao);
        try {
            valor(c.chave, QString::fromUtf8(c.expressao));
            // Reached only when the select did not throw. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const core::EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.erro))) << e.Message().toStdString();
        }
    }
}

// Rows whose documents alternate: every row reads its own document, not the previous one's.
TEST_F(DialectXml, EachRowReadsItsOwnDocument) {
    // This document has a c without the x attribute, so a value left over from document 2 would
    // show as "três" or 7 in its place.
    guarda(5, QStringLiteral("<a><c>cinco</c></a>"));
    // One statement reads all three rows, two expressions per row, and the order by id fixes the
    // sequence: 2 gives "três:7", the null document 3 gives "-:-" and 5 gives "cinco:-".
    const QString lista =
        db::selectValue(*conn, QStringLiteral("SELECT LISTAGG(NVL(EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/c'), '-') || ':' || "
                                              "NVL(EXTRACTVALUE(XMLTYPE(ARQUIVO_XML), '/a/c/@x'), '-'), ' ') WITHIN GROUP (ORDER BY ID_MDE_XMLNFE) "
                                              "FROM PALUN_FIS.MDE_XMLNFE WHERE ID_MDE_XMLNFE IN (2, 3, 5)"))
            .toString();
    EXPECT_EQ(lista, QStringLiteral("três:7 -:- cinco:-"));
}

}  // namespace
