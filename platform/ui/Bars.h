#pragma once
// Status bar with panels, tool bar holding speed buttons, rich log, progress bar, timer.
#include "platform/ui/Control.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include <vector>

namespace ui {

class StatusBar : public Focusable<QStatusBar> {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent, const QString& name = {});
    int addPanel(int width, const QString& text = {});
    int PanelCount() const { return int(panels_.size()); }
    QString PanelText(int index) const;
    void setPanelText(int index, const QString& text);
    QString SimpleText() const { return currentMessage(); }
    void setSimpleText(const QString& text) { showMessage(text); }

private:
    std::vector<QLabel*> panels_;
};

// Speed buttons created on the tool bar line up in the order they were made.
class ToolBar : public Focusable<QFrame> {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent, const QString& name = {});
    void setButtonSize(int width, int height);
    int ButtonWidth() const { return buttonWidth_; }
    int ButtonHeight() const { return buttonHeight_; }
    // Adds a control (in order); a separator is a thin line.
    void add(QWidget* control);
    QFrame* addSeparator(const QString& name);

protected:
    bool event(QEvent* e) override;
    QPalette::ColorRole colorRole() const override { return QPalette::Window; }

private:
    int buttonWidth_ = 70;
    int buttonHeight_ = 26;
};

// A read-only log: lines appended in a colour, bold when asked.
class RichLog : public Focusable<QTextEdit> {
    Q_OBJECT
public:
    explicit RichLog(QWidget* parent, const QString& name = {});
    void addLine(const QString& text, const QColor& color = QColor(0, 0, 0), bool bold = false);
    QStringList Lines() const;
    void Clear() { clear(); }
};

// Progress of a long task: Position between Min and Max, StepIt moves by Step.
class ProgressBar : public Focusable<QProgressBar> {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent, const QString& name = {});
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void setMin(int v) { setMinimum(v); }
    void setMax(int v) { setMaximum(v < minimum() ? minimum() : v); }
    int Position() const { return value(); }
    void setPosition(int v);
    int Step() const { return step_; }
    void setStep(int v) { step_ = v; }
    void StepIt() { setPosition(value() + step_); }

private:
    int step_ = 10;
};

class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* owner, const QString& name);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Runs OnTimer now, under the guard (as a tick would).
    void Fire();
    NotifyEvent OnTimer;

private:
    void restart();
    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace ui
