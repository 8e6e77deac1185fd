// The demo's invoices for the printed forms: every form's export prints a whole form of them, with
// the party, the carrier and the items, on a fresh demo database.
#include "frame/ExportList.h"
#include "frame/Exports.h"
#include "tests/printing/NotaImpressa.h"

#include <QSet>

#include <dlfcn.h>

namespace {

// A fresh demo database as the host creates it: nothing added by the test.
class NotasDemo : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        anterior = dotmatrix::defineSaida(std::make_unique<dotmatrix::SaidaGravada>());
    }
    void TearDown() override {
        dotmatrix::defineSaida(std::move(anterior));
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    dotmatrix::SaidaGravada& gravada() { return static_cast<dotmatrix::SaidaGravada&>(dotmatrix::saida()); }
    double notaDemo(int empresa, int numero) {
        return db::selectValue(banco->conn(),
                               QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :1 "
                                              "AND NOTA_ENTRADA = :2 AND SEQUENCIAL_TRANSPORTADORA IS NOT NULL"),
                               {empresa, numero})
            .toDouble();
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<dotmatrix::Saida> anterior;
};

// Each export prints the demo return on one form, nothing asked but the set-up of the forms that
// always ask, and so does each supplier's form for the demo purchase: the party (the packaging
// company, supplier and customer) with its town, the carrier, the items and the notes. The packaging purchase holds no products or services, the
// only items one form lists.
// The forms of an invoice the company issues to a customer.
const QSet<QByteArray> kFormasDoCliente = {
    "ex_ImpressaoNotaEntradaQuillmore",     "ex_ImprimeNotaEntradaWendolarNovo",     "ex_imprime_nota_entrada_brastuno",
    "ex_imprime_nota_entrada_duramel",      "ex_imprime_nota_entrada_duramel_continuo", "ex_imprime_nota_entrada_duramel_heskova",
    "ex_imprime_nota_entrada_duramel_lumbrel", "ex_imprime_nota_entrada_duramel_orsanta", "ex_imprime_nota_entrada_duramel_zenvaro",
    "ex_imprime_nota_entrada_pelvantor",    "ex_imprime_nota_entrada_tarquisol",     "ex_imprime_nota_entrada_wendolar"};

TEST_F(NotasDemo, EveryFormPrintsTheDemoInvoicesWhole) {
    const struct {
        double sequencial;
        const char* item;
        bool produtos;
    } notas[] = {{notaDemo(2, 3105), "COSTELA BOVINA", true}, {notaDemo(1, 1466), "CAIXA DE PAPEL", false}};
    for (const auto& n : notas) ASSERT_GT(n.sequencial, 0);
    const dotmatrix::PreviewFn anterior =
        dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
    const char* const formas[] = {
#define PALUN_FORMA(exp, layout) #exp,
        PALUN_PRINT_EXPORTS(PALUN_FORMA)
#undef PALUN_FORMA
    };
    ASSERT_EQ(std::size(formas), 18u);
    for (const char* forma : formas) {
        const QByteArray nome(forma);
        for (const auto& n : notas) {
            SCOPED_TRACE(testing::Message() << forma << " " << n.item);
            gravada().envios.clear();
            dotmatrix::TRDprint rd;
            rd.Tag = 1;  // an object already set up
            // The customer's forms say why they print nothing for the purchase, which has no customer.
            const bool semCliente = !n.produtos && kFormasDoCliente.contains(nome);
            if (nome.endsWith("ximbela") || nome.endsWith("pelvantor"))
                dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
            if (semCliente) dialogs().expect(QStringLiteral("Nada a imprimir: a nota não tem cliente."), ui::mrOk);
            auto fn = reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, forma));
            ASSERT_NE(fn, nullptr);
            fn(nullptr, &rd, n.sequencial);
            EXPECT_TRUE(dialogs().allAnswered());
            if (semCliente) {
                EXPECT_TRUE(gravada().envios.empty());
                continue;
            }
            if (gravada().envios.size() != 1u) {
                ADD_FAILURE() << "printed " << gravada().envios.size() << " jobs";
                dialogs().clear();
                continue;
            }
            const QString texto = dotmatrix::despejo(gravada().envios[0].job).toUpper();
            for (const char* t : {"EMBALAGENS PAULISTA", "MARILIA", "EXPRESSO PARANAPANEMA", "PEDIDO"})
                EXPECT_TRUE(texto.contains(QLatin1String(t))) << t;
            if (n.produtos || !nome.endsWith("norvessa")) {
                EXPECT_TRUE(texto.contains(QLatin1String(n.item))) << n.item;
            }
        }
    }
    dotmatrix::definePreview(anterior);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
