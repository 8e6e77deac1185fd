#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

struct ButtonMap {
    unsigned flag;
    QMessageBox::StandardButton button;
    TModalResult result;
};
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},         {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},            {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},   {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
};

QMessageBox::Icon iconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

QString captionOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return QStringLiteral("Aviso");
    case mtError: return QStringLiteral("Erro");
    case mtInformation: return QStringLiteral("Informação");
    case mtConfirmation: return QStringLiteral("Confirmação");
    default: return QApplication::applicationDisplayName();
    }
}

class QtDialogs : public Dialogs {
public:
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
        QMessageBox box(iconOf(type), captionOf(type), text);
        QMessageBox::StandardButtons std;
        for (const auto& b : kButtons)
            if (buttons & b.flag) std |= b.button;
        box.setStandardButtons(std ? std : QMessageBox::Ok);
        const int answer = box.exec();
        for (const auto& b : kButtons)
            if (answer == b.button) return b.result;
        return mrCancel;
    }

    void ShowMessage(const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
        box.exec();
    }

    int MessageBox(const QString& text, const QString& caption, int flags) override {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (flags & 0xF0) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        }
        QMessageBox box(icon, caption, text);
        switch (flags & 0x0F) {
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        if (flags & MB_DEFBUTTON2) {
            const auto list = box.buttons();
            if (list.size() > 1) box.setDefaultButton(qobject_cast<QPushButton*>(list[1]));
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    }
};

std::unique_ptr<Dialogs>& installed() {
    static std::unique_ptr<Dialogs> d;
    return d;
}

}  // namespace

Dialogs& dialogs() {
    auto& d = installed();
    if (!d) d = std::make_unique<QtDialogs>();
    return *d;
}

std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> service) {
    auto previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

}  // namespace ui
