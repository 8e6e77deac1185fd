#include "frame/forms/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("<Inserir um Título>"));
    setPosition(ui::poScreenCenter);
    const ToolBarFrame f = CriaToolBarFrame(this, {}, true);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    Panel_Separator_1 = f.Panel_Separator_1;
    Corpo = f.Corpo;
}
