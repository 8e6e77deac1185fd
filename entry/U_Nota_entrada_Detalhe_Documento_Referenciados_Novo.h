#pragma once
// One document a purchase invoice refers to: another purchase invoice, an outgoing invoice or
// every outgoing invoice of a loading list, a producer invoice of a cattle receipt, a producer
// invoice typed by hand, or a CT-e. It only fills the row of the detail's related-documents
// query; the detail's post rules read its page, edits and chosen invoices to decide.
#include "frame/forms/C_DetailGrid5.h"

#include "platform/core/Variant.h"

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class ComboBox;
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBText;
class PageControl;
class TabSheet;
}  // namespace ui

class TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo : public TF_DetailGrid5 {
public:
    explicit TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(QWidget* owner = nullptr);
    ~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo() override;

    // The related-documents data source and the invoice list's (the company's name).
    void LigaDados(db::DataSource* Documentos, db::DataSource* Nota);

    ui::PageControl* pc_Notas;
    ui::TabSheet *ts_nota_entrada, *ts_nota_saida, *TabNFP, *TabNP, *TabCTe;
    // "Nota Entrada"
    ui::DBEdit *edt_fornecedor_cliente_ne, *edt_numero_nota_ne, *edt_serie_ne, *edt_especie_ne, *DBEditChaveAcessoNE,
        *DBEditDataEntradaNE, *DBEditValorRateio;
    ui::SpeedButton *b_fornecedor_cliente_ne, *b_numero_nota_ne;
    ui::DBText* txt_fornecedor_cliente_ne;
    ui::Label* lblValorRateio;
    // "Nota Saída"
    ui::DBEdit *edt_romaneio_ns, *edt_numero_nota_ns, *edt_serie_ns, *edt_especie_ns, *dbeditChaveAcessoNS;
    ui::SpeedButton *b_romaneio_ns, *b_numero_nota_ns;
    ui::DBText* txt_numero_documento_ns;
    // "Recebimento de Gado"
    ui::DBEdit *edtforn, *EDTnfp, *edtRecebimento, *edtSerie, *Editvalor;
    ui::SpeedButton *B_FORN, *BT_NFP, *b_recebimento;
    ui::DBText *txtDescricaoFornecedor, *txtDescricaoNota, *txtValorFrete;
    // "Nota Fiscal Produtor"
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::DBComboBox* DBComboBox1;
    ui::DBEdit *DBEdit10ChaveAcesso, *DBEdit1, *DBEdit8, *DBEdit2, *DBEdit3;
    ui::SpeedButton *SpeedButton3, *SpeedButton12;
    ui::DBText *DBText1, *DBText2;
    ui::DBDateEdit* AdrockDBDateTimeEdit2;
    // "CT-e"
    ui::DBEdit *edtNumeroCTe, *edtEspecieCTe, *edtSerieCTe, *edtChaveAcessoCTe, *edtDataEmissaoCTe;
    ui::SpeedButton* spbBuscaCTe;

    std::unique_ptr<db::Query> Q_modeloDocumentoFiscal, Q_BuscaNota;
    std::unique_ptr<db::DataSource> DS_DocumentoFiscal;

    // The purchase or outgoing invoice chosen in this dialog (its sequence), Null while none is.
    core::Variant nota_entrada_relacionada, nota_saida_relacionada;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void pc_NotasChange(QObject* Sender);
    void limparCampos();
    void b_pesquisaClick(ui::DBEdit* Edit, const QString& SQL, int ResultField, QObject* Sender);

    void b_fornecedor_cliente_neClick(QObject* Sender);
    void edt_fornecedor_cliente_neEnter(QObject* Sender);
    void edt_fornecedor_cliente_neExit(QObject* Sender);
    void b_numero_nota_neClick(QObject* Sender);
    void edt_numero_nota_neEnter(QObject* Sender);
    void edt_numero_nota_neExit(QObject* Sender);

    void b_romaneio_nsClick(QObject* Sender);
    void edt_romaneio_nsEnter(QObject* Sender);
    void edt_romaneio_nsExit(QObject* Sender);
    void b_numero_nota_nsClick(QObject* Sender);
    void edt_numero_nota_nsEnter(QObject* Sender);
    void edt_numero_nota_nsExit(QObject* Sender);

    void B_FORNClick(QObject* Sender);
    void edtfornExit(QObject* Sender);
    void BT_NFPClick(QObject* Sender);
    void EDTnfpExit(QObject* Sender);
    void b_recebimentoClick(QObject* Sender);
    void edtRecebimentoExit(QObject* Sender);

    void SpeedButton3Click(QObject* Sender);
    void DBEdit2Enter(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void SpeedButton12Click(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void DBLookupComboBox1CloseUp(QObject* Sender);

    void spbBuscaCTeClick(QObject* Sender);
    void edtNumeroCTeEnter(QObject* Sender);
    void edtNumeroCTeExit(QObject* Sender);

private:
    QString sql_busca;
    core::Variant result;
    QString seq_anterior, seq_atual, cgc_anterior, cgc_atual, rom_anterior, rom_atual;
    double vPecuaristaOld = 0;

    db::Field& campo(const char* Nome) const;
    bool emEdicaoLinha() const;
    void editaLinha();
    // The entity of the invoice's supplier, else of its client, else 0.
    double entidadeDaNota() const;
    // Focuses the first edit of the first visible page among the invoice pages and the cattle page.
    void focaPrimeiraPagina();
};

extern TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
