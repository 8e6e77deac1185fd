#pragma once
// Asks the login and password of a session on a database server. The password is only read back
// by the caller; the dialog never shows it, stores it or writes it anywhere.
#include <QDialog>

class QLabel;
class QLineEdit;

namespace host {

class LoginDialog : public QDialog {
public:
    // where: the server and database, as the user reads them (no password in it); error: why the
    // last log-in was refused, shown in red (empty on the first ask).
    LoginDialog(const QString& where, const QString& user, const QString& error, QWidget* parent = nullptr);
    QString user() const;
    QString password() const;

private:
    QLineEdit* user_;
    QLineEdit* password_;
    QLabel* error_;
};

// Shows the dialog; false when the user cancels. user and password take what was typed.
bool askLogin(const QString& where, QString& user, QString& password, const QString& error);

}  // namespace host
