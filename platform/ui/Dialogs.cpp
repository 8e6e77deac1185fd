/*
 * Holds the installed dialogs service, the fallbacks for services that implement only part of the
 * interface, and two text converters. Callers reach the service through dialogs(), which creates
 * the Qt one on demand. Fallbacks that need an answer from the user throw instead of inventing
 * one, while the message variants reduce to the plain MessageDlg.
 */
#include "platform/ui/Dialogs.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/QtDialogs.h"

#include <QRegularExpression>
#include <QStringList>

namespace ui {

TModalResult Dialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn) {
    return MessageDlg(text, type, buttons);
}

bool Dialogs::InputQuery(const QString& caption, const QString&, QString&) {
    throw core::Exception(QStringLiteral("Diálogo de entrada indisponível: %1").arg(caption));
}

bool Dialogs::OpenFile(const FileRequest& request, QString&) {
    throw core::Exception(QStringLiteral("Diálogo de arquivo indisponível: %1").arg(request.title));
}

bool Dialogs::SaveFile(const FileRequest& request, QString&) {
    throw core::Exception(QStringLiteral("Diálogo de arquivo indisponível: %1").arg(request.title));
}

bool Dialogs::SelectDirectory(const QString& caption, const QString&, QString&) {
    throw core::Exception(QStringLiteral("Diálogo de pasta indisponível: %1").arg(caption));
}

bool Dialogs::PrinterSetup(PrinterSettings&) {
    throw core::Exception(QStringLiteral("Diálogo de configuração da impressora indisponível"));
}

// Leaves the check box state as the caller passed it; any answer but Yes gives false.
bool Dialogs::ConfirmWithCheckBox(const QString&, const QString& text, const QString&, bool&) {
    return MessageDlg(text, mtConfirmation, mbYes | mbNo) == mrYes;
}

bool Dialogs::SerialSetup(SerialSettings&) {
    throw core::Exception(QStringLiteral("Diálogo de configuração da porta serial indisponível"));
}

namespace {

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
    // Moving out empties the slot, so a null service makes the next dialogs() call build the Qt
    // one. The result is null if none was installed or used yet.
    auto previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

QString lineBreaks(const QString& text) {
    QString out = text;
    // Pairs go first; otherwise "\r\n" would end up as two breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString qtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts go in name and pattern pairs; a last name without patterns is dropped. "Imagens
    // (*.bmp)|*.bmp;*.jpg" gives "Imagens (*.bmp *.jpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        QString name = parts[i];
        // Drops the name's closing parentheses, since the patterns are appended in their own.
        name.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace ui
