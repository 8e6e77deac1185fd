#pragma once
// What the shared search dialogs have in common: the marker comments of the wrapped
// statement, the search panel with field, operator, text and case choice, the condition
// written between the markers with the typed value bound, the title-click sort and the
// grid's columns taken from the query's fields.
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/core/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class QBoxLayout;
class QWidget;
namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class ComboBox;
class DBGrid;
class Edit;
class Form;
class MenuItem;
class Panel;
class PopupMenu;
class RadioButton;
}  // namespace ui

enum pgStyle { pgSingle, pgWordSearch };

namespace pesquisa {

inline const QString& MarcadorWhere = MarcaWhere;
inline const QString& MarcadorOrderBy = MarcaOrderBy;
// The search windows' title, without the trailing blank of the old caption: the window
// manager adds " — " and the program's name after it.
inline const QString TituloPesquisa = QStringLiteral("Pesquisa ");
// The bound parameter that carries the typed search value.
inline const QString ParametroValor = QStringLiteral("VALOR_PESQUISA");

// A comparison of the search: the SQL after the column and the value bound to it.
struct Comparacao {
    QString sql;
    QString valor;
};

// "Contendo", "Iniciado", "Finalizado" give LIKE with the trimmed value and its % signs;
// =, <, <=, >, >=, <> compare with the trimmed value as text.
Comparacao Predicado(const QString& operador, const QString& valor);

// A name as a quoted identifier, embedded double quotes doubled.
inline QString Identificador(const QString& nome) { return CampoEntreAspas(nome); }

// The last line that is exactly the marker (blanks around ignored), or -1. The wrapper's
// markers come after the caller's statement, which may carry markers of its own.
int LinhaMarcador(const db::Query& query, const QString& marcador);

// The search panel: field list, operator list, text and the three case buttons.
struct PainelPesquisa {
    ui::Panel* Panel1;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::Edit* Word_Search;
    ui::RadioButton* RadioMaiuscula;
    ui::RadioButton* RadioMinuscula;
    ui::RadioButton* RadioIdentico;
    QBoxLayout* linha;  // the panel's row, for a search button of its own

    PainelPesquisa(QWidget* owner, const QStringList& operadores);
    // "WHERE " + the column expression by the case choice + the comparison; the value
    // (cased as the column) goes in valor.
    QString Condicao(QString& valor) const;
};

// Replaces the lines between the two markers by the condition's lines, its value bound.
void EscreveCondicao(db::Query& query, const QStringList& condicao, const QString& valor);
// Replaces the order part after the ORDER BY marker by an ascending order on the field.
void OrdenaPorCampo(db::Query& query, const QString& campo);
// The grid's columns become the dataset's fields in select order, titled by their names.
void ColunasDosCampos(ui::DBGrid& grid, db::DataSet& dados);

// The lookups' top: the dialogs' tool bar made white, OK ending with the result OK, and
// the hidden Tabela; Coloca puts a dialog's own buttons after Cancela, then Tabela.
struct BarraPesquisa : BarraDialogo {
    ui::SpeedButton* B_Tabela;
    void Coloca(std::initializer_list<QWidget*> proprios = {}) const;
};
BarraPesquisa CriaBarraPesquisa(QWidget* form);
// The bar made and placed, its buttons kept in the form's members of the same names; answers
// the form's layout for what comes under it.
template <class F>
QVBoxLayout* MontaBarraPesquisa(F& form) {
    const BarraPesquisa barra = CriaBarraPesquisa(&form);
    form.ToolBar1 = barra.ToolBar1;
    form.B_OK = barra.B_OK;
    form.B_Cancela = barra.B_Cancela;
    form.B_Tabela = barra.B_Tabela;
    barra.Coloca();
    return barra.layout;
}

// The grid of a lookup over its query "Query" on Data_Base, read-only; the query and its
// data source go into the form's members.
ui::DBGrid* CriaGradePesquisa(QWidget* form, std::unique_ptr<db::Query>& query,
                              std::unique_ptr<db::DataSource>& fonte);

// The keys and mouse of the lookups: Enter in the search text searches and then moves to
// the grid, Enter and a double click in the grid confirm (a double click may first run a
// step of its own), and the menu PopupMenu1 holds the search item (F3) and Cancelar1 (Esc),
// on the whole form or on the grid alone.
struct TeclasPesquisa {
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* itemPesquisa;
    ui::MenuItem* Cancelar1;
};
enum class AlcanceMenu { Form, Grade };
TeclasPesquisa LigaTeclasPesquisa(ui::Form& form, ui::Edit& texto, ui::DBGrid& grade, const QString& captionItem,
                                  AlcanceMenu alcance, std::function<void()> pesquisa,
                                  std::function<void()> antesDoDuploClique = {});

QStringList NomesDosCampos(const db::DataSet& dados);

}  // namespace pesquisa
