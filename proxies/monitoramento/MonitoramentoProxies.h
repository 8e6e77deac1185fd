#pragma once
// The trip-monitoring, traceability, route-planning and freight-payment contracts: their unit initialisations and the factory of
// the trip service's port.
#include "proxies/monitoramento/U_RoterizacaoVisilogWS.h"
#include "proxies/monitoramento/WS_PamCard.h"
#include "proxies/monitoramento/WSIntegracaoSafeTrace.h"
#include "proxies/monitoramento/WSIntegracaoRavex.h"

#include <memory>

namespace proxies {

// Registers the units' contracts; only the first call registers.
void RegisterMonitoramentoProxies();

}  // namespace proxies

namespace WSIntegracaoRavex {

// The port on a SOAP client: the one given, or one of its own that lives as long as the port.
class SiviraFullWebServiceSoapConexao {
public:
    explicit SiviraFullWebServiceSoapConexao(soap::HttpRio* rio);
    soap::HttpRio& rio() { return *rio_; }
    SiviraFullWebServiceSoap* operator->() { return &porta_; }
    SiviraFullWebServiceSoap& porta() { return porta_; }

private:
    std::unique_ptr<soap::HttpRio> proprio_;
    soap::HttpRio* rio_;
    SiviraFullWebServiceSoap porta_;
};

// The service's default address (setting "Ravex/Endereco"; the same text as its namespace).
QString EnderecoPadrao(bool UseWSDL);

// The port at Addr, or at the default address when Addr is empty; with UseWSDL the description's
// address, the service "SiviraFullWebService" and the port "SiviraFullWebServiceSoap12" are set.
std::unique_ptr<SiviraFullWebServiceSoapConexao> GetSiviraFullWebServiceSoap(bool UseWSDL = false, const QString& Addr = {},
                                                                             soap::HttpRio* HTTPRIO = nullptr);

}  // namespace WSIntegracaoRavex
