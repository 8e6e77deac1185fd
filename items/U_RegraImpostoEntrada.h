#pragma once
// Entry-tax rules: whether automatic entry taxes are configured, the day they start, and the
// best ICMS, IPI and PIS/COFINS rule for an invoice item. Each lookup is one statement on
// Data_Base over the union of its priority levels; the first row by level, then by rule id.
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

#include <QString>

#include <vector>

// One rule row, its columns in the table's order; one element holding 0 when no rule was found.
using TRetornaRegra = std::vector<core::Variant>;

// Column positions of the returned rows.
namespace regra_icms {
enum : int {
    id = 0, sequencial_categoria_entrada, uf_origem, uf_destino, natureza_estabelecimento,
    enquadramento_estabelecimento, data_inicial, data_final, codigo_natureza_operacao, codigo_situacao_tributaria,
    aliquota, aliquota_reducao, perc_st_interno, perc_st_mva, perc_st_reducao, aliquota_diferimento, usuario_criacao,
    data_criacao, usuario_alteracao, data_alteracao, id_classificacao_fiscal, aliquota_diferencial, credita_icms,
    credita_icms_st, credita_diferencial_aliquota, formato_icms_st_retido, aliquota_origem, aliquota_icms_interno,
    colunas
};
}
namespace regra_ipi {
enum : int {
    id = 0, sequencial_categoria_entrada, id_entidade, data_inicial, data_final, codigo_situacao_tributaria, aliquota,
    usuario_criacao, data_criacao, usuario_alteracao, data_alteracao, id_classificacao_fiscal, credita_ipi, debita_ipi,
    colunas
};
}
namespace regra_piscofins {
enum : int {
    id = 0, sequencial_categoria_entrada, enquadramento_estabelecimento, id_entidade, data_inicial, data_final,
    codigo_base_credito, codigo_tipo_credito, codigo_situacao_tributaria, aliquota_pis, aliquota_cofins,
    credito_presumido, usuario_criacao, data_criacao, usuario_alteracao, data_alteracao, id_classificacao_fiscal,
    credita_pis, credita_cofins, colunas
};
}

// True when the configuration row exists and its start of automatic entry taxes is set.
bool ImpostoEntradaAutomaticoAtivo();
// The start of automatic entry taxes; Null when the configuration table has no row.
core::Variant InicioImpostoEntradaAutomatico();
// The test every caller makes: automatic entry taxes configured, and the entry day not before
// their start day.
bool ImpostoEntradaAutomaticoVigente(core::TDateTime DataEntrada);

// A rule was found: element 0 (its id) above 0.
bool RegraEncontrada(const TRetornaRegra& Regra);

// A database error goes through to the caller; only a missing rule answers {0}.
// The lookups' statements as they run, for the benches' bare-engine baselines.
const QString& SqlBuscaRegraImpostoEntradaICMS();
const QString& SqlBuscaRegraImpostoEntradaIPI();
const QString& SqlBuscaRegraImpostoEntradaPISCOFINS();

TRetornaRegra BuscaRegraImpostoEntradaICMS(int sequencial_categoria_entrada, const QString& uf_origem,
                                           const QString& uf_destino, int natureza_estabelecimento,
                                           int enquadramento_estabelecimento, int id_classificacao_fiscal,
                                           core::TDateTime Data_entrada);
TRetornaRegra BuscaRegraImpostoEntradaIPI(int sequencial_categoria_entrada, int id_classificacao_fiscal, int id_entidade,
                                          core::TDateTime Data_entrada);
TRetornaRegra BuscaRegraImpostoEntradaPISCOFINS(int sequencial_categoria_entrada, int id_classificacao_fiscal,
                                                int enquadramento_estabelecimento, int id_entidade,
                                                core::TDateTime Data_entrada);
