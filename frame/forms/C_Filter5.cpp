#include "frame/forms/C_Filter5.h"

#include "frame/forms/C_TeclaEnter.h"

TFilter5::TFilter5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("Filter5"));
    const ToolBarFrame f = CriaToolBarFrame(this, {67, 25});
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    Corpo = f.Corpo;
    SpeedButton2 = CriaBotao(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&OK"), {});
    SpeedButton1 = CriaBotao(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"), {});
    setKeyPreview(true);

    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TFilter5::SpeedButton2Click(QObject*) {
    setActiveControl(nullptr);
    setModalResult(ui::mrOk);
}

void TFilter5::SpeedButton1Click(QObject*) {
    setActiveControl(nullptr);
    setModalResult(ui::mrCancel);
}

void TFilter5::FormKeyPress(QObject*, QChar& Key) {
    TrataEnter(*this, Key, {RegraEnter::Grade::ProximaColuna, RegraEnter::Memo::ProximoControle, true});
}
