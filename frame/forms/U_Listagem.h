#pragma once
// The automatic listing of the first-generation browse lists: one printed column per visible
// column of a data grid, laid out at run time.
#include "frame/forms/U_Relatorio_Default.h"

namespace ui {
class DBGrid;
}

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();

    report::Band* ColumnHeaderBand1;
    report::Band* DetailBand1;

    // Visible columns only, each aligned as the grid shows it; without a dataset nothing is built.
    void CriaRelatorio(ui::DBGrid& Grid);
};

extern TF_Listagem* F_Listagem;

// The list's print button: builds the listing of the grid into F_Listagem, sets its title,
// previews it and frees it (also on failure).
void MostraListagem(ui::DBGrid& Grid, const QString& Titulo);
