#include "frame/forms/C_Global_Form.h"

TF_Global_Form::TF_Global_Form(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("<Inserir um Título>"));
    setPosition(ui::poScreenCenter);
    const ToolBarFrame f = CriaToolBarFrame(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    Corpo = f.Corpo;
}

void TF_Global_Form::B_SairClick(QObject*) { Close(); }
