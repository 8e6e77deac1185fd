/*
 * Asks for a server's login in a modal dialog. askLogin builds a new dialog for each call from the
 * caller's user and error text, runs it, and copies the fields out only when the user accepts. It
 * keeps no state between calls, so counting the tries and repeating the question are left to the
 * caller.
 */
#include "host/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace host {

// The password field starts empty even after a refusal, and it gets the focus unless the user name
// is missing too.
LoginDialog::LoginDialog(const QString& where, const QString& user, const QString& error, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Palun Compras - Entrar"));
    auto* server = new QLabel(where, this);
    server->setObjectName(QStringLiteral("Label_Servidor"));
    server->setTextInteractionFlags(Qt::TextSelectableByMouse);
    user_ = new QLineEdit(user, this);
    user_->setObjectName(QStringLiteral("Edit_Usuario"));
    user_->setMinimumWidth(260);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("Edit_Senha"));
    password_->setEchoMode(QLineEdit::Password);
    error_ = new QLabel(error, this);
    error_->setObjectName(QStringLiteral("Label_Erro"));
    error_->setStyleSheet(QStringLiteral("color: #b00020;"));
    error_->setWordWrap(true);
    error_->setVisible(!error.isEmpty());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_Entrar"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Entrar"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("B_Cancelar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Servidor:"), server);
    // addRow() makes the field its label's buddy, so the letter after the ampersand moves the
    // focus there.
    form->addRow(QStringLiteral("&Usuário:"), user_);
    form->addRow(QStringLiteral("&Senha:"), password_);
    form->addRow(error_);
    form->addRow(buttons);
    (user.isEmpty() ? user_ : password_)->setFocus();
}

// Spaces around the name are dropped, but the password is returned as typed, since a space can
// belong to it.
QString LoginDialog::user() const { return user_->text().trimmed(); }
QString LoginDialog::password() const { return password_->text(); }

bool askLogin(const QString& where, QString& user, QString& password, const QString& error) {
    LoginDialog dialog(where, user, error);
    // Giving up leaves the caller's user and password as they were.
    if (dialog.exec() != QDialog::Accepted) return false;
    user = dialog.user();
    password = dialog.password();
    return true;
}

}  // namespace host
