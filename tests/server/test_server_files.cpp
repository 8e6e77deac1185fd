// The embedded server's files and accounts: the account tables are out of every session's
// reach, a log-in never waits on another session's writes, the sequence file is never
// re-created behind the user's back, and every file is readable by its owner only.
#include "server/PgSchema.h"
#include "server/Sequences.h"
#include "server/Server.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/PostgresDriver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/Errors.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using testing_support::onPostgres;
using testing_support::TestDatabase;

using testing_support::databaseError;

namespace {

TEST(AccountTables, NoSessionReachesThem) {
    TestDatabase tdb;
    struct Reach {
        const char* sql;
        int code;
    };
    const Reach cases[] = {
        {"SELECT USERNAME, SENHA_SALT, SENHA_HASH FROM SYS.USUARIOS", 1031},
        {"SELECT COUNT(*) FROM SYS.PAPEIS", 1031},
        {"SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM SYS.USUARIOS)", 1031},
        {"UPDATE SYS.USUARIOS SET ATIVO = 1", 1031},
        {"DELETE FROM SYS.PAPEIS", 1031},
        {"INSERT INTO SYS.PAPEIS (NOME, SENHA_SALT, SENHA_HASH, SENHA_ITERACOES) VALUES ('X', 'a', 'b', 1)", 1031},
        {"LOCK TABLE SYS.USUARIOS IN EXCLUSIVE MODE", 1031},
        // The engine's own name quotes would have left the wrapped select of a criterion.
        {"SELECT * FROM (SELECT 1 A FROM DUAL WHERE [x) UNION SELECT SENHA_HASH FROM \"SYS.USUARIOS\" --]) Q", 911},
        {"SELECT * FROM (SELECT 1 A FROM DUAL WHERE `x) UNION SELECT SENHA_HASH FROM \"SYS.USUARIOS\" --`) Q", 911},
    };
    for (const char* user : {"PALUN", "COMPRAS"}) {
        auto c = tdb.connect(QString::fromLatin1(user));
        for (const Reach& r : cases) {
            SCOPED_TRACE(std::string(user) + ": " + r.sql);
            EXPECT_EQ(databaseError([&] { db::execSql(*c, QString::fromLatin1(r.sql)); }).ErrorCode(), r.code);
        }
        // A view over them is refused when it is read.
        if (QLatin1String(user) == QLatin1String("PALUN")) {
            db::execSql(*c, QStringLiteral("CREATE VIEW PALUN.V_CONTAS AS SELECT USERNAME FROM SYS.USUARIOS"));
            EXPECT_EQ(databaseError([&] { db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN.V_CONTAS")); }).ErrorCode(),
                      1031);
        }
    }
    // The server's own log-in still reads them.
    EXPECT_EQ(tdb.connect(QStringLiteral("CONSULTA"))->session().userName, QStringLiteral("CONSULTA"));
}

TEST(LogIn, NeverWaitsOnAnotherSessionsOpenWrite) {
    TestDatabase tdb;
    // Another workstation in the middle of a save (a file this process has not opened before;
    // on the server, a session holding its rows locked).
    sqlite3* writer = nullptr;
    std::unique_ptr<db::Connection> saving;
    if (onPostgres()) {
        saving = tdb.connect();
        saving->startTransaction();
        db::execSql(*saving, QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET ATIVA_NOTA_ENTRADA_UNIFICADA = ATIVA_NOTA_ENTRADA_UNIFICADA"));
        db::execSql(*saving, QStringLiteral("INSERT INTO PALUN.LOG_PALUN (USUARIO, DATA, FORM) VALUES (USER, SYSDATE, 'F_Teste')"));
    } else {
        ASSERT_EQ(sqlite3_open(tdb.path().toUtf8().constData(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO DUAL (DUMMY) VALUES ('Y')", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }

    // As the host does at start (on the server, its first session's check of the schema).
    if (onPostgres())
        EXPECT_TRUE(server::pgschema::apply(dynamic_cast<db::postgres::PostgresConnection&>(*tdb.connect())).isEmpty());
    else
        EXPECT_TRUE(server::upgradeDatabase(tdb.path()).isEmpty());
    auto c = tdb.connect(QStringLiteral("COMPRAS"));
    db::execSql(*c, QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY \"%1\"").arg(TestDatabase::secrets().rolePassword));
    db::execSql(*c, QStringLiteral("BEGIN PALUN.SET_NLS_PARAMETERS; END;"));
    db::execSql(*c, QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;"), {1});
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM DUAL")).toInt(), 1);  // not the open write
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM PALUN.CONFIG_PALUN")).toInt(), 1);

    if (saving) saving->rollback();
    if (!writer) return;
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}

TEST(SequenceFile, MissingOrUnreadableIsAStartUpErrorNamingIt) {
    if (onPostgres()) GTEST_SKIP() << "the server's sequences are its own, with no file beside the database";
    struct FileCase {
        const char* name;
        QByteArray content;  // empty: the file is removed
    };
    for (const FileCase& f : {FileCase{"missing", {}}, FileCase{"not a database", QByteArray(4096, 'x')}}) {
        SCOPED_TRACE(f.name);
        TestDatabase tdb;
        const QString store = server::sequences::storePath(tdb.path());
        QFile::remove(store);
        if (!f.content.isEmpty()) {
            QFile file(store);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(f.content);
        }
        for (int attempt = 0; attempt < 2; ++attempt) {  // and again: nothing was re-created in between
            const auto e = databaseError([&] { tdb.connect(); });
            EXPECT_NE(e.ErrorCode(), -1);
            EXPECT_TRUE(e.Message().contains(store)) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QLatin1String("não existe!")));
        }
        EXPECT_EQ(QFileInfo(store).size(), f.content.size());
    }
}

TEST(ServerFiles, AreReadableByTheirOwnerOnly) {
    if (onPostgres()) GTEST_SKIP() << "the embedded engine's files; the server keeps its own";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novo.db"));
    server::createDatabase(path, TestDatabase::secrets());
    auto c = server::openSession(path, QStringLiteral("PALUN"), TestDatabase::password(QStringLiteral("PALUN")));
    c->startTransaction();  // keeps the journal files there while they are looked at
    db::execSql(*c, QStringLiteral("INSERT INTO DUAL (DUMMY) VALUES ('Y')"));
    const QString store = server::sequences::storePath(path);
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), store}) {
        SCOPED_TRACE(file.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    c->rollback();
}

}  // namespace
