#pragma once
// Parameter dialog base with OK and Cancel; a descendant records the choice in its own handler
// before calling these, which only close the dialog.
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

class TFilter : public ui::Form {
public:
    explicit TFilter(QWidget* owner = nullptr, const QString& name = QStringLiteral("Filter"));

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;

    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

protected:
    QVBoxLayout* Corpo;
};
