#include "proxies/monitoramento/MonitoramentoProxies.h"

#include "platform/core/Settings.h"

namespace proxies {

void RegisterMonitoramentoProxies() {
    WSIntegracaoRavex::RegisterWSIntegracaoRavex();
    WSIntegracaoSafeTrace::RegisterWSIntegracaoSafeTrace();
    U_RoterizacaoVisilogWS::RegisterU_RoterizacaoVisilogWS();
    WS_PamCard::RegisterWS_PamCard();
}

}  // namespace proxies

namespace WSIntegracaoRavex {

namespace {

soap::HttpRio* rioDadoOuProprio(soap::HttpRio* dado, std::unique_ptr<soap::HttpRio>& proprio) {
    if (dado) return dado;
    proprio = std::make_unique<soap::HttpRio>();
    return proprio.get();
}

}  // namespace

SiviraFullWebServiceSoapConexao::SiviraFullWebServiceSoapConexao(soap::HttpRio* rio)
    : rio_(rioDadoOuProprio(rio, proprio_)), porta_(*rio_) {}

QString EnderecoPadrao(bool UseWSDL) {
    const QString endereco = core::Settings().value(QStringLiteral("Ravex/Endereco")).toString().trimmed();
    return UseWSDL && !endereco.isEmpty() ? endereco + QStringLiteral("?WSDL") : endereco;
}

std::unique_ptr<SiviraFullWebServiceSoapConexao> GetSiviraFullWebServiceSoap(bool UseWSDL, const QString& Addr,
                                                                             soap::HttpRio* HTTPRIO) {
    RegisterWSIntegracaoRavex();
    auto conexao = std::make_unique<SiviraFullWebServiceSoapConexao>(HTTPRIO);
    const QString endereco = Addr.isEmpty() ? EnderecoPadrao(UseWSDL) : Addr;
    if (UseWSDL) {
        conexao->rio().WSDLLocation = endereco;
        conexao->rio().Service = QStringLiteral("SiviraFullWebService");
        conexao->rio().Port = QStringLiteral("SiviraFullWebServiceSoap12");
    } else {
        conexao->rio().URL = endereco;
    }
    return conexao;
}

}  // namespace WSIntegracaoRavex
