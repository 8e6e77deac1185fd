#pragma once
// The tool-bar frame at the top of the base forms: Panel_ToolBar holding Panel_TopToolBar,
// ToolBar1 and Bevel_Panel (and, in the second generation, Panel_Separator_1). The form's
// own controls go into the body below it.
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"

#include <QVBoxLayout>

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

// A speed button of the tool bar, in the order made.
ui::SpeedButton* CriaBotao(ui::ToolBar* barra, const QString& nome, const QString& caption, const QString& hint);

namespace ui {
class PopupMenu;
class MenuItem;
class Form;
}  // namespace ui

// The close button of the single-record bases and the form's menu PopupMenu3 with Sair1 (Esc).
struct SairDoForm {
    ui::SpeedButton* B_Sair = nullptr;
    ui::PopupMenu* PopupMenu3 = nullptr;
    ui::MenuItem* Sair1 = nullptr;
};
SairDoForm CriaSair(ui::Form* form, ui::ToolBar* barra, const QString& hint, const QString& captionMenu);
