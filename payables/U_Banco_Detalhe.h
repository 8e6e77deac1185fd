#pragma once
// One bank of the bank list, with its five tabs: electronic payment, cheque positions, bar-code
// types, statement mappings and financial products. The bank's controls are bound to the list's
// DS_Banco; the types, mappings and products are queries of this form, each saved by its own
// dialog or at once.
#include "frame/forms/C_DetailGrid2.h"
#include "platform/core/Variant.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class GridColumn;
class Label;
class PageControl;
class TabSheet;
}  // namespace ui

class TF_Banco;
class TF_TipoCodBar;
class TF_Banco_Detalhe_Extrato_Bancario;

class TF_Banco_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Banco_Detalhe(TF_Banco* owner);
    ~TF_Banco_Detalhe() override;

    // Top panel.
    ui::Panel* Panel1;
    ui::DBEdit* DBEdit1;  // CODIGO_BANCO
    ui::DBEdit* DBEdit2;  // NOME
    ui::DBEdit* DBEdit3;  // HOME_PAGE
    ui::DBCheckBox* DBCheckBox1;
    ui::PageControl* PageControl1;

    // "Pagamento Eletrônico".
    ui::TabSheet* TabPagamentoEletronico;
    ui::DBEdit* dbeRemessa;
    ui::DBEdit* dbeRetorno;
    ui::DBComboBox* cbLeiaute;
    ui::DBEdit* edtCodigoISPB;
    ui::DBEdit* dbeVersaoLeiaute;
    ui::DBEdit* dbeDensidade;
    ui::DBEdit* dbeNumeroInicial;

    // "Cheque".
    ui::TabSheet* TabCheque;
    ui::Panel* pnlCheque;
    ui::SpeedButton *b_valor, *b_extenso1, *b_extenso2, *b_nominal, *b_cidade, *b_ano, *btVencimento;
    ui::DBEdit *dbeQuantidadeLinhas, *dbeLargura, *dbeDigitoImpressora, *dbeQuantidadeCheques;

    // "Tipos de Códigos de Barra".
    ui::TabSheet* TabTiposCodBar;
    ui::DBGrid* DBGrid1;
    ui::Button *bt_AdicionaTpCodBar, *bt_ModificaTpCodBar, *bt_ExcluirTpCodBar, *b_copiaTpCodBar;
    ui::PopupMenu* PopupTipos;
    ui::MenuItem *Adiciona2, *Modifica2, *Exclui2, *Cpia1;

    // "Extrato Bancário".
    ui::TabSheet* TabExtrato;
    ui::DBGrid* DBGrid3;
    ui::Button *b_adiciona, *b_modifica, *b_exclui;
    ui::PopupMenu* PopupExtrato;
    ui::MenuItem *MenuItem1, *MenuItem2, *MenuItem3;

    // "Produtos Financeiros".
    ui::TabSheet* TabProdutos;
    ui::DBGrid* DBGrid2;
    ui::SpeedButton *SpeedButton2, *SpeedButton4;

    db::Query* Q_TipoCodBar;
    db::UpdateSql* Upd_TipoCodBar;
    db::DataSource* DS_TipoCodBar;
    db::Query* Q_ProdutoFinanceiro;
    db::UpdateSql* Upd_BancoProdutoFinanceiro;
    db::DataSource* DS_ProdutoFinanceiro;
    db::Query* Q_HistConcBanco;
    db::UpdateSql* Upd_HistConcBanco;
    db::DataSource* DS_HistConcBanco;

    TF_TipoCodBar* F_TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    virtual void FormDestroy(QObject* Sender);

    bool BancoPossuiHomologacao(double CodigoBanco);
    void HabilitaEdicaoBanco(bool Habilita);
    bool ExisteOutroCodigoBarraPadrao(const core::Variant& CodigoBanco, const core::Variant& IdTipoCodBar);

    void DBEdit1Exit(QObject* Sender);
    void edtCodigoISPBKeyPress(QObject* Sender, QChar& Key);
    void edtCodigoISPBChange(QObject* Sender);

    // Bar-code types.
    void bt_AdicionaTpCodBarClick(QObject* Sender);
    void bt_ModificaTpCodBarClick(QObject* Sender);
    void bt_ExcluirTpCodBarClick(QObject* Sender);
    void b_copiaTpCodBarClick(QObject* Sender);
    void Q_TipoCodBarAfterInsert(db::DataSet& DataSet);
    void Q_TipoCodBarBeforePost(db::DataSet& DataSet);
    void Q_TipoCodBarBeforeDelete(db::DataSet& DataSet);

    // Statement mappings.
    void b_adicionaClick(QObject* Sender);
    void b_modificaClick(QObject* Sender);
    void b_excluiClick(QObject* Sender);
    void Q_HistConcBancoAfterInsert(db::DataSet& DataSet);
    void Q_HistConcBancoBeforePost(db::DataSet& DataSet);

    // Financial products.
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void Q_ProdutoFinanceiroAfterInsert(db::DataSet& DataSet);

private:
    void criaConsultas();
    void criaComponentes(TF_Banco* lista);
    void montaCheque();
    void ligaEventos();
    // The bank row saved when it is being edited or inserted; then back in edit when asked.
    void gravaBanco(bool voltaEdicao);
    void editaBancoSeNavegando();
    void reabre(db::Query& q);
    double codigoBanco() const;
    TF_Banco* lista_;
    std::unique_ptr<db::Query> q_tipo_, q_produto_, q_hist_;
    std::unique_ptr<db::UpdateSql> upd_tipo_, upd_produto_, upd_hist_;
    std::unique_ptr<db::DataSource> ds_tipo_, ds_produto_, ds_hist_;
};
