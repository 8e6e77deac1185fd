/*
 * Keeps two independent function pointers, one for the slip run and one for the trade bills, and
 * forwards calls to them. Both start as constant nulls, so this unit's own initialisation cannot
 * undo an installation made during load.
 */
#include "frame/U_GeracaoBoletos.h"

#include "platform/core/Exceptions.h"

namespace {
GeraBoletosFn geraAtual = nullptr;
ImprimeDuplicatasFn duplicatasAtual = nullptr;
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

// Passing null uninstalls the function, and later calls raise.
ImprimeDuplicatasFn DefineImpressaoDuplicatas(ImprimeDuplicatasFn imprime) {
    const ImprimeDuplicatasFn anterior = duplicatasAtual;
    duplicatasAtual = imprime;
    return anterior;
}

bool ImprimeDuplicatas(double Empresa, const QString& sql) {
    if (!duplicatasAtual) throw core::Exception(QStringLiteral("Impressão de duplicatas não disponível nesta versão do sistema."));
    return duplicatasAtual(Empresa, sql);
}
