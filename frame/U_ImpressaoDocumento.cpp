/*
 * Keeps one process-wide print function and forwards each request to it; DefineImpressaoDocumento
 * has to run first, since the pointer starts null and ImprimeDocumentoSemTela then throws instead
 * of calling.
 */
#include "frame/U_ImpressaoDocumento.h"

#include "platform/core/Exceptions.h"

namespace {
ImprimeDocumentoFn imprimeDocumentoAtual = nullptr;
}

ImprimeDocumentoFn DefineImpressaoDocumento(ImprimeDocumentoFn imprime) {
    const ImprimeDocumentoFn anterior = imprimeDocumentoAtual;
    imprimeDocumentoAtual = imprime;
    return anterior;
}

void ImprimeDocumentoSemTela(double IdDocumento, const db::Params& Parametros, QObject* Sender) {
    if (!imprimeDocumentoAtual) throw core::Exception(QStringLiteral("Impressão de documentos não disponível nesta versão do sistema."));
    imprimeDocumentoAtual(IdDocumento, Parametros, Sender);
}
