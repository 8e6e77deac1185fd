#include "frame/forms/C_Form5.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/C_TeclaEnter.h"
#include "platform/ui/Menus.h"

TF_Single_Form5::TF_Single_Form5(QWidget* owner, const QString& name) : TF_Global_Form5(owner, name) {
    const SairDoForm s = CriaSair(this, ToolBar1, QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"));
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

void TF_Single_Form5::FormCreate(QObject*) {
    ui::Application::instance().processMessages();
    FormularioCriado = true;
}

void TF_Single_Form5::FormShow(QObject*) { NomeFormAtual = Name(); }

void TF_Single_Form5::FormDestroy(QObject*) { NomeFormAtual.clear(); }

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) { TrataEnter(*this, Key, {}); }

void TF_Single_Form5::B_SairClick(QObject*) { Close(); }

void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->Click(); }
