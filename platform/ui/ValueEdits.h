#pragma once
// Number editors: the currency and calculator edits (a formatted value while not
// focused, the plain number while typing) and the spin edit.
#include "platform/ui/StdControls.h"

#include <QSpinBox>

namespace ui {

class CurrencyEdit : public Edit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent, const QString& name = {});
    double Value() const;
    // Runs OnChange when the value changes.
    void setValue(double value);
    int DecimalPlaces() const { return decimals_; }
    void setDecimalPlaces(int decimals);
    // A FormatFloat mask; empty: thousands and DecimalPlaces decimals.
    QString DisplayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);

protected:
    void enterHook() override;
    void exitHook() override;
    void userEdited() override;

private:
    QString shownText(double value) const;
    QString plainText(double value) const;
    double value_ = 0;
    int decimals_ = 2;
    QString displayFormat_;
};

class CalcEdit : public CurrencyEdit {
    Q_OBJECT
public:
    using CurrencyEdit::CurrencyEdit;
};

class SpinEdit : public Focusable<QSpinBox> {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent, const QString& name = {});
    int Value() const { return value(); }
    void setValue(int value);
    int MinValue() const { return minimum(); }
    int MaxValue() const { return maximum(); }
    void setMinValue(int v) { setMinimum(v); }
    void setMaxValue(int v) { setMaximum(v); }
    void setIncrement(int step) { setSingleStep(step); }
    bool ReadOnly() const override { return isReadOnly(); }
    void setReadOnly(bool readOnly) override { QSpinBox::setReadOnly(readOnly); }
    NotifyEvent OnChange;

private:
    bool settingValue_ = false;
};

}  // namespace ui
