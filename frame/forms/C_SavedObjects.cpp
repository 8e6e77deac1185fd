/*
 * Locks a form by walking its component tree and storing the state of its speed buttons, menu
 * items and grids before changing it, then unlocks it by replaying the list. The caller owns the
 * list and the count and must keep both unchanged between the two calls. Entering twice without
 * leaving would record the locked states as the ones to restore.
 */
#include "frame/forms/C_SavedObjects.h"

#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

namespace {

const QString Sair = QStringLiteral("B_Sair"), Sair1 = QStringLiteral("Sair1");
const QString ClasseBotao = QStringLiteral("TSpeedButton"), ClasseMenu = QStringLiteral("TMenuItem"),
              ClasseGrade = QStringLiteral("TDBGrid");

// The form's own components: its children and theirs, but not what a sub-dialog it owns holds.
void componentesDoForm(QObject* pai, QList<QObject*>& componentes) {
    for (QObject* c : pai->children()) {
        componentes << c;
        if (!qobject_cast<ui::Form*>(c)) componentesDoForm(c, componentes);
    }
}

}  // namespace

void EntraModoSomenteLeitura(ui::Form& form, TSavedObjects& SavedObjects, int& SavedObjectsCount) {
    SavedObjects.clear();
    TSavedObject mostra;
    mostra.SavedObject = &form;
    mostra.OnShow = form.OnShow;
    SavedObjects.push_back(std::move(mostra));
    // Cleared only after the copy above is stored; while locked, showing the form does not run its
    // usual handler.
    form.OnShow = nullptr;
    QList<QObject*> componentes;
    componentesDoForm(&form, componentes);
    for (QObject* c : componentes) {
        TSavedObject s;
        s.SavedObject = c;
        if (auto* b = qobject_cast<ui::SpeedButton*>(c); b && b->objectName() != Sair) {
            s.SavedClass = ClasseBotao;
            s.Enabled = b->isEnabled();
            b->setEnabled(false);
        } else if (auto* m = qobject_cast<ui::MenuItem*>(c); m && m->objectName() != Sair1) {
            s.SavedClass = ClasseMenu;
            s.Enabled = m->Enabled();
            m->setEnabled(false);
        } else if (auto* g = qobject_cast<ui::DBGrid*>(c)) {
            s.SavedClass = ClasseGrade;
            s.ReadOnly = g->ReadOnly();
            g->setReadOnly(true);
        } else {
            // B_Sair and Sair1 fail the name tests and end up here unrecorded, so the way out
            // keeps its state.
            continue;
        }
        SavedObjects.push_back(std::move(s));
    }
    SavedObjectsCount = int(SavedObjects.size());
}

void SaiModoSomenteLeitura(ui::Form& form, TSavedObjects& SavedObjects, int& SavedObjectsCount) {
    // With a count of 0 nothing runs, so leaving without having entered does not overwrite the
    // form's show handler.
    for (int i = 0; i < SavedObjectsCount && i < int(SavedObjects.size()); ++i) {
        TSavedObject& s = SavedObjects[size_t(i)];
        if (i == 0) {
            form.OnShow = s.OnShow;
            continue;
        }
        // The QPointer turns null when a control was destroyed during the mode; its entry is
        // skipped.
        if (!s.SavedObject) continue;
        if (s.SavedClass == ClasseBotao) qobject_cast<ui::SpeedButton*>(s.SavedObject)->setEnabled(s.Enabled);
        else if (s.SavedClass == ClasseMenu) qobject_cast<ui::MenuItem*>(s.SavedObject)->setEnabled(s.Enabled);
        else if (s.SavedClass == ClasseGrade) qobject_cast<ui::DBGrid*>(s.SavedObject)->setReadOnly(s.ReadOnly);
    }
    SavedObjects.clear();
    SavedObjectsCount = 0;
}
