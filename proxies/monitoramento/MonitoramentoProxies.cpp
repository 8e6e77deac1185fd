/*
 * Starts the contract units of five monitoring and freight services and builds ports for two of
 * them. Each factory registers its unit, picks the caller's address or the one from the settings,
 * and passes it to conexaoSoap, which stores it in the client as a WSDL location or a URL.
 */
#include "proxies/monitoramento/MonitoramentoProxies.h"

#include "platform/core/Settings.h"

namespace proxies {

void RegisterMonitoramentoProxies() {
    WSIntegracaoRavex::RegisterWSIntegracaoRavex();
    WSIntegracaoSafeTrace::RegisterWSIntegracaoSafeTrace();
    U_RoterizacaoVisilogWS::RegisterU_RoterizacaoVisilogWS();
    ApisulLog::RegisterApisulLog();
    WS_PamCard::RegisterWS_PamCard();
}

}  // namespace proxies

namespace WSIntegracaoRavex {

QString EnderecoPadrao(bool UseWSDL) {
    const QString endereco = core::Settings().value(QStringLiteral("Ravex/Endereco")).toString().trimmed();
    return UseWSDL && !endereco.isEmpty() ? endereco + QStringLiteral("?WSDL") : endereco;
}

std::unique_ptr<SiviraFullWebServiceSoapConexao> GetSiviraFullWebServiceSoap(bool UseWSDL, const QString& Addr,
                                                                             soap::HttpRio* HTTPRIO) {
    // Registering here lets a caller ask for a port without having run
    // RegisterMonitoramentoProxies first.
    RegisterWSIntegracaoRavex();
    return proxies::conexaoSoap<SiviraFullWebServiceSoap>(UseWSDL, Addr.isEmpty() ? EnderecoPadrao(UseWSDL) : Addr, HTTPRIO,
                                                          "SiviraFullWebService", "SiviraFullWebServiceSoap12");
}

}  // namespace WSIntegracaoRavex

namespace ApisulLog {

QString EnderecoPadrao(bool UseWSDL) {
    const QString endereco = core::Settings().value(QStringLiteral("Apisul/Endereco")).toString().trimmed();
    return UseWSDL && !endereco.isEmpty() ? endereco + QStringLiteral("?wsdl") : endereco;
}

std::unique_ptr<ISMPConexao> GetISMP(bool UseWSDL, const QString& Addr, soap::HttpRio* HTTPRIO) {
    RegisterApisulLog();
    return proxies::conexaoSoap<ISMP>(UseWSDL, Addr.isEmpty() ? EnderecoPadrao(UseWSDL) : Addr, HTTPRIO, "SMP",
                                      "BasicHttpBinding_ISMP");
}

}  // namespace ApisulLog
