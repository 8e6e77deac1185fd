// The single-sheet layouts printed through their exports, by symbol, as the host calls them.
#include "frame/Exports.h"
#include "platform/core/Exceptions.h"
#include "tests/printing/NotaImpressa.h"

#include <dlfcn.h>

using namespace testing_printing;

namespace {

TExportacaoImpressao exportacao(const char* nome) {
    return reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, nome));
}

struct Layout {
    const char* exportacao;
    const char* golden;
    int setups;       // set-up dialogs on the first print through a new object
    int limite;       // lines the form takes
};

const Layout kLayouts[] = {
    {"ex_imprime_nota_entrada_ximbela", "ximbela", 2, 13},
};

class Layouts : public ImpressaoNota {
protected:
    void esperaSetups(int n) {
        for (int i = 0; i < n; ++i) dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    }
};

TEST_F(Layouts, EachExportPrintsThePageOfItsFormAndMarksTheInvoice) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.exportacao);
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        esperaSetups(l.setups);
        auto fn = exportacao(l.exportacao);
        ASSERT_NE(fn, nullptr);
        fn(nullptr, &rd, kNota);
        EXPECT_TRUE(dialogs().allAnswered());
        ASSERT_EQ(gravada().envios.size(), 1u);
        confereGolden(QString::fromLatin1(l.golden), dotmatrix::despejo(gravada().envios[0].job));
        EXPECT_EQ(usoInterno(), QStringLiteral("I"));
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(rd.Tag, 1);
    }
}

TEST_F(Layouts, AtTheLimitThePagePrintsAndOneLineMoreIsRefusedLeavingNothingBehind) {
    for (const Layout& l : kLayouts) {
        for (const bool alem : {false, true}) {
            SCOPED_TRACE(std::string(l.exportacao) + (alem ? " one line more" : " at the limit"));
            sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 93100"));
            sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = 'N' WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
            completaItens(l.limite + (alem ? 1 : 0));
            gravada().envios.clear();
            dialogs().clear();
            dotmatrix::TRDprint rd;
            const int setups = alem ? l.setups - 1 : l.setups;  // the refusal comes before the page is closed
            esperaSetups(setups);
            if (alem) dialogs().expect(QStringLiteral("A nota possui mais itens que o permitido!"));
            auto fn = exportacao(l.exportacao);
            if (alem) {
                EXPECT_THROW(fn(nullptr, &rd, kNota), core::EAbort);
                EXPECT_TRUE(gravada().envios.empty());
                EXPECT_EQ(usoInterno(), QStringLiteral("N"));
                EXPECT_EQ(rd.Tag, 0);
            } else {
                fn(nullptr, &rd, kNota);
                EXPECT_EQ(gravada().envios.size(), 1u);
                EXPECT_EQ(usoInterno(), QStringLiteral("I"));
            }
            EXPECT_FALSE(rd.Aberto());
            EXPECT_TRUE(dialogs().allAnswered());
        }
    }
}

TEST_F(Layouts, AMissingInvoicePrintsNothingAndLeavesNoJobOpen) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.exportacao);
        dotmatrix::TRDprint rd;
        dialogs().clear();
        if (QByteArray(l.exportacao).contains("ximbela")) esperaSetups(1);
        exportacao(l.exportacao)(nullptr, &rd, 1);
        EXPECT_TRUE(gravada().envios.empty());
        EXPECT_FALSE(rd.Aberto());
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

TEST_F(Layouts, XimbelaShowsTheSetUpOnEveryPrintAndOnceMoreOnTheObjectsFirst) {
    dotmatrix::TRDprint rd;
    esperaSetups(2);
    exportacao("ex_imprime_nota_entrada_ximbela")(nullptr, &rd, kNota);
    EXPECT_TRUE(dialogs().allAnswered());
    esperaSetups(1);
    exportacao("ex_imprime_nota_entrada_ximbela")(nullptr, &rd, kNota);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_EQ(gravada().envios.size(), 2u);
    int setups = 0;
    for (const auto& m : dialogs().messages()) setups += m.kind == ui::ScriptedDialogs::Kind::PrinterSetup;
    EXPECT_EQ(setups, 3);
}

TEST_F(Layouts, XimbelaMarksTheEntryBoxOnlyWhenTheCompanyAsksForIt) {
    const struct {
        const char* nome;
        const char* parametro;  // IMPRIME_TIPO_NOTA, or nullptr: no parameters row
        bool marca;
    } casos[] = {{"type 1", "1", false}, {"type 2", "2", true}, {"type 3", "3", true}, {"no parameters row", nullptr, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.parametro)
            sql(QStringLiteral("UPDATE PALUN_VEN.PARAMETROS SET IMPRIME_TIPO_NOTA = :1 WHERE CODIGO_EMPRESA = 1"), {QString::fromLatin1(c.parametro)});
        else
            sql(QStringLiteral("DELETE FROM PALUN_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        rd.Tag = 1;
        esperaSetups(1);
        exportacao("ex_imprime_nota_entrada_ximbela")(nullptr, &rd, kNota);
        ASSERT_EQ(gravada().envios.size(), 1u);
        bool marcada = false;
        for (const auto& t : gravada().envios[0].job.paginas[0].textos) marcada |= t.linha == 8 && t.coluna == 119 && t.texto == u"XX";
        EXPECT_EQ(marcada, c.marca);
    }
}

}  // namespace
