// The entry-tax rule lookups.
#include "items/U_RegraImpostoEntrada.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace {

const char* const kColunasICMS =
    "id_parametro_imp_ent_icms, sequencial_categoria_entrada, uf_origem, uf_destino, natureza_estabelecimento, "
    "enquadramento_estabelecimento, data_inicial, data_final, codigo_natureza_operacao, codigo_situacao_tributaria, "
    "aliquota, aliquota_reducao, perc_st_interno, perc_st_mva, perc_st_reducao, aliquota_diferimento, usuario_criacao, "
    "data_criacao, usuario_alteracao, data_alteracao, id_classificacao_fiscal, aliquota_diferencial, credita_icms, "
    "credita_icms_st, credita_diferencial_aliquota, formato_icms_st_retido, aliquota_origem, aliquota_icms_interno";
const char* const kColunasIPI =
    "id_parametro_imp_ent_ipi, sequencial_categoria_entrada, id_entidade, data_inicial, data_final, "
    "codigo_situacao_tributaria, aliquota, usuario_criacao, data_criacao, usuario_alteracao, data_alteracao, "
    "id_classificacao_fiscal, credita_ipi, debita_ipi";
const char* const kColunasPISCOFINS =
    "id_parametro_imp_ent_piscofins, sequencial_categoria_entrada, enquadramento_estabelecimento, id_entidade, "
    "data_inicial, data_final, codigo_base_credito, codigo_tipo_credito, codigo_situacao_tributaria, aliquota_pis, "
    "aliquota_cofins, credito_presumido, usuario_criacao, data_criacao, usuario_alteracao, data_alteracao, "
    "id_classificacao_fiscal, credita_pis, credita_cofins";

const char* const kVigencia =
    " and (data_inicial is null or trunc(:Data_entrada) >= trunc(data_inicial))"
    " and (data_final is null or trunc(:Data_entrada) <= trunc(data_final))";

// The union of the levels, each "select t.*, <level> prioridade from <table> t where <keys>",
// ordered by level and rule id; the first row is the rule.
QString montaBusca(const char* colunas, const char* tabela, const char* id, const QStringList& niveis) {
    QStringList partes;
    for (int i = 0; i < niveis.size(); ++i)
        partes << QStringLiteral("select t.*, %1 prioridade from palun_fis.%2 t where %3%4")
                      .arg(i + 1)
                      .arg(QLatin1String(tabela), niveis[i], QLatin1String(kVigencia));
    return QStringLiteral("select /*PRG #1757*/ %1 from (%2 order by prioridade, %3) fetch first 1 rows only")
        .arg(QLatin1String(colunas), partes.join(QStringLiteral(" union ")), QLatin1String(id));
}

TRetornaRegra executa(const QString& sql, const std::vector<std::pair<const char*, int>>& inteiros,
                      const std::vector<std::pair<const char*, QString>>& textos, core::TDateTime Data_entrada) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(sql);
    for (const auto& [nome, valor] : inteiros) q.ParamByName(QLatin1String(nome)).setAsInteger(valor);
    for (const auto& [nome, valor] : textos) q.ParamByName(QLatin1String(nome)).setAsString(valor);
    q.ParamByName(QStringLiteral("Data_entrada")).setAsDateTime(Data_entrada.datePart());
    q.Open();
    if (q.IsEmpty()) return TRetornaRegra{core::Variant(0)};
    TRetornaRegra regra;
    regra.reserve(q.FieldCount());
    for (int i = 0; i < q.FieldCount(); ++i) regra.push_back(q.Fields(i).Value());
    return regra;
}

}  // namespace

bool ImpostoEntradaAutomaticoAtivo() {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("select case when (inicio_imposto_entrada_auto is not null) then 1 else 0 end "
                                   "imposto_entrada_automatico from PALUN.CONFIG_PALUN"));
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

core::Variant InicioImpostoEntradaAutomatico() {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("select inicio_imposto_entrada_auto from PALUN.CONFIG_PALUN"));
    q.Open();
    if (q.IsEmpty() || q.Fields(0).IsNull()) return core::Variant();
    return core::VarFromDateTime(q.Fields(0).AsDateTime());
}

bool ImpostoEntradaAutomaticoVigente(core::TDateTime DataEntrada) {
    if (!ImpostoEntradaAutomaticoAtivo()) return false;
    const core::Variant inicio = InicioImpostoEntradaAutomatico();
    if (core::VarIsNull(inicio)) return false;
    return DataEntrada.datePart().value >= core::VarToDateTime(inicio).datePart().value;
}

bool RegraEncontrada(const TRetornaRegra& Regra) {
    return !Regra.empty() && !core::VarIsNull(Regra[0]) && Regra[0].toDouble() > 0;
}

TRetornaRegra BuscaRegraImpostoEntradaICMS(int sequencial_categoria_entrada, const QString& uf_origem,
                                           const QString& uf_destino, int natureza_estabelecimento,
                                           int enquadramento_estabelecimento, int id_classificacao_fiscal,
                                           core::TDateTime Data_entrada) {
    static const QString sql = [] {
        const QString base = QStringLiteral(
            "sequencial_categoria_entrada = :sequencial_categoria_entrada and uf_origem = :uf_origem "
            "and uf_destino = :uf_destino");
        const QString nat = QStringLiteral(" and natureza_estabelecimento = :natureza_estabelecimento");
        const QString semNat = QStringLiteral(" and nvl(natureza_estabelecimento,0) = 0");
        const QString enq = QStringLiteral(" and enquadramento_estabelecimento = :enquadramento_estabelecimento");
        const QString semEnq = QStringLiteral(" and nvl(enquadramento_estabelecimento,0) = 0");
        const QString cla = QStringLiteral(" and id_classificacao_fiscal = :id_classificacao_fiscal");
        const QString semCla = QStringLiteral(" and nvl(id_classificacao_fiscal,0) = 0");
        return montaBusca(kColunasICMS, "parametro_imp_ent_icms", "id_parametro_imp_ent_icms",
                          {base + nat + enq + cla, base + nat + enq + semCla, base + nat + semEnq + cla,
                           base + semNat + enq + cla, base + nat + semEnq + semCla, base + semNat + semEnq + cla,
                           base + semNat + enq + semCla, base + semNat + semEnq + semCla});
    }();
    return executa(sql,
                   {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                    {"natureza_estabelecimento", natureza_estabelecimento},
                    {"enquadramento_estabelecimento", enquadramento_estabelecimento},
                    {"id_classificacao_fiscal", id_classificacao_fiscal}},
                   {{"uf_origem", uf_origem}, {"uf_destino", uf_destino}}, Data_entrada);
}

TRetornaRegra BuscaRegraImpostoEntradaIPI(int sequencial_categoria_entrada, int id_classificacao_fiscal, int id_entidade,
                                          core::TDateTime Data_entrada) {
    static const QString sql = [] {
        const QString base = QStringLiteral("sequencial_categoria_entrada = :sequencial_categoria_entrada");
        return montaBusca(kColunasIPI, "parametro_imp_ent_ipi", "id_parametro_imp_ent_ipi",
                          {base + QStringLiteral(" and id_classificacao_fiscal = :id_classificacao_fiscal "
                                                 "and id_entidade = :id_entidade"),
                           base + QStringLiteral(" and id_classificacao_fiscal = :id_classificacao_fiscal"),
                           base + QStringLiteral(" and nvl(id_classificacao_fiscal,0) = 0")});
    }();
    return executa(sql,
                   {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                    {"id_classificacao_fiscal", id_classificacao_fiscal},
                    {"id_entidade", id_entidade}},
                   {}, Data_entrada);
}

TRetornaRegra BuscaRegraImpostoEntradaPISCOFINS(int sequencial_categoria_entrada, int id_classificacao_fiscal,
                                                int enquadramento_estabelecimento, int id_entidade,
                                                core::TDateTime Data_entrada) {
    static const QString sql = [] {
        const QString base = QStringLiteral(
            "sequencial_categoria_entrada = :sequencial_categoria_entrada and id_classificacao_fiscal = :id_classificacao_fiscal");
        const QString enq = QStringLiteral(
            " and nvl(enquadramento_estabelecimento,0) = nvl(:enquadramento_estabelecimento,0)");
        return montaBusca(
            kColunasPISCOFINS, "parametro_imp_ent_piscofins", "id_parametro_imp_ent_piscofins",
            {base + enq + QStringLiteral(" and nvl(id_entidade,0) = :id_entidade"),
             base + enq + QStringLiteral(" and nvl(id_entidade,0) = 0"),
             base + QStringLiteral(" and nvl(enquadramento_estabelecimento,0) = 0 and id_entidade = :id_entidade"), base,
             QStringLiteral("sequencial_categoria_entrada = :sequencial_categoria_entrada "
                            "and nvl(id_classificacao_fiscal,0) = 0")});
    }();
    return executa(sql,
                   {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                    {"id_classificacao_fiscal", id_classificacao_fiscal},
                    {"enquadramento_estabelecimento", enquadramento_estabelecimento},
                    {"id_entidade", id_entidade}},
                   {}, Data_entrada);
}
