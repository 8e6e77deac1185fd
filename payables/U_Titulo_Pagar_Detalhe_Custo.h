#pragma once
// The cost-distribution row of a payable title: its value, account, cost object, accounting history
// and note, edited on the title detail's Q_Custo_Titulo_Pagar. In the normal mode the detail opens
// it through the record calls and the base save frame stores the row; for a title of a return
// (utiliza_devolucao of the list) the detail shows it plainly and its "&Grava" posts and applies
// the row itself. Accounts and cost objects follow the shared account rule (RegraContaContabil.h).
#include "frame/forms/C_DetailGrid2.h"

#include <memory>

namespace db {
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBMemo;
class DBText;
class GroupBox;
class Label;
class Panel;
class SpeedButton;
}  // namespace ui

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;

    int plano_contas_unificado = 0;

    ui::DBText *DBText11, *DBText12;  // "Distribuído", "A Distribuir"
    ui::DBEdit* DBEdit1;              // VALOR
    ui::GroupBox* GroupBox1;          // "Destino"
    ui::Label* Label3;                // "Empenho" / "Conta Contábil"
    ui::DBEdit* DBEdit3;              // CODIGO_EMPENHO
    ui::SpeedButton* b_empenho;
    ui::DBText* DBTextEmpenho;
    ui::DBEdit* DBEdit2;  // CODIGO_OBJETO_CUSTO
    ui::SpeedButton* b_objeto;
    ui::DBText* DBTextObjeto;
    ui::Label* L_Conta_Contabil;
    ui::DBMemo* DBMemo1;
    ui::Panel* Panelhistorico;
    ui::DBEdit* DBEdit4;  // CODIGO_HISTORICO
    ui::SpeedButton* btn_historico;
    ui::DBText* DBTextHistorico;

    db::Query* Q_ContaContabil;

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    // The account's row for the title's company; the cost object filled and locked, unlocked or
    // cleared by what the account takes (never unlocked on a row of origin "A").
    void verifica_conta_contabil(double codigo_empenho);
    void b_empenhoClick(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void b_objetoClick(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void btn_historicoClick(QObject* Sender);
    void DBEdit4Exit(QObject* Sender);

private:
    bool devolucao() const;
    void gravaDevolucao();
    std::unique_ptr<db::Query> q_conta_;
};

extern TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo;
