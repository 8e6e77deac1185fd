// The user confirmation: the typed user and password proved on a connection of their own, the
// refusal that keeps the dialog open, the cancel, and the employee's right to confirm a return.
#include "items/U_Login_Confirmacao.h"
#include "items/U_Relatorio_Recibo_Nota.h"

#include "frame/forms/U_Preview.h"
#include "platform/report/Report.h"
#include "tests/support/NotasEntrada.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "platform/ui/StdControls.h"
#include "server/Accounts.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <QLineEdit>

namespace {

// Fixture that gives each test a database of its own and points the session's Database1 at it.
// Tests that open the dialog themselves go through confirma, which also checks what must hold
// before and after any outcome.
class LoginConfirmacao : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // A password with capitals and a symbol, as users choose them. A server's logins are
        // shared by the run's databases: there COMPRAS keeps the run's password (it has a capital).
        if (!testing_support::onPostgres())
            server::accounts::setUserPassword(banco->conn(), QStringLiteral("COMPRAS"), senha(), 1000);
        // The lower-cased password serves below as a wrong one. Without a capital in it, that case
        // would be typing the right password, so setup stops here.
        ASSERT_NE(senha(), senha().toLower());
        // The parameters name this test's own database and the user, but no password.
        DataModule_Library->Database1.setParams({QStringLiteral("SERVER NAME=") + banco->conn().location(),
                                                 QStringLiteral("USER NAME=COMPRAS"), QStringLiteral("LANGUAGE=1")});
    }
    // Runs in the reverse order of SetUp: the database goes first, then the screen support it was
    // built on.
    void TearDown() override {
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    // Static, so that the lambdas without captures can call it too.
    static QString senha() {
        return testing_support::onPostgres() ? testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))
                                             : QStringLiteral("Compras@2026");
    }
    // Shows the dialog; passo drives it while it is open.
    int confirma(const std::function<void(TF_Login_Confirmacao&)>& passo, QString* usuario = nullptr) {
        // The form is owned here and released through ui::Free, not delete. It outlives ShowModal,
        // so its result fields and connection can still be read once the dialog has closed.
        std::unique_ptr<TF_Login_Confirmacao, void (*)(TF_Login_Confirmacao*)> f(ui::CreateForm<TF_Login_Confirmacao>(),
                                                                                  [](TF_Login_Confirmacao* x) { ui::Free(x); });
        // Registered before ShowModal, which returns only when the dialog is closed, so passo has
        // to run from inside it. A passo that leaves the dialog open would leave confirma waiting.
        modal().expect(QStringLiteral("F_Login_Confirmacao"), [&](ui::Form& form) {
            auto& l = static_cast<TF_Login_Confirmacao&>(form);
            EXPECT_EQ(l.Caption(), QStringLiteral("Login"));
            EXPECT_EQ(l.Usuario->Text(), QStringLiteral("COMPRAS"));  // the session's user
            passo(l);
            // Whatever passo did, confirmed, refused or cancelled, the connection used for the
            // proof must be closed again by now.
            EXPECT_FALSE(l.Database_Login.Connected());
        });
        f->ShowModal();
        EXPECT_FALSE(f->Database_Login.Connected());
        // The typed password must not stay behind in the connection's parameters after the dialog
        // closes.
        EXPECT_FALSE(f->Database_Login.Params().join(QLatin1Char(';')).contains(QStringLiteral("PASSWORD")));
        // The result is conectou, 1 when confirmed and 0 when not. The user name is handed back
        // only to callers that ask for it.
        if (usuario) *usuario = f->current_user;
        return f->conectou;
    }
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
};

TEST_F(LoginConfirmacao, TheTypedPasswordIsSentAsTypedAndTheUserInCapitals) {
    QString usuario;
    EXPECT_EQ(confirma(
                  [](TF_Login_Confirmacao& l) {
                      // The dialog opens with the session's user filled in, so the edit is emptied
                      // before another name is typed.
                      l.Usuario->Clear();
                      screen::typeAndLeave(l.Usuario, QStringLiteral("compras"));
                      EXPECT_EQ(l.Usuario->Text(), QStringLiteral("COMPRAS"));
                      screen::type(l.Senha, senha());
                      EXPECT_EQ(l.Senha->PasswordChar(), QLatin1Char('*'));
                      EXPECT_EQ(l.Senha->echoMode(), QLineEdit::Password);
                      // Return is pressed with the password edit in focus, so this confirms
                      // without a click on B_OK.
                      screen::press(Qt::Key_Return);
                  },
                  &usuario),
              1);
    EXPECT_EQ(usuario, QStringLiteral("COMPRAS"));
}

TEST_F(LoginConfirmacao, AWrongPasswordKeepsTheDialogOpenAndCancelLeavesItUnconfirmed) {
    // One case for each way to fail: the right letters in the wrong case, no password at all, and
    // an unknown user with a password valid for COMPRAS. The same message is expected for the
    // three, so it doesn't tell which half was wrong.
    const struct {
        const char* usuario;
        QString senha;
    } erradas[] = {{"COMPRAS", senha().toLower()}, {"COMPRAS", QString()}, {"NINGUEM", senha()}};
    for (const auto& c : erradas) {
        SCOPED_TRACE(c.senha.toStdString());
        EXPECT_EQ(confirma([&](TF_Login_Confirmacao& l) {
                      l.Usuario->Clear();
                      screen::typeAndLeave(l.Usuario, QLatin1String(c.usuario));
                      screen::type(l.Senha, c.senha);
                      // Expected before the click, because the message appears while the click is
                      // still being handled.
                      dialogs().expect(QStringLiteral("Senha e usuário não combinam !"));
                      screen::click(l.B_OK);
                      // After a refusal the user can retry at once: the dialog is still there, the
                      // password is emptied and the focus is back on it.
                      EXPECT_TRUE(l.isVisible());
                      EXPECT_EQ(l.conectou, 0);
                      EXPECT_TRUE(l.Senha->Text().isEmpty());
                      EXPECT_TRUE(l.Senha->hasFocus());
                      screen::click(l.B_Cancela);
                  }),
                  0);
    }
    // Esc in the password edit cancels as well.
    EXPECT_EQ(confirma([](TF_Login_Confirmacao& l) {
                  // The password typed is the right one, so the 0 can only come from the cancel.
                  screen::type(l.Senha, senha());
                  screen::press(Qt::Key_Escape);
              }),
              0);
}

TEST_F(LoginConfirmacao, AnEmployeeMayConfirmAReturnOnlyWhenMarked) {
    // Exactly one row must change; with no COMPRAS employee to mark, the cases below would prove
    // nothing.
    ASSERT_EQ(db::execSql(banco->conn(), QStringLiteral("UPDATE palun_rh.funcionario SET permite_cliente_dev_romaneio = 1 "
                                                        "WHERE username = 'COMPRAS'")),
              1);
    // The form is never shown, but must stay alive: permiteClienteDevRomaneio is static and takes
    // no argument, and the name in this form's Usuario edit is all that changes between the calls
    // in the loop.
    std::unique_ptr<TF_Login_Confirmacao, void (*)(TF_Login_Confirmacao*)> f(ui::CreateForm<TF_Login_Confirmacao>(),
                                                                              [](TF_Login_Confirmacao* x) { ui::Free(x); });
    const struct {
        const char* usuario;
        bool permite;
    } casos[] = {{"COMPRAS", true}, {"CONSULTA", false}};
    for (const auto& c : casos) {
        f->Usuario->setText(QLatin1String(c.usuario));
        EXPECT_EQ(TF_Login_Confirmacao::permiteClienteDevRomaneio(), c.permite) << c.usuario;
    }
    // The same user is asked again after the mark is removed, so an answer remembered from the
    // first call would fail.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_rh.funcionario SET permite_cliente_dev_romaneio = 0 WHERE username = 'COMPRAS'"));
    f->Usuario->setText(QStringLiteral("COMPRAS"));
    EXPECT_FALSE(TF_Login_Confirmacao::permiteClienteDevRomaneio());
}

// The receipt confirms the session's own user, then names the orders, their authorisers and
// buyers, and the confirmed user as receiver.
TEST_F(LoginConfirmacao, TheReceiptNamesTheOrdersAndTheConfirmedReceiver) {
    auto sql = [this](const QString& s) { db::execSql(banco->conn(), s); };
    // The entry note gets 9170, the number the delivery rows below use to tie both orders to it.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9170, .numero = 1701},
                                              {{.sequencial = 91701, .material = 4, .unidade = QStringLiteral("GL")}});
    // Order 7/2024 has tipo_alcada E, and its authoriser is expected from usuario_alcada_especial;
    // 10/2023 has N and takes its own from usuario_alcada.
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra, "
                       "sequencial_alcada, tipo_alcada) VALUES (8801, 1, 2024, 7, 41, 'E')"));
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra, "
                       "sequencial_alcada, tipo_alcada) VALUES (8802, 1, 2023, 10, 40, 'N')"));
    // 7/2024 is linked first, yet the receipt must show 10/2023 before it, so neither insertion
    // order nor the bare order number gives the expected list.
    for (auto [ordem, ano, numero] : {std::tuple{8801, 2024, 7}, std::tuple{8802, 2023, 10}})
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada, "
                           "ano_ordem_compra, numero_ordem_compra) VALUES (%1, 9170, %2, %3)")
                .arg(ordem)
                .arg(ano)
                .arg(numero));
    sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, codigo_material, ano_ordem_compra, numero_ordem_compra, "
                       "usuario) VALUES (8801, 4, 2024, 7, 'MARIA')"));
    sql(QStringLiteral("INSERT INTO palun_mat.usuario_alcada (sequencial_alcada, usuario) VALUES (40, 'JOAO')"));
    // A decoy: it shares number 41 with DIRETOR but sits in the normal table. Looking up order
    // 7/2024 without regard to its type would bring NORMAL_NAO into the list and break the exact
    // match below.
    sql(QStringLiteral("INSERT INTO palun_mat.usuario_alcada (sequencial_alcada, usuario) VALUES (41, 'NORMAL_NAO')"));
    sql(QStringLiteral("INSERT INTO palun_mat.usuario_alcada_especial (sequencial_alcada, usuario) VALUES (41, 'DIRETOR')"));
    QStringList textos;
    // Stands in for the printer: the report is generated and its page texts collected. The
    // previous function is kept and put back after the call, since later tests would otherwise
    // print into this test's list.
    const ImpressoraFn antes = DefineImpressora([&](report::Report& r) {
        for (const report::Page& p : r.generate().pages) textos += p.texts();
    });
    // Accepts the print dialog without showing it, so printing goes on unattended.
    const ExecutaPrintDialogFn dialogoAntes = DefineExecutaPrintDialog([](TPrintDialog&) { return true; });
    modal().expect(QStringLiteral("F_Login_Confirmacao"), [](ui::Form& f) {
        auto& l = static_cast<TF_Login_Confirmacao&>(f);
        // Here the user can't be changed, unlike in the tests above; only the password is asked
        // for.
        EXPECT_FALSE(l.Usuario->isEnabled());
        screen::type(l.Senha, senha());
        screen::click(l.B_OK);
    });
    ImprimeReciboNota(nullptr, seq);
    DefineImpressora(antes);
    DefineExecutaPrintDialog(dialogoAntes);
    const QString todos = textos.join(QLatin1Char('|'));
    EXPECT_TRUE(textos.contains(QStringLiteral("Recibo Materiais"))) << todos.toStdString();
    // QStringList::contains compares whole entries, so the separator after the last order is part
    // of the expected text.
    EXPECT_TRUE(textos.contains(QStringLiteral("10/2023; 7/2024; "))) << todos.toStdString();
    // The names don't follow the orders: JOAO belongs to 10/2023, which is listed first, yet
    // DIRETOR precedes him.
    EXPECT_TRUE(textos.contains(QStringLiteral("DIRETOR; JOAO; "))) << todos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("MARIA; "))) << todos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("COMPRAS"))) << todos.toStdString();
}

}  // namespace
