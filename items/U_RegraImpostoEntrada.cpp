// The entry-tax rule lookups.
#include "items/U_RegraImpostoEntrada.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace {

// The order must match the enum regra_icms, because executa copies the values by position;
// aliquota, for example, is element 10 in both. A new column has to be added at the same place in
// the two lists. The id stays first, since RegraEncontrada reads element 0.
const char* const kColunasICMS =
    "id_parametro_imp_ent_icms, sequencial_categoria_entrada, uf_origem, uf_destino, natureza_estabelecimento, "
    "enquadramento_estabelecimento, data_inicial, data_final, codigo_natureza_operacao, codigo_situacao_tributaria, "
    "aliquota, aliquota_reducao, perc_st_interno, perc_st_mva, perc_st_reducao, aliquota_diferimento, usuario_criacao, "
    "data_criacao, usuario_alteracao, data_alteracao, id_classificacao_fiscal, aliquota_diferencial, credita_icms, "
    "credita_icms_st, credita_diferencial_aliquota, formato_icms_st_retido, aliquota_origem, aliquota_icms_interno";
// Follows regra_ipi position by position; here aliquota is element 6.
const char* const kColunasIPI =
    "id_parametro_imp_ent_ipi, sequencial_categoria_entrada, id_entidade, data_inicial, data_final, "
    "codigo_situacao_tributaria, aliquota, usuario_criacao, data_criacao, usuario_alteracao, data_alteracao, "
    "id_classificacao_fiscal, credita_ipi, debita_ipi";
// Follows regra_piscofins position by position; aliquota_pis is element 9 and aliquota_cofins
// element 10.
const char* const kColunasPISCOFINS =
    "id_parametro_imp_ent_piscofins, sequencial_categoria_entrada, enquadramento_estabelecimento, id_entidade, "
    "data_inicial, data_final, codigo_base_credito, codigo_tipo_credito, codigo_situacao_tributaria, aliquota_pis, "
    "aliquota_cofins, credito_presumido, usuario_criacao, data_criacao, usuario_alteracao, data_alteracao, "
    "id_classificacao_fiscal, credita_pis, credita_cofins";

// Keeps the rules in force on the entry day. Both ends are inclusive and a null end is open.
// Cutting the time off matters on the last day: a data_final stored as the 31st still covers an
// entry on the 31st. The text starts with " and" because it is appended to the other conditions.
const char* const kVigencia =
    " and (data_inicial is null or trunc(:Data_entrada) >= trunc(data_inicial))"
    " and (data_final is null or trunc(:Data_entrada) <= trunc(data_final))";

// One pass over the rows of the common keys: each row takes the first level it matches, and the
// first row by level and rule id is the rule.
QString montaBusca(const char* colunas, const char* tabela, const char* id, const QString& base,
                   const QStringList& niveis) {
    QStringList casos, alternativas;
    // The place in the list is the priority, starting at 1, so callers pass the most specific
    // level first. CASE stops at the first true condition: a row that satisfies levels 2 and 4
    // gets 2.
    for (int i = 0; i < niveis.size(); ++i) {
        casos << QStringLiteral("when %1 then %2").arg(niveis[i]).arg(i + 1);
        alternativas << QStringLiteral("(%1)").arg(niveis[i]);
    }
    // The "or" list in the where clause drops rows that match no level; without it they would come
    // through with a null priority and could be taken for a rule. The brackets around the list
    // keep the common keys and the dates binding on all levels. On equal priority the lowest id
    // wins, which makes the choice repeatable. All texts go into one arg call, so a percent sign
    // inside one of them is not taken as a placeholder.
    return QStringLiteral("select /*PRG #1757*/ %1 from (select t.*, case %2 end prioridade from palun_fis.%3 t "
                          "where %4 and (%5)%6) order by prioridade, %7 fetch first 1 rows only")
        .arg(QLatin1String(colunas), casos.join(QLatin1Char(' ')), QLatin1String(tabela), base,
             alternativas.join(QStringLiteral(" or ")), QLatin1String(kVigencia), QLatin1String(id));
}

// Runs a lookup and returns its single row as a list of values. The names in the pairs must be
// parameters of the statement; Data_entrada is bound here because montaBusca puts it into each
// statement.
TRetornaRegra executa(const QString& sql, const std::vector<std::pair<const char*, int>>& inteiros,
                      const std::vector<std::pair<const char*, QString>>& textos, core::TDateTime Data_entrada) {
    consultas::Consulta q(sql);
    for (const auto& [nome, valor] : inteiros) q.ParamByName(QLatin1String(nome)).setAsInteger(valor);
    for (const auto& [nome, valor] : textos) q.ParamByName(QLatin1String(nome)).setAsString(valor);
    q.ParamByName(QStringLiteral("Data_entrada")).setAsDateTime(Data_entrada.datePart());
    q.Open();
    // The single 0 lets RegraEncontrada answer false. Callers must test that before reading
    // further positions, as this list has no element 1.
    if (q.IsEmpty()) return TRetornaRegra{core::Variant(0)};
    TRetornaRegra regra;
    regra.reserve(q.FieldCount());
    for (int i = 0; i < q.FieldCount(); ++i) regra.push_back(q.Fields(i).Value());
    return regra;
}

}  // namespace

bool ImpostoEntradaAutomaticoAtivo() { return !core::VarIsNull(BuscaConfiguracao(QStringLiteral("INICIO_IMPOSTO_ENTRADA_AUTO"))); }

// Reads the value from the table itself. A row whose start is empty also answers Null.
core::Variant InicioImpostoEntradaAutomatico() {
    consultas::Consulta q(QStringLiteral("select inicio_imposto_entrada_auto from PALUN.CONFIG_PALUN"));
    q.Open();
    if (q.IsEmpty() || q.Fields(0).IsNull()) return core::Variant();
    return core::VarFromDateTime(q.Fields(0).AsDateTime());
}

// Compares whole days: with a start on the 10th at 08:00, an entry on the 10th at 00:00 already
// counts. The Null test comes before the conversion to a date, and an inactive configuration
// returns without running the query.
bool ImpostoEntradaAutomaticoVigente(core::TDateTime DataEntrada) {
    if (!ImpostoEntradaAutomaticoAtivo()) return false;
    const core::Variant inicio = InicioImpostoEntradaAutomatico();
    if (core::VarIsNull(inicio)) return false;
    return DataEntrada.datePart().value >= core::VarToDateTime(inicio).datePart().value;
}

// The order of the tests matters: the list must have an element and that element a value before it
// is converted.
bool RegraEncontrada(const TRetornaRegra& Regra) {
    return !Regra.empty() && !core::VarIsNull(Regra[0]) && Regra[0].toDouble() > 0;
}

// The statement is put together on the first call and kept for the life of the program, so the
// returned reference stays valid.
const QString& SqlBuscaRegraImpostoEntradaICMS() {
    static const QString sql = [] {
        const QString base = QStringLiteral(
            "sequencial_categoria_entrada = :sequencial_categoria_entrada and uf_origem = :uf_origem "
            "and uf_destino = :uf_destino");
        const QString nat = QStringLiteral("natureza_estabelecimento = :natureza_estabelecimento");
        // nvl makes null and 0 mean the same: the rule does not depend on this criterion. The
        // nature fragments open each level and so have no leading " and", unlike the other two
        // criteria.
        const QString semNat = QStringLiteral("nvl(natureza_estabelecimento,0) = 0");
        const QString enq = QStringLiteral(" and enquadramento_estabelecimento = :enquadramento_estabelecimento");
        const QString semEnq = QStringLiteral(" and nvl(enquadramento_estabelecimento,0) = 0");
        const QString cla = QStringLiteral(" and id_classificacao_fiscal = :id_classificacao_fiscal");
        const QString semCla = QStringLiteral(" and nvl(id_classificacao_fiscal,0) = 0");
        // Eight levels cover the combinations of nature, classification and tax regime of the
        // establishment, from three criteria matched down to none. Of the pairs, nature with
        // regime comes first; of the single ones, nature, then classification, then regime. A rule
        // with the item's nature and classification but no regime gets level 3 and beats one that
        // has the nature alone, at level 5.
        return montaBusca(kColunasICMS, "parametro_imp_ent_icms", "id_parametro_imp_ent_icms", base,
                          {nat + enq + cla, nat + enq + semCla, nat + semEnq + cla, semNat + enq + cla,
                           nat + semEnq + semCla, semNat + semEnq + cla, semNat + enq + semCla,
                           semNat + semEnq + semCla});
    }();
    return sql;
}

TRetornaRegra BuscaRegraImpostoEntradaICMS(int sequencial_categoria_entrada, const QString& uf_origem,
                                           const QString& uf_destino, int natureza_estabelecimento,
                                           int enquadramento_estabelecimento, int id_classificacao_fiscal,
                                           core::TDateTime Data_entrada) {
    // The states are compared for exact equality in the statement, so they must be passed as the
    // table writes them.
    return executa(SqlBuscaRegraImpostoEntradaICMS(),
                   {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                    {"natureza_estabelecimento", natureza_estabelecimento},
                    {"enquadramento_estabelecimento", enquadramento_estabelecimento},
                    {"id_classificacao_fiscal", id_classificacao_fiscal}},
                   {{"uf_origem", uf_origem}, {"uf_destino", uf_destino}}, Data_entrada);
}

// Tries the classification together with the entity first, then the classification, and last the
// rules without a classification. A parameter that appears in several levels is bound once, by
// name.
const QString& SqlBuscaRegraImpostoEntradaIPI() {
    static const QString sql = [] {
        return montaBusca(kColunasIPI, "parametro_imp_ent_ipi", "id_parametro_imp_ent_ipi",
                          QStringLiteral("sequencial_categoria_entrada = :sequencial_categoria_entrada"),
                          {QStringLiteral("id_classificacao_fiscal = :id_classificacao_fiscal and id_entidade = :id_entidade"),
                           QStringLiteral("id_classificacao_fiscal = :id_classificacao_fiscal"),
                           QStringLiteral("nvl(id_classificacao_fiscal,0) = 0")});
    }();
    return sql;
}

TRetornaRegra BuscaRegraImpostoEntradaIPI(int sequencial_categoria_entrada, int id_classificacao_fiscal, int id_entidade,
                                          core::TDateTime Data_entrada) {
    return executa(SqlBuscaRegraImpostoEntradaIPI(),
                   {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                    {"id_classificacao_fiscal", id_classificacao_fiscal},
                    {"id_entidade", id_entidade}},
                   {}, Data_entrada);
}

const QString& SqlBuscaRegraImpostoEntradaPISCOFINS() {
    static const QString sql = [] {
        const QString cla = QStringLiteral("id_classificacao_fiscal = :id_classificacao_fiscal");
        // nvl on both sides lets an invoice without a regime, null or 0, match a rule without one;
        // a plain equality would fail on null.
        const QString enq = QStringLiteral(
            " and nvl(enquadramento_estabelecimento,0) = nvl(:enquadramento_estabelecimento,0)");
        // Five levels: classification and regime with the entity, the same without an entity,
        // classification and entity without a regime, classification alone, and finally rules
        // without a classification.
        return montaBusca(
            kColunasPISCOFINS, "parametro_imp_ent_piscofins", "id_parametro_imp_ent_piscofins",
            QStringLiteral("sequencial_categoria_entrada = :sequencial_categoria_entrada"),
            {cla + enq + QStringLiteral(" and nvl(id_entidade,0) = :id_entidade"),
             cla + enq + QStringLiteral(" and nvl(id_entidade,0) = 0"),
             cla + QStringLiteral(" and nvl(enquadramento_estabelecimento,0) = 0 and id_entidade = :id_entidade"), cla,
             QStringLiteral("nvl(id_classificacao_fiscal,0) = 0")});
    }();
    return sql;
}

TRetornaRegra BuscaRegraImpostoEntradaPISCOFINS(int sequencial_categoria_entrada, int id_classificacao_fiscal,
                                                int enquadramento_estabelecimento, int id_entidade,
                                                core::TDateTime Data_entrada) {
    return executa(SqlBuscaRegraImpostoEntradaPISCOFINS(),
                   {{"sequencial_categoria_entrada", sequencial_categoria_entrada},
                    {"id_classificacao_fiscal", id_classificacao_fiscal},
                    {"enquadramento_estabelecimento", enquadramento_estabelecimento},
                    {"id_entidade", id_entidade}},
                   {}, Data_entrada);
}
