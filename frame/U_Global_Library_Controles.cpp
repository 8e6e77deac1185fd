// Switching whole screens or single controls between editable and locked.
#include "frame/U_Global_Library.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/ValueEdits.h"

#include <QBoxLayout>

#include <algorithm>

namespace {

// The controls directly inside a container: through plain layout widgets, and the
// pages of a page control.
std::vector<QWidget*> controlesFilhos(QWidget* container) {
    std::vector<QWidget*> filhos;
    if (auto* pc = dynamic_cast<ui::PageControl*>(container)) {
        // Pages are listed whether or not they are the one showing, so controls on hidden tabs are
        // switched too.
        for (int i = 0; i < pc->PageCount(); ++i) filhos.push_back(pc->Pages(i));
        return filhos;
    }
    for (QWidget* w : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A dialog or other window owned by the container is not part of its surface.
        if (w->isWindow()) continue;
        if (dynamic_cast<ui::Control*>(w)) {
            filhos.push_back(w);
        } else {
            // A plain widget is replaced by what it holds: a layout widget with two edits yields
            // the two edits, not itself.
            const auto netos = controlesFilhos(w);
            filhos.insert(filhos.end(), netos.begin(), netos.end());
        }
    }
    return filhos;
}

// Edits that hold free text, data-aware or not, without a mask or a number format.
bool editSimples(QWidget* w) {
    // The specialised edits are excluded by name because they may also pass the cast to ui::Edit.
    return dynamic_cast<ui::Edit*>(w) && !dynamic_cast<ui::MaskEdit*>(w) && !dynamic_cast<ui::CurrencyEdit*>(w);
}

// Any kind of edit: masked, date and number edits, memos and spin edits too.
bool qualquerEdit(QWidget* w) {
    return dynamic_cast<ui::Edit*>(w) || dynamic_cast<ui::Memo*>(w) || dynamic_cast<ui::SpinEdit*>(w);
}

bool botaoOuCaixa(QWidget* w) {
    return dynamic_cast<ui::Button*>(w) || dynamic_cast<ui::SpeedButton*>(w) || dynamic_cast<ui::RadioGroup*>(w) ||
           dynamic_cast<ui::CheckBox*>(w);
}

// The controls that HabilitaEdicaoControle switches.
bool editavelPorCampo(QWidget* w) {
    return editSimples(w) || dynamic_cast<ui::Memo*>(w) || dynamic_cast<ui::DateEdit*>(w) ||
           dynamic_cast<ui::CalcEdit*>(w) || dynamic_cast<ui::DBLookupComboBox*>(w) || dynamic_cast<ui::DBComboBox*>(w);
}

}  // namespace

void HabilitaControles(QWidget* Container, bool Habilitar) {
    if (!Container) return;
    for (QWidget* w : controlesFilhos(Container)) {
        // The control's own children are switched first, then the control itself, so group boxes
        // and tab pages are followed to any depth.
        if (!controlesFilhos(w).empty()) HabilitaControles(w, Habilitar);
        ui::Control* c = dynamic_cast<ui::Control*>(w);
        // Plain edits turn read-only instead of disabled, so their text can still be selected and
        // copied. The other kinds are disabled.
        if (editSimples(w)) c->setReadOnly(!Habilitar);
        else if (qualquerEdit(w) || botaoOuCaixa(w) || dynamic_cast<ui::DBLookupComboBox*>(w) ||
                 dynamic_cast<ui::DBGrid*>(w))
            w->setEnabled(Habilitar);
    }
}

// Modo 0 locks and any other value opens the fields, but buttons and boxes are enabled just with
// 1. With 2, for example, the edits open while the buttons stay disabled.
void HabilitaEdicao(QWidget* Container, int Modo) {
    if (!Container) return;
    for (QWidget* w : controlesFilhos(Container)) {
        if (qualquerEdit(w) || dynamic_cast<ui::DBLookupComboBox*>(w) || dynamic_cast<ui::DBComboBox*>(w))
            HabilitaEdicaoControle(w, Modo != 0);
        else if (auto* dados = dynamic_cast<ui::DBRadioGroup*>(w)) dados->setReadOnly(Modo == 0);  // stays enabled
        else if (botaoOuCaixa(w)) w->setEnabled(Modo == 1);
        else if (controlesFilhos(w).size() > 1) HabilitaEdicao(w, Modo);
    }
}

void HabilitaEdicaoControle(QWidget* Controle, bool Editavel) {
    if (!Controle || !editavelPorCampo(Controle)) return;
    ui::Control* c = dynamic_cast<ui::Control*>(Controle);
    if (Editavel) {
        // Opening also enables the control, since HabilitaControles may have disabled it. Locking
        // leaves the enabled state alone and works through read-only, tab stop and colour.
        Controle->setEnabled(true);
        c->setReadOnly(false);
        c->setTabStop(true);
        c->setColor(ui::clWindow);
    } else {
        c->setReadOnly(true);
        c->setTabStop(false);
        c->setColor(ui::clMenu);
    }
}

void HabilitaEdicaoCampo(QWidget* Controle, bool Editavel) { HabilitaEdicaoControle(Controle, Editavel); }

void HabilitaDiferimento(const QString& CodigoSituacaoTributaria, ui::Edit* Edit, db::Field* Campo, int Diferimento) {
    // -1 asks for the value to be looked up by tax situation. With no code to look up it stays -1,
    // which ends in the locked branch below, as does a null result.
    if (Diferimento == -1 && !CodigoSituacaoTributaria.isEmpty()) {
        const Variant v = BuscaCampo(QStringLiteral("Palun_fis.Situacao_Tributaria"), QStringLiteral("diferimento"),
                                     QStringLiteral("codigo_situacao_tributaria"), QString(), CodigoSituacaoTributaria);
        Diferimento = core::VarIsNull(v) ? 0 : int(core::VarToInt(v));
    }
    if (Diferimento == 1) {
        Edit->setEnabled(true);
        Edit->setColor(ui::clWindow);
    } else {
        Edit->setEnabled(false);
        // Locking also clears the field to 0, so an earlier value does not remain behind a control
        // the user cannot change. Campo may be null, but Edit may not.
        if (Campo) Campo->setValue(0);
        Edit->setColor(ui::clMenu);
    }
}

void OrdenaBotoesBarra(ui::ToolBar* Barra) {
    if (!Barra) return;
    auto* layout = qobject_cast<QBoxLayout*>(Barra->layout());
    if (!layout) return;
    std::vector<QWidget*> controles;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget()) controles.push_back(w);
    // By Tag 0, 1, 2 …: the first control with each value; the others keep their order after them.
    std::vector<QWidget*> ordem;
    // With A, B, C, D tagged 2, 0, 0, 1, the loop picks B, D, A; C, the second with tag 0, follows
    // at the end. A tag not below the number of controls also goes to the end, in its old order.
    for (int tag = 0; tag < int(controles.size()); ++tag) {
        auto it = std::find_if(controles.begin(), controles.end(), [&](QWidget* w) {
            ui::Control* c = dynamic_cast<ui::Control*>(w);
            return c && c->Tag() == tag && std::find(ordem.begin(), ordem.end(), w) == ordem.end();
        });
        if (it != controles.end()) ordem.push_back(*it);
    }
    for (QWidget* w : controles)
        if (std::find(ordem.begin(), ordem.end(), w) == ordem.end()) ordem.push_back(w);
    // All are removed before any is put back, so index i is the final place. Spacers are not
    // removed and end up after the controls.
    for (QWidget* w : ordem) layout->removeWidget(w);
    for (int i = 0; i < int(ordem.size()); ++i) layout->insertWidget(i, ordem[i]);
    layout->activate();
}

void FocaControle(QWidget* Controle) {
    if (!Controle) return;
    // Outermost first, so each tab shows before the one inside it.
    std::vector<QWidget*> caminho;
    // Walks up to the window, putting each parent in front of its child.
    for (QWidget* w = Controle; w && !w->isWindow(); w = w->parentWidget()) caminho.insert(caminho.begin(), w);
    for (QWidget* w : caminho)
        if (auto* aba = dynamic_cast<ui::TabSheet*>(w)) aba->pageControl()->setActivePage(aba);
    // Focus comes after the tabs are switched, because a control on a hidden page cannot take it.
    if (ui::Control* c = dynamic_cast<ui::Control*>(Controle)) c->SetFocus();
    else Controle->setFocus(Qt::OtherFocusReason);
}
