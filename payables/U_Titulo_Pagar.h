#pragma once
// The payable-title list: the titles of the permitted companies by situation and search, the
// cached query Q_TituloPagar that the title detail edits through DS_TituloPagar, and the rules
// that run when a title is inserted, posted, edited or deleted.
//
// Use by the purchase-invoice detail, without showing the list:
//   1. F_Titulo_Pagar = CreateForm<TF_Titulo_Pagar>(): the detail, MainTable and
//      sql_titulo_pagar exist; v_origem is "O"; no rights are read.
//   2. SQL_INICIAL_Filtro := Q_TituloPagar's SQL; Q_Empresa opened; Q_TituloPagar closed, its
//      parameters CHAVE (1 for a new title, else the title's key), EMPRESA 0, USUARIO the session
//      user, ABERTO, LIQUIDADO, VENCIDO "S", then opened: the rows are restricted to that key,
//      to the titles the user may see and to the species allowed to him. No row: the user may
//      not change or delete that title.
//   3. New title: titulo := true, Q_TituloPagar->Insert() (the insert defaults run), the caller
//      fills its fields, then either posts and applies it and reopens on the new key in edit, or
//      leaves it in insert; then shows F_Titulo_Pagar_Detalhe modally, whose save frame posts it.
//   4. Change: B_AlteraClick.
//   5. Deletion: open on the key only to learn whether the user may see it; v_origem := "O"; the
//      caller deletes through its own query (the list's delete rules do not run).
//   6. The caller frees the list and sets F_Titulo_Pagar to nullptr.
#include "frame/forms/C_EntryGrid2.h"

#include <QString>
#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class CheckBox;
class ComboBox;
class DBGrid;
class DBLookupComboBox;
class Edit;
class GroupBox;
class Label;
class Panel;
class RadioButton;
class SpeedButton;
}  // namespace ui

class TF_Titulo_Pagar_Detalhe;
namespace report {
class Report;
}

class TF_Titulo_Pagar : public TF_EntryGrid2 {
public:
    explicit TF_Titulo_Pagar(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar() override;

    // Tool bar additions.
    ui::SpeedButton* B_Recibo;
    ui::SpeedButton* B_SolicitacaoCheque;

    // Search panel.
    ui::Panel* Panel1;
    ui::Label* Label_Empresa;
    ui::DBLookupComboBox* Combo_Empresa;
    ui::GroupBox* GroupBox1;
    ui::Label* Label_Campo;
    ui::ComboBox* ComboBox1;
    ui::Label* Label_Operador;
    ui::ComboBox* ComboBox2;
    ui::Label* Label_Conteudo;
    ui::Edit* Word_Search;
    ui::SpeedButton* B_Pesquisa;
    ui::RadioButton* RB_Maiusculas;
    ui::RadioButton* RB_Minusculas;
    ui::RadioButton* RB_Identico;
    ui::CheckBox* CB_Abertos;
    ui::CheckBox* CB_Liquidados;
    ui::CheckBox* CB_Vencidos;
    ui::CheckBox* CB_PagFor;
    ui::DBGrid* DBGrid1;

    // Data.
    db::Query* Q_TituloPagar;
    db::UpdateSql* UpdateSQL1;
    db::DataSource* DS_TituloPagar;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_BloqueiaAlteracaoTitulo;
    db::Query* Q_Ocorrencias;
    db::Query* Q_ValidaEmpresa;

    // Public state.
    QString sql_titulo_pagar;
    bool titulo = false;
    QString v_origem;
    bool utiliza_devolucao = false;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void Combo_EmpresaCloseUp(QObject* Sender);
    void ComboBox1Change(QObject* Sender);
    void CB_PagForClick(QObject* Sender);
    void CB_LiquidadosClick(QObject* Sender);

    // Printing: the listing of the shown titles, the receipt and the cheque request of the
    // selected ones.
    report::Report* ppRelatorio = nullptr;
    void B_PrintClick(QObject* Sender) override;
    void B_ReciboClick(QObject* Sender);
    void B_SolicitacaoChequeClick(QObject* Sender);

    // Rules of the title's query.
    void Q_TituloPagarBeforeOpen(db::DataSet& DataSet);
    void Q_TituloPagarAfterOpen(db::DataSet& DataSet);
    void Q_TituloPagarAfterInsert(db::DataSet& DataSet);
    void Q_TituloPagarBeforePost(db::DataSet& DataSet);
    void Q_TituloPagarAfterPost(db::DataSet& DataSet);
    void Q_TituloPagarAfterEdit(db::DataSet& DataSet);
    void Q_TituloPagarBeforeDelete(db::DataSet& DataSet);
    // The list's own audit writer (nothing calls it): one row of PALUN.LOG_PALUN while the
    // configuration's audit switch is 0, then Log is emptied.
    void Registra_Log_Palun(QString& Log, const QString& Acao, const QString& Form);
    void AjustaTipoDesconto();
    int DiasEmissaoTituloAvulso();
    bool habilitarDataEmissao(db::DataSet& DataSet);
    bool ValidaDataEmissao(db::DataSet& DataSet);

private:
    void registraRegras();
    void criaConsultas();
    void criaComponentes();
    void montaTela();
    void ligaEventos();
    // The situation parameters from the boxes, the company, user and key 0.
    void parametrosSituacao();
    // The detail's origin items after a post or an edit.
    void ajustaOrigensDetalhe(db::DataSet& d);
    // The current invoice of the invoice detail fills a new title.
    void dadosDaNota(db::DataSet& d);
    // The chosen field's block on, its operator written in and its value bound.
    void aplicaPesquisa(db::Query& q);
    // The list read again with the stored title on its current row.
    void mostraTitulo(double chave);

    std::unique_ptr<db::Query> q_titulo_, q_empresa_, q_bloqueia_, q_ocorrencias_, q_valida_;
    std::unique_ptr<db::UpdateSql> update_;
    std::unique_ptr<db::DataSource> ds_titulo_, ds_empresa_;
    bool marcandoSituacao_ = false;
    void criaListagem();
    std::unique_ptr<report::Report> pp_relatorio_;
    int logoListagem_ = 0;
};

extern TF_Titulo_Pagar* F_Titulo_Pagar;
