// The asset, CIAP, batch and import tabs of the item screen, driven as a clerk does on a stored
// item of an invoice whose category asks for them.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "platform/ui/ValueEdits.h"

#include <QLineEdit>

namespace {

using testing_detalhe::suprimento;
using Tela = TF_Nota_Entrada_Detalhe_Item_Novo;

// The tests set the category first, store an invoice with one item, then work inside naTela and
// read the tables once the screens are closed. The category comes first because the item screen
// chooses its tabs from it.
class AbasItem : public testing_detalhe::DetalheNotaEntrada {
protected:
    // Category 3 (the invoices' default) with asset control under the operation.
    void patrimonio(const char* operacao) {
        // The operation letter decides which asset pages and edits appear; the tests use A, T and
        // R. The change applies to the category, so it holds for every invoice of category 3 until
        // the next call.
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET controle_patrimonial = 1, operacao_controle_patrimonial = :1 "
                           "WHERE sequencial_categoria_entrada = 3"),
            {QLatin1String(operacao)});
    }
    double notaComItem(int numero, const testing_support::ItemEntrada& i) {
        // The key is 9200 plus the last two digits of the number, so 7101 becomes 9201 and 7113
        // becomes 9213. Two invoices of one test must differ in those digits; 7101 and 7201 would
        // collide.
        return testing_support::grava(banco->conn(), {.sequencial = 9200.0 + numero % 100, .numero = numero}, {i});
    }
    // Opens the stored item of the invoice in the item screen and runs step there.
    void naTela(double nota, const std::function<void(Tela&, TF_Nota_Entrada_Detalhe_Novo&)>& step) {
        abreLista();
        posiciona(nota);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            bool mostrou = false;
            // The click further down does not return until the item screen closes, so the handler
            // has to be in place before it. The flag then shows that the step really ran.
            modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
                mostrou = true;
                step(static_cast<Tela&>(f), d);
            });
            screen::click(d.b_modifica_item);
            EXPECT_TRUE(mostrou);
            // Each step closes the item screen itself with B_Grava or B_Sair and queues the
            // dialogs that brings; only the invoice's detail screen is left to close here.
            screen::click(d.B_Sair);
        });
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    // Returns the first column of each row as text. Queries that check several columns join them
    // with slashes into one, and give an ORDER BY where the order of the rows matters.
    QStringList linhas(const QString& s, const QList<db::Variant>& v = {}) {
        QStringList l;
        auto st = banco->conn().prepare(s);
        for (int i = 0; i < v.size(); ++i) st->bind(i, v[i]);
        st->execute();
        while (st->fetch()) l << st->value(0).toString();
        return l;
    }
    // Replaces what an edit holds by the text, as a clerk selecting it and typing.
    static void digita(QWidget* edit, const QString& texto) {
        screen::focus(edit);
        // Without the selection the new text would be added to the old. Widgets that are not line
        // edits skip this step and simply receive the keys.
        if (auto* e = qobject_cast<QLineEdit*>(edit)) e->selectAll();
        screen::type(edit, texto);
        // Leaving is part of typing: the checks and calculations of these edits run when the focus
        // goes, so a value merely typed would have no effect yet.
        screen::leave();
    }
    // Chooses the item of a drop-down list with the keyboard, as the clerk does, and leaves it.
    static void escolhe(ui::ComboBox* lista, int indice) {
        screen::focus(lista);
        // The list is put one item short and the Down key makes the last step, so the choice comes
        // from the keyboard like a clerk's. For index 3 it starts at 2.
        lista->setItemIndex(indice - 1);
        screen::press(Qt::Key_Down);
        screen::leave();
    }
    // The clerk picks the tab (its change handler runs).
    static void escolheAba(ui::TabSheet* aba) {
        aba->pageControl()->setCurrentWidget(aba);
        screen::settle();
    }
    static void abre(ui::TabSheet* aba) {
        // Brings a page to the front through the page control's own property. Steps that depend on
        // the tab's change handler use escolheAba instead.
        aba->pageControl()->setActivePage(aba);
        screen::settle();
    }
};

TEST_F(AbasItem, OperationAProposesTheFirstCodeRefusesATakenOneAndTheSaveRegistersTheUnits) {
    // The category must ask for asset control before the item screen opens, since the asset tab is
    // offered according to it.
    patrimonio("A");
    const double nota = notaComItem(7101, suprimento(71011, 50, 2));
    // An asset with code 7 is already registered for the company. It serves twice: as the highest
    // code, which makes 8 the proposal, and as the taken code the clerk tries.
    sql(QStringLiteral("INSERT INTO palun_fis.bem (id_bem, codigo_bem, codigo_empresa, descricao) VALUES (900, 7, 1, 'Outro')"));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_TRUE(t.TabSheet1->TabVisible());
        EXPECT_FALSE(t.TabSheet7->TabVisible()) << "the aggregate page is for a single unit";
        EXPECT_FALSE(t.DBEdit29->isVisibleTo(&t));
        abre(t.TabSheet1);
        // Entering the empty edit is what triggers the proposal, so nothing is typed before the 8
        // is checked.
        screen::focus(t.DBEdit34);
        EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_BEM_INICIAL")).AsInteger(), 8) << "the next code of the register";
        dialogs().expect(QStringLiteral("O Código do Bem informado já existe! Por favor verifique"));
        digita(t.DBEdit34, QStringLiteral("7"));
        // The focus stays in the edit after the refusal, so the clerk cannot move on with a code
        // that belongs to another asset.
        EXPECT_TRUE(t.DBEdit34->hasFocus()) << "a taken code keeps the edit";
        // The code typed is that of the first unit. The item has two units, so the save registers
        // 31 and 32, both with the description typed below.
        digita(t.DBEdit34, QStringLiteral("31"));
        digita(t.DBEdit21, QStringLiteral("Compressor"));
        screen::snapshot(&t, QStringLiteral("item-patrimonio"));
        // No split over cost objects yet: the close asks whether to go on.
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        // The question about the cost split is answered "Yes", which lets the save go on and
        // register the assets although no split was entered.
        screen::click(t.B_Grava);
    });
    // The join brings in the item's own link rows as well, so the result shows that each new asset
    // got its link, numbered 1 and 2 in the order of the codes.
    EXPECT_EQ(linhas(QStringLiteral("SELECT b.codigo_bem || '/' || b.descricao || '/' || e.id_item_entrada_bem FROM palun_fis.bem b "
                                    "LEFT JOIN palun_mat.item_entrada_bem e ON e.id_bem = b.id_bem "
                                    "WHERE b.sequencial_item_entrada = 71011 ORDER BY b.codigo_bem")),
              (QStringList{QStringLiteral("31/Compressor/1"), QStringLiteral("32/Compressor/2")}));
}

TEST_F(AbasItem, TheAggregatePageAndTheDepreciationBaseFollowThePurchaseQuantityTyped) {
    patrimonio("A");
    const double nota = notaComItem(7103, suprimento(71031, 50, 2));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_FALSE(t.TabSheet7->TabVisible());
        // The page must react to the quantity while the screen is open, not just to the one
        // stored. At 2 it was hidden; 1 shows it, and the 3 typed later hides it again.
        digita(t.DBEdit13, QStringLiteral("1"));
        EXPECT_TRUE(t.TabSheet7->TabVisible()) << "one unit may be aggregated to another asset";
        db::Query& item = *d.Q_Item_Entrada;
        // The check for a value above zero comes first, because the equality after it would also
        // hold if both the cost and the base were 0.
        EXPECT_GT(item.FieldByName(QStringLiteral("VALOR_UNITARIO")).AsFloat(), 0);
        EXPECT_DOUBLE_EQ(item.FieldByName(QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM")).AsFloat(),
                         item.FieldByName(QStringLiteral("VALOR_UNITARIO")).AsFloat())
            << "the depreciation base follows the unit cost";
        digita(t.DBEdit13, QStringLiteral("3"));
        EXPECT_FALSE(t.TabSheet7->TabVisible());
        // The two questions come in this order at the close: first the missing split, where "Yes"
        // goes on, then the changed data, where "No" drops the edits.
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
}

TEST_F(AbasItem, TheSplitOverCostObjectsGivesTheAssetsTheirCostObjectInIdOrderAtClose) {
    patrimonio("A");
    const double nota = notaComItem(7102, suprimento(71021, 50, 5));
    // The five units are already registered, with ids 801 to 805 and codes 51 to 55 and no cost
    // object, so the close only has to share out the cost objects among them.
    for (int i = 1; i <= 5; ++i)
        sql(QStringLiteral("INSERT INTO palun_fis.bem (id_bem, codigo_bem, codigo_empresa, sequencial_item_entrada) VALUES (:1, :2, 1, 71021)"),
            {800 + i, 50 + i});
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo&) {
        abre(t.TabSheet1);
        abre(t.TabSheet5);
        EXPECT_EQ(t.pcLocalizacao->ActivePage(), t.TabSheet9);
        // 2 units for object 10 and 3 for object 20 cover the item's 5 exactly, which is why the
        // close below brings no question about the sum.
        for (auto [objeto, quantidade] : {std::pair{10, 2}, std::pair{20, 3}}) {
            screen::click(t.b_AdicionaHistorico);
            db::Query& q = *t.Q_Localizacao_Bem;
            // Setting the code must look up the object's name at once, as the clerk sees it in the
            // row before posting.
            q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(objeto);
            EXPECT_FALSE(q.FieldByName(QStringLiteral("DESCRICAO")).AsString().isEmpty()) << "the cost object's name";
            q.FieldByName(QStringLiteral("QUANTIDADE")).setValue(quantidade);
            q.Post();
        }
        // The running total follows the posted rows, 2 + 3; it is what is measured against the
        // item's quantity.
        EXPECT_EQ(t.qtde_objeto, 5);
        screen::snapshot(&t, QStringLiteral("item-patrimonio-objeto-custo"));
        // The answer is "No" and the assets still receive their cost objects, as the query below
        // shows. The sharing out at the close does not depend on the item's other edits being
        // saved.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
    // Quantities are used up in id order: object 10 takes 801 and 802, then object 20 takes 803 to
    // 805.
    EXPECT_EQ(linhas(QStringLiteral("SELECT codigo_objeto_custo FROM palun_fis.bem WHERE sequencial_item_entrada = 71021 ORDER BY id_bem")),
              (QStringList{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("20")}));
}

TEST_F(AbasItem, TheAggregatePageIsOfferedOnlyForOneUnitUnderOperationA) {
    // Each row gives the operation and quantity and whether the aggregate page and the series page
    // must appear. The two A rows differ in quantity alone, and A and T with one unit differ in
    // operation alone, so each condition is seen by itself.
    const struct {
        const char* operacao;
        double quantidade;
        bool agregado, serie;
    } casos[] = {{"A", 1, true, true}, {"A", 2, false, true}, {"T", 1, false, true}, {"R", 1, false, false}};
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.operacao) + " " + std::to_string(caso.quantidade));
        patrimonio(caso.operacao);
        const double nota = notaComItem(7110 + n, suprimento(71100 + n, 50, caso.quantidade));
        // The counter is raised after both uses, so the invoice number and the item key of a case
        // share the same offset and no case meets the rows of another.
        ++n;
        naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo&) {
            EXPECT_EQ(t.TabSheet7->TabVisible(), caso.agregado);
            EXPECT_EQ(t.tsSeriePlaca->TabVisible(), caso.serie);
            EXPECT_EQ(t.DBEdit29->isVisibleTo(&t), !caso.serie) << "the existing asset's code only for operation R";
            // The split question belongs to the operations that show the series page, A and T.
            // Under R the close goes straight to the question about changed data, so queuing the
            // first one there would leave it unanswered.
            if (caso.serie) dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        // The list form is discarded between cases, so the next one builds it anew and does not
        // inherit its rows or state. The global pointer is cleared before the form is freed, so it
        // never refers to a destroyed form.
        if (F_Nota_Entrada_Novo) {
            TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
            F_Nota_Entrada_Novo = nullptr;
            ui::Free(l);
        }
    }
}

// Follows one credit through its whole life: proposal, a shorter plan, generated rows, a later
// change that no longer agrees with them, and the save once the two agree again.
TEST_F(AbasItem, ACiapCreditOfThreeInstalmentsIsProposedGeneratedAndChecked) {
    patrimonio("T");
    const double nota = notaComItem(7103, suprimento(71031, 150, 1));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        abre(t.TabSheet1);
        screen::click(t.cbGerarCIAP);
        EXPECT_TRUE(t.DBValorCredito->isVisibleTo(&t));
        EXPECT_TRUE(t.cbNumeroParcela->isVisibleTo(&t));
        // Typing the credit proposes the full plan: 48 instalments and an original value equal to
        // the credit, here 100.
        digita(t.DBValorCredito, QStringLiteral("100"));
        EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).AsInteger(), 48);
        EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")).AsFloat(), 100.0);
        // 100 / 3 is rounded to 33.333. Choosing fewer than 48 also clears the proposed original
        // value, because part of the credit no longer covers the whole.
        escolhe(t.cbNumeroParcela, 3);
        EXPECT_DOUBLE_EQ(t.edtValorParcela->Value(), 33.333) << "three decimals";
        EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")).AsFloat(), 0.0)
            << "fewer than 48 instalments: the original value must be typed";
        digita(t.dbeValorOriginalCiap, QStringLiteral("120"));
        // With the instalment at 0 the generator works the amount out itself. Two rows get 33.333
        // and the last gets what is left, 100 − 66.666 = 33.334, so the sum is exactly the credit.
        t.edtValorParcela->setValue(0);
        screen::click(t.bGerarParcelas);
        abre(t.tsCiap);
        EXPECT_EQ(t.Q_CiapBem->RecordCount(), 3);
        screen::snapshot(&t, QStringLiteral("item-ciap"));
        // Changing the credit afterwards leaves the instalments behind: the save refuses.
        abre(t.TabSheet1);
        // The generated rows are not recalculated when the credit changes: they still add up to
        // 100 against a credit of 90.
        digita(t.DBValorCredito, QStringLiteral("90"));
        dialogs().expect(QStringLiteral("A Soma das parcelas do CIAP (R$ 100,00) não confere com o valor do Crédito (R$ 90,00)."));
        screen::click(t.B_Grava);
        // A refused save leaves the screen open, so the clerk can bring the credit back to the sum
        // of the rows, as the next step does.
        EXPECT_TRUE(t.isVisible());
        digita(t.DBValorCredito, QStringLiteral("100"));
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        screen::click(t.B_Grava);
    });
    // The rounding remainder is expected in the last row, so the order by instalment number is
    // part of the check.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TO_CHAR(valor) FROM palun_mat.item_entrada_bem_ciap WHERE sequencial_item_entrada = 71031 "
                                    "ORDER BY numero_parcela")),
              (QStringList{QStringLiteral("33,333"), QStringLiteral("33,333"), QStringLiteral("33,334")}));
    // The item keeps the choices made on the screen, 3 instalments and the typed original value of
    // 120, not the proposal of 48 and 100.
    EXPECT_EQ(linhas(QStringLiteral("SELECT numero_parcela_ciap_bem || '/' || valor_original_ciap_bem FROM palun_mat.item_entrada "
                                    "WHERE sequencial_item_entrada = 71031")),
              QStringList{QStringLiteral("3/120")});
}

// The last instalment is the credit minus all the others, so a typed amount that is too high would
// turn it negative. The limit is zero itself, which is still allowed.
TEST_F(AbasItem, ATypedInstalmentThatWouldLeaveTheLastBelowZeroIsRefused) {
    patrimonio("T");
    const double nota = notaComItem(7105, suprimento(71051, 150, 1));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo&) {
        abre(t.TabSheet1);
        screen::click(t.cbGerarCIAP);
        digita(t.DBValorCredito, QStringLiteral("100"));
        escolhe(t.cbNumeroParcela, 3);
        digita(t.dbeValorOriginalCiap, QStringLiteral("120"));
        // 60 and 60 leave -20 for the third instalment.
        t.edtValorParcela->setValue(60);
        // The message is expected from the button and not from the edit, since the amount can only
        // be judged together with the number of instalments and the credit.
        dialogs().expect(QStringLiteral("O Valor Parcela do CIAP (R$ 60,000) em 3 parcelas ultrapassa o Valor Crédito do CIAP (R$ 100,00) "
                                        "e a última parcela ficaria negativa. Por favor verifique!"));
        screen::click(t.bGerarParcelas);
        abre(t.tsCiap);
        // The refusal comes before any row is written; a partly generated plan would later fail
        // against the credit.
        EXPECT_TRUE(t.Q_CiapBem->IsEmpty());
        // 50 and 50 leave 0: accepted.
        abre(t.TabSheet1);
        t.edtValorParcela->setValue(50);
        screen::click(t.bGerarParcelas);
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        // The item's edits are dropped with "No", yet the query below finds the three instalments.
        // Generating them stores them on its own, apart from the save of the item.
        screen::click(t.B_Sair);
    });
    EXPECT_EQ(linhas(QStringLiteral("SELECT TO_CHAR(valor) FROM palun_mat.item_entrada_bem_ciap WHERE sequencial_item_entrada = 71051 "
                                    "ORDER BY numero_parcela")),
              (QStringList{QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("0")}));
}

// One instalment short of 48 is already a shortened plan, so the proposed original value equal to
// the credit cannot stand. 94 over 47 comes out at exactly 2 each, which keeps rounding out of
// this case.
TEST_F(AbasItem, FortySevenInstalmentsWithTheOriginalEqualToTheCreditResetItAndTheSaveRefusesIt) {
    patrimonio("T");
    const double nota = notaComItem(7104, suprimento(71041, 150, 1));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        abre(t.TabSheet1);
        screen::click(t.cbGerarCIAP);
        digita(t.DBValorCredito, QStringLiteral("94"));
        escolhe(t.cbNumeroParcela, 47);
        EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")).AsFloat(), 0.0);
        EXPECT_TRUE(t.dbeValorOriginalCiap->isEnabled());
        // The rows can be generated while the original value is still 0; it is the save that
        // insists on it.
        screen::click(t.bGerarParcelas);
        dialogs().expect(QStringLiteral("Por Favor Informe o Valor Original do CIAP!"));
        screen::click(t.B_Grava);
        EXPECT_TRUE(t.isVisible());
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
    // All 47 rows are there although the save was refused and the screen left with "No", as they
    // were stored when generated.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada_bem_ciap WHERE sequencial_item_entrada = 71041")),
              47);
}

// Material 4 stocked by batch; its products: the gallon one to a box and a box of four.
class LotesItem : public AbasItem {
protected:
    // The two products differ in units per box, 1 for 8801 and 4 for 8802. Batch quantities are
    // counted in boxes of their product, so the factor decides how much of the item a batch
    // covers.
    void SetUp() override {
        AbasItem::SetUp();
        sql(QStringLiteral("UPDATE palun_mat.material SET utiliza_lote_validade = 'S' WHERE codigo_material = 4"));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
                           "codigo_unidade_medida, quantidade_caixa) VALUES (8801, 8801, 4, 'Detergente galão', 'GL', 1)"));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
                           "codigo_unidade_medida, quantidade_caixa) VALUES (8802, 8802, 4, 'Detergente caixa com 4', 'CX', 4)"));
    }
    // Completes the current batch row as typed in the grid and posts it.
    static void completa(db::Query& q, double quantidade, const core::TDateTime& validade, const QString& lote) {
        // After a refused post the row may still be in edit or insert; it is then carried on with
        // as it is, so the same helper serves for a first attempt and for a correction.
        if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
        q.FieldByName(QStringLiteral("QUANTIDADE")).setValue(quantidade);
        q.FieldByName(QStringLiteral("DATA_VALIDADE")).setValue(core::VarFromDateTime(validade));
        q.FieldByName(QStringLiteral("NUMERO_LOTE_FABRICA")).setValue(lote);
        // Posting runs the batch rules, and a broken one comes out of here as EAbort. The callers
        // that expect it queue the message beforehand.
        q.Post();
    }
};

TEST_F(LotesItem, BatchesAreCheckedAgainstTheDateAndTheItemsQuantityUpToTheClose) {
    patrimonio("A");  // a second lower tab to come from
    const double nota = notaComItem(7201, suprimento(72011, 50, 10));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo&) {
        ASSERT_TRUE(t.TabLoteValidade->TabVisible());
        // The tests go to the asset tab and back, because it is the change to the batch tab that
        // prepares the batches. Without another tab to come from there would be no change.
        escolheAba(t.TabSheet1);
        escolheAba(t.TabLoteValidade);
        db::Query& q = *t.Q_LoteValidade;
        ASSERT_EQ(q.RecordCount(), 1) << "an item without batches gets the empty one of its unit product";
        screen::click(t.b_ModificaLote);
        // Today is not later than the server's clock.
        dialogs().expect(QStringLiteral("Data de Validade tem que ser maior que a Data Atual !"));
        // The date must be strictly later than the current one, and the same day is refused. The
        // row stays unposted, so the next line can complete it with a later date.
        EXPECT_THROW(completa(q, 6, core::TDateTime::fromParts(2026, 3, 9), QStringLiteral("L-01")), core::EAbort);
        completa(q, 6, core::TDateTime::fromParts(2026, 12, 31), QStringLiteral("L-01"));
        // A second batch: with a unit product among others the search offers only the other units.
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal&>(f);
            EXPECT_EQ(p.Query->RecordCount(), 1);
            // The result is found by product before the choice is confirmed, so the batch added is
            // certainly the one with four to a box.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Codigo"), 8802));
            screen::click(p.B_OK);
        });
        screen::click(t.b_AdicionaLote);
        ASSERT_EQ(q.RecordCount(), 2);
        screen::click(t.b_ModificaLote);
        dialogs().expect(QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !"));
        // Two boxes of four over the six stored: the row is stored, then reported.
        EXPECT_THROW(completa(q, 2, core::TDateTime::fromParts(2027, 1, 31), QStringLiteral("L-02")), core::EAbort);
        screen::snapshot(&t, QStringLiteral("item-lotes"));
        // 14 of 10: the close refuses until the total is the item's quantity.
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        // The close asks about the split first and then checks the batches. Here the total must
        // match the item's quantity exactly, while the check on posting a row only refuses an
        // excess.
        dialogs().expect(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"));
        screen::click(t.B_Sair);
        EXPECT_TRUE(t.isVisible());
        // The cursor may be on either batch, so the one to correct is looked up by its product
        // first.
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 8802));
        // One box instead of two gives 6 + 4 = 10, the item's quantity, and the close goes
        // through.
        completa(q, 1, core::TDateTime::fromParts(2027, 1, 31), QStringLiteral("L-02"));
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
    // The stored quantity of the second batch is 1, in boxes and not in units. Both rows are there
    // despite the final "No", since each was stored when it was posted.
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_produto || '/' || quantidade || '/' || numero_lote_fabrica FROM "
                                    "palun_mat.lote_validade WHERE sequencial_item_entrada = 72011 ORDER BY id_lote_validade")),
              (QStringList{QStringLiteral("8801/6/L-01"), QStringLiteral("8802/1/L-02")}));
}

// When nobody is at the screen a message would have no one to answer it. A batch total that does
// not match is written on the feed's document instead, and the item goes on.
TEST_F(LotesItem, TheUnattendedFeedNotesABatchMismatchOnItsDocumentAndGoesOn) {
    const double nota = notaComItem(7204, suprimento(72041, 50, 10));
    // One batch of 6 is stored for an item of 10, the kind of mismatch that stops a clerk at the
    // close.
    sql(QStringLiteral("INSERT INTO palun_mat.lote_validade (id_lote_validade, sequencial_item_entrada, sequencial_produto, quantidade) "
                       "VALUES (99001, 72041, 8801, 6)"));
    sql(QStringLiteral("INSERT INTO palun_ven.item_multicte (id_item_multicte, codigo_empresa, protocolo_integracao) VALUES (1, 1, 77)"));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        // The feed's current document on the list (the demo database holds one of its own).
        db::Query& cte = *lista().Q_MultiCTE;
        // The list's query is pointed at the document with protocol 77, the row whose log is read
        // below. It has to be closed before its text is replaced and opened again.
        cte.Close();
        cte.SQL().setText(QStringLiteral("SELECT 'NORMAL' TIPO, protocolo_integracao FROM palun_ven.item_multicte WHERE protocolo_integracao = 77"));
        cte.Open();
        db::Query& item = *d.Q_Item_Entrada;
        if (item.State() == db::DataSetState::Browse) item.Edit();
        // The flag is global and changes the rule for the whole program, so it is raised around
        // the one call alone. The check in between does not end the test when it fails, which
        // means the flag is lowered in any case.
        vImportacaoMultiCTe = true;
        // The item's rule is called directly, without a post, so the test sees just the reaction
        // to the mismatch.
        EXPECT_NO_THROW(d.BeforePostItemEntrada()) << "6 in batches of an item of 10";
        vImportacaoMultiCTe = false;
        // The text on the document is the only trace of the mismatch, as no dialog is queued for
        // it.
        EXPECT_EQ(linhas(QStringLiteral("SELECT cte_log_erros FROM palun_ven.item_multicte WHERE protocolo_integracao = 77")),
                  QStringList{QStringLiteral("Multi CTe importado com inconsistências.")});
        item.FieldByName(QStringLiteral("UTILIZA_LOTE_VALIDADE")).setValue(QStringLiteral("N"));  // leaves without the close's check
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
}

TEST_F(LotesItem, LeavingAGridColumnStoresTheBatchOnceItIsComplete) {
    patrimonio("A");  // a second lower tab to come from
    const double nota = notaComItem(7203, suprimento(72031, 50, 4));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo&) {
        escolheAba(t.TabSheet1);
        escolheAba(t.TabLoteValidade);
        db::Query& q = *t.Q_LoteValidade;
        ui::DBGrid& grade = *t.grdLoteValidade;
        ASSERT_EQ(q.RecordCount(), 1);
        // The starting column is set explicitly, since it is the move away from a column that
        // decides whether the row is stored.
        grade.setSelectedIndex(4);
        // Quantity typed, validity still empty: leaving the quantity keeps the row in edit.
        q.Edit();
        q.FieldByName(QStringLiteral("QUANTIDADE")).setValue(4);
        grade.setSelectedIndex(5);
        // Posting at this point would run the validity rule on an empty date. The row is left open
        // until the date, the quantity and the batch number are all there.
        EXPECT_EQ(q.State(), db::DataSetState::Edit);
        q.FieldByName(QStringLiteral("DATA_VALIDADE")).setValue(core::VarFromDateTime(core::TDateTime::fromParts(2027, 5, 31)));
        q.FieldByName(QStringLiteral("NUMERO_LOTE_FABRICA")).setValue(QStringLiteral("G-7"));
        // Moving from the validity to the next column finds the row complete and posts it without
        // the clerk pressing anything.
        grade.setSelectedIndex(6);
        EXPECT_EQ(q.State(), db::DataSetState::Browse) << "validity, quantity and batch number filled: the row is stored";
        // Storing the row must not throw the clerk back to another column.
        EXPECT_EQ(grade.SelectedIndex(), 6);
        dialogs().expect(QStringLiteral("A soma das quantidades informada"), ui::mrYes);
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
    EXPECT_EQ(linhas(QStringLiteral("SELECT quantidade || '/' || numero_lote_fabrica FROM palun_mat.lote_validade "
                                    "WHERE sequencial_item_entrada = 72031")),
              QStringList{QStringLiteral("4/G-7")});
}

// For these invoices the batches themselves are fixed, and the lock is kept in three places: the
// buttons to add and delete, the grid's columns, and the row when it is posted.
TEST_F(LotesItem, AnInvoiceOfOriginRLetsOnlyTheValidityChange) {
    const double nota = notaComItem(7202, suprimento(72021, 50, 2));
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET origem = 'R' WHERE sequencial_nota_entrada = :1"), {nota});
    sql(QStringLiteral("INSERT INTO palun_mat.lote_validade (id_lote_validade, sequencial_item_entrada, sequencial_produto, quantidade, "
                       "numero_lote_fabrica, data_validade) VALUES (9901, 72021, 8801, 2, 'R-1', :1)"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2026, 6, 30))});
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo&) {
        abre(t.TabLoteValidade);
        EXPECT_FALSE(t.b_AdicionaLote->isEnabled());
        EXPECT_FALSE(t.b_ExcluiLote->isEnabled());
        // Column 5 is the validity. It is the one column open to typing, and the index is printed
        // to tell which other one fails.
        for (int i = 0; i < t.grdLoteValidade->ColumnCount(); ++i)
            EXPECT_EQ(t.grdLoteValidade->Columns(i).ReadOnly(), i != 5) << i;
        db::Query& q = *t.Q_LoteValidade;
        q.Edit();
        // The value is set on the query and so goes past the grid's read-only column. This shows
        // that the lock does not depend on the grid alone: the 99 must not reach the table.
        q.FieldByName(QStringLiteral("QUANTIDADE")).setValue(99);
        q.FieldByName(QStringLiteral("DATA_VALIDADE")).setValue(core::VarFromDateTime(core::TDateTime::fromParts(2026, 7, 31)));
        q.Post();
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
    // The stored row has the new validity and the old quantity of 2, although both fields were
    // changed before the same post.
    EXPECT_EQ(linhas(QStringLiteral("SELECT quantidade || '/' || TO_CHAR(data_validade,'DD/MM/YYYY') FROM palun_mat.lote_validade "
                                    "WHERE id_lote_validade = 9901")),
              QStringList{QStringLiteral("2/31/07/2026")});
}

// The import tab on a category of import invoices.
class ImportacaoItem : public AbasItem {
protected:
    void SetUp() override {
        AbasItem::SetUp();
        // The import tab is offered by the category's flag, which has to be set before the item
        // screen opens.
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET importacao = 1 WHERE sequencial_categoria_entrada = 3"));
    }
};

TEST_F(ImportacaoItem, TheExporterIntermediaryAndRouteFollowTheClerksChoices) {
    const double nota = notaComItem(7301, suprimento(73011, 50, 1));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(t.TS_Importacao->TabVisible());
        abre(t.TS_Importacao);
        abre(t.TabSheet3);
        // Reads a field of the item as text, so a cleared field shows up as an empty string.
        auto campo = [&](const char* c) { return d.Q_Item_Entrada->FieldByName(QLatin1String(c)).AsString(); };
        digita(t.DBEdtExportador, QStringLiteral("1"));
        EXPECT_FALSE(campo("ID_ENTIDADE_EXPORTADOR").isEmpty());
        EXPECT_FALSE(campo("RAZAO_FORNECEDOR_EXPORTADOR").isEmpty());
        // The supplier is made inactive while the screen is open. Retyping the same code must look
        // it up again and clear what the first look-up had filled in, or the item would keep an
        // exporter that is no longer allowed.
        sql(QStringLiteral("UPDATE palun_mat.fornecedor SET situacao = 'I' WHERE codigo_fornecedor = 1"));
        digita(t.DBEdtExportador, QStringLiteral("1"));
        EXPECT_TRUE(campo("ID_ENTIDADE_EXPORTADOR").isEmpty()) << "an inactive supplier is no exporter";
        // EX stands for abroad and is no state where goods could clear customs, so no description
        // is found for it.
        digita(t.DBEdit66, QStringLiteral("EX"));
        EXPECT_TRUE(campo("UF_DESEMBARACO_DESCRICAO").isEmpty());
        // "por conta e ordem" shows the intermediary; "por conta própria" hides and clears it.
        screen::click(t.rgTipoIntermediador->Buttons(1));
        EXPECT_TRUE(t.DBIntermediador->isVisibleTo(&t));
        // An intermediary is entered first, because only then can hiding the edit be shown to
        // clear its value too. A value left behind would be saved without the clerk seeing it.
        d.Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).setValue(1);
        screen::click(t.rgTipoIntermediador->Buttons(0));
        EXPECT_FALSE(t.DBIntermediador->isVisibleTo(&t));
        EXPECT_TRUE(campo("IMPORT_ID_ENTIDADE_INTER").isEmpty());
        // "Aérea" after "Marítima" resets the renewal surcharge.
        screen::click(t.rgViaTransporteIntermediador->Buttons(0));
        EXPECT_TRUE(t.DBEValorAdicionalRenovacao->isVisibleTo(&t));
        // A surcharge is set before the route changes, for the same reason as with the
        // intermediary. Here the hidden field goes back to 0 and not to null.
        d.Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_VALOR_ADICIONAL_RENOV")).setValue(12.5);
        screen::click(t.rgViaTransporteIntermediador->Buttons(3));
        EXPECT_FALSE(t.DBEValorAdicionalRenovacao->isVisibleTo(&t));
        EXPECT_EQ(campo("IMPORT_VALOR_ADICIONAL_RENOV"), QStringLiteral("0"));
        screen::snapshot(&t, QStringLiteral("item-importacao"));
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
}

// The checks of the addition's form run one at a time: first the number, then the manufacturer.
// After each refusal the form stays open with what was typed, so the same handler goes on to
// correct it.
TEST_F(ImportacaoItem, AnAdditionNeedsItsNumberAndAnActiveManufacturer) {
    const double nota = notaComItem(7302, suprimento(73021, 50, 1));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        abre(t.TS_Importacao);
        abre(t.TabSheetAdicao);
        d.Q_Item_Entrada->Cancel();  // nothing typed on the item: the addition needs no item save
        modal().expect(QStringLiteral("F_NotaEntradaDetalheItemAdicao_Novo"), [&](ui::Form& f) {
            auto& a = static_cast<TF_NotaEntradaDetalheItemAdicao_Novo&>(f);
            dialogs().expect(QStringLiteral("O campo número adição deve ser informado!"));
            screen::click(a.B_Grava);
            digita(a.DBEdtNumeroAdicao, QStringLiteral("1"));
            // No supplier has this code, so the save must refuse it; the number typed before it is
            // already valid and does not hide this message.
            digita(a.DBEdtCodFabricante, QStringLiteral("999"));
            dialogs().expect(QStringLiteral("Código do Fabricante inválido ou não informado!"));
            screen::click(a.B_Grava);
            digita(a.DBEdtCodFabricante, QStringLiteral("1"));
            digita(a.DBEdtDesconto, QStringLiteral("15"));
            screen::snapshot(&a, QStringLiteral("item-adicao"));
            screen::click(a.B_Grava);
        });
        screen::click(t.SpeedButton12);
        EXPECT_EQ(t.Q_Adicao->RecordCount(), 1);
        // The item was taken out of edit before the addition, so the close brings no question
        // about changed data and none is queued.
        screen::click(t.B_Sair);
    });
    // The clerk types a supplier code, but the addition stores the supplier's entity id. The join
    // through id_entidade checks that the right id was written for code 1.
    EXPECT_EQ(linhas(QStringLiteral("SELECT a.numero_adicao || '/' || a.desconto FROM palun_mat.item_entrada_adicao a, "
                                    "palun_mat.fornecedor f WHERE a.sequencial_item_entrada = 73021 AND f.id_entidade = a.codigo_fabricante "
                                    "AND f.codigo_fornecedor = 1")),
              QStringList{QStringLiteral("1/15")});
}

// The item's fuel family, its unit-box products, the size grids taken from its delivered orders
// and the fiscal-book columns of the item query.
TEST_F(LotesItem, TheItemsFuelFamilyBoxProductsSizeGridsAndBookColumns) {
    testing_support::ItemEntrada isento = suprimento(74011, 50, 2);
    // The exempt tax situation decides which fiscal-book column takes the line: its 2 × 50 = 100
    // goes to the exempt column and the other one stays at 0.
    isento.situacaoTributaria = QStringLiteral("040");
    const double nota = notaComItem(7401, isento);
    // The batch control switched on by SetUp is taken back, so that the close does not ask for
    // batches this case has no use for.
    sql(QStringLiteral("UPDATE palun_mat.material SET utiliza_lote_validade = 'N' WHERE codigo_material = 4"));
    // The company's fuel is defined by a group and a family together. The material is given the
    // same pair below, 7 and 8, so that it counts as fuel.
    sql(QStringLiteral("INSERT INTO palun_fro.parametro_empresa (codigo_empresa, codigo_grupo_combustivel, codigo_familia_combustivel) "
                       "VALUES (1, 7, 8)"));
    sql(QStringLiteral("UPDATE palun_mat.material SET codigo_grupo = 7, codigo_familia = 8 WHERE codigo_material = 4"));
    // The size grid is reached in steps: the invoice delivered order 61, the order has an approved
    // item of material 4, and that item holds the sizes.
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada) VALUES (61, :1)"),
        {nota});
    sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, codigo_material, aprovado, id_item_compra) "
                       "VALUES (61, 4, 1, 611)"));
    sql(QStringLiteral("INSERT INTO palun_mat.item_compra_grade (id_item_compra_grade, id_item_compra, t1, t2, destino, tipo) "
                       "VALUES (1, 611, 3, 4, 'Loja 1', 'A')"));
    naTela(nota, [&](Tela& t, TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_TRUE(t.MaterialFamiliaCombustivel());
        EXPECT_EQ(t.QuantidadeProdutosCaixaUnitaria(), 2) << "both products, joined to the one unit box";
        // Called directly, without typing in the item, to show that the book columns come from the
        // tax situation and the line's value.
        t.Verifica_Insercao_Automatica();
        EXPECT_DOUBLE_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_ICMS_ISENTAS")).AsFloat(), 100.0);
        EXPECT_DOUBLE_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_ICMS_OUTRAS")).AsFloat(), 0.0);
        // The group still matches and only the family differs, so both have to agree. The answer
        // changes while the screen is open, which means that the material is read again at each
        // call.
        sql(QStringLiteral("UPDATE palun_mat.material SET codigo_familia = 9 WHERE codigo_material = 4"));
        EXPECT_FALSE(t.MaterialFamiliaCombustivel());
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(t.B_Sair);
    });
    // Nothing in the test copies the sizes: they came from the order while the item was open on
    // the screen, and they stay although it was left with "No".
    EXPECT_EQ(linhas(QStringLiteral("SELECT t1 || '/' || t2 || '/' || destino || '/' || tipo FROM palun_mat.item_entrada_grade "
                                    "WHERE sequencial_item_entrada = 74011")),
              QStringList{QStringLiteral("3/4/Loja 1/A")});
}

// Deleting an item whose batches have printed labels asks first: "No" keeps the item with its
// additions, series, split rows and instalments; "Yes" takes them all.
TEST_F(AbasItem, ADeleteRefusedAtTheLabelsQuestionKeepsEverythingOfTheItem) {
    const double nota = notaComItem(7501, suprimento(75011, 50, 1));
    // One row is stored in each dependent table, so a partial delete shows up in the count. The
    // batch with the printed-label mark is what brings the question.
    const char* const satelites[] = {
        "INSERT INTO palun_mat.item_entrada_adicao (id_item_entrada_adicao, sequencial_item_entrada, numero_adicao) VALUES (1, 75011, 1)",
        "INSERT INTO palun_mat.item_entrada_bem (id_item_entrada_bem, sequencial_item_entrada) VALUES (1, 75011)",
        "INSERT INTO palun_fis.localizacao_bem (id_localizacao_bem, sequencial_item_entrada, quantidade) VALUES (1, 75011, 1)",
        "INSERT INTO palun_mat.item_entrada_bem_ciap (id_item_entrada_bem_ciap, sequencial_item_entrada, numero_parcela, valor) "
        "VALUES (1, 75011, 1, 10)",
        "INSERT INTO palun_mat.lote_validade (id_lote_validade, sequencial_item_entrada, quantidade, etiqueta_impressa) "
        "VALUES (1, 75011, 1, 1)"};
    for (const char* s : satelites) sql(QString::fromLatin1(s));
    // Adds up the item and its four kinds of dependent rows: 5 when all is kept, 0 when all is
    // gone. Any number in between would mean that the delete stopped halfway.
    auto restam = [&] {
        return banco->conta(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_item_entrada = 75011) + "
            "(SELECT COUNT(*) FROM palun_mat.item_entrada_adicao WHERE sequencial_item_entrada = 75011) + "
            "(SELECT COUNT(*) FROM palun_mat.item_entrada_bem WHERE sequencial_item_entrada = 75011) + "
            "(SELECT COUNT(*) FROM palun_fis.localizacao_bem WHERE sequencial_item_entrada = 75011) + "
            "(SELECT COUNT(*) FROM palun_mat.item_entrada_bem_ciap WHERE sequencial_item_entrada = 75011) FROM DUAL"));
    };
    abreLista();
    posiciona(nota);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // "No" has to be tried first, since "Yes" removes the rows that the other answer is
        // supposed to keep.
        for (ui::TModalResult resposta : {ui::mrNo, ui::mrYes}) {
            screen::click(d.b_MarcarTodos);
            dialogs().expect(QStringLiteral("Deseja excluir todos os registros selecionados?"), ui::mrYes);
            // This question comes after the general one has been answered "Yes". Nothing may be
            // deleted before it, or a "No" here would come too late for the additions, series,
            // split rows and instalments.
            dialogs().expect(QStringLiteral("Existem etiquetas impressas"), resposta);
            screen::click(d.b_exclui_item);
            EXPECT_EQ(restam(), resposta == ui::mrNo ? 5 : 0);
            errors.clear();
        }
        screen::click(d.B_Sair);
    });
}

}  // namespace

