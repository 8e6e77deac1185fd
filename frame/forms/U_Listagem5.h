#pragma once
// The automatic listing of the second-generation browse lists, from a data grid, a table view
// or a banded table view. Our one grid serves all three; the view kinds are told apart by the
// small wrappers below, as the lists hand them over.
#include "frame/forms/U_Relatorio_Default.h"

namespace ui {
class DBGrid;
}

struct TcxGridDBTableView {
    ui::DBGrid& Grid;
};
struct TcxGridDBBandedTableView {
    ui::DBGrid& Grid;
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    report::Band* ColumnHeaderBand1;
    report::Band* DetailBand1;

    // Every column, visible or not; numbers to the right.
    void CriaRelatorio(ui::DBGrid& Grid);
    // Every column, visible or not; texts, numbers and dates to the right.
    void CriaRelatorio(TcxGridDBTableView cxGridTV);
    // Visible columns only; aligned as the table view.
    void CriaRelatorio(TcxGridDBBandedTableView cxGridBDTV);
};

extern TF_Listagem5* F_Listagem5;

// The list's print button: builds the listing into F_Listagem5, sets its title, previews it and
// frees it (also on failure).
void MostraListagem5(ui::DBGrid& Grid, const QString& Titulo);
void MostraListagem5(TcxGridDBTableView cxGridTV, const QString& Titulo);
void MostraListagem5(TcxGridDBBandedTableView cxGridBDTV, const QString& Titulo);
