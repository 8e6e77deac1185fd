#pragma once
// Browse list: the rows of one cached query, its main table, with Novo, Altera, Exclui, Filtro,
// Imprime and Sair, the session's rights, the filter dialog and the title-click sort.
#include "frame/forms/C_FiltroLista.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

#include <QStringList>

namespace db {
class Query;
}
namespace ui {
class DBGrid;
class GridColumn;
class MenuItem;
class PopupMenu;
}  // namespace ui

class TF_EntryGrid2 : public ui::Form {
public:
    explicit TF_EntryGrid2(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_EntryGrid2"));

    ui::PopupMenu* PopupMenu1;
    ui::MenuItem *Novo1, *Altera1, *Exclui1, *N1, *Filtro1, *Imprime1, *N2, *Sair1, *N3, *Permisses1;
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton *B_Novo, *B_Altera, *B_Exclui, *B_Filtro, *B_Print, *B_Sair;

    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    db::Query* MainTableFiltro = nullptr;
    QObject* Report = nullptr;
    ui::DBGrid* Grid = nullptr;
    ui::DBGrid* cxGridTV = nullptr;
    ui::DBGrid* cxGridBandTV = nullptr;
    QStringList ReportFields;
    db::Query* MainTable = nullptr;
    QString Log_Palun;

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

    // The saved filter plus an extra condition, without showing the dialog. Values the condition
    // names as parameters come in Valores, bound by name (and the list is always reopened then).
    void AplicaFiltro(const QString& Condicao, const ParametrosFiltro& Valores = {});
    // The current row read again from the server, in the cache only: nothing is written.
    void AtualizaValueFields(const QString& pChaveUnica);
    // Sorts by the clicked column: ascending, descending, ascending ...
    void OnCliqueTitulo(ui::GridColumn& Column);

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_AlteraClick(QObject* Sender);
    virtual void B_ExcluiClick(QObject* Sender);
    virtual void B_PrintClick(QObject* Sender);
    virtual void B_FiltroClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);

protected:
    QVBoxLayout* Corpo;

private:
    void filtra(bool oculto, const QString& condicao, const ParametrosFiltro& valores);
};

// Sorts the column's query by it, with no direction, at the ORDER BY marker.
void OrdenaDataSetPorColuna(ui::GridColumn& Column);
