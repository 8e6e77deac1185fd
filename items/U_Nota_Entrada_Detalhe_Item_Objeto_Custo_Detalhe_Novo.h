#pragma once
// One financial-distribution line of an invoice item: amount, account, asset, cost object, fuel
// data and service order. It owns no data: its controls look at the item screen's line query and
// totals, and its saves go through the base frame, where the item screen's line rules run. The
// account rule it holds (verifica_conta_contabil) is the one the payable-title cost row shares.
#include "frame/forms/C_DetailGrid2.h"

#include <memory>

namespace db {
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

class TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo() override;

    int plano_contas_unificado = 0;

    ui::Panel* PNtopo;
    ui::DBText *DBTextDistribuido, *DBTextADistribuir;
    ui::DBEdit* DBEdit3;  // VALOR
    ui::GroupBox* GroupBox1;  // "Destino"
    ui::DBEdit* DBEdit2;  // CODIGO_EMPENHO
    ui::SpeedButton* b_empenho;
    ui::DBText* DBTextEmpenho;
    ui::Label *LabelBem, *LabelObjeto;
    ui::DBEdit* DBEdit4;  // CODIGO_BEM
    ui::SpeedButton* b_equipamento;
    ui::DBText* DBTextBem;
    ui::DBEdit* DBEdit1;  // CODIGO_OBJETO_CUSTO
    ui::SpeedButton* b_objeto_custo;
    ui::DBText* DBTextObjeto;
    ui::GroupBox* gpbFrotas;
    ui::DBEdit *edtQuantidadeComb, *edtKMAtual;
    ui::GroupBox* grpManutencaoIndustrial;
    ui::DBEdit *DBEditQTOS, *DBEditNROS;
    ui::SpeedButton* b_pesquisaOrdemServicoFrotas;
    ui::DBText* DBTextOSIndustrial;
    ui::GroupBox* gpOrdemServicoFrotas;
    ui::DBEdit *DBEdit5, *DBEdit6;
    ui::SpeedButton* b_OrdemServicoFrotas;
    ui::DBText* DBTextOSFrotas;

    std::unique_ptr<db::Query> Q_INFORMAR_EQUIPAMENTO, Q_ObjCusto, Q_ContaContabil;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void verifica_conta_contabil(double codigo_empenho);
    void b_empenhoClick(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void b_objeto_custoClick(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void b_equipamentoClick(QObject* Sender);
    void DBEdit4Exit(QObject* Sender);
    void b_pesquisaOrdemServicoFrotasClick(QObject* Sender);
    void DBEditNROSExit(QObject* Sender);
    void b_OrdemServicoFrotasClick(QObject* Sender);
    void DBEdit6Exit(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void Atualiza_Valores();
    double CalculaTotais(double Valor, double& distribuido);

private:
    void ligaDados();
};

extern TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo* F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
