#pragma once
// The masked edit with Delphi edit masks ("mask;save literals;blank"), e.g.
// "00000-000;0;_", "!99/99/0000;1;_", ">LL". Leaving it after a change with a required
// position blank raises and keeps the focus. Text() keeps the literals only when the
// mask says so; blanks read as spaces. CustomMaskEdit holds the mask; MaskEdit is the
// control of that name, and the data-aware edit is a CustomMaskEdit too (not a MaskEdit).
#include "platform/ui/StdControls.h"

#include <QDate>
#include <QDateTime>

namespace ui {

class CustomMaskEdit : public Edit {
    Q_OBJECT
public:
    explicit CustomMaskEdit(QWidget* parent, const QString& name = {}, const QString& editMask = {});

    QString EditMask() const { return editMask_; }
    void setEditMask(const QString& editMask);
    bool IsMasked() const { return !positions_.isEmpty(); }
    // As shown, with literals and the blank character.
    QString EditText() const { return displayText(); }
    QString Text() const;
    void setText(const QString& text) override;
    // Every required position is filled.
    bool Complete() const { return !IsMasked() || hasAcceptableInput(); }
    // Some input position holds a character (without a mask: the text is not empty).
    bool Filled() const;
    bool SaveLiterals() const { return saveLiterals_; }
    void ValidateEdit();

    // The Qt input mask a Delphi mask stands for.
    static QString qtMask(const QString& delphiMask);

protected:
    void enterHook() override;
    void exitHook() override;

private:
    bool hasLiteralsOf(const QString& text) const;
    QString editMask_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
    QString positions_;  // per shown position: 'L' literal, 'I' input
    QString empty_;      // as shown with nothing typed
};

class MaskEdit : public CustomMaskEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent, const QString& name = {}, const QString& editMask = {})
        : CustomMaskEdit(parent, name, editMask) {}
};

// A date in a "dd/mm/yyyy" mask; empty is no date; an impossible date raises on exit.
class DateEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent, const QString& name = {});
    QDate Date() const;
    void setDate(const QDate& date);
    bool Empty() const;

protected:
    void exitHook() override;
};

// A date and time in a "dd/mm/yyyy hh:nn" mask; empty is none; an impossible value raises on exit.
class DateTimeEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit DateTimeEdit(QWidget* parent, const QString& name = {});
    QDateTime DateTime() const;
    void setDateTime(const QDateTime& value);
    bool Empty() const;

protected:
    void exitHook() override;
};

}  // namespace ui
