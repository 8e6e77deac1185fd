// The exports as the host finds them by name, and what the print exports show for now.
#include "ScriptedDialogsScope.h"
#include "frame/Exports.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(Exports, EveryPrintExportIsFoundByNameAndNamesItsLayout) {
    testing_frame::ScriptedDialogsScope dialogs;
    int n = 0;
    for (const auto& e : frame::kExportacoesImpressao) {
        SCOPED_TRACE(e.exportacao);
        auto fn = reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, e.exportacao));
        ASSERT_NE(fn, nullptr);
        dialogs->expect(QString::fromLatin1(e.layout));
        fn(nullptr, nullptr, 1234);
        ++n;
        ASSERT_EQ(dialogs->messages().size(), n);
        EXPECT_EQ(dialogs->messages().last().type, ui::mtInformation);
        EXPECT_TRUE(dialogs->messages().last().text.contains(QStringLiteral("ainda não está disponível")));
    }
    EXPECT_EQ(n, 18);
    LibExit();
}

TEST(Exports, EntryPointsAreFoundByName) {
    for (const char* name : {"DBSync", "LibExit", "Ex_F_Nota_Entrada_Novo"}) EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

TEST(Exports, LibExitWorksWithoutDBSyncAndTwice) {
    LibExit();
    InicializaBiblioteca();
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_FALSE(DataModule_Library->Database1.Connected());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());
    LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), nullptr);
    LibExit();
}

}  // namespace
