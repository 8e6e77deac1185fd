#pragma once
// The trip-monitoring, risk-management, traceability, route-planning and freight-payment contracts: their unit
// initialisations and the factories of the trip and SMP services' ports.
#include "proxies/monitoramento/ApisulLog.h"
#include "proxies/monitoramento/U_RoterizacaoVisilogWS.h"
#include "proxies/monitoramento/WS_PamCard.h"
#include "proxies/monitoramento/WSIntegracaoSafeTrace.h"
#include "proxies/monitoramento/WSIntegracaoRavex.h"

#include <memory>

namespace proxies {

// Registers the units' contracts; only the first call registers.
void RegisterMonitoramentoProxies();

// A port on a SOAP client: the one given, which stays with its owner, or one of its own that lives
// as long as the port.
template <class Porta>
class ConexaoSoap {
public:
    explicit ConexaoSoap(soap::HttpRio* rio)
        : proprio_(rio ? nullptr : std::make_unique<soap::HttpRio>()), rio_(rio ? rio : proprio_.get()), porta_(*rio_) {}
    soap::HttpRio& rio() { return *rio_; }
    Porta* operator->() { return &porta_; }
    Porta& porta() { return porta_; }

private:
    std::unique_ptr<soap::HttpRio> proprio_;
    soap::HttpRio* rio_;
    Porta porta_;
};

// The port at `endereco`: with UseWSDL the description's address, `servico` and `porta` are set,
// else the client's URL.
template <class Porta>
std::unique_ptr<ConexaoSoap<Porta>> conexaoSoap(bool UseWSDL, const QString& endereco, soap::HttpRio* HTTPRIO,
                                                const char* servico, const char* porta) {
    auto conexao = std::make_unique<ConexaoSoap<Porta>>(HTTPRIO);
    if (UseWSDL) {
        conexao->rio().WSDLLocation = endereco;
        conexao->rio().Service = QLatin1String(servico);
        conexao->rio().Port = QLatin1String(porta);
    } else {
        conexao->rio().URL = endereco;
    }
    return conexao;
}

}  // namespace proxies

namespace WSIntegracaoRavex {

using SiviraFullWebServiceSoapConexao = proxies::ConexaoSoap<SiviraFullWebServiceSoap>;

// The service's default address (setting "Ravex/Endereco"; the same text as its namespace and the
// prefix of its SOAP actions, both taken from the setting when the unit registers).
QString EnderecoPadrao(bool UseWSDL);

// The port at Addr, or at the default address when Addr is empty; with UseWSDL the description's
// address, the service "SiviraFullWebService" and the port "SiviraFullWebServiceSoap12" are set.
std::unique_ptr<SiviraFullWebServiceSoapConexao> GetSiviraFullWebServiceSoap(bool UseWSDL = false, const QString& Addr = {},
                                                                             soap::HttpRio* HTTPRIO = nullptr);

}  // namespace WSIntegracaoRavex

namespace ApisulLog {

using ISMPConexao = proxies::ConexaoSoap<ISMP>;

// The SMP service's address: the setting "Apisul/Endereco" (empty when not set; there is no
// built-in one), followed by "?wsdl" with UseWSDL.
QString EnderecoPadrao(bool UseWSDL);

// The port at Addr, or at the default address when Addr is empty; with UseWSDL the description's
// address, the service "SMP" and the port "BasicHttpBinding_ISMP" are set, else the client's URL.
std::unique_ptr<ISMPConexao> GetISMP(bool UseWSDL = false, const QString& Addr = {}, soap::HttpRio* HTTPRIO = nullptr);

}  // namespace ApisulLog
