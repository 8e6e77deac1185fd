// Entry-tax rule lookups over a fixture of one rule per level, and the switch of automatic
// entry taxes.
#include "items/U_RegraImpostoEntrada.h"
#include "platform/core/Exceptions.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <gtest/gtest.h>

namespace {

core::TDateTime dia(int d, int h = 0, int m = 0) { return core::TDateTime::fromParts(2026, 3, d, h, m); }

class RegrasImpostoEntrada : public ::testing::Test {
protected:
    void SetUp() override {
        screen::ensureApplication();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // ICMS of category 900, SP to PR: one rule per level (keys natureza, enquadramento, NCM class).
        const struct {
            int id;
            const char *nat, *enq, *cla;
        } icms[] = {{101, "2", "1", "50"}, {102, "2", "1", "NULL"}, {103, "2", "NULL", "50"}, {104, "NULL", "1", "50"},
                    {105, "2", "0", "0"},  {106, "NULL", "NULL", "50"}, {107, "0", "1", "NULL"}, {108, "NULL", "NULL", "NULL"}};
        for (const auto& r : icms)
            sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, "
                               "sequencial_categoria_entrada, uf_origem, uf_destino, natureza_estabelecimento, "
                               "enquadramento_estabelecimento, id_classificacao_fiscal, codigo_natureza_operacao, aliquota) "
                               "VALUES (%1, 900, 'SP', 'PR', %2, %3, %4, 2101, 12)")
                    .arg(r.id)
                    .arg(QLatin1String(r.nat), QLatin1String(r.enq), QLatin1String(r.cla)));
        // Category 901: a window ending on the 10th, another starting on the 11th.
        sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, "
                           "uf_origem, uf_destino, data_final) VALUES (201, 901, 'SP', 'PR', :1)"),
            {core::VarFromDateTime(dia(10))});
        sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, "
                           "uf_origem, uf_destino, data_inicial) VALUES (202, 901, 'SP', 'PR', :1)"),
            {core::VarFromDateTime(dia(11))});
        // Category 902: two rules on the same level.
        for (int id : {302, 301})
            sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, "
                               "sequencial_categoria_entrada, uf_origem, uf_destino) VALUES (%1, 902, 'SP', 'PR')")
                    .arg(id));
        // IPI of category 900: class 50 for entities 7 and 8, class 60 for entity 8, no class.
        sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, "
                           "id_classificacao_fiscal, id_entidade, codigo_situacao_tributaria, aliquota) VALUES "
                           "(401, 900, 50, 7, '000', 5)"));
        sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, "
                           "id_classificacao_fiscal, id_entidade) VALUES (402, 900, 50, 8)"));
        sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, "
                           "id_classificacao_fiscal, id_entidade) VALUES (404, 900, 60, 8)"));
        sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada) "
                           "VALUES (403, 900)"));
        // PIS/COFINS of category 900 (class, enquadramento, entity).
        const struct {
            int id;
            const char *cla, *enq, *ent;
        } pis[] = {{501, "50", "NULL", "NULL"}, {502, "50", "2", "7"}, {503, "50", "NULL", "8"}, {504, "NULL", "NULL", "NULL"}};
        for (const auto& r : pis)
            sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_piscofins (id_parametro_imp_ent_piscofins, "
                               "sequencial_categoria_entrada, id_classificacao_fiscal, enquadramento_estabelecimento, "
                               "id_entidade) VALUES (%1, 900, %2, %3, %4)")
                    .arg(r.id)
                    .arg(QLatin1String(r.cla), QLatin1String(r.enq), QLatin1String(r.ent)));
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
};

int id(const TRetornaRegra& r) { return r.empty() ? -1 : r[0].toInt(); }

struct CasoICMS {
    const char* nome;
    int categoria;
    const char* ufOrigem;
    int natureza, enquadramento, classificacao;
    core::TDateTime entrada;
    int esperado;  // 0: no rule
};

TEST_F(RegrasImpostoEntrada, IcmsTakesTheFirstLevelThatMatchesWithinTheWindow) {
    const CasoICMS casos[] = {
        {"todas as chaves", 900, "SP", 2, 1, 50, dia(5), 101},
        {"sem NCM", 900, "SP", 2, 1, 99, dia(5), 102},
        {"sem enquadramento", 900, "SP", 2, 9, 50, dia(5), 103},
        {"sem natureza", 900, "SP", 9, 1, 50, dia(5), 104},
        {"só natureza", 900, "SP", 2, 9, 99, dia(5), 105},
        {"só NCM", 900, "SP", 9, 9, 50, dia(5), 106},
        {"só enquadramento", 900, "SP", 9, 1, 99, dia(5), 107},
        {"nenhuma chave", 900, "SP", 9, 9, 99, dia(5), 108},
        {"outra UF de origem", 900, "MG", 2, 1, 50, dia(5), 0},
        {"último dia da vigência, com hora", 901, "SP", 0, 0, 0, dia(10, 23, 59), 201},
        {"dia seguinte: só a que começa", 901, "SP", 0, 0, 0, dia(11), 202},
        {"empate no nível: menor id", 902, "SP", 0, 0, 0, dia(5), 301},
        {"categoria sem regra", 999, "SP", 2, 1, 50, dia(5), 0},
    };
    for (const CasoICMS& c : casos) {
        SCOPED_TRACE(c.nome);
        const TRetornaRegra r = BuscaRegraImpostoEntradaICMS(c.categoria, QLatin1String(c.ufOrigem), QStringLiteral("PR"),
                                                             c.natureza, c.enquadramento, c.classificacao, c.entrada);
        EXPECT_EQ(id(r), c.esperado);
        EXPECT_EQ(RegraEncontrada(r), c.esperado > 0);
        EXPECT_EQ(static_cast<int>(r.size()), c.esperado > 0 ? int(regra_icms::colunas) : 1);
    }
    const TRetornaRegra r = BuscaRegraImpostoEntradaICMS(900, QStringLiteral("SP"), QStringLiteral("PR"), 2, 1, 50, dia(5));
    EXPECT_EQ(r[regra_icms::codigo_natureza_operacao].toInt(), 2101);
    EXPECT_EQ(r[regra_icms::aliquota].toDouble(), 12.0);
    EXPECT_EQ(r[regra_icms::uf_destino].toString(), QStringLiteral("PR"));
    EXPECT_TRUE(core::VarIsNull(r[regra_icms::data_inicial]));
}

TEST_F(RegrasImpostoEntrada, IpiAndPisCofinsLevels) {
    const struct {
        const char* nome;
        int classificacao, entidade, esperado;
    } ipi[] = {{"NCM e fornecedor", 50, 7, 401}, {"nível 2: outro fornecedor, menor id", 50, 9, 401},
                 {"nível 2: só a regra de outro fornecedor", 60, 7, 404}, {"sem NCM", 77, 7, 403}};
    for (const auto& c : ipi) {
        SCOPED_TRACE(c.nome);
        const TRetornaRegra r = BuscaRegraImpostoEntradaIPI(900, c.classificacao, c.entidade, dia(5));
        EXPECT_EQ(id(r), c.esperado);
        EXPECT_EQ(static_cast<int>(r.size()), int(regra_ipi::colunas));
    }
    EXPECT_EQ(BuscaRegraImpostoEntradaIPI(900, 50, 7, dia(5))[regra_ipi::codigo_situacao_tributaria].toString(),
              QStringLiteral("000"));

    const struct {
        const char* nome;
        int classificacao, enquadramento, entidade, esperado;
    } pis[] = {{"entidade 0 encontra a regra sem entidade no nível 1", 50, 0, 0, 501},
               {"todas as chaves", 50, 2, 7, 502},
               {"nível 3: sem enquadramento, com a entidade", 50, 1, 8, 503},
               {"nível 4: qualquer enquadramento e entidade, menor id", 50, 3, 9, 501},
               {"nível 5: sem NCM", 77, 0, 0, 504}};
    for (const auto& c : pis) {
        SCOPED_TRACE(c.nome);
        const TRetornaRegra r = BuscaRegraImpostoEntradaPISCOFINS(900, c.classificacao, c.enquadramento, c.entidade, dia(5));
        EXPECT_EQ(id(r), c.esperado);
        EXPECT_EQ(static_cast<int>(r.size()), int(regra_piscofins::colunas));
    }
    const TRetornaRegra nenhuma = BuscaRegraImpostoEntradaPISCOFINS(999, 50, 0, 0, dia(5));
    ASSERT_EQ(nenhuma.size(), 1u);
    EXPECT_EQ(nenhuma[0].toInt(), 0);
}

TEST_F(RegrasImpostoEntrada, ABrokenLookupRaisesInsteadOfAnsweringNoRule) {
    if (testing_support::onPostgres())  // the tables are the administrator's there
        banco->comoAdministrador(QStringLiteral("DROP TABLE palun_fis.\"PARAMETRO_IMP_ENT_IPI\""));
    else
        sql(QStringLiteral("DROP TABLE palun_fis.parametro_imp_ent_ipi"));
    EXPECT_THROW(BuscaRegraImpostoEntradaIPI(900, 50, 7, dia(5)), core::Exception);
    EXPECT_EQ(id(BuscaRegraImpostoEntradaICMS(900, QStringLiteral("SP"), QStringLiteral("PR"), 2, 1, 50, dia(5))), 101);
}

TEST_F(RegrasImpostoEntrada, TheSwitchAndItsStartDay) {
    const struct {
        const char* nome;
        const char* ajuste;
        bool ativo;
        bool vigenteNoDia9;
    } casos[] = {
        {"sem data de início", "UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL", false, false},
        {"começa no dia 9 às 18h", "UPDATE palun.config_palun SET inicio_imposto_entrada_auto = TO_DATE('09/03/2026 18:00','DD/MM/YYYY HH24:MI')",
         true, true},
        {"começa no dia 10", "UPDATE palun.config_palun SET inicio_imposto_entrada_auto = TO_DATE('10/03/2026','DD/MM/YYYY')", true,
         false},
        {"sem configuração", "DELETE FROM palun.config_palun", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QLatin1String(c.ajuste));
        EXPECT_EQ(ImpostoEntradaAutomaticoAtivo(), c.ativo);
        EXPECT_EQ(core::VarIsNull(InicioImpostoEntradaAutomatico()), !c.ativo);
        EXPECT_EQ(ImpostoEntradaAutomaticoVigente(dia(9, 8)), c.vigenteNoDia9);
    }
}

}  // namespace
