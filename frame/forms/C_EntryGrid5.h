#pragma once
// Second-generation browse list: the filter criteria kept as rows of a cached table, the
// second filter dialog, and the buttons enabled by whether the main table has rows.
#include "frame/forms/C_FiltroLista.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

#include <QStringList>

#include <map>
#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class DBGrid;
class GridColumn;
class MenuItem;
class PopupMenu;
class Translator;
}  // namespace ui

class TF_EntryGrid5 : public ui::Form {
public:
    explicit TF_EntryGrid5(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_EntryGrid5"));
    ~TF_EntryGrid5() override;

    ui::PopupMenu* PopupMenu1;
    ui::MenuItem *Novo1, *Altera1, *Exclui1, *N1, *Filtro1, *Imprime1, *N2, *Sair1;
    ui::Panel* Template_Panel1;
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton *B_Novo, *B_Altera, *B_Exclui, *B_Localiza, *B_Pesquisa_Principal, *B_Filtro, *B_Print, *B_Sair;
    ui::Translator* siLang_F_EntryGrid5;

    // The main table: the descendant sets its SQL text and update statements.
    std::unique_ptr<db::UpdateSql> UPD_MainTable;
    std::unique_ptr<db::Query> MainTable;
    std::unique_ptr<db::DataSource> DS_MainTable;
    // The criteria rows kept between uses of the filter dialog; nothing is written anywhere.
    std::unique_ptr<db::UpdateSql> Upd_Criterio;
    std::unique_ptr<db::Query> Q_Criterio_Filtro2;

    FiltroGlobal2Lista* F_FiltroGlobal2 = nullptr;  // while the dialog is open
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QObject* Report = nullptr;
    ui::DBGrid* Grid = nullptr;
    ui::DBGrid* cxGridTV = nullptr;
    ui::DBGrid* cxGridBandTV = nullptr;
    QStringList ReportFields;
    QString Log_Palun;

    void Ativa_Desativa_Botoes();
    // Ascending sort by a data grid's column.
    void CliqueTitulo(ui::GridColumn& Column);
    // Sort by a view's column in the direction the view shows: a click on the column sorted
    // ascending sorts it descending, any other click ascending.
    void CliqueTituloCxGrid(ui::DBGrid& pGrid, ui::GridColumn& Column);

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormClose(QObject* Sender, ui::TCloseAction& Action);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_FiltroClick(QObject* Sender);
    virtual void B_LocalizaClick(QObject* Sender);
    virtual void B_PrintClick(QObject* Sender);
    virtual void B_AlteraClick(QObject* Sender);
    virtual void B_ExcluiClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    void MainTableAfterOpen(db::DataSet& DataSet);
    void MainTableAfterPost(db::DataSet& DataSet);
    void MainTableAfterDelete(db::DataSet& DataSet);

protected:
    QVBoxLayout* Corpo;

private:
    // Per view: the column it is sorted by and whether ascending.
    std::map<const ui::DBGrid*, std::pair<const ui::GridColumn*, bool>> ordemDaVista_;
};

// Empties the target (close and open) and appends every source row, fields by position.
void CopiaRegistrosQuery(db::DataSet& Origem, db::DataSet& Destino);
