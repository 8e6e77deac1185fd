// The library's load, where the system's units join it: their own initialisations first, in the
// system's order, then the frame's module-wide objects when the host already has its application
// object (otherwise the first export call creates them).
#include "frame/U_Library.h"
#include "proxies/cargo/WSCargas.h"
#include "proxies/fiscal/FiscalProxies.h"
#include "proxies/atm/U_AverbacaoSeguroATM.h"
#include "proxies/qtw/QTWProxies.h"
#include "proxies/rodediz/RodedizOzadServices1.h"
#include "proxies/monitoramento/MonitoramentoProxies.h"

#include <QCoreApplication>

#include <exception>

namespace {

// At dlopen; a failure of the frame's part is raised again by the first export call.
__attribute__((constructor)) void aoCarregar() {
    // The proxies in the system's order: the XML status service, the import's NF-e service, postal
    // code, cargo, NF-e, CT-e, MDF-e, the CT-e cargo-insurance registration, then trip monitoring.
    // A unit whose table fails is logged and the others still register: nothing raised here may
    // end the host that loads the library.
    for (void (*registra)() : {&proxies::RegisterQTWProxies, &RodedizOzadServices1::RegisterRodedizOzadServices1,
                               &proxies::RegisterPostalCodeProxy, &WSCargas::RegisterWSCargas,
                               &proxies::RegisterFiscalDocumentProxies, &U_AverbacaoSeguroATM::RegisterU_AverbacaoSeguroATM,
                               &proxies::RegisterMonitoramentoProxies}) {
        try {
            registra();
        } catch (const std::exception& e) {
            qWarning("palun_compras: %s", e.what());
        }
    }
    if (!QCoreApplication::instance()) return;
    try {
        InicializaBiblioteca();
    } catch (const std::exception& e) {
        qWarning("palun_compras: %s", e.what());
    }
}

}  // namespace
