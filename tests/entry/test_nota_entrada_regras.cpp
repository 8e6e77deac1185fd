// The header decisions that need no screen: the total, the category's header group and
// when the transport tab applies.
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"

#include <gtest/gtest.h>

namespace rn = regras_nota_entrada;

namespace {

// Seven parts go in and the second is the discount, the one that is subtracted: 1000 - 50 + 30 +
// 20 + 100 + 15.50 + 200 gives 1315.50. The result is not clamped at zero, so 100 less a discount
// of 150 stays -50.
TEST(RegrasNotaEntrada, TotalAddsThePartsAndTakesTheDiscount) {
    struct Caso {
        rn::TPartesTotal partes;
        double total;
    };
    const Caso casos[] = {
        {{1000.00, 0, 0, 0, 0, 0, 0}, 1000.00},
        {{1000.00, 50.00, 30.00, 20.00, 100.00, 15.50, 200.00}, 1315.50},
        {{0, 0, 0, 0, 0, 0, 350.00}, 350.00},           // a service invoice
        {{100.00, 150.00, 0, 0, 0, 0, 0}, -50.00},      // left for the save to refuse
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.total);
        EXPECT_DOUBLE_EQ(rn::ValorTotalNota(c.partes), c.total);
    }
}

// The switches rank boletim, abastecimento, contrato: with the three set, the bulletin group shows
// and just its flag becomes 1. With none set, the purchase order group is the fallback. Animal
// orders take the place of that fallback and of the bulletin group, clearing fBoletim as well, but
// a contract stays visible beside them.
TEST(RegrasNotaEntrada, HeaderGroupFollowsTheFirstSwitchAndAnimalOrdersReplaceIt) {
    struct Caso {
        int boletim, abastecimento, contrato, animais;
        bool grBoletim, grAbastecimento, grContrato, grOrdem, grAnimais;
        int fBoletim, fAbastecimento, fContrato;
    };
    const Caso casos[] = {
        {0, 0, 0, 0, false, false, false, true, false, 0, 0, 0},
        {1, 1, 1, 0, true, false, false, false, false, 1, 0, 0},
        {0, 1, 1, 0, false, true, false, false, false, 0, 1, 0},
        {0, 0, 1, 0, false, false, true, false, false, 0, 0, 1},
        {1, 0, 0, 1, false, false, false, false, true, 0, 0, 0},
        {0, 0, 0, 1, false, false, false, false, true, 0, 0, 0},
        {0, 0, 1, 1, false, false, true, false, true, 0, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.boletim << c.abastecimento << c.contrato << c.animais);
        const rn::TGrupoCabecalho g = rn::GrupoCabecalho(c.boletim, c.abastecimento, c.contrato, c.animais);
        EXPECT_EQ(g.BoletimOcorrencia, c.grBoletim);
        EXPECT_EQ(g.OrdemAbastecimento, c.grAbastecimento);
        EXPECT_EQ(g.ContratoDespesa, c.grContrato);
        // Hiding the freight letter has no column of its own in the table because it goes with the
        // contract group in both directions.
        EXPECT_EQ(g.EscondeCartaFrete, c.grContrato);
        EXPECT_EQ(g.OrdemCompra, c.grOrdem);
        EXPECT_EQ(g.OrdemCompraAnimais, c.grAnimais);
        EXPECT_EQ(g.solicita_boletim_ocorrencia, c.fBoletim);
        EXPECT_EQ(g.exige_ordem_abastecimento, c.fAbastecimento);
        EXPECT_EQ(g.contrato_despesa, c.fContrato);
    }
}

// One reason is enough to show the tab: a transport model or one of the four switches. Model 55
// shows it as soon as a switch is 1, and an empty model with no switch keeps it hidden.
TEST(RegrasNotaEntrada, TransportTabForTransportModelsReversalsAndCategoriesThatAskForIt) {
    struct Caso {
        int registro88, importacao, estornoCategoria;
        const char* modelo;
        int estornoForm;
        bool visivel;
    };
    const Caso casos[] = {
        {0, 0, 0, "55", 0, false}, {0, 0, 0, "01", 0, false}, {0, 0, 0, "57", 0, true},
        {0, 0, 0, "63", 0, true},  {0, 0, 0, "67", 0, true},  {1, 0, 0, "55", 0, true},
        {0, 1, 0, "55", 0, true},  {0, 0, 1, "55", 0, true},  {0, 0, 0, "55", 1, true},
        {0, 0, 0, "", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        EXPECT_EQ(rn::AbaTransporteVisivel(c.registro88, c.importacao, c.estornoCategoria,
                                           QString::fromLatin1(c.modelo), c.estornoForm),
                  c.visivel);
    }
}

TEST(RegrasNotaEntrada, ModelFamiliesAndOwnNumberType) {
    // Blanks around the code are ignored, but the rest must match in full: "570" starts with 57
    // and is still refused below.
    for (const char* m : {"57", "63", "67", " 57 "}) {
        SCOPED_TRACE(testing::Message() << m);
        EXPECT_TRUE(rn::ModeloTransporte(QString::fromLatin1(m))) << m;
    }
    for (const char* m : {"55", "06", "5", "570"}) {
        SCOPED_TRACE(testing::Message() << m);
        EXPECT_FALSE(rn::ModeloTransporte(QString::fromLatin1(m))) << m;
    }
    for (const char* m : {"06", "28", "29", "66"}) {
        SCOPED_TRACE(testing::Message() << m);
        EXPECT_TRUE(rn::ModeloEnergia(QString::fromLatin1(m))) << m;
    }
    // The leading zero counts, so "6" is not taken for "06", and an empty model belongs to no
    // family.
    for (const char* m : {"6", "55", "57", ""}) {
        SCOPED_TRACE(testing::Message() << m);
        EXPECT_FALSE(rn::ModeloEnergia(QString::fromLatin1(m))) << m;
    }

    // The second argument outranks the first: once it is true the type is NEP, whichever value the
    // first has. The first chooses between NE and DS when the second is false.
    EXPECT_EQ(rn::TipoNumeroNFe(false, false), QStringLiteral("NE"));
    EXPECT_EQ(rn::TipoNumeroNFe(true, false), QStringLiteral("DS"));
    EXPECT_EQ(rn::TipoNumeroNFe(true, true), QStringLiteral("NEP"));
    EXPECT_EQ(rn::TipoNumeroNFe(false, true), QStringLiteral("NEP"));

    // The key can be typed when the first argument is 0 and the second is 1; changing either one
    // locks it.
    EXPECT_TRUE(rn::ChaveAcessoEditavel(0, 1));
    EXPECT_FALSE(rn::ChaveAcessoEditavel(1, 1));  // the company issues it: the key is its own
    EXPECT_FALSE(rn::ChaveAcessoEditavel(0, 0));
}

}  // namespace
