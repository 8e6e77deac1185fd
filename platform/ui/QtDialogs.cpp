/*
 * Shows modal Qt dialogs for messages, questions, file and folder choice, and printer and serial
 * port settings, and turns their outcome into the codes and values the callers work with. Every
 * dialog runs under a ReadScope pause declared before it, so the pause covers the whole wait and
 * ends after the dialog is destroyed. Both MessageDlg overloads share runMessageDlg, which
 * translates buttons through one table in both directions. Arguments passed by reference keep
 * their value when the user cancels, except the state of the check box in ConfirmWithCheckBox,
 * which is written back whatever the answer.
 */
#include "platform/ui/QtDialogs.h"

#include "platform/db/ReadScope.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// One row ties a caller's flag to the Qt button that stands for it and to the result its click
// gives. A flag without a row adds no button.
struct ButtonMap {
    unsigned flag;
    QMessageBox::StandardButton button;
    TModalResult result;
};
// runMessageDlg walks these rows three times: flags to buttons, default flag to button, and
// clicked button back to result. mbAll is shown as Qt's YesToAll and comes back as mrAll.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},         {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},            {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},   {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
};

// Types outside the four named here, mtCustom among them, get no icon.
QMessageBox::Icon iconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// A type without a title of its own takes the application's name, which fitTitle then does not
// append a second time.
QString captionOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return QStringLiteral("Aviso");
    case mtError: return QStringLiteral("Erro");
    case mtInformation: return QStringLiteral("Informação");
    case mtConfirmation: return QStringLiteral("Confirmação");
    default: return QApplication::applicationDisplayName();
    }
}

// The window manager shows the title with the application's name after it: the box is made
// wide enough for both, and never left without a title.
void fitTitle(QMessageBox& box, const QString& caption) {
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    QString shown = box.windowTitle();
    const QString app = QApplication::applicationDisplayName();
    // Caption "Erro" in an application named "Loja" is measured as "Erro — Loja"; a title that
    // already is the application's name is measured alone.
    if (!app.isEmpty() && shown != app) shown += QStringLiteral(" \u2014 ") + app;
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance(shown) + 160;  // frame buttons and margins
    // A zero-height spacer in a new last row, spanning the columns, forces the minimum width; the
    // grid owns it. A box with another layout only gets its title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// Builds the box from the table, runs it and maps the clicked button back. A defaultButton of 0
// means that the caller named none, and Qt then picks the default itself.
TModalResult runMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, unsigned defaultButton) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    QMessageBox box(iconOf(type), captionOf(type), lineBreaks(text));
    fitTitle(box, captionOf(type));
    QMessageBox::StandardButtons std;
    for (const auto& b : kButtons)
        if (buttons & b.flag) std |= b.button;
    // With no known flag std stays empty and the box gets a lone OK, which the last loop still
    // turns into mrOk.
    box.setStandardButtons(std ? std : QMessageBox::Ok);
    // A default that is not among the shown buttons is skipped.
    for (const auto& b : kButtons)
        if (defaultButton == b.flag && (std & b.button)) box.setDefaultButton(b.button);
    const int answer = box.exec();
    for (const auto& b : kButtons)
        if (answer == b.button) return b.result;
    // Reached only when exec returns a value that no row holds.
    return mrCancel;
}

// Folder "/dados" and name "a.txt" give "/dados/a.txt". With one of the two empty the other is
// used alone, and an absolute file name wins over the folder.
QString startPath(const FileRequest& r) {
    if (r.fileName.isEmpty()) return r.initialDir;
    return r.initialDir.isEmpty() ? r.fileName : QDir(r.initialDir).filePath(r.fileName);
}

}  // namespace

TModalResult QtDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return runMessageDlg(text, type, buttons, 0);
}

TModalResult QtDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                   TMsgDlgBtn defaultButton) {
    return runMessageDlg(text, type, buttons, defaultButton);
}

void QtDialogs::ShowMessage(const QString& text) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), lineBreaks(text), QMessageBox::Ok);
    fitTitle(box, QApplication::applicationDisplayName());
    box.exec();
}

// Takes one flags word in the Win32 manner: the low four bits choose the buttons, the next four
// the icon, and a higher bit the default button. The answer is an ID code, not a modal result as
// in MessageDlg.
int QtDialogs::MessageBox(const QString& text, const QString& caption, int flags) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon codes are numbers within this group of bits, not separate bits, so the masked value
    // is compared as a whole.
    switch (flags & 0xF0) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    }
    QMessageBox box(icon, caption, lineBreaks(text));
    fitTitle(box, caption);
    switch (flags & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    // An unknown button code ends as a plain OK box, so the user can still close it.
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    if (flags & MB_DEFBUTTON2) {
        const auto list = box.buttons();
        // A box with a lone OK has no second entry to make the default.
        if (list.size() > 1) box.setDefaultButton(qobject_cast<QPushButton*>(list[1]));
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // OK falls here, as does any value without a case of its own.
    default: return IDOK;
    }
}

// The current value is offered for editing. An empty text confirmed with OK is a valid answer:
// value becomes empty and the result is true, so callers must test the result and not the text.
bool QtDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    bool ok = false;
    const QString typed = QInputDialog::getText(nullptr, caption, lineBreaks(prompt), QLineEdit::Normal, value, &ok);
    if (ok) value = typed;
    return ok;
}

bool QtDialogs::OpenFile(const FileRequest& request, QString& fileName) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    const QString chosen = QFileDialog::getOpenFileName(nullptr, request.title, startPath(request), qtFileFilter(request.filter));
    // Qt reports a cancel as an empty path; fileName then keeps what it held.
    if (chosen.isEmpty()) return false;
    fileName = chosen;
    return true;
}

// Uses a dialog object because the static getSaveFileName has no parameter for a default suffix.
bool QtDialogs::SaveFile(const FileRequest& request, QString& fileName) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    QFileDialog dlg(nullptr, request.title, startPath(request), qtFileFilter(request.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);  // the callers ask about an existing file themselves
    // Completes a name typed without an extension: "lista" with suffix "txt" comes back as
    // "lista.txt".
    dlg.setDefaultSuffix(request.defaultExt);
    if (!dlg.exec() || dlg.selectedFiles().isEmpty()) return false;
    fileName = dlg.selectedFiles().first();
    return true;
}

bool QtDialogs::SelectDirectory(const QString& caption, const QString& root, QString& directory) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    // The folder already chosen is the starting point, and root serves only when there is none.
    // root does not confine the user to its subfolders.
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, caption, directory.isEmpty() ? root : directory);
    if (chosen.isEmpty()) return false;
    directory = chosen;
    return true;
}

// Closing the box without a button counts as No, because Qt takes the only button with the No role
// as the escape button.
bool QtDialogs::ConfirmWithCheckBox(const QString& caption, const QString& text, const QString& checkCaption, bool& checked) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    QMessageBox box(QMessageBox::Question, caption, lineBreaks(text), QMessageBox::Yes | QMessageBox::No);
    fitTitle(box, caption);
    auto* caixa = new QCheckBox(checkCaption, &box);
    caixa->setChecked(checked);
    box.setCheckBox(caixa);
    box.setDefaultButton(QMessageBox::Yes);
    const bool sim = box.exec() == QMessageBox::Yes;
    // Read while box is alive, since box owns the check box, and read for both answers: a No can
    // also change checked.
    checked = caixa->isChecked();
    return sim;
}

// Fills a form from settings and writes it back only after OK. The widgets are children of dlg and
// go with it, so their values must be read before returning.
bool QtDialogs::PrinterSetup(PrinterSettings& settings) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Configuração da impressora"));
    auto* form = new QFormLayout(&dlg);
    // The two radio buttons exclude each other because they share the same parent.
    auto* spooler = new QRadioButton(QStringLiteral("&Fila de impressão"), &dlg);
    auto* queue = new QComboBox(&dlg);
    // The default printer carries an empty string as its data, so an empty settings.printer means
    // the default both on the way in and on the way out.
    queue->addItem(QStringLiteral("(padrão)"), QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames()) queue->addItem(name, name);
    // A saved printer that is not installed now is added to the list, otherwise pressing OK would
    // silently replace it.
    if (!settings.printer.isEmpty() && queue->findData(settings.printer) < 0)
        queue->addItem(settings.printer, settings.printer);
    // findData gives -1 for no match; the 0 then selects the default entry.
    queue->setCurrentIndex(std::max(0, queue->findData(settings.printer)));
    auto* direct = new QRadioButton(QStringLiteral("&Porta"), &dlg);
    auto* port = new QComboBox(&dlg);
    for (const char* name : {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "USB1", "USB2"})
        port->addItem(QLatin1String(name));
    // The match ignores case: "lpt2" selects LPT2 and is saved in capitals. A port outside the
    // list gives -1 and so shows LPT1.
    port->setCurrentIndex(std::max(0, port->findText(settings.port, Qt::MatchFixedString)));
    auto* copies = new QSpinBox(&dlg);
    copies->setRange(1, 99);
    // 0 or a negative number becomes 1, and the range set above cuts 150 to 99.
    copies->setValue(std::max(1, settings.copies));
    (settings.useSpooler ? spooler : direct)->setChecked(true);
    form->addRow(spooler, queue);
    form->addRow(direct, port);
    form->addRow(QStringLiteral("&Cópias"), copies);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The item's data is taken, not its text, so the label of the default entry never lands in the
    // settings. Printer and port are both saved, whichever of the two is selected.
    settings.printer = queue->currentData().toString();
    settings.port = port->currentText();
    settings.copies = copies->value();
    settings.useSpooler = spooler->isChecked();
    return true;
}

// Works like PrinterSetup: a form filled from settings, written back only after OK.
bool QtDialogs::SerialSetup(SerialSettings& settings) {
    const db::ReadScope::Pause pause;  // the clerk reads and answers
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Configuração da porta serial"));
    auto* form = new QFormLayout(&dlg);
    // Makes a fixed list with the current value selected. The combo box belongs to dlg.
    auto escolha = [&dlg](const QStringList& itens, const QString& atual) {
        auto* c = new QComboBox(&dlg);
        c->setEditable(false);
        c->addItems(itens);
        // A value outside the list is appended, so that OK keeps it: 57600 becomes a seventh entry
        // after 38400 and is selected.
        if (c->findText(atual) < 0) c->addItem(atual);
        c->setCurrentIndex(c->findText(atual));
        return c;
    };
    auto* port = new QComboBox(&dlg);
    // Must come before setEditText, which has no effect on a combo box that is not editable.
    port->setEditable(true);
    port->setEditText(settings.port);
    auto* baud = escolha({QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
                          QStringLiteral("19200"), QStringLiteral("38400")},
                         QString::number(settings.baudRate));
    auto* bits = escolha({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                         QString::number(settings.dataBits));
    // Stop bits stay text because of "1.5". For this list and the two below, the shown words are
    // also the saved values: rewording one changes what is stored, and an old value then appears
    // as an extra entry.
    auto* stop = escolha({QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, settings.stopBits);
    auto* parity = escolha({QStringLiteral("Nenhum"), QStringLiteral("Par"), QStringLiteral("Ímpar"), QStringLiteral("Marca"),
                            QStringLiteral("Espaço")},
                           settings.parity);
    auto* flow = escolha({QStringLiteral("Nenhum"), QStringLiteral("Hardware"), QStringLiteral("Software")}, settings.flowControl);
    form->addRow(QStringLiteral("&Porta"), port);
    form->addRow(QStringLiteral("&Bits por segundo"), baud);
    form->addRow(QStringLiteral("Bits de &dados"), bits);
    form->addRow(QStringLiteral("Bits de p&arada"), stop);
    form->addRow(QStringLiteral("Pa&ridade"), parity);
    form->addRow(QStringLiteral("&Controle de fluxo"), flow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The port is typed freely, so blanks around it are dropped: " COM3 " is saved as "COM3".
    settings.port = port->currentText().trimmed();
    // The conversion cannot meet free text: the entries are the numerals above or the number put
    // in by escolha.
    settings.baudRate = baud->currentText().toInt();
    settings.dataBits = bits->currentText().toInt();
    settings.stopBits = stop->currentText();
    settings.parity = parity->currentText();
    settings.flowControl = flow->currentText();
    return true;
}

}  // namespace ui
