#pragma once
// One cost-distribution line of an invoice: its value, budget line (or account code in the unified
// chart), cost object and account, edited on the invoice detail's cost lines through the record
// calls; the totals of the invoice beside it.
#include "accounts/RegraContaContabil.h"
#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/PesquisaForm.h"
#include "platform/core/Variant.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBText;
class GroupBox;
class Label;
class Panel;
class SpeedButton;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Custo_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Custo_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Custo_Novo() override;

    int plano_contas_unificado = 0;
    bool vchecaFormShow = false;  // the exits check only once the form was shown
    double new_conta = 0, old_conta = 0;

    ui::GroupBox* GroupBox1;  // "Destino"
    ui::Label* Label1;        // "Empenho" / "Conta Contábil"
    ui::DBEdit* DBEdit2;      // CODIGO_EMPENHO
    ui::SpeedButton* b_empenho;
    ui::DBText* DBTextEmpenho;
    ui::DBEdit* DBEdit1;  // CODIGO_OBJETO_CUSTO
    ui::SpeedButton* b_ObjetoCusto;
    ui::DBText* DBTextObjetoCusto;
    ui::Panel* Panel1;    // the account
    ui::DBEdit* DBEdit3;  // CONTA
    ui::SpeedButton* b_ContaContabil;
    ui::DBText* DBTextContaContabil;
    ui::Panel* Panel2;
    ui::DBEdit* DBEdit4;  // VALOR
    ui::DBText *DBTextDistribuido, *DBTextADistribuir;

    // The account a line posts to; with related documents, restricted by the referenced-invoice
    // mode (1 the referenced invoices' accounts, 2 the stock expense accounts of the groups).
    std::unique_ptr<db::Query> Q_ContaContabil, Q_ConsultaConta, Q_ConsultaContaReferenciada1, Q_ConsultaContaReferenciada2;

    // Binds the edits to the invoice's cost lines and totals.
    void LigaDados(db::DataSource* Linhas, db::DataSource* Totais);
    void FormShow(QObject* Sender) override;
    void verifica_conta_contabil(const core::Variant& codigo_empenho);
    void b_empenhoClick(QObject* Sender);
    void b_ObjetoCustoClick(QObject* Sender);
    void b_ContaContabilClick(QObject* Sender);
    void DBEdit2Enter(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);

private:
    db::Query& linha() const;
    db::Query& nota() const;
    bool bloqueada() const;  // "C", "F" or "R"
    void buscaConta();
    int referenciada() const;  // the invoice's referenced-invoice mode
    regra_conta::Filtro filtroContas(regra_conta::Busca busca) const;
    // The values every statement of the dialog binds (each takes those it names).
    ValoresPesquisa valores() const;
};

extern TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo;
