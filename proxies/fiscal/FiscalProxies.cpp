#include "proxies/fiscal/FiscalProxies.h"

#include "proxies/fiscal/QTWCep.h"
#include "proxies/fiscal/WSCTe.h"
#include "proxies/fiscal/WSMDFe.h"
#include "proxies/fiscal/WSNFe.h"

namespace proxies {

void RegisterFiscalProxies() {
    QTWCep::RegisterQTWCep();
    WSNFe::RegisterWSNFe();
    WSCTe::RegisterWSCTe();
    WSMDFe::RegisterWSMDFe();
}

void UnregisterFiscalProxies() {
    WSMDFe::UnregisterWSMDFe();
    WSCTe::UnregisterWSCTe();
    WSNFe::UnregisterWSNFe();
    QTWCep::UnregisterQTWCep();
}

}  // namespace proxies
