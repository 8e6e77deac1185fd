/*
 * Sets the defaults of a centred, fixed-border form and builds its tool-bar frame; a descendant's
 * constructor may replace them afterwards.
 */
#include "frame/forms/C_Global_Form.h"

TF_Global_Form::TF_Global_Form(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("<Inserir um Título>"));
    setPosition(ui::poScreenCenter);
    setBorderStyle(ui::bsSingle);
    Corpo = MontaToolBarFrame(*this);
}

void TF_Global_Form::B_SairClick(QObject*) { Close(); }
