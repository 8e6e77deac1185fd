#pragma once
// The page control and its tab sheets. A tab can be hidden (TabVisible); ActivePage set
// by code runs no OnChange; a tab the user picks asks OnChanging, then runs OnChange.
#include "platform/ui/Control.h"

#include <QTabWidget>

namespace ui {

class PageControl;

class TabSheet : public Focusable<QWidget> {
    Q_OBJECT
public:
    TabSheet(PageControl* pageControl, const QString& name, const QString& caption = {});
    QString Caption() const override { return caption_; }
    void setCaption(const QString& caption) override;
    bool TabVisible() const { return tabVisible_; }
    void setTabVisible(bool visible);
    int PageIndex() const;
    PageControl* pageControl() const { return pageControl_; }

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Window; }

private:
    PageControl* pageControl_;
    QString caption_;
    bool tabVisible_ = true;
};

class PageControl : public Focusable<QTabWidget> {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent, const QString& name = {});
    TabSheet* ActivePage() const;
    void setActivePage(TabSheet* page);
    int ActivePageIndex() const { return currentIndex(); }
    void setActivePageIndex(int index);
    int PageCount() const { return count(); }
    TabSheet* Pages(int index) const;

    NotifyEvent OnChange;
    // allowChange false keeps the current page.
    std::function<void(QObject* sender, bool& allowChange)> OnChanging;

private:
    friend class TabSheet;
    bool byCode_ = false;
    int previous_ = -1;
};

}  // namespace ui
