/*
 * Gives the second-generation root an exit button and menu, and passes create, show and destroy to
 * the same helpers as TF_Single_Form.
 */
#include "frame/forms/C_Form5.h"

#include "frame/forms/C_TeclaEnter.h"

TF_Single_Form5::TF_Single_Form5(QWidget* owner, const QString& name) : TF_Global_Form5(owner, name) {
    setBorderStyle(ui::bsSizeable);
    setBorderIcons(ui::biSystemMenu | ui::biMinimize);
    MontaSingleForm(*this, QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"));
}

void TF_Single_Form5::FormCreate(QObject*) { SingleFormCriado(); }

void TF_Single_Form5::FormShow(QObject*) { SingleFormMostrado(*this); }

void TF_Single_Form5::FormDestroy(QObject*) { SingleFormDestruido(); }

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) { TrataEnter(*this, Key, {}); }

// Closes the form itself, since TF_Global_Form5 has no exit handler to call.
void TF_Single_Form5::B_SairClick(QObject*) { Close(); }

void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->Click(); }
