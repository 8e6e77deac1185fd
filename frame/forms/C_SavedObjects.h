#pragma once
// Read-only mode of the record details: the form's show handler, the speed buttons and menu
// items (but Sair) and the data grids are recorded with their state, then disabled or made
// read-only; leaving the mode gives each its recorded state back.
#include "platform/ui/Form.h"

#include <QPointer>

#include <vector>

struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    ui::NotifyEvent OnShow;  // entry 0 only
};

// Entry 0 holds the show handler; the controls follow. Not bounded: every control is recorded.
using TSavedObjects = std::vector<TSavedObject>;

// Records and locks the form's controls. SavedObjects is emptied first.
void EntraModoSomenteLeitura(ui::Form& form, TSavedObjects& SavedObjects, int& SavedObjectsCount);
// Gives the recorded states and the show handler back; SavedObjectsCount := 0.
void SaiModoSomenteLeitura(ui::Form& form, TSavedObjects& SavedObjects, int& SavedObjectsCount);
