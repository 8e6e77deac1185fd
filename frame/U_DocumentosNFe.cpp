/*
 * Keeps the installed dialog in a function-local static, so a unit may install it during load, and
 * forwards each note to it.
 */
#include "frame/U_DocumentosNFe.h"

#include "platform/core/Exceptions.h"

namespace {
MostraCertificadoFn& mostraAtual() {
    static MostraCertificadoFn mostra;
    return mostra;
}
}  // namespace

MostraCertificadoFn DefineMostraCertificado(MostraCertificadoFn mostra) {
    // Moving out leaves the slot in an unspecified state, so the next line must refill it.
    MostraCertificadoFn anterior = std::move(mostraAtual());
    mostraAtual() = std::move(mostra);
    return anterior;
}

void MostraCertificado(const TNotaCertificado& nota) {
    if (!mostraAtual()) throw core::Exception(QStringLiteral("Impressão de certificados não disponível nesta versão do sistema."));
    mostraAtual()(nota);
}
