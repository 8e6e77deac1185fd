#pragma once
// The form of the second- and fifth-generation search dialogs: tool bar, search panel,
// read-only grid over a query on Data_Base, the F3 and Esc items, Enter and double click.
// Open wraps the caller's statement between the markers; the search and the title click
// rewrite only the lines between them.
#include "frame/forms/PesquisaComum.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QPair>

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class GridColumn;
class MenuItem;
class PopupMenu;
class SpeedButton;
class ToolBar;
}  // namespace ui

// Values bound by name to the caller's statement (its numbers and texts never go into the text).
using ValoresPesquisa = QList<QPair<QString, core::Variant>>;

class TPesquisaForm : public ui::Form {
    Q_OBJECT
public:
    TPesquisaForm(QWidget* owner, const QString& name, const QStringList& operadores, const QString& itemPesquisa);
    ~TPesquisaForm() override;

    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
    ui::Panel* Panel1;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::Edit* Word_Search;
    ui::RadioButton* RadioMaiuscula;
    ui::RadioButton* RadioMinuscula;
    ui::RadioButton* RadioIdentico;
    ui::DBGrid* DBGrid1;
    std::unique_ptr<db::Query> Query;
    std::unique_ptr<db::DataSource> DataSource1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* MenuPesquisa;  // "&Pesquisar" or "&Localizar", F3
    ui::MenuItem* Cancelar1;     // Esc

    void DBGrid1TitleClick(ui::GridColumn& Column);

protected:
    // The search of the dialog (B_PesquisaClick / B_LocalizaClick).
    virtual void Pesquisa() = 0;
    // Steps 1 to 5 of Open; extra lines follow the markers.
    core::Variant Abre(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       const QStringList& depoisDosMarcadores, const ValoresPesquisa& valores = {});
    // After every opening of the query (the fifth generation hides ROWID).
    virtual void AposAbrir() {}
    // After the field list was filled and the defaults chosen.
    virtual void AposPreparar() {}
    void ExecutaPesquisa() { Pesquisa(); }
    // Writes the panel's condition between the markers and reopens (under the hour-glass).
    void AplicaCondicao();
    void Reabre();
    pesquisa::PainelPesquisa painel_;
    pgStyle estilo_ = pgWordSearch;
    QWidget* botaoPesquisa_ = nullptr;  // shown with the search panel
};
