/*
 * Runs the registration entries of the four fiscal and postal-code proxy units, postal code first,
 * and undoes them in the reverse order.
 */
#include "proxies/fiscal/FiscalProxies.h"

#include "proxies/fiscal/QTWCep.h"
#include "proxies/fiscal/WSCTe.h"
#include "proxies/fiscal/WSMDFe.h"
#include "proxies/fiscal/WSNFe.h"

namespace proxies {

void RegisterPostalCodeProxy() { QTWCep::RegisterQTWCep(); }

void RegisterFiscalDocumentProxies() {
    WSNFe::RegisterWSNFe();
    WSCTe::RegisterWSCTe();
    WSMDFe::RegisterWSMDFe();
}

// Built from the two halves, so a full load and a split load keep the same order.
void RegisterFiscalProxies() {
    RegisterPostalCodeProxy();
    RegisterFiscalDocumentProxies();
}

void UnregisterFiscalProxies() {
    WSMDFe::UnregisterWSMDFe();
    WSCTe::UnregisterWSCTe();
    WSNFe::UnregisterWSNFe();
    QTWCep::UnregisterQTWCep();
}

}  // namespace proxies
