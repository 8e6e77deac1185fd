#pragma once
// How both listings lay out their columns: one title and one data text per grid column, each
// 10 units after the last one; landscape at the first column that does not fit in portrait;
// the columns that do not fit even then are left out.
#include "frame/forms/U_Relatorio_Default.h"

#include "platform/core/ScopeGuard.h"

#include <utility>
#include <vector>

namespace ui {
class DBGrid;
class GridColumn;
}  // namespace ui

struct ColunaListagem {
    QString titulo;
    QString campo;
    int largura = 0;  // design units
    int alinhamentoTitulo = Qt::AlignLeft;
    int alinhamentoValor = Qt::AlignLeft;
};

struct BandasListagem {
    report::Band* ColumnHeaderBand1;
    report::Band* DetailBand1;
    double alturaTitulo;  // design units
    double alturaDado;
};

// The pipeline every listing prints its grid's rows from.
inline const QString kPipelineListagem = QStringLiteral("Listagem");

// Binds the report to the grid's dataset; false (and nothing bound) without one.
bool LigaDadosListagem(MolduraRelatorio& Relatorio, ui::DBGrid& Grid);
void MontaColunasListagem(MolduraRelatorio& Relatorio, const BandasListagem& Bandas,
                          const std::vector<ColunaListagem>& Colunas);
// The caption shown on the grid's title (the field's label when the column has none).
QString TituloColunaGrade(const ui::GridColumn& Coluna);

// The browse lists' print: a new listing into its unit global, built from the grid, titled,
// previewed and freed (also on failure).
template <class Listagem, class Grade>
void MostraListagemDe(Listagem*& Global, Grade&& Grid, const QString& Titulo) {
    const auto libera = core::onScopeExit([&global = Global] { delete std::exchange(global, nullptr); });
    delete std::exchange(Global, new Listagem);
    Global->CriaRelatorio(std::forward<Grade>(Grid));
    Global->QRLabel1->caption = Titulo;
    Global->Preview();
}
