#pragma once
// The first-generation filter: a free selection criterion over the list's columns,
// helped by buttons that append comparisons, and a sort list. The result wraps the list's
// initial statement in an outer select, so successive filters replace each other. The
// criterion is checked to be one condition (no second statement, no comment, balanced
// parentheses) and tested on the server before it is accepted.
#include "frame/forms/C_FiltroLista.h"
#include "platform/core/Variant.h"
#include "platform/db/Types.h"
#include "platform/ui/Form.h"

#include <memory>
#include <vector>

namespace db {
class Query;
}  // namespace db
namespace ui {
class CheckBox;
class GroupBox;
class Label;
class ListBox;
class Memo;
class PageControl;
class SpeedButton;
class TabSheet;
class ToolBar;
}  // namespace ui

// One parameter of the list query: value, name and data type (the lists keep the same).
using TValorParametro = ParametroFiltro;

class TF_FiltroGlobal : public ui::Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* owner = nullptr);
    ~TF_FiltroGlobal() override;

    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabCriterio;
    ui::TabSheet* TabClassificacao;
    ui::ListBox* ListFieldWhere;
    ui::Memo* MemoWhere;
    ui::SpeedButton* SpeedButton1;  // "&Limpar"
    ui::SpeedButton* SpeedButton2;  // "&Restaurar"
    ui::GroupBox* GroupOperadores;
    ui::SpeedButton *B_Igual, *B_Diferente, *B_Menor, *B_MenorIgual, *B_Maior, *B_MaiorIgual;
    ui::SpeedButton *B_Iniciado, *B_Contendo, *B_Finalizado, *B_Periodo;
    ui::SpeedButton *B_E, *B_OU, *B_AbreParenteses, *B_FechaParenteses;
    ui::ListBox* ListFieldOrder;
    ui::ListBox* ListFieldOrderSelect;
    ui::SpeedButton* B_adiciona;
    ui::SpeedButton* B_Remove;
    ui::CheckBox* ckDesc;
    std::unique_ptr<db::Query> Query1;

    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    QString ResultCommand;
    std::vector<TValorParametro> ParametersValues;
    int ParametersCount = 0;

    // The new statement on OK (hidden: always); the list's current statement on cancel.
    QString Filtro(db::Query& MainTable, bool Oculto);
    QString Expressao(const QString& titulo, const QString& operador);
    // 1 "Iniciado por", 2 "Contendo", 3 "Finalizado por".
    QString ExpressaoLike(int opcao);
    void B_OKClick(QObject* Sender);
    void B_adicionaClick(QObject* Sender);
    void B_RemoveClick(QObject* Sender);

    // Why a criterion cannot stand as one condition of the wrapped select; empty when it can.
    static QString ProblemaNoCriterio(const QString& criterio);

    // The sort list as field names (a descending one followed by " desc"), whatever the lists show.
    QStringList OrdemEscolhida() const;
    void setOrdemEscolhida(const QStringList& entradas);

private:
    QString CampoSelecionado() const;
    // A field's entry in the lists: its caption when it has one (its name otherwise), the name kept with it.
    void acrescentaCampo(ui::ListBox* lista, const QString& entrada);
    QString Formata(const QString& valor) const;
    QString Periodo();
    void Acrescenta(const QString& texto);
    db::Query* MTable = nullptr;
    QString StrWhere;
};
