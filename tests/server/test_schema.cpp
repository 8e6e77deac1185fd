/*
 * Checks how schema scripts turn into a database, first in isolation and then on whole databases.
 * The script tests write small SQL files into a temporary folder, apply them to a scratch SQLite
 * file and look at what was committed, often writing a further script and applying again to see
 * that just the new one runs. The database tests start from a ready-made test database, and where
 * the embedded file and the PostgreSQL server differ they branch on the backend.
 */
#include "server/PgSchema.h"
#include "server/Schema.h"
#include "server/Sequences.h"
#include "server/Server.h"
#include "TestPaths.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/SqliteDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::onPostgres;
using testing_support::TestDatabase;

namespace {

// A scratch file with a script folder of its own, for the script mechanism alone.
struct Scratch {
    // Must stay the first member: the initialisers of the two paths below call it, and members are
    // built in declaration order. Its destructor removes the folder with the scripts and the
    // database.
    QTemporaryDir dir;
    QString scripts = dir.filePath(QStringLiteral("scripts"));
    QString db = dir.filePath(QStringLiteral("scratch.db"));

    // QFile creates no missing folders, so without this each write would fail to open its file.
    Scratch() { QDir().mkpath(scripts); }
    // Opening for writing truncates, so a second write under the same name replaces the script.
    // The ASSERT returns from this helper alone: the test is marked failed but carries on.
    void write(const QString& name, const QByteArray& text) const {
        QFile f(QDir(scripts).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList apply() const { return server::schema::applyToFile(db, true, scripts); }
    // Opens a connection of its own for each query, so it sees what apply committed to the file.
    // The member db does not get in the way of the namespace, since a name before :: is never
    // looked up as a variable.
    qint64 count(const QString& sql) const {
        auto c = db::sqlite::SqliteConnection::open(db);
        return db::selectValue(*c, sql).toLongLong();
    }
};

// The reference cast throws std::bad_cast on another driver's connection, so call it after
// onPostgres() has said yes.
db::postgres::PostgresConnection& onServer(db::Connection& c) { return dynamic_cast<db::postgres::PostgresConnection&>(c); }

// The scripts an upgrade applies now: the host's start on the file, the first session on the server.
QStringList upgrade(const TestDatabase& tdb) {
    if (!onPostgres()) return server::upgradeDatabase(tdb.path());
    auto c = tdb.connect();
    return server::pgschema::apply(onServer(*c));
}

}  // namespace

TEST(SchemaScripts, UpgradeAppliesOnlyNewScriptsAndKeepsData) {
    Scratch s;
    // The semicolon inside 'Assis; SP' must not end the statement; the count by that name after
    // the second script shows the text arrived whole.
    s.write(QStringLiteral("001_palun.sql"),
            "CREATE TABLE palun.cidade (codigo NUMBER(5) NOT NULL, nome VARCHAR2(60),\n"
            "  CONSTRAINT pk_cidade PRIMARY KEY (codigo));\n"
            "INSERT INTO palun.cidade (codigo, nome) VALUES (1, 'Assis; SP');\n");
    EXPECT_EQ(s.apply(), QStringList{QStringLiteral("001_palun.sql")});
    {
        // The row stands for data entered between two upgrades. The block closes the connection
        // before the next script changes the table.
        auto c = db::sqlite::SqliteConnection::open(s.db);
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN.CIDADE (CODIGO, NOME) VALUES (2, 'Marília')"));
    }

    // Opens with a comment and adds two columns in one ALTER, where SQLite itself takes one column
    // per statement.
    s.write(QStringLiteral("002_palun.sql"),
            "-- the state of a city\n"
            "ALTER TABLE palun.cidade ADD (uf VARCHAR2(2), ibge NUMBER(7));\n"
            "CREATE INDEX palun.ix_cidade_uf ON palun.cidade (uf);\n");
    EXPECT_EQ(s.apply(), QStringList{QStringLiteral("002_palun.sql")});
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM PALUN.CIDADE")), 2);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM PALUN.CIDADE WHERE NOME = 'Assis; SP' AND UF IS NULL")), 1);
    // COUNT of a column skips NULLs: 0 over two rows means the column exists and is empty in both.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(IBGE) FROM PALUN.CIDADE")), 0);

    EXPECT_TRUE(s.apply().isEmpty());
}

TEST(SchemaScripts, TheTitlesDueDateFactorBecomesANumberKeepingEveryFactorThatIsOne) {
    Scratch s;
    s.write(QStringLiteral("001_palun_fin.sql"),
            "CREATE TABLE palun_fin.titulo_pagar (sequencial_titulo_pagar NUMBER(10) NOT NULL, fator_vencimento VARCHAR2(4));\n"
            "INSERT INTO palun_fin.titulo_pagar VALUES (1, '1000');\n"
            "INSERT INTO palun_fin.titulo_pagar VALUES (2, ' 999');\n"
            "INSERT INTO palun_fin.titulo_pagar VALUES (3, '12a');\n"
            "INSERT INTO palun_fin.titulo_pagar VALUES (4, NULL);\n"
            "INSERT INTO palun_fin.titulo_pagar VALUES (5, '0042');\n");
    // Applied on its own first, so that the table already holds text factors when the conversion
    // script arrives.
    s.apply();
    // Runs the script from the source tree, not a copy, so a change to it is tested here.
    QFile script(testpaths::source(QStringLiteral("/server/schema/185_titulo_pagar_fator_vencimento.sql")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    s.write(QStringLiteral("185_titulo_pagar_fator_vencimento.sql"), script.readAll());
    EXPECT_EQ(s.apply(), QStringList{QStringLiteral("185_titulo_pagar_fator_vencimento.sql")});
    auto c = db::sqlite::SqliteConnection::open(s.db);
    QStringList fatores;
    // NVL shows NULL as '-'. So ' 999' reads back as 999 and '0042' as 42, while '12a' and the row
    // that was NULL from the start both give '-'.
    for (int chave = 1; chave <= 5; ++chave)
        fatores << db::selectValue(*c, QStringLiteral("SELECT NVL(TO_CHAR(FATOR_VENCIMENTO), '-') FROM PALUN_FIN.TITULO_PAGAR "
                                                      "WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
                                   {chave})
                       .toString();
    EXPECT_EQ(fatores, (QStringList{QStringLiteral("1000"), QStringLiteral("999"), QStringLiteral("-"), QStringLiteral("-"),
                                    QStringLiteral("42")}));
    // SQLite keeps the table's definition as text under its full dotted name: the column must now
    // be declared a number, with nothing named ANTERIOR left in the definition.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'PALUN_FIN.TITULO_PAGAR' "
                                     "AND sql LIKE '%FATOR_VENCIMENTO NUMBER(5)%' AND sql NOT LIKE '%ANTERIOR%'")),
              1);
}

TEST(SchemaScripts, FailingScriptLeavesNothingAndIsRetried) {
    Scratch s;
    s.write(QStringLiteral("001_palun.sql"),
            "CREATE TABLE palun.a (x NUMBER);\n"
            "INSERT INTO palun.nao_existe (x) VALUES (1);\n");
    EXPECT_THROW(s.apply(), core::EDatabaseError);
    // The first statement was valid, yet its table is gone: a script takes effect whole or not at
    // all.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'PALUN.A'")), 0);

    // Same name, corrected text. It runs because the failed attempt was not recorded as applied,
    // and its CREATE TABLE would fail had the first one survived.
    s.write(QStringLiteral("001_palun.sql"), "CREATE TABLE palun.a (x NUMBER);\n");
    EXPECT_EQ(s.apply(), QStringList{QStringLiteral("001_palun.sql")});
}

TEST(SchemaScripts, CreateSequenceGoesToTheSequenceStore) {
    Scratch s;
    s.write(QStringLiteral("001_palun_mat.sql"),
            "CREATE SEQUENCE palun_mat.seq_teste START WITH 10 INCREMENT BY 5 NOCACHE;\n"
            "CREATE SEQUENCE palun_mat.seq_desce START WITH 0 INCREMENT BY -1;\n");
    s.apply();
    // Sequences must leave no object in the main database; they live in a store file of their own,
    // whose path derives from the database's.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%SEQ%'")), 0);
    EXPECT_TRUE(QFile::exists(server::sequences::storePath(s.db)));
}

TEST(ServerDatabase, NewDatabaseHasEveryScriptDualAndOneConfigurationRow) {
    TestDatabase tdb;
    // Creation has already recorded each script, so an upgrade straight afterwards finds nothing
    // to apply.
    EXPECT_TRUE(upgrade(tdb).isEmpty());
    auto c = tdb.connect();
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM DUAL")).toInt(), 1);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT DUMMY FROM DUAL")).toString(), QStringLiteral("X"));
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN.CONFIG_PALUN")).toInt(), 1);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT ATIVA_NOTA_ENTRADA_UNIFICADA FROM PALUN.CONFIG_PALUN")).toInt(), 1);
}

TEST(ServerDatabase, CreateRefusesAnExistingFileAndUpgradeAMissingOne) {
    TestDatabase tdb;
    if (onPostgres()) {
        // The set-up refuses a database that holds tables; a session on a missing one is refused.
        auto c = tdb.connect();
        EXPECT_THROW(server::pgschema::createSystemDatabase(onServer(*c), false, TestDatabase::secrets()), core::EDatabaseError);
        // The refusal must also leave the existing data as it was.
        EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN.CONFIG_PALUN")).toInt(), 1);
    } else {
        EXPECT_THROW(server::createDatabase(tdb.path(), TestDatabase::secrets()), core::EDatabaseError);
    }
    // Caught by hand because the error code matters too: both backends must report a missing
    // database with the same one.
    try {
        if (onPostgres())
            server::openSession(testing_support::PgDatabase::addressOf(QStringLiteral("palun_nao_existe")), QStringLiteral("PALUN"),
                                TestDatabase::password(QStringLiteral("PALUN")));
        else
            server::upgradeDatabase(tdb.path() + QStringLiteral(".nao"));
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 12154);
    }
}

TEST(ServerDatabase, DemoDataIsConsistent) {
    TestDatabase tdb(TestDatabase::Content::WithDemoData);
    auto c = tdb.connect();
    // The group's two meat-packing companies, its Birigui cold store, its refrigerated carrier, its
    // Marília distributor, its Dourados distributor and its Assis distributor, which issues no NF-e.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN_FIS.EMPRESA")).toInt(), 7);
    // Counts the suppliers whose CGC agrees with the CPF_CNPJ of the entity they point to, so a
    // mismatch between the two tables lowers the number.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.FORNECEDOR F "
                                                 "JOIN PALUN_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
                                                 "WHERE E.CPF_CNPJ = F.CGC"))
                  .toInt(),
              4);
    // A lower bound, so demo materials can be added without touching the test.
    EXPECT_GE(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.MATERIAL")).toInt(), 5);
}
