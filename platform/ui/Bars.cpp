/*
 * Wraps Qt widgets for status panels, a row of tool buttons, a coloured log and a progress bar,
 * and adds a timer. The tool bar collects its children through event() and add(), so creating a
 * control on it is enough to place it. The timer sends ticks and direct calls alike through
 * Fire(), which runs the handler under the application's guard.
 */
#include "platform/ui/Bars.h"

#include "platform/ui/Application.h"
#include "platform/ui/StdControls.h"

#include <QChildEvent>
#include <QHBoxLayout>

namespace ui {

StatusBar::StatusBar(QWidget* parent, const QString& name) : Focusable<QStatusBar>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    setSizeGripEnabled(false);
}

// A positive width becomes the panel's minimum with no stretch; zero or less lets the panel share
// the leftover space. On an empty bar addPanel(80) returns 0 and addPanel(0) returns 1, and only
// the second one stretches.
int StatusBar::addPanel(int width, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    if (width > 0) l->setMinimumWidth(width);
    addPermanentWidget(l, width > 0 ? 0 : 1);
    panels_.push_back(l);
    return int(panels_.size()) - 1;
}

QString StatusBar::PanelText(int index) const {
    return index >= 0 && index < int(panels_.size()) ? panels_[size_t(index)]->text() : QString();
}

void StatusBar::setPanelText(int index, const QString& text) {
    while (index >= int(panels_.size())) addPanel(0);
    // Missing panels were added above: writing index 2 on an empty bar first makes panels 0, 1 and
    // 2.
    panels_[size_t(index)]->setText(text);
}

ToolBar::ToolBar(QWidget* parent, const QString& name) : Focusable<QFrame>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(1);
    l->addStretch(1);
}

void ToolBar::setButtonSize(int width, int height) {
    buttonWidth_ = width;
    buttonHeight_ = height;
    for (auto* b : findChildren<SpeedButton*>(QString(), Qt::FindDirectChildrenOnly)) b->setFixedSize(width, height);
}

void ToolBar::add(QWidget* control) {
    auto* l = static_cast<QHBoxLayout*>(layout());
    // A separator is added at once and comes here again when it is polished; this check keeps it
    // from being inserted twice.
    if (l->indexOf(control) >= 0) return;
    if (auto* b = qobject_cast<SpeedButton*>(control)) b->setFixedSize(buttonWidth_, buttonHeight_);
    l->insertWidget(l->count() - 1, control);  // before the stretch
}

QFrame* ToolBar::addSeparator(const QString& name) {
    auto* s = new QFrame(this);
    s->setObjectName(name);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    add(s);
    return s;
}

bool ToolBar::event(QEvent* e) {
    // Controls made with the tool bar as parent join it when they are polished, in order.
    if (e->type() == QEvent::ChildPolished)
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()); w && !w->isWindow()) add(w);
    return QFrame::event(e);
}

RichLog::RichLog(QWidget* parent, const QString& name) : Focusable<QTextEdit>(parent, name) { QTextEdit::setReadOnly(true); }

void RichLog::addLine(const QString& text, const QColor& color, bool bold) {
    QTextCharFormat f;
    f.setForeground(color);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    // An empty document already holds one block, so the first line must not start another.
    if (!document()->isEmpty()) c.insertBlock();
    c.insertText(lineBreaks(text), f);
    ensureCursorVisible();
}

QStringList RichLog::Lines() const {
    const QString t = toPlainText();
    // Splitting an empty string would give one empty line instead of none.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

ProgressBar::ProgressBar(QWidget* parent, const QString& name) : Focusable<QProgressBar>(parent, name) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void ProgressBar::setPosition(int v) {
    setValue(qBound(minimum(), v, maximum()));
    // Paints at once, since a long task may not return to the event loop between steps.
    repaint();
}

Timer::Timer(QObject* owner, const QString& name) : QObject(owner) {
    setObjectName(name);
    connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool enabled) {
    enabled_ = enabled;
    restart();
}

void Timer::restart() {
    timer_.stop();
    // Both setters come here, so changing either one starts a full interval again. An interval of
    // zero or less keeps the timer stopped even while enabled.
    if (enabled_ && interval_ > 0) timer_.start(interval_);
}

void Timer::Fire() {
    if (OnTimer) Application::instance().guard(this, [this] { OnTimer(this); });
}

}  // namespace ui
