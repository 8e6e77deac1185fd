#pragma once
// The payable-title detail: the header and the Documento tab of the list's current title, bound
// to the list's DS_TituloPagar; saving goes through the base's save frame on Q_TituloPagar.
// The callers set AtivaOuDesativa (the title may be changed) before every opening and, from the
// purchase-invoice detail, v_nota_entrada_fechado; nao_gravou tells them the user discarded.
#include "frame/forms/C_DetailGrid2.h"
#include "platform/core/DateTime.h"
#include "platform/db/Types.h"

#include <memory>
#include <optional>
#include <vector>

namespace report {
class Report;
}
namespace db {
class DataSet;
class Field;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class DBComboBox;
class GroupBox;
class MenuItem;
class DBDateEdit;
class DBGrid;
class Edit;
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

class TF_Titulo_Pagar_Detalhe_Modalidade;

namespace titulo_pagar {

// What the net value of a title is made of, as the row holds it.
struct ValoresLiquido {
    bool baixado = false;
    double valor = 0, abatimento = 0, multa = 0, moraDiaria = 0, valorJuros = 0, desconto = 0, descontoDiario = 0,
           taxaBoleto = 0;
    bool descontoPercentual = true;  // DESC_TIPO_DESCONTO "%"
    std::optional<core::TDateTime> dataDesconto, vencimentoOriginal;
};
// The amount due on the day hoje (the local date): charges after the due date, a due date on the
// weekend just before the Monday moved to it, discounts up to their dates, plus the slip fee; in
// cents and never below zero.
double ValorLiquido(const ValoresLiquido& v, core::TDateTime hoje);

// The title number with the characters the banks' files do not take replaced (accents dropped,
// symbols made full stops); Ç and Ñ stay.
QString NormalizaNumeroTitulo(const QString& numero);

}  // namespace titulo_pagar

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
    ui::Label *Label32, *Label40, *lblDocumento;

    // Tabs.
    ui::PageControl* PageControl1;
    ui::TabSheet *TabSheet1, *TabSheet2, *tbFavorecido, *TabSheet4, *TabSheet3, *TabSheet5, *tabAnexos, *TabSheet6,
        *TabSheet7, *tbs_Conversao, *tabTitulosAdiantamento, *tbHistoricoCancelamentoBaixa, *tbsHistoricoAprovacao;

    // Documento tab.
    ui::Label* Label6;  // "Emissão"
    ui::DBDateEdit *DBDateEdit1, *DBDateEdit2, *DBDateEdit3, *DBDateEdit4;
    ui::DBEdit *DBEdit4, *DBEdit7, *DBEdit8, *dbMultaPerc, *DBEdit9, *dbMoraPerc, *DBEdit12, *AdrockDBCalcEdit4, *DBEdit16,
        *DBEdit14, *dbEdtTaxaBoleto, *DBEdit10, *DBEdit11;
    ui::DBComboBox* DBComboBox1;
    ui::DBText *DBTextIndice, *DBTextBanco, *DBTextAbatimento, *DBTextValorLiquido, *DBTextValorAtualizado;
    ui::SpeedButton *b_indice, *b_Banco;
    ui::Label* Label45;  // "Cotação Dia"
    ui::DBText* DBText28;
    ui::Panel* pnlFechamentoCambio;
    ui::DBDateEdit* cxDBDateEdit1;
    ui::DBEdit* DBEdit3;
    ui::DBMemo *DBMemo1, *DBMemo2;

    // Distribuição Financeira tab.
    ui::DBGrid* DBGrid2;
    ui::SpeedButton *b_adiciona, *b_modifica, *b_exclui;
    ui::DBText *DBTextDistribuido, *DBTextADistribuir;
    ui::Panel* Panel12;
    ui::Edit* Edit2;
    ui::SpeedButton *SpeedButton4, *SpeedButton5;
    ui::Label* Label44;

    // Modalidade Pagamento tab: the title's modality rows, edited one by one by the modality form.
    ui::DBGrid* DBGrid3;
    ui::SpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    ui::Label* lblValorCarteira;
    db::Query* Q_Titulo_Modalidade;
    db::UpdateSql* Upd_Titulo_Modalidade;
    db::DataSource* DS_Titulo_Modalidade;
    db::Query* Q_Total_Modalidade;
    // Favorecido tab: the payee registered on one of the supplier's accounts.
    ui::DBEdit* edtFavorecido;
    ui::SpeedButton* btnFavorecido;
    ui::Label* lblCNPJ;
    // Histórico Pagamento tab.
    ui::DBGrid* DBGrid1;
    ui::Panel* Panel3;
    ui::Label *Label_Liquidado_N, *Label_Liquidado1_E, *Label_Liquidado2_E;
    ui::DBText *DBText_Original, *DBText_Atualizado, *DBText_Liquidado_N, *DBText_Liquidado1_E, *DBText_Liquidado2_E, *DBText11;
    // The summary's columns: the national one, the quote and the title's own currency (the last
    // two only for a title in another currency), and the legend.
    ui::Panel *pMoedaNacional, *pCotacao, *pMoedaEstrangeira, *pLegenda;
    ui::Label *lbMoedaNacional, *lbMoedaEstrangeira;
    ui::DBText *DBText_ValorCambio, *DBText_CotacaoHoje, *DBText_ValorTotal, *DBText_AtualizadoDolar, *DBText_LiquidoDolar;
    ui::SpeedButton* b_imprimir;
    ui::MenuItem* MenuItem6;
    db::Query *Q_Baixa, *Q_ConfigPalun, *Q_Resumo;
    db::DataSource *DS_Baixa, *DS_Resumo;
    QString sql_baixa;
    report::Report* RB_Relatorio;

    // Ocorrências tab and the other histories.
    ui::DBGrid* DBGrid4;
    ui::SpeedButton *b_add_ocorrencia, *b_del_ocorrencia;
    ui::MenuItem *Adiciona2, *Exclui2;
    db::Query* Q_HistoricoOcorrencia;
    db::UpdateSql* Upd_HistoricoOcorrencia;
    db::DataSource* DS_HistoricoOcorrencia;
    ui::DBGrid *DBGrid6, *DBGridCancelamentoBaixa, *DBGridHistoricoAprovacao;
    db::Query *Q_HistoricoCancelamentoPagFor, *Q_HistoricoCancelamento, *Q_HistoricoAprovacao;

    // Anexos tab.
    ui::DBGrid* cxGridAnexosDBTV;
    ui::SpeedButton *B_AdicionaAnexos, *B_ModificaAnexos, *B_ExcluiAnexos;
    db::Query* Q_TituloPagarAnexos;
    db::UpdateSql* Upd_TituloPagarAnexos;
    db::DataSource* DS_TituloPagarAnexos;

    // Conversão and Títulos de Adiantamento tabs.
    ui::DBText *DBTextConversao, *DBTextDataConversao, *DBTextValorConversao, *DBTextTotalPago;
    ui::DBGrid *dbg_Origem, *dbg_Destino, *DBGrid7;
    db::Query *Q_ConversaoOrigem, *Q_ConversaoDestino, *Q_TitulosAdiantamento;

    // Nota Entrada tab ("Compensação" for an advance): the invoices the title pays, the titles
    // settled with it and the advance's totals.
    ui::GroupBox *gbNotaEntrada, *gbTipoBaixa;
    ui::DBGrid *cxGridDBTableView2, *cxGridDBTableView1;
    ui::SpeedButton *SpeedButton6, *B_AnexosNotaEntrada;
    ui::MenuItem* Vencimentos1;
    ui::Panel* p_Total;
    ui::DBText *DBTextValorTitulo, *DBTextCompensado, *DBTextRessarcido, *DBTextSaldo;
    db::Query *Q_NotaEntrada, *Q_TipoBaixa, *Q_Total;
    db::DataSource *DS_NotaEntrada, *DS_TipoBaixa, *DS_Total;

    db::Query* Q_ValorAtualizado;
    db::Query* Q_Cotacao;
    db::Query* Q_Custo_Titulo_Pagar;
    db::UpdateSql* Upd_Custo_Titulo_Pagar;
    db::DataSource* DS_Custo_Titulo_Pagar;
    db::Query* Q_Total_Custo;
    db::DataSource* DS_Total_Custo;

    // Binds every data control to the list's data source.
    void LigaDados(db::DataSource* DS);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void AtivaDesativaControle();
    void AjustaDataEmissao();

    // Header fields and origin.
    void VerificaEmpresaPermitida(double Empresa, QWidget* Controle);
    void DBEdit20Exit(QObject* Sender);
    void DBEdit13Exit(QObject* Sender);
    void SugereEmpresaLocal();
    void DBEdit15Exit(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void DBEdit10Exit(QObject* Sender);
    void DBEdit18Exit(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void RG_OrigemEnter(QObject* Sender);
    void RG_OrigemChange(QObject* Sender);
    void RG_OrigemClick(QObject* Sender);
    void RG_OrigemExit(QObject* Sender);
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    void b_EmpresaClick(QObject* Sender);
    void B_LocalClick(QObject* Sender);
    void B_EspecieClick(QObject* Sender);
    void b_FornecedorClick(QObject* Sender);
    void B_ContratoClick(QObject* Sender);
    void b_MatriculaClick(QObject* Sender);
    void b_BancoClick(QObject* Sender);
    void b_indiceClick(QObject* Sender);

    // Values, charges, currency and dates.
    void Calcula_Valor_Liquido();
    double CalculaValorLiquidoLocal();
    void AtualizaFechamentoCambio();
    double ValorIndiceDataServidor(const db::Variant& Indice);
    void BuscaCifraIndice(QString& Texto, const db::Variant& Indice);
    void dbMultaPercExit(QObject* Sender);
    void DBEdit8Exit(QObject* Sender);
    void dbMoraPercExit(QObject* Sender);
    void DBEdit9Exit(QObject* Sender);
    void DBEdit12Exit(QObject* Sender);
    void DBEdit16Exit(QObject* Sender);
    void AdrockDBCalcEdit4Exit(QObject* Sender);
    void DBComboBox1Exit(QObject* Sender);
    void dbEdtTaxaBoletoExit(QObject* Sender);
    void DBEdit7Exit(QObject* Sender);
    void DBEdit4Exit(QObject* Sender);
    void DBDateEdit2Exit(QObject* Sender);
    void DBDateEdit3Exit(QObject* Sender);

    // Saving and closing.
    void Gravar(db::Query& Tabela);
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void b_parcelaClick(QObject* Sender);

    // Cost distribution.
    bool PermiteAlterarDistribuicao(int Acao);
    void b_adicionaClick(QObject* Sender);
    void b_modificaClick(QObject* Sender);
    void b_excluiClick(QObject* Sender);
    void Q_Custo_Titulo_PagarAfterInsert(db::DataSet& DataSet);
    void Q_Custo_Titulo_PagarBeforePost(db::DataSet& DataSet);
    void Q_Custo_Titulo_PagarBeforeDelete(db::DataSet& DataSet);
    void Q_Total_CustoAfterOpen(db::DataSet& DataSet);
    void GeraCustoTituloPagar();
    void Verifica_Rateio();
    void SpeedButton4Click(QObject* Sender);
    void Edit2Exit(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);

    // Modality rows.
    void AbreModalidades();
    void Q_Titulo_ModalidadeAfterOpen(db::DataSet& DataSet);
    void Q_Titulo_ModalidadeAfterInsert(db::DataSet& DataSet);
    void Q_Titulo_ModalidadeBeforePost(db::DataSet& DataSet);
    void ValidaFavorecido();
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void edtFavorecidoExit(QObject* Sender);
    void btnFavorecidoClick(QObject* Sender);

    // Payment history, its report and the reload of the stored title.
    void Q_BaixaAfterOpen(db::DataSet& DataSet);
    void Q_ResumoAfterOpen(db::DataSet& DataSet);
    double TotalBaixadoSemModalidade();
    void b_imprimirClick(QObject* Sender);
    void RB_RelatorioBeforePrint(report::Report& Report);
    void PageControl1Change(QObject* Sender);
    // The quote and own-currency columns of the payment-history summary, at show and when its tab
    // is chosen.
    void MostraPaineisMoeda();
    // At show: the summary's currency captions and which foreign liquidated lines show, by the
    // currencies configured and those the title was paid in; then the columns.
    void MostraMoedasResumo();
    void DBGrid4CellClick(int Column);
    void RecarregaTituloPagar();

    // Occurrences.
    void b_add_ocorrenciaClick(QObject* Sender);
    void b_del_ocorrenciaClick(QObject* Sender);
    void Q_HistoricoOcorrenciaAfterInsert(db::DataSet& DataSet);
    void Q_HistoricoOcorrenciaBeforePost(db::DataSet& DataSet);
    void Q_HistoricoOcorrenciaAfterPost(db::DataSet& DataSet);
    void Q_HistoricoOcorrenciaBeforeDelete(db::DataSet& DataSet);
    void Q_HistoricoCancelamentoAfterOpen(db::DataSet& DataSet);

    // Conversion and advance titles.
    void Q_ConversaoOrigemAfterOpen(db::DataSet& DataSet);
    void Q_ConversaoDestinoAfterOpen(db::DataSet& DataSet);
    void Q_TitulosAdiantamentoAfterOpen(db::DataSet& DataSet);

    // Invoices, settled titles and the advance's totals.
    void Q_NotaEntradaBeforeOpen(db::DataSet& DataSet);
    void Q_NotaEntradaAfterOpen(db::DataSet& DataSet);
    void Q_NotaEntradaAfterScroll(db::DataSet& DataSet);
    void SpeedButton6Click(QObject* Sender);
    void Vencimentos1Click(QObject* Sender);
    void B_AnexosNotaEntradaClick(QObject* Sender);
    void Q_TipoBaixaAfterOpen(db::DataSet& DataSet);
    void Q_TotalAfterOpen(db::DataSet& DataSet);

    // Attachments.
    void B_AdicionaAnexosClick(QObject* Sender);
    void B_ModificaAnexosClick(QObject* Sender);
    void B_ExcluiAnexosClick(QObject* Sender);
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject* Sender);
    void tabAnexosShow(QObject* Sender);
    void Q_TituloPagarAnexosAfterOpen(db::DataSet& DataSet);
    void Q_TituloPagarAnexosAfterInsert(db::DataSet& DataSet);
    void Q_TituloPagarAnexosBeforePost(db::DataSet& DataSet);
    void Q_TituloPagarAnexosAfterPost(db::DataSet& DataSet);

private:
    void criaModalidades(QWidget* aba);
    void criaFavorecido(QWidget* aba);
    // What the stored, not rejected rows still have to pay.
    double pendenteModalidades();
    // A query of a tab on Data_Base, kept by the form; with its data source when asked.
    db::Query* novaConsulta(const QString& nome, const QString& sql);
    db::DataSource* novaFonte(const QString& nome, db::Query* consulta);
    void criaHistorico();
    void criaOcorrencias();
    void criaAnexos();
    void criaConversaoAdiantamento();
    void criaNotaEntrada();
    // Texts bound to a query whose display formats its after-open handler has just set.
    static void mostraDeNovo(std::initializer_list<ui::DBText*> textos, db::DataSource* fonte);
    // The tab's layout by the title's origin: an advance shows its settled titles and totals.
    void ajustaNotaEntrada(bool adiantamento);
    void abreConversaoAdiantamento(double chave);
    // The history, occurrence and attachment queries on the title's key, at show.
    void abreHistoricos(double chave);
    void reabreBaixa();
    void criaCabecalho();
    void criaDocumento();
    void criaDistribuicao();
    void criaAbas();
    void montaTela();
    void ligaCabecalho();
    void ligaDocumento();
    void ligaDistribuicao();
    // The list's row (MainTable) and its field by name.
    db::Query& titulo() const;
    db::Field& campo(const char* nome) const;
    bool emEdicao() const;
    // A fee or discount typed below zero: refused, the field keeps the focus.
    void recusaNegativo(const char* coluna, const QString& nome);
    // The discount date is not after the due date; a later one is cleared.
    void verificaDataDesconto();
    // The reopened totals: what is still to distribute (the title's value without stored rows).
    double aDistribuir();
    // The invoice of a title entered on or after the invoice-cost date keeps its distribution.
    bool distribuicaoDaNota();
    void reabreCustos();
    void reabreTotais();
    // The title comes from a return (utiliza_devolucao of the list): its cost rows are inserted
    // or edited here and shown in the cost window plainly.
    bool devolucao() const;
    void mostraCustoDevolucao(bool novo);
    std::vector<QWidget*> dadosLigados_;
    std::unique_ptr<db::Query> q_valor_atualizado_, q_cotacao_, q_custo_, q_total_custo_;
    std::unique_ptr<db::UpdateSql> upd_custo_;
    std::unique_ptr<db::Query> q_titulo_modalidade_, q_total_modalidade_;
    std::unique_ptr<db::UpdateSql> upd_titulo_modalidade_;
    std::unique_ptr<db::DataSource> ds_titulo_modalidade_;
    TF_Titulo_Pagar_Detalhe_Modalidade* modalidade_ = nullptr;
    std::vector<std::unique_ptr<db::Query>> consultas_;
    std::vector<std::unique_ptr<db::UpdateSql>> atualizacoes_;
    std::vector<std::unique_ptr<db::DataSource>> fontes_;
    std::unique_ptr<report::Report> rb_relatorio_;
    int ppImage1Tag_ = 0;
    // What the show added to the own-currency caption: the first payment currency.
    QString sufixoMoedaEstrangeira_;
    std::unique_ptr<db::DataSource> ds_custo_, ds_total_custo_;
    int oldOrigem = 0;
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;
