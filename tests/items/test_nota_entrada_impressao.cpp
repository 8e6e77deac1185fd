// The print options of an invoice on the list's row: the three shapes of the billing method, the
// customer that must exist, and the row saved on OK.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "frame/forms/U_Preview.h"
#include "items/U_Nota_Entrada_Impressao.h"
#include "items/U_Rel_Nota_Entrada_Unica.h"
#include "platform/report/Report.h"
#include "platform/db/Field.h"
#include "platform/ui/StdControls.h"

namespace {

// Fixture for the dialogs opened on the list's current invoice. The tests store an invoice, open
// the list and move to its row before creating a dialog, because the dialog is bound to the list's
// data source.
class OpcoesImpressao : public testing_detalhe::DetalheNotaEntrada {
protected:
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    db::Variant valor(const QString& s, const QList<db::Variant>& v = {}) { return db::selectValue(banco->conn(), s, v); }
    // The dialog on the list's invoice; passo drives it. Answers how it closed.
    ui::TModalResult opcoes(const std::function<void(TF_Nota_Entrada_Impressao&)>& passo) {
        // The dialog receives the list's data source and so edits the row on which the list
        // stands. The deleter frees the form through ui::Free when the function returns.
        std::unique_ptr<TF_Nota_Entrada_Impressao, void (*)(TF_Nota_Entrada_Impressao*)> f(
            ui::CreateForm<TF_Nota_Entrada_Impressao>(nullptr, lista().DS_Nota_Entrada), [](TF_Nota_Entrada_Impressao* x) { ui::Free(x); });
        // Registered before ShowModal, which blocks until passo has closed the dialog. Capturing
        // passo by reference therefore holds for as long as it is used.
        modal().expect(QStringLiteral("F_Nota_Entrada_Impressao"), [&](ui::Form& form) { passo(static_cast<TF_Nota_Entrada_Impressao&>(form)); });
        return f->ShowModal();
    }
};

// Runs the dialog once per billing method. The method decides which fields are visible and, on OK,
// whether the invoice keeps its rural property.
TEST_F(OpcoesImpressao, EachBillingMethodShapesTheDialogAndOkSavesTheRow) {
    sql(QStringLiteral("INSERT INTO palun_coop.propriedade_rural (id_propriedade_rural, descricao, endereco) "
                       "VALUES (5, 'Sítio Cooperado', 'Estrada do Cooperado, km 3')"));
    // PESO hides the property and clears it on saving, METODO_A shows it with its address, and
    // METODO_C shows "-" and hides the customer. An empty gravada means that the column must be
    // null afterwards.
    const struct {
        const char* metodo;
        bool cliente, propriedade;
        const char* textoPropriedade;
        std::optional<double> gravada;
    } casos[] = {{"PESO", true, false, "", std::nullopt},
                 {"METODO_A", true, true, "Estrada do Cooperado, km 3", 5},
                 {"METODO_C", false, true, "-", 5}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.metodo);
        sql(QStringLiteral("UPDATE palun.config_palun SET calculo_faturamento = :1"), {QLatin1String(c.metodo)});
        // A new invoice per case, 2300 to 2302, so that nothing saved by one method is seen by the
        // next.
        const double seq = notaGravada(2300 + n++);
        // Every case starts with property 5 on the invoice; a null found after PESO therefore
        // comes from the dialog's OK.
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET id_propriedade_rural = 5 WHERE sequencial_nota_entrada = :1"), {seq});
        // The list is opened in the first pass and stays open; later passes only move to the new
        // invoice.
        if (!F_Nota_Entrada_Novo) abreLista();
        posiciona(seq);
        EXPECT_EQ(opcoes([&](TF_Nota_Entrada_Impressao& o) {
                      EXPECT_EQ(o.DBEditCliente->isVisible(), c.cliente);
                      EXPECT_EQ(o.Edit_Propriedade->isVisible(), c.propriedade);
                      if (c.propriedade) {
                          EXPECT_EQ(o.Lb_Propriedade->text(), QLatin1String(c.textoPropriedade));
                      }
                      if (c.cliente) {
                          screen::typeAndLeave(o.DBEditCliente, QStringLiteral("1"));
                          EXPECT_EQ(o.DBTextCliente->text(), QStringLiteral("Supermercados Bom Preço Ltda"));
                      }
                      // Leaving the field is what looks up the carrier and fills the label.
                      screen::typeAndLeave(o.DBEditTransportadora, QStringLiteral("1"));
                      EXPECT_EQ(o.Lb_Transportadora->text(), QStringLiteral("Transportadora Pantanal Cargas Ltda"));
                      if (QLatin1String(c.metodo) == QLatin1String("PESO")) screen::snapshot(&o, QStringLiteral("nota_entrada_impressao"));
                      screen::click(o.B_OK);
                  }),
                  ui::mrOk);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT sequencial_transportadora FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq})
                      .toInt(),
                  1);
        const db::Variant propriedade =
            valor(QStringLiteral("SELECT id_propriedade_rural FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq});
        if (c.gravada) {
            EXPECT_EQ(propriedade.toDouble(), *c.gravada);
        } else {
            EXPECT_TRUE(propriedade.isNull());
        }
        if (c.cliente) {
            EXPECT_EQ(valor(QStringLiteral("SELECT codigo_cliente FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}).toInt(), 1);
        }
    }
}

TEST_F(OpcoesImpressao, ACustomerThatDoesNotExistIsRefusedAndCancelSavesNothing) {
    const double seq = notaGravada(2310);
    abreLista();
    posiciona(seq);
    EXPECT_EQ(opcoes([&](TF_Nota_Entrada_Impressao& o) {
                  screen::typeAndLeave(o.DBEditCliente, QStringLiteral("999"));
                  // The unknown customer is accepted while typing; the message comes on OK. The
                  // dialog must stay open after it, and Cancel then drops the 999, leaving the
                  // column null.
                  dialogs().expect(QStringLiteral("Cliente não cadastrado !"));
                  screen::click(o.B_OK);
                  EXPECT_TRUE(o.isVisible());
                  screen::click(o.B_Cancela);
              }),
              ui::mrCancel);
    EXPECT_TRUE(valor(QStringLiteral("SELECT codigo_cliente FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}).isNull());
}

// The one-invoice report: the destination refused while empty or unknown, then the preview of the
// items that have a warehouse.
TEST_F(OpcoesImpressao, TheSingleInvoiceReportAsksAnExistingDestinationAndListsTheStoredItems) {
    // With a warehouse both items are printed; without one the report still opens but lists none.
    const struct {
        bool almoxarifado;
        int linhas;
    } casos[] = {{true, 2}, {false, 0}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.almoxarifado);
        // Ten numbers per pass keep the item keys apart: 92401 and 92402, then 92411 and 92412.
        auto i1 = testing_detalhe::suprimento(92401 + 10 * n), i2 = testing_detalhe::suprimento(92402 + 10 * n, 7.5, 4);
        if (!c.almoxarifado) i1.almoxarifado = i2.almoxarifado = std::nullopt;
        const double seq = testing_support::grava(banco->conn(), {.sequencial = 9240.0 + n, .numero = 2400 + n}, {i1, i2});
        // Raised before the dialog runs, so the invoice number expected inside the handler is 2400
        // + n - 1, which is 2400 in the first pass.
        ++n;
        if (!F_Nota_Entrada_Novo) abreLista();
        posiciona(seq);
        std::unique_ptr<TF_Rel_Nota_Entrada_Unica, void (*)(TF_Rel_Nota_Entrada_Unica*)> f(
            ui::CreateForm<TF_Rel_Nota_Entrada_Unica>(nullptr, lista().DS_Nota_Entrada), [](TF_Rel_Nota_Entrada_Unica* x) { ui::Free(x); });
        QStringList textos;
        modal().expect(QStringLiteral("F_Rel_Nota_Entrada_Unica"), [&](ui::Form& form) {
            auto& d = static_cast<TF_Rel_Nota_Entrada_Unica&>(form);
            EXPECT_EQ(d.NotaEntradaID->Text(), QString::number(2400 + n - 1));
            EXPECT_EQ(d.EmpresaOrigemID->Text(), QStringLiteral("1"));
            // The destination is tried three ways in the same dialog: empty, unknown with 9, and
            // valid with 2. The first two bring a message and leave the dialog open for the next
            // try.
            dialogs().expect(QStringLiteral("A empresa destino deve ser informada!"));
            screen::click(d.B_Visualiza);
            screen::typeAndLeave(d.EmpresaDestinoID, QStringLiteral("9"));
            dialogs().expect(QStringLiteral("A empresa 9 não existe."));
            screen::click(d.B_Visualiza);
            // Empties the field first, so the 2 is not added to the rejected 9.
            d.EmpresaDestinoID->Clear();
            screen::typeAndLeave(d.EmpresaDestinoID, QStringLiteral("2"));
            EXPECT_EQ(d.EmpresaDestinoRazaoSocial->Text(), QStringLiteral("Frigovale Alimentos do Mato Grosso do Sul S.A."));
            // Registered from inside the outer handler, just before the click that opens the
            // preview. The preview closes first; B_Sair then ends the dialog and lets ShowModal
            // return.
            modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
                auto& preview = static_cast<TF_Preview&>(p);
                // Lets pending events finish before the pages are read from the viewer.
                screen::settle();
                for (const report::Page& pg : preview.ppViewer1->document().pages) textos += pg.texts();
                if (c.almoxarifado) screen::snapshot(&p, QStringLiteral("nota_entrada_unica"));
                p.Close();
            });
            screen::click(d.B_Visualiza);
            screen::click(d.B_Sair);
        });
        f->ShowModal();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("M A T E R I A I S"))) << textos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("Nota de Entrada")));
        // Counts the printed material code, 4 padded to five digits, once for each listed item.
        EXPECT_EQ(textos.count(QStringLiteral("00004")), c.linhas) << textos.join(QLatin1Char('|')).toStdString();
        const qsizetype destino = textos.indexOf(QStringLiteral("Empresa Destino"));
        ASSERT_GE(destino, 0);
        // The list's contains compares whole entries, so a text that is exactly "2" is needed; the
        // 2 in an invoice number such as 2400 does not count.
        EXPECT_TRUE(textos.contains(QStringLiteral("2")));
    }
}

}  // namespace
