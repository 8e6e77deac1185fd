#pragma once
// The trip-monitoring screen: sends one loading list of one company to the monitoring service
// its parameters name ("P" Pathfind, "T" Trafegus, "X" Ravex, "A" Apisul). The manager drives
// it without showing it: it sets the company and the loading list, runs FormShow and the send
// button, then reads the reply memo and whether the trip was accepted.
//
// Every provider operation runs one frame: the resource row of the API (palun_mat.integracao_api
// and integracao_recurso), its two checks, one request over net::HttpClient (TLS verified, the
// time-outs of the settings), the reply read as JSON, a row of palun_mat.integracao_log. Secrets
// (passwords, tokens) never reach the log, the memo or a message.
#include "platform/core/Variant.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "platform/ui/Form.h"

#include <QColor>

#include <functional>
#include <vector>

namespace ui {
class Button;
class DBText;
class Label;
class Memo;
class RichLog;
}  // namespace ui

class TF_IntegracaoMonitoramentoViagens : public ui::Form {
public:
    explicit TF_IntegracaoMonitoramentoViagens(QWidget* owner = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    // Set by the caller.
    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    // The service accepted the trip in this run.
    bool vViagemFaturada = false;

    int vIdApi = 0;
    QString actionButton;  // "Envia", "Resolve", "Cancela", "Envia Carga", ...
    bool vErro = false;
    // The failure record the button writes to the integration log when the action fails.
    int vStatusCode = 0;
    QString vRecurso, vJsonEnvio, vIdentificador;
    QString vJsonRetorno;
    QString vMsgRetorno;  // "Sucesso" / "Falha" of the last Trafegus request
    QString accessToken;  // bearer token of Pathfind or Ravex
    int token = 0;        // access token of Apisul
    double vCodigoCliente = 0, vSequencialTipoCliente = 0, vSequencialPedido = 0, vSequencialProduto = 0,
           vSequencialItemPedido = 0, vSequencialNota = 0, vSequencialItemNota = 0;
    double vidRetornoRoteirizador = 0;
    QString vIdRota;
    bool vExisteTransportadora = false;

    // The one HTTP channel of the REST providers and its authenticators.
    net::HttpClient restClient;
    struct Autenticador {
        enum class Tipo { Basico, Bearer } tipo = Tipo::Basico;
        QString usuario, senha, accessToken;
    };
    Autenticador HTTPBasicAuthenticator;
    Autenticador OAuth2Authenticator{Autenticador::Tipo::Bearer, {}, {}, {}};
    // The client's authenticator: the one of the last authentication.
    const Autenticador* autenticadorAtual = &HTTPBasicAuthenticator;

    db::Query Q_Parametros, Q_ParametrosIntegracao, Q_ValidaToken, Q_ValidaStatusRomaneio, Q_ValidaRotaIdRomaneio,
        Q_ValidaRotaMonitoramentoPOI, Q_Romaneio, Q_BuscaAjudanteRomaneio;
    db::DataSource DS_Romaneio;

    ui::RichLog* memoRetorno;
    ui::Memo* mmRequest;  // hidden: the last SOAP request
    ui::DBText* dbRomaneio;
    ui::DBText* dbCodTransportador;
    ui::DBText* dbTransportador;
    ui::DBText* dbPlaca;
    ui::Button* btn_Envia;
    ui::Button* btnCorrige;
    ui::Button* btnCancela;
    // Hidden: only the dispatchers press the Apisul ones.
    ui::Button* btnEnviaCarga;
    ui::Button* btnEnviaPedidos;
    ui::Button* btnProcessaRetorno;
    ui::Button* btnCancelaRota;
    ui::Button* btnApisulEnvia;
    ui::Button* btnApisulBusca;
    ui::Button* btnApisulCancela;

    void FormShow(QObject* Sender);
    // Handles its own errors: the caller's call always returns.
    void btn_EnviaClick(QObject* Sender);

    bool ValidaParametrizacao(double AIdAPI, const QString& AIntegracao);
    bool Autenticacao(double AIdAPI, const QString& ARecurso);
    void exibirLog(const QString& texto, const QColor& cor);
    void openQuerys(const QString& vProcesso);
    void CarregaDadosRomaneio(double CodigoEmpresa, double SequencialRomaneio);
    static QString getCamposJsonString(const QString& json, const QString& value);
    double Sequence(const QString& ANome_Sequence);
    void GravaLogIntegracao(const QString& ARecurso, int AOperacao, double AIdApi, int AStatus, const QString& AChave,
                            const QString& AJsonEnvio, const QString& AJsonRetorno, const QString& AIdentificador);
    static void VerificaStatusHTTP(int AStatus);
    void HTTPRIOBeforeExecute(const QString& MethodName, const QByteArray& SOAPRequest);

    // ---- Apisul: the SMP (monitoring request) of the loading list, sent, searched and cancelled ----
    // Run by the dispatchers for layout "A" after Autenticacao on the resource "SMP", which leaves
    // Q_ParametrosIntegracao on that row. The service's address is the setting "Apisul/Endereco".
    void btnApisulEnviaClick(QObject* Sender);
    void btnApisulBuscaClick(QObject* Sender);
    void btnApisulCancelaClick(QObject* Sender);
    db::Query Q_RomaneioApisul, Q_VeiculoApisul, Q_MotoristaApisul, Q_LocalEntregaApisul;
    // The send's SOAP client; its hook puts each request into mmRequest, the token masked.
    struct RioApisul;
    RioApisul& HTTPRIO();
    // The request with the value of its token element replaced by "***".
    static QString mascaraTokenSoap(const QByteArray& request);
    // The street, "," and the number, the street cut so that the text keeps the number within 50.
    static QString enderecoComNumero(const QString& rua, const QString& numero);
    // ---- end Apisul ----

    // The company's layout letter ("" without a parameter row).
    QString layout() const;
    // The API row's "usuario" or "senha" (for Trafegus the installation's settings first); empty when none.
    QString credencialApi(const char* coluna) const;
    // The loading-list number as the screen writes it (no decimals for whole numbers).
    QString numeroRomaneio() const;

    // Operation frame, steps 2 to 4: the resource row of the API and its two checks. A failed
    // check fills the failure record under `operacao`, writes its red line and stops silently
    // (or raises the resource message when `levantaRecurso`).
    void buscaRecurso(double AIdAPI, const QString& ARecurso, const QString& operacao, bool levantaRecurso = false);
    // The resource's address, `chave` percent-encoded and appended.
    QString enderecoRecurso(const QString& chave = QString()) const;
    // One request of the frame, the current authenticator on it.
    net::HttpReply envia(net::HttpRequest pedido);
    // Fills the failure record.
    void registraFalha(int status, const QString& recurso, const QString& jsonEnvio, const QString& identificador);

    // Trafegus: the registry of the loading list's vehicle, driver, helper and carrier, and the
    // trip's effect and cancel. Each returns true when the screen may go on.
    bool BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso);
    bool EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso);
    bool BuscarMotorista(double AIdAPI, const QString& ARecurso);
    bool EnviarMotorista(double AIdAPI, const QString& ARecurso);
    bool BuscarAjudante(double AIdAPI, const QString& ARecurso);
    bool EnviarAjudante(double AIdAPI, const QString& ARecurso);
    bool BuscarTransportador(double AIdAPI, const QString& ARecurso);
    bool EnviarTransportador(double AIdAPI, const QString& ARecurso);
    bool AtualizarViagem(double AIdAPI, const QString& ARecurso);
    bool CancelarViagem(double AIdAPI, const QString& ARecurso);
    db::Query Q_TransportadorTrafegus;  // the loading list's carrier: DOCUMENTO_TRANSPORTADOR, RAZAO_SOCIAL
    // The application code of the header "X-App-Trafegus": the setting "Monitoramento/AppTrafegus".
    static QByteArray appTrafegus();

    // Ravex: the registry of what a trip refers to (customer types, customers with their state
    // and city, products, orders and their items, vehicle types, carriers, vehicles) and the
    // billed trip with its deliveries, invoices and invoice items. Each operation stores the id
    // Ravex returns on the ERP's row at once, so a record is sent only while its id is empty;
    // true means the caller may go on. Numbers go out written from the value: with a point where
    // Ravex reads one, else with a decimal comma, whatever the process' format.
    // The customer type's name: `ADescricaoTipoCliente`, else the type's own description.
    bool enviarGrupoReferencia(double AIdAPI, const QString& ARecurso, const QString& ADescricaoTipoCliente = QString());
    bool ObterEstado(double AIdAPI, const QString& ARecurso);
    bool ObterCidade(double AIdAPI, const QString& ARecurso);
    bool enviarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool alterarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool enviarProdutos(double AIdAPI, const QString& ARecurso);
    bool enviarPedido(double AIdAPI, const QString& ARecurso);
    bool enviarItensPedido(double AIdAPI, const QString& ARecurso);
    bool enviarTipoVeiculo(double AIdAPI, const QString& ARecurso);
    bool localizarTransportadora(double AIdAPI, const QString& ARecurso);
    bool enviarVeiculoRavex(double AIdAPI, const QString& ARecurso);
    bool alterarVeiculoRavex(double AIdAPI, const QString& ARecurso);
    bool localizarViagemFaturadaIdentificador(double AIdApi, const QString& ARecurso);
    bool enviarViagemFaturada(double AIdAPI, const QString& ARecurso);
    bool localizarEntrega(double AIdApi, const QString& ARecurso);
    bool enviarEntrega(double AIdAPI, const QString& ARecurso);
    bool enviarNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool cancelarViagemFaturada(double AIdAPI, const QString& ARecurso);
    // The order's queries for vSequencialPedido: Q_Pedido, then Q_ValidaClienteRavex for its
    // customer (vCodigoCliente and vSequencialTipoCliente from them).
    void abreQuerysPedidoRavex();
    // The order's items (Q_ItemPedido) for vSequencialPedido, before each walk of them.
    void abreItensPedidoRavex();
    // The vehicle queries for the equipment the caller names (the cargo's vehicle).
    void abreQuerysVeiculoRavex(double ACodigoEquipamento);
    // Q_ViagemFaturada, Q_Entregas and Q_NotasFiscais for the loading list and the company.
    void abreQuerysViagemRavex();
    // The invoice's items (Q_ItensNotasFiscais) on the loading list and the company.
    void abreItensNotaFiscalRavex(double AIdNotaFiscal);
    db::Query Q_Pedido, Q_ValidaClienteRavex, Q_ItemPedido, Q_Peso, Q_TipoVeiculo, Q_Veiculo, Q_ViagemFaturada, Q_Entregas,
        Q_NotasFiscais, Q_ItensNotasFiscais, Q_PedidoIntegracao;
    // The Ravex steps of the actions, each an operation of its own (false ends the action).
    // The billed trip of the loading list: the trip, its deliveries, its invoices and their items,
    // each sent while Ravex has no id for it.
    bool OperacaoEnviaRavex(double AIdAPI, const QString& ARecurso);
    // The vehicle of entradaRoteirizador.codigoEquipamento: its type, its carrier looked up, the
    // vehicle itself while neither the carrier was found nor the vehicle has an id.
    bool OperacaoEnviaCargaRavex(double AIdAPI, const QString& ARecurso);
    // The orders of key 1 of PALUN.CLAUSULA_IN with what they refer to; an order whose items all
    // went is recorded 'E' in palun_ven.pedido_integracao.
    bool OperacaoEnviaPedidoRavex(double AIdAPI, const QString& ARecurso);

    // Trafegus: the trip insert and the updates of a known vehicle, driver or helper.
    bool AtualizarVeiculo(double AIdAPI, const QString& ARecurso);
    bool AtualizarMotorista(double AIdAPI, const QString& ARecurso);
    bool AtualizarAjudante(double AIdAPI, const QString& ARecurso);
    bool InserirViagem(double AIdAPI, const QString& ARecurso);
    db::Query Q_InserirViagemTrafegus, Q_VeiculoTrafegus, Q_MotoristaTrafegus, Q_OrigemEmpresaTrafegus,
        Q_LocalEntregaTrafegus, Q_ConhecimentosTrafegus, Q_NFeConhecimentosTrafegus, Q_ClienteUltimaEntregaTrafegus,
        Q_ConhecimentoUltimaEntregaTrafegus;
    // The trip's body from the loading list's trip queries (opened here), indented by two blanks.
    QString corpoViagemTrafegus();
    // End of the Trafegus trip.

    // Actions of the buttons and their dispatch by the company's layout.
    void btnCorrigeClick(QObject* Sender);
    void btnCancelaClick(QObject* Sender);
    void btnEnviaCargaClick(QObject* Sender);
    void btnEnviaPedidosClick(QObject* Sender);
    void btnProcessaRetornoClick(QObject* Sender);
    void btnCancelaRotaClick(QObject* Sender);
    QString OperacaoEnvia(double AIdAPI, const QString& AIntegracao);
    QString OperacaoResolve(double AIdAPI, const QString& AIntegracao);
    QString OperacaoCancela(double AIdAPI, const QString& AIntegracao);
    QString OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao);
    QString OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorRetorno(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorCancelaRotas(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorCancelaPedidos(double AIdAPI, const QString& AIntegracao);
    // A failed action's message: the fixed text of the last reply's status where the handler has
    // them (`com404`: also for 404), empty for a silent stop; otherwise the error's text.
    static QString mensagemFalhaAcao(const QString& erro, int status, bool textosFixos, bool com404);
    int vStatusResposta = 0;  // status of the last reply of the action (0: none)
    // End of the actions.

    // The reply of a provider's operation that is not there.
    static QString textoIndisponivel();

    // ---- Pathfind: load release and the route planner's return ----
    // What the ERP's route-planning screen holds open for these actions (that screen is not part
    // of this system): whoever presses the hidden buttons fills it.
    struct EntradaRoteirizador {
        // The default freight modality of a route's new loading list; null: frete_padrao of the
        // company's palun_ven.parametros; empty there too: "0".
        QString fretePadrao;
        // The customer-type name sent for a reference group; empty: descricao of palun_fin.tipo_cliente.
        QString descricaoTipoCliente;
        // The vehicle (palun_fro.equipamento) the cargo send registers; 0: none chosen.
        double codigoEquipamento = 0;
    };
    EntradaRoteirizador entradaRoteirizador;

    // The release: loading confirmed (1), release requested (2), released (3), reverted (0).
    bool ConfirmarCarregamento(double AIdAPI, const QString& ARecurso);
    bool LiberarViagem(double AIdAPI, const QString& ARecurso);
    bool ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso);
    bool ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso);
    // The routes of the window after the resource's stamp: one new loading list per route with its
    // orders, each route in a transaction of its own; a route already imported is passed over.
    bool obterRotas(double AIdAPI, const QString& ARecurso);
    bool obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca, double idRetornoRoterizador);
    // The route plan vidRetornoRoteirizador cancelled: the route, then its orders.
    bool cancelarRota(double AIdAPI, const QString& ARecurso);
    bool cancelarPedido(double AIdAPI, const QString& ARecurso);
    int BuscarVeiculoPlaca(const QString& APlaca, double ACodigoEmpresa, double ASequencialRomaneio);
    bool PedidoOutraEmpresa(const QString& APlaca, double ACodigoEmpresa, double ASequencialPedido, double ASequencialRomaneio);
    bool PedidoVinculadoRomaneio(const QString& APlaca, double ACodigoEmpresa, double ASequencialPedido,
                                 double ASequencialRomaneio);
    bool PedidoCancelado(const QString& APlaca, double ACodigoEmpresa, double ASequencialPedido, double ASequencialRomaneio);
    // Where GravaLogIntegracao writes: empty for Data_Base; during the route planner a connection of
    // its own, so the log stays when a route rolls back.
    QString bancoLogIntegracao;

private:
    // Trafegus's registry: one row per kind of record.
    struct CadastroTrafegus;
    enum class TipoCadastro { Veiculo, Motorista, Ajudante, Transportador };
    static const CadastroTrafegus& cadastro(TipoCadastro tipo);
    db::Query& origemCadastro(const CadastroTrafegus& c);
    QString valorCadastro(const CadastroTrafegus& c, const char* coluna);
    QString identificadorCadastro(const CadastroTrafegus& c, const char* prefixo);
    QString chaveLogCadastro(const CadastroTrafegus& c);
    net::Json corpoCadastro(const CadastroTrafegus& c);
    void gravaCodigo(const CadastroTrafegus& c, const QString& codigo);
    bool buscaCadastro(const CadastroTrafegus& c, double AIdAPI, const QString& ARecurso);
    bool enviaCadastro(const CadastroTrafegus& c, double AIdAPI, const QString& ARecurso);
    bool mudaStatusViagem(double AIdAPI, const QString& ARecurso, bool cancela);
    void falhaValidacao(const QString& recurso, const QString& identificador, const QString& linha);
    // Trafegus trip and updates.
    struct AtualizacaoTrafegus;
    bool atualizaCadastro(const AtualizacaoTrafegus& a, double AIdAPI, const QString& ARecurso);
    void preparaViagemTrafegus();
    // One Trafegus request: the application header, a JSON body unless a GET.
    net::HttpReply pedidoTrafegus(const QByteArray& metodo, const QString& url, const QByteArray& corpo = {});
    // End of the Trafegus trip and updates.
    // Actions and dispatch.
    enum class Acao { Envia, Resolve, Cancela, EnviaCarga, EnviaPedido, RoteirizadorRetorno, RoteirizadorCancelaRotas,
                      RoteirizadorCancelaPedidos };
    struct Roteiro;
    static const std::vector<Roteiro>& roteiros();
    QString despacha(Acao acao, double AIdAPI, const QString& AIntegracao);
    void executaAcao(const char* acao, QString (TF_IntegracaoMonitoramentoViagens::*despachante)(double, const QString&),
                     bool textosFixos, bool com404, bool recursoDaFalha);
    void ligaAcoes();
    // End of the actions and dispatch.
};

extern TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens;

namespace monitoramento {
// The electronic-document manager's log while its window is visible: true when it took the
// line. The manager installs it; without it every line goes to memoRetorno.
using LogVisivel = std::function<bool(const QString& texto, const QColor& cor)>;
LogVisivel& logGerenciador();
// The text with the values of the members named replaced by "***" (at any depth); a text that
// is no JSON object is kept only when it holds none of the names.
QString mascaraSegredos(const QString& json, std::initializer_list<const char*> membros);
}  // namespace monitoramento
