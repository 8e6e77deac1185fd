#pragma once
// The document manager screen: the company's own electronic documents of one invoice, a
// cattle purchase order or loading lists, driven through Manager eDoc. This unit holds the
// screen, its tabs and datasets, the connection, the service status and modes, the
// contingency control and timers, and the NF-e selection; the transmissions come with their
// own units (their buttons say so meanwhile).
#include "edoc/ManagerEDoc.h"
#include "frame/forms/C_Form5.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QComboBox;

namespace ui {
class MenuItem;
class PopupMenu;
class ComboBox;
class DBGrid;
class DBText;
class GroupBox;
class Label;
class PageControl;
class RichLog;
class TabSheet;
class Timer;
}  // namespace ui

namespace ui {
class GridColumn;
}
namespace report {
class Band;
class Report;
class Band;
}
class TCieloCheckout;

namespace edoc {

// The kinds of document the manager's replies are read for.
enum class TipoDocumento { NFe, CTe, NFSe, NFCe, MDFe };
// A consult line's fields before the motive, which is asked last and read as the rest of the line:
// nprotenvio, chave, cstat, situacao, envemail, email, dtCancelamento, dtAutorizacao, the
// number, serie, nprotcanc, and for the MDF-e dtEncerramento and nprotenc.
int camposFixosConsulta(TipoDocumento tipo);
// The coupon's consult fields (NF-e and NFC-e views), the motive last; its XML is asked apart.
inline const QString kCamposConsultaCupom =
    QStringLiteral("nprotenvio,chave,cstat,situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmotivo");
// The tick column of a list of documents: a check box of 1 and 0, posted at once.
void colunaSelecao(ui::GridColumn& coluna);
// A state code of the CT-e checks: empty, or found at an odd position of the list of states.
bool ufValida(const QString& uf);
// The `chave` values of the grid's rows in the order the grid shows them.
QList<core::Variant> chavesNaOrdem(ui::DBGrid& grade, db::Query& q, const char* chave);
// A tab's list of documents: read-only columns but the tick column SEL.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
    int largura;
};
ui::DBGrid* gradeDocumentos(QWidget* aba, const QString& nome, db::DataSource* fonte, std::initializer_list<ColunaGrade> colunas);
// The numbers of the manifests of `q` that `aceita` refuses by their situation, joined by ","; the rows in `total`.
QString recusadosMDFe(db::DataSet& q, const std::function<bool(const QString&)>& aceita, int& total);
// A key of 44 digits, else "Chave de acesso inválida: " + key before anything is asked of the manager.
void exigeChaveAcesso(const QString& chave);
// Only authorised or cancelled documents, at least one, from the current row: the refused
// numbers go between `antes` and `depois` (a warning, then the silent abort), none gives `vazia`.
void verificaSelecaoAutorizadas(db::DataSet& query, const QString& antes, const QString& depois, const QString& vazia);
// The block that runs `dml` and commits with the replication switch on, and switches it off again whatever happens.
QString comReplicacao(const QString& dml);
// The payment group's card brand code (TBAND_YA06) of a card transaction's brand name, any case; 99 for any other.
QString codigoBandeiraCartao(const QString& bandeira);
}  // namespace edoc

// ---- records of the unit ----

struct TXMLAverbacao;

struct TNFe {
    int id_nota = 0;
    QStringList NFe;
    QString chave_acesso, descricaoFormaEmissao, situacao, descricao_situacao;
};

struct TCTe {
    int id_cte = 0;
    QStringList CTe;
    QString chave_acesso, descricaoFormaEmissao, situacao, descricao_situacao;
};

// One manifest of a send: its TX2 lines and its key as the header query gives it.
struct TMDFe {
    int id_mdfe = 0;
    QStringList MDFe;
    QString chave_acesso, descricaoFormaEmissao, situacao, descricao_situacao, retorno_completo;
};

using TFormaEmissao = edoc::TFormaEmissao;

// The service status as the point-of-sale programs read it; Modo 0 Normal, 1 FSDA or FS, 2 DPEC,
// 3 SCAN, 4 SVCAN or EPEC, 5 SVCRS.
struct TStatusNFCe {
    QString Ambiente, SitScan, SitSefaz;
    int Modo = 0;
};

// Where the point-of-sale statements run: the session's database or the point of sale's side connection.
enum TTipoConexao { tcBDE, tcDBE };

// A point-of-sale coupon: as NFC-e, as NF-e or through a SAT device.
enum TTipoEnvioNFCe { teNFCE, TeNFE, TeCFE };
// Who drives the coupon routines; it decides how the coupon's log is kept.
enum TOrigemEnvio_Log { oePDV, oeGerenciadoreDOC, oeThreadEnvio };

struct TNFCe {
    double id_NFCe = 0;
    QStringList NFCe;
    QString chave_acesso, situacao, descricao_situacao;
    TTipoEnvioNFCe TipoEnvio = teNFCE;
};

struct TRetornoManager {
    double id_documento = 0;
    QString protocolo, chaveAcesso, digitoChaveAcesso, formaEmissao, modeloDocumento, codigoRetorno, descricaoRetorno,
        situacao, descricaoSituacao, eMailEnviado, destinatariosEmail, descricaoFormaEmissao, dataCancelamento,
        dataAutorizacao, numero_documento, serie_documento, protocoloCancelamento, xmlDestinatario, dataEncerramento,
        protocoloEncerramento, retorno_completo;
    bool EPEC = false;
};

// The pending cancellation of one document, as the cancellation dialog hands it back.
struct TDadosCancelamento {
    QString justificativa;  // sent to the authority (15 characters at least)
    QString motivo;         // "D" withdrawal of the sale, "N" billed again on another order
    int reimprime = 0;
    int id_recepcao_produto = 0;        // the reception that takes the goods back; below 1 none
    int sequencial_pedido_destino = 0;  // the order that took the shipped boxes; below 1 none
    bool cancelamento_nota = false;     // the user confirmed
};

class TF_eDoc : public TF_Single_Form5 {
public:
    explicit TF_eDoc(QWidget* owner = nullptr);
    ~TF_eDoc() override;

    // ---- entry points ----
    TNFe gerenciarNFe(int id_nota_fiscal);
    void gerenciarOrdemCompra(int id_ordem_compra);
    void gerenciarRomaneio();
    // The CT-e listed under key 15 on the CT-e tab; the CT-e of the trips under key 14 on the trip tab.
    void gerenciarCTe();
    void gerenciarViagem();
    // The company asks for ICMS collection guides on cattle purchases and the order has one.
    bool existeGuiaRecolhimento(double id_ordem_compra_gado, double codigo_empresa);

    // ---- state shared by the operations ----
    QString vIdentificador;
    QString ServerURL, delimitador;
    bool FSemControle = false;
    // The manager did not answer the certificate's question while the screen opened: the mode is
    // not asked again (one wait per opening), the failure panel shows this text instead.
    QString falhaConexaoAbertura;
    bool vPermiteContigenciaFSDA = true;
    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    bool V_ExistGuiaRecolhimento = false;
    bool V_ValidaSigSifApuracaoFechamentoAbate = false;
    // 1: the invoices of a loading list are checked against the billing date chosen on the main screen.
    int vParametroDataFaturamento = 0;
    QString vDataFaturamento;
    double vCodigoEmpresa = 0;
    int V_QtdeReentradaSelecionado = 0;
    int v_sequencial_romaneio_selecionado = 0;
    edoc::ClienteManager IdHTTP1;
    // The justification the cancellation dialog leaves for a CT-e cancellation.
    QString justificativaCancelamentoCTe;
    // An issuer code the CT-e voiding dialog starts with when above 0.
    double Emitente_CTe = 0;

    // ---- datasets ----
    db::Query Q_NFe{QStringLiteral("Q_NFe")}, Q_Romaneio{QStringLiteral("Q_Romaneio")},
        Q_OrdemCompra{QStringLiteral("Q_OrdemCompra")}, Q_NotasDestinadas{QStringLiteral("Q_NotasDestinadas")},
        Q_Parametros{QStringLiteral("Q_Parametros")}, Q_ParametrosVendas{QStringLiteral("Q_ParametrosVendas")},
        Q_NFeSelecionada{QStringLiteral("Q_NFeSelecionada")}, Q_Observacoes{QStringLiteral("Q_Observacoes")},
        Q_UsuarioPreferencias{QStringLiteral("Q_UsuarioPreferencias")}, Q_Cte{QStringLiteral("Q_Cte")},
        Q_Viagem{QStringLiteral("Q_Viagem")}, Q_CTeSelecionado{QStringLiteral("Q_CTeSelecionado")};
    db::DataSource DS_NFe{QStringLiteral("DS_NFe"), &Q_NFe}, DS_Romaneio{QStringLiteral("DS_Romaneio"), &Q_Romaneio},
        DS_OrdemCompra{QStringLiteral("DS_OrdemCompra"), &Q_OrdemCompra},
        DS_NotasDestinadas{QStringLiteral("DS_NotasDestinadas"), &Q_NotasDestinadas}, DS_Cte{QStringLiteral("DS_Cte"), &Q_Cte},
        DS_Viagem{QStringLiteral("DS_Viagem"), &Q_Viagem};

    // ---- controls ----
    ui::Panel *pnlAlerta, *pnlDocumentoContingencia, *Panel1, *Panel4, *Pnl_Impressao, *pnlVerificaCertificado,
        *pnlFalhaComunicacao;
    ui::SpeedButton* btnContingencia;
    ui::Label *lblTextoDocumentosPendentes, *lblInfoCertificado, *lblDataCertificado, *lblInfoDataCertificado, *lblFalhaComunicacao, *lblOperacoes, *lblExtras,
        *lblImpressao;
    ui::PageControl* PageControl1;
    ui::TabSheet *TabSheetNFe, *TabSheetRomaneio, *TabSheetOrdemCompra, *TabSheetCTe, *TabSheetViagem, *TabSheetNFSe,
        *TabSheetMDFe, *TabSheetDFe;
    ui::GroupBox *gbCancelamento, *GroupBoxEdoc, *gbMotivoContingencia, *gbProgresso;
    ui::DBGrid *DBTVRomaneio, *DBTVOrdemCompra, *cxGridDBTCTeAvulso, *cxGridDBTViagem;
    ui::SpeedButton *btnEnvia, *btnResolve, *btnCancela, *btnImprime, *btnPreview, *btnReenvia, *btnExporta, *btnInutiliza,
        *btnDocumentos, *BtnCertificados, *btnComprovantes, *btnEncerra, *btnMonitoramento, *btnTermoCompromisso,
        *btnAtualizaStatus, *btnObservacoesRomaneio, *btnObservacoesCompraGado, *btnPlanilhaRomaneio, *b_SelecionarTodos,
        *b_DesmarcarTodos, *b_InverterSelecao, *BtnImprimeFormulario, *BtnCancelaFormulario;
    ui::Label *lblAmbiente, *lblModo, *lblSefaz, *lblScan;
    ui::ComboBox *comboModo, *ComboBoxMotivoContingencia, *ComboBoxImpressoras;
    ui::CheckBox* chkUtilizarGerenciador;
    ui::RichLog* RichProgresso;
    ui::Timer *TimerAtualizaStatus, *TimerStandBy;

    // ---- screen support ----
    void exibirLog(const QString& texto, const QColor& cor);
    void validaException(const QString& retorno);
    bool validaExceptionSemRetornarExcecao(const QString& retorno);
    db::Query* queryAtiva();
    void habilitarBotoes(bool habilitar, bool manterExtras);
    // The action buttons off for the life of the guard, back on at its end (also on an error).
    struct BotoesDesligados {
        explicit BotoesDesligados(TF_eDoc* f) : tela(f) { tela->habilitarBotoes(false, false); }
        ~BotoesDesligados() { tela->habilitarBotoes(true, false); }
        BotoesDesligados(const BotoesDesligados&) = delete;
        BotoesDesligados& operator=(const BotoesDesligados&) = delete;
        TF_eDoc* tela;
    };
    void remarcarSelecionadas(db::DataSet& notas);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void marcarOrdemCompra(int sel);
    void marcarRomaneio(int sel);
    void inverterOrdemCompra();
    void inverterRomaneio();
    void verificaSelecaoExportaXml(db::DataSet& query);

    // ---- connection, status and modes ----
    void configurarParametrosEDoc(const core::Variant& cnpj);
    void consultarStatusNFe();
    QString validarStatus(const QString& retorno);
    void alterarModoNFe(const QString& descricao);
    void validarModo(const QString& retorno);
    void carregarModoManager();
    void carregarModosNFe();
    void carregarModosCTe();
    TFormaEmissao retornaFormaEmissao();
    TFormaEmissao retornaFormaEmissaoCTe();
    QString retornaMotivoContingencia();
    void carregarMotivosContingencia(const QString& motivos);
    void desabilitarItemCombo(ui::ComboBox* combo, int indice, bool desabilitar);
    bool permiteContingenciaFSDA(double codigo_empresa);
    bool verificarCertificadoVencido(const QString& resposta);
    void VerificaVencimentoCertificado(const QString& tipo);
    // The invoice's exit date against the billing date the main screen chose and its control row;
    // a refusal shows its message and aborts.
    void validarDataFaturamento(const QString& DataFaturamento, const QString& DataSaida, double Empresa);
    // A slaughter batch of the order's settlements belongs to a closed inspection tally.
    bool apuracaoSigSifEncerrada(int IdOrdemCompraGado);
    // The undo of a loading list's billing: the retained ICMS-ST its invoice used goes back to the
    // other invoices of the same purchase items; then its rows go.
    // Each commits at once, unless the caller has a transaction open. `NotaEntrada` (empty: all) limits
    // the recount to the rows of one purchase invoice; restaurar is the recount of one control row.
    void recalcularControleICMSSTRetido(const QString& NotaSaida, const QString& NotaEntrada = QString());
    void restaurarControleICMSSTRetido(const QString& NotaSaida, const QString& NotaEntrada);
    void excluirControleICMSSTRetido(double NotaSaida);
    void consultarNumeracaoAutomatica(const QString& tipo, QString& valor);
    QString GetNomeDiretorioTemp();
    void configurarUnidadeTributadaImpressao();
    void carregarPreferenciasImpressao();
    void comboModoCloseUp(QObject* Sender);
    void comboModoChange(QObject* Sender);
    void btnAtualizaStatusClick(QObject* Sender);

    // ---- contingency, timers and the audit log ----
    // One row of palun.log_palun; a failure of the log never reaches the caller.
    void Registra_Log_Retorno(const QString& form, const QString& action, const QString& obs);
    void HabilitarControleContingenciaEPEC(bool Habilitar);
    void TrataIndicadoresContingencia(const TFormaEmissao& Forma_Emissao);
    void TimerAtualizaStatusTimer(QObject* Sender);
    void TimerStandByTimer(QObject* Sender);

    // ---- selection, notes and checks ----
    db::Query& selecionarNFe();
    void marcarSelecaoRomaneio();
    void marcarSelecaoOrdemCompra();
    bool validarSelecaoNFe(const QString& operacao);
    void observacoes();
    // The notes row of one document (`parametro` "id_nota_fiscal", "id_cte" or "id_mdfe" takes
    // `id`), then the notes dialog on it.
    void abreObservacoes(const QString& parametro, const core::Variant& id);
    void verificaSelecaoObservacoes(db::DataSet& query);
    void buscarXMLCancelamentoNFe(const QString& chave, QString& xml);
    double tipoDocumentoNota(double id_nota);
    void Q_RomaneioAfterOpen(db::DataSet& DataSet);
    void Q_NFeAfterOpen(db::DataSet& DataSet);

    // ---- the NF-e TX2 text ----
    void incluirCamposTX2(QStringList& lista, db::DataSet& query, const QString& chave);
    // The note of nfe.id_nota into nfe.NFe, its key into nfe.chave_acesso; raises on the checks.
    void montarTX2NFe(TNFe& nfe);
    void incluirReferenciadasTX2(QStringList& lista, int id_nota);
    void incluirCobrancaTX2(QStringList& lista, int id_nota);
    void incluirExportacaoTX2(QStringList& lista, int id_nota);
    void incluirObsContTX2(QStringList& lista, int id_nota);
    void incluirAutXMLTX2(QStringList& lista, int id_nota);
    void incluirItensTX2(QStringList& lista, int id_nota);
    void incluirDITX2(QStringList& lista, int id_item_nota);
    void incluirAdicoesTX2(QStringList& lista, int id_item_nota);
    // The item's indirect exports (detExport with ExportInd), with the order item's drawback act.
    void incluirDetExportTX2(QStringList& lista, int id_item_nota);
    // The origin of the item's fuel (LA18), each with the item's import declaration; false when none.
    bool incluirOrigemCombustivelTX2(QStringList& lista, int id_item_nota);
    // The payment (YA) and intermediary (YB) groups; codes 16 to 19 before their date put the note
    // back in typing and abort.
    void incluirPagamentoTX2(QStringList& lista, int id_nota, const QString& ambiente);
    void incluirEmailTX2NFe(TNFe& nfe);
    void incluirEmailTX2NFSe(TNFe& nfe);
    // The billing addresses ('FA') of the addressee and of the carrier, each list joined by the separator.
    void buscarEmailsNFe(int id_nota, QString& destinatario, QString& transportadora, const QString& separador);
    // Appends "NumLote=" and the next batch number, and returns it.
    double gerarNumeroLote(QStringList& lista);
    void validarCategoriaEntrada(int tpNF, int id_nota);
    void validarSerieEmitente(const QString& serie, bool pessoaFisica);
    // The note's EFD document model, '55' when it has none.
    QString modeloDocumentoNota(int id_nota);

    // ---- send, consult, resolve and discard ----
    void enviarNFeFacade(db::DataSet& notas);
    void enviarLoteNFe(db::DataSet& notas, TRetornoManager& retorno);
    void enviarNFe(const QString& id_nota, const QString& chave, TRetornoManager& retorno);
    TRetornoManager consultarNFe(const QString& chave, double id_nota);
    // One consult line: the fixed fields from the left (camposFixosConsulta), the motive the rest of
    // the line; the kind decides the closing fields and the situation words. The XML is never read
    // from the line: it is asked apart.
    TRetornoManager lerRetornoConsulta(const QString& linha, double id_documento, edoc::TipoDocumento tipo);
    // A coupon's send (kind NFCe, `comoNFe` for a coupon issued as NF-e) applies the coupon's contingency rules.
    void tratarRetornoEnvio(double id_nota, const QString& chave, TRetornoManager& retorno, bool resolve, const QString& modo,
                            const QString& linha, edoc::TipoDocumento tipo = edoc::TipoDocumento::NFe, bool comoNFe = false);
    void atualizarSituacaoNFe(TRetornoManager& retorno, bool reenviaEPEC);
    // Resolves the rows of `notas` listed under key 1, walking every row.
    void resolverNFeFacade(db::DataSet& notas);
    void resolverNFe(double id_nota, const QString& chave, TRetornoManager& retorno);
    void descartarNFe(const QString& chave);
    void setarSituacaoNFeProcessamento(double id_nota);
    void setarSituacaoNFeDigitacao(double id_nota);
    void setarSituacaoNFeDenegada(double id_nota);
    // 'A' with its date, protocol and authorised XML in one commit.
    void setarSituacaoNFeAutorizada(const TRetornoManager& retorno, const QString& xml);
    // The authorised XML: the reply's own, else the manager's; empty (with a red line) when none can be had.
    QString gravarXMLNFe(const TRetornoManager& retorno);
    // 'C' with the protocol, the date and the cancellation XML; the database cancellation runs
    // first unless `canceladaNoBanco` (it ran in the caller's transaction).
    void setarSituacaoNFeCancelada(double id_nota_fiscal, const QString& chave_acesso, const QString& numero_protocolo_cancelamento,
                                   const QString& data_cancelamento, bool canceladaNoBanco = false);
    void setarFormaEmissao(double id_nota, int forma_emissao);
    void validarRegraTransportadora(double id_nota);
    void aplicarFormaEmissaoNFe(db::DataSet& nota, TNFe& nfe);
    void atualizarNumeracaoNota(double id_nota, db::DataSet& selecao);
    void exibirRetornoDocumento(const TRetornoManager& retorno, const QString& tipo);
    QString descricaoSituacaoNFe(const QString& situacao);

    // ---- CT-e: situations, selection and replies ----
    bool abaCTeAtiva();
    void Q_CteAfterOpen(db::DataSet& DataSet);
    void setarSituacaoCTeProcessamento(double id_cte);
    void setarSituacaoCTeDigitacao(double id_cte);
    void setarSituacaoCTeDenegado(double id_cte);
    void setarSituacaoCTeAutorizada(const TRetornoManager& retorno);
    void setarSituacaoCTeCancelado(double id_cte, const QString& chave_acesso, const QString& tipo);
    // The status code of a cancellation reply; raises on any code but 101 and 135. No commit.
    QString validaRetornoCancelamentoCTe(const QString& retorno, double id_cte);
    db::Query& selecionarCTe();
    void marcarSelecaoCTeAvulso();
    void marcarSelecaoCTeViagem();
    void marcarCTe(int sel);
    void inverterCTe();
    TRetornoManager consultarCTe(const QString& chave, double id_cte);
    TRetornoManager consultarDocumento(const QString& chave, double id);
    void processarRetornoCTe(const TRetornoManager& retorno, bool PermiteDescarte);
    void gravarXMLCTe(const TRetornoManager& retorno);
    void descartarCTe(const QString& chave, double id_cte);
    void exibirRetornoCTe(const TRetornoManager& retorno);
    bool validarSelecaoCTe(const QString& Operacao);
    void resolverCTe(int id_cte, const QString& chave, TRetornoManager& retorno);
    // The CT-e's or MDF-e's consult before its resolve; false when the manager never received
    // the document, which is then back in typing.
    bool consultaParaResolver(edoc::TipoDocumento tipo, const QString& chave, double id, TRetornoManager& retorno);
    void resolverCTeFacade(db::DataSet& Selecao);
    void consultarStatusCTe();
    void validarStatusCTe(const QString& retorno);
    // False when the manager refused the change (said in the log and a message).
    bool alterarModoCTe(const QString& modo);
    QString retornaModoCTe();
    // 1 when the CT-e's category is of documents issued outside the system.
    double documentoEmitidoForaSistema(double IdCte);
    // A tick in either CT-e grid: the buttons by the species of the last ticked CT-e.
    void cxGridDBTViagemSelPropertiesEditValueChanged(QObject* Sender);
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(QObject* Sender);
    void selecaoCTeAlterada(db::Query& grade, bool viagem);
    void ligaSelecaoCTe();
    void buscarXMLCancelamentoCTe(const QString& chave, QString& xml);
    // The XML of a consult field: a leading CDATA opener dropped, cut after the CT-e or NF-e end tag.
    QString extrairXMLProcessado(const QString& texto);
    void extrairXMLCancelamentoCTe(const QString& retorno, QString& xml);
    bool sefazParalisado(const QString& retorno);
    void reselecionarDocumentos(db::DataSet& Selecao);
    void finalizarCancelamentoCTe(db::DataSet& query);
    // ---- CT-e: cargo-insurance registration ("Averbar Seguro" on both CT-e tabs) ----
    ui::SpeedButton *btnAverbarSeguro = nullptr, *btnAverbarSeguroManual = nullptr;
    void btnAverbarSeguroClick(QObject* Sender);
    // The selection, then the pending registrations; the list and its ticks are restored after.
    void averbarSeguroCTe(db::Query& Selecao);
    // Cancelled CT-e whose registration is pending and may be sent again, under key 1 in Q_CTeSelecionado.
    db::Query& selecionarCTeAverbacaoPendente();
    // Registers (or, for a cancelled CT-e, cancels) each row's insurance and stores the answer.
    void processarAverbacoes(db::DataSet& query);
    // 'A'/'C' with the protocol on the insurance, trip orders and manifests; 'P' otherwise
    // (also for a success that came without its protocol).
    void gravarRetornoAverbacao(const TXMLAverbacao& Retorno, bool Cancelamento, double IdCte, bool semProtocolo = false);
    // ---- CT-e: TX2 text and send ----
    void montarTX2CTe(TCTe& CTe);
    double montarLoteEnvioCTe(QStringList& Lista);
    void montarTX2CTeDocumentos(TCTe& CTe);
    void montarTX2CTeComponentes(TCTe& CTe);
    void montarTX2CTeCarga(TCTe& CTe);
    void montarTX2CTeSeguro(TCTe& CTe);
    void montarTX2CTeDocAnterior(TCTe& CTe);
    void montarTX2CTeMultimodal(TCTe& CTe);
    void montarTX2CTeComplemento(TCTe& CTe);
    void montarTX2CTeComplementoComponentes(double id_cte_complemento, TCTe& CTe);
    void montarTX2CTeValePedagio(TCTe& CTe);
    void montarTX2CTeVeiculos(TCTe& CTe);
    void montarTX2CTeMotoristas(TCTe& CTe);
    void gravarTX2CTe(const TCTe& CTe);
    void setarFormaEmissaoCTe(TCTe& CTe);
    void incluirEmailTX2CTe(TCTe& rCTe);
    bool validarCamposTX2CTe(const QString& texto, double id_cte);
    void enviarCTe(db::DataSet& Selecao);
    void enviarLoteCTe(db::DataSet& Selecao, TRetornoManager& Retorno);
    // ---- CT-e: export and e-mail ----
    void verificaSelecaoExportaXMLCTe(db::DataSet& query);
    void verificaSelecaoReenviarEmailCTe(db::DataSet& query);
    void exportarXMLCTe(const QString& chave, const QString& pasta);
    void gerenciaReenvioEmailsCte(db::DataSet& query);
    // The addressee's billing addresses ('FA'), in the order they were entered.
    QStringList emailsFaturamento(double id_entidade);
    void enviarEmailCTe(const QString& chave, const QString& destinatario, const QString& numero, double id_entidade);
    // ---- dispatchers ----
    void enviarFacade();
    void resolverFacade();
    void atualizarStatusFacade();
    void alterarModoFacade();

    // ---- the loading-list and trip tabs ----
    // The CT-e whose trip order belongs to an outgoing invoice of :sequencial_romaneio; the trips
    // of those CT-e; the retained ICMS-ST rows of the current loading-list invoice.
    db::Query Q_ViagemCteNfe{QStringLiteral("Q_ViagemCteNfe")}, Q_VerificaFat_NFe_CTe{QStringLiteral("Q_VerificaFat_NFe_CTe")},
        Q_VerificaControle{QStringLiteral("Q_VerificaControle")};
    ui::SpeedButton* btnObservacoesViagem = nullptr;
    void PageControl1Change(QObject* Sender);
    void ajustarAbaAtiva();
    void Q_RomaneioAfterScroll(db::DataSet& DataSet);
    void verificarViagemRomaneio(int sequencial_romaneio);
    void habilitaEdoc_Nfe_Cte(int sequencial_romaneio);
    // The MDF-e of the loading list under key 16 and its tab, when it has any.
    void verificarEdocViagem(int sequencial_romaneio, int id_cte_viagem);
    // ---- the MDF-e of a loading list (or its master list) or a trip; manifests of a document ----
    db::Query Q_VerificaFatVia_MDFe{QStringLiteral("Q_VerificaFatVia_MDFe")}, Q_MDFeRomaneioViagem{QStringLiteral("Q_MDFeRomaneioViagem")},
        Q_MDFeDocumentos{QStringLiteral("Q_MDFeDocumentos")};
    int v_sequencial_viagem_selecionada = 0;
    void criaConsultasViagem();
    void verificaMDFeViagem(int sequencial_romaneio, int id_cte_viagem);
    // The MDF-e list on the manifests of the list or trip, and its tab when there are any.
    void habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem);
    void Q_ViagemAfterScroll(db::DataSet& DataSet);
    // The document (the other id 0) is on a manifest neither discarded nor cancelled; Q_MDFeDocumentos stays on it.
    bool possuiMDFeAtivo(double id_cte, double id_nota_fiscal);
    // The trip monitoring of each loading list under key 14 of a company that uses it, once none of
    // its notes is pending; a failure of one list is logged and the next follows.
    void iniciarMonitoramentoViagem();
    void Q_VerificaControleBeforeOpen(db::DataSet& DataSet);
    // The e-doc printer chosen on the print panel when the manager prints: its name, empty otherwise.
    QString impressoraEdocSelecionada();
    // With the billing-date control on, each issued invoice of the loading list against the chosen day.
    void verificarDataFaturamentoRomaneio();
    // "Planilha": the loading list's grid to a spreadsheet.
    void btnExportaRomaneioExcelClick(QObject* Sender);
    void Q_ViagemAfterOpen(db::DataSet& DataSet);
    void btnObservacoesViagemClick(QObject* Sender);
    void verificaSelecaoObservacoesCTe(db::DataSet& Selecao);

    // ---- customers' shipping files, mailed after a loading list's notes are sent ----
    db::Query Q_LayoutArquivoCampos{QStringLiteral("Q_LayoutArquivoCampos")};
    // 1 when the last invoice handed over had its file built, 0 when none could be.
    int FcontrolaExibicaoMSGExpedicao = 0;
    bool vExisteAutoTexto = false;
    void enviarArquivosExpedicao(db::DataSet& Selecao);
    // Builds the invoice's file in its customer's layout and queues it to each billing address.
    void enviarArquivoLayoutExpedicao(db::DataSet& campos, const QString& numero, double empresa, const QString& nome, double id_layout,
                                      const QString& id_nota, double id_entidade);
    void enviarArquivoExpedicaoEmail(const QString& arquivo, const QString& endereco, double empresa, const QString& numero,
                                     const QString& id_nota);
    // The file form letter of a layout, '' when there is none.
    QString formatoLayoutArquivo(double id_layout);
    // The text forms ("F", "P", "I", "T") of the rows of `Dados` from the current one, each column
    // by the layout's field of its position; the file is replaced only when whole. A failure
    // raises with `vCampoArquivoLayout` naming the field (position " - " name).
    void gerarArquivoLayout(db::DataSet& Dados, const QString& Formato, double IdLayout, const QString& Arquivo);
    QString vCampoArquivoLayout;
    // The "DD/MM/YYYY HH24:MI:SS" text through the date mask, its commas read as points.
    static QString formatarData(const QString& texto, const QString& mascara);
    // The same with the moment the text's missing parts are taken from, read once by a caller of many.
    static QString formatarData(const QString& texto, const QString& mascara, core::TDateTime agora);
    // The number through "FM" and the mask (its commas read as points, its own "FM" dropped),
    // trimmed; a mask with a comma gives the decimals after a comma. Null gives ''.
    static QString formatarNumero(const QString& mascara, const core::Variant& valor);
    // The value right-padded with blanks to the mask's length (one blank for a null or empty value).
    static QString completarTexto(const QString& mascara, const core::Variant& valor);

    // ---- the carrier's notice of a loading list's invoices (key 15: the authorised notes sent) ----
    db::Query Q_Transportadora{QStringLiteral("Q_Transportadora")};
    // One message per ten notes of a loading list, queued to each address of its carrier.
    void EnviarEmailTransportadora(db::DataSet& query);

    // ---- the reclassification of a loading list's billing ----
    // An order of the loading list has items taken from stock-account products with lots.
    bool existeItemContaCorrenteRomaneio(double sequencial_romaneio);
    bool romaneioPossuiReclassificacao(double IdRomaneio) { return existeItemContaCorrenteRomaneio(IdRomaneio); }
    // Posts the loading list's reclassification ("FAT") when it has one and the webhooks resource
    // "Reclassificacao" is configured; a failure raises "Erro ao comunicar com o WebHooks ".
    void enviarReclassificacaoWebhooks(const QString& AId_Reclassificacao, const QString& AOperacao);
    void enviarReclassificacaoFaturamento(const QString& IdRomaneio, const QString& Operacao) {
        enviarReclassificacaoWebhooks(IdRomaneio, Operacao);
    }

    // ---- card sales around the NF-e send (checkout integration) ----
    // The selected card-sold notes; the card history of one order, newest first.
    db::Query Q_VendasCartao{QStringLiteral("Q_VendasCartao")}, Q_HistoricoTransacaoCartao{QStringLiteral("Q_HistoricoTransacaoCartao")};
    // Before a send: each typed card-sold note's pre-authorisation (validity, status, amount); a
    // failing note is put in processing and logged in red. The send goes on in every case.
    void verificarPreAutorizacaoCartao();
    // After a send or a resolve: each authorised card-sold note's amount captured; a failure puts
    // the note in processing, so that a later resolve captures it again.
    void capturarTransacoesCartao();

    // ---- hooks of the flows that other units bring ----
    // The slips of a send's invoices, by the remittance of the company's default account.
    void gerarBoletosAposEnvio(db::DataSet& Selecao);
    void gerarBoletosDocumentos(db::DataSet& Selecao, bool Reenviar);
    // Every group of the key-7 invoices' titles (species, account, authorisation) may have its slips.
    bool boletosHomologados();
    // TIPO_REMESSA of the sales' default account, "SM" when none.
    void tipoRemessaContaPadrao(QString& tipo);
    void gerarBoletosPlugBoleto();
    void validarPreAutorizacoesSupplierPay();
    void enviarFaturamentoSupplierPay();
    void solicitarBoletosSupplierPay();
    void cancelarFaturamentoSupplierPay(double id_nota);
    void enviarViagensMonitoramento();
    void enviarRomaneiosSafeTrace();
    void enviarIntegracaoMonitoramento();

    // ---- trip monitoring, traceability, the slip service and the credit service (U_eDoc_Integracoes.cpp) ----
    db::Query Q_RomaneioEnvioXMLMonitoramento{QStringLiteral("Q_RomaneioEnvioXMLMonitoramento")},
        Q_RomaneioXMLSafeTrace{QStringLiteral("Q_RomaneioXMLSafeTrace")};
    // CODIGO_EMPRESA of the active list's current row, else the manager's company.
    double empresaListaAtiva();
    void BtnMonitoramentoClick(QObject* Sender);
    void cancelarViagensMonitoramento();
    // The send's (false) or the cancellation's (true) walk over the monitored loading lists.
    void viagensMonitoramento(bool cancelar);
    // One package routine for each note of Q_SupplierPayClientes; `falha` takes a refused note and the message.
    void notasSupplierPay(int filtrarAutorizada, const QString& passo, const char* rotina, const QString& concluido,
                          const std::function<void(double, const QString&)>& falha);
    db::Query Q_SupplierPayClientes{QStringLiteral("Q_SupplierPayClientes")},
        Q_SupplierNotaCancelamento{QStringLiteral("Q_SupplierNotaCancelamento")},
        Q_ParametrosPlugBoleto{QStringLiteral("Q_ParametrosPlugBoleto")}, Q_NotasPlugBoleto{QStringLiteral("Q_NotasPlugBoleto")},
        Q_NotaSaidaPlugBoleto{QStringLiteral("Q_NotaSaidaPlugBoleto")}, Q_Obs_Bancos{QStringLiteral("Q_Obs_Bancos")},
        Q_SolicitaPlugBoleto{QStringLiteral("Q_SolicitaPlugBoleto")};
    // The slip selection's own text, put back before each use.
    QString FSQLPlugBoleto;
    // The queries' texts and their BeforeOpen handlers, set once.
    void prepararConsultasIntegracoes();
    // One package call of the credit service for the note; raises the server's message translated.
    void chamarSupplierPay(const char* rotina, double id_nota);
    void Visi(db::DataSet& DataSet);
    void reabrirNotasPlugBoleto();
    void reabrirParametrosPlugBoleto();
    void tipoRemessaConta(QString& Tipo);
    void enviarBoletosPlugBoleto();
    // False (with a red line) when the number could not be made.
    bool gerarNossoNumeroTitulo(int Titulo);
    void solicitarImpressaoBoletosPlugBoleto();
    void fecharConsultasPlugBoleto();
    void btnTermoCompromissoClick(QObject* Sender);

    // ---- the MDF-e tab (key 16 holds the manifests to list) ----
    db::Query Q_MDFe{QStringLiteral("Q_MDFe")}, Q_MDFeSelecionado{QStringLiteral("Q_MDFeSelecionado")},
        Q_MDFeEmail{QStringLiteral("Q_MDFeEmail")};
    db::DataSource DS_MDFe{QStringLiteral("DS_MDFe"), &Q_MDFe};
    ui::DBGrid* cxGridDBTVMDFe = nullptr;
    ui::SpeedButton* btnObservacaoMDFe = nullptr;
    void gerenciarMDFe();
    bool abaMDFeAtiva();
    db::Query& selecionarMDFe();
    void marcarSelecaoMDFe(int valor);
    void inverterSelecaoMDFe();
    void remarcarSelecaoMDFe(db::DataSet& selecao);
    void Q_MDFeAfterOpen(db::DataSet& DataSet);
    void btnObservacaoMDFeClick(QObject* Sender);
    void verificaSelecaoObservacoesMDFe(db::DataSet& selecao);
    void verificaSelecaoExportaXMLMDFe(db::DataSet& query);
    void exportarXmlMDFe(const QString& chave, const QString& pasta);
    void verificaSelecaoReenviarEmailMDFe(db::DataSet& query);
    void gerenciaReenvioEmailsMDFe(db::DataSet& query);
    void enviarEmailMDFe(const QString& chave, double id_mdfe, const QString& numero);
    void previewMDFe();
    // The manifest's company and document model ('58' when it has none); false when there is no manifest.
    bool empresaModeloMDFe(double& Empresa, QString& Modelo, double IdMDFe);

    // ---- the MDF-e send: the TX2 text, the batch and its answers ----
    void enviarMDFe(db::DataSet& selecao);
    // "E" send (manifests in typing), "R" resolve (in processing).
    bool validarSelecaoMDFe(const QString& operacao);
    void enviarLoteMDFe(db::DataSet& selecao, TRetornoManager& retorno);
    void gerarTX2MDFe(TMDFe& mdfe, double lote);
    void gravarTX2MDFe(const TMDFe& mdfe);
    void setarFormaEmissaoMDFe(TMDFe& mdfe);
    void setarSituacaoMDFeProcessamento(double id_mdfe);
    double gerarNumeroLoteMDFe();

    // ---- the MDF-e answers and situations ----
    void aplicarRetornoMDFe(const TRetornoManager& retorno, bool descartar);
    void exibirResultadoMDFe(const TRetornoManager& retorno);
    void gravarXMLMDFe(const TRetornoManager& retorno);
    TRetornoManager consultarMDFe(const QString& chave, double id_mdfe);
    void descartarMDFe(const QString& chave);
    // The cancellation event's XML up to its closing tag; empty when the manager has none.
    QString obterXMLCancelamentoMDFe(const QString& chave);
    void setarSituacaoMDFeAutorizado(const TRetornoManager& retorno);
    void setarSituacaoMDFeEncerrado(const TRetornoManager& retorno);
    void setarSituacaoMDFeCancelado(double id_mdfe, const QString& chave_acesso);
    void setarSituacaoMDFeDenegado(double id_mdfe);
    void setarSituacaoMDFeDigitacao(double id_mdfe);

    // ---- the MDF-e events: resolve, cancellation, closing and a new conductor ----
    db::Query Q_CancelamentoMDFe{QStringLiteral("Q_CancelamentoMDFe")}, Q_EncerramentoMDFe{QStringLiteral("Q_EncerramentoMDFe")},
        Q_DadosCondutorMDFe{QStringLiteral("Q_DadosCondutorMDFe")};
    ui::SpeedButton* btnInserirCondutor = nullptr;
    void resolverSelecaoMDFe(db::DataSet& selecao);
    // Errors go to the log in red; a manager that does not answer leaves the manifest in processing.
    void resolverMDFe(double id_mdfe, const QString& chave, TRetornoManager& retorno);
    void cancelarFacadeMDFe();
    void verificaSelecaoCancelamentoMDFe(db::DataSet& selecao);
    void gerenciaCancelamentoMDFe(db::DataSet& selecao);
    void cancelarMDFe(double id_mdfe);
    // The status code of a cancellation answer; any code but 135 raises the answer's text.
    QString validaRetornoCancelamentoMDFe(const QString& retorno, double id_mdfe);
    void encerrarFacade();
    void gerenciaEncerramentoMDFe(db::DataSet& selecao);
    void encerrarMDFe(double id_mdfe);
    void btnInserirCondutorClick(QObject* Sender);
    void inserirCondutorMDFe();
    // The driver chosen in the search, by employee code; false when none was chosen.
    bool pesquisarCondutor(QString& codigo);
    void gravarCondutorMDFe(db::DataSet& condutor, double id_mdfe);
    // ---- the NFS-e tab (the caller lists the service invoices under one key) ----
    db::Query Q_NFSe{QStringLiteral("Q_NFSe")}, Q_NFSeSelecionada{QStringLiteral("Q_NFSeSelecionada")};
    db::DataSource DS_NFSe{QStringLiteral("DS_NFSe"), &Q_NFSe};
    ui::DBGrid* cxGridNFSeDBTb = nullptr;
    void gerenciarNFSe(int chave);
    void Q_NFSeAfterOpen(db::DataSet& DataSet);
    bool abaNFSeAtiva();
    // The mode combo left with "Normal" only.
    void restringirModoNormal();
    // The ticked invoices under key 1, read back through Q_NFeSelecionada.
    db::Query& selecionarNFSe();
    // No request: production, Normal and "-" shown, the status button and its timer off.
    void consultarStatusNFSe();

    // ---- NFS-e: the RPS text ----
    // The RPS of rNFe.id_nota into rNFe.NFe, in the company's layout, then stored.
    void gerarNFSe(TNFe& rNFe);
    // "formato=tx2", the pattern line (none for Birigui) and "nomecidade=" with the company's city.
    QStringList cabecalhoLoteNFSe() const;
    bool empresaBirigui() const;
    void adicionarImpressoraTX2(TNFe& rNFe);
    // The printer the user chose for the manager to print on; empty when none.
    QString impressoraEDoc();
    // arquivo_tx2 of the invoice; a failure is logged in red and never stops the caller.
    void gravarTX2NotaFiscal(const TNFe& rNFe, const QString& documento);

    // ---- NFS-e: send, replies, resolve, discard and consults ----
    void enviarNFSe(db::DataSet& Selecao);
    void enviarLoteNFSe(db::DataSet& Selecao);
    // One consult line into Retorno: the integration id as id_documento (id_nota when the reply has
    // none), REGISTRADA and PENDENTE as "D".
    void interpretarRetornoNFSe(const QString& retorno, TRetornoManager& Retorno, double id_nota = 0);
    void processarRetornoNFSe(const TRetornoManager& Retorno);
    // Raises when the manager does not hold the invoice or answers no usable handle.
    void buscarHandleNFSe(QString& handle, double id_nota_fiscal);
    void descartarNFSe(double id_nota_fiscal);
    void consultarNFSePorHandle(const QString& handle, QString& retorno);
    void consultarNFSePorIntegracao(const QString& id, QString& retorno);
    // Number and series must be digits.
    void consultarNFSePorRps(const QString& cnpj, const QString& nrps, QString& retorno, const QString& serie);
    // The consult by the "rps(N)" and "série(S)" of a reply line.
    void consultarNFSeExistente(const QString& linha, QString& retorno);
    bool NFSeEncontrada(const QString& retorno);
    void resolverNFSeFacade(db::DataSet& Selecao);
    void resolverNFSe(db::DataSet& Selecao);
    // The municipality the resolve and the discard name: Birigui's own names, else the company's city.
    QString municipioResolveNFSe() const;
    QString municipioDescarteNFSe() const;
    // The step of the send where the user informs the NFS-e key.
    void informarChaveNFSe(const QString& numero);
    // Refuses (and aborts) a selection with invoices neither authorised nor cancelled, or none.
    void verificaSelecaoReenviarEmailNFSe(db::DataSet& query);
    void gerenciaReenvioemailsNFSe(db::DataSet& query);
    // The NFS-e e-mail of every row of `query`, the buttons off meanwhile.
    void gerenciaEnvioemailsNFSe(db::DataSet& query);
    void enviarEmailNFSe(double id_nota_fiscal, const QString& destinatario, const QString& numero, double id_entidade);

    // ---- technical notes: the date each is in force from, per company, model and environment ----
    // Zero when no row says so.
    core::TDateTime dataVigenciaNotaTecnica(const QString& CodTecnico, const QString& ModeloDocumento, const QString& Ambiente, double Versao,
                                            double Empresa);
    // The same on the point of sale's connection.
    core::TDateTime dataVigenciaNotaTecnicaPDV(const QString& CodTecnico, const QString& ModeloDocumento, const QString& Ambiente,
                                               double Versao, double Empresa);
    // For the manifest's company and model and the environment of the status label; 01/01/2021 without the manifest.
    core::TDateTime dataVigenciaNotaTecnicaMDFe(const QString& CodTecnico, double Versao, double IdMDFe);
    // In force: after 01/01/2021 and not after the server's date and time.
    bool notaTecnicaMDFeVigente(const QString& CodTecnico, double Versao, double IdMDFe);
    bool notaTecnica2021001Vigente(double IdMDFe);
    bool notaTecnica2021002Vigente(double IdMDFe);
    bool notaTecnica2022001Vigente(double IdMDFe);
    // The intermediary of a note's or a coupon's sales category; empty without a row (categoriaCupom 0).
    QString cnpjIntermediadorNFe(double IdNotaFiscal);
    QString identificacaoPerfilNFe(double IdNotaFiscal);
    double categoriaCupom(double IdCupom);
    QString cnpjIntermediadorCupom(double Categoria);
    QString identificacaoPerfilCupom(double Categoria);
    double empresaCupom(double id_cupom);
    double empresaNotaFiscal(double id_nota_fiscal);
    void validarSerieEmitentePessoaFisica(int Serie, bool PessoaFisica);

    // ---- MDF-e modes and status; the point-of-sale interface on the same form ----
    void carregarModosMDFe();
    TFormaEmissao formaEmissaoMDFe();
    void consultarStatusMDFe();
    // False for an answer without its markers, which goes to the log as it came.
    bool validarStatusMDFe(const QString& retorno);
    void alterarModoMDFe(const QString& modo);
    bool verificarManagerAtivoNFCe();
    QString ConsultaFormaEmissaoNFCE();
    QString ConsultaFormaEmissaoNFE();
    void SetarModoManagerNFCe(const QString& modo);
    void AlterarModoNFeParametros(const QString& modo);
    QString ConsultarStatusNFeParametros();
    // A mode text outside the table keeps `anterior`'s Modo.
    TStatusNFCe ValidarStatusNFeParametros(const QString& retorno, const TStatusNFCe& anterior = {});
    void AtualizarTipoEmissaoPDVs(const QString& TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa,
                                  const QString& Motivo_Contingencia, core::TDateTime Data_Contingencia);
    void InserirLogTipoEmissao(double SequencialPDV, const QString& TipoEmissao, double IdUsuario, double CodigoEmpresa,
                               const QString& Motivo, const QString& Usuario, const QString& ContingenciaForma, TTipoConexao TipoConexao);

    // ---- facades ----
    // "Inutiliza": the voiding dialog of the tab's kind (none yet for MDF-e).
    void inutilizarFacade();
    void btnInutilizaClick(QObject* Sender);

    // ---- point-of-sale coupons as NFC-e (the interface of the program that handles coupons) ----
    // Every coupon statement runs on Global_Library().DBXConnection; `mmFita` is the caller's log
    // window and may be null.
    TTipoConexao FtipoConexao = tcBDE;
    TOrigemEnvio_Log fOrigemEnvioNota = oePDV;
    // The last send or resolve ended in the manager's stand-by exception.
    bool exceptionStandBy = false;
    db::Query Q_NFCe{QStringLiteral("Q_NFCe")}, Q_Parametros_NFCe_DBE{QStringLiteral("Q_Parametros_NFCe_DBE")};
    // A company without parameters raises and leaves the connection cleared.
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV, TOrigemEnvio_Log Origem_Envio_log);
    TStatusNFCe ConsultarStatusNFCe(ui::RichLog* mmFita);
    TStatusNFCe ConsultarStatusNFe(ui::RichLog* mmFita);
    TStatusNFCe ValidarStatusNFCe(const QString& retorno);
    // A new number on every call, for either kind.
    double GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio);
    bool EnviarNFCe(double idCupom, ui::RichLog* mmFita, TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio);
    // Q_NFCe on the coupon, read whole.
    void abrirCupomNFCe(double idCupom);
    // A column of the terminal's parameters as last set; empty before they are.
    QString parametroNFCe(const char* coluna);
    TRetornoManager ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio);
    QString ResolverNFCe(double id_cupom, const QString& chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio);
    // The line in the window (in the colour and weight given) and, by the caller's origin, in the coupon.
    void RegistrarLogNFCe(const QString& Ocorrencia, ui::RichLog* mmFita, double idCupom, const QColor& cor = QColor(0, 0, 0),
                          bool negrito = false);

    void transmitirNFCe(ui::RichLog* mmFita, TFormaEmissao& forma, TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio, double idCupom);
    bool validarEnvioNFCe(db::DataSet& cupom, const QString& operacao, const TFormaEmissao& forma);
    void montarTX2NFCe(TNFCe& nfce, ui::RichLog* mmFita);
    void incluirItensTX2NFCe(QStringList& lista, ui::RichLog* mmFita, double idCupom);
    void incluirPagamentosTX2NFCe(QStringList& lista, double idCupom, ui::RichLog* mmFita);
    void incluirEmailTX2NFCe(QStringList& lista, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio, double idCupom);
    void gravarTX2NFCe(double idCupom, const QString& texto, ui::RichLog* mmFita);
    void consultarChaveNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, TRetornoManager& retorno, double idCupom);
    // A consult reply holding an exception other than the coupon unknown at the manager, its
    // contingency or its stand-by raises it: the coupon keeps its situation for the resolve.
    void validaExcecaoConsultaNFCe(const QString& resposta);
    // The exceptions after which the coupon goes back to typing: unknown at the manager, contingency, stand-by.
    static bool excecaoDeDigitacaoNFCe(const QString& mensagem);
    // A coupon in processing, never authorised, that the manager does not know goes back to typing
    // with one red line; false leaves it as it is.
    bool cupomNaoRecebidoVoltaDigitacao(double idCupom, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio);
    // The coupon's XML as the manager holds it (empty when it has none, or logged when it cannot be asked).
    QString xmlDestinatarioNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, ui::RichLog* mmFita, double idCupom);
    void lerRetornoEnvioNFCe(const QString& chave, const QString& retornoConsulta, TRetornoManager& retorno, const QString& descricaoForma,
                             TTipoEnvioNFCe TipoEnvio, double idCupom);
    void atualizarSituacaoNFCe(TRetornoManager& retorno, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio);
    QString resolverManagerNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio);
    void setarSituacaoNFCeAutorizada(const TRetornoManager& retorno);
    void setarSituacaoNFCeDenegada(double idCupom);
    void setarSituacaoNFCeDigitacao(double idCupom);
    void setarSituacaoNFCeProcessamento(double idCupom);
    // Logged with the coupon's id; a refusal is logged and raised.
    void DescartarNFCe(double id_cupom, const QString& chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio);
    void descricaoSituacaoNFCe(const QString& situacao, QString& texto);
    void atualizarDataEmissaoCupom(double idCupom);
    void GravarXMLRetornoSefaz(const QString& xml, const QString& retorno, double idCupom);
    QString modeloDocumentoCupom(double idCupom);
    // The coupon issued as NF-e: never raises; its errors end on the tape and in retorno.descricaoRetorno.
    void transmitirNFeCupom(ui::RichLog* mmFita, TFormaEmissao& forma, TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio, double idCupom);
    void enviarNFePDV(ui::RichLog* mmFita, TFormaEmissao& forma, TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio, double idCupom) {
        transmitirNFeCupom(mmFita, forma, retorno, TipoEnvio, idCupom);
    }
    // By the terminal's print form: "I" the first print after an authorisation, "R" a reprint. Returns the
    // manager's reply where one is read.
    QString ImprimirNFe_NFCeManagerEdoc(double idCupom, const QString& chave, TTipoEnvioNFCe TipoEnvio, const QString& tipoImpressao);

    // ---- after the issue: cancel, void, print, preview, e-mail, XML, resend ----
    db::Query Q_Cancelamento_NFCe{QStringLiteral("Q_Cancelamento_NFCe")};
    // Aborts silently after its own error box when the cancellation fails (rolled back).
    void CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa, ui::RichLog* mmFita, const QString& UserName,
                      TTipoEnvioNFCe TipoEnvio);
    TRetornoManager InutilizarNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin, const QString& motivo, bool MostrarExcecao,
                                   TTipoEnvioNFCe TipoEnvio);
    void ImprimirNFCe(const QString& chave_acesso, ui::RichLog* mmFita);
    void PreviewNFCe(const QString& chave_acesso, ui::RichLog* mmFita);
    void EnviarEmailNFCe(double idCupom, const QString& Emails, const QString& Chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio);
    void RecuperarXMLNFCe(const QString& chave_acesso, ui::RichLog* mmFita, double id_Cupom, TTipoEnvioNFCe TipoEnvio);
    void CarregarMotivosContingenciaNFCe(QComboBox* Combo);
    bool ReenviarNFCe(double idCupom, ui::RichLog* mmFita, TFormaEmissao& FormaEmissaoSelecionada, const QString& UserName,
                      TTipoEnvioNFCe TipoEnvio, int docPendente);
    void TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom);
    // In the caller's transaction (no commit of its own).
    void setarCupomCancelado(const QString& data, const QString& motivo, const QString& usuario, double id_cupom);
    void setarSituacaoCupomNaoTransmitido(double IdCupom);
    void lerRetornoCancelamentoNFCe(const QString& resposta, TRetornoManager& retorno);
    void lerRetornoInutilizacaoNFCe(const QString& resposta, TRetornoManager& retorno);
    // Accepts only a homologated voiding: "|102|" and no exception or rejection word.
    void validarRejeicaoNFCe(const QString& resposta);
    core::TDateTime fDataServidor();
    core::TDateTime ServerDate();
    bool existeFechamentoCaixa(double sequencialPDV, const core::TDateTime& criacao);
    // The cancel reply's message; the record is the consult's that follows.
    QString cancelarManagerNFCe(const QString& chave, const QString& justificativa, TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio, double idCupom);
    void gravarProtocoloCancelamentoNFCe(const TRetornoManager& retorno, double idCupom);
    QString descartarManagerNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, double idCupom);
    QString inutilizarManagerNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin, const QString& motivo, TTipoEnvioNFCe TipoEnvio);
    QString enviarEmailManagerNFCe(const QString& Emails, const QString& chave, TTipoEnvioNFCe TipoEnvio);
    QString consultarXMLNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio);
    static QString extrairXMLRetorno(const QString& resposta);
    QString baixarPDFCupom(const QString& caminho, const QString& chave);

    // ---- point-of-sale coupons as CF-e through the SAT device beside the point of sale ----
    // The send never raises: a failure is logged in red and comes back in descricaoRetorno. What
    // the SAT client stored is committed when the send or the resend ends, after a failure too.
    TRetornoManager EnviarCFeSAT(double id_Cupom, ui::RichLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio);
    // True when the coupon ends authorised or cancelled; a consult failure other than an unknown
    // coupon is raised.
    bool ReenviarCFe(double idCupom, ui::RichLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, const QString& UserName,
                     TTipoEnvioNFCe TipoEnvio);
    // The coupon cancelled only when the SAT confirms (one transaction); refusals end in the silent abort.
    void CancelarCFe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa, ui::RichLog* mmFita, const QString& UserName,
                     TTipoEnvioNFCe TipoEnvio);
    // ---- buttons ----
    void abreContingenciaEPEC();
    void btnEnviaClick(QObject* Sender);
    void btnResolveClick(QObject* Sender);
    void btnReenviaClick(QObject* Sender);
    void btnCancelaClick(QObject* Sender);

    // ---- notes printed on stored layouts (companies without NF-e) ----
    db::Query Q_NotaFiscal{QStringLiteral("Q_NotaFiscal")}, Q_ItemNota{QStringLiteral("Q_ItemNota")},
        ppQ_Reports{QStringLiteral("ppQ_Reports")};
    std::unique_ptr<db::DataSource> DS_NotaFiscal, DS_ItemNota;
    std::unique_ptr<report::Report> CurrentReport;
    ui::SpeedButton *btnImprimeNota = nullptr, *BtnCancelaIntegral = nullptr, *btnDocumentosPy = nullptr, *btnComprovantePy = nullptr;
    ui::GroupBox* GroupCancelamento = nullptr;
    ui::Panel* PnlProtocolo = nullptr;
    void btnImprimeNotaClick(QObject* Sender);
    void imprimirNotasLayout(db::DataSet& Notas);
    bool validarSelecaoImpressao();
    void AtribuiPropriedadesImpressora();
    void CriaNovoReport();
    void criarPipelinesNota(double IdNotaFiscal);
    void removerPipelinesNota();
    void setarSituacaoNotaImpressa(double IdNota);
    void habilitaControlesImpressao(bool habilitar, bool habilitarCasoException);
    void BtnCancelaIntegralClick(QObject* Sender);
    void BtnCancelaFormularioClick(QObject* Sender);
    // pImprime 0 cancels the note, 1 only its form (the note is printed again).
    void cancelarImpressao(int pImprime);
    void cancelarNotaImpressa(double IdNotaFiscal);
    void cancelarNotaFiscalServidor(double IdNotaFiscal, core::TDateTime DataCancelamento);

    // ---- freight letters of the selected CT-e (key 6: never printed, key 5: printed before) ----
    db::Query Q_CartaFrete{QStringLiteral("Q_CartaFrete")}, Q_CartaFreteImpressa{QStringLiteral("Q_CartaFreteImpressa")},
        qryImpressaocartaFrete{QStringLiteral("qryImpressaocartaFrete")};
    std::unique_ptr<db::UpdateSql> updImpressaoCartaFrete;
    std::unique_ptr<report::Report> ppCartaFrete;
    // The report on the letters of `dados`, built once.
    report::Report& relatorioCartaFrete(db::DataSet& dados);
    // Prints the letters of the selection's authorised CT-e: the new ones recorded, the others reprinted.
    void imprimeCartaFrete(bool p_imprimir);
    // One print of a letter: its row in the print record, applied at once.
    void registrarImpressaoCartaFrete(double Letra);
    void registrarImpressoes(db::Query& cartas);
    void reimprimirCartaFrete(bool Imprimir);
    void imprimirCartasFreteImpressas(bool Imprimir);
    void ppCartaFreteBeforePrint(report::Report& Sender);
    // The purchase invoice of each letter of both queries that has none.
    void geraNotaEntradaCartaFrete();
    // The trip's fuel report of the selected CT-e (key 5): one order per block, a dividing line after
    // every odd one; the trip through the CT-e's order link, else the CT-e's own trip.
    void previewAbastecimentoViagem(bool p_imprimir);
    db::Query Q_CTE_Viagem_Abastecimento{QStringLiteral("Q_CTE_Viagem_Abastecimento")};
    std::unique_ptr<report::Report> ppRViagemAbastecimento;
    report::Report& relatorioAbastecimento();
    void ppRViagemAbastecimentoBeforePrint(report::Report& Sender);
    void ppDetailBand12BeforePrint(report::Band& Sender);
    // CT-e: the documents dialog over the selected CT-e (key 16), then the letters' purchase invoices.
    void documentosCTe();

    // ---- "Documentos", "Certificados" and "Desfazer Faturamento" ----
    // The exit notes of the notes under key 7 with their collection (duplicata 'S': trade bill); the
    // marchant orders of a loading list; the return voucher of a note; the same clients' invoices
    // whose delivery stub has not come back.
    db::Query Q_Documentos_Financeiros{QStringLiteral("Q_Documentos_Financeiros")}, Q_VerificaMarchant{QStringLiteral("Q_VerificaMarchant")},
        QVoucher{QStringLiteral("QVoucher")}, Q_Relatorio{QStringLiteral("Q_Relatorio")};
    std::unique_ptr<report::Report> ppVoucher, ppRelatorio;
    // The trade bills' text the slip form reads them with.
    QString sql_impressao_duplicata;
    ui::SpeedButton* btnDesfazer = nullptr;  // "Desfazer Faturamento" of the loading-list tab
    // The four trade-bill texts: the note's titles, the order's titles, both, the note itself.
    static QString textoImpressaoDuplicata();
    static QString textoImpressaoDuplicataMetodoC();
    static QString textoDuplicataMarchant();
    static QString textoDuplicataSemTitulo();
    // By the remittance of the company's default account: the slip service; or the documents of
    // the selected CT-e; or the trade bills, slips, voucher and pending stubs of the selected notes.
    void btnDocumentosClick(QObject* Sender);
    void documentosNFe();
    // The trade-bill text by the company's business line and the loading list's marchant orders.
    QString textoDuplicataEmpresa();
    // The trade bills of key 8 in the layout the configuration names; an unknown name aborts.
    void imprimirDuplicatas(double empresa);
    // A trade-bill routine named by the configuration; raises ErroCarregandoDll when there is none.
    void executarRotinaDuplicata(const QString& nome);
    // Refuses (message, abort) from the current row on: a note neither authorised nor a contingency
    // issue in progress, or no row.
    void verificaSelecaoAutorizada(db::DataSet& query);
    void BtnCertificadosClick(QObject* Sender);
    // Refuses a selection that holds a document not in typing, unless its order was billed, it is
    // another issuer's CT-e or a re-delivery; or no row.
    void verificaSelecaoFaturamento(db::DataSet& query);
    // True when the exit notes listed under key 9 have no open receivable title left.
    bool titulosReceberBaixados();
    // Each selected loading-list row in a transaction of its own: rows done before a failure stay undone.
    void btnDesfazerClick(QObject* Sender);
    report::Report& relatorioVoucher();
    report::Report& relatorioCanhotosPendentes();

    // ---- report events: the company logo once per form; the access key's copy ----
    std::map<QString, int> TagsLogotipo;  // Tag of each logo image by name: 1 once loaded
    // The logo into the report's visible image `Imagem` the first time this form prints it.
    void carregaLogotipo(report::Report& Relatorio, const QString& Imagem);
    void ppRelatorioBeforePrint(report::Report& Sender);
    void DacteConferenciaBeforePrint(report::Report& Sender);
    void ppRCTBeforePrint(report::Report& Sender);
    void RelatorioNFSeBeforePrint(report::Report& Sender);
    void ppVoucherBeforePrint(report::Report& Sender);
    // The NFS-e check report's instalments and items of its current note.
    void ppGroupHeaderBand9BeforePrint(report::Band& Sender);
    void ppDetailBand19BeforePrint(report::Band& Sender);
    // Reopens `q` on the id_nota_fiscal of the current row of `notas`.
    static void reabreDaNota(db::Query& q, db::DataSet& notas);
    ui::PopupMenu* ppChaveAcesso = nullptr;
    ui::MenuItem* CopiarChaveAcesso1 = nullptr;
    ui::DBText* DBText4 = nullptr;   // the current note's access key
    ui::DBText* DBText18 = nullptr;  // the received document's access key (DFe tab)
    void CopiarChaveAcesso1Click(QObject* Sender);
    void DBText4Click(QObject* Sender);
    void ligaCliqueChaveAcesso(ui::DBText* chave);

    // ---- print and preview of the documents; the check reports of what the manager cannot render ----
    // Key 5: notes or CT-e for the check reports; key 25: manual CT-e for the manual check report.
    db::Query Q_DanfeConferencia{QStringLiteral("Q_DanfeConferencia")}, Q_DanfeConferenciaItem{QStringLiteral("Q_DanfeConferenciaItem")},
        Q_DanfeConferenciaFatura{QStringLiteral("Q_DanfeConferenciaFatura")},
        Q_DanfeConferenciaNFSe{QStringLiteral("Q_DanfeConferenciaNFSe")}, Q_DacteConferencia{QStringLiteral("Q_DacteConferencia")},
        Q_DacteDocumentos{QStringLiteral("Q_DacteDocumentos")}, Q_DacteServicos{QStringLiteral("Q_DacteServicos")},
        Q_DacteTransportador{QStringLiteral("Q_DacteTransportador")}, Q_XMLMDeExportados{QStringLiteral("Q_XMLMDeExportados")};
    std::unique_ptr<report::Report> Relatorio, RelatorioNFSe, DacteConferencia, ppRCT;
    // The DACTE sheets printed since the last preview of CT-e began.
    int contadorFolhasDACTE = 0;
    // The files downloaded by an NF-e preview.
    QStringList sDanfes;
    // "Exportar", "Imprimir" or "Visualizar" for the received document of an imported invoice.
    QString vTipo;
    void btnImprimeClick(QObject* Sender);
    void btnPreviewClick(QObject* Sender);
    void imprimeFacade();
    void previewFacade();
    void previewNFe();
    void previewNFSe();
    void previewCTe();
    void tratarDocumentoImportado();
    // The report of the notes under key 5 (the NF-e or the NFS-e layout), built once.
    report::Report& relatorioConferencia(bool nfse);
    // The check DACTE of the CT-e under key 5 (manual 0) or 25 (manual 1), built once per layout.
    report::Report& relatorioDacte(bool manual);
    void ppHeaderBand1BeforePrint(report::Report& Relatorio);
    // The vehicles of the current CT-e (detail bands ppDetailBand4 and ppDetailBand15).
    void ppDetailBand4BeforePrint(report::Band& Sender);
    void Q_DacteConferenciaAfterOpen(db::DataSet& DataSet);
    // The watermark of the check DANFE: three words.
    void marcaDaguaConferencia(const QString& a, const QString& b, const QString& c);
    // The PDF the manager names for the selection's current row (NF-e, NFS-e or CT-e) appended to
    // `arquivos`; false, with a red line, when it could not be had.
    bool baixarPDFDocumento(db::DataSet& q, bool nfse, QStringList& arquivos, bool cte = false);
    void previewNotas(bool nfse);
    void criaImpressao();

    // ---- delivery receipts and stubs, CT-e billing undo, the user's printer preference ----
    db::Query Q_ComprovanteQuebra{QStringLiteral("Q_ComprovanteQuebra")}, Q_Comprovante{QStringLiteral("Q_Comprovante")},
        Q_ComprovanteTotal{QStringLiteral("Q_ComprovanteTotal")}, Q_ComprovanteTitulos{QStringLiteral("Q_ComprovanteTitulos")},
        Q_ComprovanteRastreabilidade{QStringLiteral("Q_ComprovanteRastreabilidade")}, Q_Canhotos{QStringLiteral("Q_Canhotos")};
    std::unique_ptr<db::UpdateSql> updUsuarioPreferencias;
    std::unique_ptr<report::Report> ppComprovante, ppCanhotos;
    double vIdEntidadePreferencia = 0;
    void btnComprovanteClick(QObject* Sender);
    void imprimeComprovante(int linhas, bool Visualiza);
    void imprimirCanhotos(bool Visualiza);
    int geraDocumentoSemValidadeFiscal(double id_nota_fiscal);
    report::Report& relatorioComprovante();
    report::Report& relatorioCanhotos();
    void btnDesfazerFaturamentoCTeClick(QObject* Sender);
    void desfaturarCTe(int id_cte_viagem, int id_cte);
    void CheckUtilizaImpressaoEdocClick(QObject* Sender);
    void carregarImpressorasEdoc(const QString& lista, const QString& impressora);
    void ComboBoxImpressorasCloseUp(QObject* Sender);
    void gravarPreferenciasImpressao();
    ui::SpeedButton* btnDesfazerFaturamentoCTe = nullptr;
    void criaComprovantes();

    // ---- cancellation ----
    TDadosCancelamento vDadosCancelamento;
    // "1" when a note of the cancellation's selection is an exit note (tipo_documento 1).
    QString notaSaidaSelecionada = QStringLiteral("0");
    // The message of the last cancellation reply, for the closing log line.
    QString retornoCancelamento;
    // The note and the CT-e being cancelled (with their dates, the emitter and its time zone).
    db::Query Q_cancelamento{QStringLiteral("Q_cancelamento")}, Q_CancelamentoCTe{QStringLiteral("Q_CancelamentoCTe")};
    db::Query& abreCancelamento(double id_nota_fiscal);
    db::Query& abreCancelamentoCTe(double id_cte);
    // "Cancela": the tab's kind, its selection's check, the confirmation and the cancellation run.
    void cancelarFacade();
    void gerenciaCancelamento(db::DataSet& query);
    void gerenciaCancelamentoCTe(db::DataSet& query);
    // Refuses (message, abort) what may not be cancelled; the rows from the current one.
    void verificaSelecaoCancelamento(db::DataSet& notas);
    void verificaSelecaoCancelamentoCTe(db::DataSet& query);
    // One NF-e (or NFS-e on the NFS-e tab): the database work committed only when the manager
    // reports it cancelled, rolled back otherwise.
    void cancelarNFe(const QString& chave_acesso, double id_nota_fiscal);
    void cancelarCTe(double id_cte);
    // Keeps the reply's message and returns the consult of the note.
    TRetornoManager validaRetornoCancelamento(const QString& retorno, double id_nota, const QString& chave_acesso);
    // The package's cancellation of the note of Q_cancelamento inside the open transaction.
    void cancelarNFeBanco(double id_nota_fiscal);
    void cancelarCTeBanco(double id_cte, const core::Variant& data_cancelamento);
    // A linked manifest neither in typing nor cancelled; `descricao` its situation in words.
    bool existeMDFeVinculado(double id_cte, double id_nota_fiscal, QString& descricao);
    bool possuiTituloRecebidoCTe(double id_cte);
    // The exit note's order has an item in a return's occurrence report.
    bool VerificaBO(double id_nota_fiscal);
    // A company without NF-e: the note printed ('A') cancelled in the database only.
    void cancelarNotaSemNFe(double id_nota) { cancelarNotaImpressa(id_nota); }
    void cancelarMonitoramentoNFe();

    // ---- e-mail and XML export of NF-e and NFS-e ----
    void exportarXmlFacade();
    void reenviarEmailFacade();
    void gerenciaExportacao(db::DataSet& query, const QString& caminho);
    void gerenciaReenvioemails(db::DataSet& query);
    void verificaSelecaoReenviarEmail(db::DataSet& query);
    // The folder dialog; false when none was chosen.
    bool siSelecionaPasta(QString& pasta);
    void enviarEmailNFe(const QString& chave, const QString& destinatario, const QString& numero, double id_entidade);
    // One e-mail of a document through the manager: the address field first, each of its
    // addresses checked (`parte` names whose they are in the refusal), every value through the
    // field writer.
    QString enviaEmailManager(const QString& servico, const QString& campoEmail, const QString& enderecos, const QString& parte,
                              const QList<QPair<QString, QString>>& outros);
    // A document mailed to each billing address of its addressee; an invalid address is skipped
    // with a red line. `campos` gives the request's other fields for one address.
    struct EmailFaturamento {
        QString servico;
        QString campoEmail;
        QString semEmail;     // the line when the addressee has no address
        QString rotulo;       // the document's label after an address or the addressee
        QString confirmacao;  // the document's label in the manager's answer line
    };
    void enviaEmailsFaturamento(const EmailFaturamento& e, double id_entidade, const QString& destinatario, const QString& numero,
                                const std::function<QList<QPair<QString, QString>>()>& campos);
    void exportarXMLDocumento(const QString& chave, const QString& pasta, double id_nota);
    // The received document's export, print and preview; "não disponível" in red until it comes.
    bool documentoImportado();
    void dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime, int id_recepcao_produto,
                           int sequencial_pedido_destino, bool cancelamento_nota);
    void FormShow(QObject* Sender) override;

private:
    void criaTela();
    void criaConsultas();
    void criaAbaNFe();
    void criaAbaDFe();
    void criaAbasCTe();
    void criaBotoesAverbacao();
    // Tabs and buttons as both CT-e entry points set them.
    void preparaAbasCTe();
    // Connection, certificate, motives and modes of the CT-e tabs, from the dataset's first row.
    void preparaConexaoCTe(db::Query& q);
    void prepararCTe(db::DataSet& selecao, TCTe& cte);
    // CT-e, MDF-e or NFS-e back to typing, each with the red line of a document the manager never received.
    void devolverDigitacao(edoc::TipoDocumento tipo, const QList<QPair<double, QString>>& documentos);
    // The MDF-e list and the MDF-e branch of the shared buttons, the combo and the selection buttons.
    void criaAbaMDFe();
    void abreEventoMDFe(db::Query& q, double id_mdfe);
    // One event in a transaction of its own (unless one is open): committed, or rolled back after `falha`.
    void eventoMDFe(const std::function<void()>& evento, const std::function<void()>& falha = {});
    void criaAbaNFSe();
    // The operations panel for a company that issues NF-e, the print panel for one that does not.
    void painelEmissao(bool usaNFe, int altura);
    // Runs a statement of the point-of-sale routines on the connection `tipo` names.
    void executaPDV(const QString& bloco, const QList<core::Variant>& valores, TTipoConexao tipo);
    // One value of a point-of-sale query on the connection `tipo` names.
    core::Variant valorPDV(const QString& sql, const QList<core::Variant>& valores, TTipoConexao tipo);
    void criaBotoes();
    // The print panel's buttons of the stored-layout printing.
    void criaImpressaoLayout();
    // The access key's pop-up menu.
    void criaMenuChaveAcesso();
    void criaGerenciador();
    bool formaReduzida() const;
    void preparaEmissao(bool usaNFe, int altura);
    void abreParametros();
    void abreParametrosVendas(double empresa);
    double empresaAtiva();
    void selecionaModo(int indice);
    // The failure panel in place of the log and the manager group; an expired certificate also
    // disables the operation buttons.
    void mostraFalha(const QString& texto, bool desabilitaBotoes);
    void escondeFalha();
    // The transmission guard of the three buttons: refuses without the manager.
    void guardaTransmissao(const QString& aviso);
    // The guard, then the selection with the buttons off, then `operacao` on it.
    void transmite(const QString& aviso, const std::function<void(db::Query&)>& operacao);
    // The CT-e's send or resolve on `Selecao`: the status first, then `operacao`, then the
    // cancellations it found; a failure reselects the documents and is shown in red.
    void transmiteCTe(db::DataSet& Selecao, const std::function<void()>& operacao);
    // The block runs with its own commit; a failure raises `mensagem` + line break + the database's text.
    void executaBloco(const QString& bloco, const QList<core::Variant>& valores, const QString& mensagem, bool quebraLinha = true);
    QString consultaLote(double lote);
    void postaManager(const QString& operacao, const QString& chave);
    // An operation that a later unit brings: says so.
    // SEL of the first `limite` rows in the grid's order (all when negative).
    void marca(ui::DBGrid& grade, db::Query& q, const char* chave, int sel, int limite);
    void inverte(ui::DBGrid& grade, db::Query& q, const char* chave);
    void listaMarcados(ui::DBGrid& grade, db::Query& q, bool contaReentrega);
    QString senhaManager() const;
    // The environment letter the technical-note dates are read for ('P' when the status gave none).
    QString ambienteNotaTecnica() const;
    QString numeroNota(int id_nota);
    QString valorParametro(const char* coluna) const;
    // Q_VendasCartao of the notes in `situacao`.
    void abrirVendasCartao(const QString& situacao);
    // One checkout client for the run; each note's step in its own error handler, which puts the note
    // in processing and logs the error in red (and `marcada` after the note's name, when given).
    void percorrerVendasCartao(const QString& situacao, const QString& passo, const QString& marcada,
                               const std::function<void(TCieloCheckout&, const QString&)>& operacao);
    // The documents' datasets and the buttons' handlers.
    void criaDocumentos();
    // " COMMIT; END;" closing a block, or " END;" inside a transaction the caller opened.
    QString commitSemTransacao();

    int v_id_viagem_romaneio = 0;
    int v_sequencial_romaneio_viagem = 0;

    bool reduzida_ = false;
    bool botoesPelaFalha_ = false;
    QString origemNota_, situacaoNota_;
};

extern TF_eDoc* F_eDoc;
