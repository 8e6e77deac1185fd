// The generator refuses a contract table that breaks the contract's own rules,
// naming the file and line.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include "TestPaths.h"

namespace {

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
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(kHead) + c.body);
        f.close();
        QProcess p;
        p.start(QStringLiteral("python3"), {testpaths::source(QStringLiteral("/tools/soapgen.py")), table, dir.filePath(QStringLiteral("out"))});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        EXPECT_TRUE(err.startsWith(table + QString::fromUtf8(c.error))) << err.toStdString();
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out"))).exists());
    }
}

}  // namespace
