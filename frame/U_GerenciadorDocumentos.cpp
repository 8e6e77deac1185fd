/*
 * Asks the installed accessor at each call instead of keeping a window pointer; callers must test
 * for nullptr, also returned without an accessor.
 */
#include "frame/U_GerenciadorDocumentos.h"

namespace {
AcessoGerenciadorDocumentos acessoAtual = nullptr;
}

AcessoGerenciadorDocumentos DefineAcessoGerenciadorDocumentos(AcessoGerenciadorDocumentos acesso) {
    const AcessoGerenciadorDocumentos anterior = acessoAtual;
    acessoAtual = acesso;
    return anterior;
}

IGerenciadorDocumentos* GerenciadorDocumentos() { return acessoAtual ? acessoAtual() : nullptr; }
