#pragma once
// The form: a QDialog with the life cycle the screens rely on. Show and ShowModal run
// OnShow before the window appears; ShowModal asks the modal runner and returns the
// modal result; setting ModalResult ends a modal form once the current event is over,
// after OnCloseQuery and OnClose agree; Close can be refused. Keys pass through the
// menus' shortcuts, then the form's OnKeyDown/OnKeyPress (KeyPreview), then the
// focused control's.
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QPointer>

namespace ui {

class PopupMenu;
class MainMenu;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition { poDesigned, poScreenCenter, poOwnerFormCenter, poMainFormCenter };
// Sizeable windows can be resized by the user; single and dialog borders keep the size the
// form gives itself (a dialog border has no minimise or maximise button).
enum TFormBorderStyle { bsSizeable, bsSingle, bsDialog };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

using CloseEvent = std::function<void(QObject* sender, TCloseAction& action)>;
using CloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* owner = nullptr, const QString& name = {});
    ~Form() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    TPosition Position() const { return position_; }
    void setPosition(TPosition position) { position_ = position; }
    void setClientSize(int width, int height);
    TFormBorderStyle BorderStyle() const { return border_; }
    void setBorderStyle(TFormBorderStyle style);
    int BorderIcons() const { return borderIcons_; }
    void setBorderIcons(int icons);  // TBorderIcon flags
    // Centres the window on the screen (or on its owner's window).
    void centre();

    void Show();
    void Hide();
    // Makes the form the active window (also a form shown again after it was hidden).
    void activate();
    TModalResult ShowModal();
    // Asks OnCloseQuery and OnClose; answers whether the form went. A modal form only
    // gets the result Cancel here: the close runs when the current event is over.
    bool Close();
    // Runs OnDestroy and deletes the form once the current event is over.
    void Release();
    bool Modal() const { return modal_; }
    bool Showing() const { return isVisible(); }

    TModalResult ModalResult() const { return modalResult_; }
    void setModalResult(TModalResult result);

    NotifyEvent OnCreate;
    NotifyEvent OnShow;
    NotifyEvent OnHide;
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    NotifyEvent OnDestroy;
    CloseEvent OnClose;
    CloseQueryEvent OnCloseQuery;

    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool preview) { keyPreview_ = preview; }
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;

    // The control with the focus (the composite, not its inner editor), or nullptr.
    QWidget* ActiveControl() const;
    // nullptr clears the focus: the control being left runs its exit (and writes its
    // pending text); an exception there keeps the focus and reaches the caller.
    void setActiveControl(QWidget* control);
    // The next (or previous) control in tab order that can take focus.
    QWidget* FindNextControl(QWidget* current, bool forward, bool checkTabStop) const;
    void SelectNext(QWidget* current, bool forward, bool checkTabStop);

    QObject* FindComponent(const QString& name) const;
    template <class T>
    T* FindComponent(const QString& name) const { return findChild<T*>(name); }

    PopupMenu* popupMenu() const { return popup_; }
    void setPopupMenu(PopupMenu* menu) { popup_ = menu; }
    MainMenu* Menu() const { return menu_; }
    void setMenu(MainMenu* menu) { menu_ = menu; }

    // OnCreate, once; CreateForm and the first Show run it.
    void DoCreate();
    // OnDestroy, once, while the form is whole; Free and Release run it.
    void DoDestroy();

    // Modal runner's side.
    bool modalDone() const { return modalDone_; }
    // Ends a modal form without asking (a runner giving up on it).
    void abandonModal(TModalResult result);

signals:
    void modalFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void accept() override;

private:
    bool handleKey(QWidget* receiver, QKeyEvent* event);
    void applyBorder();
    bool closeQuery();
    void checkModalClose();

    QColor color_;
    int tag_ = 0;
    TPosition position_ = poScreenCenter;
    TFormBorderStyle border_ = bsSizeable;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool keyPreview_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool modal_ = false;
    bool modalDone_ = false;
    bool closePending_ = false;
    bool freeAfterModal_ = false;
    bool resending_ = false;
    TModalResult modalResult_ = mrNone;
    PopupMenu* popup_ = nullptr;
    MainMenu* menu_ = nullptr;
};

// Runs OnDestroy and deletes the form now.
void Free(Form* form);

// Creates a form and runs its OnCreate; without an owner the application object owns it.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
    T* form = new T(std::forward<Args>(args)...);
    if (!form->parent()) Application::instance().adoptForm(form);
    form->DoCreate();
    return form;
}

}  // namespace ui
