#include "items/U_Login_Confirmacao.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/ui/StdControls.h"

#include <QFormLayout>

TF_Login_Confirmacao::TF_Login_Confirmacao(QWidget* owner) : TFilter(owner, QStringLiteral("F_Login_Confirmacao")) {
    setCaption(QStringLiteral("Confirmação de Usuário"));
    auto* campos = new QFormLayout();
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Usuário"));
    Usuario = new ui::Edit(this, QStringLiteral("Usuario"));
    Usuario->setMaxLength(30);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Senha"));
    Senha = new ui::Edit(this, QStringLiteral("Senha"));
    Senha->setPasswordChar(QLatin1Char('*'));
    Senha->setMaxLength(100);
    campos->addRow(Label1, Usuario);
    campos->addRow(Label2, Senha);
    Corpo->addLayout(campos);
    Corpo->addStretch(1);
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(320, 150);
}

void TF_Login_Confirmacao::FormShow(QObject*) {
    conectou = false;
    if (Usuario->CanFocus()) Usuario->SetFocus();
}

void TF_Login_Confirmacao::B_OKClick(QObject*) {
    const QString usuario = Usuario->Text().trimmed();
    if (usuario.isEmpty() || Senha->Text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Informe o usuário e a senha!"), ui::mtError, ui::mbOK);
        if (usuario.isEmpty() ? Usuario->CanFocus() : Senha->CanFocus()) (usuario.isEmpty() ? Usuario : Senha)->SetFocus();
        core::Abort();
    }
    db::Database confirmacao;
    confirmacao.setParams({QStringLiteral("SERVER NAME=") + BaseDeDados().paramValue(QStringLiteral("SERVER NAME")),
                           QStringLiteral("USER NAME=") + usuario, QStringLiteral("PASSWORD=") + Senha->Text()});
    Senha->Clear();
    try {
        confirmacao.Open();
        conectou = true;
    } catch (const core::EDatabaseError&) {
        conectou = false;
    }
    confirmacao.setParams({});
    confirmacao.Close();
    if (!conectou) {
        ui::MessageDlg(QStringLiteral("Usuário ou senha inválidos!"), ui::mtError, ui::mbOK);
        if (Senha->CanFocus()) Senha->SetFocus();
        core::Abort();
    }
    setModalResult(ui::mrOk);
}

void TF_Login_Confirmacao::B_CancelaClick(QObject*) {
    conectou = false;
    Senha->Clear();
    setModalResult(ui::mrCancel);
}
