/*
 * Checks who can log in to a test database, which error a refusal carries, and how a session's
 * role is enabled by password. Connections come from TestDatabase, from db::connect or from an
 * open connection's openSibling, and the tests read the resulting session to see who is logged in.
 * Calls expected to fail go through errorOf, which turns the exception into a value whose code and
 * message can be compared. Two tests behave differently on PostgreSQL, where logins and passwords
 * belong to the server and not to one database.
 */
#include "server/Server.h"
#include <QCoreApplication>
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/ServerHooks.h"

#include "platform/db/SqliteDriver.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

// Code 0 means that f ran without a database error, so comparing with the expected code also
// catches a call that wrongly succeeds. Other exception types pass through and fail the test.
core::EDatabaseError errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::EDatabaseError& e) {
        return e;
    }
    return core::EDatabaseError(0, QString());
}

}  // namespace

TEST(Logins, RightPasswordFillsTheSession) {
    TestDatabase tdb;
    // The name is given in lower case on purpose: the session must report it as COMPRAS.
    auto c = tdb.connect(QStringLiteral("compras"), TestDatabase::password(QStringLiteral("COMPRAS")));
    EXPECT_EQ(c->session().userName, QStringLiteral("COMPRAS"));
    EXPECT_GT(c->session().uid, 0);
    EXPECT_FALSE(c->session().roleEnabled);
    EXPECT_NE(tdb.connect(QStringLiteral("PALUN"))->session().uid, c->session().uid);
}

TEST(Logins, WrongLoginsAreDeniedAlike) {
    TestDatabase tdb;
    const QString good = TestDatabase::password(QStringLiteral("COMPRAS"));
    struct Case {
        const char* user;
        QString password;
    } cases[] = {
        {"COMPRAS", good + QStringLiteral("x")},
        {"COMPRAS", QString()},
        {"NINGUEM", good},
        {"", good},
        {"CONSULTA", good},  // another user's password
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.user);
        const auto e = errorOf([&] { tdb.connect(QLatin1String(k.user), k.password); });
        // An unknown user, an empty name and a wrong password must give the same code and text, so
        // that the reply doesn't reveal which user names exist.
        EXPECT_EQ(e.ErrorCode(), 1017) << k.user;
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
}

TEST(Logins, ConnectorNamesTheMissingFile) {
    // No TestDatabase is built here, so the test installs the server itself before it uses
    // db::connect.
    server::install();
    const QString missing = QStringLiteral("/tmp/nao-existe/palun.db");
    const auto e = errorOf([&] { db::connect(missing, QStringLiteral("PALUN"), QStringLiteral("x")); });
    EXPECT_EQ(e.ErrorCode(), 12154);
    EXPECT_TRUE(e.Message().startsWith(QLatin1String("ORA-12154"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(missing));
}

TEST(Logins, ConnectorAndSiblingsLogIn) {
    TestDatabase tdb;
    auto c = db::connect(tdb.path(), QStringLiteral("PALUN"), TestDatabase::password(QStringLiteral("PALUN")));
    EXPECT_EQ(c->session().userName, QStringLiteral("PALUN"));
    // The sibling logs in with its own name and password, not with those of the connection that
    // opens it.
    auto sibling = c->openSibling(QStringLiteral("CONSULTA"), TestDatabase::password(QStringLiteral("CONSULTA")));
    EXPECT_EQ(sibling->session().userName, QStringLiteral("CONSULTA"));
}

TEST(Logins, PasswordsAreStoredOnlyAsSaltedHashes) {
    if (testing_support::onPostgres()) GTEST_SKIP() << "the server keeps its roles' passwords itself";
    TestDatabase tdb;
    auto c = tdb.connect();
    // A named object, so it lives to the end of the test and covers the whole read; an unnamed
    // temporary would be gone before prepare.
    const db::sqlite::PrivateTablesAccess server;  // read as the server's own code does
    auto st = c->prepare(QStringLiteral("SELECT USERNAME, SENHA_SALT, SENHA_HASH FROM SYS.USUARIOS"));
    st->execute();
    QStringList salts;
    while (st->fetch()) {
        const QString pw = TestDatabase::password(st->value(0).toString());
        EXPECT_FALSE(st->value(2).toString().contains(pw));
        salts << st->value(1).toString();
    }
    EXPECT_EQ(salts.size(), 3);
    salts.removeDuplicates();
    // Still three after removing duplicates, so no two users share a salt.
    EXPECT_EQ(salts.size(), 3);
}

TEST(Logins, ChangedPasswordReplacesTheOldOne) {
    TestDatabase tdb;
    // On a server the logins are the cluster's, shared by the run's databases: this test's own.
    const QString login = testing_support::onPostgres() ? QStringLiteral("estoque_%1").arg(QCoreApplication::applicationPid())
                                                        : QStringLiteral("estoque");
    {
        // The inner block closes this connection before the logins below are tried. The second
        // call must overwrite the first password, not add another.
        auto c = tdb.connect();
        server::setUserPassword(*c, login, QStringLiteral("primeira-senha-de-teste"), 1000);
        server::setUserPassword(*c, login, QStringLiteral("nova-senha-de-teste"), 1000);
    }
    EXPECT_EQ(errorOf([&] { tdb.connect(login, QStringLiteral("primeira-senha-de-teste")); }).ErrorCode(), 1017);
    EXPECT_EQ(tdb.connect(login, QStringLiteral("nova-senha-de-teste"))->session().userName, login.toUpper());
    // What follows changes the password of CONSULTA, which on a server is shared with the run's
    // other databases and would break their logins.
    if (testing_support::onPostgres()) return;
    auto c = tdb.connect();
    server::setUserPassword(*c, QStringLiteral("consulta"), QStringLiteral("outra-senha-de-teste"), 1000);
    EXPECT_EQ(errorOf([&] { tdb.connect(QStringLiteral("CONSULTA")); }).ErrorCode(), 1017);
    EXPECT_EQ(tdb.connect(QStringLiteral("CONSULTA"), QStringLiteral("outra-senha-de-teste"))->session().userName,
              QStringLiteral("CONSULTA"));
}

TEST(Roles, RolePasswordIsChecked) {
    TestDatabase tdb;
    auto c = tdb.connect(QStringLiteral("COMPRAS"));
    const auto& setRole = db::serverHooks().setRole;
    // The lines below call the hook, so the test stops here if none is installed.
    ASSERT_TRUE(setRole);

    const auto wrong = errorOf([&] { setRole(*c, QStringLiteral("PALUN_USER"), QStringLiteral("errada")); });
    EXPECT_EQ(wrong.ErrorCode(), 1979);
    EXPECT_EQ(wrong.Message(), QStringLiteral("ORA-01979: missing or invalid password for role 'PALUN_USER'"));
    EXPECT_FALSE(c->session().roleEnabled);

    // Unlike logins, roles do tell the cases apart: 1919 for an unknown name, 1979 for a wrong
    // password.
    EXPECT_EQ(errorOf([&] { setRole(*c, QStringLiteral("OUTRO_PAPEL"), QStringLiteral("x")); }).ErrorCode(), 1919);

    // The lower-case name finds the same role, and the two refusals before it don't keep the
    // session from enabling it.
    setRole(*c, QStringLiteral("palun_user"), TestDatabase::secrets().rolePassword);
    EXPECT_TRUE(c->session().roleEnabled);
}
