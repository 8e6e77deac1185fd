#include "frame/forms/C_Form.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/C_TeclaEnter.h"
#include "platform/ui/Menus.h"

TF_Single_Form::TF_Single_Form(QWidget* owner, const QString& name) : TF_Global_Form(owner, name) {
    const SairDoForm s = CriaSair(this, ToolBar1, QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"));
    B_Sair = s.B_Sair;
    PopupMenu3 = s.PopupMenu3;
    Sair1 = s.Sair1;
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setKeyPreview(true);

    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
}

void TF_Single_Form::FormCreate(QObject*) {
    ui::Application::instance().processMessages();
    FormularioCriado = true;
}

void TF_Single_Form::FormShow(QObject*) { NomeFormAtual = Name(); }

void TF_Single_Form::FormDestroy(QObject*) { NomeFormAtual.clear(); }

void TF_Single_Form::FormKeyPress(QObject*, QChar& Key) {
    TrataEnter(*this, Key, {RegraEnter::Grade::ProximaColuna, RegraEnter::Memo::ProximoControle, false});
}

// The root's handler closes the form; closing it a second time would run its close events twice.
void TF_Single_Form::B_SairClick(QObject* Sender) { TF_Global_Form::B_SairClick(Sender); }

void TF_Single_Form::Sair1Click(QObject*) { B_Sair->Click(); }
