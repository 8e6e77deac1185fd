#pragma once
// The payable-title detail: the header and the Documento tab of the list's current title, bound
// to the list's DS_TituloPagar; saving goes through the base's save frame on Q_TituloPagar.
// The callers set AtivaOuDesativa (the title may be changed) before every opening and, from the
// purchase-invoice detail, v_nota_entrada_fechado; nao_gravou tells them the user discarded.
#include "frame/forms/C_DetailGrid2.h"

#include <memory>
#include <vector>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class Label;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
}  // namespace ui

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe() override;

    // Public state.
    bool AtivaOuDesativa = false;
    bool v_nota_entrada_fechado = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    int gerou_parcela = 0;
    bool nao_gravou = false;

    ui::SpeedButton* b_parcela;

    // Header.
    ui::Panel* Panel1;
    ui::DBText* DBTextChave;
    ui::DBEdit *DBEdit20, *DBEdit15, *DBEdit1, *DBEdit2, *DBEdit13, *DBEdit18, *dbdtDocumento;
    ui::SpeedButton *b_Empresa, *B_Especie, *b_Fornecedor, *B_Local, *B_Contrato, *b_Matricula;
    ui::DBText *DBTextEmpresa, *DBTextEspecie, *DBTextFornecedor, *DBTextCNPJ, *DBTextLocal;
    ui::DBRadioGroup* RG_Origem;

    // Tabs.
    ui::PageControl* PageControl1;
    ui::TabSheet *TabSheet1, *TabSheet2, *tbFavorecido, *TabSheet4, *TabSheet3, *TabSheet5, *tabAnexos, *TabSheet6,
        *TabSheet7, *tbs_Conversao, *tabTitulosAdiantamento, *tbHistoricoCancelamentoBaixa, *tbsHistoricoAprovacao;

    // Documento tab.
    ui::DBDateEdit *DBDateEdit1, *DBDateEdit2, *DBDateEdit3, *DBDateEdit4;
    ui::DBEdit *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10, *DBEdit11, *DBEdit12;
    ui::SpeedButton *b_indice, *b_banco;
    ui::DBMemo *DBMemo1, *DBMemo2;

    db::Query* Q_Total;

    // Binds every data control to the list's data source.
    void LigaDados(db::DataSource* DS);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void AtivaDesativaControle();

private:
    void criaCabecalho();
    void criaDocumento();
    void criaAbas();
    void montaTela();
    std::vector<QWidget*> dadosLigados_;
    std::unique_ptr<db::Query> q_total_;
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;
