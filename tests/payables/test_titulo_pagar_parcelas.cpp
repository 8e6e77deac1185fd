// A payable title split into instalments from its detail: numbers, due-date rules, the
// invoice's remainder, the duplicate check that leaves nothing written, and the cost copy.
#include "tests/payables/test_titulo_pagar_tela.h"

#include "payables/U_GerarParcelasContasPagar.h"
#include "tests/support/CasosRateio.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <cmath>
#include <QRadioButton>

namespace {

using core::TDateTime;

// Splits a payable title into instalments through the dialog opened from its detail, then reads
// the written titles back from the table. A test stores a title with a key above 9000, notes the
// highest key below 9000 with ultimaChave, calls gera with a script that fills in the due-date
// choice, and lists what was added after that key. The refusals are checked by counting titles
// before and after. The last two tests need no form: they call CopiaCustos, the cost split,
// directly with lists of amounts.
class ParcelasTituloPagar : public testing_payables::TelaTituloPagar {
protected:
    // The title opened for change, its instalment button clicked and the dialog driven by the
    // script up to its OK; the success answered, the dialog and the detail closed.
    // `depois` queues what the detail asks once it shows the last instalment.
    void gera(double chave, int parcelas, const std::function<void(TF_GerarParcelasContasPagar&)>& prazo, const QString& recusa = {},
              const std::function<void()>& depois = {}) {
        criaPelaNota(chave);
        // The two scripts are nested because the instalment dialog opens while the detail is still
        // open. They capture by reference, which holds because both run inside the click on
        // B_Altera below, before gera returns.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            auto& d = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            modal().expect(QStringLiteral("F_GerarParcelasContasPagar"), [&](ui::Form& g) {
                auto& p = static_cast<TF_GerarParcelasContasPagar&>(g);
                screen::snapshot(&p, QStringLiteral("gerar_parcelas_contas_pagar"));
                // The dialog starts at one instalment and due-date option 2. Tests that pass
                // projecao rely on that option staying selected.
                EXPECT_EQ(p.Edit1->Text(), QStringLiteral("1"));
                EXPECT_EQ(p.AdrockRadioGroup1->ItemIndex(), 2);
                digita(p.Edit1, QString::number(parcelas));
                prazo(p);
                dialogs().expect(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes);
                // A refusal takes the place of the success message; an empty recusa means the
                // instalments are expected to be written.
                dialogs().expect(recusa.isEmpty() ? QStringLiteral("Parcelas geradas com sucesso !") : recusa);
                // Queued after the outcome message, because the detail asks its question only once
                // that message has been answered.
                if (depois) depois();
                screen::click(p.B_OK);
                screen::click(p.B_Sair);
            });
            screen::click(d.b_parcela);
            // Read after the dialog has closed and before the detail does, while the dataset
            // stands on the title that the split left on screen.
            ultimoNumero = campo("NUMERO_TITULO").AsString();
            screen::click(d.B_Sair);
        });
        lista->B_AlteraClick(lista->B_Altera);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Some tests call gera in a loop, so leftover answers and the old list form must not reach
        // the next case.
        dialogs().clear();
        lista.reset();
    }
    // The instalments written after the title: number, due date, value.
    QString parcelas(double depoisDe) {
        // The tests give their own titles keys above 9000, while the instalments written by the
        // dialog get lower ones, so the two limits pick out just the new rows. Ordering by key
        // lists them as they were written, for example "123-2/3 09/02 100.00".
        return valor(QStringLiteral("SELECT LISTAGG(NUMERO_TITULO || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM') || ' ' || "
                                    "TO_CHAR(VALOR, 'FM9990.00'), '; ') WITHIN GROUP (ORDER BY SEQUENCIAL_TITULO_PAGAR) "
                                    "FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR > :1 AND SEQUENCIAL_TITULO_PAGAR < 9000"),
                     {depoisDe});
    }
    // Has to be called before gera, since its result marks where the new instalments begin. NVL
    // gives 0 when no title has a key below 9000.
    double ultimaChave() {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT NVL(MAX(SEQUENCIAL_TITULO_PAGAR), 0) FROM PALUN_FIN.TITULO_PAGAR "
                                                             "WHERE SEQUENCIAL_TITULO_PAGAR < 9000"))
            .toDouble();
    }
    // Changes nothing in the dialog, which leaves the default option: due dates thirty days apart.
    static void projecao(TF_GerarParcelasContasPagar&) {}
    // Set by gera on every call, so it holds the number from the latest split.
    QString ultimoNumero;
};

TEST_F(ParcelasTituloPagar, ThreeInstalmentsThirtyDaysApart) {
    // From 10/01, steps of thirty days give 09/02, 11/03 and 10/04, as February 2026 has 28 days.
    // Each instalment repeats the title's 100.00 instead of dividing it. The count goes on from 1
    // and the part after the slash is kept, so the third one is 4/3.
    testing_support::grava(banco->conn(), {.sequencial = 9001, .numero = QStringLiteral("123-1/3"), .vencimento = TDateTime::fromParts(2026, 1, 10)});
    const double antes = ultimaChave();
    gera(9001, 3, projecao);
    EXPECT_EQ(parcelas(antes), QStringLiteral("123-2/3 09/02 100.00; 123-3/3 11/03 100.00; 123-4/3 10/04 100.00"));
    EXPECT_EQ(ultimoNumero, QStringLiteral("123-4/3"));  // the detail is left on the last one
}

TEST_F(ParcelasTituloPagar, InstalmentNumbersFromTheTitlesNumber) {
    // What each number turns into: NF500 has no dash and is not a plain number, so it gives way to
    // -1 and -2, while 500 is counted on to -501 and -502. A/B keeps only the A. In 7-X-Y the X
    // gives way to the count and Y moves behind a slash. NF9- has nothing after its dash and goes
    // on from 2.
    const struct {
        const char* numero;
        const char* esperado;
    } casos[] = {
        {"NF500", "-1 20/03 100.00; -2 20/03 100.00"},
        {"500", "-501 20/03 100.00; -502 20/03 100.00"},
        {"A/B", "A-1 20/03 100.00; A-2 20/03 100.00"},
        {"7-X-Y", "7-1/Y 20/03 100.00; 7-2/Y 20/03 100.00"},
        {"NF9-", "NF9-2 20/03 100.00; NF9-3 20/03 100.00"},
    };
    // Each case gets its own key, 9101 onwards, and earlier titles stay in the table. Taking antes
    // again inside the loop keeps their instalments out of the comparison.
    double chave = 9100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        testing_support::grava(banco->conn(), {.sequencial = ++chave, .numero = QLatin1String(c.numero)});
        const double antes = ultimaChave();
        gera(chave, 2, [](TF_GerarParcelasContasPagar& p) { screen::click(p.AdrockRadioGroup1->Buttons(0)); });  // "Data Fixa"
        EXPECT_EQ(parcelas(antes), QLatin1String(c.esperado));
    }
}

TEST_F(ParcelasTituloPagar, AFixedDayFollowsTheFirstDatesDayMonthByMonth) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .numero = QStringLiteral("77")});
    const double antes = ultimaChave();
    // The first instalment falls in the month after the date typed. Day 31 is cut to the length of
    // each month without being lost: 28/02 is followed by 31/03, not 28/03, and then by 30/04.
    gera(9001, 3, [this](TF_GerarParcelasContasPagar& p) {
        screen::click(p.AdrockRadioGroup1->Buttons(1));
        EXPECT_TRUE(p.edtDiaFixo->isVisible());
        p.cxDateEdit1->setVisible(true);
        digita(p.cxDateEdit1, QStringLiteral("31/01/2026"));
    });
    EXPECT_EQ(parcelas(antes), QStringLiteral("-78 28/02 100.00; -79 31/03 100.00; -80 30/04 100.00"));
}

TEST_F(ParcelasTituloPagar, TheLastInstalmentOfAnInvoiceTitleTakesTheInvoicesRemainder) {
    // The invoice is worth 350. The title takes 100 and the first instalment 100, so the last one
    // gets 350 - 200 = 150 instead of the usual 100.
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ORIGEM, VALOR_TOTAL) "
                       "VALUES (9500, 1, 4711, 'M', 350)"));
    testing_support::grava(banco->conn(), {.sequencial = 9001, .numero = QStringLiteral("4711-1"), .origem = QStringLiteral("M"),
                                           .notaEntrada = 9500});
    const double antes = ultimaChave();
    gera(9001, 2, [](TF_GerarParcelasContasPagar& p) { screen::click(p.AdrockRadioGroup1->Buttons(0)); });
    EXPECT_EQ(parcelas(antes), QStringLiteral("4711-2 20/03 100.00; 4711-3 20/03 150.00"));
}

// The titles of an invoice never pass it: a series whose last instalment finds no remainder left
// is refused before the first is written, with the excess; a forecast, or a title of no invoice,
// is not held to it.
TEST_F(ParcelasTituloPagar, TheInvoicesTitlesNeverPassItsTotal) {
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ORIGEM, VALOR_TOTAL) "
                       "VALUES (9500, 1, 4711, 'M', 7000)"));
    // The title itself counts toward the invoice. Seven instalments make 1,000 + 7,000 = 8,000,
    // which is 1,000 over, and nothing is written. With six the total is exactly 7,000. The
    // forecast may reach 8,000, and the title without an invoice adds nothing to the invoice's
    // sum.
    const struct {
        const char* nome;
        int parcelas;
        bool previsao, daNota;
        const char* recusa;  // empty: written
        int gravadas;
        double somaDaNota;
    } casos[] = {
        {"7 de 1.000,00 numa nota de 7.000,00", 7, false, true,
         "Operação não permitida! Os títulos da nota fiscal somariam 8.000,00 e passariam o valor total da nota (7.000,00) em "
         "1.000,00. Verifique a quantidade de parcelas ou o valor do título!",
         0, 1000},
        {"6: a última leva o que resta", 6, false, true, "", 6, 7000},
        {"previsão", 7, true, true, "", 7, 8000},
        {"título sem nota", 7, false, false, "", 7, 0},
    };
    double chave = 9200;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the previous case's titles from the invoice; otherwise they would use up its
        // total before this case starts.
        sql(QStringLiteral("DELETE FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 9500"));
        testing_support::TituloPagar t{.sequencial = ++chave, .numero = QStringLiteral("P%1-1").arg(chave), .valor = 1000,
                                       .origem = QStringLiteral("M")};
        if (c.daNota) t.notaEntrada = 9500;
        testing_support::grava(banco->conn(), t);
        const double antes = ultimaChave();
        gera(chave, c.parcelas,
             [&](TF_GerarParcelasContasPagar& p) {
                 if (c.previsao) screen::click(p.cxRadioGroup1->Buttons(1));
             },
             QString::fromUtf8(c.recusa), [&] {
                 // The detail shows the last instalment, a forecast: the invoice stays linked.
                 if (c.previsao) dialogs().expect(QStringLiteral("As notas relacionadas ao título serão excluidas!"), ui::mrNo);
             });
        // Counts only the new instalments. The sum below has no limit on keys, so it includes the
        // original title: the refused case counts 0 here but still sums to 1,000.
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR > :1 AND "
                                              "SEQUENCIAL_TITULO_PAGAR < 9000"),
                               {antes}),
                  c.gravadas);
        EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT NVL(SUM(VALOR), 0) FROM PALUN_FIN.TITULO_PAGAR "
                                                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = 9500"))
                             .toDouble(),
                         c.somaDaNota);
    }
}

TEST_F(ParcelasTituloPagar, ADuplicateNumberLeavesNothingWritten) {
    // Splitting 123-1/3 into three would write 123-2/3, 123-3/3 and 123-4/3. The second is already
    // taken by title 9002, so the unchanged count also proves that 123-2/3 was not left behind.
    testing_support::grava(banco->conn(), {.sequencial = 9001, .numero = QStringLiteral("123-1/3")});
    testing_support::grava(banco->conn(), {.sequencial = 9002, .numero = QStringLiteral("123-3/3")});
    const int titulos = banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR"));
    gera(9001, 3, projecao,
         QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!"));
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR")), titulos);
}

TEST_F(ParcelasTituloPagar, TheDistributionIsCopiedToEachInstalment) {
    sql(QStringLiteral("INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (777, 'Embalagens')"));
    sql(QStringLiteral("INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (778, 'Fretes')"));
    // The costs below add up to 100 but the title is worth 90, so the copy cannot simply repeat
    // them. The first row keeps its 60.00 and the last takes what is left, 30.00 instead of 40.00.
    testing_support::grava(banco->conn(), {.sequencial = 9001, .numero = QStringLiteral("9-1"), .valor = 90});
    // The first number is the key of the cost row; both rows belong to title 9001. The final query
    // sorts by that key, so the copies must be written in the order of the originals.
    for (const auto& [id, conta, v] : {std::tuple{9001, 777, 60.0}, {9002, 778, 40.0}})
        sql(QStringLiteral("INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR, ORIGEM) "
                           "VALUES (:1, 9001, :2, :3, 'A')"),
            {id, conta, v});
    gera(9001, 1, projecao);
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(C.CODIGO_EMPENHO || '=' || TO_CHAR(C.VALOR, 'FM9990.00') || C.ORIGEM, ' ') "
                                   "WITHIN GROUP (ORDER BY C.ID_CUSTO_TITULO_PAGAR) FROM PALUN_FIN.CUSTO_TITULO_PAGAR C "
                                   "INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR "
                                   "WHERE T.NUMERO_TITULO = '9-2'")),
              QStringLiteral("777=60.00A 778=30.00A"));
}

// A count that would write nothing, or far too many, is refused before the question; a title
// whose instalment part cannot be counted on from is refused before anything is written.
TEST_F(ParcelasTituloPagar, ACountOrANumberThatCannotBeWrittenIsRefusedFirst) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .numero = QStringLiteral("123-1/3")});
    // The largest signed 64-bit integer: counting on from it gives a number that no longer fits.
    testing_support::grava(banco->conn(), {.sequencial = 9002, .numero = QStringLiteral("9223372036854775807")});
    const int titulos = banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR"));
    // Does the same walk as gera but queues no messages and checks no errors, since here the
    // script clicks OK itself and may do so several times before the dialog is closed.
    auto dialogo = [&](double chave, const std::function<void(TF_GerarParcelasContasPagar&)>& script) {
        criaPelaNota(chave);
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            auto& d = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            modal().expect(QStringLiteral("F_GerarParcelasContasPagar"), [&](ui::Form& g) {
                auto& p = static_cast<TF_GerarParcelasContasPagar&>(g);
                script(p);
                screen::click(p.B_Sair);
            });
            screen::click(d.b_parcela);
            screen::click(d.B_Sair);
        });
        lista->B_AlteraClick(lista->B_Altera);
        lista.reset();
    };
    dialogo(9001, [&](TF_GerarParcelasContasPagar& p) {
        // Covers both sides of the range, with 1000 just past the upper limit and a last value too
        // large for a 32-bit integer. The confirmation is not queued, because the refusal must
        // come before it.
        for (const char* n : {"0", "-2", "1000", "99999999999"}) {
            SCOPED_TRACE(n);
            digita(p.Edit1, QLatin1String(n));
            dialogs().expect(QStringLiteral("A quantidade de parcelas deve estar entre 1 e 999 !"));
            screen::click(p.B_OK);
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_TRUE(p.Edit1->hasFocus());
        }
    });
    // Checked between the two dialogs so that the single error expected further down can only come
    // from the second.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    dialogo(9002, [&](TF_GerarParcelasContasPagar& p) {
        digita(p.Edit1, QStringLiteral("2"));
        // This count is valid, so the question is asked. The refusal then arrives as an entry in
        // errors instead of a message, which is why no second dialog is queued.
        dialogs().expect(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes);
        screen::click(p.B_OK);
        EXPECT_TRUE(dialogs().allAnswered());
    });
    // ASSERT rather than EXPECT, because the next line reads the first entry and must not run on
    // an empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("grande demais"))) << errors.at(0).toStdString();
    errors.clear();
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR")), titulos);
}

// Passes the shared split cases to CopiaCustos, with the weights as the original costs and the
// total as the instalment's value.
TEST(CopiaCustosParcela, TheAwkwardSplitsAddUpWithNoRowBelowZero) {
    for (const testing_support::CasoRateio& caso : testing_support::casosRateio())
        testing_support::confereRateio(caso, titulo_pagar::CopiaCustos(caso.pesos, caso.total));
}

TEST(CopiaCustosParcela, TheLastRowTakesTheDifferenceUnlessItWouldNotStayPositive) {
    // Normally the rows are copied and the last absorbs the difference: 60 and 40 to 110 give 60
    // and 50. To 30 the last row would become 30 - 60 = -30, so all are scaled instead: 60 × 30 /
    // 100 = 18 and 12. In the case with 1, 1 and 0 to 1.01, the halves of 0.505 cannot both round
    // up, so they come out as 0.51 and 0.50.
    const struct {
        const char* nome;
        QList<double> custos;
        double valor;
        QList<double> esperado;
    } casos[] = {
        {"60 and 40 to 90", {60, 40}, 90, {60, 30}},
        {"60 and 40 to 110", {60, 40}, 110, {60, 50}},
        {"60 and 40 to 30: in proportion", {60, 40}, 30, {18, 12}},
        {"a zero row stays at zero and none goes below", {1, 1, 0}, 1.01, {0.51, 0.50, 0}},
        {"three thirds of 100 to 100", {33.33, 33.33, 33.34}, 100, {33.33, 33.33, 33.34}},
        {"one row", {100}, 45.5, {45.5}},
        {"none", {}, 10, {}},
        // The difference would fall on a row of 0: in proportion, the zero row stays at zero.
        {"60, 40 and 0 to 90", {60, 40, 0}, 90, {54, 36, 0}},
        {"60 and 0 to 70", {60, 0}, 70, {70, 0}},
        // Rows of a fraction of a cent cannot be copied: in proportion, in whole cents.
        {"thirds of a cent", {33.333, 33.333, 33.334}, 100, {33.33, 33.33, 33.34}},
        {"a value of a fraction of a cent", {60, 40}, 100.004, {60, 40}},
        {"a tiny row to a smaller value", {99.99, 0.01}, 30, {30, 0}},
        {"a negative row gets nothing", {120, -20}, 100, {100, 0}},
        // No row has a share: the last one takes the difference, the whole value.
        {"rows all 0", {0, 0, 0}, 100, {0, 0, 100}},
        {"one row of 0", {0}, 0.01, {0.01}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<double> copia = titulo_pagar::CopiaCustos(c.custos, c.valor);
        EXPECT_EQ(copia, c.esperado);
        // Added up in whole cents, because sums of binary fractions could differ from the total by
        // a tiny amount.
        qint64 soma = 0;
        for (double v : copia) {
            EXPECT_GE(v, 0);
            EXPECT_DOUBLE_EQ(v * 100, double(std::llround(v * 100))) << "whole cents";
            soma += std::llround(v * 100);
        }
        // With no rows there is nowhere to put the value, so an empty list gives an empty copy and
        // its sum of 0 is not compared with the 10 asked for.
        if (!c.custos.isEmpty()) {
            EXPECT_EQ(soma, std::llround(c.valor * 100));
        }
    }
}

}  // namespace
