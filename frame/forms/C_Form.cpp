/*
 * Adds an exit button and menu to the root form and hands the create, show and destroy events to
 * shared helpers. The menu item clicks the button, so both ways out share one path.
 */
#include "frame/forms/C_Form.h"

#include "frame/forms/C_TeclaEnter.h"

TF_Single_Form::TF_Single_Form(QWidget* owner, const QString& name) : TF_Global_Form(owner, name) {
    MontaSingleForm(*this, QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"));
    // The root constructor has run first and set bsSingle; this replaces it so that the form can
    // be resized.
    setBorderStyle(ui::bsSizeable);
    setBorderIcons(ui::biSystemMenu | ui::biMinimize);
}

void TF_Single_Form::FormCreate(QObject*) { SingleFormCriado(); }

void TF_Single_Form::FormShow(QObject*) { SingleFormMostrado(*this); }

void TF_Single_Form::FormDestroy(QObject*) { SingleFormDestruido(); }

void TF_Single_Form::FormKeyPress(QObject*, QChar& Key) {
    TrataEnter(*this, Key, {RegraEnter::Grade::ProximaColuna, RegraEnter::Memo::ProximoControle, false});
}

// The root's handler closes the form; closing it a second time would run its close events twice.
void TF_Single_Form::B_SairClick(QObject* Sender) { TF_Global_Form::B_SairClick(Sender); }

void TF_Single_Form::Sair1Click(QObject*) { B_Sair->Click(); }
