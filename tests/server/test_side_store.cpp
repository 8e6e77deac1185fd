// The side file: the tables side connections write live beside the database, so a session
// holding its write transaction never makes a side connection wait, and what the side
// connection wrote stays when the session rolls back.
#include "server/Schema.h"
#include "server/SideStore.h"
#include "tests/support/TestDatabase.h"

#include "platform/db/SqliteDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using testing_support::onPostgres;
using testing_support::TestDatabase;

namespace {

// Reads a one-value query as an int. The queries given to it here are count(*), which yields one
// row even when nothing matches, so a missing row shows up as 0.
int conta(db::Connection& c, const QString& sql) { return db::selectValue(c, sql).toInt(); }

TEST(SideStore, ASideConnectionWritesWhileTheSessionHoldsItsWriteTransaction) {
    TestDatabase banco;
    auto sessao = banco.connect(QStringLiteral("COMPRAS"));
    auto lado = banco.connect(QStringLiteral("COMPRAS"));
    // The API and its resource go in before the transaction opens, so the later rollback cannot
    // undo them. The log row and the update below both depend on resource 1.
    db::execSql(*sessao, QStringLiteral("insert into palun_mat.integracao_api (id_integracao_api, nome, url) values (1, 'Api', 'http://x')"));
    db::execSql(*sessao, QStringLiteral("insert into palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) "
                                        "values (1, 1, 'Recurso')"));

    sessao->startTransaction();
    // Setting nome to itself changes no value but is still a write.
    db::execSql(*sessao, QStringLiteral("update palun_mat.material set nome = nome"));  // the session's write lock
    // Reading a side table inside the open transaction means the writes of lado are tried against
    // a session that has touched both sets of tables.
    db::execSql(*sessao, QStringLiteral("select count(*) from palun_mat.integracao_log"));

    // Outside a transaction the side connection's row is stored at once, without waiting.
    db::execSql(*lado, QStringLiteral("insert into palun_mat.integracao_log (id_integracao_log, id_integracao_recurso, situacao, resolve_integracao) "
                                      "values (1, 1, 'Integração Concluida', 0)"));
    // And in a transaction of its own, as a cached dataset applies its rows.
    lado->startTransaction();
    db::execSql(*lado, QStringLiteral("update palun_mat.integracao_recurso set ultima_mensagem = 'Integração OK'"));
    lado->commit();
    // The rollback has to come after both writes of lado; before them, the counts below would say
    // nothing about what survives it.
    sessao->rollback();

    // Counted through the session that rolled back: 1 shows that the row was stored and that its
    // rollback left the row alone.
    EXPECT_EQ(conta(*sessao, QStringLiteral("select count(*) from palun_mat.integracao_log where situacao = 'Integração Concluida'")), 1);
    EXPECT_EQ(conta(*sessao, QStringLiteral("select count(*) from palun_mat.integracao_recurso where ultima_mensagem = 'Integração OK'")), 1);
    if (!onPostgres()) {
        EXPECT_TRUE(QFile::exists(server::side::storePath(banco.path())));
    }
}

TEST(SideStore, AnOlderFileHasItsSideTablesMovedWithTheirRowsAndIndexes) {
    if (onPostgres()) GTEST_SKIP() << "the embedded engine's side file; the server has one set of tables";
    // The directory and its files are removed when dir is destroyed. The connection c is declared
    // later, so it is destroyed first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("antigo.db"));
    const QString scripts = dir.filePath(QStringLiteral("scripts"));
    // The directory is left empty, so the move checked below cannot come from a script in it.
    QDir().mkpath(scripts);
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
        // In double quotes the dot is part of a plain table name, so these tables all sit in the
        // main file. Foreign keys are on before the inserts, so API 1 must precede resource 5,
        // which refers to it. sqlite3_exec stops at the first error, so one SQLITE_OK covers the
        // whole script.
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TABLE \"PALUN_MAT.INTEGRACAO_API\" (ID_INTEGRACAO_API NUMBER(10) PRIMARY KEY, NOME VARCHAR2(100));"
                               "CREATE TABLE \"PALUN_MAT.INTEGRACAO_RECURSO\" (ID_INTEGRACAO_RECURSO NUMBER(10) PRIMARY KEY,"
                               "  ID_INTEGRACAO_API NUMBER(10) REFERENCES \"PALUN_MAT.INTEGRACAO_API\" (ID_INTEGRACAO_API));"
                               "CREATE INDEX \"PALUN_MAT.IX_RECURSO_API\" ON \"PALUN_MAT.INTEGRACAO_RECURSO\" (ID_INTEGRACAO_API);"
                               "CREATE TABLE \"PALUN.OUTRA\" (X NUMBER);"
                               "PRAGMA foreign_keys=ON;"
                               "INSERT INTO \"PALUN_MAT.INTEGRACAO_API\" VALUES (1, 'Webhooks');"
                               "INSERT INTO \"PALUN_MAT.INTEGRACAO_RECURSO\" VALUES (5, 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The handle that built the file is closed before applyToFile works on the same path.
        sqlite3_close(h);
    }
    server::schema::applyToFile(path, false, scripts);

    auto c = db::sqlite::SqliteConnection::open(path);
    // Attached as SIDE, the second file has its own sqlite_master, so the cases can tell in which
    // file a table lies. The join names no file: SQLite looks in main first, then in SIDE, and
    // finds 1 row if the key 1 arrived on both sides.
    c->execRaw(QStringLiteral("ATTACH DATABASE '%1' AS SIDE").arg(server::side::storePath(path)).toUtf8().constData());
    const struct {
        const char* sql;
        int esperado;
    } casos[] = {
        {"select count(*) from main.sqlite_master where name like 'PALUN_MAT.%'", 0},
        {"select count(*) from SIDE.sqlite_master where type = 'table'", 2},
        {"select count(*) from SIDE.sqlite_master where type = 'index' and name = 'PALUN_MAT.IX_RECURSO_API'", 1},
        {"select count(*) from main.sqlite_master where name = 'PALUN.OUTRA'", 1},
        {"select count(*) from \"PALUN_MAT.INTEGRACAO_RECURSO\" r join \"PALUN_MAT.INTEGRACAO_API\" a "
         "on a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API where a.NOME = 'Webhooks'", 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        sqlite3_stmt* st = nullptr;
        // Prepared on the raw handle, the text reaches SQLite exactly as written in the table of
        // cases.
        ASSERT_EQ(sqlite3_prepare_v2(c->handle(), caso.sql, -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), caso.esperado);
        sqlite3_finalize(st);
    }
}

}  // namespace
