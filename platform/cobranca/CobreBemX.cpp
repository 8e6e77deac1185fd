/*
 * Keeps one process-wide factory for account objects, which callers can replace and which raises
 * until one is installed.
 */
#include "platform/cobranca/CobreBemX.h"

#include "platform/core/Exceptions.h"

namespace cobranca {

namespace {

std::unique_ptr<IContaCobreBemX> semComponente() {
    throw core::Exception(QStringLiteral("CobreBemX não disponível nesta instalação."));
}

FabricaContaCobreBemX& fabricaAtual() {
    static FabricaContaCobreBemX f = semComponente;
    return f;
}

}  // namespace

FabricaContaCobreBemX DefineFabricaContaCobreBemX(FabricaContaCobreBemX fabrica) {
    FabricaContaCobreBemX anterior = std::move(fabricaAtual());
    // An empty function puts the raising default back, so CriaContaCobreBemX never calls an empty
    // std::function.
    fabricaAtual() = fabrica ? std::move(fabrica) : FabricaContaCobreBemX(semComponente);
    return anterior;
}

std::unique_ptr<IContaCobreBemX> CriaContaCobreBemX() { return fabricaAtual()(); }

}  // namespace cobranca
