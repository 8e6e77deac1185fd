#pragma once
// Qt's own texts (the standard buttons, the file and print dialogs) in the user's language.
#include <QString>

namespace ui {

// The Qt catalogue of a language of the system: 1 Portuguese, 2 Spanish, 3 English.
QString QtCatalogue(int language);
// Installs that catalogue in the application, replacing the one installed before; false when
// its file is not installed (Qt then keeps its built-in English).
bool InstallQtTranslations(int language);

}  // namespace ui
