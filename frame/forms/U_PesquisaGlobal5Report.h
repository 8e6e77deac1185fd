#pragma once
// The lookup that returns a list: the caller's statement in a grid with an optional
// check-box column for marking several rows, an optional filter on an active flag and the
// typed search of the fifth generation. The caller fills parametrosPesquisa; every call
// starts from the defaults again.
#include "frame/forms/PesquisaComum.h"
#include "platform/ui/Form.h"

#include <QStringList>

#include <memory>

namespace db {
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class CheckBox;
class DBGrid;
class GridColumn;
class GridRow;
struct CellStyle;
class MenuItem;
class PopupMenu;
class SpeedButton;
class ToolBar;
}  // namespace ui

struct TParametrosPesquisa {
    QString Sql;
    core::Variant ResultField = 1;      // among the data columns, SEL not counted
    core::Variant DefaultField = 2;
    core::Variant DefaultOperator = 3;  // "Contendo"
    QString nomeCampoAtivo;             // upper case; empty: no active flag
    pgStyle Style = pgWordSearch;       // carried; the search panel always shows
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* B_Tabela;
    ui::Panel* Panel1;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::Edit* Word_Search;
    ui::RadioButton* RadioMaiuscula;
    ui::RadioButton* RadioMinuscula;
    ui::RadioButton* RadioIdentico;
    ui::Panel* pnlAtivo;
    ui::CheckBox* chkAtivos;
    ui::CheckBox* chkInativos;
    ui::Panel* cxGrid1;
    ui::DBGrid* cxGrid1DBTableView1;
    ui::GridColumn* grdColunSelecionado;
    ui::GridColumn* grdAtivo;
    ui::Panel* pnlMultiplasSelecao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    std::unique_ptr<db::Query> Query;
    std::unique_ptr<db::UpdateSql> UPD_Query;
    std::unique_ptr<db::DataSource> DataSource1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Localizar1;  // F3
    ui::MenuItem* Cancelar1;   // Esc

    // nullptr on cancel or when opening fails; otherwise the chosen values, owned by the caller.
    std::unique_ptr<QStringList> Open();
    void LimpaParametrosPesquisa();
    void AbreConsultaPesquisa();
    void B_LocalizaClick(QObject* Sender);
    void FormShow(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

private:
    // The search; a typed one that finds a single row confirms it (the search of the show
    // only lists: what the last caller left in the text is not chosen for this one).
    void localiza(bool confirmaUnico);
    enum class Marca { Todos, Nenhum, Inverte };
    void Marcar(Marca marca);
    std::unique_ptr<QStringList> Resultado();
    bool Selecionado() const;
    void Confirma();
    void CorDaLinha(const ui::GridRow& row, ui::GridColumn* column, ui::CellStyle& style);
    pesquisa::PainelPesquisa painel_;
    bool marcandoSituacao_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
