/*
 * Picks the Qt catalogue for a language number and keeps at most one such translator installed in
 * the application.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace ui {

QString QtCatalogue(int language) {
    switch (language) {
    case 2: return QStringLiteral("qtbase_es");
    case 3: return QStringLiteral("qtbase_en");
    default: return QStringLiteral("qtbase_pt_BR");
    }
}

bool InstallQtTranslations(int language) {
    // Keeps the translator alive after the call, since Qt stores only the pointer.
    static std::unique_ptr<QTranslator> installed;
    auto translator = std::make_unique<QTranslator>();
    // Loaded before the old one is removed, so a failure leaves the current language working.
    if (!translator->load(QtCatalogue(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    if (installed) QCoreApplication::removeTranslator(installed.get());
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

}  // namespace ui
