// The host's command that creates the system's database on a PostgreSQL server: the schema and
// the demo data on an empty database, a non-empty one refused unless told, no password shown.
#include "PgCase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/PostgresDriver.h"
#include "server/Server.h"
#include "TestPaths.h"

#include <QMap>

#include <QElapsedTimer>
#include <QProcess>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace {

struct HostRun {
    int exitCode = -1;
    QString output;
};

// The host with the arguments, the password (when given) through PGPASSWORD, and settings given by
// the environment.
HostRun runHost(const QStringList& args, const QString& password, const QMap<QString, QString>& settings = {}) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("PALUN_DATABASE_ROLEPASSWORD"), QStringLiteral("PAPEL-DE-TESTE-7Q"));
    if (!password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), password);
    for (auto it = settings.begin(); it != settings.end(); ++it) env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(testpaths::hostPath(), args);
    if (!p.waitForFinished(240000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

int count(db::Connection& c, const QString& table) {
    return db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

TEST(PgHost, CreateDatabaseWritesTheSchemaAndTheDemoOnceUnlessForced) {
    PALUN_NEEDS_CLUSTER();
    server::install();
    testing_support::PgDatabase database;
    const QString password = testing_support::PgDatabase::adminPassword();
    const QStringList create = {QStringLiteral("--create-database"), database.address()};

    const HostRun first = runHost(create, password);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("Banco de dados criado"))) << first.output.toStdString();
    EXPECT_FALSE(first.output.contains(password));
    int companies = 0, versions = 0;
    {
        auto c = database.connect();
        companies = count(*c, QStringLiteral("PALUN_FIS.EMPRESA"));
        versions = count(*c, QStringLiteral("SYS.VERSAO_SCHEMA"));
        EXPECT_GT(companies, 0);
        EXPECT_GT(versions, 90);
        EXPECT_GT(count(*c, QStringLiteral("PALUN_MAT.NOTA_ENTRADA")), 0);
        // The role of the installation's password, as the host sets it for its session.
        EXPECT_NO_THROW(db::execSql(*c, QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY \"PAPEL-DE-TESTE-7Q\"")));
        EXPECT_THROW(db::execSql(*c, QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY \"OUTRA\"")), core::EDatabaseError);
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
        db::execSql(*c, QStringLiteral("CREATE TABLE PALUN.MARCA (X NUMBER)"));
    }

    // A second time the database is not empty: refused, nothing changed.
    const HostRun again = runHost(create, password);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains(QStringLiteral("não está vazio"))) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("--force"))) << again.output.toStdString();
    {
        auto c = database.connect();
        EXPECT_EQ(count(*c, QStringLiteral("PALUN_FIS.EMPRESA")), companies);
        EXPECT_EQ(count(*c, QStringLiteral("PALUN.MARCA")), 0);
    }

    // Told to, it drops what is there and creates the database anew.
    const HostRun forced = runHost(create + QStringList{QStringLiteral("--force")}, password);
    ASSERT_EQ(forced.exitCode, 0) << forced.output.toStdString();
    auto c = database.connect();
    EXPECT_EQ(count(*c, QStringLiteral("PALUN_FIS.EMPRESA")), companies);
    EXPECT_EQ(count(*c, QStringLiteral("SYS.VERSAO_SCHEMA")), versions);
    EXPECT_THROW(count(*c, QStringLiteral("PALUN.MARCA")), core::EDatabaseError);
}

TEST(PgHost, CreateDatabaseNamesNoPassword) {
    PALUN_NEEDS_CLUSTER();
    testing_support::PgDatabase database;
    const QString wrong = QStringLiteral("SenhaErrada-8Kq2");
    struct Case {
        const char* what;
        QStringList args;
        QString password;
        QString expected;
    };
    const QString withPassword = database.address() + QStringLiteral("&password=") + wrong;
    const std::vector<Case> cases = {
        {"wrong password in --password", {QStringLiteral("--create-database"), database.address(), QStringLiteral("--password"), wrong}, {}, QStringLiteral("ORA-01017")},
        {"wrong password in PGPASSWORD", {QStringLiteral("--create-database"), database.address()}, wrong, QStringLiteral("ORA-01017")},
        {"wrong password in the address", {QStringLiteral("--create-database"), withPassword}, {}, QStringLiteral("ORA-01017")},
        {"not an address", {QStringLiteral("--create-database"), QStringLiteral("/tmp/palun.db")}, {}, QStringLiteral("postgresql://")},
        {"--force alone", {QStringLiteral("--force")}, {}, QStringLiteral("--create-database")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const HostRun r = runHost(k.args, k.password);
        EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(k.expected)) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(wrong)) << r.output.toStdString();
    }
    auto c = database.connect();
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname LIKE 'palun%'")).toInt(), 0);
}

// A database made by --create-database opens in the host, by its address or by the
// settings' server, as a clerk's login (a role of the server) with the password of PGPASSWORD: the session's
// blocks, the hand-over rows (gone after the start), the library and its lists; a wrong password is
// refused naming none.
TEST(PgHost, ADatabaseCreatedOnTheServerOpensInTheHost) {
    PALUN_NEEDS_CLUSTER();
    server::install();
    testing_support::PgDatabase database;
    const HostRun created = runHost({QStringLiteral("--create-database"), database.address()}, testing_support::PgDatabase::adminPassword());
    ASSERT_EQ(created.exitCode, 0) << created.output.toStdString();
    const QString clerk = QStringLiteral("COMPRAS_PG_HOST"), secret = QStringLiteral("Senha do balc\u00e3o 4");
    {
        auto c = database.connect();
        server::setUserPassword(*c, clerk, secret);
    }
    QTemporaryDir shots;
    // The cluster's socket folder, with its port when it is not libpq's default.
    const QUrlQuery query(QUrl(database.address()));
    QString socket = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("port"))) socket += QLatin1Char(':') + query.queryItemValue(QStringLiteral("port"));
    const QMap<QString, QString> settings = {{QStringLiteral("PALUN_DATABASE_SERVER"), socket},
                                             {QStringLiteral("PALUN_DATABASE_NAME"), database.name()},
                                             {QStringLiteral("PALUN_DATABASE_USER"), clerk.toLower()}};
    const QStringList byAddress = {QStringLiteral("--database"), database.address(), QStringLiteral("--user"), clerk};
    struct Case {
        const char* what;
        QStringList args;
        QMap<QString, QString> settings;
        QString password;
        int exitCode;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"main window by the address", byAddress, {}, secret, 0, {}},
        {"bank list by the settings", {QStringLiteral("--bancos")}, settings, secret, 0, {}},
        {"invoice list by the address", byAddress + QStringList{QStringLiteral("--notas")}, {}, secret, 0, {}},
        {"payable titles by the address", byAddress + QStringList{QStringLiteral("--titulos")}, {}, secret, 0, {}},
        {"company 2 by the address", byAddress + QStringList{QStringLiteral("--company"), QStringLiteral("2")}, {}, secret, 0, {}},
        {"wrong password", byAddress, {}, QStringLiteral("Errada-5x"), 1, QStringLiteral("ORA-01017")},
        {"settings without the database", {}, {{QStringLiteral("PALUN_DATABASE_SERVER"), socket}}, secret, 1,
         QStringLiteral("Database/Name")},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString picture = shots.filePath(QStringLiteral("%1.png").arg(++n));
        const HostRun r = runHost(k.args + QStringList{QStringLiteral("--screenshot"), picture}, k.password, k.settings);
        EXPECT_EQ(r.exitCode, k.exitCode) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(k.expected)) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(k.password)) << r.output.toStdString();
        EXPECT_EQ(QFileInfo::exists(picture), k.exitCode == 0);
        if (k.exitCode == 0) {
            EXPECT_GT(QImage(picture).width(), 300);
        }
    }
    auto c = database.connect();
    EXPECT_EQ(count(*c, QStringLiteral("PALUN.PALUN_SESSION WHERE NAME LIKE '*BDE*%'")), 0);
}

// Another host in the middle of a save holds the row it wrote: a block that only reads (as the lists'
// lookups of situation names) runs at once; one that writes waits for it, is refused past the lock
// time-out with nothing changed, and once the other commits runs once, whole.
TEST(PgHostSessions, ABlockThatOnlyReadsDoesNotWaitForAnotherHostsSave) {
    PALUN_NEEDS_CLUSTER();
    server::install();
    testing_support::PgDatabase database;
    database.run(QStringLiteral("CREATE SCHEMA palun; CREATE TABLE palun.\"T\" (n NUMERIC(5)); INSERT INTO palun.\"T\" VALUES (1)"));
    auto other = database.connect();
    other->startTransaction();
    db::execSql(*other, QStringLiteral("UPDATE PALUN.T SET N = 2"));

    auto host = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    host->execRaw("SET lock_timeout = 300");
    const QString reads = QStringLiteral("DECLARE n NUMBER; BEGIN SELECT N INTO n FROM PALUN.T; END;");
    const QString readsThenWrites = QStringLiteral("DECLARE n NUMBER; BEGIN SELECT N INTO n FROM PALUN.T; UPDATE PALUN.T SET N = n + 10; END;");
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(db::execSql(*host, reads));
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_FALSE(host->inTransaction());
    try {
        db::execSql(*host, readsThenWrites);
        ADD_FAILURE() << "wrote beside another host's save";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 54) << e.Message().toStdString();
    }
    EXPECT_FALSE(host->inTransaction());

    other->commit();
    EXPECT_EQ(db::selectValue(*host, QStringLiteral("SELECT N FROM PALUN.T")).toInt(), 2);
    db::execSql(*host, readsThenWrites);
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT N FROM PALUN.T")).toInt(), 12);  // read once, written once
    // A block's COMMIT opens the next part of its unit of work, waiting for nothing.
    other->startTransaction();
    EXPECT_NO_THROW(db::execSql(*host, QStringLiteral("DECLARE n NUMBER; BEGIN SELECT N INTO n FROM PALUN.T; COMMIT; SELECT N INTO n FROM PALUN.T; END;")));
    other->rollback();
}

}  // namespace
