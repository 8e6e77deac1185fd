#pragma once
// The tool-bar frame at the top of the base forms: Panel_ToolBar holding Panel_TopToolBar,
// ToolBar1 and Bevel_Panel (and, in the second generation, Panel_Separator_1). The form's
// own controls go into the body below it.
#include "platform/ui/Bars.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QVBoxLayout>

class QScrollArea;

struct ToolBarFrame {
    ui::Panel* Panel_ToolBar = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
    ui::Panel* Panel_Separator_1 = nullptr;
    QVBoxLayout* Corpo = nullptr;  // where the descendants place their controls
};

struct MedidasBotao {
    int largura = 70;
    int altura = 26;
};

// Lays the frame out on the form (its top) and answers its parts.
ToolBarFrame CriaToolBarFrame(QWidget* form, MedidasBotao medidas = {}, bool comSeparador = false);

// Lays the frame out (on the form, or on the panel onde) and keeps its parts in the form's
// members of the same names; answers the body, for the form's protected Corpo.
template <class F>
QVBoxLayout* MontaToolBarFrame(F& form, MedidasBotao medidas = {}, QWidget* onde = nullptr) {
    constexpr bool comSeparador = requires(F& x) { x.Panel_Separator_1; };
    const ToolBarFrame f = CriaToolBarFrame(onde ? onde : &form, medidas, comSeparador);
    form.Panel_ToolBar = f.Panel_ToolBar;
    form.Panel_TopToolBar = f.Panel_TopToolBar;
    form.ToolBar1 = f.ToolBar1;
    form.Bevel_Panel = f.Bevel_Panel;
    if constexpr (comSeparador) form.Panel_Separator_1 = f.Panel_Separator_1;
    return f.Corpo;
}

// Moves what the body holds into a scroll area, for a window whose controls need more than
// the smallest screen: the window then shrinks to the screen, the tool bar stays in sight and
// the body scrolls, following the focus as the keyboard moves it.
QScrollArea* CorpoComRolagem(QWidget* form, QVBoxLayout* corpo);

// A speed button of the tool bar, in the order made.
ui::SpeedButton* CriaBotao(ui::ToolBar* barra, const QString& nome, const QString& caption, const QString& hint);

// The OK and Cancel pair of the dialogs ("&OK", "&Cancela"), on the bar in that order.
struct BotoesOkCancela {
    ui::SpeedButton* ok = nullptr;
    ui::SpeedButton* cancela = nullptr;
};
BotoesOkCancela CriaOkCancela(ui::ToolBar* barra, const QString& nomeOk = QStringLiteral("B_OK"),
                              const QString& nomeCancela = QStringLiteral("B_Cancela"));

// The plain tool bar of the shared dialogs, without the frame: the form's layout with
// ToolBar1 on top holding OK and Cancela; Cancela ends the modal dialog with Cancel.
struct BarraDialogo {
    QVBoxLayout* layout;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
};
BarraDialogo CriaBarraDialogo(QWidget* form);

// The close button of the single-record bases and the form's menu PopupMenu3 with Sair1 (Esc).
struct SairDoForm {
    ui::SpeedButton* B_Sair = nullptr;
    ui::PopupMenu* PopupMenu3 = nullptr;
    ui::MenuItem* Sair1 = nullptr;
};
SairDoForm CriaSair(ui::Form* form, ui::ToolBar* barra, const QString& hint, const QString& captionMenu);

// What both single-record bases are made of: Sair and its Esc item, the minimise button, key
// preview, and the form's events and the close button wired to the form's handlers.
template <class F>
void MontaSingleForm(F& form, const QString& hintSair, const QString& captionMenu) {
    const SairDoForm s = CriaSair(&form, form.ToolBar1, hintSair, captionMenu);
    form.B_Sair = s.B_Sair;
    form.PopupMenu3 = s.PopupMenu3;
    form.Sair1 = s.Sair1;
    form.setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    form.setKeyPreview(true);
    F* f = &form;
    form.OnCreate = [f](QObject* s) { f->FormCreate(s); };
    form.OnShow = [f](QObject* s) { f->FormShow(s); };
    form.OnDestroy = [f](QObject* s) { f->FormDestroy(s); };
    form.OnKeyPress = [f](QObject* s, QChar& k) { f->FormKeyPress(s, k); };
    form.B_Sair->OnClick = [f](QObject* s) { f->B_SairClick(s); };
    form.Sair1->OnClick = [f](QObject* s) { f->Sair1Click(s); };
}

// The single-record bases' steps: created (pending messages run first), shown and destroyed
// keep the module-wide current form.
void SingleFormCriado();
void SingleFormMostrado(const ui::Form& form);
void SingleFormDestruido();

// The buttons of the parameter-dialog bases' frame.
inline constexpr MedidasBotao MedidasFilter{67, 25};

// What both parameter-dialog bases add to their frame: OK and Cancela, key preview, and the
// keys wired to the form's handler.
template <class F>
BotoesOkCancela MontaFilter(F& form, const QString& nomeOk, const QString& nomeCancela) {
    const BotoesOkCancela b = CriaOkCancela(form.ToolBar1, nomeOk, nomeCancela);
    form.setKeyPreview(true);
    F* f = &form;
    form.OnKeyPress = [f](QObject* s, QChar& k) { f->FormKeyPress(s, k); };
    return b;
}
