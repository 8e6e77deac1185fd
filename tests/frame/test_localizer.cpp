// The grid texts' localiser: languages in file order, selection by index.
#include "platform/core/Exceptions.h"
#include "platform/ui/Localizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The second argument of translate is the fallback, returned while the localiser is inactive, for
// an unknown key and for an index without a language.
TEST(Localizer, SelectsTheLanguageByIndexOnlyWhenActive) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[English]\nsGridNoDataInfo=<No data to display>\n"
            "[Portuguese (Brazil)]\nsGridNoDataInfo=<Nenhum dado a exibir>\n; comment\n"
            "[Spanish]\nsGridNoDataInfo=<No hay datos>\n");
    // Closing writes out the buffered text before LoadFromFile reads the same path.
    f.close();

    ui::Localizer l;
    l.LoadFromFile(path);
    EXPECT_EQ(l.Languages(), (QStringList{"English", "Portuguese (Brazil)", "Spanish"}));
    // Indexes count from zero in file order, so 1 is Portuguese. The choice is kept while inactive
    // and takes effect with setActive.
    l.setLanguageIndex(1);
    EXPECT_EQ(l.translate(QStringLiteral("sGridNoDataInfo"), QStringLiteral("built-in")), QStringLiteral("built-in"));
    l.setActive(true);
    EXPECT_EQ(l.translate(QStringLiteral("sGridNoDataInfo"), QStringLiteral("built-in")), QStringLiteral("<Nenhum dado a exibir>"));
    EXPECT_EQ(l.translate(QStringLiteral("sOutro"), QStringLiteral("built-in")), QStringLiteral("built-in"));
    // Only three languages exist. The index is accepted without an error and translation falls
    // back to the built-in text.
    l.setLanguageIndex(9);
    EXPECT_EQ(l.translate(QStringLiteral("sGridNoDataInfo"), QStringLiteral("built-in")), QStringLiteral("built-in"));
}

TEST(Localizer, AFileThatCannotBeReadRaises) {
    QTemporaryDir dir;
    ui::Localizer l;
    EXPECT_THROW(l.LoadFromFile(dir.path()), core::Exception);  // a folder, not a file
}

}  // namespace
