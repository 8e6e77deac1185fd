// The generator refuses a contract table that breaks the contract's own rules,
// naming the file and line.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include "TestPaths.h"

namespace {

// Runs tools/soapgen.py as a separate process on small tables written to a temporary directory,
// and judges it by its exit code, its error output and the files it leaves. Broken tables are
// built from kHead plus a few lines and must produce one given message and no output. A second,
// complete table must be accepted, and the generated sources are then searched for the entries
// that matter. QTemporaryDir removes table and output when the test ends.
const char* const kHead =
    "unit X\n"
    "role contract http://c/\n"
    "interface I guid={1} ns=urn:x encoding=utf-8 action=#%operationName% style=rpc\n";

TEST(SoapGen, BadTablesAreRejectedWithFileAndLine) {
    struct Case {
        const char* name;
        const char* body;  // after the three head lines
        const char* error;
    };
    const Case cases[] = {
        {"unknown element type", "class A xml=A ns=N\n  el b Foo opt\norder\n  A\n", ":5: unknown type \"Foo\""},
        {"no occurrence", "class A xml=A ns=N\n  el b string\norder\n  A\n", ":5: el needs an occurrence"},
        {"array without items", "array L item=A xml=L ns=N\nclass A xml=A ns=N\n  el b L opt\norder\n  L\n  A\n", ":6: array element without items="},
        {"element class first", "class A2 xml=A ns=N\nelementclass A of=A2\norder\n  A\n  A2\n", ":7: element class A before its type class"},
        {"enumeration after its user", "enum E xml=E ns=N : a b\nclass A xml=A ns=N\n  el e E opt\norder\n  A\n  E\n",
         ":8: A uses E before its registration"},
        {"item names not right after the class",
         "array L item=string xml=L ns=N\nclass A xml=A ns=N\n  el b L opt items=string\nclass B xml=B ns=N\norder\n  L\n  A\n  B\n  items A b\n",
         ":12: item names of A must follow its registration directly"},
        {"type left out of the order", "class A xml=A ns=N\nclass B xml=B ns=N\norder\n  A\n", ":3: not in the order: B"},
        {"an order of none that registers", "class A xml=A ns=N\norder none\n  A\n", ":3: an order of none registers nothing"},
        {"registered twice", "class A xml=A ns=N\norder\n  A\n  A\n", ":7: \"A\" registered twice"},
        {"port type twice", "interface I guid={2} ns=urn:x encoding=utf-8 action=# style=rpc\norder\n", ":4: interface \"I\" twice"},
        {"repeated enumeration value", "enum E xml=E ns=N : a a\norder\n  E\n", ":4: enum values missing or repeated"},
        {"extends a later class", "class B2 xml=B ns=N extends=A2\nclass A2 xml=A ns=N\norder\n  A2\n  B2\n",
         ":4: extends a type class not declared before it: \"A2\""},
        {"extends an element class", "class A2 xml=A ns=N\nelementclass A of=A2\nclass B2 xml=B ns=N extends=A\norder\n  A2\n  A\n  B2\n",
         ":6: extends a type class not declared before it: \"A\""},
        {"an element its base has", "class A2 xml=A ns=N\n  el x int opt\nclass B2 xml=B ns=N extends=A2\n  el x int opt\norder\n  A2\n  B2\n",
         ":6: element \"x\" also in the type class it extends"},
        {"inline arrays on a class without one", "class A xml=A ns=N\n  el b string opt\norder\n  A\n  inline A\n",
         ":8: A has no array element to write inline"},
        {"unqualified param with a namespace", "op f none\n  param a string unqualified ns=urn:y\norder\n",
         ":5: an unqualified param takes no ns="},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = dir.filePath(QStringLiteral("t.soap"));
        QFile f(table);
        // Every case writes the same file; Truncate drops what the previous, perhaps longer, table
        // left.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(kHead) + c.body);
        f.close();
        QProcess p;
        p.start(QStringLiteral("python3"), {testpaths::source(QStringLiteral("/tools/soapgen.py")), table, dir.filePath(QStringLiteral("out"))});
        // The result is false also when the process could not start, so a missing python3 fails
        // here and not at the exit code.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // The message must open with the full path of the table, followed at once by the line and
        // the text; whatever comes after them is not compared.
        EXPECT_TRUE(err.startsWith(table + QString::fromUtf8(c.error))) << err.toStdString();
        // A refused table leaves no output directory at all. The directory is shared by the cases,
        // so output from one would fail the later ones as well.
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out"))).exists());
    }
}

TEST(SoapGen, AnExtendedTypeWritesItsBaseFirstAndANamespaceMayComeFromASetting) {
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("t.soap"));
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A2 is declared before B2, which extends it, as the failing cases above require. The
    // namespaces are built from the two roles, and @service makes the interface use the service
    // role's.
    f.write("unit X\n"
            "role service http://s/ setting=X/Servico\n"
            "role contract http://c/ setting=X/Contrato\n"
            "interface I guid={1} ns=@service encoding=utf-8 action=I/%operationName% style=document\n"
            "op Faz B2\n"
            "  param b B2 nillable ns=Dois\n"
            "class A2 xml=A ns=Um\n"
            "  el a int opt\n"
            "class B2 xml=B ns=Dois extends=A2\n"
            "  el b string optnil\n"
            "order\n"
            "  A2\n"
            "  B2\n");
    f.close();
    QProcess p;
    p.start(QStringLiteral("python3"), {testpaths::source(QStringLiteral("/tools/soapgen.py")), table, dir.filePath(QStringLiteral("out"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
    // string. A file that cannot be opened reads as empty text.
    auto le = [&dir](const char* nome) {
        QFile g(dir.filePath(QStringLiteral("out/")) + QLatin1String(nome));
        EXPECT_TRUE(g.open(QIODevice::ReadOnly)) << nome;
        return QString::fromUtf8(g.readAll());
    };
    const QString header = le("X.h"), registro = le("X_register.cpp");
    // The type tables are spread over four files; joined, they can be searched without knowing
    // which one holds B2.
    const QString tipos = le("X_types1.cpp") + le("X_types2.cpp") + le("X_types3.cpp") + le("X_types4.cpp");
    EXPECT_TRUE(header.contains(QStringLiteral("class B2 : public A2 {")));
    // The base's member first, in the base's namespace; the type's own in its namespace.
    const QString base = QStringLiteral("{\"a\", soap::Kind::Int, soap::Occurrence::Optional, nullptr, nullptr, nullptr, &soap::slot<&A2::Fa>, "
                                        "&soap::flag<&A2::Fa_Specified>, namespace");
    const QString own = QStringLiteral("{\"b\", soap::Kind::String, soap::Occurrence::OptionalNillable, nullptr, nullptr, nullptr, "
                                       "&soap::slot<&B2::Fb>, &soap::flag<&B2::Fb_Specified>},");
    // The search starts at B2's table, because A2's own table comes with an entry for a as well.
    const int iBase = tipos.indexOf(base, tipos.indexOf(QStringLiteral("B2_elements")));
    EXPECT_GT(iBase, 0) << tipos.toStdString();
    // indexOf gives -1 when nothing is found, so being greater than iBase also proves that the own
    // entry exists.
    EXPECT_GT(tipos.indexOf(own), iBase);
    EXPECT_TRUE(registro.contains(QStringLiteral("\"X/Contrato\", \"Um\");")));
    EXPECT_TRUE(registro.contains(QStringLiteral("\"X/Contrato\", \"Dois\");")));
    EXPECT_TRUE(registro.contains(QStringLiteral("\"X/Servico\", \"\");")));
    // The ns of the table is joined to the role's address, here the contract role's and Dois.
    EXPECT_TRUE(registro.contains(QStringLiteral("= \"http://c/Dois\";")));
    EXPECT_TRUE(registro.contains(QStringLiteral("+ QStringLiteral(\"I/%operationName%\")")));
}

}  // namespace
