// Items of an invoice through the item screen: the entry-tax rules fill and lock the item, the
// save goes through the item screen's frame, and the automatic tax lines follow the items
// while the manual ones stay.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "entry/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "items/U_MsgRegraNaoLocalizada.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"
#include "tests/support/NotasEntrada.h"

#include <QScrollBar>

namespace {

using testing_detalhe::DetalheNotaEntrada;

using testing_detalhe::suprimento;

// Adds to the detail-screen fixture what these tests share: an invoice whose entry taxes are
// automatic, a manual tax line, the tax lines read back as text, and the typing of quantity and
// unit value.
class ItensNotaEntrada : public DetalheNotaEntrada {
protected:
    // A stored invoice of the packaging category (automatic entry taxes), supplier 1 (SP) to company 1 (SP).
    double notaEmbalagens(int numero) {
        const double seq = notaGravada(numero);
        // The category is changed after the invoice is stored and before a test opens the list, so
        // the screen already reads the invoice with category 9.
        db::execSql(banco->conn(),
                    QStringLiteral("UPDATE palun_mat.nota_entrada SET sequencial_categoria_entrada = 9 WHERE sequencial_nota_entrada = :1"),
                    {seq});
        return seq;
    }
    // Inserts a tax line of origin M, which linhas shows as 1/3/1101/0/M. The key 8001 is fixed,
    // so a test can call this once.
    void manual(double seq) {
        db::execSql(banco->conn(),
                    QStringLiteral("INSERT INTO palun_mat.tributacao_entrada (sequencial_tributacao_entrada, sequencial_nota_entrada, "
                                   "codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota, "
                                   "imposto_creditado, origem) VALUES (8001, :1, 1, 3, 1101, 12, 0, 0, 'M')"),
                    {seq});
    }
    // Turns each tax line of the invoice into one string: tax type, kind of taxation, CFOP,
    // credited value and origin. Sorting by that string gives a fixed order, so a whole invoice
    // can be compared with one list.
    QStringList linhas(double seq) {
        QStringList l;
        // The database itself converts the credited value to text, so 1.25 reads 1,25 and 0.41
        // reads ,41 without a leading zero. Expected strings have to be written in that form.
        auto st = banco->conn().prepare(QStringLiteral(
            "SELECT codigo_tipo_imposto || '/' || codigo_tipo_tributacao || '/' || codigo_natureza_operacao || '/' || "
            "imposto_creditado || '/' || origem FROM palun_mat.tributacao_entrada WHERE sequencial_nota_entrada = :1 ORDER BY 1"));
        // Bind positions count from zero, so position 0 fills the parameter :1.
        st->bind(0, seq);
        st->execute();
        while (st->fetch()) l << st->value(0).toString();
        return l;
    }
    // Types the item's quantity and unit value as the clerk does; the taxes follow.
    void digitaValores(TF_Nota_Entrada_Detalhe_Item_Novo& t) {
        // Each field is left after typing, because the calculations run on the exit. 10 units at
        // 2,5 give the 25.00 of goods that the expected taxes are worked out from.
        screen::typeAndLeave(t.DBEdit13, QStringLiteral("10"));
        screen::typeAndLeave(t.DBEdit3, QStringLiteral("2,5"));
    }
};

// Follows one item from the material code to the stored tax lines: the code brings the rules, the
// rules fill and lock the fields, quantity and value give the amounts, and saving regenerates the
// automatic lines beside the manual one.
TEST_F(ItensNotaEntrada, AnItemTypedThroughTheItemScreenTakesTheRulesAndRegeneratesTheAutomaticLines) {
    const double seq = notaEmbalagens(4801);
    manual(seq);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // Set inside the handler and checked after the click. If the item screen never opened, the
        // checks in the handler would not run and nothing else would tell.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            mostrou = true;
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            EXPECT_TRUE(t.vImpostoEntradaAutomatico);
            EXPECT_TRUE(t.btnVisualizaRegrasImpostos->isVisibleTo(&t));
            EXPECT_FALSE(t.DBEdit18->isEnabled()) << "rule-decided fields start locked";
            // Leaving the material code is what looks up and applies the rules; the fields read
            // below are filled by that exit.
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("2"));
            // The item screen edits the dataset of the invoice screen, so the values are read from
            // d and not from t.
            db::Query& item = *d.Q_Item_Entrada;
            EXPECT_EQ(item.FieldByName(QStringLiteral("NOME_MATERIAL")).AsString(), QStringLiteral("Caixa de papelão ondulado 60x40x20"));
            EXPECT_EQ(item.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsInteger(), 2);
            EXPECT_EQ(item.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).AsInteger(), 1101);
            EXPECT_EQ(item.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(), QStringLiteral("020"));
            EXPECT_EQ(item.FieldByName(QStringLiteral("ICMS")).AsFloat(), 18.0);
            EXPECT_EQ(item.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString(), QStringLiteral("000"));
            EXPECT_EQ(item.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).AsString(), QStringLiteral("50"));
            // The item also records which rule decided its ICMS and its PIS/COFINS.
            EXPECT_EQ(item.FieldByName(QStringLiteral("ID_PARAMETRO_IMP_ENT_ICMS")).AsInteger(), 1);
            EXPECT_EQ(item.FieldByName(QStringLiteral("ID_PARAMETRO_IMP_ENT_PISCOFINS")).AsInteger(), 1);
            // Decided by a rule: locked; not decided (the deferral): open.
            for (QWidget* w : {static_cast<QWidget*>(t.DBEdit18), static_cast<QWidget*>(t.b_cfop), static_cast<QWidget*>(t.DBEdit20),
                               static_cast<QWidget*>(t.DBEdit4), static_cast<QWidget*>(t.DBEdit38),
                               static_cast<QWidget*>(t.DBEditAliquotaPis), static_cast<QWidget*>(t.cbIcms)})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_TRUE(t.edtIcmsDiferido->isEnabled());
            // Quantity and value are typed after the rules are in place, so the amounts are
            // calculated with the rates those rules set.
            digitaValores(t);
            EXPECT_EQ(item.FieldByName(QStringLiteral("QUANTIDADE_UND")).AsFloat(), 10.0);
            screen::snapshot(&t, QStringLiteral("item-entrada"));
            screen::click(t.B_Grava);
        });
        screen::click(d.b_add_item);
        EXPECT_TRUE(mostrou);
        // The saved item must appear in the invoice screen's own dataset without reopening the
        // invoice.
        EXPECT_EQ(d.Q_Item_Entrada->RecordCount(), 1);
        screen::snapshot(&d, QStringLiteral("nota-entrada-itens"));
        // A second item starts with the first one's CFOP and ICMS situation.
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).AsInteger(), 1101);
            EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString(), QStringLiteral("020"));
            // The second item already differs from a blank one through its copied defaults, so
            // leaving it asks about changed data. No drops it, and the invoice keeps a single
            // item.
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_add_item);
        screen::click(d.B_Sair);
    });
    // Reads the database and not the screen: the one stored item has the typed quantity and the
    // credit flags for ICMS and IPI, which the test never set by hand.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1 AND credita_icms = 1 "
                                   "AND credita_ipi = 1 AND codigo_material = 2 AND quantidade_und = 10"),
                    {seq}),
              1);
    // The manual line stays; the automatic ones come from the item.
    EXPECT_EQ(linhas(seq), (QStringList{QStringLiteral("1/1/1101/3/A"), QStringLiteral("1/3/1101/0/M"),
                                        QStringLiteral("2/1/1101/1,25/A"), QStringLiteral("3/1/1101/,41/A"),
                                        QStringLiteral("4/1/1101/1,9/A")}));
}

}  // namespace

namespace {

// One case of the posting rules: the values laid over a valid stored item and what saving it must
// answer.
struct CasoRecusa {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores, as GoogleTest rejects other characters.
    const char* nome;
    // Field names and values, set in the order given. An empty list leaves the stored item as it
    // is.
    std::vector<std::pair<const char*, QVariant>> valores;
    const char* mensagem;  // nullptr: the post goes through
    // True when a second save, made in the unattended mode, must raise the fixed exception.
    bool desacompanhadaLevanta;
};

// Joins the invoice fixture with GoogleTest's parameter, so every case runs with its own fixture
// object.
class RecusaItem : public ItensNotaEntrada, public ::testing::WithParamInterface<CasoRecusa> {};

// Sets the case's values on a stored item and saves. An accepted item closes the screen at once; a
// refused one must show its message, stay open and leave the database as it was.
TEST_P(RecusaItem, ThePostingRulesRefuseWithTheirMessageAndStoreNothing) {
    const CasoRecusa& caso = GetParam();
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9102, .numero = 4802}, {suprimento(7001)});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            // The values go straight into the dataset and not through the edit fields, so the
            // rules tested are those that run on posting, not those on a field's exit.
            for (const auto& [campo, valor] : caso.valores) d.Q_Item_Entrada->FieldByName(QLatin1String(campo)).setValue(valor);
            // This marker gives even the case without values something to post. The count at the
            // end looks for it to tell whether the item was stored.
            d.Q_Item_Entrada->FieldByName(QStringLiteral("DETALHES")).setValue(QStringLiteral("alterado"));
            if (!caso.mensagem) {
                screen::click(t.B_Grava);
                return;
            }
            // The message is expected before the click, since it appears while the save is
            // running.
            dialogs().expect(QString::fromUtf8(caso.mensagem));
            screen::click(t.B_Grava);
            EXPECT_TRUE(t.isVisible()) << "a refused item stays on the screen";
            if (caso.desacompanhadaLevanta) {
                // The unattended feed gets the fixed exception instead of the message.
                vImportacaoMultiCTe = true;
                // The same refused item is saved again with the import flag set. No dialog is
                // expected this time; the failure has to arrive in the error list.
                screen::click(t.B_Grava);
                // The flag is global, so it is reset right after the click. Left on, it would
                // change the later saves of this and other tests.
                vImportacaoMultiCTe = false;
                EXPECT_EQ(errors.join(QStringLiteral("|")), QStringLiteral("Multi CTe importado com inconsistências."));
                // The expected exception has been checked, so it is removed from the collected
                // errors.
                errors.clear();
            }
            // The refused item still holds its changes, so leaving the screen asks about them. No
            // discards them, and the count below finds nothing stored.
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_modifica_item);
        screen::click(d.B_Sair);
    });
    // An accepted case leaves one row with the marker and a refused one leaves none.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_item_entrada = 7001 "
                                   "AND detalhes = 'alterado'")),
              caso.mensagem ? 0 : 1);
}

// The deferral is tested on both sides of its upper limit, where 100 passes and 100.01 is refused,
// and just below zero with -0.01. The cases for the CFOP and the warehouse skip the unattended
// save. The function at the end names each test after its case, so a failure shows which rule
// broke.
INSTANTIATE_TEST_SUITE_P(
    Regras, RecusaItem,
    ::testing::Values(
        CasoRecusa{"valido", {}, nullptr, false},
        CasoRecusa{"diferimento_100", {{"ICMS_DIFERIDO", 100.0}}, nullptr, false},
        CasoRecusa{"diferimento_acima",
                   {{"ICMS_DIFERIDO", 100.01}},
                   "Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!",
                   true},
        CasoRecusa{"diferimento_negativo",
                   {{"ICMS_DIFERIDO", -0.01}},
                   "Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!",
                   true},
        CasoRecusa{"estoque_zero", {{"QUANTIDADE_CONVERSAO", 0.0}, {"QUANTIDADE_UND", 0.0}}, "Quantidade de estoque deve ser maior que ZERO!", true},
        CasoRecusa{"uf_exterior", {{"UF_DESEMBARACO", QStringLiteral("EX")}}, "UF do desembaraço deve ser diferente de EX!", true},
        CasoRecusa{"cfop_inexistente",
                   {{"CODIGO_NATUREZA_OPERACAO", 5999.0}},
                   "É necessário informar um CFOP válido! Por favor verifique!",
                   false},
        CasoRecusa{"almoxarifado_sem_estoque",
                   {{"CODIGO_ALMOXARIFADO", 2.0}},
                   "ATENÇÃO: O almoxarifado 2 não pertence a empresa 1, ou não pertence ao material 4! Por favor, verifique! ",
                   false},
        CasoRecusa{"cst_reducao_sem_reducao",
                   {{"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("020")}, {"CODIGO_TIPO_TRIBUTACAO", 1.0}, {"ICMS", 18.0},
                    {"VALOR_ICMS_NFE", 18.0}},
                   "Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a Aliquota de Redução.",
                   true}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// Items whose totals carry IPI (or ST) still compare their goods with the products total, so the
// remainder of the split lands on one item and the shares add up to the discount.
TEST_F(ItensNotaEntrada, TheRemainderOfAHeaderDiscountAlsoLandsWhenTheItemsCarryIpi) {
    // Three items of 33.33 make 99.99 of goods, while the invoice total is 109.99. The difference
    // of 10.00 is the IPI and ST added below: 3.33 + 3.33 + 3.34.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9105, .numero = 4806, .valorTotal = 109.99, .totalProdutos = 99.99},
                                              {suprimento(7111, 33.33, 1), suprimento(7112, 33.33, 1), suprimento(7113, 33.33, 1)});
    // Two items get IPI and the third gets ST, so no item's total equals its goods any more. A
    // split that compared item totals with the products total would no longer match.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.item_entrada SET valor_ipi = 3.33, valor_total = valor_total + 3.33 "
                                              "WHERE sequencial_nota_entrada = :1 AND sequencial_item_entrada <> 7113"),
                {seq});
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.item_entrada SET valor_icms_st = 3.34, valor_total = valor_total + 3.34 "
                                              "WHERE sequencial_item_entrada = 7113"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // Leaving the discount field spreads it. A third of 10.00 is 3.33 after rounding, three of
        // them make 9.99, and one cent is left to place.
        screen::typeAndLeave(d.DBEdit8, QStringLiteral("10"));
        // Leaving with No does not take the shares back; the query below still finds them on the
        // items.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    QList<double> partes;
    auto st = banco->conn().prepare(QStringLiteral("SELECT desconto_nota FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1 "
                                                   "ORDER BY sequencial_item_entrada"));
    st->bind(0, seq);
    st->execute();
    while (st->fetch()) partes << st->value(0).toDouble();
    ASSERT_EQ(partes.size(), 3);
    // The shares must add up to the typed discount with no cent lost.
    EXPECT_DOUBLE_EQ(partes[0] + partes[1] + partes[2], 10.00);
    // No share may fall below 3.33. Together with the sum this puts the spare cent on top of a
    // share, without fixing which item receives it.
    for (double p : partes) EXPECT_GE(p, 3.33);
}

// With a header discount each item's unit value is its own goods net of its share of the
// discount (10 of 100), over its own stock quantity, though both items are of one material.
TEST_F(ItensNotaEntrada, AHeaderDiscountSetsEachItemsUnitValueNetOfItsOwnShare) {
    // The items are 2 units at 30, so 60, and 4 units at 10, so 40. Together they make the 100 of
    // the invoice, and a discount of 10 splits into 6 and 4.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9106, .numero = 4807, .valorTotal = 100, .totalProdutos = 100},
                                              {suprimento(7121, 30, 2), suprimento(7122, 10, 4)});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        screen::typeAndLeave(d.DBEdit8, QStringLiteral("10"));
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    const struct {
        int item;
        double unitario;
    } casos[] = {{7121, 27}, {7122, 9}};  // (60 − 6) / 2, (40 − 4) / 4
    // The two results have to differ: an average over the shared material would be 90 / 6 = 15 for
    // both items.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT valor_unitario FROM palun_mat.item_entrada "
                                                                       "WHERE sequencial_item_entrada = :1"),
                                         {c.item})
                             .toDouble(),
                         c.unitario);
    }
}

// Spreads a discount over three equal items and then generates the taxes. It checks the exact
// share of each item and that the two manual lines survive beside the new automatic ones.
TEST_F(ItensNotaEntrada, AHeaderDiscountSpreadsOverTheItemsWithTheRemainderOnOneAndTheManualLinesStay) {
    using testing_support::TributacaoEntrada;
    // Neither tax line is given an origin here; the count at the end finds both stored as manual.
    const double seq = testing_support::grava(
        banco->conn(), {.sequencial = 9103, .numero = 4803, .valorTotal = 99.99, .totalProdutos = 99.99},
        {suprimento(7101, 33.33, 1), suprimento(7102, 33.33, 1), suprimento(7103, 33.33, 1)},
        {TributacaoEntrada{.sequencial = 8101, .tipoTributacao = 3, .baseCalculo = 12, .aliquota = 0, .impostoCreditado = 0},
         TributacaoEntrada{.sequencial = 8102, .tipoImposto = 20, .baseCalculo = 50, .aliquota = 1.5, .impostoCreditado = 0.75}});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The test stops if the discount field is locked, as typing into it would then prove
        // nothing about the split.
        ASSERT_TRUE(d.DBEdit8->isEnabled());
        screen::typeAndLeave(d.DBEdit8, QStringLiteral("10"));
        // The generate button belongs to the taxes tab, so that tab is brought to the front before
        // the click.
        d.PageControl1->setCurrentIndex(d.TabSheetImpostos->PageIndex());
        screen::click(d.b_gera_tributacao);
        screen::snapshot(&d, QStringLiteral("nota-entrada-impostos"));
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    // Reads the share from the database, so the check does not depend on what the closed screen
    // was showing.
    auto desconto = [&](int item) {
        return db::selectValue(banco->conn(),
                               QStringLiteral("SELECT desconto_nota FROM palun_mat.item_entrada WHERE sequencial_item_entrada = :1"), {item})
            .toDouble();
    };
    // 10.00 over three equal items gives 3.33 each, or 9.99. The missing cent goes to the first
    // item, which makes 3.34.
    EXPECT_DOUBLE_EQ(desconto(7101), 3.34);
    EXPECT_DOUBLE_EQ(desconto(7102), 3.33);
    EXPECT_DOUBLE_EQ(desconto(7103), 3.33);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.tributacao_entrada WHERE sequencial_nota_entrada = :1 AND origem = 'M'"),
                    {seq}),
              2);
    // Checks only that automatic lines exist; their values are compared in the tests with fixed
    // lists.
    EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.tributacao_entrada WHERE sequencial_nota_entrada = :1 AND origem = 'A'"),
                    {seq}),
              0);
}

}  // namespace

namespace {

// Takes away one of the three rule sets and types a material. The missing rule opens a message
// form, and when that closes the item must hold none of the rules, not the two that were found.
TEST_F(ItensNotaEntrada, AMissingRuleShowsOnlyItsBoxAndLeavesTheRuleFieldsEmptyAndLocked) {
    const double seq = notaEmbalagens(4804);
    // Only the IPI rules of category 9 go. ICMS and PIS/COFINS can still be found, which is why
    // their boxes have to stay hidden in the message.
    db::execSql(banco->conn(), QStringLiteral("DELETE FROM palun_fis.parametro_imp_ent_ipi WHERE sequencial_categoria_entrada = 9"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            bool mensagem = false;
            // Registered inside the item screen's handler because this second form opens on top of
            // it, while the material code is being left.
            modal().expect(QStringLiteral("F_MsgRegraNaoLocalizada"), [&](ui::Form& m) {
                mensagem = true;
                auto& msg = static_cast<TF_MsgRegraNaoLocalizada&>(m);
                // isVisibleTo asks whether the box would show inside its form, so a box hidden on
                // purpose is told apart from one whose parent is not on screen.
                EXPECT_FALSE(msg.GroupBoxICMS->isVisibleTo(&msg));
                EXPECT_TRUE(msg.GroupBoxIPI->isVisibleTo(&msg));
                EXPECT_FALSE(msg.GroupBoxPISCOFINS->isVisibleTo(&msg));
                EXPECT_EQ(msg.LabelFornecedorIPI->Caption(), QStringLiteral("1 - Embalagens Paulista Indústria e Comércio Ltda"));
                screen::snapshot(&msg, QStringLiteral("regra-nao-localizada"));
                screen::click(msg.BtnOK);
            });
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("4"));
            // Without this flag the checks on the message form could be skipped unnoticed.
            EXPECT_TRUE(mensagem);
            // The rules that were found are undone too: every rule field empty and locked.
            db::Query& item = *d.Q_Item_Entrada;
            // ICMS and PIS fields are among those checked although their rules exist: a partly
            // filled item must not remain.
            for (const char* c : {"CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA", "ICMS", "SITUACAO_TRIBUTARIA_PIS"})
                EXPECT_TRUE(item.FieldByName(QLatin1String(c)).IsNull()) << c;
            for (QWidget* w : {static_cast<QWidget*>(t.DBEdit18), static_cast<QWidget*>(t.DBEdit4), static_cast<QWidget*>(t.DBEditCstPis)})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            // The cursor goes back to the material code, so another material can be typed at once.
            EXPECT_TRUE(t.DBEdit1->hasFocus());
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_add_item);
        screen::click(d.B_Sair);
    });
}

}  // namespace

namespace {

// Changing the material applies the new rules through the fields' own exits, in the rules'
// order: every value, description and flag that follows a field is as if the clerk had typed it.
TEST_F(ItensNotaEntrada, ChangingTheMaterialRunsTheNewRulesThroughTheFieldsExits) {
    // Gives PIS/COFINS situation 50 the exception flag and two of the deductions, and leaves the
    // others as they are. The checks below can then see each flag copied from the table and not
    // all set together.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_fis.situacao_tributaria_pis_cofins SET possui_excecao_base_pis_cofins = 1, "
                                              "deduz_icms_base_pis = 1, deduz_fecp_base_cofins = 1 WHERE codigo_situacao_pis_cofins = '50'"));
    const double seq = notaEmbalagens(4805);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            db::Query& item = *d.Q_Item_Entrada;
            // These two helpers read the current record at the moment of the call, so the same
            // call gives the new value after the material changes.
            auto n = [&](const char* c) { return item.FieldByName(QLatin1String(c)).AsFloat(); };
            auto s = [&](const char* c) { return item.FieldByName(QLatin1String(c)).AsString(); };
            // The category's general rules: CST 000 at 18 %, IPI 003, PIS/COFINS 70 without credit.
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("4"));
            // With 10 × 2,5 = 25.00 typed under the general rules, ICMS at 18 % is 4.50. This is
            // the starting point the change of material has to replace.
            digitaValores(t);
            EXPECT_EQ(s("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("70"));
            EXPECT_DOUBLE_EQ(n("VALOR_ICMS_NFE"), 4.5);
            // Situation 70 has no exception flag, so the 1 expected later can only come with the
            // change to situation 50.
            EXPECT_DOUBLE_EQ(n("POSSUI_EXCECAO_BASE_PIS_COFINS"), 0);
            // The packaging rule of material 2: CST 020 reduced by 33.33 %, IPI 000 at 5 %, PIS/COFINS 50
            // at 1.65 / 7.6 with credit, credit base 2 and type 101.
            ASSERT_TRUE(screen::focus(t.DBEdit1));
            // Selects the old code first, so that typing 2 replaces the 4 and is not added to it.
            screen::press(Qt::Key_A, Qt::ControlModifier);
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("2"));
            EXPECT_EQ(s("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("020"));
            EXPECT_EQ(s("DESCRICAO_SITUACAO_TRIBUTARIA"), QStringLiteral("Com redução de base de cálculo"));
            EXPECT_DOUBLE_EQ(n("REDUCAO_ICMS"), 33.33);
            // 25.00 less 33.33 % is 16.6675, rounded to 16.67.
            EXPECT_NEAR(n("BASE_CALCULO_ICMS"), 16.67, 1e-9);
            // 18 % of 16.67 is 3.0006, which becomes 3.00. The 4.50 of the first material would
            // mean the value was not calculated again.
            EXPECT_NEAR(n("VALOR_ICMS_NFE"), 3.0, 1e-9) << "the ICMS value follows the reduced base";
            EXPECT_EQ(s("SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("000"));
            EXPECT_EQ(s("DESCRICAO_SITUACAO_IPI"), QStringLiteral("Entrada com recuperação de crédito"));
            EXPECT_DOUBLE_EQ(n("IPI"), 5);
            // The IPI base is the full 25.00, without the ICMS reduction, and 5 % of it is 1.25.
            EXPECT_DOUBLE_EQ(n("BASE_CALCULO_IPI"), 25);
            EXPECT_DOUBLE_EQ(n("VALOR_IPI_NFE"), 1.25);
            EXPECT_EQ(s("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("50"));
            EXPECT_EQ(s("SITUACAO_TRIBUTARIA_COFINS"), QStringLiteral("50"));
            EXPECT_EQ(s("DESCRICAO_SITUACAO_PIS_COFINS"), QStringLiteral("Operação com direito a crédito"));
            EXPECT_DOUBLE_EQ(n("POSSUI_EXCECAO_BASE_PIS_COFINS"), 1) << "the exception flags come with the CST";
            EXPECT_DOUBLE_EQ(n("DEDUZ_ICMS_BASE_PIS"), 1);
            // This flag was not set on the situation, so it must stay 0 while its neighbours are
            // 1.
            EXPECT_DOUBLE_EQ(n("DEDUZ_ICMS_BASE_COFINS"), 0);
            EXPECT_DOUBLE_EQ(n("DEDUZ_FECP_BASE_COFINS"), 1);
            EXPECT_DOUBLE_EQ(n("ALIQUOTA_PERCENTUAL_PIS"), 1.65);
            EXPECT_DOUBLE_EQ(n("ALIQUOTA_PERCENTUAL_COFINS"), 7.6);
            // 1.65 % of 25.00 is 0.4125, and the field on the screen keeps all four decimals.
            EXPECT_NEAR(n("VALOR_PIS_NFE"), 0.4125, 1e-9);
            EXPECT_NEAR(n("VALOR_COFINS_NFE"), 1.9, 1e-9);
            EXPECT_DOUBLE_EQ(n("CODIGO_BASE_CREDITO"), 2);
            EXPECT_EQ(s("DESCRICAO_BASE_CREDITO"), QStringLiteral("Aquisição de bens utilizados como insumo"));
            EXPECT_DOUBLE_EQ(n("CODIGO_TIPO_CREDITO"), 101);
            EXPECT_EQ(s("DESCRICAO_TIPO_CREDITO"), QStringLiteral("Alíquota básica"));
            // With all four taxes credited, each of them is taken off the cost in the unit value
            // below.
            for (const char* c : {"CREDITA_ICMS", "CREDITA_IPI", "CREDITA_PIS", "CREDITA_COFINS"}) EXPECT_DOUBLE_EQ(n(c), 1) << c;
            // 25.00 less IPI 1.25, ICMS 3.00, PIS 0.41 and COFINS 1.90 credited, over 10 units.
            EXPECT_NEAR(n("VALOR_UNITARIO"), 1.844, 1e-9);
            // Decided by the rule: locked; the deferral the rule leaves open: editable.
            for (QWidget* w : {static_cast<QWidget*>(t.DBEdit20), static_cast<QWidget*>(t.DBEdit4), static_cast<QWidget*>(t.DBEdit16),
                               static_cast<QWidget*>(t.DBEdit38), static_cast<QWidget*>(t.DBEdit5),
                               static_cast<QWidget*>(t.DBEditCstPis), static_cast<QWidget*>(t.DBEditAliquotaPis),
                               static_cast<QWidget*>(t.DBEditBaseCredito), static_cast<QWidget*>(t.b_base_credito),
                               static_cast<QWidget*>(t.cbPis)})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_TRUE(t.edtIcmsDiferido->isEnabled());
            // The new item is dropped on leaving, as this test looks at the screen's values and
            // not at what is stored.
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_add_item);
        screen::click(d.B_Sair);
    });
}

// An item keeps two rates for each of the two taxes. The test credits one tax and not the other,
// so the pair differs for COFINS and agrees for PIS.
TEST_F(ItensNotaEntrada, TheStoredPisCofinsRatesAreThoseOfTheCreditedValues) {
    // The packaging rule credits PIS but not COFINS.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_fis.parametro_imp_ent_piscofins SET credita_cofins = 0 "
                                              "WHERE id_parametro_imp_ent_piscofins = 1"));
    const double seq = notaEmbalagens(4808);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("2"));
            digitaValores(t);
            screen::click(t.B_Grava);
        });
        screen::click(d.b_add_item);
        screen::click(d.B_Sair);
    });
    // PIS is credited, so both of its rates are 1.65. COFINS is not, so aliquota_cofins is 0 while
    // aliquota_percentual_cofins keeps the rule's 7.6. The PIS value is stored rounded: 0.4125
    // becomes 0.41.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1 "
                                   "AND credita_pis = 1 AND aliquota_pis = 1.65 AND aliquota_percentual_pis = 1.65 AND valor_pis_nfe = 0.41 "
                                   "AND credita_cofins = 0 AND aliquota_cofins = 0 AND aliquota_percentual_cofins = 7.6"),
                    {seq}),
              1);
}

// Adds a tax line by hand on the taxes tab of an invoice that had none, and checks that it is
// stored with origin M next to the lines the tab generated by itself.
TEST_F(ItensNotaEntrada, AManualLineTypedOnTheTaxesTabIsStoredAsManualWithTheStandardRemark) {
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9104, .numero = 4805}, {suprimento(7201)});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The user's click on the tab (a change by code runs no handler).
        d.PageControl1->setCurrentIndex(d.TabSheetImpostos->PageIndex());
        // The tab shows CFOP 1101 on entry. The new line is expected to be stored with the same
        // code, though the test never types it.
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("1101"));
        EXPECT_FALSE(d.Q_Grid_Tributacao->IsEmpty()) << "entering the tab generates the lines of an invoice without any";
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Tributacao_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Tributacao_Novo&>(f);
            // A new line starts with kind 2. The test changes it to 3 below, so the stored 3
            // cannot be the default.
            EXPECT_EQ(d.Q_Grid_Tributacao->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger(), 2);
            EXPECT_FALSE(t.DBEdit2->isEnabled());
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("40"));
            // The kind is set on the dataset directly and not through the dialog's field, while
            // the base of 40 is typed as a user would.
            d.Q_Grid_Tributacao->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).setValue(3);
            screen::snapshot(&t, QStringLiteral("tributacao-manual"));
            screen::click(t.B_Grava);
        });
        screen::click(d.b_adiciona_tributacao);
        screen::click(d.B_Sair);
    });
    // The count asks for base 40, kind 3 and origin M together, so a generated line cannot be
    // taken for the typed one.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.tributacao_entrada WHERE sequencial_nota_entrada = :1 AND origem = 'M' "
                                   "AND base_calculo = 40 AND codigo_tipo_tributacao = 3 AND codigo_natureza_operacao = 1101"),
                    {seq}),
              1);
}

}  // namespace

namespace {

// Enters an IRRF line in the dialog for other taxes and then generates the taxes again. The typed
// line has to survive because its origin is M.
TEST_F(ItensNotaEntrada, AWithheldTaxTypedInItsDialogIsAManualLineThatProcessarKeeps) {
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9105, .numero = 4806}, {suprimento(7301)});
    // Other taxes are shown for a category with a debit account.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET conta_debito = 1 WHERE sequencial_categoria_entrada = 3"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.TabSheetImpostos->PageIndex());
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo&>(f);
            // Leaving the tax code loads its description and decides whether the retention code
            // panel shows. The code therefore comes first, before the retention code, base and
            // rate.
            screen::typeAndLeave(t.DBEdit4, QStringLiteral("20"));
            EXPECT_EQ(t.DBText3->text(), QStringLiteral("IRRF retido"));
            EXPECT_TRUE(t.PanelCodigoRetencao->isVisibleTo(&t));
            screen::typeAndLeave(t.DBEdit5, QStringLiteral("1708"));
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("50"));
            screen::typeAndLeave(t.DBEdit2, QStringLiteral("1,5"));
            // 50 at 1,5 % gives 0.75, calculated when the rate field is left.
            EXPECT_DOUBLE_EQ(d.Q_Outra_Tributacao->FieldByName(QStringLiteral("IMPOSTO_CREDITADO")).AsFloat(), 0.75);
            screen::snapshot(&t, QStringLiteral("outra-tributacao"));
            screen::click(t.B_Grava);
        });
        screen::click(d.b_add_tributacao);
        // Generating after the manual line was saved is the point of the test: the automatic lines
        // are rebuilt and this one must not be touched.
        screen::click(d.b_gera_tributacao);
        screen::click(d.B_Sair);
    });
    // Retention code 1708 ends up as id_tipo_retencao_irrf = 1, so the line stores the id behind
    // the typed code.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.tributacao_entrada WHERE sequencial_nota_entrada = :1 AND origem = 'M' "
                                   "AND codigo_tipo_imposto = 20 AND destacado = 0 AND id_tipo_retencao_irrf = 1 AND base_calculo = 50"),
                    {seq}),
              1);
}

// Starts from a stored line that lacks its retention code, changes its base and tries to save. The
// save must be refused, and the stored base must stay at 50.
TEST_F(ItensNotaEntrada, AWithheldTaxThatNeedsARetentionCodeIsNotSavedWithoutOne) {
    using testing_support::TributacaoEntrada;
    // An IRRF line stored without its retention code (its type and code are locked once saved).
    const double seq = testing_support::grava(
        banco->conn(), {.sequencial = 9106, .numero = 4807}, {suprimento(7302)},
        {TributacaoEntrada{.sequencial = 8201, .tipoImposto = 20, .baseCalculo = 50, .aliquota = 1.5, .impostoCreditado = 0.75}});
    // As in the test before, the tab shows other taxes once the category has a debit account, and
    // without them there would be no line to modify.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET conta_debito = 1 WHERE sequencial_categoria_entrada = 3"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.TabSheetImpostos->PageIndex());
        ASSERT_TRUE(d.Q_Outra_Tributacao->Locate(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), 8201));
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo"), [&](ui::Form& f) {
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo&>(f);
            EXPECT_TRUE(t.PanelCodigoRetencao->isVisibleTo(&t));
            // With the code locked on a saved line, the user cannot fill it in here, and the save
            // has to be refused.
            EXPECT_FALSE(t.DBEdit5->isEnabled());
            // The old base is selected and overwritten with 40, which gives the line a change to
            // save.
            screen::focus(t.DBEdit1);
            screen::press(Qt::Key_A, Qt::ControlModifier);
            screen::typeAndLeave(t.DBEdit1, QStringLiteral("40"));
            dialogs().expect(QStringLiteral("Atenção! É obrigatório informar o Código de Retenção. Por favor verifique."));
            screen::click(t.B_Grava);
            EXPECT_TRUE(t.isVisible()) << "the line stays in the dialog";
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_modifica_tributacao);
        screen::click(d.B_Sair);
    });
    // Base 50 shows that neither the refused save nor leaving with No stored the 40.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.tributacao_entrada WHERE sequencial_tributacao_entrada = 8201 "
                                   "AND base_calculo = 50")),
              1);
}

}  // namespace

namespace {

// A returned item is named as the return bulletin of the invoice names its product: the export
// description when the product left in a container of the returned order, else the invoicing
// description; an item of no bulletin keeps the material's name.
TEST_F(ItensNotaEntrada, AReturnedItemIsNamedAsItsReturnBulletinNamesTheProduct) {
    // Three items, one for each way of finding the name: by the export description, by the
    // invoicing description, and by the material's own name.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9109, .numero = 4810, .valorTotal = 30, .totalProdutos = 30},
                                              {suprimento(7601, 10, 1), suprimento(7602, 10, 1), suprimento(7603, 10, 1)});
    auto sql = [&](const QString& s) { db::execSql(banco->conn(), s); };
    // Each item gets a different material, so the products below can be matched to the items one
    // to one. No product is created for material 5, which leaves 7603 with the material's name.
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET codigo_material = CASE sequencial_item_entrada WHEN 7601 THEN 2 WHEN 7602 THEN 3 "
                       "ELSE 5 END WHERE sequencial_nota_entrada = 9109"));
    // The three descriptions of a product all differ, so the name shown tells which of them was
    // used.
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, descricao_exportacao, "
                       "descricao_faturamento) VALUES (801, 2, 'Caixa 60x40', 'CARDBOARD BOX 60X40', 'Caixa de papelão 60x40 (faturamento)')"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, descricao_exportacao, "
                       "descricao_faturamento) VALUES (802, 3, 'Filme 300', 'VACUUM FILM 300', 'Filme para vácuo 300 mm (faturamento)')"));
    // The bulletin ties the invoice to order 3300, and only containers of that order count for the
    // export description.
    sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, operacao, "
                       "sequencial_nota_entrada) VALUES (56, 3300, 'P', 9109)"));
    sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, sequencial_produto) VALUES (56, 801)"));
    sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, sequencial_produto) VALUES (56, 802)"));
    // Only the box left in a container of the order.
    sql(QStringLiteral("INSERT INTO palun_ven.container_produto (id_container_produto, sequencial_pedido, sequencial_produto) "
                       "VALUES (1, 3300, 801)"));
    // The film did leave in a container, but of order 3399 and not 3300. It must keep the
    // invoicing description, so a lookup by product alone would fail here.
    sql(QStringLiteral("INSERT INTO palun_ven.container_produto (id_container_produto, sequencial_pedido, sequencial_produto) "
                       "VALUES (2, 3399, 802)"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.TabSheetItens->PageIndex());
        const struct {
            int item;
            const char* nome;
        } casos[] = {{7601, "CARDBOARD BOX 60X40"}, {7602, "Filme para vácuo 300 mm (faturamento)"}, {7603, "Sal grosso para charque"}};
        // Each name is checked twice, in the dataset and as the grid displays it.
        ui::DBGrid& g = *d.grd_ItensEntrada;
        for (const auto& c : casos) {
            SCOPED_TRACE(c.item);
            ASSERT_TRUE(d.Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), c.item));
            EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("NOME_MATERIAL")).AsString(), QString::fromUtf8(c.nome));
            // Guards the loop below: if the row were not displayed, no name would be compared and
            // the case would pass unnoticed.
            bool visto = false;
            for (const ui::GridRow& r : g.DisplayedRows())
                if (r.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble() == c.item) {
                    EXPECT_EQ(r.text(*g.columnByField(QStringLiteral("NOME_MATERIAL"))), QString::fromUtf8(c.nome));
                    visto = true;
                }
            EXPECT_TRUE(visto);
        }
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The selection box is the items grid's only input: the space bar ticks it ('1') and unticks it
// ('0'), the row posted at once and none of the item's rules run; it cannot be ticked while the
// item is being edited; the delete removes the ticked items only.
TEST_F(ItensNotaEntrada, OnlyTheSelectionBoxIsTickedInTheGridAndTheDeleteTakesTheTickedItems) {
    // Three items, of which the middle one gets ticked, so a delete that took the first or the
    // last row would show up.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9108, .numero = 4809, .valorTotal = 30, .totalProdutos = 30},
                                              {suprimento(7501, 10, 1), suprimento(7502, 10, 1), suprimento(7503, 10, 1)});
    // The tax lines before any tick. Posting a row normally brings them up to date, so finding
    // them unchanged later shows that the tick ran none of that.
    const QStringList antes = linhas(seq);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.TabSheetItens->PageIndex());
        ui::DBGrid& g = *d.grd_ItensEntrada;
        db::Query& itens = *d.Q_Item_Entrada;
        const int caixa = g.columnByField(QStringLiteral("SELECIONADO"))->Index();
        int linha = -1;
        // Finds the model row of item 7502 through the displayed rows; it must exist, or the index
        // built from -1 below would be invalid.
        for (const ui::GridRow& r : g.DisplayedRows())
            if (r.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble() == 7502) linha = r.dataRow();  // no groups or levels
        ASSERT_GE(linha, 0);
        // Goes through the visible columns and asks the model which cells accept input. Only the
        // box may be editable or checkable; the rest of the grid is for reading.
        for (ui::GridColumn* c : g.VisibleColumns())
            EXPECT_EQ(bool(g.model().flags(g.model().index(linha, c->Index())) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)),
                      c->Index() == caixa)
                << c->FieldName().toStdString();
        // The space bar acts on the current cell, so the box of item 7502 is made current and the
        // grid takes the focus before any key is pressed.
        g.setCurrentIndex(g.model().index(linha, caixa));
        ASSERT_TRUE(screen::focus(&g));
        // Three presses give 1, 0 and 1 again, so the item is left ticked for the delete further
        // down.
        for (const char* esperado : {"1", "0", "1"}) {
            screen::press(Qt::Key_Space);
            EXPECT_EQ(itens.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).AsInteger(), 7502);
            EXPECT_EQ(itens.FieldByName(QStringLiteral("SELECIONADO")).AsString(), QLatin1String(esperado));
            // Browse state means the row was posted by the key press itself and no edit is left
            // open.
            EXPECT_EQ(itens.State(), db::DataSetState::Browse);
        }
        EXPECT_EQ(linhas(seq), antes);
        // An open edit takes away the checkable flag, and cancelling it gives the flag back. A
        // tick posts the row, so allowing it here would also post the half-finished edit.
        itens.Edit();
        EXPECT_FALSE(g.model().flags(g.model().index(linha, caixa)) & Qt::ItemIsUserCheckable);
        itens.Cancel();
        EXPECT_TRUE(g.model().flags(g.model().index(linha, caixa)) & Qt::ItemIsUserCheckable);
        dialogs().expect(QStringLiteral("Deseja excluir todos os registros selecionados?"), ui::mrYes);
        // 7502 is the only ticked item, so three records become two.
        screen::click(d.b_exclui_item);
        EXPECT_EQ(itens.RecordCount(), 2);
        screen::snapshot(&d, QStringLiteral("nota-entrada-itens-selecao"));
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 2);
    // The count of two does not say which item went; this line shows that it was the ticked one.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_item_entrada = 7502")), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Thirty items with ICMS, ST, DIFAL and PIS/COFINS of their own: the items tab shows one band per tax.
TEST_F(ItensNotaEntrada, TheItemsTabShowsEveryTaxInItsOwnBand) {
    // The values run from 10 to 39, and 30 × (10 + 39) / 2 = 735, which is both the invoice total
    // and the products total.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9107, .numero = 4808, .valorTotal = 735, .totalProdutos = 735});
    for (int i = 0; i < 30; ++i) testing_support::grava(banco->conn(), seq, suprimento(7400 + i, 10 + i, 1));
    auto sql = [&](const QString& s) { db::execSql(banco->conn(), s); };
    // The updates pick items by the remainder of their number, so the taxes fall on different
    // rows. Item 7402 has remainder 1 by three and is even, so it gets ST and PIS/COFINS, and it
    // also receives the DIFAL values below.
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET base_calculo_icms = valor_total, icms = 18, reducao_icms = 33.3333, "
                       "valor_icms_nfe = ROUND(valor_total * 0.18, 2) WHERE sequencial_nota_entrada = 9107 AND MOD(sequencial_item_entrada, 3) = 0"));
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET base_calculo_icms_st = valor_total * 1.4, aliquota_icms_st = 18, "
                       "valor_icms_st = 1.23 WHERE sequencial_nota_entrada = 9107 AND MOD(sequencial_item_entrada, 3) = 1"));
    // 1234.5 has a thousand and a single decimal, so the display check below covers both the
    // separator and the padding to two decimals.
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET difal_base_icms_destino = 1234.5, difal_aliquota_icms_destino = 18, "
                       "difal_aliquota_interestadual = 12, difal_valor_icms_inicio = 0, difal_valor_icms_destino = 74.07, "
                       "difal_valor_combate_pobreza = 12.35 WHERE sequencial_item_entrada = 7402"));
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET situacao_tributaria_pis = '50', situacao_tributaria_cofins = '50', "
                       "base_calculo_pis = valor_total, base_calculo_cofins = valor_total, aliquota_percentual_pis = 1.65, "
                       "aliquota_percentual_cofins = 7.6 WHERE sequencial_nota_entrada = 9107 AND MOD(sequencial_item_entrada, 2) = 0"));
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) "
                       "VALUES (901, 1, 311020, 'Embalagens')"));
    // The account is tied to the invoice through its cost line for the full 735, and the grid
    // shows it on the item rows.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada_custo (id_nota_entrada_custo, sequencial_nota_entrada, codigo_conta_contabil, "
                       "valor, origem) VALUES (77, 9107, 901, 735, 'M')"));
    sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, operacao) "
                       "VALUES (55, 3210, 'I')"));
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET id_boletim_ocorrencia_dev = 55 WHERE sequencial_item_entrada = 7400"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.TabSheetItens->PageIndex());
        ui::DBGrid& g = *d.grd_ItensEntrada;
        // The second band has an empty caption. Its columns therefore read as ":FIELD" in the list
        // built below, as with the account column.
        const QStringList bandas{QStringLiteral("Produto"), QString(), QStringLiteral("ICMS"), QStringLiteral("ST"), QStringLiteral("IPI"),
                                 QStringLiteral("DIFAL"), QStringLiteral("PIS/PASEP"), QStringLiteral("COFINS")};
        // The number of bands is settled first, because the loop indexes the expected captions by
        // band.
        ASSERT_EQ(g.BandCount(), bandas.size());
        for (int b = 0; b < g.BandCount(); ++b) EXPECT_EQ(g.BandCaption(b), bandas[b]);
        QStringList porBanda;
        // Pairs each visible column with its band's caption, so a column that moved to another
        // band fails even if it is still shown.
        for (ui::GridColumn* c : g.VisibleColumns()) porBanda << g.BandCaption(c->Band()) + QStringLiteral(":") + c->FieldName();
        EXPECT_EQ(porBanda.mid(0, 3).join(QLatin1Char(' ')),
                  QStringLiteral("Produto:SELECIONADO Produto:CODIGO_MATERIAL Produto:NOME_MATERIAL"));
        EXPECT_TRUE(porBanda.contains(QStringLiteral(":CODIGO_CONTA_CONTABIL")));
        // The item's key is part of the rows, which the tests read it from, but it is not a
        // visible column.
        EXPECT_FALSE(porBanda.contains(QStringLiteral(":SEQUENCIAL_ITEM_ENTRADA")));
        for (const char* c : {"ST:BASE_CALCULO_ICMS_ST", "ST:ALIQUOTA_ICMS_ST", "ST:ALIQUOTA_REDUCAO_ICMS_ST", "ST:VALOR_ICMS_ST",
                              "DIFAL:DIFAL_BASE_ICMS_DESTINO", "DIFAL:DIFAL_ALIQUOTA_ICMS_DESTINO", "DIFAL:DIFAL_ALIQUOTA_REDUCAO_DESTINO",
                              "DIFAL:DIFAL_ALIQUOTA_INTERESTADUAL", "DIFAL:DIFAL_VALOR_ICMS_INICIO", "DIFAL:DIFAL_VALOR_ICMS_DESTINO",
                              "DIFAL:DIFAL_VALOR_COMBATE_POBREZA", "PIS/PASEP:SITUACAO_TRIBUTARIA_PIS", "PIS/PASEP:ALIQUOTA_PERCENTUAL_PIS",
                              "PIS/PASEP:BASE_PIS_MI", "PIS/PASEP:VALOR_CREDITO_PIS", "COFINS:SITUACAO_TRIBUTARIA_COFINS",
                              "COFINS:BASE_CALCULO_COFINS", "COFINS:VALOR_CREDITO_COFINS", "IPI:VALOR_IPI_OUTRAS", "ICMS:VALOR_ICMS_OUTRAS"})
            EXPECT_TRUE(porBanda.contains(QLatin1String(c))) << c;
        // The total of visible columns catches one added or lost outside the names listed above; a
        // wanted change to the grid has to change this number too.
        EXPECT_EQ(porBanda.size(), 57);
        g.FitColumnsToContents();
        screen::snapshot(&d, QStringLiteral("nota-entrada-itens-bandas"));
        // Scrolls the last DIFAL column into view so that the second snapshot shows that band.
        for (int i = 0; i < g.ColumnCount(); ++i)
            if (g.Columns(i).FieldName() == QLatin1String("DIFAL_VALOR_COMBATE_POBREZA")) g.scrollTo(g.model().index(2, i));
        screen::snapshot(&d, QStringLiteral("nota-entrada-itens-bandas-difal"));
        ASSERT_TRUE(d.Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), 7402));
        // The rows are kept in a local list because the pointer found below points into it.
        // Pointing into a temporary result would leave it dangling after the loop.
        const auto linhas = g.DisplayedRows();
        const ui::GridRow* linha = nullptr;
        for (const ui::GridRow& r : linhas)
            if (r.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble() == 7402) linha = &r;
        ASSERT_NE(linha, nullptr);
        // Amounts show two decimals and rates four, with a comma for decimals and a dot for
        // thousands: 1234.5 reads 1.234,50 and 18 reads 18,0000.
        EXPECT_EQ(linha->text(*g.columnByField(QStringLiteral("DIFAL_BASE_ICMS_DESTINO"))), QStringLiteral("1.234,50"));
        EXPECT_EQ(linha->text(*g.columnByField(QStringLiteral("DIFAL_ALIQUOTA_ICMS_DESTINO"))), QStringLiteral("18,0000"));
        EXPECT_EQ(linha->text(*g.columnByField(QStringLiteral("DIFAL_VALOR_COMBATE_POBREZA"))), QStringLiteral("12,35"));
        EXPECT_EQ(linha->text(*g.columnByField(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS"))), QStringLiteral("1,6500"));
        EXPECT_EQ(linha->text(*g.columnByField(QStringLiteral("CODIGO_CONTA_CONTABIL"))), QStringLiteral("311020"));
        ASSERT_TRUE(d.Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), 7400));
        EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("DESC_BOLETIM")).AsString(), QStringLiteral("Pedido: 3210 - Integral"));
        screen::click(d.B_Sair);
    });
}

}  // namespace

namespace {

// Thirty items scrolled to the last taxes and the last rows: the product band stays pinned on
// the left, each pinned row beside its own taxes.
TEST_F(ItensNotaEntrada, TheProductBandStaysPinnedBesideItsRowsWhileTheTaxesScroll) {
    // Thirty items are enough for the last rows to need scrolling; their values again add up to
    // 735.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9108, .numero = 4809, .valorTotal = 735, .totalProdutos = 735});
    for (int i = 0; i < 30; ++i) testing_support::grava(banco->conn(), seq, suprimento(7500 + i, 10 + i, 1));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentIndex(d.TabSheetItens->PageIndex());
        // Lets the layout finish before positions are measured, as the checks below depend on real
        // widths and heights.
        screen::settle();
        ui::DBGrid& g = *d.grd_ItensEntrada;
        // The pinned columns are drawn by a second table view of the grid's own, so keeping two
        // views in step is what this test is about.
        QTableView* f = g.FrozenView();
        ASSERT_NE(f, nullptr);
        QStringList fixas;
        for (int c = 0; c < g.ColumnCount(); ++c)
            if (g.IsFrozenColumn(c)) fixas << g.Columns(c).FieldName();
        EXPECT_EQ(fixas, (QStringList{"SELECIONADO", "CODIGO_MATERIAL", "NOME_MATERIAL"}));
        // Both bars go to their maximum, which puts the last taxes and the last rows on the screen
        // together.
        g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        screen::settle();
        const int nome = g.columnByField(QStringLiteral("NOME_MATERIAL"))->Index();
        // The right edge of the grid's own name column lies left of the viewport, so the name
        // still readable on screen comes from the pinned view.
        EXPECT_LT(g.columnViewportPosition(nome) + g.columnWidth(nome), 0);  // the grid's own product cells are out of sight
        EXPECT_TRUE(f->isVisible());
        const int altura = g.viewport()->height();
        int ultima = -1;
        // Samples the top, the middle and the bottom of the viewport, because rows that are out of
        // step by a fraction may still agree at one height.
        for (const int y : {2, altura / 2, altura - 3}) {
            SCOPED_TRACE(y);
            // Takes the pinned cell and the tax cell at the same height: one just inside the name
            // column, the other near the right edge of the grid.
            const QModelIndex fixa = f->indexAt(QPoint(f->columnViewportPosition(nome) + 5, y));
            const QModelIndex imposto = g.indexAt(QPoint(g.viewport()->width() - 5, y));
            ASSERT_TRUE(fixa.isValid());
            EXPECT_EQ(fixa.row(), imposto.row());
            EXPECT_FALSE(fixa.data().toString().isEmpty());
            // The pinned name must equal the name in the tax cell's own row, read through the
            // model, so the two halves belong to one item.
            EXPECT_EQ(fixa.data().toString(), imposto.siblingAtColumn(nome).data().toString());
            ultima = fixa.row();
        }
        // Rows count from zero, so 29 is the last of thirty. It shows that the vertical scroll
        // reached the end and the rows were not compared at their starting position.
        EXPECT_EQ(ultima, 29);
        screen::snapshot(&d, QStringLiteral("nota-entrada-itens-produto-fixo"));
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
