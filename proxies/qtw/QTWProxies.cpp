/*
 * Registers the status service's contract and builds its port. GetIQTW registers first, then makes
 * a connection over the given client or a new one, and sets that client's address.
 */
#include "proxies/qtw/QTWProxies.h"

#include "platform/core/Settings.h"

namespace proxies {

void RegisterQTWProxies() { U_QTW::RegisterU_QTW(); }
void UnregisterQTWProxies() { U_QTW::UnregisterU_QTW(); }

}  // namespace proxies

namespace U_QTW {

namespace {

// A new client goes into `proprio`, which keeps it alive; a given one leaves `proprio` empty.
soap::HttpRio* novoOuDado(soap::HttpRio* dado, std::unique_ptr<soap::HttpRio>& proprio) {
    if (dado) return dado;
    proprio = std::make_unique<soap::HttpRio>();
    return proprio.get();
}

}  // namespace

// proprio_ is declared before rio_ and porta_, so it exists when novoOuDado fills it.
IQTWConexao::IQTWConexao(soap::HttpRio* rio) : rio_(novoOuDado(rio, proprio_)), porta_(*rio_) {}

QString EnderecoPadrao(bool UseWSDL) {
    QString host = core::Settings().value(QStringLiteral("QTW/Host"), QStringLiteral("http://localhost")).toString().trimmed();
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return host + (UseWSDL ? QStringLiteral("/XmlDbWS.dll/wsdl/IQTW") : QStringLiteral("/XmlDbWS.dll/soap/IQTW"));
}

std::unique_ptr<IQTWConexao> GetIQTW(bool UseWSDL, const QString& Addr, soap::HttpRio* HTTPRIO) {
    RegisterU_QTW();
    auto conexao = std::make_unique<IQTWConexao>(HTTPRIO);
    const QString endereco = Addr.isEmpty() ? EnderecoPadrao(UseWSDL) : Addr;
    if (UseWSDL) {
        conexao->rio().WSDLLocation = endereco;
        conexao->rio().Service = QStringLiteral("IQTWservice");
        conexao->rio().Port = QStringLiteral("IQTWPort");
    } else {
        conexao->rio().URL = endereco;
    }
    return conexao;
}

}  // namespace U_QTW
