// The item screen's PIS/COFINS, IVA, DIFAL and "Previdência" tabs, the relieved ICMS and the
// liberation boxes, driven as the clerk does; each tab's picture goes to PALUN_SCREENSHOTS.
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "tests/items/ItemTelaFixture.h"


namespace {

// Supplies of 100.00 (material 4, classification 4) under CST PIS/COFINS 50, ICMS 000.
testing_support::ItemEntrada servico(double sequencial, double natureza = 1101) {
    // Starts from the shared supply item and overrides what the tax tabs read. The ICMS fields
    // agree with each other (12 % of 100 is 12), so a test that changes one of them has to change
    // the others too if it relies on the sum. The default CFOP is 1101; the DIFAL tests pass 2101
    // instead.
    auto i = testing_detalhe::suprimento(sequencial);
    i.natureza = natureza;
    i.situacaoTributaria = QStringLiteral("000");
    i.icms = 12;
    i.baseIcms = 100;
    i.valorIcms = 12;
    i.situacaoPis = QStringLiteral("50");
    return i;
}

// Fixture for the tax tabs. It gives CST 50 known rates, stores one item on one invoice, and
// offers a click that first brings the widget's tab to the front. PrevidenciaItem builds on it and
// adds its own seeds.
class AbasImpostosItem : public testing_item::TelaItem {
protected:
    // The base SetUp runs first because the update below needs its database. Each test then opens
    // its screen on rates that are already in place.
    void SetUp() override {
        TelaItem::SetUp();
        // CST 50 carries both sets of rates, 1.65 and 7.6 non-cumulative, 0.65 and 3 cumulative,
        // and no two are equal. A test can therefore tell from the loaded number which regime was
        // applied and to which of the two taxes.
        sql(QStringLiteral("UPDATE palun_fis.situacao_tributaria_pis_cofins SET aliq_pis_nao_cumulativo = 1.65, "
                           "aliq_cofins_nao_cumulativo = 7.6, aliq_pis_cumulativo = 0.65, aliq_cofins_cumulativo = 3 "
                           "WHERE codigo_situacao_pis_cofins = '50'"));
    }
    // The item in edit state on its invoice, header in edit too.
    double grava(double nota, const testing_support::ItemEntrada& item) {
        // The invoice number is derived from its sequential, so 9401 becomes number 5401. Distinct
        // sequentials thus give distinct numbers, and the loop that stores several invoices in one
        // test depends on that.
        return testing_support::grava(banco->conn(), {.sequencial = nota, .numero = static_cast<int>(nota) - 4000}, {item});
    }
    // Clicks a widget that may lie on a page not shown at the moment. Tests use it instead of
    // screen::click for controls inside the tabs, so they need not know on which page a control
    // sits.
    static void clica(QWidget* w) {
        // Walks from the parent up to the top window and activates each tab sheet met on the way,
        // innermost first. Controls on nested page controls, such as the withholding pages inside
        // the "Previdência" tab, need more than one page switched, so the walk does not stop at
        // the first sheet.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* aba = qobject_cast<ui::TabSheet*>(p); aba && aba->pageControl()) aba->pageControl()->setActivePage(aba);
        screen::click(w);
    }
    // Takes the picture of one tab. The page is set on PageControl4 alone, so `aba` has to be one
    // of its own sheets; an inner page must already be the active one of its page control.
    static void foto(TF_Nota_Entrada_Detalhe_Item_Novo& t, ui::TabSheet* aba, const char* nome) {
        t.PageControl4->setActivePage(aba);
        // Pending events are let through before the snapshot, so the picture shows the page just
        // activated and not the one before it.
        screen::settle();
        screen::snapshot(&t, QLatin1String(nome));
    }
};

TEST_F(AbasImpostosItem, TheCreditRateComesFromTheRemarkAndThePresumedCredit) {
    // Remarks that already carry a rate are removed first, so the row inserted next is the one
    // source of a rate and the expected values rest on it alone.
    sql(QStringLiteral("DELETE FROM palun_mat.observacao_imposto WHERE aliquota IS NOT NULL"));
    // The remark is for CFOP 1101, the item's own, and for tax type 3 without a company. Nothing
    // is inserted for type 4, which is why the search for that type gives 0 further down.
    sql(QStringLiteral("INSERT INTO palun_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_tipo_tributacao, "
                       "codigo_empresa, aliquota) VALUES (1101, 3, 1, NULL, 1.65)"));
    const double nf = grava(9401, servico(7401));
    naTela(nf, 7401, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // The rate is returned as a fraction, not as a percentage: 1.65 × 50 % / 100 = 0.00825.
        // With the presumed credit set to NULL the whole remark counts and the result is 0.0165.
        // The screen is already open here, so each call has to read the classification again.
        sql(QStringLiteral("UPDATE palun_fis.classificacao_fiscal SET credito_presumido_pis_cofins = 50 WHERE id_classificacao_fiscal = 4"));
        EXPECT_DOUBLE_EQ(t.BuscaAliquotaPisCofins(it, 3), 0.00825) << "half of 1.65 %";
        sql(QStringLiteral("UPDATE palun_fis.classificacao_fiscal SET credito_presumido_pis_cofins = NULL"));
        EXPECT_DOUBLE_EQ(t.BuscaAliquotaPisCofins(it, 3), 0.0165);
        EXPECT_DOUBLE_EQ(t.BuscaAliquotaPisCofins(it, 4), 0) << "no remark for COFINS";
        // A product of the material with its own classification wins over the material's.
        sql(QStringLiteral("UPDATE palun_fis.classificacao_fiscal SET credito_presumido_pis_cofins = 20 WHERE id_classificacao_fiscal = 5"));
        // Classification 4 is put back to 50 so that the two candidates differ: 1.65 × 20 % / 100
        // = 0.0033 for the product's classification 5, against 0.00825 for the material's. A wrong
        // choice would show in the number.
        sql(QStringLiteral("UPDATE palun_fis.classificacao_fiscal SET credito_presumido_pis_cofins = 50 WHERE id_classificacao_fiscal = 4"));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, "
                           "id_classificacao_fiscal) VALUES (99401, 99401, 'Galão', 4, 5)"));
        EXPECT_NEAR(t.BuscaAliquotaPisCofins(it, 3), 0.0033, 1e-12);
    });
}

TEST_F(AbasImpostosItem, AnInjunctionTakesTheHighlightedIcmsOutOfThePisBase) {
    const double nf = grava(9402, servico(7402));
    naTela(nf, 7402, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // Highlighted ICMS of 120 against bases of 1000. Both bases start equal, so a deduction
        // made from just one of them is visible.
        it.FieldByName(QStringLiteral("VALOR_ICMS_DESTACADO_NFE")).setValue(120);
        it.FieldByName(QStringLiteral("BASE_CALCULO_PIS")).setValue(1000);
        it.FieldByName(QStringLiteral("BASE_CALCULO_COFINS")).setValue(1000);
        t.AjustaBasePisCofinsLiminar(1000, 0, 0, 0);
        EXPECT_DOUBLE_EQ(v(it, "BASE_CALCULO_PIS"), 1000) << "a supplier without injunction";
        // Two switches are needed: the supplier's injunction and the company's flag for each tax.
        // With the PIS flag on and the COFINS flag off, the second call gives 1000 - 120 = 880 for
        // PIS and leaves COFINS at 1000.
        sql(QStringLiteral("UPDATE palun_mat.fornecedor SET liminar_excluir_icms_base_pis = 1 WHERE codigo_fornecedor = 1"));
        sql(QStringLiteral("UPDATE palun_fis.empresa SET deduz_icms_pis = 1, deduz_icms_cofins = 0 WHERE codigo_empresa = 1"));
        t.AjustaBasePisCofinsLiminar(1000, 0, 0, 0);
        EXPECT_DOUBLE_EQ(v(it, "BASE_CALCULO_PIS"), 880);
        EXPECT_DOUBLE_EQ(v(it, "BASE_CALCULO_COFINS"), 1000);
        EXPECT_EQ(t.LiminarExcluirIcmsBasePis(1), 1);
        // A supplier code without a row counts as having no injunction, so the caller gets 0 and
        // not an error.
        EXPECT_EQ(t.LiminarExcluirIcmsBasePis(999), 0) << "no supplier row";
    });
}

TEST_F(AbasImpostosItem, ANewCstLoadsTheCompanysRatesAndTheSameCstKeepsTheTypedOnes) {
    auto item = servico(7403);
    // The item is stored with CST 70 so that typing 50 is a real change. Starting from 50 would be
    // the other case of this test, where the same CST leaves the rates as they are.
    item.situacaoPis = QStringLiteral("70");
    const double nf = grava(9403, item);
    naTela(nf, 7403, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // Leaving the CST field does the whole chain: description, rates of the company's regime,
        // base of 100, and the values, 100 × 1.65 % = 1.65 and 100 × 7.6 % = 7.6.
        digita(t.DBEditCstPis, QStringLiteral("50"));
        EXPECT_EQ(it.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_PIS_COFINS")).AsString(),
                  QStringLiteral("Operação com direito a crédito"));
        EXPECT_DOUBLE_EQ(v(it, "ALIQUOTA_PERCENTUAL_PIS"), 1.65) << "non-cumulative";
        EXPECT_DOUBLE_EQ(v(it, "ALIQUOTA_PERCENTUAL_COFINS"), 7.6);
        EXPECT_DOUBLE_EQ(v(it, "BASE_CALCULO_PIS"), 100);
        EXPECT_NEAR(v(it, "VALOR_PIS_NFE"), 1.65, 1e-9);
        EXPECT_NEAR(v(it, "VALOR_COFINS_NFE"), 7.6, 1e-9);
        EXPECT_TRUE(t.cbPis->Checked() && t.cbCofins->Checked()) << "taxed and charged to cost";
        EXPECT_FALSE(t.cbPis->isEnabled());
        foto(t, t.TabSheet13, "item_pis_cofins");
        // A typed rate stays when the same CST is typed again, and values follow it.
        digita(t.DBEditAliquotaPis, QStringLiteral("2"));
        EXPECT_NEAR(v(it, "VALOR_PIS_NFE"), 2, 1e-9);
        // The rate of 2 differs from the table's 1.65, so a reload caused by typing the same CST
        // would be seen at once.
        digita(t.DBEditCstPis, QStringLiteral("50"));
        EXPECT_DOUBLE_EQ(v(it, "ALIQUOTA_PERCENTUAL_PIS"), 2);
        // A company on the cumulative regime gets the cumulative rates with a new CST.
        sql(QStringLiteral("UPDATE palun_fis.empresa SET incidencia_trib_pis_cofins = 2 WHERE codigo_empresa = 1"));
        // The detour over CST 70 is required. The item stands at 50, and typing 50 again would
        // keep the typed rate of 2 and show nothing of the new regime. Going to 70 also has to
        // untick the PIS box.
        digita(t.DBEditCstPis, QStringLiteral("70"));
        EXPECT_FALSE(t.cbPis->Checked());
        digita(t.DBEditCstPis, QStringLiteral("50"));
        EXPECT_DOUBLE_EQ(v(it, "ALIQUOTA_PERCENTUAL_PIS"), 0.65);
        EXPECT_DOUBLE_EQ(v(it, "ALIQUOTA_PERCENTUAL_COFINS"), 3);
        // An emptied base counts as a change to 0.
        digita(t.DBEditBasePis, QString());
        // The base becomes empty, not 0, yet the value still has to be recomputed. If the empty
        // field were passed over, the value would stay at 0.65, from 100 × 0.65 %.
        EXPECT_NEAR(v(it, "VALOR_PIS_NFE"), 0, 1e-9);
    });
}

TEST_F(AbasImpostosItem, TheCstSearchWritesBothColumnsAndTheCreditBaseMustSuitTheCfop) {
    auto item = servico(7404);
    // CST 70 again, so that the 50 picked in the search is a change and brings the rates with it.
    item.situacaoPis = QStringLiteral("70");
    const double nf = grava(9404, item);
    naTela(nf, 7404, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // The handler is registered before the click that opens the search, since it is the
        // handler that picks the row and presses OK while the dialog is open.
        modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), QStringLiteral("50")));
            screen::click(p.B_OK);
        });
        clica(t.b_sit_pis_cofins);
        // One choice in the search fills the PIS and the COFINS column alike. The rate check after
        // it shows that choosing from the list goes through the same loading of rates as typing
        // the code.
        EXPECT_EQ(it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), QStringLiteral("50"));
        EXPECT_EQ(it.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_COFINS")).AsString(), QStringLiteral("50"));
        EXPECT_DOUBLE_EQ(v(it, "ALIQUOTA_PERCENTUAL_PIS"), 1.65);
        // The credit base offered and accepted for CFOP 1101 is 0 or 2; 101 is a credit type.
        dialogs().expect(QStringLiteral("Base de Crédito não permitido para o CFOP"));
        // The refusal is checked through the focus: the field keeps it as long as its content is
        // not accepted. The value 2, typed next, is accepted and lets the focus go.
        digita(t.DBEditBaseCredito, QStringLiteral("101"));
        EXPECT_TRUE(t.DBEditBaseCredito->hasFocus()) << "a refused base keeps the focus";
        digita(t.DBEditBaseCredito, QStringLiteral("2"));
        EXPECT_FALSE(t.DBEditBaseCredito->hasFocus());
    });
}

TEST_F(AbasImpostosItem, LiberationBoxesActOnlyWhenTheClerkClicksThem) {
    auto item = servico(7405);
    // Without an ICMS CST there is nothing to liberate. This empties the field that servico fills
    // with 000 and so sets up the first case below.
    item.situacaoTributaria.clear();
    const double nf = grava(9405, item);
    naTela(nf, 7405, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        // No ICMS CST: the box unticks itself and the value stays read-only.
        clica(t.chkLiberadoICMS);
        EXPECT_FALSE(t.chkLiberadoICMS->Checked());
        EXPECT_TRUE(t.DBEdit44->ReadOnly());
        EXPECT_DOUBLE_EQ(v(it, "LIBERADO_VALOR_ICMS_NFE1"), 0);
        // Ticking PIS frees both values and focuses "Valor PIS".
        it.FieldByName(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS")).setValue(1.65);
        // Rates and bases are written straight to the fields, so that the recomputation after
        // unticking has something to work on: 100 × 1.65 % = 1.65 for PIS and 100 × 7.6 % = 7.6
        // for COFINS.
        it.FieldByName(QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS")).setValue(7.6);
        it.FieldByName(QStringLiteral("BASE_CALCULO_PIS")).setValue(100);
        it.FieldByName(QStringLiteral("BASE_CALCULO_COFINS")).setValue(100);
        clica(t.chkLiberadoPIS);
        EXPECT_TRUE(t.chkLiberadoPIS->Checked());
        EXPECT_TRUE(t.DBEditValorPis->hasFocus());
        EXPECT_FALSE(t.DBEditValorPis->ReadOnly());
        clica(t.chkLiberadoCOFINS);
        // Both values are deliberately different from what the rates would give. After PIS is
        // unticked, 1.65 in place of 9.99 proves the recomputation, and an unchanged 5 proves that
        // COFINS was left alone.
        it.FieldByName(QStringLiteral("VALOR_PIS_NFE")).setValue(9.99);
        it.FieldByName(QStringLiteral("VALOR_COFINS_NFE")).setValue(5);
        // Unticking PIS recomputes PIS only.
        clica(t.chkLiberadoPIS);
        EXPECT_FALSE(t.chkLiberadoPIS->Checked());
        EXPECT_NEAR(v(it, "VALOR_PIS_NFE"), 1.65, 1e-9);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_COFINS_NFE"), 5);
        // The stored flags follow the boxes one by one: PIS goes back to 0 while COFINS stays at
        // 1, since its box is still ticked.
        EXPECT_DOUBLE_EQ(v(it, "LIBERADO_VALOR_PIS_NFE1"), 0);
        EXPECT_DOUBLE_EQ(v(it, "LIBERADO_VALOR_COFINS_NFE1"), 1);
        // A box unticked by code recomputes nothing.
        it.FieldByName(QStringLiteral("VALOR_COFINS_NFE")).setValue(6);
        // The focus goes to another field before the box is changed by code, so the change does
        // not look like a click by the clerk. Had the click's recomputation run, the value would
        // be 7.6 and not 6.
        screen::focus(t.DBEditBasePis);
        t.chkLiberadoCOFINS->setChecked(false);
        EXPECT_DOUBLE_EQ(v(it, "VALOR_COFINS_NFE"), 6);
    });
}

TEST_F(AbasImpostosItem, TheDifalSplitFollowsTheDestinationRateAndTheInvoiceState) {
    // The supplier's form of calculation is set before the item is stored and opened. Each case in
    // the table below expects the item to carry this same "D".
    sql(QStringLiteral("UPDATE palun_mat.fornecedor SET forma_calculo_difal = 'D' WHERE codigo_fornecedor = 1"));
    // CFOP 2101 in place of the default 1101 makes the purchase interstate, and the DIFAL tab is
    // visible because of it.
    auto item = servico(7406, 2101);
    const double nf = grava(9406, item);
    naTela(nf, 7406, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        EXPECT_TRUE(t.tbDifal->TabVisible()) << "an interstate CFOP";
        // Goods and ICMS base of 1000 are the ground for all the numbers in the table: at 12 % the
        // interstate ICMS is 120, which leaves 880 before the destination's tax is put back in.
        it.FieldByName(QStringLiteral("VALOR_MERCADORIA")).setValue(1000);
        it.FieldByName(QStringLiteral("BASE_CALCULO_ICMS")).setValue(1000);
        t.PageControl4->setActivePage(t.tbDifal);
        t.PageControl4Change(t.PageControl4);
        EXPECT_TRUE(t.edtDifalBaseDestino->hasFocus()) << "the tab starts on its base";
        // The cases run in order on the same item, so each starts from what the one before wrote.
        // The refused rate of 100 relies on this: its expected numbers are those of the previous
        // case, left untouched. A null `mensagem` means that no dialog is announced for the case.
        const struct {
            const char* nome;
            const char *destino, *interestadual, *pobreza;
            const char* mensagem;
            // First case: 880 / (1 - 0.18 - 0.02) = 1100; 20 % of that is 220, less 120 leaves
            // 100, of which 2 % of 1000 = 20 goes to the poverty fund and 80 to the destination.
            // Second case: 99 + 2 would pass 100, so the divisor is 0.01 and the base 88000; 99 %
            // is 87120, less 120 and 20 gives 86980.
            double base, inicio, valorDestino, valorPobreza;
        } casos[] = {
            {"double base: 880 over 0.80", "18", "12", "2", nullptr, 1100, 0, 80, 20},
            {"destination 99 drops the poverty rate", "99", "12", "2", nullptr, 88000, 0, 86980, 20},
            {"destination 100 is refused and nothing is written", "100", "12", "2", "deve ser menor que 100", 88000, 0, 86980, 20},
            {"no destination rate: the warning and zeros", "0", "12", "2", "A Alíquota UF Término não foi informada.", 0, 0, 0, 0},
            {"no interstate rate: zeros without a word", "18", "0", "2", nullptr, 0, 0, 0, 0},
            {"destination under the interstate rate: no difference, and why", "7", "12", "2",
             "A Alíquota UF Término, depois da sua redução, é menor que a Alíquota Interestadual", 0, 0, 0, 0},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            digita(t.edtDifalAliquotaDestino, QLatin1String(c.destino));
            digita(t.edtDifalAliquotaInterestadual, QLatin1String(c.interestadual));
            digita(t.edtDifalPercentualPobreza, QLatin1String(c.pobreza));
            // The dialog has to be announced before the button is clicked, because the message
            // comes up during the calculation itself.
            if (c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
            clica(t.btnCalcularDifal);
            EXPECT_NEAR(v(it, "DIFAL_BASE_ICMS_DESTINO"), c.base, 1e-9);
            // The origin's part is 0 in each case, as no sharing percentage has been typed yet;
            // the whole difference goes to the destination.
            EXPECT_NEAR(v(it, "DIFAL_VALOR_ICMS_INICIO"), c.inicio, 1e-9);
            EXPECT_NEAR(v(it, "DIFAL_VALOR_ICMS_DESTINO"), c.valorDestino, 1e-9);
            EXPECT_NEAR(v(it, "DIFAL_VALOR_COMBATE_POBREZA"), c.valorPobreza, 1e-9);
            // The form is checked in each round as well, so a refused or zeroed calculation must
            // not take it off the item.
            EXPECT_EQ(it.FieldByName(QStringLiteral("FORMA_CALCULO_DIFAL")).AsString(), QStringLiteral("D"));
        }
        // The last case left 7 as the destination rate, which would stop at its own warning. With
        // 18 and 12 back in place, the sharing percentage is the one thing left to refuse.
        digita(t.edtDifalAliquotaDestino, QStringLiteral("18"));
        digita(t.edtDifalAliquotaInterestadual, QStringLiteral("12"));
        // A share over 100 would take the origin below zero: refused, nothing written.
        digita(t.edtDifalPercentualPartilha, QStringLiteral("130"));
        dialogs().expect(QStringLiteral("O Percentual de Partilha do DIFAL deve estar entre 0 e 100."));
        clica(t.btnCalcularDifal);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_NEAR(v(it, "DIFAL_VALOR_ICMS_INICIO"), 0, 1e-9);
        // The share is emptied, so the next click calculates again with valid input, and the
        // picture shows a filled tab instead of zeros.
        digita(t.edtDifalPercentualPartilha, QString());
        clica(t.btnCalcularDifal);
        foto(t, t.tbDifal, "item_difal");
        // An invoice that is closed, cancelled, denied or in analysis keeps the rate difference.
        sql(QStringLiteral("UPDATE palun_mat.parametro_materiais SET marcar_auto_nota_entrada_difal = 1 WHERE codigo_empresa = 1"));
        db::Query& cab = nota();
        // The header's fields can be written only while its query is in edit or insert state, so
        // it is put in edit if it was merely being browsed.
        if (cab.State() == db::DataSetState::Browse) cab.Edit();
        for (const char* s : {"C", "F", "O", "R"}) {
            SCOPED_TRACE(s);
            cab.FieldByName(QStringLiteral("SITUACAO")).setValue(QLatin1String(s));
            it.FieldByName(QStringLiteral("ALIQUOTA_ICMS_INTERNO")).setValue(18);
            it.FieldByName(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")).setValue(12);
            // The 1 serves as a marker. Recomputing would replace it with 18 - 12 = 6, so finding
            // 1 after both calls shows that neither of them touched the field in these states.
            it.FieldByName(QStringLiteral("DIFERENCIAL_ALIQUOTA")).setValue(1);
            t.AtualizaDiferencialAliquota();
            t.RecalculaDifalItem();
            EXPECT_DOUBLE_EQ(v(it, "DIFERENCIAL_ALIQUOTA"), 1);
            // The company's automatic marking is already switched on at this point, so the box
            // staying unticked is due to the state of the invoice and not to the setting.
            EXPECT_FALSE(t.cbCreditaDifal->Checked());
        }
        // The same call with the same rates, now with an invoice in state A, gives 18 - 12 = 6 and
        // ticks the credit box. Only the state has changed since the loop.
        cab.FieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("A"));
        t.AtualizaDiferencialAliquota();
        EXPECT_DOUBLE_EQ(v(it, "DIFERENCIAL_ALIQUOTA"), 6);
        EXPECT_TRUE(t.cbCreditaDifal->Checked()) << "the company marks DIF (+) by itself";
        EXPECT_DOUBLE_EQ(v(it, "CREDITA_DIFERENCIAL_ALIQUOTA"), 1);
    });
}

TEST_F(AbasImpostosItem, ADifalSplitWithoutAFormIsComputedOnTheDoubleBase) {
    // Here the supplier has no form of calculation, unlike the test before, where it is "D". The
    // inputs are the same, so the results can be compared directly.
    sql(QStringLiteral("UPDATE palun_mat.fornecedor SET forma_calculo_difal = NULL WHERE codigo_fornecedor = 1"));
    const double nf = grava(9408, servico(7408, 2101));
    naTela(nf, 7408, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        it.FieldByName(QStringLiteral("VALOR_MERCADORIA")).setValue(1000);
        it.FieldByName(QStringLiteral("BASE_CALCULO_ICMS")).setValue(1000);
        // The form is cleared on the item as well as on the supplier, so the calculation finds
        // none in either place.
        it.FieldByName(QStringLiteral("FORMA_CALCULO_DIFAL")).Clear();
        t.PageControl4->setActivePage(t.tbDifal);
        digita(t.edtDifalAliquotaDestino, QStringLiteral("18"));
        digita(t.edtDifalAliquotaInterestadual, QStringLiteral("12"));
        digita(t.edtDifalPercentualPobreza, QStringLiteral("2"));
        clica(t.btnCalcularDifal);
        // The calculation falls back to the double base without writing a form to the item. The
        // numbers are the same as with "D": 880 / 0.80 = 1100, then 80 and 20.
        EXPECT_TRUE(it.FieldByName(QStringLiteral("FORMA_CALCULO_DIFAL")).AsString().isEmpty());
        EXPECT_NEAR(v(it, "DIFAL_BASE_ICMS_DESTINO"), 1100, 1e-9);
        EXPECT_NEAR(v(it, "DIFAL_VALOR_ICMS_DESTINO"), 80, 1e-9);
        EXPECT_NEAR(v(it, "DIFAL_VALOR_COMBATE_POBREZA"), 20, 1e-9);
    });
}

TEST_F(AbasImpostosItem, ACompanyAbroadTypesItsValueAddedTaxOnTheIvaTab) {
    // The country has to be changed before the screen is opened, since the first checks look at
    // which tabs are visible and which one is active right at the start.
    sql(QStringLiteral("UPDATE palun.config_palun SET codigo_pais_empresa = 5860"));
    auto item = servico(7407);
    // The item starts without a tax code, so the description checked below can come only from the
    // code typed on the tab.
    item.situacaoTributaria.clear();
    const double nf = grava(9407, item);
    naTela(nf, 7407, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        EXPECT_TRUE(t.TabIVA->TabVisible());
        EXPECT_FALSE(t.TabSheet13->TabVisible());
        EXPECT_EQ(t.PageControl4->ActivePage(), t.TabIVA);
        digita(t.edtRubro, QStringLiteral("000"));
        EXPECT_FALSE(it.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).AsString().isEmpty());
        // The value-added tax is inside the price: 100 × 10 / 110, no cents in the national currency.
        digita(t.edtAliquotaIva, QStringLiteral("10"));
        // 100 × 10 / 110 is 9.09, rounded to 9, and the base is the rest of the price, 100 - 9 =
        // 91. Typing the rate alone does not count as a manual change, so the flag stays 0.
        EXPECT_NEAR(v(it, "VALOR_ICMS_NFE"), 9, 1e-9);
        EXPECT_NEAR(v(it, "BASE_CALCULO_ICMS"), 91, 1e-9);
        EXPECT_DOUBLE_EQ(v(it, "TRIBUTACAO_ALTERADA_MANUAL"), 0);
        digita(t.edtBaseIva, QStringLiteral("80"));
        // 80 × 10 / 110 is 7.27, rounded to 7. This time the clerk has set the base, and the item
        // remembers it in the manual flag.
        EXPECT_NEAR(v(it, "VALOR_ICMS_NFE"), 7, 1e-9) << "80 × 10 / 110";
        EXPECT_DOUBLE_EQ(v(it, "TRIBUTACAO_ALTERADA_MANUAL"), 1) << "a base typed by hand";
        digita(t.edtIncisoIva, QStringLiteral("II"));
        foto(t, t.TabIVA, "item_iva");
        // An emptied code clears its description and keeps the focus.
        digita(t.edtRubro, QString());
        EXPECT_TRUE(t.edtRubro->hasFocus());
        EXPECT_TRUE(it.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).IsNull());
        // The code is written to the field directly, so the item does not leave this block with
        // the empty code that the control has just refused to let go.
        it.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).setValue(QStringLiteral("000"));
    });
}

TEST_F(AbasImpostosItem, TheReliefFollowsTheBillingMethodAndKeepsTheItemsOwnCode) {
    sql(QStringLiteral("UPDATE palun.config_palun SET calculo_faturamento = 'METODO_M'"));
    // The code is stored for one category and one state, SP. The search with MS below therefore
    // returns an empty text, although the category is the same.
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_ajustes_efd (sequencial_categoria_entrada, uf, finalidade, codigo_ajuste) "
                       "VALUES (3, 'SP', 'ID', 'SP10090001')"));
    // Only situation 000 gets a benefit at first. The row for 040 has to wait until later in the
    // test, because the check that 040 has none comes before it.
    sql(QStringLiteral("INSERT INTO palun_fis.empresa_beneficio_icms (codigo_empresa, codigo_situacao_tributaria, codigo_beneficio) "
                       "VALUES (1, '000', 'SP000001')"));
    sql(QStringLiteral("UPDATE palun_fis.empresa SET exige_beneficio_fiscal_icms = 1 WHERE codigo_empresa = 1"));
    const double nf = grava(9408, servico(7408));
    naTela(nf, 7408, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        EXPECT_EQ(t.BuscaCodigoAjusteDesonerado(QStringLiteral("SP"), 3), QStringLiteral("SP10090001"));
        EXPECT_TRUE(t.BuscaCodigoAjusteDesonerado(QStringLiteral("MS"), 3).isEmpty());
        EXPECT_TRUE(t.PossuiBeneficioIcms(QStringLiteral("000"), 1));
        EXPECT_FALSE(t.PossuiBeneficioIcms(QStringLiteral("040"), 1));
        EXPECT_EQ(t.ExigeBeneficioFiscalIcms(1), 1);
        // A company without a row counts as one that does not demand the benefit.
        EXPECT_EQ(t.ExigeBeneficioFiscalIcms(99), 0);
        // The relief works on these fields: 10 % on 1000, with the resolution flag on. The flag
        // matters for the last part, where a situation with a resolution takes the second formula.
        it.FieldByName(QStringLiteral("ALIQUOTA_DESONERACAO")).setValue(10);
        it.FieldByName(QStringLiteral("BASE_CALCULO_ICMS")).setValue(1000);
        it.FieldByName(QStringLiteral("VALOR_MERCADORIA")).setValue(1000);
        it.FieldByName(QStringLiteral("POSSUI_RESOLUCAO_ICMS_SEFAZ")).setValue(1);
        db::Query& cab = nota();
        if (cab.State() == db::DataSetState::Browse) cab.Edit();
        // A public body without SUFRAMA: F1 with motive 8, no code.
        cab.FieldByName(QStringLiteral("ORGAO_PUBLICO")).setValue(1);
        // The first formula takes the rate straight on the base, 1000 × 10 % = 100. The adjustment
        // code stays null even though the category has one for SP.
        t.AjusteIcmsDesonerado();
        EXPECT_NEAR(v(it, "VALOR_DESONERACAO"), 100, 1e-9);
        EXPECT_DOUBLE_EQ(v(it, "MOTIVO_DESONERACAO_ICMS"), 8);
        EXPECT_TRUE(it.FieldByName(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).IsNull());
        // Not a public body: the situation's type 1 without deferral or reduction type clears.
        cab.FieldByName(QStringLiteral("ORGAO_PUBLICO")).setValue(0);
        // verifica_situacao loads the situation that AjusteIcmsDesonerado then goes by, so it has
        // to run first. With 000 the relief of 100 from the step above must be wiped, amount and
        // motive both, and not merely left uncomputed.
        t.verifica_situacao(QStringLiteral("000"), QStringLiteral("003"), QStringLiteral("50"), false, {});
        t.AjusteIcmsDesonerado();
        EXPECT_DOUBLE_EQ(v(it, "VALOR_DESONERACAO"), 0);
        EXPECT_TRUE(it.FieldByName(QStringLiteral("MOTIVO_DESONERACAO_ICMS")).IsNull());
        // A type-2 situation with a resolution: F2 with the category's code, or the item's own.
        sql(QStringLiteral("INSERT INTO palun_fis.empresa_beneficio_icms (codigo_empresa, codigo_situacao_tributaria, codigo_beneficio) "
                           "VALUES (1, '040', 'SP000002')"));
        t.verifica_situacao(QStringLiteral("040"), QStringLiteral("003"), QStringLiteral("50"), false, {});
        // The rate is written again after the change of situation, so the second formula is sure
        // to find its 10 %.
        it.FieldByName(QStringLiteral("ALIQUOTA_DESONERACAO")).setValue(10);
        t.AjusteIcmsDesonerado();
        // The second formula grosses the value up before taking the rate: 1000 / 0.9 = 1111.11,
        // and 10 % of it is 111.11, where the first formula would give 100. The code was null
        // until now, so the category's one is filled in.
        EXPECT_NEAR(v(it, "VALOR_DESONERACAO"), 1000 / 0.9 * 0.1, 1e-6);
        EXPECT_EQ(it.FieldByName(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).AsString(), QStringLiteral("SP10090001"));
        // A code different from the category's is put on the item. Running the same adjustment
        // again must leave it, so the category's code fills only an empty field.
        it.FieldByName(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).setValue(QStringLiteral("SP99999999"));
        t.AjusteIcmsDesonerado();
        EXPECT_EQ(it.FieldByName(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).AsString(), QStringLiteral("SP99999999"));
    });
}

// Fixture for the social security tests. It replaces the processes and service classes with a
// small known set, adds the tax types 30 and 31, and gives the tests a helper that goes through
// the processes dialog and its search from one call.
class PrevidenciaItem : public AbasImpostosItem {
protected:
    // The processes dialog opened by its link: the company's first process added with `valor`;
    // `antes` runs on the dialog before it is left.
    void processo(ui::SpeedButton* link, double valor, const std::function<void(TF_Nota_Entrada_Detalhe_Item_Processos&)>& antes = {}) {
        // The two handlers are nested because the dialogs are: the search opens from inside the
        // processes dialog, so it is announced there, just before the add button is clicked. The
        // outer one keeps its own copies of `valor` and `antes`, which are needed only once the
        // link is clicked.
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Processos"), [this, valor, antes](ui::Form& f) {
            auto& d = static_cast<TF_Nota_Entrada_Detalhe_Item_Processos&>(f);
            modal().expect(QStringLiteral("F_PesquisaGlobal5"), [](ui::Form& p) {
                auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(p);
                ASSERT_TRUE(pesquisa.Query->Locate(QStringLiteral("ID"), 1));
                screen::click(pesquisa.B_OK);
            });
            screen::click(d.btnAdiciona);
            d.qryItemProcesso.FieldByName(QStringLiteral("valor")).setValue(valor);
            // `antes` sees the row added but not yet stored, with `valor` in it. It may try to
            // leave, be refused and correct the value; the click after it then stores the
            // corrected row.
            if (antes) antes(d);
            screen::click(d.B_Sair);
        });
        // Everything above merely prepares the answers. This click opens the dialog, and when it
        // returns the process has been added and the dialog left.
        clica(link);
    }
    void SetUp() override {
        AbasImpostosItem::SetUp();
        // Only what the test seeds.
        for (const char* t : {"palun_fis.reinf_processo_suspensao", "palun_fis.reinf_processo", "palun_fis.reinf_classificacao_servico"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        sql(QStringLiteral("DELETE FROM palun_fis.tipo_imposto WHERE codigo_tipo_imposto = 30"));
        // The rates of type 30 are all different: 11 principal, 3.5 on gross revenue, and 4, 3 and
        // 2 for the additional bases. A withheld amount therefore tells which rate was used, for
        // example 500 × 4 % = 20.
        sql(QStringLiteral("INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, entrada, reinf_retencao_previdenciaria, "
                           "reinf_aliquota_principal, reinf_aliquota_cprb, reinf_aliquota_15_anos, reinf_aliquota_20_anos, "
                           "reinf_aliquota_25_anos) VALUES (30, 'INSS retido', 1, 1, 11, 3.5, 4, 3, 2)"));
        // Type 31 is not open to all categories, and the next insert ties it to category 99 alone.
        // That makes it a type that exists but does not suit the items of these tests.
        sql(QStringLiteral("INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, entrada, reinf_retencao_previdenciaria, "
                           "reinf_aliquota_principal, permitir_todas_categorias) VALUES (31, 'INSS obras', 1, 1, 11, 0)"));
        sql(QStringLiteral("INSERT INTO palun_fis.tipo_imposto_categoria_entrada (sequencial_categoria_entrada, codigo_tipo_imposto) "
                           "VALUES (99, 31)"));
        sql(QStringLiteral("INSERT INTO palun_fis.reinf_classificacao_servico (codigo, descricao) VALUES (100000001, 'Limpeza, "
                           "conservação ou zeladoria')"));
        // One process for company 1 and one for company 2. The second is there so that a search
        // that forgot to filter by company would show two rows.
        for (const auto& [id, numero, empresa] : {std::tuple{1, "00000012020000000001", 1}, std::tuple{2, "00000022020000000002", 2}}) {
            sql(QStringLiteral("INSERT INTO palun_fis.reinf_processo (id_reinf_processo, numero_processo, codigo_tipo_processo, "
                               "codigo_empresa) VALUES (:1, :2, 2, :3)"),
                {id, QLatin1String(numero), empresa});
            // The same number serves as the key of the suspension and as its process, so :1
            // appears twice for a single bound value. Process 1 thus has suspension 1, which later
            // tests refer to directly.
            sql(QStringLiteral("INSERT INTO palun_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo, "
                               "codigo_suspensao, codigo_indicativo_suspensao) VALUES (:1, :1, '1', '01')"),
                {id});
        }
    }
};

TEST_F(PrevidenciaItem, TheWithholdingIsProposedComputedByTheServerAndTotalled) {
    const double nf = grava(9409, servico(7409));
    naTela(nf, 7409, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        EXPECT_FALSE(t.edtPrevBaseCalculo->isEnabled()) << "off until the box is ticked";
        // Extra charges and discount are set before the box is ticked, because ticking it is what
        // proposes the base from them.
        it.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS")).setValue(50);
        it.FieldByName(QStringLiteral("DESCONTO_NOTA")).setValue(30);
        clica(t.chkPossuiContribuicao);
        EXPECT_DOUBLE_EQ(v(it, "PREV_BASE_CALCULO"), 120) << "100 + 50 - 30";
        EXPECT_TRUE(t.edtPrevBaseCalculo->isEnabled());
        EXPECT_FALSE(t.edtPrevBaseCalculo->ReadOnly());
        // A type restricted to other categories is not accepted.
        dialogs().expect(QStringLiteral("Código tipo imposto informado não foi encontrado."));
        // Type 31 exists in the table, yet it is answered like an unknown code. The field keeps
        // the focus and no description is left on the item.
        digita(t.edtTipoImposto, QStringLiteral("31"));
        EXPECT_TRUE(t.edtTipoImposto->hasFocus());
        EXPECT_TRUE(it.FieldByName(QStringLiteral("DESCRICAO_TIPO_IMPOSTO")).IsNull());
        digita(t.edtTipoImposto, QStringLiteral("30"));
        EXPECT_EQ(it.FieldByName(QStringLiteral("DESCRICAO_TIPO_IMPOSTO")).AsString(), QStringLiteral("INSS retido"));
        EXPECT_DOUBLE_EQ(v(it, "PREV_ALIQUOTA"), 11) << "the principal rate for a supplier not on gross revenue";
        // The type brings its rate and the amount follows at once: 120 × 11 % = 13.20.
        EXPECT_DOUBLE_EQ(v(it, "PREV_RETENCAO_PRINCIPAL"), 13.2);
        EXPECT_TRUE(t.edtPrincipalAliq->ReadOnly()) << "the type does not allow other rates";
        // The additional bases at the type's rates.
        t.pgctrlPrevidRetencoes->setActivePage(t.tbAdicional);
        digita(t.edt15Anos, QStringLiteral("500"));
        // 500 at the 15-year rate of 4 % gives 20. The base of 120 plays no part in it.
        EXPECT_DOUBLE_EQ(v(it, "PREV_RETENCAO_ADICIONAL"), 20);
        // With the principal liberated, a new base recomputes only the additional.
        t.pgctrlPrevidRetencoes->setActivePage(t.tbPrincipal);
        clica(t.chkLiberaRetencaoPrincipal);
        EXPECT_FALSE(t.edtPrincipalRetApurada->ReadOnly());
        // The typed 300 has to survive the new base of 2000, whose own withholding would be 220.
        // The two amounts differ, so an unwanted recomputation would show.
        digita(t.edtPrincipalRetApurada, QStringLiteral("300"));
        digita(t.edtPrevBaseCalculo, QStringLiteral("2000"));
        EXPECT_DOUBLE_EQ(v(it, "PREV_RETENCAO_PRINCIPAL"), 300);
        digita(t.edtPrincipalSub, QStringLiteral("50"));
        // The amounts of the processes are written to the fields without going through the dialog,
        // so the totals are brought up to date by an explicit call further down.
        it.FieldByName(QStringLiteral("PREV_VALOR_PROCESSO_PRINCIPAL")).setValue(100);
        it.FieldByName(QStringLiteral("PREV_VALOR_PROCESSO_ADICIONAL")).setValue(0);
        t.pgctrlPrevidRetencoes->setActivePage(t.tbAdicional);
        clica(t.chkLiberaRetencaoAdicional);
        digita(t.edtAdicionalApurada, QStringLiteral("40"));
        it.FieldByName(QStringLiteral("PREV_VALOR_PROCESSO_ADICIONAL")).setValue(10);
        t.TotalizaPrevidencia();
        // Principal 300 - 50 - 100 = 150, additional 40 - 10 = 30, together 180.
        EXPECT_DOUBLE_EQ(v(it, "PREV_TOTAL_PRINCIPAL"), 150);
        EXPECT_DOUBLE_EQ(v(it, "PREV_TOTAL_ADICIONAL"), 30);
        EXPECT_DOUBLE_EQ(v(it, "PREV_TOTAL_GERAL"), 180);
        // Unticking brings the server's value back.
        t.pgctrlPrevidRetencoes->setActivePage(t.tbPrincipal);
        clica(t.chkLiberaRetencaoPrincipal);
        EXPECT_DOUBLE_EQ(v(it, "PREV_RETENCAO_PRINCIPAL"), 220) << "11 % of 2000";
        EXPECT_TRUE(t.edtPrincipalRetApurada->ReadOnly());
        // A supplier on gross revenue gets the CPRB rate; its lower withholding no longer covers the
        // subcontractors and the processes, and the recomputation says so (the save would refuse it).
        sql(QStringLiteral("UPDATE palun_mat.fornecedor SET previdencia_sobre_receita_bru = 1 WHERE codigo_fornecedor = 1"));
        dialogs().expect(QStringLiteral("O valor de Ret. Subcontratados (50,00) mais os Não Retidos por Processos (100,00) não pode ser "
                                        "maior que a retenção principal (70,00): o total retido ficaria negativo."));
        // Typing the same tax type again does reload the rate, unlike the CST of PIS/COFINS. The
        // supplier now has 3.5 %, so 2000 gives 70, less than 50 + 100 = 150, and the warning
        // follows.
        digita(t.edtTipoImposto, QStringLiteral("30"));
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_DOUBLE_EQ(v(it, "PREV_ALIQUOTA"), 3.5);
        // Without the processes the 70 covers the 50 of the subcontractors again, so the remaining
        // steps do not run into the same warning.
        it.FieldByName(QStringLiteral("PREV_VALOR_PROCESSO_PRINCIPAL")).setValue(0);
        // The service classification.
        dialogs().expect(QStringLiteral("Código tipo serviço informado não foi encontrado."));
        // Code 7 is not among the classes, as the fixture seeds a single one. The focus stays
        // until that one is typed.
        digita(t.edtTipoServico, QStringLiteral("7"));
        EXPECT_TRUE(t.edtTipoServico->hasFocus());
        digita(t.edtTipoServico, QStringLiteral("100000001"));
        EXPECT_FALSE(it.FieldByName(QStringLiteral("DESCRICAO_TIPO_SERVICO")).IsNull());
        foto(t, t.tbPrevidencia, "item_previdencia");
    });
}

TEST_F(PrevidenciaItem, SubcontractorsAboveThePrincipalWithholdingAreATypingError) {
    const double nf = grava(9411, servico(7411));
    naTela(nf, 7411, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        clica(t.chkPossuiContribuicao);
        digita(t.edtTipoImposto, QStringLiteral("30"));
        ASSERT_DOUBLE_EQ(v(it, "PREV_RETENCAO_PRINCIPAL"), 11);  // 11 % of 100
        dialogs().expect(QStringLiteral("O valor de Ret. Subcontratados (15,00) não pode ser maior que a retenção principal (11,00): o "
                                        "total retido ficaria negativo. Por favor verifique!"));
        digita(t.edtPrincipalSub, QStringLiteral("15"));
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_TRUE(t.edtPrincipalSub->hasFocus()) << "the field keeps the focus";
        // Equality is allowed: subcontractors of 11 against a withholding of 11 leave a total of
        // exactly 0, and the field gives up the focus.
        digita(t.edtPrincipalSub, QStringLiteral("11"));
        EXPECT_FALSE(t.edtPrincipalSub->hasFocus());
        EXPECT_DOUBLE_EQ(v(it, "PREV_TOTAL_PRINCIPAL"), 0);
        // A withholding typed below the subcontractors is refused the same way.
        clica(t.chkLiberaRetencaoPrincipal);
        dialogs().expect(QStringLiteral("O valor de Ret. Subcontratados (11,00) não pode ser maior que a retenção principal (7,00)"));
        // The same rule seen from the other side. The withholding is now the typed field, so it is
        // the one that keeps the focus when 7 does not cover the 11. With 20 the total becomes 20
        // - 11 = 9.
        digita(t.edtPrincipalRetApurada, QStringLiteral("7"));
        EXPECT_TRUE(t.edtPrincipalRetApurada->hasFocus());
        digita(t.edtPrincipalRetApurada, QStringLiteral("20"));
        EXPECT_DOUBLE_EQ(v(it, "PREV_TOTAL_PRINCIPAL"), 9);
    });
}

// The item's withholding of 110.00 (11 % of 1000.00) with subcontractors of 100.00, then one
// recomputation that lowers it: the recomputation says so and the save refuses it, so the stored
// withholding never falls below what subcontractors and processes take off; once corrected, it saves.
TEST_F(PrevidenciaItem, EveryRecomputationAndTheSaveKeepTheWithholdingAtOrAboveZero) {
    using Tela = TF_Nota_Entrada_Detalhe_Item_Novo;
    // Each case has one action that lowers the withholding, the message expected for it and the
    // correction that makes the item valid. In the first, a base of 100 gives 11, too little for
    // subcontractors of 100, and lowering these to 11 settles it.
    const struct {
        const char* nome;
        std::function<void(Tela&)> recalcula;
        const char* recusa;
        std::function<void(Tela&)> corrige;
    } casos[] = {
        {"a base baixada",
         [](Tela& t) { digita(t.edtPrevBaseCalculo, QStringLiteral("100")); },
         "O valor de Ret. Subcontratados (100,00) não pode ser maior que a retenção principal (11,00)",
         [](Tela& t) { digita(t.edtPrincipalSub, QStringLiteral("11")); }},
        {"o tipo de imposto com a alíquota da receita bruta",
         [this](Tela& t) {
             // The changed rate reaches the item only when the tax type is typed again. 1000 × 3.5
             // % = 35, below the 100 of the subcontractors; the correction brings them to exactly
             // 35.
             sql(QStringLiteral("UPDATE palun_mat.fornecedor SET previdencia_sobre_receita_bru = 1 WHERE codigo_fornecedor = 1"));
             digita(t.edtTipoImposto, QStringLiteral("30"));
         },
         "O valor de Ret. Subcontratados (100,00) não pode ser maior que a retenção principal (35,00)",
         [](Tela& t) { digita(t.edtPrincipalSub, QStringLiteral("35")); }},
        {"a retenção principal liberada e desmarcada",
         [](Tela& t) {
             // Subcontractors of 200 are valid while the typed 500 stands. Unticking brings back
             // 1000 × 11 % = 110, and the limit is broken by that click without any amount being
             // typed.
             clica(t.chkLiberaRetencaoPrincipal);
             digita(t.edtPrincipalRetApurada, QStringLiteral("500"));
             digita(t.edtPrincipalSub, QStringLiteral("200"));
             clica(t.chkLiberaRetencaoPrincipal);
         },
         "O valor de Ret. Subcontratados (200,00) não pode ser maior que a retenção principal (110,00)",
         [](Tela& t) { digita(t.edtPrincipalSub, QStringLiteral("110")); }},
        {"processos e a retenção adicional liberada e desmarcada",
         [&](Tela& t) {
             digita(t.edt15Anos, QStringLiteral("500"));  // 4 %: 20.00
             // The additional withholding has to be raised to 40 before the process is added,
             // since 30 would not fit in the computed 20. Unticking then returns to 20 and leaves
             // the process too high. The correction raises the base instead: 750 × 4 % = 30.
             clica(t.chkLiberaRetencaoAdicional);
             digita(t.edtAdicionalApurada, QStringLiteral("40"));
             processo(t.lblPrevProcessoAdicional, 30);
             clica(t.chkLiberaRetencaoAdicional);
         },
         "O valor Não Retido por Processo (30,00) não pode ser maior que a retenção adicional (20,00)",
         [](Tela& t) { digita(t.edt15Anos, QStringLiteral("750")); }},
    };
    // The counter goes up before it is used, so the cases work on items 7421 to 7424 and invoices
    // 9421 to 9424. Each case gets its own item in the same database.
    double item = 7420;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // One case changes this supplier flag, and the database is shared by the whole loop.
        // Without the reset, the cases after it would start with 3.5 % in place of 11 %.
        sql(QStringLiteral("UPDATE palun_mat.fornecedor SET previdencia_sobre_receita_bru = 0 WHERE codigo_fornecedor = 1"));
        ++item;
        testing_support::ItemEntrada i = servico(item);
        i.situacaoPis = QStringLiteral("70");  // no PIS/COFINS rates wanted by the save
        const double nf = grava(item + 2000, i);
        naTela(nf, item, [&](Tela& t, db::Query& it) {
            clica(t.chkPossuiContribuicao);
            digita(t.edtTipoImposto, QStringLiteral("30"));
            digita(t.edtTipoServico, QStringLiteral("100000001"));
            // The base comes before the subcontractors. Typed the other way round, 100 would stand
            // against the 11 withheld on the proposed base and be refused. In this order it is
            // 1000 × 11 % = 110, less 100, leaving 10.
            digita(t.edtPrevBaseCalculo, QStringLiteral("1000"));
            digita(t.edtPrincipalSub, QStringLiteral("100"));
            ASSERT_DOUBLE_EQ(v(it, "PREV_TOTAL_PRINCIPAL"), 10);
            ASSERT_TRUE(dialogs().allAnswered());
            // The same message is expected twice, once from the recomputation and once from the
            // save. The first only informs, so the wrong state stays on the screen and the save
            // has to stop it by itself.
            dialogs().expect(QString::fromUtf8(c.recusa));
            c.recalcula(t);
            EXPECT_TRUE(dialogs().allAnswered());
            dialogs().expect(QString::fromUtf8(c.recusa));
            screen::click(t.B_Grava);
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_TRUE(t.isVisible()) << "the save stopped";
            // What is stored never goes below zero.
            EXPECT_GE(db::selectValue(banco->conn(),
                                      QStringLiteral("SELECT MIN(v) FROM (SELECT NVL(i.prev_retencao_principal, 0) - NVL(i.prev_retencao_subcontratado, 0) "
                                                     "- (SELECT NVL(SUM(p.valor), 0) FROM palun_mat.item_entrada_processo p WHERE "
                                                     "p.sequencial_item_entrada = i.sequencial_item_entrada AND p.tipo = 'P') v "
                                                     "FROM palun_mat.item_entrada i UNION ALL SELECT NVL(i.prev_retencao_adicional, 0) - "
                                                     "(SELECT NVL(SUM(p.valor), 0) FROM palun_mat.item_entrada_processo p WHERE "
                                                     "p.sequencial_item_entrada = i.sequencial_item_entrada AND p.tipo = 'A') "
                                                     "FROM palun_mat.item_entrada i) x"))
                          .toDouble(),
                      0);
            c.corrige(t);
            screen::click(t.B_Grava);
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_GE(v(it, "PREV_TOTAL_GERAL"), 0);
        });
        // Runs after the screen's block has ended and reads the stored row, so it proves that the
        // correction reached the database and not just the fields on the screen.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_item_entrada = :1 AND "
                                       "prev_possui_contribuicao = 1 AND prev_retencao_subcontratado <= prev_retencao_principal"),
                        {item}),
                  1)
            << "the corrected item was saved";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The dialog stores each row at once: a row that would leave more unwithheld than the stored
// withholding less the subcontractors is refused and stays in edit.
TEST_F(PrevidenciaItem, TheProcessesDialogKeepsItsRowsWithinTheWithholding) {
    const double nf = grava(9430, servico(7430));
    naTela(nf, 7430, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        clica(t.chkPossuiContribuicao);
        digita(t.edtTipoImposto, QStringLiteral("30"));
        digita(t.edtTipoServico, QStringLiteral("100000001"));
        digita(t.edtPrevBaseCalculo, QStringLiteral("1000"));
        digita(t.edtPrincipalSub, QStringLiteral("100"));
        // The principal is 1000 × 11 % = 110, of which the subcontractors take 100, so 10 is the
        // most a process may hold. The helper enters 20; this callback sees it refused and puts in
        // 10, which the helper's own click on the exit then stores.
        processo(t.lblPrevProcessoPrincipal, 20, [&](TF_Nota_Entrada_Detalhe_Item_Processos& d) {
            dialogs().expect(QStringLiteral("O valor Não Retido por Processos (20,00) não pode ser maior que a retenção principal menos os "
                                            "subcontratados (10,00): o total retido ficaria negativo. Por favor verifique!"));
            screen::click(d.B_Sair);
            EXPECT_TRUE(d.isVisible()) << "the row stays in edit";
            d.qryItemProcesso.FieldByName(QStringLiteral("valor")).setValue(10);
        });
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada_processo WHERE sequencial_item_entrada = 7430 AND valor = 10")), 1);
        // 110 - 100 - 10 = 0: the row fills the limit exactly, which is still accepted.
        EXPECT_DOUBLE_EQ(v(it, "PREV_TOTAL_PRINCIPAL"), 0);
    });
}

TEST_F(PrevidenciaItem, TheSaveWantsTheTaxAndServiceTypes) {
    const double nf = grava(9410, servico(7410));
    naTela(nf, 7410, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query&) {
        // The box is ticked and nothing else is filled in, so the save finds neither of the two
        // types.
        clica(t.chkPossuiContribuicao);
        dialogs().expect(QStringLiteral("Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço"));
        screen::click(t.B_Grava);
        EXPECT_TRUE(t.isVisible()) << "the save stopped";
    });
}

TEST_F(PrevidenciaItem, TheProcessesDialogOffersTheCompanysProcessesRefusesAZeroValueAndGivesItsTotal) {
    const double nf = grava(9411, servico(7411));
    naTela(nf, 7411, [&](TF_Nota_Entrada_Detalhe_Item_Novo& t, db::Query& it) {
        clica(t.chkPossuiContribuicao);
        digita(t.edtTipoImposto, QStringLiteral("30"));
        digita(t.edtTipoServico, QStringLiteral("100000001"));
        // Shows that the dialog really opened. The checks inside the handler would otherwise pass
        // unnoticed if the link did nothing.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Processos"), [&](ui::Form& f) {
            mostrou = true;
            auto& d = static_cast<TF_Nota_Entrada_Detalhe_Item_Processos&>(f);
            // The link of the principal withholding opens the dialog for type "P", and its rows
            // are stored under that same letter.
            EXPECT_EQ(d.FTipo, QStringLiteral("P"));
            modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& p) {
                auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(p);
                EXPECT_EQ(pesquisa.Query->RecordCount(), 1) << "another company's process is not offered";
                ASSERT_TRUE(pesquisa.Query->Locate(QStringLiteral("ID"), 1));
                screen::click(pesquisa.B_OK);
            });
            screen::click(d.btnAdiciona);
            EXPECT_EQ(d.qryItemProcesso.FieldByName(QStringLiteral("numero_processo")).AsString(), QStringLiteral("00000012020000000001"));
            EXPECT_EQ(d.qryItemProcesso.FieldByName(QStringLiteral("descricao_tipo_processo")).AsString(), QStringLiteral("Judicial"));
            // A zero is treated as no value given. The row has to stay in edit, so that the 4.5
            // entered next goes into the same row and a single one is stored.
            d.qryItemProcesso.FieldByName(QStringLiteral("valor")).setValue(0);
            dialogs().expect(QStringLiteral("O valor retido não foi informado"));
            screen::click(d.B_Sair);
            EXPECT_TRUE(d.isVisible()) << "the row stays in edit";
            d.qryItemProcesso.FieldByName(QStringLiteral("valor")).setValue(4.5);
            screen::settle();
            screen::snapshot(&d, QStringLiteral("item_processos"));
            screen::click(d.B_Sair);
        });
        clica(t.lblPrevProcessoPrincipal);
        EXPECT_TRUE(mostrou);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada_processo WHERE sequencial_item_entrada = 7411 "
                                       "AND tipo = 'P' AND valor = 4.5")),
                  1);
        EXPECT_DOUBLE_EQ(v(it, "PREV_VALOR_PROCESSO_PRINCIPAL"), 4.5);
        EXPECT_DOUBLE_EQ(v(it, "PREV_TOTAL_PRINCIPAL"), 11 - 4.5) << "11 % of 100 less the process";
        // Deleting asks nothing; the item's value follows when the dialog closes.
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Processos"), [&](ui::Form& f) {
            auto& d = static_cast<TF_Nota_Entrada_Detalhe_Item_Processos&>(f);
            EXPECT_EQ(d.qryItemProcesso.RecordCount(), 1);
            screen::click(d.btnExclui);
            // The row is already deleted, but the item behind the dialog still holds 4.5. Its
            // field changes on closing, so code that needs the new amount has to wait for the
            // dialog to end.
            EXPECT_DOUBLE_EQ(v(it, "PREV_VALOR_PROCESSO_PRINCIPAL"), 4.5);
            screen::click(d.B_Sair);
        });
        clica(t.lblPrevProcessoPrincipal);
        EXPECT_DOUBLE_EQ(v(it, "PREV_VALOR_PROCESSO_PRINCIPAL"), 0);
        // Counts the whole table, without a filter by item, so a row left behind under another
        // item or type would be found too.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada_processo")), 0);
    });
}

TEST_F(PrevidenciaItem, ABranchProperWithholdsByItsHeadOfficesProcesses) {
    // Company 3 is a branch proper of company 1, company 4 an affiliate of it.
    for (const auto& [empresa, coligada] : {std::pair{3, 0}, std::pair{4, 1}}) {
        // The two companies are set up alike except for `coligada`, 0 for company 3 and 1 for
        // company 4. The different results in the table below come from that flag alone.
        sql(QStringLiteral("INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, uf) VALUES (:1, :2, 'SP')"),
            {empresa, QStringLiteral("Empresa %1").arg(empresa)});
        // Both branches hang on company 1. The number :1 serves as branch code and as the branch's
        // own company code, which is how company 3 or 4 leads back to its head office.
        sql(QStringLiteral("INSERT INTO palun_fis.filial (codigo_empresa, codigo_filial, nome, codigo_empresa_filial, coligada) "
                           "VALUES (1, :1, :2, :1, :3)"),
            {empresa, QStringLiteral("Filial %1").arg(empresa), coligada});
    }
    // 25.00 not withheld by the head office's process 1.
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada_processo (id_item_entrada_processo, sequencial_item_entrada, tipo, "
                       "id_reinf_processo_suspensao, valor) VALUES (1, 7412, 'P', 1, 25)"));
    // Per company: the amount not withheld and the number of processes offered. Company 3 gets the
    // same as company 1, 25 and one process. Company 4 gets nothing. Company 2 is offered its own
    // process, but the stored row belongs to process 1 and does not count for it.
    const struct {
        int empresa;
        double naoRetido;
        int oferecidos;
    } casos[] = {{1, 25, 1}, {3, 25, 1}, {4, 0, 0}, {2, 0, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa);
        // The dialog is built directly, without the item screen, so the company can be varied
        // while the item and its stored row stay the same.
        TF_Nota_Entrada_Detalhe_Item_Processos d(nullptr, 7412, QStringLiteral("P"), c.empresa);
        screen::show(d);
        EXPECT_DOUBLE_EQ(d.valorTotalDosProcessos(), c.naoRetido);
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& p) {
            auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(p);
            EXPECT_EQ(pesquisa.Query->RecordCount(), c.oferecidos);
            if (c.oferecidos) {
                // The count alone would not tell process 1 from process 2, since companies 1, 2
                // and 3 are each offered one. Companies 1 and 3 must see process 1, company 2 its
                // own.
                EXPECT_EQ(pesquisa.Query->FieldByName(QStringLiteral("ID")).AsInteger(), c.empresa == 2 ? 2 : 1);
            }
            // The search is cancelled, so no process is chosen and the stored row of 25 remains
            // what the next case counts on.
            screen::click(pesquisa.B_Cancela);
        });
        screen::click(d.btnAdiciona);
        d.close();
    }
}

}  // namespace
