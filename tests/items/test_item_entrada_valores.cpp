// The item screen's values and taxes driven as the clerk does (type, leave), the unit cost over
// a complement chain, the tax engine's decision table and the shared entry-tax checks.
#include <QApplication>
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"
#include "tests/support/entry/NotaEntradaDetalheFixture.h"
#include "tests/items/ItemTelaFixture.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Supplies: material 4 in gallons, warehouse 1, CFOP 1101, no ICMS credit.
testing_support::ItemEntrada galoes(double sequencial, double valor = 50, double quantidade = 2) {
    // With the defaults a line is worth 2 × 50 = 100, the starting point of several figures worked
    // out below. The complement invoices pass a quantity of 0, since they bring value and no
    // stock.
    return testing_detalhe::suprimento(sequencial, valor, quantidade);
}

using ValoresItem = testing_item::TelaItem;

// Two quantities are in play: the purchase quantity multiplies the typed price, while the stock
// quantity, purchase × factor, divides the line value to give the unit cost. Swapping them would
// go unnoticed with a factor of 1, hence the factor of 0.5.
TEST_F(ValoresItem, QuantityInAUnitOfHalfAStockUnitGivesTheStockQuantityAndTheValuesFollow) {
    sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) "
                       "VALUES (4, 'CX', 0.5)"));
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9201, .numero = 5201, .valorTotal = 100,
                                                              .totalProdutos = 100},
                                               {galoes(7201)});
    naTela(nota, 7201, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // The unit goes in before the quantity, because leaving the quantity is what converts with
        // the unit's factor: 12 × 0.5 = 6 in stock. The price of 50 stays per purchase unit, so
        // the merchandise is 12 × 50 = 600.
        it.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).setValue(QStringLiteral("CX"));
        digita(t.DBEdit13, QStringLiteral("12"));
        EXPECT_DOUBLE_EQ(v(it, "QUANTIDADE_UND"), 6);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_MERCADORIA"), 600);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_TOTAL"), 600);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_UNITARIO"), 100) << "600 over 6 in stock";
        // Only the start of the text is compared, so the number of decimals the edit displays does
        // not matter here.
        EXPECT_TRUE(t.DBEdit10->text().startsWith(QStringLiteral("100"))) << t.DBEdit10->text().toStdString();
        // The price is typed per purchase unit: 12 × 10 = 120, and the cost becomes 120 / 6 = 20
        // per stock unit.
        digita(t.DBEdit3, QStringLiteral("10"));
        EXPECT_DOUBLE_EQ(v(it, "VALOR_MERCADORIA"), 120);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_UNITARIO"), 20);
        // A discount above the line is refused and the line keeps no discount.
        dialogs().expect(QStringLiteral("O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços."));
        // The message appears while the field is being left, so its answer has to be queued before
        // the typing. 200 is above the line's 120; the discount goes back to 0 and the value is
        // not touched.
        digita(t.DBEdit17, QStringLiteral("200"));
        EXPECT_DOUBLE_EQ(v(it, "VALOR_DESCONTO_ITEM"), 0);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_MERCADORIA"), 120);
        // This edit takes a percentage: 10 % of 120 is 12, leaving 108, and 108 / 6 = 18. A plain
        // amount of 10 would have left 110.
        digita(t.DBEdit12, QStringLiteral("10"));
        EXPECT_DOUBLE_EQ(v(it, "VALOR_MERCADORIA"), 108);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_UNITARIO"), 18);
        screen::snapshot(&t, QStringLiteral("item-entrada-valores"));
    });
}

// The stored ICMS value of 99 is deliberately not what the rate gives (12 % of 100 is 12), so any
// recalculation shows at once. The flag that protects a typed value must survive a retyped equal
// rate and fall with a different one.
TEST_F(ValoresItem, ANewIcmsRateReleasesItsTypedValueAndTheSameRateKeepsIt) {
    auto item = galoes(7211);
    item.situacaoTributaria = QStringLiteral("000");
    item.icms = 12;
    item.baseIcms = 100;
    item.valorIcms = 99;
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9211, .numero = 5211}, {item});
    // The flag is written straight into the row, so that the screen opens on an item whose ICMS
    // value already counts as typed.
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET liberado_valor_icms_nfe = 1 "
                       "WHERE sequencial_item_entrada = 7211"));
    naTela(nota, 7211, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        ASSERT_TRUE(t.chkLiberadoICMS->Checked());
        // Leaving the rate runs its handler even though the number is the same. If that handler
        // recalculated without comparing, the value would fall from 99 to 12.
        digita(t.DBEdit4, QStringLiteral("12"));
        EXPECT_DOUBLE_EQ(v(it, "VALOR_ICMS_NFE"), 99) << "the same rate keeps the typed value";
        EXPECT_TRUE(t.chkLiberadoICMS->Checked());
        digita(t.DBEdit4, QStringLiteral("18"));
        EXPECT_FALSE(t.chkLiberadoICMS->Checked()) << "a new rate releases the typed value";
        // The query's field ends in 1, unlike the table's column. Checking it as well as the check
        // box shows that the change reached the row and not just the control.
        EXPECT_EQ(v(it, "LIBERADO_VALOR_ICMS_NFE1"), 0);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_ICMS_NFE"), 18) << "18 % of the base of 100";
        // With the typed value released, the ICMS value is again a computed one and its edit must
        // be closed to typing.
        EXPECT_TRUE(t.DBEdit44->ReadOnly());
        // Crediting the ICMS lowers the unit cost by it: (100 − 18) / 2.
        screen::click(t.cbIcms);
        EXPECT_EQ(v(it, "CREDITA_ICMS"), 1);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_UNITARIO"), 41);
        screen::snapshot(&t, QStringLiteral("item-entrada-icms"));
        // Each tax page is made the active one before its picture is taken; otherwise the three
        // snapshots would show the same page.
        for (const auto& [aba, nome] : {std::pair{t.TSICMSST, "item-entrada-icms-st"}, std::pair{t.TabSheet12, "item-entrada-ipi"},
                                        std::pair{t.TabSheet14, "item-entrada-iss"}}) {
            t.PageControl4->setActivePage(aba);
            screen::snapshot(&t, QString::fromLatin1(nome));
        }
    });
}

// The header discount is the sum of the items' discounts once an item has one, so the header's own
// edit must close to keep two sources from competing. The second item, 7222, carries no discount
// and leaves the sum at 10.
TEST_F(ValoresItem, AnItemDiscountLocksTheHeaderDiscountAndZeroUnlocksIt) {
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9221, .numero = 5221, .valorTotal = 200, .totalProdutos = 200},
                                               {galoes(7221), galoes(7222)});
    naTela(nota, 7221, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        ASSERT_TRUE(t.DBEdit17->isEnabled());
        digita(t.DBEdit17, QStringLiteral("10"));
        // The item's discount is already in the header row of the list's query while the item
        // screen is still open, before anything is saved.
        EXPECT_DOUBLE_EQ(lista().Q_Nota_Entrada->FieldByName(QStringLiteral("DESCONTOS")).AsFloat(), 10);
        EXPECT_FALSE(detalhe().DBEdit8->isEnabled());
        EXPECT_DOUBLE_EQ(v(it, "VALOR_MERCADORIA"), 90);
        // Zero must undo both effects: the header sum returns to 0 and the header edit opens
        // again. Leaving it locked would make a header discount impossible on an invoice without
        // item discounts.
        digita(t.DBEdit17, QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(lista().Q_Nota_Entrada->FieldByName(QStringLiteral("DESCONTOS")).AsFloat(), 0);
        EXPECT_TRUE(detalhe().DBEdit8->isEnabled());
    });
}

// One row of the decision table: the supplier's state and the freight flag go into the invoice
// header, the CFOP is typed, and the message, if there is one, is the refusal expected.
struct CasoCfop {
    const char* nome;
    const char* ufFornecedor;
    int frete;
    // A double because it is compared with the field's AsFloat; the typed text is made from the
    // same number.
    double cfop;
    const char* mensagem;  // nullptr: accepted
};

// All cases run one after another in a single open screen, so each starts from the row the
// previous one left. That is intended: a refusal must not prevent a later good code from being
// accepted, which the last case checks.
TEST_F(ValoresItem, TheCfopMustSuitTheInvoicesGeography) {
    // 1102: an entry CFOP whose credit base is set but not its credit type.
    sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                       "VALUES ('DE', 1102, 'Compra para comercialização', 'Compra para comercialização', 'E')"));
    // Only the credit base is given to 1102. The check wants both base and type, so this
    // half-configured CFOP is refused although its geography suits the supplier in SP.
    sql(QStringLiteral("INSERT INTO palun_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito) VALUES (1102, 2)"));
    // 3101: the demo's import CFOP ("EI"), with its credit types and bases.
    const CasoCfop casos[] = {
        {"same state takes DE", "SP", 0, 1101, nullptr},
        {"same state refuses FE", "SP", 0, 2101, "Não pode utilizar este CFOP, pois não é de Dentro do Estado!"},
        {"another state takes FE", "PR", 0, 2101, nullptr},
        {"another state refuses DE", "PR", 0, 1101, "Não pode utilizar este CFOP, pois não é Fora do Estado!"},
        {"abroad refuses FE", "EX", 0, 2101, "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
        {"abroad takes EI", "EX", 0, 3101, nullptr},
        {"a freight invoice skips the geography", "PR", 1, 1101, nullptr},
        {"missing credit type", "SP", 0, 1102,
         "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de Operação, para o CFOP 1102! "
         "Por favor, verifique!"},
        {"back to a good one", "SP", 0, 1101, nullptr},
    };
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9231, .numero = 5231}, {galoes(7231)});
    naTela(nota, 7231, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        db::Query& cab = *lista().Q_Nota_Entrada;
        // The header fields are changed directly below, which needs the header query in edit; it
        // is left alone if the screen has already put it there.
        if (cab.State() == db::DataSetState::Browse) cab.Edit();
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            cab.FieldByName(QStringLiteral("UF_CLIENTE_FORNECEDOR")).setValue(QString::fromLatin1(c.ufFornecedor));
            cab.FieldByName(QStringLiteral("EH_FRETE")).setValue(c.frete);
            // The description is emptied before every case, so one written by an earlier CFOP
            // cannot pass for the result of this one.
            it.FieldByName(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).Clear();
            if (c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
            // Some cases retype the code already in the row, such as 2101 refused for SP and then
            // accepted for PR. The check therefore has to run on every leave of the field and not
            // just when the number changes, since the header may have changed instead.
            digita(t.DBEdit18, QString::number(c.cfop));
            // A refused code is not rolled back: the clerk sees what was typed and corrects it.
            // The refusal shows in the message and in the focus, not in the field's value.
            EXPECT_EQ(it.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).AsFloat(), c.cfop) << "the row keeps the code";
            if (c.mensagem) {
                EXPECT_EQ(QApplication::focusWidget(), t.DBEdit18) << "focus back on the CFOP";
                // The earlier accepted 1101 may have left its credit base and type in the row.
                // They must be gone when 1102 is refused, or the item would carry one CFOP's code
                // with another's credit data.
                if (c.cfop == 1102) {
                    EXPECT_TRUE(it.FieldByName(QStringLiteral("CODIGO_BASE_CREDITO")).IsNull()) << "cleared before the message";
                    EXPECT_TRUE(it.FieldByName(QStringLiteral("CODIGO_TIPO_CREDITO")).IsNull());
                }
                // After a refusal there is no description to judge, so the check below is for
                // accepted codes alone.
                continue;
            }
            // The comparison covers both outcomes: with the freight flag at 1 the description must
            // remain null, and with 0 it must have been filled in.
            EXPECT_EQ(it.FieldByName(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).IsNull(), c.frete == 1)
                << "a freight invoice writes no description";
        }
        EXPECT_EQ(it.FieldByName(QStringLiteral("CODIGO_TIPO_CREDITO")).AsFloat(), 0) << "the good CFOP's credit type again";
        EXPECT_FALSE(t.tbDifal->TabVisible()) << "the DIFAL tab only for an interstate CFOP";
    });
}

// The cost is the merchandise value of the whole chain, found by following the complement number
// and series from invoice to invoice, divided by the stock of the first invoice alone. A
// complement corrects the price of goods already received, so its own quantity adds nothing.
TEST_F(ValoresItem, TheUnitCostSumsTheInvoiceAndItsComplementsOverTheFirstInvoicesStock) {
    // X (number 5241) and Y (5242) a price complement of X; Z (5243) complements Y; all supplier 1.
    const double x = testing_support::grava(banco->conn(), {.sequencial = 9241, .numero = 5241, .valorTotal = 100, .totalProdutos = 100},
                                            {galoes(7241, 10, 10)});
    // The link to X is made by number and series, not by its key: 5241 is the number of X, whereas
    // 9241 is its key.
    const double y = testing_support::grava(banco->conn(), {.sequencial = 9242, .numero = 5242, .valorTotal = 20, .totalProdutos = 20,
                                                            .notaComplemento = 5241, .serieComplemento = QStringLiteral("1")},
                                            {galoes(7242, 20, 0)});
    testing_support::grava(banco->conn(), {.sequencial = 9243, .numero = 5243, .valorTotal = 5, .totalProdutos = 5,
                                           .notaComplemento = 5242, .serieComplemento = QStringLiteral("1")},
                           {galoes(7243, 5, 0)});
    // Price times a quantity of 0 gives no value, so the complements' merchandise value is set in
    // the rows directly, 20 here and 5 for the next one.
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET valor_mercadoria = 20, quantidade_und = 0 WHERE sequencial_item_entrada = 7242"));
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET valor_mercadoria = 5, quantidade_und = 0 WHERE sequencial_item_entrada = 7243"));
    // The same figure must come out whichever invoice is opened. From X the chain is followed
    // forward to Y and Z; from Y the calculation must first go back to X, or it would miss X's 100
    // and have no stock to divide by.
    for (const auto& [nota, item] : {std::pair{x, 7241.0}, std::pair{y, 7242.0}}) {
        SCOPED_TRACE(item);
        naTela(nota, item, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
            // The calculation is called directly, without typing in a field first, so that the
            // value of the row itself stays as it was stored.
            t.Valor_Unitario(&t);
            EXPECT_DOUBLE_EQ(v(it, "VALOR_UNITARIO"), 12.5) << "(100 + 20 + 5) / 10 of the first invoice";
        });
    }
}

// Three complements name the same invoice, and each would give a different cost: all of them (100
// + 5 + 20 + 7) / 10 = 13.2, both of supplier 1 12.7, the lowest number regardless of supplier
// 10.5. Only Y taken alone gives 12.
TEST_F(ValoresItem, EachStepOfTheChainTakesTheLowestNumberedComplementOfTheSameSupplier) {
    // W (9262), Y (9263) and Y2 (9264) all complement X (5261); W is another supplier's.
    const double x = testing_support::grava(banco->conn(), {.sequencial = 9261, .numero = 5261, .valorTotal = 100, .totalProdutos = 100},
                                            {galoes(7261, 10, 10)});
    // Stores a complement of 5261 from the given supplier, with one item of that value and no
    // stock. As in the chain above, the merchandise value is put into the row afterwards because
    // the quantity is 0.
    const auto complemento = [&](double sequencial, double numero, double fornecedor, double valor, double item) {
        testing_support::grava(banco->conn(), {.sequencial = sequencial, .numero = numero, .fornecedor = fornecedor, .valorTotal = valor,
                                               .totalProdutos = valor, .notaComplemento = 5261, .serieComplemento = QStringLiteral("1")},
                               {galoes(item, valor, 0)});
        sql(QStringLiteral("UPDATE palun_mat.item_entrada SET valor_mercadoria = %1, quantidade_und = 0 WHERE sequencial_item_entrada = %2")
                .arg(valor)
                .arg(item));
    };
    // W has the lowest number of the three but comes from supplier 2, so the supplier must be
    // compared before the number. Y2 is stored after Y and has a higher number, which leaves it
    // out.
    complemento(9262, 5262, 2, 5, 7262);
    const double y = 9263;
    complemento(y, 5263, 1, 20, 7263);
    complemento(9264, 5264, 1, 7, 7264);
    for (const auto& [nota, item] : {std::pair{x, 7261.0}, std::pair{y, 7263.0}}) {
        SCOPED_TRACE(item);
        naTela(nota, item, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
            t.Valor_Unitario(&t);
            EXPECT_DOUBLE_EQ(v(it, "VALOR_UNITARIO"), 12) << "(100 + 20) / 10: Y only, the supplier's lowest-numbered complement";
        });
    }
}

// Following complements blindly would never end here, since each invoice points to the other. The
// walk has to remember which invoices it has met and stop at the first repetition.
TEST_F(ValoresItem, AComplementChainThatLeadsBackEndsAtTheFirstInvoiceMetAgain) {
    // 5251 complements 5252 and 5252 complements 5251.
    const double a = testing_support::grava(banco->conn(), {.sequencial = 9251, .numero = 5251, .valorTotal = 100, .totalProdutos = 100,
                                                            .notaComplemento = 5252, .serieComplemento = QStringLiteral("1")},
                                            {galoes(7251, 10, 10)});
    testing_support::grava(banco->conn(), {.sequencial = 9252, .numero = 5252, .valorTotal = 100, .totalProdutos = 100,
                                           .notaComplemento = 5251, .serieComplemento = QStringLiteral("1")},
                           {galoes(7252, 10, 10)});
    // Both invoices hold 10 units worth 100. The value counts both, 200, while the stock is that
    // of the starting invoice alone, 10; dividing by the stock of both would give 10 instead of
    // 20.
    naTela(a, 7251, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        t.Valor_Unitario(&t);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_UNITARIO"), 20) << "each invoice valued once: 200 / 10";
    });
}

}  // namespace

namespace {

TEST_F(ValoresItem, TheImmediateSaveRefusesACiapCreditNotBelowTheUnitValueAndOtherwiseStoresTheItemAtOnce) {
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9261, .numero = 5261}, {galoes(7261)});
    naTela(nota, 7261, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // The credit must be strictly below the item's unit value of 50, so 60 is refused with
        // both amounts in the message.
        it.FieldByName(QStringLiteral("VALOR_BASE_CIAP_BEM")).setValue(60);
        dialogs().expect(QStringLiteral("ATENÇÃO! O valor ICMS unitário do CIAP 60,00 (Aba Patrimônio) deve ser menor que o valor "
                                        "unitário do item 50,00"));
        // After the message the save ends in EAbort, which stops whatever the caller would do
        // next. The row stays open, so the value can be corrected and the save tried again.
        EXPECT_THROW(t.GravaItemImediato(), core::EAbort);
        it.FieldByName(QStringLiteral("VALOR_BASE_CIAP_BEM")).setValue(10);
        // This text marks the row, so the count at the end can tell that the immediate save wrote
        // it.
        it.FieldByName(QStringLiteral("DETALHES")).setValue(QStringLiteral("gravado já"));
        // The save posts and stores the item while the screen stays open. It has to restore the
        // edit state and the BeforePost rules afterwards, or the rest of the screen would work on
        // a closed row or post without checks.
        t.GravaItemImediato();
        EXPECT_EQ(it.State(), db::DataSetState::Edit) << "back in edit for the rest of the screen";
        EXPECT_TRUE(static_cast<bool>(it.BeforePost)) << "the item rules are attached again";
        // The row is in edit again: leaving asks as for any edited item.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
    // The screen was left with "No", so finding the text and the 10 in the table proves that they
    // were written by the immediate save and not by the closing.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_item_entrada = 7261 "
                                   "AND detalhes = 'gravado já' AND valor_base_ciap_bem = 10")),
              1);
}

// Tab goes along the quantity and value rows as drawn: the purchase quantity, then its unit
// beside it, then the row below, never back up the panel.
TEST_F(ValoresItem, TabWalksTheQuantitiesAndValuesAlongTheirRows) {
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9271, .numero = 5271}, {galoes(7271)});
    naTela(nota, 7271, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query&) {
        // The walk starts from the first box or auxiliary quantity that can take the focus, if
        // there is one, because those may come ahead of the purchase quantity. When both can, the
        // later one in the list, DBEdit11, is used.
        QWidget* primeiro = t.DBEdit13;
        for (ui::DBEdit* e : {t.DBEdit19, t.DBEdit11})
            if (e->CanFocus()) primeiro = e;
        // The walk is confined to the values panel. The object names are joined into one text so
        // that a failure shows the whole path taken.
        const QList<QWidget*> caminho = screen::tabWalk(primeiro, t.pnlValores);
        QStringList nomes;
        for (QWidget* w : caminho) nomes << w->objectName();
        const QString passos = nomes.join(QStringLiteral(" → "));
        EXPECT_EQ(screen::readingOrderBreak(caminho, &t), QString()) << passos.toStdString();
        const qsizetype compra = nomes.indexOf(QStringLiteral("DBEdit13"));
        // A fatal check: with the purchase quantity missing from the path, the position -1 would
        // make the next comparison meaningless.
        ASSERT_GE(compra, 0) << passos.toStdString();
        EXPECT_EQ(nomes.indexOf(QStringLiteral("DBLookupComboBox1"), compra), compra + 1) << passos.toStdString();
        EXPECT_TRUE(nomes.contains(QStringLiteral("DBEditValorTotal"))) << passos.toStdString();
    });
}

// The stock quantity is a display: a click on it leaves the focus in the purchase quantity, the
// keys typed next reach that field, and Tab never stops on it.
TEST_F(ValoresItem, TheStockQuantityTakesNeitherTheFocusNorTheKeys) {
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9281, .numero = 5281}, {galoes(7281)});
    naTela(nota, 7281, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        ui::DBEdit* estoque = t.DBTxtQdtEstoque;
        // Being read-only would not be enough, as a read-only edit can still take the focus by
        // click or Tab. The policy is what keeps both away.
        EXPECT_EQ(estoque->focusPolicy(), Qt::NoFocus);
        // Drawn as a display: navy bold text, no border, on the panel's background.
        EXPECT_FALSE(estoque->hasFrame());
        EXPECT_TRUE(estoque->font().bold());
        EXPECT_EQ(estoque->palette().color(QPalette::Base), estoque->parentWidget()->palette().color(QPalette::Window));
        screen::snapshot(&t, QStringLiteral("item_quantidade_estoque_exibicao"));
        // The rest of the case depends on the focus starting in the purchase quantity, so it ends
        // here if that fails.
        ASSERT_TRUE(screen::focus(t.DBEdit13));
        // The selection must survive the click on the display; then the 3 replaces the old
        // quantity instead of being added to its digits.
        t.DBEdit13->selectAll();
        screen::clickAt(estoque, QPoint(4, estoque->height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), t.DBEdit13);
        // The key is sent to whichever widget has the focus, not to the purchase quantity by name;
        // a display that had taken the focus would receive it and be caught.
        screen::type(QApplication::focusWidget(), QStringLiteral("3"));
        screen::leave();
        EXPECT_DOUBLE_EQ(v(it, "QUANTIDADE_CONVERSAO"), 3) << "the keys went to the purchase quantity";
        EXPECT_DOUBLE_EQ(v(it, "QUANTIDADE_UND"), 3) << "and the display follows it";
        EXPECT_FALSE(screen::tabWalk(t.DBEdit13, t.pnlValores).contains(estoque));
    });
}

// Under the billing method "METODO_M" a category that types the stock quantity from the bulletin's
// orders: with no bulletin item of an order shipped loose the stock quantity is an edit of its own
// (the box quantity hidden and cleared) and what is typed there stays when the purchase quantity
// changes; a loose one brings the computed display back.
class QuantidadeEstoqueDigitada : public testing_item::TelaItem {
protected:
    void SetUp() override {
        TelaItem::SetUp();
        // The typed stock quantity needs this method together with the category's flag. The box
        // quantity is switched on too, so that the screen hiding it is an effect that can be seen.
        sql(QStringLiteral("UPDATE palun.config_palun SET calculo_faturamento = 'METODO_M'"));
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET informar_qtde_aux_mov_estoque = 1, utiliza_quantidade_caixa = 1 "
                           "WHERE sequencial_categoria_entrada = 3"));
    }
    // A return bulletin of the invoice on an order whose item ships `modo` ('L' loose).
    void boletim(double nota, int id, const char* modo) {
        // One id serves as the key of the order item, the order and the bulletin, which keeps the
        // three rows tied together. Each call in the same database therefore needs an id of its
        // own.
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) "
                           "VALUES (:1, :1, 7101, :2)"),
            {id, QString::fromLatin1(modo)});
        sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, sequencial_nota_entrada) "
                           "VALUES (:1, :1, :2)"),
            {id, nota});
        // The bulletin item has no shipping mode itself; it leads to the order item through the
        // order and product 7101, where the mode is kept.
        sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, sequencial_produto, quantidade) "
                           "VALUES (:1, 7101, 4)"),
            {id});
    }
};

TEST_F(QuantidadeEstoqueDigitada, WithoutLooseBulletinItemsTheStockQuantityIsTyped) {
    testing_support::ItemEntrada i = galoes(7301);
    // A box quantity is stored on purpose: only from a filled value can the test show that opening
    // the screen clears it.
    i.quantidadeCaixa = 5;
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9301, .numero = 5301}, {i});
    boletim(nota, 7301, "C");
    naTela(nota, 7301, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        ui::DBEdit* estoque = t.DBTxtQdtEstoque;
        EXPECT_FALSE(estoque->isReadOnly());
        EXPECT_EQ(estoque->height(), 21);
        EXPECT_TRUE(estoque->hasFrame());
        EXPECT_FALSE(estoque->font().bold());
        // isVisibleTo tells whether the edit would show when the form does, so the answer does not
        // depend on the form being on screen.
        EXPECT_FALSE(t.DBEdit19->isVisibleTo(&t)) << "the box quantity is hidden";
        EXPECT_TRUE(it.FieldByName(QStringLiteral("QUANTIDADE_CAIXA")).IsNull()) << "and cleared";
        EXPECT_TRUE(screen::tabWalk(t.DBEdit13, t.pnlValores).contains(estoque));
        digita(estoque, QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(v(it, "QUANTIDADE_UND"), 7);
        // With the quantity computed, the 3 typed here would overwrite the stock quantity with 3;
        // the 7 shows that the two are now independent.
        digita(t.DBEdit13, QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(v(it, "QUANTIDADE_CONVERSAO"), 3);
        EXPECT_DOUBLE_EQ(v(it, "QUANTIDADE_UND"), 7) << "the typed stock quantity stays";
        screen::snapshot(&t, QStringLiteral("item-entrada-estoque-digitado"));
        // The item's rules ask no box quantity of it.
        EXPECT_NO_THROW(it.Post());
    });
    // A bulletin item of an order shipped loose: computed again, the box quantity back.
    sql(QStringLiteral("UPDATE palun_ven.item_pedido SET modo_embarque = 'L' WHERE sequencial_item_pedido = 7301"));
    // The screen is opened a second time because it decides between typed and computed display
    // from the bulletin's order items, which have just changed.
    naTela(nota, 7301, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        EXPECT_TRUE(t.DBTxtQdtEstoque->isReadOnly());
        EXPECT_EQ(t.DBTxtQdtEstoque->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(t.DBEdit19->isVisibleTo(&t));
        digita(t.DBEdit13, QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(v(it, "QUANTIDADE_UND"), 3) << "computed from the purchase quantity";
        // The same empty box quantity that was accepted before is refused now that its edit is
        // shown again.
        it.FieldByName(QStringLiteral("QUANTIDADE_CAIXA")).Clear();
        dialogs().expect(QStringLiteral("A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!"));
        EXPECT_THROW(it.Post(), core::EAbort);
        EXPECT_TRUE(dialogs().allAnswered());
    });
}

// Another billing method never types it, whatever the category says.
TEST_F(QuantidadeEstoqueDigitada, OnlyTheBillingMethodMTypesIt) {
    // The category flags from SetUp and the bulletin without loose items stay as in the typed
    // case; the billing method is the one difference, so it alone must close the edit.
    sql(QStringLiteral("UPDATE palun.config_palun SET calculo_faturamento = 'PESO'"));
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9311, .numero = 5311}, {galoes(7311)});
    boletim(nota, 7311, "C");
    naTela(nota, 7311, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query&) {
        EXPECT_TRUE(t.DBTxtQdtEstoque->isReadOnly());
        EXPECT_EQ(t.DBTxtQdtEstoque->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(t.DBEdit19->isVisibleTo(&t));
    });
}

// The material search of a new item, with a text another look-up left behind: it opens clean on
// "Contendo", so part of a name finds the material, and the choice fills the item.
TEST_F(ValoresItem, TheMaterialSearchFindsPartOfANameByDefault) {
    const double nota = testing_support::grava(banco->conn(), {.sequencial = 9291, .numero = 5291}, {galoes(7291)});
    abreLista();
    posiciona(nota);
    // The search form is shared between look-ups, so a text from an earlier one may still be in
    // it. It is set here to prove that the material search does not start from it.
    F_PesquisaGlobal2->Word_Search->setText(QStringLiteral("caixa"));
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The checks sit inside a handler that runs only if the screen opens. This flag makes a
        // screen that never appeared fail the test instead of passing it silently.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            mostrou = true;
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            QString operador, texto;
            // Starting at -1 keeps a search form that never opened apart from a search that found
            // nothing.
            int achados = -1;
            // The handler runs while the F3 key press below is still being processed, so it must
            // be registered first. It copies the operator and text on opening, because typing
            // changes them and the form is gone afterwards.
            modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& pf) {
                auto& p = static_cast<TF_PesquisaGlobal2&>(pf);
                operador = p.ComboBox2->Text();
                texto = p.Word_Search->Text();
                screen::type(p.Word_Search, QStringLiteral("deter"));
                screen::press(Qt::Key_Return);
                // The first Enter runs the search and the second takes the record found, so the
                // count has to be read between the two.
                achados = p.Query->RecordCount();
                screen::press(Qt::Key_Return);
            });
            ASSERT_TRUE(screen::focus(t.DBEdit1));
            screen::press(Qt::Key_F3);
            EXPECT_EQ(operador, QStringLiteral("Contendo"));
            EXPECT_EQ(texto, QString());
            EXPECT_EQ(achados, 1);
            EXPECT_EQ(v(*d.Q_Item_Entrada, "CODIGO_MATERIAL"), 4);
            EXPECT_EQ(t.DBText1->text(), QStringLiteral("Detergente alcalino clorado 50 L"));
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_add_item);
        EXPECT_TRUE(mostrou);
        // The detail screen asks about changes only if it has pending or altered data, and the
        // dismissed item may or may not leave some. The answer is queued under the same condition,
        // so no expected dialog is left over.
        if (d.MainTable->UpdatesPending() || RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

}  // namespace
