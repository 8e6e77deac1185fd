#pragma once
// User confirmation: the typed user and password log in on a connection of their own
// (Database_Login), which is closed again when the dialog closes; conectou tells whether they
// did and current_user who. The password is sent as typed and kept nowhere.
#include "frame/forms/C_Filter.h"

#include "platform/db/Database.h"

namespace ui {
class Edit;
class Label;
}  // namespace ui

class TF_Login_Confirmacao : public TFilter {
public:
    explicit TF_Login_Confirmacao(QWidget* owner = nullptr);
    ~TF_Login_Confirmacao() override;

    ui::Label* Label1;  // "Digite o nome do usuário e a senha"
    ui::Label* LabelUsuario;
    ui::Edit* Usuario;
    ui::Label* LabelSenha;
    ui::Edit* Senha;
    db::Database Database_Login{QStringLiteral("Database_Senha")};
    int conectou = 0;
    QString current_user;

    // PERMITE_CLIENTE_DEV_ROMANEIO of the employee whose USERNAME is the text of Usuario of the
    // instance F_Login_Confirmacao is 1; false without an employee row or without the instance.
    static bool permiteClienteDevRomaneio();

    void FormActivate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender);
    void UsuarioExit(QObject* Sender);
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;

private:
    void desconecta();
};

extern TF_Login_Confirmacao* F_Login_Confirmacao;
