// What the payable titles list prints: the receipt of the selected titles in each of the six
// layouts (their sentences, copies and amounts in words), the refusals before a receipt, the
// listing of the shown titles and the cheque request, which marks the titles only once printed.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/db/Query.h"
#include "platform/report/Archive.h"
#include "platform/report/Report.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"
#include "tests/support/TitulosPagar.h"

#include <QBuffer>
#include <QImage>
#include "NomeDoCaso.h"

namespace {

using core::TDateTime;

using Liberador = screen::Liberador;

// Each test starts from a fresh database with the same two titles. configura() stores the layout,
// abreLista() creates the list and selects both titles, and recibo() clicks the receipt button and
// copies what the preview holds into its result, paginas and logos.
class Impressoes : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET RECIBO_TITULO_PAGAR = 1"));
        // Both tables are emptied so that the record count in abreLista() and the printed totals
        // depend only on the rows inserted below.
        for (const char* t : {"TITULO_PAGAR", "PAGAMENTO_TITULO"}) sql(QStringLiteral("DELETE FROM PALUN_FIN.") + QLatin1String(t));
        auto& c = banco->conn();
        // A payee with two open titles, both paid in part on 12/03/2026.
        testing_support::grava(c, {.sequencial = 9300, .numero = QStringLiteral("R-1"), .valor = 500});
        testing_support::grava(c, {.sequencial = 9301, .numero = QStringLiteral("R-2"), .valor = 300});
        sql(QStringLiteral("INSERT INTO PALUN_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES ('01', 'PAGAMENTO BANCO', 1, 'B')"));
        // R-1 gets 500 of its 500 and R-2 gets 100 of its 300. The paid sum, 600, therefore
        // differs from the face sum, 800, and a test can tell which of the two a receipt used.
        for (const auto& [pagamento, titulo, valor] : {std::tuple{1, 9300, 500}, std::tuple{2, 9301, 100}})
            sql(QStringLiteral("INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR, "
                               "CODIGO_TIPO_BAIXA, DATA_CRIACAO) VALUES (:1, :2, TO_DATE('12/03/2026','DD/MM/YYYY'), :3, '01', SYSDATE)"),
                {pagamento, titulo, valor});
    }
    void TearDown() override {
        // The list goes before the database its queries run on, and the global pointer is cleared
        // because it would otherwise point at the freed form.
        lista.reset();
        F_Titulo_Pagar = nullptr;
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    QString valor(const QString& consulta) { return db::selectValue(banco->conn(), consulta).toString(); }
    // The list shown with every title, all of them selected.
    void abreLista() {
        lista.reset(ui::CreateForm<TF_Titulo_Pagar>());
        // lista owns the form; the global is a plain alias to it, so both have to be reset
        // together.
        F_Titulo_Pagar = lista.get();
        screen::show(*lista);
        // A failed ASSERT leaves only this helper, not the calling test, which would then go on
        // with nothing selected.
        ASSERT_EQ(lista->Q_TituloPagar->RecordCount(), 2);
        lista->Q_TituloPagar->First();
        lista->DBGrid1->SelectAll();
    }
    // The text of the receipt the click previews; empty when no preview opened.
    QString recibo(const std::function<void()>& antes = {}) {
        // The preview handler is registered before the click, because it runs while the click is
        // still being handled; text and images are copied there, while the form is open. Whatever
        // must open ahead of the preview is registered by antes. If no preview opens the text
        // stays empty, but paginas and logos keep the values of the previous receipt.
        QString texto;
        if (antes) antes();
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
            const report::Document& doc = static_cast<TF_Preview&>(f).ppViewer1->document();
            texto = report::archiveText(doc);
            paginas = doc.pageCount();
            logos.clear();
            // Logo items are picked by the prefix of their source name, on all pages. Null images
            // are kept too, so a caller can tell an item without a picture from one that was
            // drawn.
            for (const report::Page& pg : doc.pages)
                for (const report::Item& it : pg.items)
                    if (it.kind == report::ItemKind::Image && it.source.startsWith(QStringLiteral("ppImageLogo"))) logos.push_back(it.image);
            screen::snapshot(&f, QStringLiteral("titulo_pagar_recibo_") + layout);
            f.setModalResult(ui::mrOk);
        });
        screen::click(lista->B_Recibo);
        return texto;
    }
    void configura(const QString& l) {
        // An empty setting is stored as NULL and counts as layout A; otherwise the last letter is
        // kept, so LAYOUT_C gives C. That letter names the snapshot and tells the layout test
        // whether a date is asked for.
        layout = l.isEmpty() ? QStringLiteral("A") : l.right(1);
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET IMPRIME_RECIBO_PAGAR = :1"), {l.isEmpty() ? db::Variant() : db::Variant(l)});
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_Titulo_Pagar, Liberador> lista;
    QString layout;
    int paginas = 0;
    std::vector<QImage> logos;  // the company logos the last receipt drew
};

// One row of the layout test: the stored setting ("" for NULL), the pages expected, the phrases
// that must all be in the text and those that must not be.
struct Layout {
    const char* configuracao;
    int paginas;
    std::vector<const char*> contem;
    std::vector<const char*> naoContem;
};

class Recibos : public Impressoes, public ::testing::WithParamInterface<Layout> {};

TEST_P(Recibos, EachLayoutPrintsItsSentencesCopiesAndTheAmountPaidInWords) {
    const Layout& l = GetParam();
    configura(QString::fromUtf8(l.configuracao));
    abreLista();
    // Layouts C and D ask for the payment date before they preview. The test reads layout here, so
    // configura() has to run first, and antes registers the date prompt ahead of the preview.
    const bool comData = layout == QLatin1String("C") || layout == QLatin1String("D");
    const QString texto = recibo([&] {
        if (!comData) return;
        modal().expect(QStringLiteral("F_Titulo_Pagar_DataPagamento"), [](ui::Form& f) {
            auto& p = static_cast<TF_Titulo_Pagar_DataPagamento&>(f);
            // The prompt must already propose 12/03/2026, the day of both payments; the test
            // accepts it without typing.
            EXPECT_EQ(p.data_pagamento->Date(), QDate(2026, 3, 12));
            screen::snapshot(&f, QStringLiteral("titulo_pagar_data_pagamento"));
            screen::click(p.B_OK);
        });
    });
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(paginas, l.paginas);
    for (const char* t : l.contem) EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    for (const char* t : l.naoContem) EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Paid 600,00 of titles worth 800,00: the words state the amount the figure shows.
const char* const kComum[] = {"DECLARO, para os devidos fins de direito", "a importância líquida de R$", "R-1, R-2",
                              "Assinatura", "CPF/CNPJ:"};

// Adds a layout's own phrases to the shared ones; the default layout's row lists its phrases in
// full instead.
std::vector<const char*> com(std::initializer_list<const char*> mais) {
    std::vector<const char*> v(std::begin(kComum), std::end(kComum));
    v.insert(v.end(), mais);
    return v;
}

// B, E and F must say "seiscentos" (500 + 100 paid) and must not say "oitocentos" (500 + 300 face
// value). The default layout spells out each title's own value, 500 and 300. Two copies still make
// one page, and D must have no second copy. The empty setting is named "padrao" because GoogleTest
// does not accept an empty parameter name.
INSTANTIATE_TEST_SUITE_P(
    TitulosPagar, Recibos,
    ::testing::Values(
        Layout{"", 1, {"R E C I B O", "(quinhentos reais)", "(trezentos reais)", "Recebemos de ", "A Importância de :", "LÍQUIDO"}, {"2ª Via"}},
        Layout{"LAYOUT_B", 1, com({"ter recebido da firma", "irrevogável quitação", "1ª Via", "2ª Via", "600,00", "(seiscentos reais)", "Emissão(ões):"}),
               {"(oitocentos reais)", "Vencimento(s):"}},
        Layout{"LAYOUT_E", 1, com({"(seiscentos reais)", "Vencimento(s):", "20/03/2026"}), {"(oitocentos reais)"}},
        Layout{"LAYOUT_F", 1,
               com({"ter recebido da empresa ", "Data de Emissão:", "Através das formas de Pagamento:", "Tipo: PAGAMENTO BANCO",
                    "Valor : 500,00", "Data: 12/03/2026", "Por ser verdade, firmo o presente recibo.\"", "(seiscentos reais)"}),
               {"(oitocentos reais)", "irrevogável"}},
        Layout{"LAYOUT_C", 1,
               com({"1ª Via", "2ª Via", "12 de MARÇO de 2026", "Através das formas de pagamento:", "PAGAMENTO BANCO", "(seiscentos reais)",
                    "referente ao pagamento parcial do(s):"}),
               {}},
        Layout{"LAYOUT_D", 1, com({"12 de MARÇO de 2026", "Através das formas de pagamento:", "(seiscentos reais)", "referente ao pagamento parcial do(s):"}),
               {"2ª Via"}}),
    nome_do_caso::nomePor([](const Layout& l) { return *l.configuracao ? l.configuracao : "padrao"; }));

// Every copy of every layout carries the company's logo; a company without one prints none.
TEST_F(Impressoes, EachReceiptCopyCarriesTheCompanysLogo) {
    QImage logo(8, 4, QImage::Format_RGB32);
    // One solid colour makes the centre pixel independent of how the image is scaled, and PNG is
    // lossless, so the colour can be compared exactly.
    logo.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // Each setting is paired with the fewest logos its receipt must draw, one per copy. These
    // layouts open no date prompt, so recibo() needs no antes.
    const std::pair<const char*, size_t> layouts[] = {{"", 1}, {"LAYOUT_B", 2}, {"LAYOUT_E", 2}, {"LAYOUT_F", 2}};
    for (bool comLogo : {true, false}) {
        sql(QStringLiteral("UPDATE PALUN_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1"), {comLogo ? db::Variant(png) : db::Variant()});
        for (const auto& [configuracao, copias] : layouts) {
            SCOPED_TRACE(std::string(configuracao) + (comLogo ? " with a logo" : " without a logo"));
            configura(QLatin1String(configuracao));
            // The old list is freed first: reset() with a new form would create that form while
            // the old one still existed.
            lista.reset();
            F_Titulo_Pagar = nullptr;
            abreLista();
            recibo();
            // With no logo stored the minimum is 0, so both a receipt without logo items and one
            // whose items hold null images pass.
            ASSERT_GE(logos.size(), comLogo ? copias : 0);
            for (const QImage& i : logos) {
                if (!comLogo) {
                    EXPECT_TRUE(i.isNull());
                    continue;
                }
                ASSERT_FALSE(i.isNull());
                EXPECT_EQ(i.pixelColor(i.width() / 2, i.height() / 2), QColor(200, 30, 30));
            }
        }
    }
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Impressoes, AReceiptNeedsSelectedTitlesAndTheirPayments) {
    configura(QStringLiteral("LAYOUT_B"));
    abreLista();
    lista->DBGrid1->ClearSelection();
    // Each refusal is expected before its click, since the message appears during the click. No
    // modal is registered in this test: a refusal has to come before any date prompt or preview.
    dialogs().expect(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    screen::click(lista->B_Recibo);
    lista->DBGrid1->SelectAll();
    sql(QStringLiteral("DELETE FROM PALUN_FIN.PAGAMENTO_TITULO"));
    // The expected text stops at "R-", which fits R-1 as well as R-2, so the test does not depend
    // on which title is checked first.
    dialogs().expect(QStringLiteral("Não existe pagamento para o título R-"));
    screen::click(lista->B_Recibo);
    // The layout changes while the same list stays open, so the next click has to follow the new
    // setting.
    configura(QStringLiteral("LAYOUT_C"));
    dialogs().expect(QStringLiteral("Não existe Pagamento nesta data!"));
    screen::click(lista->B_Recibo);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(dialogs().allAnswered());
    // The key list holds the last selection.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN WHERE CHAVE = 0")), QStringLiteral("2"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Impressoes, TheDatePromptRefusesAnEmptyDate) {
    abreLista();
    // The prompt is reached through its global pointer, which this test does not set itself, so
    // abreLista() has to run first.
    TF_Titulo_Pagar_DataPagamento& p = *F_Titulo_Pagar_DataPagamento;
    EXPECT_EQ(p.v_lista_valor_liquidado, QStringLiteral("N"));
    modal().expect(QStringLiteral("F_Titulo_Pagar_DataPagamento"), [&](ui::Form&) {
        p.data_pagamento->setDate({});
        dialogs().expect(QStringLiteral("Informe uma data válida !"));
        // The refused OK must leave the prompt open; the Cancel click then ends ShowModal() with a
        // result other than mrOk.
        screen::click(p.B_OK);
        screen::click(p.B_Cancela);
    });
    EXPECT_NE(p.ShowModal(), ui::mrOk);
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(Impressoes, TheListingPrintsTheShownTitlesWithTheirTotals) {
    abreLista();
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
        const QString texto = report::archiveText(static_cast<TF_Preview&>(f).ppViewer1->document());
        // The total is the sum of the face values, 500 + 300 = 800, not reduced by the 600 already
        // paid.
        for (const char* t : {"Listagem de Títulos a Pagar", "Abertos", "Liquidados", "R-1", "R-2", "Vr. Atualizado", "Total", "800,00",
                              "Usuário: COMPRAS"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
        screen::snapshot(&f, QStringLiteral("titulo_pagar_listagem"));
        f.setModalResult(ui::mrOk);
    });
    // The handler is called directly, so guard() is what turns an exception into an entry in
    // errors.
    ui::Application::instance().guard(lista.get(), [&] { lista->B_PrintClick(lista->B_Print); });
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Impressoes, TheChequeRequestMarksTheTitlesOnlyOnceItPrinted) {
    abreLista();
    const QString marcados = QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1");
    int dialogosImpressao = 0;
    bool aceita = false;
    // The print dialog and the printer are replaced by functions that capture this test's locals
    // by reference. The previous ones must be put back before the test returns, so the checks in
    // between are EXPECTs, which do not leave early.
    const ExecutaPrintDialogFn dialogoAnterior = DefineExecutaPrintDialog([&](TPrintDialog& d) {
        ++dialogosImpressao;
        d.PrinterName = QStringLiteral("financeiro");
        d.Copies = 2;
        return aceita;
    });
    QString impresso;
    bool falha = false;
    const ImpressoraFn impressoraAnterior = DefineImpressora([&](report::Report& r) {
        // Throwing before impresso is set stands for a printer that fails after the dialog was
        // accepted; the titles must still be unmarked then.
        if (falha) throw core::Exception(QStringLiteral("Impressora financeiro fora de linha"));
        EXPECT_EQ(r.printerName, QStringLiteral("financeiro"));
        EXPECT_EQ(r.copies, 2);
        impresso = report::archiveText(r.generate());
    });
    // Cancelled at the print dialog: nothing printed or marked.
    lista->B_SolicitacaoChequeClick(lista->B_SolicitacaoCheque);
    EXPECT_EQ(valor(marcados), QStringLiteral("0"));
    aceita = true;
    // The printer fails: the error reaches the handler and no title is marked.
    falha = true;
    ui::Application::instance().guard(lista.get(), [&] { lista->B_SolicitacaoChequeClick(lista->B_SolicitacaoCheque); });
    EXPECT_EQ(errors.value(0), QStringLiteral("Impressora financeiro fora de linha"));
    EXPECT_EQ(valor(marcados), QStringLiteral("0"));
    // The failure was expected, so it is removed here; otherwise the last check of this test would
    // report it.
    errors.clear();
    falha = false;
    lista->B_SolicitacaoChequeClick(lista->B_SolicitacaoCheque);
    EXPECT_TRUE(impresso.contains(QStringLiteral("Solicitação de Cheque")));
    EXPECT_TRUE(impresso.contains(QStringLiteral("R-2")));
    EXPECT_EQ(valor(marcados), QStringLiteral("2"));
    // Nothing selected: nothing printed, nothing marked.
    sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 0"));
    // impresso still holds the previous request and would hide whether this click printed.
    impresso.clear();
    lista->DBGrid1->ClearSelection();
    lista->B_SolicitacaoChequeClick(lista->B_SolicitacaoCheque);
    EXPECT_TRUE(impresso.isEmpty());
    EXPECT_EQ(valor(marcados), QStringLiteral("0"));
    // One dialog for each click: cancelled, failed, printed, and nothing selected. The last one
    // shows that the dialog opens even with an empty selection.
    EXPECT_EQ(dialogosImpressao, 4);
    DefineExecutaPrintDialog(dialogoAnterior);
    DefineImpressora(impressoraAnterior);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
