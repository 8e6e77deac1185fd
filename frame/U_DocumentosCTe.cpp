/*
 * Keeps one shared table of services, created at the first call so load order does not matter.
 */
#include "frame/U_DocumentosCTe.h"

TServicosDocumentosCTe& ServicosDocumentosCTe() {
    static TServicosDocumentosCTe servicos;
    return servicos;
}
