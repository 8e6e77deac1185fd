/*
 * Tells page changes made by code from those made by the user, and lets the user's changes be
 * refused. Code paths raise byCode_ around the Qt call, because currentChanged is emitted inside
 * it. previous_ holds the last accepted index, the one a refusal returns to.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Application.h"
#include "platform/ui/StdControls.h"

namespace ui {

TabSheet::TabSheet(PageControl* pageControl, const QString& name, const QString& caption)
    : Focusable<QWidget>(pageControl, name), pageControl_(pageControl), caption_(caption) {
    setFocusPolicy(Qt::NoFocus);
    pageControl->byCode_ = true;
    pageControl->addTab(this, caption);
    pageControl->byCode_ = false;
    if (pageControl->previous_ < 0) pageControl->previous_ = pageControl->currentIndex();
}

void TabSheet::setCaption(const QString& caption) {
    caption_ = caption;
    pageControl_->setTabText(PageIndex(), caption);
}

void TabSheet::setTabVisible(bool visible) {
    tabVisible_ = visible;
    pageControl_->byCode_ = true;
    // Hiding the current tab makes Qt select another one; under byCode_ that runs neither
    // OnChanging nor OnChange.
    pageControl_->setTabVisible(PageIndex(), visible);
    pageControl_->byCode_ = false;
    pageControl_->previous_ = pageControl_->currentIndex();
}

int TabSheet::PageIndex() const { return pageControl_->indexOf(const_cast<TabSheet*>(this)); }

PageControl::PageControl(QWidget* parent, const QString& name) : Focusable<QTabWidget>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (byCode_) {
            previous_ = index;
            return;
        }
        bool allow = true;
        // Qt has already switched when this runs, so ActivePage() is the new page during
        // OnChanging. A handler that fails under the guard counts as a refusal.
        if (OnChanging && !Application::instance().guard(this, [&] { OnChanging(this, allow); })) allow = false;
        if (!allow) {
            // Without the flag, switching back would enter this handler again and ask OnChanging
            // about the return.
            byCode_ = true;
            setCurrentIndex(previous_);
            byCode_ = false;
            return;
        }
        previous_ = index;
        if (OnChange) Application::instance().guard(this, [this] { OnChange(this); });
    });
}

TabSheet* PageControl::ActivePage() const { return qobject_cast<TabSheet*>(currentWidget()); }

void PageControl::setActivePage(TabSheet* page) {
    byCode_ = true;
    setCurrentWidget(page);
    byCode_ = false;
    previous_ = currentIndex();
}

void PageControl::setActivePageIndex(int index) {
    byCode_ = true;
    setCurrentIndex(index);
    byCode_ = false;
    previous_ = currentIndex();
}

TabSheet* PageControl::Pages(int index) const { return qobject_cast<TabSheet*>(QTabWidget::widget(index)); }

}  // namespace ui
