#pragma once
// User confirmation: the typed user and password log in on a connection of their own, which is
// closed at once; conectou tells whether they did. The password is kept nowhere.
#include "frame/forms/C_Filter.h"

namespace ui {
class Edit;
class Label;
}  // namespace ui

class TF_Login_Confirmacao : public TFilter {
public:
    explicit TF_Login_Confirmacao(QWidget* owner = nullptr);

    ui::Label* Label1;  // "Usuário"
    ui::Edit* Usuario;
    ui::Label* Label2;  // "Senha"
    ui::Edit* Senha;
    bool conectou = false;

    void FormShow(QObject* Sender);
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;
};
