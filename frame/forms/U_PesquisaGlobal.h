#pragma once
// The first-generation lookup: the caller writes the whole statement into Query (with the
// parameter WordSearch when searching by word), sets ResultField and WordSearch, and Open
// shows the rows and returns one column of the chosen row; GetResults reads the others.
#include "frame/forms/PesquisaComum.h"
#include "platform/ui/Form.h"

#include <memory>
#include <vector>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class GridColumn;
class Label;
class MenuItem;
class PopupMenu;
class SpeedButton;
class ToolBar;
}  // namespace ui

class TF_PesquisaGlobal : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal() override;

    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
    ui::Panel* Panel1;
    ui::Label* Label1;  // "Modo de Pesquisa:"
    ui::RadioButton* RadioButton1;  // "Conteúdo"
    ui::RadioButton* RadioButton2;  // "Iniciado por"
    ui::RadioButton* RadioButton3;  // "Finalizado por"
    ui::Edit* Word_Search;
    ui::SpeedButton* B_Pesquisa;
    ui::DBGrid* DBGrid1;
    std::unique_ptr<db::Query> Query;
    std::unique_ptr<db::DataSource> DataSource1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Pesquisar1;  // F3 in the grid
    ui::MenuItem* Cancelar1;   // Esc in the grid

    int ResultField = 1;
    bool WordSearch = false;

    core::Variant Open();
    // Column index (1-based) of the row confirmed by the last Open.
    core::Variant GetResults(int index) const;

    void FormShow(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1TitleClick(ui::GridColumn& Column);

private:
    void PreencheParametro();
    std::vector<core::Variant> Results;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

// Sorts the grid's query by the clicked column, alternating ascending and descending; a
// click on the column the statement already sorts by removes the order. "Erro no filtro!"
// and the statement as it was when the new one fails.
void OrdenaDBGridPorColuna(ui::DBGrid& Grid, ui::GridColumn& Column);
