// The host on a database server: the server of its settings as an address, what it shows of it,
// and the log-in window that asks the password.
#include "host/HostDatabase.h"
#include "host/LoginDialog.h"
#include "platform/core/Settings.h"
#include "tests/support/Screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The settings of one case in a file of their own.
class ServerSettings : public ::testing::Test {
protected:
    // Variables from the shell that runs the tests are removed, so that they cannot mix with the
    // values a case writes. They are unset for the whole process, and TearDown does not put them
    // back.
    void SetUp() override {
        for (const char* name : {"PALUN_DATABASE_SERVER", "PALUN_DATABASE_NAME", "PALUN_DATABASE_USER", "PALUN_DATABASE_ROLEPASSWORD"})
            qunsetenv(name);
        core::Settings::setFileForTests(dir_.filePath(QStringLiteral("palun.ini")));
    }
    // Runs before the members are destroyed, so the settings leave the file while its folder still
    // exists.
    void TearDown() override { core::Settings::setFileForTests({}); }
    void set(const QString& key, const QString& value) { core::Settings().setValue(key, value); }

    // One folder per test, not per table row: the rows of a table share the settings file, and a
    // key keeps the previous row's value until it is written again.
    QTemporaryDir dir_;
};

// Follows the two settings into an address and that address back into a caption. The caption is
// made from the address alone, so it also proves that the encoding can be undone: the blank, & and
// = of a database name become %20, %26 and %3D in the address and are plain again in the caption.
// Blanks around the server are dropped, and the brackets of an IPv6 host are gone from both
// results.
TEST_F(ServerSettings, TheServerAndDatabaseMakeOneAddress) {
    const struct {
        const char* server;
        const char* database;
        const char* address;  // empty: no server configured
        const char* caption;
    } cases[] = {
        {"", "palun", "", ""},
        {"db.frigorifico.local", "palun", "postgresql:///palun?host=db.frigorifico.local", "palun em db.frigorifico.local"},
        {" db.frigorifico.local:5433 ", "palun", "postgresql:///palun?host=db.frigorifico.local&port=5433",
         "palun em db.frigorifico.local:5433"},
        {"10.0.0.7", "compras", "postgresql:///compras?host=10.0.0.7", "compras em 10.0.0.7"},
        {"[fd00::7]:5432", "palun", "postgresql:///palun?host=fd00%3A%3A7&port=5432", "palun em fd00::7:5432"},
        // A socket folder, a database name with a blank and characters an address gives a meaning to.
        {"/run/postgresql", "palun compras&x=1", "postgresql:///palun%20compras%26x%3D1?host=%2Frun%2Fpostgresql",
         "palun compras&x=1 em /run/postgresql"},
        // A socket folder with the port after it, or the socket file libpq names for a port.
        {"/run/postgresql:5433", "palun", "postgresql:///palun?host=%2Frun%2Fpostgresql&port=5433", "palun em /run/postgresql:5433"},
        {"/tmp/palun-pg.x1/socket/.s.PGSQL.6543", "palun", "postgresql:///palun?host=%2Ftmp%2Fpalun-pg.x1%2Fsocket&port=6543",
         "palun em /tmp/palun-pg.x1/socket:6543"},
        // A whole address stays as it is.
        {"postgresql://db.frigorifico.local:5433/palun", "", "postgresql://db.frigorifico.local:5433/palun",
         "palun em db.frigorifico.local:5433"},
        {"host=db.frigorifico.local dbname='palun 2'", "", "host=db.frigorifico.local dbname='palun 2'",
         "palun 2 em db.frigorifico.local"},
    };
    // Both keys are written for every row, even when empty, because a whole address in the server
    // setting comes with no database name and must not meet the one left by the row before.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.server << " / " << k.database);
        set(QStringLiteral("Database/Server"), QString::fromUtf8(k.server));
        set(QStringLiteral("Database/Name"), QString::fromUtf8(k.database));
        const QString address = host::configuredServerAddress();
        EXPECT_EQ(address, QString::fromUtf8(k.address));
        // The first row has a database name but no server, which gives no address and so nothing
        // to caption.
        if (!address.isEmpty()) {
            EXPECT_EQ(host::databaseCaption(address), QString::fromUtf8(k.caption));
        }
    }
    // A file's path is no server address and is shown unchanged.
    EXPECT_EQ(host::databaseCaption(QStringLiteral("/home/ana/palun.db")), QStringLiteral("/home/ana/palun.db"));
}

// Each row spoils one setting and keeps the others usable, so the message can only come from that
// one: no database name, too many colons, a port with a letter, a path after the port, no role
// password.
TEST_F(ServerSettings, AnUnusableServerIsRefusedBeforeAnyConnection) {
    const struct {
        const char* server;
        const char* database;
        const char* rolePassword;
        const char* message;
    } cases[] = {
        {"db.frigorifico.local", "", "PAPEL7", "Database/Name"},
        {"db:frigorifico:local", "palun", "PAPEL7", "Servidor inválido na configuração Database/Server: db:frigorifico:local"},
        {"db.frigorifico.local:54x", "palun", "PAPEL7", "Servidor inválido"},
        {"db.frigorifico.local:5432/palun", "palun", "PAPEL7", "Servidor inválido"},
        // Another installation's database is entered with that installation's role password, never a new one.
        {"db.frigorifico.local", "palun", "", "Database/RolePassword"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.server << " / " << k.database);
        set(QStringLiteral("Database/Server"), QString::fromUtf8(k.server));
        set(QStringLiteral("Database/Name"), QString::fromUtf8(k.database));
        set(QStringLiteral("Database/RolePassword"), QString::fromUtf8(k.rolePassword));
        // Set by the log-in callback below, whose assignment both records the call and answers
        // yes. It has to stay false: the settings are refused before the clerk is asked for
        // anything.
        bool asked = false;
        try {
            host::openHostSession({}, {}, [&](const QString&, QString&, QString&, const QString&) { return asked = true; });
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            // The message must name the setting to correct or say that the server is invalid; its
            // other words are free.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(k.message))) << e.what();
        }
        EXPECT_FALSE(asked);
        // The stored role password is as the row wrote it. For the last row this means still
        // empty, so none was generated and saved. The comparison sits inside EXPECT_TRUE, so a
        // failure does not print the values.
        EXPECT_TRUE(core::Settings().value(QStringLiteral("Database/RolePassword")).toString() == QString::fromUtf8(k.rolePassword));
    }
}

class LoginWindow : public screen::ScreenTest {
protected:
    // Runs askLogin while drive works its window; the answer and what it gave back.
    bool ask(const QString& user, const QString& error, const std::function<void(host::LoginDialog&)>& drive, QString& gotUser,
             QString& gotPassword) {
        // Queued before askLogin, which blocks until its window closes: the timer fires in that
        // window's own event loop. The lambda may hold references to the arguments because ask
        // does not return earlier. `drive` has to end by closing the window, or askLogin keeps
        // waiting.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<host::LoginDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no log-in window";
                QApplication::activeModalWidget()->close();
                return;
            }
            // Comes before drive because the tests read focus and visibility, which depend on the
            // window being shown and active.
            screen::settle();
            drive(*dialog);
        });
        // Goes in as the login offered and comes out as the one entered, so the caller's earlier
        // value is overwritten on each call.
        gotUser = user;
        return host::askLogin(QStringLiteral("palun em db.frigorifico.local"), gotUser, gotPassword, error);
    }
};

TEST_F(LoginWindow, TheClerkTypesThePasswordHiddenAndEnters) {
    QString user, password;
    const bool entered = ask(QStringLiteral("COMPRAS"), {}, [](host::LoginDialog& d) {
        auto* login = screen::find<QLineEdit>(&d, QStringLiteral("Edit_Usuario"));
        auto* secret = screen::find<QLineEdit>(&d, QStringLiteral("Edit_Senha"));
        EXPECT_EQ(screen::find<QLabel>(&d, QStringLiteral("Label_Servidor"))->text(), QStringLiteral("palun em db.frigorifico.local"));
        EXPECT_EQ(login->text(), QStringLiteral("COMPRAS"));
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(secret->hasFocus());  // the login is known: the password is what is asked
        // With no error text the label is hidden, not just empty.
        EXPECT_FALSE(screen::find<QLabel>(&d, QStringLiteral("Label_Erro"))->isVisible());
        // The letter outside ASCII shows that the password comes back as typed.
        screen::type(secret, QStringLiteral("s3nha-do-Jo\u00e3o"));
        screen::snapshot(&d, QStringLiteral("host_entrar"));
        // Last, because it closes the window; the checks and the picture need it open.
        screen::click(screen::find<QPushButton>(&d, QStringLiteral("B_Entrar")));
    }, user, password);
    EXPECT_TRUE(entered);
    EXPECT_EQ(user, QStringLiteral("COMPRAS"));
    EXPECT_EQ(password, QStringLiteral("s3nha-do-Jo\u00e3o"));
}

TEST_F(LoginWindow, ARefusalIsShownAndTheClerkMayChangeTheLoginOrCancel) {
    // Passed in as the error of an earlier attempt, so no server is needed to show a refusal.
    const QString refusal = QStringLiteral("O servidor recusou o usuário ou a senha (ORA-01017: invalid username/password; logon denied).");
    QString user, password;
    EXPECT_TRUE(ask(QStringLiteral("COMPRAS"), refusal, [&](host::LoginDialog& d) {
        auto* erro = screen::find<QLabel>(&d, QStringLiteral("Label_Erro"));
        EXPECT_TRUE(erro->isVisible());
        EXPECT_EQ(erro->text(), refusal);
        // After a refusal the clerk types the password again; only the login is offered.
        EXPECT_TRUE(screen::find<QLineEdit>(&d, QStringLiteral("Edit_Senha"))->text().isEmpty());
        auto* login = screen::find<QLineEdit>(&d, QStringLiteral("Edit_Usuario"));
        // Cleared first, or the typed text would join the login already there.
        login->clear();
        // The blanks around the login are dropped on the way out: " fiscal " is returned as
        // "fiscal".
        screen::type(login, QStringLiteral(" fiscal "));
        screen::type(screen::find<QLineEdit>(&d, QStringLiteral("Edit_Senha")), QStringLiteral("outra"));
        screen::snapshot(&d, QStringLiteral("host_entrar_recusado"));
        // Return in the password field enters just as the button does, which the true answer of
        // ask confirms.
        screen::press(Qt::Key_Return);
    }, user, password));
    EXPECT_EQ(user, QStringLiteral("fiscal"));
    EXPECT_EQ(password, QStringLiteral("outra"));

    // No login known: the login is asked first; Cancelar gives up.
    EXPECT_FALSE(ask({}, {}, [](host::LoginDialog& d) {
        // The opposite of the first test: with an empty login the focus starts there and not in
        // the password.
        EXPECT_TRUE(screen::find<QLineEdit>(&d, QStringLiteral("Edit_Usuario"))->hasFocus());
        // Cancelling makes askLogin answer false, and the test then reads neither the login nor
        // the password.
        screen::click(screen::find<QPushButton>(&d, QStringLiteral("B_Cancelar")));
    }, user, password));
}

}  // namespace
