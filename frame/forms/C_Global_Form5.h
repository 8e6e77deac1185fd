#pragma once
// Root of the second-generation single-record forms: the tool-bar frame with its separator.
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

class TF_Global_Form5 : public ui::Form {
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Global_Form5"));

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_Separator_1;

protected:
    QVBoxLayout* Corpo;
};
