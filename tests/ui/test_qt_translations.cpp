// Qt's own texts in the user's language: the standard buttons of every message box and dialog.
#include "platform/ui/QtTranslations.h"
#include "tests/support/Screen.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(QtTranslations, TheStandardButtonsSpeakTheLanguageOfTheSession) {
    screen::ensureApplication();
    const struct {
        int idioma;
        const char* catalogo;
        const char* sim;
        const char* cancelar;
    } casos[] = {
        {1, "qtbase_pt_BR", "&Sim", "Cancelar"},
        {2, "qtbase_es", "&Sí", "Cancelar"},
        {3, "qtbase_en", "&Yes", "Cancel"},  // English last: the process is left as Qt starts
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.catalogo);
        EXPECT_EQ(ui::QtCatalogue(c.idioma), QLatin1String(c.catalogo));
        ASSERT_TRUE(ui::InstallQtTranslations(c.idioma)) << "Debian package qt6-translations-l10n";
        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("Deseja gravar?"),
                          QMessageBox::Yes | QMessageBox::Cancel);
        EXPECT_EQ(caixa.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.sim));
        EXPECT_EQ(caixa.button(QMessageBox::Cancel)->text(), QString::fromUtf8(c.cancelar));
    }
}

}  // namespace
