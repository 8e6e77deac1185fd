#pragma once
// The payment modality of a payable title: through which bank (one tab per bank) and by which of
// the bank's payment codes (sub-tabs, fields and defaults inside the tab) a part of the title is
// paid. The form owns no query of the rows: the title detail hands its Q_Titulo_Modalidade over
// through NovoRegistro / AlteraRegistro and every data control is bound to the data source the
// caller gives LigaDados. Slips are typed or read by the serial bar-code reader into the paying
// bank's bar-code edit and cut into the row by the bar-code type's field layout, shown in an
// editable field grid (Q_Grid, in memory). The units of this form:
//   U_Titulo_Pagar_Detalhe_Modalidade.cpp         creation, show, save, paying bank, supplier update
//   U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.cpp the banks, one row each, read by the rest
//   U_Titulo_Pagar_Detalhe_Modalidade_Tela.cpp    the control tree, one builder per bank tab
//   U_Titulo_Pagar_Detalhe_Modalidade_Arranjo.cpp the arrangement by payment code (tables)
//   U_Titulo_Pagar_Detalhe_Modalidade_CodBar.cpp  slip cutting, the field grid, the reader
//   U_Titulo_Pagar_Detalhe_Modalidade_Pix.cpp     the PIX key family
//   U_Titulo_Pagar_Detalhe_Modalidade_Bancos.cpp  the payment-form lists and the per-bank families
#include "frame/forms/C_DetailGrid2.h"
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class Field;
class MemTable;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class DBCheckBox;
class DBComboBox;
class DBCtrlGrid;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
class Edit;
class Label;
class PageControl;
class RadioGroup;
class TabSheet;
}  // namespace ui
namespace serial {
class ComLed;
class PacketSplitter;
class SerialPort;
}  // namespace serial

// A 44-digit collection bar code of a utility or tax bill, split: its four typed-line blocks
// (eleven digits and their own check digit each), the due date found in its free field (0 when
// none) and its value.
struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1, linhaDigitavelBloco2, linhaDigitavelBloco3, linhaDigitavelBloco4;
    core::TDateTime DataVencimento{0.0};
    double Valor = 0;
};

// A "Contas e Tributos com Código de Barras" sub-tab: the names of its bar code, four blocks,
// layout group, due date, value, clear buttons and reader lamp (empty: none); whether the bill's
// value is also the document's, and whether a refused block sends the focus on (else it stays).
struct AbaContasTributos {
    const char* codbar;
    const char* blocos[4];
    const char* grupo;
    const char* vencimento;
    const char* valor;
    const char* limpaCodBar;
    const char* limpaBlocos;
    const char* lampada;
    const char* rotulo;
    bool valorDocumento;
    bool focaAoRecusar;
};
struct BancoModalidade;
struct ConstrutorModalidade;

// A slip code as printed or read, without its dots, blanks and leading byte-order mark.
QString NormalizaCodigoBoleto(const QString& Codigo);
// The refusal message for a slip's bar code (Linha false) or typed line, empty when it is valid;
// a typed line is checked whole: its field digits and the general digit of its bar code.
QString ConfereCodigoBoleto(const QString& Codigo, bool Linha);
// The same for a collection bar code (44 digits, the general digit by its value type).
QString ConfereCodigoArrecadacao(const QString& Codigo);
// A bar code stored in a modality row, slip or collection code by its first digit.
QString ConfereCodigoBarraGuardado(const QString& Codigo);

// A CPF or CNPJ PIX key: ASCII digits (dots, hyphen and slash aside) with right check digits.
bool ChavePixCpfCnpjValida(const QString& Chave);
extern const QString kChaveCpfCnpjInvalida;
// A PIX copy-paste code: its EMV fields cover it, payload format first, a PIX account template,
// and the CRC16 that closes it matches.
bool PixQrCodeValido(const QString& Codigo);

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    // The code of the bank whose tab it is, from the bank table (0: none).
    int codigoDaAba(const ui::TabSheet* aba) const;

    // Whole-code membership of a payment code in a list ("45" is not in "450"; an empty code is in none).
    static bool CodigoEm(const QString& codigo, const QStringList& lista);

    // Tool bar.
    ui::SpeedButton* B_AtualizaCadForn;
    ui::SpeedButton* B_Leitor;

    // Bank panel.
    ui::DBEdit* DBEdit2;  // CODIGO_BANCO_MODALIDADE
    ui::SpeedButton* SpeedButton6;
    ui::SpeedButton* SpeedButton7;
    ui::DBText* DBText2;  // BANCO_MODALIDADE

    // The bank tabs.
    ui::PageControl* PageControl1;
    ui::TabSheet *TabBrasil, *TabSantander, *tabBanrisul, *TabBradesco, *TabBradescoCNAB240, *TabItau, *TabReal, *TabHSBC,
        *TabUnibanco, *tabSafra, *tabSofisa, *TabCitibank, *TbSSicoob;

    // Payment-form lists.
    ui::DBComboBox *DBComboBox1, *DBComboBox2, *dbFormaLancamento, *dbFormaLancamentoReal, *dbFormaLancamentoUnb,
        *dbFormaLancamentoSantander, *dbFormaLancamentoItau, *DBCBFormaLancamentoBradesco, *dbFormaLancamentoCtb;
    ui::DBLookupComboBox *cmbBanrisulModalidade, *cmbSafraModalidade, *cmbSofisaModalidade, *DBLkC_ModalidadeSicoob;

    // Bar-code edits and layout groups of the slip sub-tabs.
    ui::Edit *edtCodBarBB, *edtCodBarSantander, *edtBanrisulCodBarraTT, *ed_Codigo_Barra, *edtCodBarBradesco, *edtCodBarItau,
        *edtCodBarReal, *edtCodBarHSBC, *edtCodBarUnb, *edtSafraCodBarraTT, *edtSofisaCodBarraTT, *edtCodBarCtb,
        *EdtCodBarraSicoob;
    ui::RadioGroup *rgTipoLayoutBB, *rgTipoLayoutSantander, *rgpBanrisulTipoLayout, *rg_Linha_Barra, *rgTipoLayoutBradesco,
        *rgTipoLayoutItau, *rgTipoLayoutReal, *rgTipoLayoutHSBC, *rgTipoLayoutUnb, *rgpSafraTipoLayout, *rgpSofisaTipoLayout,
        *rgTipoLayoutCtb, *RdGTipoLayoutSicoob;
    // Utility-bill bar-code edits (code "11").
    ui::DBEdit *edtCodBarraSantanderCtaTriComCodigoBarra, *EdtCodBarraBanrisulCtaTriComCodigoBarra,
        *edtCodBarraBradescoCtaTriComCodigoBarra, *EdtCodBarraSofisaCtaTriComCodigoBarra,
        *EdtCodBarraSicoobCtaTriComCodigoBarra;

    // PIX groups.
    ui::DBRadioGroup *cxTipoChave, *cxDBRG_tipo_chave_pix, *ckb_Sofisa_tipo_chave_pix, *ckb_Banrisul_tipo_chave_pix;
    ui::DBMemo *memoChave, *DBM_chave_pix, *edt_Sofisa_chave_pix, *edt_Banrisul_chave_pix;
    ui::DBMemo *memoQRCode, *DBM_pix_qrcode, *edt_sofisa_pix_qrcode;
    ui::DBRadioGroup *cxDBRG_itau_pix, *cxDBRG_tipo_do_pagamento;
    ui::DBRadioGroup *ckb_Banrisul_tipo_conta_pix, *ckb_sofisa_tipo_do_pagamento;
    ui::DBRadioGroup *rgpBanrisulCamaraCompensacao, *rgpSafraCamaraCompensacao, *rgpSofisaCamaraCompensacao,
        *rgpSicoobCamaraCompensacao;

    // Reader lamps, one per slip sub-tab, and their labels.
    std::vector<serial::ComLed*> lampadas;
    std::vector<ui::Label*> rotulosLeitor;

    // Own data.
    db::Query* Q_ParametroPerifericos;
    db::Query* Q_EmpresaLocal;
    db::Query *Q_ModalidadePagFor, *Q_FinalidadeDocPagto, *Q_CompTipoServicoPagto, *Q_FinalidadeTedPagto;
    db::DataSource *DS_ModalidadePagFor, *DS_FinalidadeDocPagto, *DS_CompTipoServicoPagto, *DS_FinalidadeTedPagto;
    db::MemTable* Q_Grid;
    db::DataSource* DS_Grid;
    serial::SerialPort* ComPortLeitor;
    serial::PacketSplitter* ComDataPacketLeitor;

    // State.
    QString SQL_TipoDocUnb;
    QString SQL_FilialCitiBank;
    QString SQL_Boleto;
    QString V_ModalidadePagamento;
    QString leiaute_pagfor;
    double NovoCodBanco = 0;

    // Binds every data control to the caller's modality data source.
    void LigaDados(db::DataSource* DS);
    // A control of the form by its name (tables of the arrangement name them); raises when missing.
    QWidget* Controle(const QString& nome) const;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void Grava() override;
    void B_GravaClick(QObject* Sender) override;
    void MostraTabBanco();
    void SetaValorCampoBoleto(bool todosCampos);
    void SetarCodBarraBoleto();
    // Rebuilds the bar-code field grid for the row's bar-code type and the bank's layout.
    void MontaGridCamposBoleto();
    // Reopens the four lists of the banks whose codes come from the database (41, 422, 637, 756).
    void AbreListasBanco();
    double TipoCodBarPadrao(double CodigoBanco);
    // The utility-bill tab of the paying bank: "B" the bar code is typed, any other the four blocks.
    void AjustaLayoutContasTributos(const QString& Layout);
    // Splits a collection bar code; refuses (message, silent abort) one that is not 44 digits or
    // whose general check digit is wrong.
    void DecompoeCodBarArrecadacao(const QString& CodBarra, TCodBarFEBRABAN& Dados);
    bool CodBarTemVencimento(const QString& CodBarra);
    // The 44-digit bar code of a bank slip's 47-digit typed line (checked by the caller).
    static void LinhaDigitavelParaCodBarra(const QString& Linha, QString& CodBarra);

    // Paying bank and tool bar.
    void DBEdit2Exit(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void PageControl1Change(QObject* Sender);
    void B_AtualizaCadFornClick(QObject* Sender);
    void B_LeitorClick(QObject* Sender);
    void ComDataPacketLeitorPacket(QObject* Sender, const QString& Str);
    void ComLed1Change(QObject* Sender);

    // Payment-form lists.
    void DBComboBox1Change(QObject* Sender);
    void DBComboBox2Change(QObject* Sender);
    void dbFormaLancamentoChange(QObject* Sender);
    void dbFormaLancamentoRealChange(QObject* Sender);
    void dbFormaLancamentoUnbChange(QObject* Sender);
    void cmbModalidadeLookupChange(QObject* Sender);
    void dbFormaLancamentoCtbChange(QObject* Sender);
    void dbFormaLancamentoItauChange(QObject* Sender);
    void dbFormaLancamentoSantanderChange(QObject* Sender);
    void DBCBFormaLancamentoBradescoChange(QObject* Sender);
    // The texts of the four fixed lists (Bradesco's carry their tab characters), by code.
    static QStringList ItensFormaLancamento(int banco);

    // Slips.
    void CodBarKeyDown(QObject* Sender, int& Key);
    void CodBarExit(QObject* Sender);
    // The slip checks of the edit's tab on its normalised code; true when they ran and passed.
    bool ConfereCodBarBoleto(ui::Edit* e);
    void TipoLayoutClick(QObject* Sender);
    void BancoFornecedorBoletoExit(QObject* Sender);
    void TipoCodBarExit(QObject* Sender);
    void BancoFornecedorCreditoExit(QObject* Sender);
    // The utility-bill tabs: leaving the bar code splits it, leaving a block checks it.
    void CodBarContasTributosExit(QObject* Sender);
    void BlocoContasTributosExit(QObject* Sender);
    void psqTipoCodBarBBClick(QObject* Sender);
    void DBEdit11Exit(QObject* Sender);

    // PIX.
    void ChavePixExit(QObject* Sender);
    void ChavePixKeyPress(QObject* Sender, QChar& Key);
    void TipoChavePixChange(QObject* Sender);
    void DBM_chave_pixExit(QObject* Sender);
    void ckb_Banrisul_tipo_chave_pixClick(QObject* Sender);
    void rgpBanrisulCamaraCompensacaoClick(QObject* Sender);

    // Citibank branch, the DDA tab's bank and account type.
    void psqFilialCitiBankClick(QObject* Sender);
    void dbeFilialCitiBankExit(QObject* Sender);
    void DBEdit115Exit(QObject* Sender);
    void cxDBRadioGroup10Exit(QObject* Sender);

    // Social-security payment codes of the tax sub-tabs and Unibanco's GPS codes.
    void CodigoPagamentoClick(QObject* Sender);
    void CodigoPagamentoExit(QObject* Sender);
    void psqCodPagGPSUnbClick(QObject* Sender);
    void psqTipoDocUnbClick(QObject* Sender);

    // The payee's person type a reset of a new row leaves: a legal person ("J") when the row
    // holds a CNPJ, else a natural person ("F").
    void reiniciaTipoPessoa();

private:
    friend struct ArranjoModalidade;
    friend struct LinhasDaTabelaBancos;
    // The row of the paying bank on the row's file layout (nullptr: none or no row open).
    const BancoModalidade* bancoDaModalidade() const;
    // Whether the tab is the paying bank's.
    bool abaDoBanco(const ui::TabSheet* aba) const;
    // The paying bank's utility-bill sub-tab (nullptr: none).
    const AbaContasTributos* abaContas() const;
    // The tab builders, one per row of the bank table.
    void montaBrasil(ConstrutorModalidade& c);
    void montaSantander(ConstrutorModalidade& c);
    void montaBanrisul(ConstrutorModalidade& c);
    void montaBradesco(ConstrutorModalidade& c);
    void montaBradescoCnab240(ConstrutorModalidade& c);
    void montaItau(ConstrutorModalidade& c);
    void montaReal(ConstrutorModalidade& c);
    void montaHSBC(ConstrutorModalidade& c);
    void montaUnibanco(ConstrutorModalidade& c);
    void montaSafra(ConstrutorModalidade& c);
    void montaSofisa(ConstrutorModalidade& c);
    void montaCitibank(ConstrutorModalidade& c);
    void montaSicoob(ConstrutorModalidade& c);
    // The banks' arrangements by payment code.
    void ExibeBrasil(const QString& codigo);
    void ExibeSantander(const QString& codigo);
    void ExibeBanrisul(const QString& codigo);
    void ExibeBradesco(const QString& codigo);
    void ExibeBradescoCnab240(const QString& codigo);
    void ExibeItau(const QString& codigo);
    void ExibeReal(const QString& codigo);
    void ExibeUnibanco(const QString& codigo);
    void ExibeSafra(const QString& codigo);
    void ExibeSofisa(const QString& codigo);
    void ExibeCitibank(const QString& codigo);
    void ExibeSicoob(const QString& codigo);
    // What showing the form arranges first on the Bradesco (other layout) and HSBC tabs.
    void MostraBradesco();
    void MostraHSBC();
    // The fixed payment-form lists' texts.
    static QStringList ItensCitibank();
    static QStringList ItensItau();
    static QStringList ItensSantander();
    static QStringList ItensBradescoCnab240();
    // Banrisul's refusals on saving.
    void FechaBanrisul();
    void criaConsultas();
    void criaTela();
    void ligaEventos();
    void DefineModalidadeBB();
    void ExibeCamposModalidade();
    void MostraModalidadeBanrisul();
    void MostraModalidadeSafra();
    void MostraModalidadeSofisa();
    void MostraModalidadeSicoob();
    void LimpaCamposBanrisul();
    void LimpaCamposSafra();
    void LimpaCamposSofisa();
    void LimpaCamposSicoob();
    // The supplier's registered PIX key and its type fill the row's when they are empty.
    void ChavePixDoFornecedor();
    void ligaEventosListas();
    void ligaEventosTributos();
    void PadroesFavorecido();
    void ArranjaBradesco(const QString& codigo, bool escolha);
    void ArranjaHSBC(const QString& codigo, bool escolha);
    void AbreLeitorCodBar();
    void AtualizaContaFornecedor();
    void AtualizaPixFornecedor();
    void ProcuraBanco(QWidget* edit, const QString& campo, const std::function<void()>& saida);
    // The shared search dialog on the text, the edit focused first; the value chosen or Null.
    core::Variant Pesquisa(QWidget* edit, const QString& sql, int resultado, bool porPalavra,
                           const std::function<void(db::Query&)>& parametros = {});
    // The payee's bank of the row: the stored modality's, else the supplier's, else its entity's
    // first active account (Null when none); whether the query returned a row.
    bool BancoFornecedorPadrao(core::Variant& banco);
    // The supplier account and, by the PIX code, the key or the QR code emptied, and the PIX sub-tab in front.
    void LimpaParaPix(const QString& codigo, const char* abaPix);

    // Row helpers.
    double codigoFavorecido() const;
    db::Field& campo(const char* nome) const;
    QString texto(const char* nome) const;
    bool emEdicao() const;
    bool inserindo() const;
    int bancoModalidade() const;
    QString codigoModalidade() const;
    // The due date in the free field of a collection bar code (0 when none or before the title's issue).
    core::TDateTime VencimentoCodBar(const QString& CodBarra) const;
    // The bar-code edit and the layout groups (cut, grid) of the paying bank; nullptr for none.
    ui::Edit* editCodBarBanco() const;
    ui::RadioGroup* grupoCorteBanco() const;
    ui::RadioGroup* grupoGradeBanco() const;

    std::vector<QWidget*> dadosLigados_;
    std::unique_ptr<db::Query> q_parametro_, q_empresa_, q_modalidade_, q_finalidade_doc_, q_comp_, q_finalidade_ted_;
    std::unique_ptr<db::DataSource> ds_modalidade_, ds_finalidade_doc_, ds_comp_, ds_finalidade_ted_, ds_grid_;
    std::unique_ptr<db::MemTable> q_grid_;
    std::unique_ptr<serial::SerialPort> porta_;
    std::unique_ptr<serial::PacketSplitter> divisor_;
    bool montandoGrade_ = false;
};

extern TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade;
