// The host's entry to the list: the server's clock against the local one, modal and not.
#include "test_nota_entrada_lista_fixture.h"

#include "entry/Exports.h"
#include "frame/U_Library.h"
#include "platform/db/ServerHooks.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <string>

#include "NomeDoCaso.h"

namespace testing_entry {
namespace {

class ExportacaoDaLista : public ListaNotasEntrada, public ::testing::WithParamInterface<double> {};

TEST_P(ExportacaoDaLista, TheServersClockDecidesWhetherTheListOpens) {
    const double diferenca = GetParam();
    db::setServerClock([diferenca] { return core::Now() + diferenca; });
    const bool abre = std::abs(diferenca) <= 0.125;
    if (abre)
        modal().expect(QStringLiteral("F_Nota_Entrada_Novo"), [](ui::Form& f) {
            EXPECT_EQ(&f, F_Nota_Entrada_Novo);
            f.setModalResult(ui::mrCancel);
        });
    else
        dialogs().expect(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    Ex_F_Nota_Entrada_Novo(nullptr, true);
    EXPECT_EQ(modal().shown().size(), abre ? 1 : 0);
    if (!abre) {
        EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
    }
    EXPECT_EQ(F_Nota_Entrada_Novo, nullptr);
    // The list was freed: the supply flag is back to 0 when it was shown.
    if (abre) {
        EXPECT_EQ(texto(QStringLiteral("select palun_mat.pkg_nota_entrada.get_nota_suprimento from dual")), QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Differences, ExportacaoDaLista, ::testing::Values(0.0, 0.125, -0.125, 0.126, -0.126),
                         nome_do_caso::nomePor([](double dias) {
                             if (dias == 0) return std::string("servidor_na_mesma_hora");
                             return std::string(dias < 0 ? "servidor_atras_" : "servidor_adiante_") +
                                    std::to_string(int(std::lround(std::abs(dias) * 1000))) + "_milesimos_de_dia";
                         }));

TEST_F(ListaNotasEntrada, TheModelessExportShowsTheListAndKeepsIt) {
    Ex_F_Nota_Entrada_Novo(nullptr, false);
    ASSERT_NE(F_Nota_Entrada_Novo, nullptr);
    lista.reset(F_Nota_Entrada_Novo);
    EXPECT_TRUE(lista->isVisible());
    EXPECT_TRUE(modal().shown().isEmpty());
}

// The host frees the library's remaining forms after LibExit, when the session is gone.
TEST_F(ListaNotasEntrada, AModelessListIsFreedAfterLibExit) {
    Ex_F_Nota_Entrada_Novo(nullptr, false);
    ASSERT_NE(F_Nota_Entrada_Novo, nullptr);
    LibExit();
    EXPECT_NO_THROW(ui::Free(F_Nota_Entrada_Novo));
    EXPECT_EQ(F_Nota_Entrada_Novo, nullptr);
}

// The demo month of both companies, as the host shows it.
TEST_F(ListaNotasEntrada, TheDemoMonthOfBothCompanies) {
    abreLista();
    lista->Combo_Empresa->setKeyValue(0);
    lista->DataInicialEd->setDate(QDate(2000, 1, 1));
    lista->DataFinalEd->setDate(QDate(2100, 1, 1));
    for (ui::CheckBox* c : {lista->CkbFechadas, lista->CkbCanceladas}) c->setChecked(true);
    screen::click(lista->btnLocaliza);
    EXPECT_GE(q().RecordCount(), 30);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT codigo_empresa) FROM palun_mat.nota_entrada")), 2);
    lista->resize(1500, 700);
    // Every column as wide as its title and the widest text of the rows read at once (fifty),
    // whatever the first row holds.
    ui::DBGrid& grade = *lista->view_NotasEntrada;
    const QFontMetrics fonte(grade.font());
    for (const char* campo : {"DESC_SITUACAO", "NOME_CLIENTE_FORNECEDOR", "DATA_EMISSAO", "VALOR_TOTAL"}) {
        SCOPED_TRACE(campo);
        ui::GridColumn* coluna = grade.columnByField(QLatin1String(campo));
        ASSERT_TRUE(coluna);
        int maior = fonte.horizontalAdvance(coluna->Caption());
        int lidas = 0;
        for (q().First(); !q().Eof() && lidas < 50; q().Next(), ++lidas)
            maior = std::max(maior, fonte.horizontalAdvance(q().FieldByName(QLatin1String(campo)).DisplayText()));
        EXPECT_GE(grade.columnWidth(coluna->Index()), maior);
    }
    q().First();
    screen::snapshot(lista.get(), QStringLiteral("nota_entrada_lista_demo"));
}

}  // namespace
}  // namespace testing_entry
