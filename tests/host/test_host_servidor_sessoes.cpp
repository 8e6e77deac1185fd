// Two hosts on one PostgreSQL database (the cluster of the test command): while one is saving a
// return invoice (the lock of the two invoice tables) and the banks it edits (their rows), all held
// to its commit, the other's save of a bank is refused with the system's message and nothing of it
// stored; once the first commits, each sees what the other wrote. The same for a new return saved
// while the other host holds the lock a return's save takes.
#include "host/ComprasLibrary.h"
#include "host/HostDatabase.h"
#include "host/MainWindow.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/PostgresDriver.h"
#include "platform/ui/StdControls.h"
#include "server/Server.h"
#include "tests/support/PgCluster.h"
#include "tests/support/Screen.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include "TestPaths.h"

namespace {

const QString kRolePassword = QStringLiteral("PAPEL-DE-TESTE-7Q");
// A clerk's login: a role of the cluster, as its administrator makes it.
const QString kClerk = QStringLiteral("COMPRAS_HOST_TESTE");
const QString kClerkPassword = QStringLiteral("Balc\u00e3o-7-senha");

class HostsOnOneServer : public screen::ScreenTest {
protected:
    void SetUp() override {
        if (!testing_support::PgDatabase::available()) GTEST_SKIP() << "no PostgreSQL cluster (ctest -L postgres starts one)";
        screen::useScreenSize(1366, 768);
        screen::ScreenTest::SetUp();
        qunsetenv("PGPASSWORD");
        core::Settings::setFileForTests(casa.filePath(QStringLiteral("palun_compras.ini")));
        core::Settings().setValue(QStringLiteral("Database/RolePassword"), kRolePassword);
        banco = std::make_unique<testing_support::PgDatabase>();
        host::HostOptions criar;
        criar.createDatabase = banco->address();
        criar.password = testing_support::PgDatabase::adminPassword();
        host::createServerDatabase(criar);
        auto admin = db::postgres::PostgresConnection::open(banco->address(), QString(), criar.password);
        server::setUserPassword(*admin, kClerk, kClerkPassword);
    }
    void TearDown() override {
        janela.reset();
        if (biblioteca) {
            biblioteca.reset();
            screen::settle();
        }
        sessao.connection.reset();
        banco.reset();
        core::Settings::setFileForTests({});
        if (testing_support::PgDatabase::available()) screen::ScreenTest::TearDown();
    }

    // A host's session on the database, as palun-host --database <address> opens it.
    host::HostSession abreSessao() {
        host::HostOptions o;
        o.database = banco->address();
        o.user = kClerk;
        o.password = kClerkPassword;
        return host::openHostSession(o);
    }
    // This host: the library on its session and the main window.
    void iniciaHost() {
        sessao = abreSessao();
        biblioteca = std::make_unique<host::ComprasLibrary>(testpaths::libraryPath());
        host::handOverSession(sessao, 1, [&] { biblioteca->DBSync(nullptr, sessao.connection.get(), nullptr); });
        janela = std::make_unique<host::MainWindow>(*biblioteca, sessao, 1);
        janela->show();
        screen::settle();
    }
    void menu(const QString& menuTexto, const QString& item) {
        for (QAction* m : janela->menuBar()->actions()) {
            if (m->text().remove(QLatin1Char('&')) != menuTexto || !m->menu()) continue;
            for (QAction* a : m->menu()->actions())
                if (a->text().remove(QLatin1Char('&')) == item) {
                    a->trigger();
                    screen::settle();
                    return;
                }
        }
        FAIL() << "no menu item " << item.toStdString();
    }
    static QWidget* janelaAberta(const QString& nome) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == nome) return w;
        return nullptr;
    }
    static void digita(QWidget* edit, const QString& texto) {
        ASSERT_TRUE(screen::focus(edit));
        if (auto* e = qobject_cast<QLineEdit*>(edit)) e->selectAll();
        screen::type(edit, texto);
        screen::leave();
    }
    static QString texto(db::Connection& c, const QString& sql, const QList<db::Variant>& valores = {}) {
        return core::VarToStr(db::selectValue(c, sql, valores));
    }

    QTemporaryDir casa;
    std::unique_ptr<testing_support::PgDatabase> banco;
    host::HostSession sessao;
    std::unique_ptr<host::ComprasLibrary> biblioteca;
    std::unique_ptr<host::MainWindow> janela;
};

TEST_F(HostsOnOneServer, ASaveOfABankAnotherHostIsSavingIsRefusedAndGoesThroughAfterItsCommit) {
    iniciaHost();
    host::HostSession outro = abreSessao();  // the clerk at the other machine
    db::Connection& a = *outro.connection;
    // This host waits 2 s for the lock instead of 10, so that the case is short.
    dynamic_cast<db::postgres::PostgresConnection&>(*sessao.connection).execRaw("SET lock_timeout = '2s'");
    const QString nota = texto(a, QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada"));
    ASSERT_FALSE(nota.isEmpty());

    // The other host's save of a return invoice: the lock of the two invoice tables, then its row;
    // in the same transaction it saves the banks (their rows stay locked to its commit).
    a.startTransaction();
    db::execSql(a, QStringLiteral("begin lock table palun_mat.nota_saida, palun_mat.nota_entrada in exclusive mode; end;"));
    db::execSql(a, QStringLiteral("UPDATE palun_mat.nota_entrada SET observacoes = 'Devolução conferida na outra estação' "
                                  "WHERE sequencial_nota_entrada = :1"),
                {nota});
    db::execSql(a, QStringLiteral("UPDATE palun_fin.banco SET home_page = home_page"));

    // Meanwhile this clerk opens the bank list and changes a bank's web page.
    menu(QStringLiteral("Compras"), QStringLiteral("Bancos"));
    QWidget* lista = janelaAberta(QStringLiteral("F_Banco"));
    ASSERT_TRUE(lista) << "the menu opened no list";
    QString banco, recusa;
    auto altera = [&](const QString& pagina, bool recusada) {
        modal().expect(QStringLiteral("F_Banco_Detalhe"), [&](ui::Form& d) {
            banco = screen::find<QLineEdit>(&d, QStringLiteral("DBEdit1"))->text();
            digita(screen::find<QWidget>(&d, QStringLiteral("DBEdit3")), pagina);
            if (recusada)
                modal().expect(QStringLiteral("F_Erro"), [&](ui::Form& erro) {
                    recusa = screen::find<ui::Memo>(&erro, QStringLiteral("Memo1"))->Text();
                    screen::snapshot(&erro, QStringLiteral("host_servidor_recusa"));
                    screen::click(screen::find<QWidget>(&erro, QStringLiteral("SpeedButton1")));
                });
            screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Grava")));
            if (recusada) {
                // The row stays in edit for another try; the clerk leaves without it.
                dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
                screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Sair")));
            }
        });
        screen::click(screen::find<QWidget>(lista, QStringLiteral("B_Altera")));
        screen::settle();
    };
    altera(QStringLiteral("www.banco-aqui.com.br"), true);
    EXPECT_TRUE(modal().allRun()) << modal().shown().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(recusa, QStringLiteral("O registro está em uso por outra estação. Tente novamente em instantes."));
    ASSERT_FALSE(banco.isEmpty());
    const QString pagina = QStringLiteral("SELECT home_page FROM palun_fin.banco WHERE codigo_banco = :1");
    EXPECT_NE(texto(a, pagina, {banco}), QStringLiteral("www.banco-aqui.com.br"));
    EXPECT_FALSE(sessao.connection->inTransaction());

    // The other host commits: this one sees its invoice, and the same save now goes through.
    a.commit();
    EXPECT_EQ(texto(*sessao.connection, QStringLiteral("SELECT observacoes FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                    {nota}),
              QStringLiteral("Devolução conferida na outra estação"));
    recusa.clear();
    altera(QStringLiteral("www.banco-aqui.com.br"), false);
    EXPECT_TRUE(modal().allRun()) << modal().shown().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(recusa.isEmpty());
    EXPECT_EQ(texto(a, pagina, {banco}), QStringLiteral("www.banco-aqui.com.br"));
}

// The company's own return invoices in production lock both invoice tables for their save. While
// the other host holds such a lock to its commit (saving a return of its own, or numbering an
// outgoing invoice), this clerk's save of a new return waits for it and is refused: the system's
// message, the invoice still in edit with what was typed, nothing of it stored and no number
// spent. After the other's commit the same save goes through.
TEST_F(HostsOnOneServer, AReturnInvoiceSavedWhileAnotherHostHoldsTheInvoicesLockIsRefusedAndGoesThroughAfterItsCommit) {
    struct Caso {
        const char* outro;  // what the other host is doing
        const char* trava;  // the lock it holds to its commit
    };
    const Caso casos[] = {
        {"saving a return", "begin lock table palun_mat.nota_saida, palun_mat.nota_entrada in exclusive mode; end;"},
        // Only the return's own lock stands in the way here: its insert alone would not wait.
        {"numbering an outgoing invoice", "begin lock table palun_mat.nota_saida in exclusive mode; end;"},
    };
    host::HostSession outro = abreSessao();
    db::Connection& a = *outro.connection;
    db::execSql(a, QStringLiteral("UPDATE palun_ven.parametros SET identificacao_ambiente_nfe = 1 WHERE codigo_empresa = 1"));
    iniciaHost();
    // This host waits 1 s for the lock instead of 10, so that the case is short.
    dynamic_cast<db::postgres::PostgresConnection&>(*sessao.connection).execRaw("SET lock_timeout = '1s'");
    const QString devolucoes = QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE origem = 'D' AND codigo_cliente = 1");
    menu(QStringLiteral("Compras"), QStringLiteral("Notas de entrada"));
    QWidget* lista = janelaAberta(QStringLiteral("F_Nota_Entrada_Novo"));
    ASSERT_TRUE(lista) << "the menu opened no list";
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.outro);
        const QString antes = texto(a, devolucoes);
        a.startTransaction();
        db::execSql(a, QString::fromLatin1(caso.trava));

        QString recusa, numero, guardado;
        bool mostrou = false, gravouDepois = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& d) {
            mostrou = true;
            auto* categoria = screen::find<QLineEdit>(&d, QStringLiteral("DBEdit28"));
            auto* cliente = screen::find<QLineEdit>(&d, QStringLiteral("DBEdit1"));
            auto* emissao = screen::find<QLineEdit>(&d, QStringLiteral("dbDataEmissao"));
            ASSERT_TRUE(categoria && cliente && emissao);
            digita(categoria, QStringLiteral("5"));
            digita(cliente, QStringLiteral("1"));
            digita(emissao, hoje);
            numero = screen::find<QLineEdit>(&d, QStringLiteral("DBEdit4"))->text();
            modal().expect(QStringLiteral("F_Erro"), [&](ui::Form& erro) {
                recusa = screen::find<ui::Memo>(&erro, QStringLiteral("Memo1"))->Text();
                screen::snapshot(&erro, QStringLiteral("host_servidor_recusa_devolucao"));
                screen::click(screen::find<QWidget>(&erro, QStringLiteral("SpeedButton1")));
            });
            screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Grava")));
            // Refused: the form stays with what the clerk typed, its session holds nothing open.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(categoria->text(), QStringLiteral("5"));
            EXPECT_EQ(cliente->text(), QStringLiteral("1"));
            EXPECT_EQ(emissao->text(), hoje);
            EXPECT_FALSE(sessao.connection->inTransaction());
            guardado = texto(a, devolucoes);

            // The other host's work ends; the clerk saves again and it goes through.
            a.commit();
            screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Grava")));
            gravouDepois = !d.isVisible();
            if (!gravouDepois) {
                dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
                screen::click(screen::find<QWidget>(&d, QStringLiteral("B_Sair")));
            }
        });
        screen::click(screen::find<QWidget>(lista, QStringLiteral("B_Novo")));
        screen::settle();
        if (a.inTransaction()) a.rollback();
        ASSERT_TRUE(mostrou);
        EXPECT_EQ(recusa, QStringLiteral("O registro está em uso por outra estação. Tente novamente em instantes."));
        EXPECT_EQ(guardado, antes) << "the refused save stored a return";
        EXPECT_TRUE(gravouDepois) << "the save after the other's commit did not go through";
        EXPECT_EQ(texto(a, devolucoes).toInt(), antes.toInt() + 1);
        // Stored as typed, under the number the category proposed: the refused save spent none.
        ASSERT_FALSE(numero.isEmpty());
        EXPECT_EQ(texto(a, QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE origem = 'D' AND codigo_cliente = 1 AND "
                                          "sequencial_categoria_entrada = 5 AND nota_entrada = :1 AND "
                                          "TO_CHAR(data_emissao, 'DD/MM/YYYY') = :2"),
                        {numero, hoje}),
                  QStringLiteral("1"));
        EXPECT_FALSE(sessao.connection->inTransaction());
        dialogs().clear();
    }
    EXPECT_TRUE(modal().allRun()) << modal().shown().join(QLatin1Char(' ')).toStdString();
}

// The log-in on the server: asked when no password was given, asked again after a refusal with
// the server's reason (never the password), given up by the clerk; the session's address names no password.
TEST_F(HostsOnOneServer, TheLogInIsAskedAgainAfterARefusalAndMayBeGivenUp) {
    host::HostOptions o;
    o.database = banco->address();
    const QString wrong = QStringLiteral("errada-3Zq");
    struct Ask {
        QString where, user, error;
    };
    QList<Ask> asked;
    QStringList answers = {wrong, kClerkPassword};
    const host::AskLogin ask = [&](const QString& where, QString& user, QString& password, const QString& error) {
        asked.append({where, user, error});
        if (answers.isEmpty()) return false;
        if (asked.size() == 1) user = kClerk.toLower();
        password = answers.takeFirst();
        return true;
    };
    host::HostSession s = host::openHostSession(o, {}, ask);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].where, host::databaseCaption(banco->address()));
    EXPECT_TRUE(asked[0].user.isEmpty());
    EXPECT_TRUE(asked[0].error.isEmpty());
    EXPECT_EQ(asked[1].user, kClerk);
    EXPECT_TRUE(asked[1].error.contains(QStringLiteral("O servidor recusou o usuário ou a senha"))) << asked[1].error.toStdString();
    EXPECT_FALSE(asked[1].error.contains(wrong));
    EXPECT_EQ(s.user, kClerk);
    EXPECT_EQ(s.password, kClerkPassword);
    EXPECT_FALSE(s.databasePath.contains(kClerkPassword));
    EXPECT_EQ(core::VarToFloat(db::selectValue(*s.connection, QStringLiteral("SELECT PALUN.PKG_PALUN.GET_EMPRESA FROM DUAL"))), 1);

    // Three refusals end the log-in with the server's refusal; a cancel ends it quietly.
    answers = {wrong, wrong, wrong, wrong};
    asked.clear();
    try {
        host::openHostSession(o, {}, ask);
        ADD_FAILURE() << "logged in with a wrong password";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1017);
        EXPECT_FALSE(e.Message().contains(wrong));
    }
    EXPECT_EQ(asked.size(), 3);
    answers.clear();
    EXPECT_THROW(host::openHostSession(o, {}, ask), host::LoginCancelled);
}

}  // namespace
