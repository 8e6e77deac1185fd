// The invoice list's print button: after the print options, the configured export prints the
// current invoice of a company that issues no NF-e.
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/forms/C_Filter.h"
#include "items/U_Nota_Entrada_Impressao.h"
#include "platform/ui/StdControls.h"
#include "platform/db/Query.h"
#include "tests/printing/NotaImpressa.h"
#include "tests/support/Screen.h"

using namespace testing_printing;

namespace {

using Liberador = screen::Liberador;

// Presses the print button of the invoice list and checks the print jobs that get recorded. SetUp
// prepares company 1; each case then stores an export name in IMPRIME_NOTA_ENTRADA, opens the list
// on invoice kNota with abreListaNaNota, and prints through imprime or with its own answer to the
// options form. Jobs pile up in gravada().envios during a case, so the sizes checked are running
// totals.
class ListaImprime : public ImpressaoNota {
protected:
    void SetUp() override {
        ImpressaoNota::SetUp();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        sql(QStringLiteral("UPDATE PALUN_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
        // There is no WHERE, so each configuration row gets METODO_C; the property case replaces
        // it with METODO_A before it opens the list.
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET CALCULO_FATURAMENTO = 'METODO_C'"));
    }
    // The print button, its options confirmed as they are.
    void imprime() {
        // The answer is queued before the click because the options form opens modally inside the
        // click. TFilter is enough here, as only its B_OK is used.
        modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), [](ui::Form& f) { screen::click(static_cast<TFilter&>(f).B_OK); });
        screen::click(lista->B_Print);
    }
    void TearDown() override {
        // The form is released before the base class takes down what its own SetUp built.
        lista.reset();
        ImpressaoNota::TearDown();
    }
    // Has to return void, because ASSERT_TRUE leaves the function with a plain return.
    void abreListaNaNota() {
        lista.reset(ui::CreateForm<TF_Nota_Entrada_Novo>());
        F_Nota_Entrada_Novo = lista.get();
        screen::show(*lista);
        // The button prints the current row, so a failed Locate would let the case print some
        // other invoice.
        ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), kNota));
    }
    std::unique_ptr<TF_Nota_Entrada_Novo, Liberador> lista;
};

TEST_F(ListaImprime, TheConfiguredExportPrintsTheCurrentInvoiceOnTheListsObject) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET IMPRIME_NOTA_ENTRADA = 'ex_imprime_nota_entrada_ximbela'"));
    abreListaNaNota();
    ASSERT_TRUE(lista->B_Print->isVisible());
    // The first print asks for the set-up twice: once as on every Ximbela print, and once more for
    // the first use of the list's print object.
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    imprime();
    EXPECT_TRUE(dialogs().allAnswered());
    ASSERT_EQ(gravada().envios.size(), 1u);
    confereGolden(QStringLiteral("ximbela"), dotmatrix::despejo(gravada().envios[0].job));
    EXPECT_EQ(lista->RDprint->Tag, 1);
    EXPECT_EQ(usoInterno(), QStringLiteral("I"));
    // The same object again: the set-up only once more, as Ximbela shows it on every print.
    dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
    imprime();
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_EQ(gravada().envios.size(), 2u);
}

// The numbered invoice's row is read again: saving it later keeps the printed number.
TEST_F(ListaImprime, ANumberingFormLeavesTheListOnTheInvoiceWithItsNewNumber) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET IMPRIME_NOTA_ENTRADA = 'ex_imprime_nota_entrada_wendolar'"));
    // The table is emptied so that the row inserted next is the only counter: 1000 stored, 1001
    // printed.
    sql(QStringLiteral("DELETE FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 1000)"));
    abreListaNaNota();
    imprime();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(gravada().envios.size(), 1u);
    EXPECT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), kNota);
    EXPECT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsFloat(), 1001);
    // The new number must come from reading the row again, not from an edit still waiting to be
    // saved.
    EXPECT_FALSE(lista->Q_Nota_Entrada->UpdatesPending());
}

// The rural property typed in the print options addresses the numbered form and is stored with
// its number; the next print, with the box left blank, takes no property of the earlier one.
TEST_F(ListaImprime, ThePropertyChosenInThePrintOptionsAddressesTheNumberingForm) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET IMPRIME_NOTA_ENTRADA = 'ex_imprime_nota_entrada_wendolar', "
                       "CALCULO_FATURAMENTO = 'METODO_A'"));
    sql(QStringLiteral("DELETE FROM PALUN_MAT.NOTA_SAIDA_SEQUENCIA"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 1000)"));
    sql(QStringLiteral("INSERT INTO PALUN_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ENDERECO, INSCRICAO_PRODUTOR, "
                       "CNPJ, CIDADE, CEP, UF) VALUES (77, 'Sítio Boa Vista', 'Estrada do Taquaral km 4', '123.456.789', NULL, "
                       "'Rancharia', '19600000', 'SP')"));
    abreListaNaNota();
    auto opcoes = [](const QString& propriedade) {
        // The text is captured by value, since the handler runs later, during the click.
        return [propriedade](ui::Form& f) {
            auto& o = static_cast<TF_Nota_Entrada_Impressao&>(f);
            ASSERT_TRUE(o.Edit_Propriedade->isVisible());
            o.Edit_Propriedade->Clear();
            screen::typeAndLeave(o.Edit_Propriedade, propriedade);
            screen::click(o.B_OK);
        };
    };
    auto endereco = [&] {
        QStringList r;
        for (const auto& t : gravada().envios.back().job.paginas[0].textos)
            if (t.linha == 13 && t.coluna == 24) r << t.texto;
        return r;
    };
    modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), opcoes(QStringLiteral("77")));
    screen::click(lista->B_Print);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(gravada().envios.size(), 1u);
    EXPECT_EQ(endereco(), QStringList{QStringLiteral("Estrada do Taquaral km 4")});
    EXPECT_EQ(texto(QStringLiteral("SELECT NOTA_ENTRADA || '/' || ID_PROPRIEDADE_RURAL FROM PALUN_MAT.NOTA_ENTRADA "
                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                    {kNota}),
              QStringLiteral("1001/77"));

    // Blank box: the customer's own address.
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), kNota));
    modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), opcoes(QString()));
    screen::click(lista->B_Print);
    ASSERT_EQ(gravada().envios.size(), 2u);
    EXPECT_NE(endereco(), QStringList{QStringLiteral("Estrada do Taquaral km 4")});
}

TEST_F(ListaImprime, ANameThatIsNoPrintExportShowsTheMessageAndPrintsNothing) {
    // None of these begins with ex_imprime_nota_entrada_, as the two names that print do. dlopen
    // is a real library function, so being resolvable is not enough to be accepted.
    for (const char* nome : {"", "ex_nao_existe", "DBSync", "LibExit", "ImprimeNotaEntradaXimbela", "dlopen"}) {
        SCOPED_TRACE(nome);
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET IMPRIME_NOTA_ENTRADA = :1"), {QString::fromLatin1(nome)});
        abreListaNaNota();
        // Drops what the previous name left, so allAnswered speaks for this pass alone.
        dialogs().clear();
        dialogs().expect(QStringLiteral("Não foi possível executar a impressão da nota!"));
        imprime();
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_TRUE(gravada().envios.empty());
        EXPECT_TRUE(usoInterno().isEmpty());
    }
}

}  // namespace
