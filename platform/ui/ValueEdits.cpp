/*
 * Implements number editing on top of text fields. CurrencyEdit keeps a rounded value_ and shows
 * it in two forms: the display mask when unfocused, and plain digits between enterHook and
 * exitHook. While focused, Value() reads the text, and value_ catches up on exit or through
 * setValue. SpinEdit separates changes by code from changes by the user, so OnChange runs once,
 * directly or under the guard.
 */
#include "platform/ui/ValueEdits.h"

#include "platform/core/Format.h"
#include "platform/ui/Application.h"

#include <QRegularExpressionValidator>
#include <cmath>

namespace ui {

CurrencyEdit::CurrencyEdit(QWidget* parent, const QString& name) : Edit(parent, name) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Limits the characters, not the structure: "1,,2" gets through and is later read as 0.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), this));
    QLineEdit::setText(shownText(0));
}

QString CurrencyEdit::shownText(double value) const {
    // With no format set, 2 decimals give the mask ",0.00" and 0 decimals give ",0".
    const QString mask = displayFormat_.isEmpty()
                             ? (decimals_ > 0 ? QStringLiteral(",0.") + QString(decimals_, QLatin1Char('0')) : QStringLiteral(",0"))
                             : displayFormat_;
    return core::FormatFloat(mask, value);
}

QString CurrencyEdit::plainText(double value) const {
    return core::FormatFloat(decimals_ > 0 ? QStringLiteral("0.") + QString(decimals_, QLatin1Char('0')) : QStringLiteral("0"), value);
}

double CurrencyEdit::Value() const {
    if (!hasFocus()) return value_;
    QString t = text();
    // Dots are taken as thousands marks and the comma as the decimal one: "1.234,56" becomes
    // "1234.56".
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

void CurrencyEdit::setValue(double value) {
    // Rounds halves away from zero: 12.347 with 2 decimals becomes 1234.7, then 1235, then 12.35.
    const double rounded = std::round(value * std::pow(10.0, decimals_)) / std::pow(10.0, decimals_);
    const bool changed = rounded != value_;
    value_ = rounded;
    settingText_ = true;
    QLineEdit::setText(hasFocus() ? plainText(value_) : shownText(value_));
    // Lowered before OnChange runs, so an exception from the handler cannot leave the flag set.
    settingText_ = false;
    if (changed && OnChange) OnChange(this);
}

void CurrencyEdit::setDecimalPlaces(int decimals) {
    decimals_ = decimals;
    // Rounds the stored value again: going from 2 decimals to 1 turns 12.34 into 12.3 and runs
    // OnChange. Digits lost this way do not return when decimals are raised.
    setValue(value_);
}

void CurrencyEdit::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    if (!hasFocus()) QLineEdit::setText(shownText(value_));
}

void CurrencyEdit::userEdited() {
    // Either separator typed is the decimal one.
    QString t = text();
    if (t.contains(QLatin1Char('.'))) {
        // setText moves the cursor to the end. The replacement is one character for one, so the
        // old position still fits.
        const int pos = cursorPosition();
        // Left as a dot, "12.5" would be read by Value() as 125; as "12,5" it gives 12.5.
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        QLineEdit::setText(t);
        setCursorPosition(pos);
    }
    Edit::userEdited();
}

void CurrencyEdit::enterHook() {
    settingText_ = true;
    QLineEdit::setText(plainText(value_));
    settingText_ = false;
    selectAll();
}

void CurrencyEdit::exitHook() {
    QString t = text();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = t.isEmpty() ? 0.0 : t.toDouble(&ok);
    // Empty text leaves ok false as well, so both empty and unreadable input become 0.
    if (!ok) v = 0.0;
    value_ = std::round(v * std::pow(10.0, decimals_)) / std::pow(10.0, decimals_);
    settingText_ = true;
    QLineEdit::setText(shownText(value_));
    settingText_ = false;
}

SpinEdit::SpinEdit(QWidget* parent, const QString& name) : Focusable<QSpinBox>(parent, name) {
    setRange(-2147483647, 2147483647);
    connect(this, &QSpinBox::valueChanged, this, [this] {
        // Skipped during setValue, which runs OnChange itself outside the guard so that exceptions
        // reach its caller.
        if (!settingValue_ && OnChange) Application::instance().guard(this, [this] { OnChange(this); });
    });
}

void SpinEdit::setValue(int v) {
    if (v == value()) return;
    settingValue_ = true;
    QSpinBox::setValue(v);
    settingValue_ = false;
    if (OnChange) OnChange(this);
}

}  // namespace ui
