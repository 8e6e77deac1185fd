// The exports as the host finds them by name; a print export that cannot print fails.
#include "ScriptedDialogsScope.h"
#include "frame/Exports.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Waiting.h"
#include "platform/ui/WaitWindow.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(Exports, EveryPrintExportIsFoundByNameAndReportsThatNothingWasPrinted) {
    testing_frame::ScriptedDialogsScope dialogs;
    int n = 0;
    for (const auto& e : frame::kExportacoesImpressao) {
        SCOPED_TRACE(e.exportacao);
        auto fn = reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, e.exportacao));
        ASSERT_NE(fn, nullptr);
        // The caller gets the failure: no return as if the invoice had been printed.
        EXPECT_THROW(fn(nullptr, nullptr, 1234), core::Exception);
        ++n;
    }
    EXPECT_EQ(n, 18);
    EXPECT_TRUE(dialogs->messages().isEmpty());
    LibExit();
}

TEST(Exports, EntryPointsAreFoundByName) {
    for (const char* name : {"DBSync", "LibExit", "Ex_F_Nota_Entrada_Novo"}) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    }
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

// Outside calls wait through the wait window while the library is loaded; LibExit gives the
// process back the waiter it had.
TEST(Exports, TheWaitWindowIsOnWhileTheLibraryIsLoaded) {
    LibExit();
    using Funcao = void (*)(core::PendingWork&);
    const Funcao propria = [](core::PendingWork& w) { core::waitBlocking(w); };
    const core::Waiter anterior = core::setWaiter(propria);
    InicializaBiblioteca();
    core::Waiter atual = core::setWaiter(nullptr);
    ASSERT_TRUE(atual.target<Funcao>());
    EXPECT_EQ(*atual.target<Funcao>(), &ui::waitWithWindow);
    core::setWaiter(atual);
    LibExit();
    atual = core::setWaiter(anterior);
    ASSERT_TRUE(atual.target<Funcao>());
    EXPECT_EQ(*atual.target<Funcao>(), propria);
}

}  // namespace
