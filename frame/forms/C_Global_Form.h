#pragma once
// Root of the single-record forms: the tool-bar frame at the top.
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

class TF_Global_Form : public ui::Form {
public:
    explicit TF_Global_Form(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Global_Form"));

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;

    // Closes the form.
    virtual void B_SairClick(QObject* Sender);

protected:
    QVBoxLayout* Corpo;
};
