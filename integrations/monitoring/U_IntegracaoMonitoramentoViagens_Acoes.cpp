// The screen's buttons and the dispatchers behind them: each action runs the steps of the
// company's layout in a fixed order, stops at the first failure and reports it in one place
// (a progress line and one integration-log row).
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

namespace monitoramento::acoes {

using Tela = TF_IntegracaoMonitoramentoViagens;
using Operacao = bool (Tela::*)(double AIdAPI, const QString& ARecurso);
using Clique = ui::Button* Tela::*;

// When a step runs; `s` is the loading list's status as the parameter check read it.
enum class Quando { Sempre, SemErro, ComAjudante, Status1, Status2, Status1ou2 };

struct Passo {
    const char* nome;         // the operation (or button) the step runs
    Operacao operacao;        // nullptr when the step presses `clique`
    const char* recurso;      // its ARecurso
    Quando quando = Quando::Sempre;
    bool ignoraResultado = false;  // a false result does not end the action
    const char* linha = nullptr;   // black line shown before the step
    Clique clique = nullptr;       // the button pressed instead of an operation (result: go on)
};

}  // namespace monitoramento::acoes

// The steps of one action for one layout ("" stands for every layout): what runs before them
// (the parameter check, an authentication on a resource) and the steps in order.
struct TF_IntegracaoMonitoramentoViagens::Roteiro {
    Acao acao;
    const char* layout;
    bool valida;              // the parameter check first; false ends the action
    const char* autentica;    // then the authentication on this resource (nullptr: none); false ends it
    bool autenticaSemErro;    // the authentication only while no step failed before
    std::vector<monitoramento::acoes::Passo> passos;
    // A failure left by an earlier action does not stop this one's log-in (its check passed).
    bool esqueceErroAnterior = false;
};

const std::vector<TF_IntegracaoMonitoramentoViagens::Roteiro>& TF_IntegracaoMonitoramentoViagens::roteiros() {
    using namespace monitoramento::acoes;
    // "P" and "X" authenticate before their operations as the route and cargo actions do: their
    // operations need the bearer token the authentication sets. In "Resolve" and "Cancela" a
    // failure an earlier action left does not stop that log-in.
    static const std::vector<Roteiro> tabela{
        // Envia
        {Acao::Envia, "T", true, nullptr, false,
         {{"BuscarVeiculoTrafegus", &Tela::BuscarVeiculoTrafegus, "BuscarVeiculo"},
          {"BuscarMotorista", &Tela::BuscarMotorista, "BuscarMotorista", Quando::SemErro},
          {"BuscarAjudante", &Tela::BuscarAjudante, "BuscarAjudante", Quando::ComAjudante},
          {"BuscarTransportador", &Tela::BuscarTransportador, "BuscarTransportador", Quando::SemErro},
          {"InserirViagem", &Tela::InserirViagem, "InserirViagem", Quando::SemErro},
          {"AtualizarViagem", &Tela::AtualizarViagem, "AtualizarViagem", Quando::SemErro}}},
        {Acao::Envia, "P", true, "Authenticate", false,
         {{"ConfirmarCarregamento", &Tela::ConfirmarCarregamento, "confirmarCarregamento", Quando::Sempre, false,
           "Integração Monitoramento de Viagens.."},
          {"LiberarViagem", &Tela::LiberarViagem, "consultarliberacaoViagem"}}},
        {Acao::Envia, "X", true, "Authenticate", false, {{"OperacaoEnviaRavex", &Tela::OperacaoEnviaRavex, ""}}},
        {Acao::Envia, "A", false, "SMP", true, {{"btnApisulEnvia", nullptr, "", Quando::Sempre, false, nullptr, &Tela::btnApisulEnvia}}},
        // Resolve
        {Acao::Resolve, "T", true, nullptr, false,
         {{"AtualizarViagem", &Tela::AtualizarViagem, "AtualizarViagem", Quando::Status1}}},
        {Acao::Resolve, "P", true, "Authenticate", false,
         {{"LiberarViagem", &Tela::LiberarViagem, "liberarViagem", Quando::Status1},
          {"ConsultarLiberacaoViagem", &Tela::ConsultarLiberacaoViagem, "consultaliberacaoViagem", Quando::Status2}},
         true},
        {Acao::Resolve, "X", true, "Authenticate", false, {}, true},
        {Acao::Resolve, "A", false, "SMP", false, {{"btnApisulBusca", nullptr, "", Quando::Sempre, false, nullptr, &Tela::btnApisulBusca}}},
        // Cancela
        {Acao::Cancela, "T", true, nullptr, false,
         {{"CancelarViagem", &Tela::CancelarViagem, "cancelarViagem", Quando::Status1ou2}}},
        {Acao::Cancela, "P", true, "Authenticate", false,
         {{"ReverterLiberacaoViagem", &Tela::ReverterLiberacaoViagem, "reverterliberacaoViagem", Quando::Sempre, true}}, true},
        {Acao::Cancela, "X", true, "Authenticate", false,
         {{"cancelarViagemFaturada", &Tela::cancelarViagemFaturada, "cancelarViagemFaturada"}}, true},
        {Acao::Cancela, "A", false, "SMP", true,
         {{"btnApisulCancela", nullptr, "", Quando::Sempre, false, nullptr, &Tela::btnApisulCancela}}},
        // The route and cargo actions: the same steps for every layout.
        {Acao::EnviaCarga, "", true, "Authenticate", false, {{"OperacaoEnviaCargaRavex", &Tela::OperacaoEnviaCargaRavex, ""}}},
        {Acao::EnviaPedido, "", true, "Authenticate", false, {{"OperacaoEnviaPedidoRavex", &Tela::OperacaoEnviaPedidoRavex, ""}}},
        {Acao::RoteirizadorRetorno, "", true, "Authenticate", false, {{"obterRotas", &Tela::obterRotas, "obterRotas"}}},
        {Acao::RoteirizadorCancelaRotas, "", true, "Authenticate", false, {{"cancelarRota", &Tela::cancelarRota, "cancelarRota"}}},
        {Acao::RoteirizadorCancelaPedidos, "", true, "Authenticate", false, {}},
    };
    return tabela;
}

QString TF_IntegracaoMonitoramentoViagens::despacha(Acao acao, double AIdAPI, const QString& AIntegracao) {
    using namespace monitoramento::acoes;
    const Roteiro* roteiro = nullptr;
    for (const Roteiro& r : roteiros())
        if (r.acao == acao && (QLatin1String(r.layout) == AIntegracao || *r.layout == '\0')) roteiro = &r;
    if (acao == Acao::Envia) {
        vViagemFaturada = false;
        vErro = false;
    }
    // Another layout: only the parameter check, with no steps after it.
    const bool valida = roteiro ? roteiro->valida : true;
    if (valida && !ValidaParametrizacao(AIdAPI, AIntegracao)) return {};
    if (roteiro && roteiro->esqueceErroAnterior) vErro = false;
    if (roteiro && roteiro->autentica && !(roteiro->autenticaSemErro && vErro) &&
        !Autenticacao(AIdAPI, QString::fromUtf8(roteiro->autentica)))
        return {};
    if (acao == Acao::Envia && vErro) return {};
    if (!roteiro) return {};

    const QString s = valida ? Q_ValidaStatusRomaneio.FieldByName(QStringLiteral("status_monitoramento")).AsString() : QString();
    for (const Passo& p : roteiro->passos) {
        bool roda = true;
        switch (p.quando) {
        case Quando::Sempre: break;
        case Quando::SemErro: roda = !vErro; break;
        case Quando::ComAjudante:
            roda = !vErro && Q_BuscaAjudanteRomaneio.Active() && !Q_BuscaAjudanteRomaneio.IsEmpty() &&
                   Q_BuscaAjudanteRomaneio.FieldByName(QStringLiteral("possui_entregador")).AsInteger() == 1;
            break;
        case Quando::Status1: roda = s == QLatin1String("1"); break;
        case Quando::Status2: roda = s == QLatin1String("2"); break;
        case Quando::Status1ou2: roda = s == QLatin1String("1") || s == QLatin1String("2"); break;
        }
        if (!roda) continue;
        if (p.linha) exibirLog(QString::fromUtf8(p.linha), ui::clBlack);
        if (p.clique) {
            (this->*p.clique)->Click();
            continue;
        }
        if (!p.operacao) throw core::Exception(textoIndisponivel());
        if (!(this->*p.operacao)(AIdAPI, QString::fromUtf8(p.recurso)) && !p.ignoraResultado) return {};
    }
    return {};
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoEnvia(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::Envia, AIdAPI, AIntegracao);
}
QString TF_IntegracaoMonitoramentoViagens::OperacaoResolve(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::Resolve, AIdAPI, AIntegracao);
}
QString TF_IntegracaoMonitoramentoViagens::OperacaoCancela(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::Cancela, AIdAPI, AIntegracao);
}
QString TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::EnviaCarga, AIdAPI, AIntegracao);
}
QString TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::EnviaPedido, AIdAPI, AIntegracao);
}
QString TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::RoteirizadorRetorno, AIdAPI, AIntegracao);
}
QString TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::RoteirizadorCancelaRotas, AIdAPI, AIntegracao);
}
QString TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaPedidos(double AIdAPI, const QString& AIntegracao) {
    return despacha(Acao::RoteirizadorCancelaPedidos, AIdAPI, AIntegracao);
}

QString TF_IntegracaoMonitoramentoViagens::mensagemFalhaAcao(const QString& erro, int status, bool textosFixos, bool com404) {
    if (!textosFixos) return erro;
    if (erro.compare(core::EAbort().Message(), Qt::CaseInsensitive) == 0) return QString();
    if (status == 400 || (com404 && status == 404)) return QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
    if (status == 403) return QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
    if (status == 401) return QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    return erro;
}

void TF_IntegracaoMonitoramentoViagens::executaAcao(const char* acao,
                                                    QString (TF_IntegracaoMonitoramentoViagens::*despachante)(double,
                                                                                                              const QString&),
                                                    bool textosFixos, bool com404, bool recursoDaFalha) {
    actionButton = QString::fromUtf8(acao);
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    // Only this action's replies count for its message.
    vStatusResposta = 0;
    try {
        (this->*despachante)(vIdApi, layout());
    } catch (const std::exception& e) {
        vJsonRetorno = mensagemFalhaAcao(QString::fromUtf8(e.what()), vStatusResposta, textosFixos, com404);
        exibirLog(vJsonRetorno, textosFixos ? ui::clRed : ui::clBlack);
        QString recurso = vRecurso;
        if (!recursoDaFalha)
            recurso = Q_ParametrosIntegracao.Active() && !Q_ParametrosIntegracao.IsEmpty()
                          ? Q_ParametrosIntegracao.FieldByName(QStringLiteral("nome_recurso")).AsString()
                          : QString();
        // Written only when the resource exists for the API.
        GravaLogIntegracao(recurso, 0, vIdApi, vStatusCode, numeroRomaneio(), vJsonEnvio, vJsonRetorno, vIdentificador);
    }
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick(QObject*) {
    executaAcao("Envia", &TF_IntegracaoMonitoramentoViagens::OperacaoEnvia, true, true, true);
}
void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick(QObject*) {
    executaAcao("Resolve", &TF_IntegracaoMonitoramentoViagens::OperacaoResolve, false, false, false);
}
void TF_IntegracaoMonitoramentoViagens::btnCancelaClick(QObject*) {
    if (ui::MessageDlg(QStringLiteral("Atenção! Confirma o cancelamento?!"), ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
    executaAcao("Cancela", &TF_IntegracaoMonitoramentoViagens::OperacaoCancela, false, false, false);
}
void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick(QObject*) {
    executaAcao("Envia Carga", &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga, true, false, false);
}
void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick(QObject*) {
    executaAcao("Envia Pedido", &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido, false, false, false);
}
void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick(QObject*) {
    executaAcao("Processa Retorno", &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno, false, false, false);
}
void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick(QObject*) {
    executaAcao("Cancela Rota", &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas, false, false, false);
}

void TF_IntegracaoMonitoramentoViagens::ligaAcoes() {
    btn_Envia->OnClick = [this](QObject* s) { btn_EnviaClick(s); };
    btnCorrige->OnClick = [this](QObject* s) { btnCorrigeClick(s); };
    btnCancela->OnClick = [this](QObject* s) { btnCancelaClick(s); };
    btnEnviaCarga->OnClick = [this](QObject* s) { btnEnviaCargaClick(s); };
    btnEnviaPedidos->OnClick = [this](QObject* s) { btnEnviaPedidosClick(s); };
    btnProcessaRetorno->OnClick = [this](QObject* s) { btnProcessaRetornoClick(s); };
    btnCancelaRota->OnClick = [this](QObject* s) { btnCancelaRotaClick(s); };
    btnApisulEnvia->OnClick = [this](QObject* s) { btnApisulEnviaClick(s); };
    btnApisulBusca->OnClick = [this](QObject* s) { btnApisulBuscaClick(s); };
    btnApisulCancela->OnClick = [this](QObject* s) { btnApisulCancelaClick(s); };
}
