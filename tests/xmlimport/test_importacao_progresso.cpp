// A long document tells on the waiting panel how far its lines went.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "platform/db/MemTable.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"

#include <QWindow>

namespace {

using namespace testing_importacao;

// Holds the cases that need a panel on a shown window but no import form; ProgressoImportacao
// below takes the same panel through a real import.
class PainelDeProgresso : public screen::ScreenTest {};

TEST_F(PainelDeProgresso, ALongPassIsToldEveryFewLinesAndThePanelComesBack) {
    QWidget forma;
    forma.resize(600, 400);
    auto* painel = new ui::Panel(&forma, QStringLiteral("pnlGerandoNota"), QStringLiteral("Aguarde, criando nota!"));
    painel->resize(300, 40);
    painel->setVisible(false);
    forma.show();
    screen::settle();
    // Qt paints a window only once it is exposed, so without this the captions compared below
    // could be missing for a reason unrelated to the progress.
    ASSERT_TRUE(forma.windowHandle() && forma.windowHandle()->isExposed());
    Pinturas pinturas(painel);
    const struct {
        int total;
        bool mostrar;
        // Empty when the pass must not be told, which also means that the panel must stay hidden.
        QStringList legendas;
    } casos[] = {
        {102, true,
         {"Aguarde, gravando item 0 de 102", "Aguarde, gravando item 25 de 102", "Aguarde, gravando item 50 de 102",
          "Aguarde, gravando item 75 de 102", "Aguarde, gravando item 100 de 102", "Aguarde, gravando item 102 de 102"}},
        {100, true,
         {"Aguarde, gravando item 0 de 100", "Aguarde, gravando item 25 de 100", "Aguarde, gravando item 50 de 100",
          "Aguarde, gravando item 75 de 100", "Aguarde, gravando item 100 de 100"}},
        {99, true, {}},     // too short to be told
        {5000, false, {}},  // unattended or not on screen
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        // One recorder serves every case, so the captions of the case before must go first.
        pinturas.legendas.clear();
        {
            // The inner braces end its life before the checks that follow, which look at the panel
            // it leaves behind.
            importacao::ProgressoLinhas progresso(painel, QStringLiteral("gravando"), c.total, c.mostrar);
            EXPECT_EQ(painel->isVisible(), !c.legendas.isEmpty());
            // Every 25th line is told and so is the last: 102 adds a caption after 100, while for
            // 100 the two coincide and give one.
            for (int i = 1; i <= c.total; ++i) progresso.passo(i);
        }
        EXPECT_EQ(pinturas.legendas, c.legendas);
        EXPECT_FALSE(painel->isVisible());
        EXPECT_EQ(painel->Caption(), QStringLiteral("Aguarde, criando nota!"));
    }
}

class ProgressoImportacao : public CategoriaAlimentos {};

// The real document's six lines copied into 102 (each copy numbered on): the mapping tells its
// lines as it reads them, and builds every one.
TEST_F(ProgressoImportacao, TheMappingOfALongDocumentTellsItsLines) {
    // 17 copies of six lines make 102, just past the 100 from which a pass is told.
    const QByteArray xml = comLinhasRepetidas(documento("nfe400", kQuinoa), 17);
    auto& f = cria(xml, QStringLiteral("NFE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    Pinturas pinturas(f.pnlGerandoNota);
    confirma(f, QStringLiteral("700"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 102);
    // value(0) gives an empty string when nothing was recorded, so a silent import fails here
    // without an out-of-range access.
    EXPECT_EQ(pinturas.legendas.value(0), QStringLiteral("Aguarde, lendo item 0 de 102"));
    EXPECT_TRUE(pinturas.legendas.contains(QStringLiteral("Aguarde, lendo item 50 de 102")));
    EXPECT_TRUE(pinturas.legendas.contains(QStringLiteral("Aguarde, lendo item 102 de 102")));
    EXPECT_FALSE(f.pnlGerandoNota->isVisible());
    EXPECT_EQ(f.pnlGerandoNota->Caption(), QStringLiteral("Aguarde, criando nota!"));
}

}  // namespace
