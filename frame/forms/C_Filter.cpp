#include "frame/forms/C_Filter.h"

#include "frame/forms/C_TeclaEnter.h"

TFilter::TFilter(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("Filter"));
    const ToolBarFrame f = CriaToolBarFrame(this, {67, 25});
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    Corpo = f.Corpo;
    B_OK = CriaBotao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = CriaBotao(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    setKeyPreview(true);

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(QObject*) { Close(); }

void TFilter::B_CancelaClick(QObject*) { Close(); }

void TFilter::FormKeyPress(QObject*, QChar& Key) { TrataEnter(*this, Key, {}); }
