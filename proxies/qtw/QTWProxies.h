#pragma once
// The ERP's XML status service (U_QTW): its unit initialisation and the factory of its port.
#include "proxies/qtw/U_QTW.h"

#include <memory>

namespace proxies {

// Registers the unit's contract; only the first call registers.
void RegisterQTWProxies();
void UnregisterQTWProxies();

}  // namespace proxies

namespace U_QTW {

// The port on a SOAP client: the one given, or one of its own.
class IQTWConexao {
public:
    explicit IQTWConexao(soap::HttpRio* rio);
    soap::HttpRio& rio() { return *rio_; }
    IQTW& porta() { return porta_; }
    IQTW* operator->() { return &porta_; }

private:
    std::unique_ptr<soap::HttpRio> proprio_;
    soap::HttpRio* rio_;
    IQTW porta_;
};

// The service's default addresses, under the installation's host (setting "QTW/Host", by default
// "http://localhost"): the WSDL one and the SOAP one.
QString EnderecoPadrao(bool UseWSDL);

// The port at Addr, or at the default address when Addr is empty; with UseWSDL the WSDL
// address, the service "IQTWservice" and the port "IQTWPort" are set.
std::unique_ptr<IQTWConexao> GetIQTW(bool UseWSDL = false, const QString& Addr = {}, soap::HttpRio* HTTPRIO = nullptr);

}  // namespace U_QTW
