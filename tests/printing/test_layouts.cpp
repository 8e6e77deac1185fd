// The single-sheet layouts printed through their exports, by symbol, as the host calls them.
#include "frame/Exports.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "tests/printing/NotaImpressa.h"

#include <dlfcn.h>

using namespace testing_printing;

namespace {

// Calls the exports with a print object and compares the recorded job with golden pages, or with
// texts at given rows and columns. The table kLayouts feeds the shared cases on the whole page,
// the item limit and a missing invoice; the later cases pin down a rule of one form or of a few.
// All work on the same fixture invoice, so a round first resets the mark, the extra items and the
// recorded jobs that an earlier one left. The object's Tag tells a new object (0) from one already
// set up (1), and with it how many set-up dialogs must be scripted.
TExportacaoImpressao exportacao(const char* nome) {
    return reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, nome));
}

// One form's expectations. The limit counts item lines and note lines together where the form
// prints notes among the items, so the items that fit are limite less notas: 13 - 2 = 11 for
// faldemur, 13 - 0 = 13 for vaslomir.
struct Layout {
    const char* exportacao;
    const char* golden;
    int setups;       // set-up dialogs on the first print through a new object
    int limite;       // lines the form takes
    int notas;        // lines the fixture's notes take towards the limit
};

// The fixture's 100 characters of notes take two slices of 80 and one of 133.
const Layout kLayouts[] = {
    {"ex_imprime_nota_entrada_ximbela", "ximbela", 2, 13, 0},
    {"ex_ImpressaoNotaEntradaFaldemur", "faldemur", 1, 13, 2},
    {"ex_imprime_nota_entrada_kenturia", "kenturia", 1, 20, 1},
    {"ex_ImprimeNotaEntradaOlvide", "olvide", 1, 20, 1},
    {"ex_imprime_nota_entrada_vaslomir", "vaslomir", 1, 13, 0},
    {"ex_imprime_nota_entrada_duramel", "duramel", 1, 20, 2},
    {"ex_imprime_nota_entrada_duramel_heskova", "heskova", 1, 20, 1},
    {"ex_imprime_nota_entrada_duramel_lumbrel", "lumbrel", 1, 20, 1},
};

class Layouts : public ImpressaoNota {
protected:
    void esperaSetups(int n) {
        // Queues n accepted answers. They must be queued before the export is called, since the
        // dialogs come up during the call.
        for (int i = 0; i < n; ++i) dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    }
};

TEST_F(Layouts, EachExportPrintsThePageOfItsFormAndMarksTheInvoice) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.exportacao);
        // The mark is cleared so that the "I" found afterwards comes from this form and not from
        // the one before.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        esperaSetups(l.setups);
        auto fn = exportacao(l.exportacao);
        ASSERT_NE(fn, nullptr);
        fn(nullptr, &rd, kNota);
        EXPECT_TRUE(dialogs().allAnswered());
        ASSERT_EQ(gravada().envios.size(), 1u);
        // The job is compared as dumped text, so a change of position or content anywhere on the
        // page shows up against the stored page.
        confereGolden(QString::fromLatin1(l.golden), dotmatrix::despejo(gravada().envios[0].job));
        EXPECT_EQ(usoInterno(), QStringLiteral("I"));
        EXPECT_FALSE(rd.Aberto());
        // The print has marked the object as set up, so a later print through it does not repeat
        // the first set-up.
        EXPECT_EQ(rd.Tag, 1);
    }
}

TEST_F(Layouts, AtTheLimitThePagePrintsAndOneLineMoreIsRefusedLeavingNothingBehind) {
    for (const Layout& l : kLayouts) {
        for (const bool alem : {false, true}) {
            SCOPED_TRACE(std::string(l.exportacao) + (alem ? " one line more" : " at the limit"));
            // Keys from 93100 up belong to the items added by an earlier round; the fixture's own
            // items stay.
            sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 93100"));
            // Starting from 'N' instead of null shows that a refused print leaves the stored value
            // as it was, not merely unmarked.
            sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = 'N' WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
            // For faldemur this gives 11 items at the limit and 12 for the refused round.
            completaItens(l.limite - l.notas + (alem ? 1 : 0));
            gravada().envios.clear();
            dialogs().clear();
            dotmatrix::TRDprint rd;
            // A refused round therefore shows one dialog fewer than a full print: one for ximbela
            // and none for the other forms.
            const int setups = alem ? l.setups - 1 : l.setups;  // the refusal comes before the page is closed
            esperaSetups(setups);
            if (alem) dialogs().expect(QStringLiteral("A nota possui mais itens que o permitido!"));
            auto fn = exportacao(l.exportacao);
            if (alem) {
                // The refusal ends in an abort, after the message has been shown, and the
                // exception reaches the caller.
                EXPECT_THROW(fn(nullptr, &rd, kNota), core::EAbort);
                EXPECT_TRUE(gravada().envios.empty());
                EXPECT_EQ(usoInterno(), QStringLiteral("N"));
                // The object still counts as new, so its first complete print will ask for the
                // set-up.
                EXPECT_EQ(rd.Tag, 0);
            } else {
                fn(nullptr, &rd, kNota);
                EXPECT_EQ(gravada().envios.size(), 1u);
                EXPECT_EQ(usoInterno(), QStringLiteral("I"));
            }
            // Checked on both paths: the job must be closed after an abort as well as after a
            // print.
            EXPECT_FALSE(rd.Aberto());
            EXPECT_TRUE(dialogs().allAnswered());
        }
    }
}

TEST_F(Layouts, AMissingInvoicePrintsNothingSaysSoAndLeavesNoJobOpen) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.exportacao);
        dotmatrix::TRDprint rd;
        dialogs().clear();
        // Ximbela asks for its set-up before it looks for the invoice, so one dialog comes ahead
        // of the message; the other forms show the message alone.
        if (QByteArray(l.exportacao).contains("ximbela")) esperaSetups(1);
        dialogs().expect(QStringLiteral("Nada a imprimir: a nota não foi encontrada."));
        exportacao(l.exportacao)(nullptr, &rd, 1);
        EXPECT_TRUE(gravada().envios.empty());
        EXPECT_FALSE(rd.Aberto());
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

TEST_F(Layouts, ACompanyHandedOverPrintsTheOtherFormAndEndsSilently) {
    sql(QStringLiteral("INSERT INTO PALUN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'Frigorífico Drusvel Ltda', '77888999000110')"));
    sql(QStringLiteral("INSERT INTO PALUN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (4, 'Duramel Heskova', '77888999000200')"));
    sql(QStringLiteral("INSERT INTO PALUN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (5, 'Duramel Lumbrel', '77888999000390')"));
    const struct {
        const char* exportacao;
        int empresa;
        const char* golden;
    } casos[] = {
        {"ex_imprime_nota_entrada_kenturia", 3, "drusvel"},
        {"ex_ImprimeNotaEntradaOlvide", 3, "drusvel"},
        {"ex_imprime_nota_entrada_duramel", 4, "heskova"},
        {"ex_imprime_nota_entrada_duramel", 5, "lumbrel"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.exportacao) + " company " + std::to_string(c.empresa));
        // Moves the same invoice to the other company, so the export called is not the form that
        // company uses.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL, CODIGO_EMPRESA = :1 WHERE SEQUENCIAL_NOTA_ENTRADA = :2"),
            {c.empresa, kNota});
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        // Two forms are involved but one set-up is expected, since both print through the same
        // object.
        esperaSetups(1);
        // The other form prints in full and the abort then stops the export that was called. An
        // abort here does not mean a failed print, as the job and the mark below show.
        EXPECT_THROW(exportacao(c.exportacao)(nullptr, &rd, kNota), core::EAbort);
        ASSERT_EQ(gravada().envios.size(), 1u);
        confereGolden(QString::fromLatin1(c.golden), dotmatrix::despejo(gravada().envios[0].job));
        EXPECT_EQ(usoInterno(), QStringLiteral("I"));
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

TEST_F(Layouts, FaldemurRunsTheTitlesAlongRow18AndWrapsPastColumn146) {
    // Adds titles 3 to 5 to the two the fixture already has, with a larger value so that the texts
    // are longer.
    for (int i = 3; i <= 5; ++i)
        sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                           "SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO) VALUES "
                           "(:1, 1, 1, :2, :3, 10000, TO_DATE('01/07/2026','DD/MM/YYYY'), 90)"),
            {93020 + i, kNota, QStringLiteral("4471/%1").arg(i)});
    dotmatrix::TRDprint rd;
    rd.Tag = 1;
    exportacao("ex_ImpressaoNotaEntradaFaldemur")(nullptr, &rd, kNota);
    ASSERT_EQ(gravada().envios.size(), 1u);
    QStringList titulos;
    // Worked through: the first title has 26 characters, so 1 + 26 + 9 = 36 for the second and 36
    // + 26 + 9 = 71 for the third. That one has 29, so the fourth starts at 109, and the fifth
    // would start at 109 + 29 + 9 = 147, past the limit.
    for (const auto& t : gravada().envios[0].job.paginas[0].textos)
        if (t.linha == 18 || t.linha == 19) titulos << QStringLiteral("%1:%2 %3").arg(t.linha).arg(t.coluna).arg(t.texto);
    // Each title starts 9 columns after the previous one's end; the fifth would pass column 146 and starts row 19.
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("18:1 4471/1  01/04/2026  617,25"), QStringLiteral("18:36 4471/2  01/05/2026  617,25"),
                                    QStringLiteral("18:71 4471/3  01/07/2026  10.000,00"), QStringLiteral("18:109 4471/4  01/07/2026  10.000,00"),
                                    QStringLiteral("19:1 4471/5  01/07/2026  10.000,00")}));
}

TEST_F(Layouts, VaslomirShowsTheNextNumberOnTheFirstPrintAndTheStoredOneAfter) {
    const struct {
        const char* nome;
        int controla;
        const char* especie;  // of the company's parameters
        const char* numero;   // printed on the first print
    } casos[] = {
        // The fixture's invoice is the company's only NF (4471).
        {"numbering by NF", 0, "NF", "004472"},
        {"numbering by the parameters' species and series, none yet", 1, "NFX", "000001"},
        {"numbering by the parameters' species and series", 1, "NF", "004472"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE PALUN_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = :1, ESPECIE = :2, SERIE = '1' WHERE CODIGO_EMPRESA = 1"),
            {c.controla, QString::fromLatin1(c.especie)});
        // A cleared mark is what makes the next print count as the first.
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        dotmatrix::TRDprint rd;
        rd.Tag = 1;
        // Two prints in a row through the same object. The first marks the invoice, so the second
        // shows the stored number.
        for (const char* esperado : {c.numero, "004471"}) {
            gravada().envios.clear();
            exportacao("ex_imprime_nota_entrada_vaslomir")(nullptr, &rd, kNota);
            ASSERT_EQ(gravada().envios.size(), 1u);
            QStringList numeros;
            // The form prints the number twice, both at column 144, so two equal texts are
            // expected.
            for (const auto& t : gravada().envios[0].job.paginas[0].textos)
                if (t.coluna == 144) numeros << t.texto;
            EXPECT_EQ(numeros, (QStringList{QString::fromLatin1(esperado), QString::fromLatin1(esperado)}));
        }
        // The next number is shown on paper but not stored; the invoice keeps 4471.
        EXPECT_EQ(texto(QStringLiteral("SELECT NOTA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota}),
                  QStringLiteral("4471"));
    }
}

TEST_F(Layouts, TheMarkingCommitsWhatTheSessionHasPending) {
    db::Database& base = DataModule_Library->Database1;
    // Opens a transaction of the session's own, so the update below is pending when the export
    // runs.
    base.StartTransaction();
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET ESPECIE_VOLUMES = 'PENDENTE' WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    dotmatrix::TRDprint rd;
    rd.Tag = 1;
    exportacao("ex_ImpressaoNotaEntradaFaldemur")(nullptr, &rd, kNota);
    // If a transaction is still open it is rolled back, which would lose the pending update.
    // "PENDENTE" surviving this line is the proof that the marking committed it.
    if (base.InTransaction()) base.Rollback();
    EXPECT_EQ(texto(QStringLiteral("SELECT ESPECIE_VOLUMES FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota}),
              QStringLiteral("PENDENTE"));
    EXPECT_EQ(usoInterno(), QStringLiteral("I"));
}

// The customer's forms: the customer and carrier of a caller with no row of the invoice (the
// host's menu) come from the invoice itself.
TEST_F(Layouts, CustomersFormsPrintTheInvoicesCustomerAndCarrierAndTheirLimits) {
    // Fills the customer's fields that the golden pages show.
    sql(QStringLiteral("UPDATE PALUN_FIN.CLIENTE SET NUMERO = '900', BAIRRO = 'Vila Nova', INSCRICAO_ESTADUAL = '562.009.118.110', "
                       "CEP = '19010000', FONE = '(18) 3222-0101' WHERE CODIGO_CLIENTE = 1"));
    // Both forms refuse an invoice without a carrier, so it needs one before anything can be
    // printed.
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    const struct {
        const char* exportacao;
        const char* golden;
        int limite;
    } casos[] = {{"ex_imprime_nota_entrada_brastuno", "brastuno", 11}, {"ex_imprime_nota_entrada_tarquisol", "tarquisol", 20}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.exportacao);
        sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 93100"));
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        rd.Tag = 1;
        // These forms go through the preview, so a preview that prints at once is needed to get a
        // job recorded.
        dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
        exportacao(c.exportacao)(nullptr, &rd, kNota);
        ASSERT_EQ(gravada().envios.size(), 1u);
        confereGolden(QString::fromLatin1(c.golden), dotmatrix::despejo(gravada().envios[0].job));
        EXPECT_TRUE(rd.OpcoesPreview.Preview);
        for (const bool alem : {false, true}) {
            sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 93100"));
            // No note lines are taken off here: the limit is the number of items itself, 11 and
            // then 12 for brastuno.
            completaItens(c.limite + (alem ? 1 : 0));
            // Both rounds start from 'N', so the check below tells a printed invoice from a
            // refused one.
            sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = 'N' WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
            gravada().envios.clear();
            if (alem) {
                dialogs().expect(QStringLiteral("A nota possui mais itens que o permitido!"));
                EXPECT_THROW(exportacao(c.exportacao)(nullptr, &rd, kNota), core::EAbort);
            } else {
                exportacao(c.exportacao)(nullptr, &rd, kNota);
            }
            EXPECT_EQ(gravada().envios.size(), alem ? 0u : 1u);
            EXPECT_EQ(usoInterno(), alem ? QStringLiteral("N") : QStringLiteral("I"));
            EXPECT_FALSE(rd.Aberto());
        }
        // The preview function is shared by the whole process, so it is cleared before the next
        // test can meet it.
        dotmatrix::definePreview({});
    }
}

// Cancel on the printer's set-up cancels the print: nothing reaches the printer, the invoice is not
// marked, and the next print through the same object asks again and prints.
TEST_F(Layouts, CancelOnThePrintersSetUpPrintsNothing) {
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
    const char* const exportacoes[] = {"ex_imprime_nota_entrada_brastuno", "ex_ImpressaoNotaEntradaFaldemur",
                                       "ex_ImpressaoNotaEntradaQuillmore", "ex_imprime_nota_entrada_ximbela"};
    for (const char* nome : exportacoes) {
        SCOPED_TRACE(nome);
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = 'N' WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        // The final false makes this answer a cancel.
        dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true}, false);
        exportacao(nome)(nullptr, &rd, kNota);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_TRUE(gravada().envios.empty());
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(usoInterno(), QStringLiteral("N"));
        // The cancelled set-up did not count, so the object is still new: ximbela asks twice, as
        // on a first print, and the others once.
        esperaSetups(QByteArray(nome).endsWith("ximbela") ? 2 : 1);
        exportacao(nome)(nullptr, &rd, kNota);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(gravada().envios.size(), 1u);
        EXPECT_EQ(usoInterno(), QStringLiteral("I"));
    }
    dotmatrix::definePreview({});
}

// The carrier's town, however long, ends before its state on the customer's form.
TEST_F(Layouts, TheCarriersTownEndsBeforeItsState) {
    sql(QStringLiteral("UPDATE PALUN_VEN.TRANSPORTADORA SET CIDADE = 'Presidente Prudente', UF = 'SP' WHERE SEQUENCIAL_TRANSPORTADORA = 1"));
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    gravada().envios.clear();
    dotmatrix::TRDprint rd;
    rd.Tag = 1;
    dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
    exportacao("ex_imprime_nota_entrada_brastuno")(nullptr, &rd, kNota);
    dotmatrix::definePreview({});
    ASSERT_EQ(gravada().envios.size(), 1u);
    const dotmatrix::Job& job = gravada().envios[0].job;
    const dotmatrix::Texto *cidade = nullptr, *uf = nullptr;
    // The state is accepted only on the town's row and after the town has been found, so another
    // "SP" on the page, such as in the customer's address, is not mistaken for it. This relies on
    // the town coming before its state in the job.
    for (const dotmatrix::Texto& t : job.paginas.at(0).textos) {
        if (t.texto == QLatin1String("Presidente Prudente")) cidade = &t;
        if (t.texto == QLatin1String("SP") && cidade && t.linha == cidade->linha) uf = &t;
    }
    ASSERT_TRUE(cidade && uf);
    // Columns of the form's own pitch the town takes at its condensed pitch.
    const double largura = cidade->texto.size() * dotmatrix::caracteresPorPolegada(job.formato.fonte) /
                           dotmatrix::caracteresPorPolegada(cidade->fontes, job.formato.fonte);
    // Strictly less, so the state starts beyond the column where the town ends.
    EXPECT_LT(cidade->coluna + largura, uf->coluna) << cidade->coluna << " + " << largura;
}

TEST_F(Layouts, XimbelaShowsTheSetUpOnEveryPrintAndOnceMoreOnTheObjectsFirst) {
    dotmatrix::TRDprint rd;
    // One for the object's first use and one that belongs to this form's every print; the second
    // print below has the latter alone.
    esperaSetups(2);
    exportacao("ex_imprime_nota_entrada_ximbela")(nullptr, &rd, kNota);
    EXPECT_TRUE(dialogs().allAnswered());
    esperaSetups(1);
    exportacao("ex_imprime_nota_entrada_ximbela")(nullptr, &rd, kNota);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_EQ(gravada().envios.size(), 2u);
    int setups = 0;
    // Adds 1 for each set-up among all the messages shown, so the total of 2 + 1 also covers both
    // prints together.
    for (const auto& m : dialogs().messages()) setups += m.kind == ui::ScriptedDialogs::Kind::PrinterSetup;
    EXPECT_EQ(setups, 3);
}

TEST_F(Layouts, XimbelaMarksTheEntryBoxOnlyWhenTheCompanyAsksForIt) {
    const struct {
        const char* nome;
        const char* parametro;  // IMPRIME_TIPO_NOTA, or nullptr: no parameters row
        bool marca;
    } casos[] = {{"type 1", "1", false}, {"type 2", "2", true}, {"type 3", "3", true}, {"no parameters row", nullptr, false}};
    // The row without parameters has to stay last, because it deletes the record that the other
    // rows update.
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
        // The box is the text "XX" at row 8, column 119; all three must match, so the same text
        // elsewhere on the page does not count.
        for (const auto& t : gravada().envios[0].job.paginas[0].textos) marcada |= t.linha == 8 && t.coluna == 119 && t.texto == u"XX";
        EXPECT_EQ(marcada, c.marca);
    }
}

}  // namespace
