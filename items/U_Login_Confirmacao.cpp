/*
 * Tests a user name and password by logging in with them on Database_Login, a second connection
 * that takes its other settings from the main one. Showing the form resets the outcome; OK, or
 * Enter in the password, tries the log-in and leaves the answer in conectou, current_user and the
 * modal result for the caller. The second connection is open only during the attempt: it is closed
 * and its parameters emptied before the user gets the answer. F_Login_Confirmacao points to the
 * latest instance, and the static permission query reads the typed user through it.
 */
#include "items/U_Login_Confirmacao.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QFormLayout>

TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(QWidget* owner) : TFilter(owner, QStringLiteral("F_Login_Confirmacao")) {
    F_Login_Confirmacao = this;
    setCaption(QStringLiteral("Login"));
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Digite o nome do usuário e a senha"));
    Corpo->addWidget(Label1);
    auto* campos = new QFormLayout();
    LabelUsuario = new ui::Label(this, QStringLiteral("LabelUsuario"), QStringLiteral("Usuário"));
    Usuario = new ui::Edit(this, QStringLiteral("Usuario"));
    Usuario->setMaxLength(30);
    Usuario->setCharCase(ui::TEditCharCase::ecUpperCase);
    LabelSenha = new ui::Label(this, QStringLiteral("LabelSenha"), QStringLiteral("Senha"));
    Senha = new ui::Edit(this, QStringLiteral("Senha"));
    Senha->setPasswordChar(QLatin1Char('*'));
    Senha->setMaxLength(100);
    campos->addRow(LabelUsuario, Usuario);
    campos->addRow(LabelSenha, Senha);
    Corpo->addLayout(campos);
    Corpo->addStretch(1);
    Usuario->OnExit = [this](QObject* s) { UsuarioExit(s); };
    // Shared by both edits: Escape cancels from either, while Enter confirms from the password
    // alone and passes through unchanged in the user edit.
    auto teclas = [this](QObject* s, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            key = 0;
            B_CancelaClick(s);
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && s == Senha) {
            key = 0;
            B_OKClick(s);
        }
    };
    Usuario->OnKeyDown = teclas;
    Senha->OnKeyDown = teclas;
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnHide = [this](QObject* s) { FormClose(s); };
    resize(320, 160);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao() {
    desconecta();
    // A later instance may have taken the global over, so it is cleared only while it still points
    // here.
    if (F_Login_Confirmacao == this) F_Login_Confirmacao = nullptr;
}

// Reads the user edit of the global instance, so it answers for whatever name stands there,
// whether or not a log-in was made.
bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
    if (!F_Login_Confirmacao) return false;
    consultas::Consulta q(QStringLiteral("SELECT /*PRG #4760*/ PERMITE_CLIENTE_DEV_ROMANEIO FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"));
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(F_Login_Confirmacao->Usuario->Text());
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

void TF_Login_Confirmacao::FormActivate(QObject*) { Usuario->setText(UsuarioBanco()); }

// Forgets the outcome of an earlier showing, so that a form used twice cannot report the previous
// user as connected.
void TF_Login_Confirmacao::FormShow(QObject*) {
    conectou = 0;
    current_user.clear();
    Senha->Clear();
    if (Senha->CanFocus()) Senha->SetFocus();
}

void TF_Login_Confirmacao::FormClose(QObject*) {
    desconecta();
    Senha->Clear();
}

void TF_Login_Confirmacao::UsuarioExit(QObject*) { Usuario->setText(Usuario->Text().toUpper()); }

// Emptying the parameters matters as much as closing, because they hold the typed password as
// plain text.
void TF_Login_Confirmacao::desconecta() {
    if (Database_Login.Connected()) Database_Login.Close();
    Database_Login.setParams({});
}

void TF_Login_Confirmacao::B_OKClick(QObject*) {
    const QString usuario = Usuario->Text().trimmed().toUpper();
    try {
        desconecta();
        // The main connection's parameters with the typed user; the password only as long as the log-in.
        QStringList parametros;
        const db::Database& principal = BaseDeDados();
        for (const QString& linha : principal.Params()) {
            const QString nome = linha.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
            // Drops the three settings that are added again below, whatever their case or spacing:
            // a line "User Name = X" gives the name USER NAME and is left out, so the main user
            // cannot stay beside the typed one.
            if (nome != QLatin1String("PASSWORD") && nome != QLatin1String("USER NAME") && nome != QLatin1String("SERVER NAME"))
                parametros << linha;
        }
        parametros << QStringLiteral("SERVER NAME=") + principal.paramValue(QStringLiteral("SERVER NAME"))
                   << QStringLiteral("USER NAME=") + usuario << QStringLiteral("PASSWORD=") + Senha->Text();
        Database_Login.setParams(parametros);
        Database_Login.Open();
    } catch (const std::exception&) {
        // a wrong password, an unknown user or an unreachable server: the same answer
    }
    // Must be read before desconecta, which closes the connection; after a swallowed exception
    // this is what tells success from failure.
    const bool ok = Database_Login.Connected();
    desconecta();
    Senha->Clear();
    if (ok) {
        current_user = usuario;
        conectou = 1;
        setModalResult(ui::mrOk);
        return;
    }
    conectou = 0;
    ui::MessageDlg(QStringLiteral("Senha e usuário não combinam !"), ui::mtError, ui::mbOK);
    if (Senha->CanFocus()) Senha->SetFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(QObject*) {
    conectou = 0;
    Senha->Clear();
    setModalResult(ui::mrCancel);
}

// Enter outside the password does nothing here.
void TF_Login_Confirmacao::FormKeyPress(QObject*, QChar&) {}
