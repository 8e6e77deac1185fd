// The columns of every table the schema scripts create, against the snapshot kept beside this
// file (one block per table: its name, then a line per column in table order). A script that
// changes a table by accident fails here; one that means to change it regenerates the snapshot:
//   cmake --build build --target update-schema-snapshot
// (or PALUN_UPDATE_SCHEMA_SNAPSHOT=1 build/bin/test_server --gtest_filter='SchemaSnapshot.*').
#include "server/SideStore.h"
#include "tests/support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include "TestPaths.h"

using testing_support::TestDatabase;

namespace {

const QString kSnapshot = testpaths::source(QStringLiteral("/tests/server/schema_snapshot.txt"));

QStringList column(sqlite3* db, const char* sql, const QByteArray& bind = {}) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
    if (!bind.isNull()) sqlite3_bind_text(st, 1, bind.constData(), int(bind.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        out << cells.join(QLatin1Char('\t'));
    }
    sqlite3_finalize(st);
    return out;
}

QString describe(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The tables side connections write are kept in the side file: one schema with the rest.
    column(db, "ATTACH DATABASE ?1 AS SIDE", server::side::storePath(path).toUtf8());
    QString text;
    const QStringList tables = column(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
            "UNION SELECT name FROM SIDE.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    for (const QString& table : tables) {
        text += table + QLatin1Char('\n');
        for (const QString& row : column(db, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?1) ORDER BY cid",
                                         table.toUtf8())) {
            const QStringList c = row.split(QLatin1Char('\t'));
            QString line = QStringLiteral("  ") + c[0] + QLatin1Char(' ') + c[1];
            if (c[2] == QLatin1String("1")) line += QStringLiteral(" NOT NULL");
            if (!c[3].isEmpty()) line += QStringLiteral(" DEFAULT ") + c[3];
            text += line + QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    sqlite3_close(db);
    return text;
}

TEST(SchemaSnapshot, EveryTableHasTheColumnsOfTheSnapshot) {
    TestDatabase tdb;
    const QString now = describe(tdb.path());
    ASSERT_FALSE(now.isEmpty());
    if (qEnvironmentVariableIsSet("PALUN_UPDATE_SCHEMA_SNAPSHOT")) {
        QFile out(kSnapshot);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(now.toUtf8());
        return;
    }
    QFile in(kSnapshot);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no snapshot: regenerate it (see the top of this file)";
    const QStringList want = QString::fromUtf8(in.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    const QStringList have = now.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    // Table by table, so that a failure shows the table whole.
    auto byName = [](const QStringList& blocks) {
        QMap<QString, QString> m;
        for (const QString& b : blocks) m.insert(b.section(QLatin1Char('\n'), 0, 0).trimmed(), b.trimmed());
        return m;
    };
    const auto wanted = byName(want), had = byName(have);
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(had.value(it.key()).toStdString(), it.value().toStdString());
    }
    for (auto it = had.begin(); it != had.end(); ++it)
        EXPECT_TRUE(wanted.contains(it.key())) << "table not in the snapshot:\n" << it.value().toStdString();
}

}  // namespace
