#pragma once
// The system's numeric edit: digits, one decimal separator and a sign; a fixed number of
// decimals; the plain number while editing and the formatted value (thousands separators
// when asked) painted while it has no focus; the focus kept while the value is out of range.
#include "platform/ui/StdControls.h"

class TNumEdit : public ui::Edit {
    Q_OBJECT
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };

    explicit TNumEdit(QWidget* parent, const QString& name = {});

    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment alignment);
    int Decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);
    double MinValue() const { return FMinValue; }
    void setMinValue(double v) { FMinValue = v; }
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double v) { FMaxValue = v; }

    // The text as a number (0 when empty); writing shows it with Decimals decimals.
    double Value() const { return TextToValue(Text()); }
    void setValue(double value);
    double GetValue() const { return Value(); }
    void SetValue(double value) { setValue(value); }

    // Called, with the control, when the focus would leave with the value out of range.
    ui::NotifyEvent OnOutOfRange;

    // Both bounds 0: no range.
    bool CheckRange() const;
    // Digits and the first decimal separator of the text; negative when it starts with "-".
    static double TextToValue(const QString& text);
    // The value as painted without the focus.
    QString DisplayText() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterHook() override;
    void exitHook() override;
    // A refused key.
    virtual void Beep();

private:
    bool FilterKey(QChar& key) const;
    bool ToggleSign();
    bool HandleDecimalSeparator();
    bool LimitDecimals();
    bool Cabe(QChar key) const;
    QString Fixo(double value) const;
    bool TudoSelecionado() const;

    TAlignment FAlignment = taRightJustify;
    int FDecimals = 2;
    bool FShowSeparator = true;
    double FMinValue = 0;
    double FMaxValue = 0;
    bool focoPorClique_ = false;
};
