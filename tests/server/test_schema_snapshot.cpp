// The columns of every table the schema scripts create, against the snapshot kept beside this
// file (one block per table: its name, then a line per column in table order). A script that
// changes a table by accident fails here; one that means to change it regenerates the snapshot:
//   cmake --build build --target update-schema-snapshot
// (or PALUN_UPDATE_SCHEMA_SNAPSHOT=1 build/bin/test_server --gtest_filter='SchemaSnapshot.*').
#include "server/SideStore.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include "TestPaths.h"

using testing_support::onPostgres;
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

// On the server: the same tables and columns in the same order, of the types the dialect's DDL
// gives the snapshot's (defaults are the server's own text, not compared).
const char* const kServerColumns =
    "SELECT UPPER(n.nspname) || '.' || c.relname, UPPER(a.attname), format_type(a.atttypid, a.atttypmod), "
    "CASE WHEN a.attnotnull THEN 1 ELSE 0 END "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
    "WHERE c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
    "AND (n.nspname LIKE 'palun%' OR n.nspname = 'sys') AND n.nspname NOT LIKE '%!_master' ESCAPE '!' "
    "ORDER BY 1, a.attnum";

QString serverType(const QString& type) {
    static const QRegularExpression sized(QStringLiteral("^(\\w+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const auto m = sized.match(type);
    const QString name = m.captured(1), size = m.captured(2), scale = m.captured(3);
    if (name == QLatin1String("VARCHAR2")) return QStringLiteral("character varying(%1)").arg(size);
    if (name == QLatin1String("NUMBER"))
        return size.isEmpty() ? QStringLiteral("numeric") : QStringLiteral("numeric(%1,%2)").arg(size, scale.isEmpty() ? QStringLiteral("0") : scale);
    if (name == QLatin1String("DATE")) return QStringLiteral("timestamp(0) without time zone");
    if (name == QLatin1String("CLOB")) return QStringLiteral("text");
    if (name == QLatin1String("BLOB")) return QStringLiteral("bytea");
    return type;
}

// A snapshot block as the server has it: each column's type as the server's, no default.
QString onServer(const QString& block) {
    QStringList lines = block.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList w = lines[i].trimmed().split(QLatin1Char(' '));
        if (w.size() < 2) continue;
        const bool notNull = lines[i].contains(QLatin1String(" NOT NULL"));
        lines[i] = QStringLiteral("  ") + w[0] + QLatin1Char(' ') + serverType(w[1]) + (notNull ? QStringLiteral(" NOT NULL") : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

QString describeServer(const TestDatabase& tdb) {
    auto c = tdb.connect();
    auto st = c->prepare(QLatin1String(kServerColumns));
    st->execute();
    QString text, table;
    while (st->fetch()) {
        if (st->value(0).toString() != table) {
            if (!table.isEmpty()) text += QLatin1Char('\n');
            table = st->value(0).toString();
            text += table + QLatin1Char('\n');
        }
        text += QStringLiteral("  %1 %2%3\n").arg(st->value(1).toString(), st->value(2).toString(),
                                                 st->value(3).toInt() ? QStringLiteral(" NOT NULL") : QString());
    }
    return text;
}

TEST(SchemaSnapshot, EveryTableHasTheColumnsOfTheSnapshot) {
    TestDatabase tdb;
    const QString now = onPostgres() ? describeServer(tdb) : describe(tdb.path());
    ASSERT_FALSE(now.isEmpty());
    if (qEnvironmentVariableIsSet("PALUN_UPDATE_SCHEMA_SNAPSHOT") && !onPostgres()) {
        QFile out(kSnapshot);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(now.toUtf8());
        return;
    }
    QFile in(kSnapshot);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no snapshot: regenerate it (see the top of this file)";
    QStringList want = QString::fromUtf8(in.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    if (onPostgres())
        for (QString& block : want) block = onServer(block.trimmed());
    const QStringList have = now.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    // Table by table, so that a failure shows the table whole.
    auto byName = [](const QStringList& blocks) {
        QMap<QString, QString> m;
        for (const QString& b : blocks) m.insert(b.section(QLatin1Char('\n'), 0, 0).trimmed(), b.trimmed());
        return m;
    };
    auto wanted = byName(want);
    const auto had = byName(have);
    if (onPostgres()) {
        // The set-up's own tables there: DUAL is the compatibility schema's view, the version table
        // keys its scripts, a table marks the server functions' text and one names the roles' server roles.
        wanted.remove(QStringLiteral("DUAL"));
        wanted[QStringLiteral("SYS.VERSAO_SCHEMA")] =
            QStringLiteral("SYS.VERSAO_SCHEMA\n  SCRIPT character varying(200) NOT NULL\n  APLICADO_EM timestamp(0) without time zone");
        wanted[QStringLiteral("SYS.FUNCOES_SERVIDOR")] =
            QStringLiteral("SYS.FUNCOES_SERVIDOR\n  MARCA character varying(40)\n  INSTALADAS_EM timestamp(0) without time zone");
        wanted[QStringLiteral("SYS.PAPEIS_SERVIDOR")] = QStringLiteral(
            "SYS.PAPEIS_SERVIDOR\n  PAPEL character varying(30) NOT NULL\n  PAPEL_SERVIDOR character varying(63)");
    }
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(had.value(it.key()).toStdString(), it.value().toStdString());
    }
    for (auto it = had.begin(); it != had.end(); ++it)
        EXPECT_TRUE(wanted.contains(it.key())) << "table not in the snapshot:\n" << it.value().toStdString();
}

}  // namespace
