#include "frame/U_GeracaoBoletos.h"

#include "platform/core/Exceptions.h"

namespace {
GeraBoletosFn geraAtual = nullptr;
}

GeraBoletosFn DefineGeracaoBoletos(GeraBoletosFn gera) {
    const GeraBoletosFn anterior = geraAtual;
    geraAtual = gera;
    return anterior;
}

bool GeraBoletos(const TGeracaoBoletos& geracao) {
    if (!geraAtual) throw core::Exception(QStringLiteral("Geração de boletos não disponível nesta versão do sistema."));
    return geraAtual(geracao);
}
