/*
 * Applies the same defaults as TF_Global_Form but leaves closing the form to its descendants.
 */
#include "frame/forms/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("<Inserir um Título>"));
    setPosition(ui::poScreenCenter);
    setBorderStyle(ui::bsSingle);
    Corpo = MontaToolBarFrame(*this);
}
