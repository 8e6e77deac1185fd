// The item screen's financial distribution, driven as a clerk does on a stored item of an invoice
// whose category distributes its items' cost: lines added through the line window with their
// rules in both charts of accounts, fuel and service-order data, and lines made from CT-e trip
// expenses.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <QLineEdit>

namespace {

using testing_detalhe::suprimento;
using Tela = TF_Nota_Entrada_Detalhe_Item_Novo;
using Linha = TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;

// Fixture for working on one stored item through the real windows. A test stores an invoice with
// notaComItem, opens its item with naTela, adds lines with adiciona, leaves with sai and then
// compares the stored rows through linhas. Expected windows and dialogs are queued before the
// click or keystroke that raises them, because the script handed to the expectation runs while
// that click is still being processed.
class DistribuicaoItem : public testing_detalhe::DetalheNotaEntrada {
protected:
    // The base SetUp has to run first: the statements below use its database and change rows, such
    // as category 3 and user COMPRAS, that must already exist, and an UPDATE that matches nothing
    // would pass unnoticed.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        // Category 3 distributes its items; account 777 of an expense group, linked to company 1
        // through cost object 10, which the buyer may use.
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET objeto_custo_item_nota_entrada = 1 WHERE sequencial_categoria_entrada = 3"));
        sql(QStringLiteral("INSERT INTO palun_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Despesas', 'D')"));
        // Each account gets the ledger code account + 5000, so 777 points to 5777 and 801 to 5801.
        // Tests that create ledger rows later must keep to this sum, or the account and its ledger
        // no longer meet.
        for (int conta : {777, 801, 802})
            sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho, codigo_conta_contabil) "
                               "VALUES (:1, 'Conta ' || :1, 1, :1 + 5000)"),
                {conta});
        // Only 777 gets a link to company 1 and cost object 10. Accounts 801 and 802 stay without
        // one, so a test that uses them has to bring its own rules.
        sql(QStringLiteral("INSERT INTO palun_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo) VALUES (777, 1, 10)"));
        // The SELECT has no join condition between the two tables, so COMPRAS receives one
        // permission for each cost object on record. A refused cost object in these tests
        // therefore comes from the account's rules and not from the user's permissions.
        sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario) "
                           "SELECT o.codigo_objeto_custo, f.codigo_funcionario FROM palun_ger.objeto_custo o, palun_rh.funcionario f "
                           "WHERE f.username = 'COMPRAS'"));
    }
    double notaComItem(int numero, const testing_support::ItemEntrada& i) {
        // The key is built from the last two digits of the number, so 7301 becomes 9201. Two
        // invoices in one test must differ in those digits. The returned value is the key that
        // naTela and linhas take.
        return testing_support::grava(banco->conn(), {.sequencial = 9200.0 + numero % 100, .numero = numero}, {i});
    }
    // Opens the stored item of the invoice in the item screen, on its distribution tab, and runs step there.
    void naTela(double nota, const std::function<void(Tela&)>& step) {
        abreLista();
        posiciona(nota);
        // The item screen opens on top of the invoice screen, so its expectation is set inside
        // this script. The step must close the item screen itself, normally through sai; only the
        // invoice screen is closed here.
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            bool mostrou = false;
            modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
                mostrou = true;
                // The cast is unchecked. It holds only because the expectation names the form
                // whose class is Tela, so the name and the type must change together.
                auto& t = static_cast<Tela&>(f);
                t.PageControl1->setActivePage(t.TabSheet2);
                screen::settle();
                step(t);
            });
            screen::click(d.b_modifica_item);
            // Without this flag a button that opened nothing would skip the whole step, and the
            // checks inside it would count as passed.
            EXPECT_TRUE(mostrou);
            screen::click(d.B_Sair);
        });
    }
    // Adds a line through the window; script drives it and leaves it.
    void adiciona(Tela& t, const std::function<void(Linha&)>& script) {
        // Same guard as in naTela: the checks live in the script, so a window that never opens
        // must fail the test rather than skip them.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo"), [&](ui::Form& f) {
            mostrou = true;
            script(static_cast<Linha&>(f));
        });
        screen::click(t.b_add_obj_custo_empenho);
        EXPECT_TRUE(mostrou);
    }
    // Leaves the item screen without changing the item (the distribution is checked on the way).
    void sai(Tela& t, bool confere) {
        // The answer is No, yet the tests find their lines in the table afterwards: lines are
        // stored when their own window saves them and do not depend on saving the item.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        // Pass confere as true only when the lines add up to the item's value. With 30 distributed
        // out of 100, or with no line at all, leaving also brings the warning about the total, and
        // it has to be queued here.
        if (!confere) dialogs().expect(QStringLiteral("O total do rateio custo"));
        screen::click(t.B_Sair);
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    QString valor(const QString& s, const QList<db::Variant>& v = {}) { return db::selectValue(banco->conn(), s, v).toString(); }
    // Gives the stored lines as account:cost object=value, in order of their ids, for example
    // "777:10=60.00 801:-=25.00", where the dash stands for an empty cost object. An invoice
    // without lines gives an empty string, because LISTAGG over no rows is null. The number format
    // has room for four digits before the decimal point.
    QString linhas(double nota) {
        return valor(QStringLiteral("SELECT LISTAGG(codigo_empenho || ':' || NVL(TO_CHAR(codigo_objeto_custo), '-') || '=' || "
                                    "TO_CHAR(valor, 'FM9990.00'), ' ') WITHIN GROUP (ORDER BY id_objeto_custo_item_entrada) "
                                    "FROM palun_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = :1"),
                     {nota});
    }
    // Types as a user would and then leaves the field, since lookups and checks run on leaving.
    // Selecting the old text first makes the new text replace it instead of being added to it.
    static void digita(QWidget* edit, const QString& texto) {
        screen::focus(edit);
        if (auto* e = qobject_cast<QLineEdit*>(edit)) e->selectAll();
        // Typing an empty string would press no key and leave the old text in place, so clearing a
        // field needs Backspace on the selection.
        if (texto.isEmpty()) screen::press(Qt::Key_Backspace);
        else screen::type(edit, texto);
        screen::leave();
    }
};

TEST_F(DistribuicaoItem, ANewLineProposesWhatIsLeftAnExcessIsRefusedAndAFullItemTakesNoMore) {
    // One item of 2 × 50, so 100 is the amount to distribute in this test. The same figures return
    // in most tests below.
    const double nota = notaComItem(7301, suprimento(73011, 50, 2));
    naTela(nota, [&](Tela& t) {
        EXPECT_FALSE(t.pnlTabelaRateio->isVisibleTo(&t)) << "the apportionment tables belong to the unified chart";
        EXPECT_EQ(t.cxGridDistribuicao->Columns(2).Caption(), QStringLiteral("Empenho"));
        adiciona(t, [&](Linha& j) {
            db::Query& l = *t.Q_Objeto_Custo_Empenho;
            EXPECT_DOUBLE_EQ(l.FieldByName(QStringLiteral("VALOR")).AsFloat(), 100) << "the whole item is proposed";
            EXPECT_TRUE(j.DBEdit3->hasFocus());
            EXPECT_FALSE(j.DBEdit4->isVisibleTo(&j)) << "the category asks for no equipment";
            // The account goes in before the cost object, because the cost object is checked
            // against the account and the company.
            digita(j.DBEdit2, QStringLiteral("777"));
            EXPECT_EQ(j.DBTextEmpenho->text(), QStringLiteral("Conta 777"));
            digita(j.DBEdit1, QStringLiteral("10"));
            digita(j.DBEdit3, QStringLiteral("100,006"));
            screen::snapshot(&j, QStringLiteral("item-distribuicao-linha"));
            // 100,006 is nearer to 100,01 than to the 100 available, so it counts as an excess.
            // The dialog is queued after the typing because the balance is checked on saving and
            // not on leaving the field.
            dialogs().expect(QStringLiteral("Valor maior que saldo a ser Distribuído!!!"));
            screen::click(j.B_Grava);
            EXPECT_TRUE(j.isVisible()) << "a refused line stays in the window";
            digita(j.DBEdit3, QStringLiteral("100,004"));  // rounds to the balance
            digita(j.DBEdit3, QStringLiteral("60"));
            screen::click(j.B_Grava);
        });
        EXPECT_FALSE(t.DBEdit1->isEnabled()) << "an item with lines keeps its material";
        adiciona(t, [&](Linha& j) {
            // 100 less the 60 just saved: the proposal is the balance still open, not the value of
            // the item.
            EXPECT_DOUBLE_EQ(t.Q_Objeto_Custo_Empenho->FieldByName(QStringLiteral("VALOR")).AsFloat(), 40);
            digita(j.DBEdit2, QStringLiteral("777"));
            // Queued before the typing, unlike the balance message, because this check runs as
            // soon as the field is left. The focus then stays on the field until a permitted cost
            // object is entered.
            dialogs().expect(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!"));
            digita(j.DBEdit1, QStringLiteral("20"));  // not linked to the account for the company
            EXPECT_TRUE(j.DBEdit1->hasFocus());
            digita(j.DBEdit1, QStringLiteral("10"));
            screen::click(j.B_Grava);
        });
        screen::snapshot(&t, QStringLiteral("item-distribuicao-aba"));
        // The footer adds the two lines, 60 + 40, and shows the sum with a decimal comma.
        EXPECT_EQ(t.cxGridDistribuicao->FooterText(t.cxGridDistribuicao->Columns(5)), QStringLiteral("100,00"));
        dialogs().expect(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"));
        // A plain click instead of adiciona: with a balance of 0 the button answers with a message
        // and opens no window, and adiciona would fail for the missing window.
        screen::click(t.b_add_obj_custo_empenho);
        sai(t, true);
    });
    EXPECT_EQ(linhas(nota), QStringLiteral("777:10=60.00 777:10=40.00"));
}

TEST_F(DistribuicaoItem, UnderTheUnifiedChartTheAccountDecidesTheCostObject) {
    // 801 takes cost centres and ties exactly cost object 20; 802 ties 20 but takes no cost centre.
    sql(QStringLiteral("UPDATE palun.config_palun SET plano_contas_unificado = 1"));
    // Each tuple holds ledger code, account and cost-centre flag. The ledger codes follow the
    // account + 5000 rule of SetUp, which is how the accounts find these rows.
    for (const auto& [codigo, conta, centro] : {std::tuple{5801, 801, 1}, std::tuple{5802, 802, 0}}) {
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo, "
                           "codigo_grupo_empenho) VALUES (:1, 1, :2, 'Razão ' || :2, :3, 1)"),
            {codigo, conta, centro});
        // Both ledgers are tied to the same cost object, so the different outcomes for 801 and 802
        // come from the cost-centre flag alone.
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (:1, 20)"),
            {codigo});
    }
    const double nota = notaComItem(7302, suprimento(73021, 50, 2));
    naTela(nota, [&](Tela& t) {
        EXPECT_TRUE(t.pnlTabelaRateio->isVisibleTo(&t));
        EXPECT_EQ(t.cxGridDistribuicao->Columns(2).Caption(), QStringLiteral("Conta Contábil"));
        adiciona(t, [&](Linha& j) {
            digita(j.DBEdit3, QStringLiteral("30"));
            digita(j.DBEdit2, QStringLiteral("801"));
            // Nobody types the 20. Leaving the account field fills it in, because it is the only
            // cost object tied to 801, and the field and its search button are then locked so that
            // it cannot be changed.
            EXPECT_EQ(t.Q_Objeto_Custo_Empenho->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger(), 20);
            EXPECT_TRUE(j.DBEdit1->isReadOnly());
            EXPECT_FALSE(j.b_objeto_custo->isEnabled());
            screen::click(j.B_Grava);
        });
        adiciona(t, [&](Linha& j) {
            digita(j.DBEdit2, QStringLiteral("802"));
            EXPECT_TRUE(t.Q_Objeto_Custo_Empenho->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).IsNull()) << "no cost centre: cleared";
            // The refusal comes on saving even though the cost object is already empty. The line
            // cannot be stored, so the script leaves the window and answers No to the question
            // about changed data.
            dialogs().expect(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil!"));
            screen::click(j.B_Grava);
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(j.B_Sair);
        });
        // Only the 801 line was stored, 30 out of 100, so leaving the item brings the warning
        // about the total.
        sai(t, false);
    });
    EXPECT_EQ(linhas(nota), QStringLiteral("801:20=30.00"));
}

TEST_F(DistribuicaoItem, AnApportionmentTableFillsTheLinesOnceConfirmed) {
    sql(QStringLiteral("UPDATE palun.config_palun SET plano_contas_unificado = 1"));
    sql(QStringLiteral("INSERT INTO palun_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (5, 'Abate e desossa')"));
    // Each tuple holds row id, account, cost object and percentage. The percentages add up to 100,
    // so the generated lines cover the whole item: 60 % and 40 % of 100 give 60.00 and 40.00.
    for (const auto& [id, conta, objeto, percentual] : {std::tuple{1, 777, 10, 60}, std::tuple{2, 801, 20, 40}})
        sql(QStringLiteral("INSERT INTO palun_ger.tabela_rateio_item (id_tabela_rateio_item, id_tabela_rateio, codigo_empenho, "
                           "codigo_objeto_custo, percentual) VALUES (:1, 5, :2, :3, :4)"),
            {id, conta, objeto, percentual});
    const double nota = notaComItem(7307, suprimento(73071, 50, 2));
    naTela(nota, [&](Tela& t) {
        // Leaving the field looks up table 5 and shows its description, which the confirmation
        // question then quotes.
        digita(t.Edit2, QStringLiteral("5"));
        EXPECT_EQ(t.Label29->Caption(), QStringLiteral("Abate e desossa"));
        // No comes before Yes on purpose: the empty dataset after the first click shows that
        // nothing is written before the answer, and the two rows after the second can then only
        // come from the Yes.
        dialogs().expect(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Abate e desossa?"), ui::mrNo);
        screen::click(t.SpeedButton2);
        EXPECT_TRUE(t.Q_Objeto_Custo_Empenho->IsEmpty());
        dialogs().expect(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Abate e desossa?"), ui::mrYes);
        screen::click(t.SpeedButton2);
        EXPECT_EQ(t.Q_Objeto_Custo_Empenho->RecordCount(), 2);
        EXPECT_FALSE(t.DBEdit1->isEnabled());
        sai(t, true);
    });
    EXPECT_EQ(linhas(nota), QStringLiteral("777:10=60.00 801:20=40.00"));
}

TEST_F(DistribuicaoItem, UpdatingTheDistributionStoresTheItemAndBringsItsLinesToItsValue) {
    const double nota = notaComItem(7308, suprimento(73081, 50, 2));  // 100.00
    // The lines are written straight to the table with values that do not cover the item: 30 + 10
    // out of 100. They belong to the item through invoice, material 4 and warehouse 1, and have no
    // cost object, hence the dashes in the result below.
    for (const auto& [id, conta, v] : {std::tuple{900001, 777, 30.0}, std::tuple{900002, 801, 10.0}})
        sql(QStringLiteral("INSERT INTO palun_mat.objeto_custo_item_entrada (id_objeto_custo_item_entrada, sequencial_nota_entrada, "
                           "codigo_material, codigo_almoxarifado, codigo_empenho, valor) VALUES (:1, :2, 4, 1, :3, :4)"),
            {id, nota, conta, v});
    naTela(nota, [&](Tela& t) {
        EXPECT_EQ(t.Q_Objeto_Custo_Empenho->RecordCount(), 2);
        t.AtualizarDistribuicaoFinanceira();  // no control calls it: the screen offers it
        // Each line keeps its share of the old total: 30 of 40 becomes 75 of 100 and 10 of 40
        // becomes 25. The rows are read while the screen is still open, so the method itself must
        // have stored them.
        EXPECT_EQ(linhas(nota), QStringLiteral("777:-=75.00 801:-=25.00"));
        double soma = 0;
        // Walks the screen's own dataset, which would still add up to 40 if the method changed the
        // table without reloading the lines.
        for (t.Q_Objeto_Custo_Empenho->First(); !t.Q_Objeto_Custo_Empenho->Eof(); t.Q_Objeto_Custo_Empenho->Next())
            soma += t.Q_Objeto_Custo_Empenho->FieldByName(QStringLiteral("VALOR")).AsFloat();
        EXPECT_DOUBLE_EQ(soma, 100) << "the lines shown are the stored ones";
        EXPECT_EQ(t.MainTable->State(), db::DataSetState::Edit) << "the item is back in edit";
        // The item is in edit state again, so leaving still asks about changed data, but the lines
        // now match its value and the total brings no warning.
        sai(t, true);
    });
}

TEST_F(DistribuicaoItem, AFuelItemOfAVehicleNeedsQuantityAndOdometer) {
    // This setting brings the equipment field into the line window; in the first test, without it,
    // the field is hidden.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET informar_equipamento_item = 1 WHERE sequencial_categoria_entrada = 3"));
    // Family 7 and group 1 are the pair that the fleet parameters below name as fuel for company
    // 1. If the two statements stop agreeing, the item is no longer fuel, and the fuel columns and
    // the required fields go with it.
    sql(QStringLiteral("UPDATE palun_mat.material SET codigo_familia = 7, codigo_grupo = 1 WHERE codigo_material = 4"));
    sql(QStringLiteral("INSERT INTO palun_fro.parametro_empresa (codigo_empresa, codigo_grupo_combustivel, codigo_familia_combustivel) "
                       "VALUES (1, 1, 7)"));
    // The asset has two numbers: 94 is the code the user types and 940 the id stored on the line.
    // They differ so that a mix-up of the two shows in the final check.
    sql(QStringLiteral("INSERT INTO palun_fis.bem (id_bem, codigo_bem, codigo_empresa, descricao, codigo_objeto_custo) "
                       "VALUES (940, 94, 1, 'Caminhão', 10)"));
    sql(QStringLiteral("INSERT INTO palun_fro.equipamento (codigo_equipamento, id_bem, numero_placa, ativo_inativo) VALUES (1, 940, 'ABC1D23', 'A')"));
    const double nota = notaComItem(7303, suprimento(73031, 50, 2));
    naTela(nota, [&](Tela& t) {
        EXPECT_TRUE(t.cxGridDistribuicao->Columns(6).Visible()) << "the fuel columns";
        adiciona(t, [&](Linha& j) {
            EXPECT_TRUE(j.gpbFrotas->isVisibleTo(&j));
            digita(j.DBEdit2, QStringLiteral("777"));
            digita(j.DBEdit4, QStringLiteral("94"));
            // The cost object comes from the asset's own record and is not typed. It is 10, which
            // account 777 accepts for company 1, so the line can be saved.
            EXPECT_EQ(t.Q_Objeto_Custo_Empenho->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger(), 10) << "the asset's cost object";
            // The first save is tried with both fuel fields empty. The refusal keeps the window
            // open, so the same line is completed and saved on the second click with the proposed
            // value of 100.
            dialogs().expect(QStringLiteral("Os campos Quantidade e KM Atual são obrigatórios!"));
            screen::click(j.B_Grava);
            digita(j.edtQuantidadeComb, QStringLiteral("40"));
            digita(j.edtKMAtual, QStringLiteral("125000"));
            screen::click(j.B_Grava);
        });
        sai(t, true);
    });
    // A column name cannot be a bind variable, so it is put into the text from this fixed list;
    // only the invoice key is bound. The asset is expected as 940, the id, not the typed 94.
    for (const auto& [coluna, esperado] : {std::pair{"id_bem", "940"}, std::pair{"quantidade_combustivel", "40"}, std::pair{"km_atual", "125000"}})
        EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM palun_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = :1").arg(QLatin1String(coluna)),
                        {nota}),
                  QLatin1String(esperado));
}

TEST_F(DistribuicaoItem, AnIndustrialOrderComesFromThePurchaseOrdersAndAnotherIsRefused) {
    sql(QStringLiteral("INSERT INTO palun_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, tipo_os_aplicacao_direta) "
                       "VALUES (1, 'Manutenção', 'M')"));
    // Two settings work together: the category demands a service order for direct application, and
    // movement type 1, created above with order type M, makes it a maintenance order.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET exige_os_mnt_aplicacao_direta = 1, codigo_tipo_movimentacao = 1 "
                       "WHERE sequencial_categoria_entrada = 3"));
    const double nota = notaComItem(7304, suprimento(73041, 50, 2));
    // Both orders exist, but only 501 is reached from the invoice. That separates "exists but
    // unrelated" (502) from "does not exist" (999) further down.
    for (int os : {501, 502})
        sql(QStringLiteral("INSERT INTO palun_man.ordem_servico (sequencial_ordem_servico, descricao_ordem_servico) VALUES (:1, 'Prensa ' || :1)"),
            {os});
    // The next four rows build the path from invoice to service order: the invoice is a delivery
    // of purchase order 8801, which belongs to process 2026/15, whose request names order 501.
    // Break one link and the window has no order to propose.
    sql(QStringLiteral("INSERT INTO palun_mat.processo_compra (ano_processo, numero_processo) VALUES (2026, 15)"));
    sql(QStringLiteral("INSERT INTO palun_mat.solicitacao_compra (id_solicitacao_compra, ano_processo, numero_processo, sequencial_ordem_servico) "
                       "VALUES (1, 2026, 15, 501)"));
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra, "
                       "ano_processo, numero_processo) VALUES (8801, 1, 2026, 88, 2026, 15)"));
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada) VALUES (8801, :1)"), {nota});
    naTela(nota, [&](Tela& t) {
        EXPECT_TRUE(t.cxGridDistribuicao->Columns(8).Visible()) << "the service-order columns";
        adiciona(t, [&](Linha& j) {
            db::Query& l = *t.Q_Objeto_Custo_Empenho;
            EXPECT_TRUE(j.grpManutencaoIndustrial->isVisibleTo(&j));
            // The order is filled in before anything is typed, so it comes from the purchase path
            // prepared above.
            EXPECT_EQ(l.FieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL")).AsInteger(), 501);
            EXPECT_DOUBLE_EQ(l.FieldByName(QStringLiteral("QUANTIDADE_OS_MANUTENCAO")).AsFloat(), 2) << "the item's purchase quantity";
            EXPECT_EQ(j.DBTextOSIndustrial->text(), QStringLiteral("Prensa 501"));
            digita(j.DBEdit2, QStringLiteral("777"));
            digita(j.DBEdit1, QStringLiteral("10"));
            // Order 502 is on record, so leaving the field accepts it; the link to the purchase
            // orders is checked only on saving.
            digita(j.DBEditNROS, QStringLiteral("502"));
            dialogs().expect(QStringLiteral("que esteja relacionado com as Orden(s) de Compra(s)"));
            screen::click(j.B_Grava);
            // An unknown order is cleared on leaving the field, so the save that follows meets an
            // empty field and brings the category's demand for an order, not the message about
            // unrelated orders.
            digita(j.DBEditNROS, QStringLiteral("999"));
            EXPECT_TRUE(l.FieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL")).IsNull()) << "an unknown order is cleared";
            dialogs().expect(QStringLiteral("A categoria exige que seja informada a ordem de serviço"));
            screen::click(j.B_Grava);
            digita(j.DBEditNROS, QStringLiteral("501"));
            screen::click(j.B_Grava);
        });
        sai(t, true);
    });
    EXPECT_EQ(valor(QStringLiteral("SELECT num_os_manutencao_industrial FROM palun_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = :1"),
                    {nota}),
              QStringLiteral("501"));
}

// Adds a trip with three expenses to the distribution fixture. Picking an expense creates a line
// and notes the line's id on the expense, so these tests check both sides, linhas for the lines
// and links for the expenses.
class DespesasViagem : public DistribuicaoItem {
protected:
    void SetUp() override {
        DistribuicaoItem::SetUp();
        // Ledger 5777 is account 777's; 5999 has no commitment.
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) "
                           "VALUES (5777, 1, 777, 'Fretes')"));
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) "
                           "VALUES (5999, 1, 999, 'Sem empenho')"));
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem (id_cte_viagem, descricao) VALUES (61, 'Viagem 61')"));
        // Expenses 1 and 2 (30.00 and 45.50) lead to account 777 and can become lines; expense 3
        // (10.00) sits on ledger 5999 and cannot. The id also serves as the quantity, since :1 is
        // used twice.
        for (const auto& [id, conta, valorDespesa] : {std::tuple{1, 5777, 30.0}, std::tuple{2, 5777, 45.5}, std::tuple{3, 5999, 10.0}})
            sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_despesa (id_cte_viagem_despesa, id_cte_viagem, codigo_fornecedor, "
                               "codigo_conta_contabil, codigo_objeto_custo, quantidade, despesa_valor) VALUES (:1, 61, 1, :2, 10, :1, :3)"),
                {id, conta, valorDespesa});
    }
    using Picker = TF_Nota_Entrada_Detalhe_Item_Despesa_Novo;
    // The script has to close the picker itself, by saving or through its exit button, because the
    // click on btnDespesa returns only after the picker has closed.
    void escolhe(Tela& t, const std::function<void(Picker&)>& script) {
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Despesa_Novo"), [&](ui::Form& f) { script(static_cast<Picker&>(f)); });
        screen::click(t.btnDespesa);
    }
    // Ticks an expense in the picker's dataset instead of clicking in the grid. The row must be in
    // the current list, so a filter that hides it has to be lifted first. A failed ASSERT leaves
    // only this helper, and the calling test carries on.
    static void marca(Picker& p, int despesa) {
        db::Query& q = *p.Q_ViagemDespesa;
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_CTE_VIAGEM_DESPESA"), despesa, {}));
        q.Edit();
        q.FieldByName(QStringLiteral("SELECIONADO")).setAsFloat(1);
        q.Post();
    }
    // Gives each expense with the id of the line made from it, or a dash while it is free, for
    // example "1:- 2:- 3:-".
    QString links() {
        return valor(QStringLiteral("SELECT LISTAGG(id_cte_viagem_despesa || ':' || NVL(TO_CHAR(id_objeto_custo_item_entrada), '-'), ' ') "
                                    "WITHIN GROUP (ORDER BY id_cte_viagem_despesa) FROM palun_fis.cte_viagem_despesa"));
    }
};

TEST_F(DespesasViagem, TwoExpensesPickedBecomeTwoLinesAndDeletingOneFreesItsExpense) {
    const double nota = notaComItem(7305, suprimento(73051, 50, 2));
    naTela(nota, [&](Tela& t) {
        escolhe(t, [&](Picker& p) {
            EXPECT_EQ(p.grdClientes->RowCount(), 3);
            EXPECT_EQ(p.ComboCampo->Text(), QStringLiteral("Cód. Veiculo"));
            // Field and operator are chosen before the text because leaving the search box runs
            // the search. With "Conta" and "=", 999 matches expense 3 alone.
            p.ComboCampo->setItemIndex(4);  // "Conta"
            p.ComboBox2->setItemIndex(3);   // "="
            digita(p.edPesquisa, QStringLiteral("999"));
            EXPECT_EQ(p.grdClientes->RowCount(), 1);
            dialogs().expect(QStringLiteral("Valor Inválido!"));
            // The account is numeric, so a word is refused, and the single row found by the
            // previous search remains.
            digita(p.edPesquisa, QStringLiteral("nove"));
            EXPECT_EQ(p.grdClientes->RowCount(), 1) << "the list stays as it was";
            // An empty search text brings the full list back. This must come before the ticks,
            // because marca could not find expenses 1 and 2 in a list that shows only expense 3.
            digita(p.edPesquisa, QString());
            screen::click(p.btnLocalizar);
            EXPECT_EQ(p.grdClientes->RowCount(), 3);
            marca(p, 1);
            marca(p, 2);
            const QString formato = QStringLiteral(",00000000.00");
            // 30.00 + 45.50. The expected text goes through the same formatting function as the
            // label, so the check does not depend on separators.
            EXPECT_EQ(p.lblTotal->Caption(), core::FormatFloat(formato, 75.5));
            // Inverting leaves only expense 3 ticked, hence the total of 10. The second inversion
            // restores 1 and 2, which the save below needs, since expense 3 would be refused.
            screen::click(p.btnInverterTodosImportar);
            EXPECT_EQ(p.lblTotal->Caption(), core::FormatFloat(formato, 10));
            screen::click(p.btnInverterTodosImportar);
            screen::snapshot(&p, QStringLiteral("item-despesa-viagem"));
            screen::click(p.btnGravar);
        });
        EXPECT_EQ(t.Q_Objeto_Custo_Empenho->RecordCount(), 2);
        // The line of expense 1 is locked in the window.
        t.Q_Objeto_Custo_Empenho->First();
        // The expectation is set directly because this time the window is opened by the modify
        // button, while adiciona clicks the one for new lines.
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo"), [&](ui::Form& f) {
            auto& j = static_cast<Linha&>(f);
            EXPECT_FALSE(j.DBEdit3->isEnabled());
            EXPECT_FALSE(j.DBEdit2->isEnabled());
            EXPECT_FALSE(j.b_objeto_custo->isEnabled());
            screen::click(j.B_Sair);
        });
        screen::click(t.b_modify_obj_custo_empenho);
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        // The cursor is still on the first line, so the 30.00 of expense 1 goes and the 45.50 of
        // expense 2 stays.
        screen::click(t.b_exc_obj_custo_empenho);
        EXPECT_EQ(t.Q_Objeto_Custo_Empenho->RecordCount(), 1);
        sai(t, false);
    });
    EXPECT_EQ(linhas(nota), QStringLiteral("777:10=45.50"));
    // The line id is generated on saving and cannot be written into the test. Only one line is
    // left, so this query gives exactly the id that expense 2 must carry.
    const QString id = valor(QStringLiteral("SELECT id_objeto_custo_item_entrada FROM palun_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = :1"),
                             {nota});
    EXPECT_EQ(links(), QStringLiteral("1:- 2:") + id + QStringLiteral(" 3:-")) << "the deleted line's expense is free again";
}

// Expense 1 could become a line on its own. Ticking it together with expense 3, whose ledger has
// no commitment, shows that one bad expense stops both.
TEST_F(DespesasViagem, AnExpenseWithoutCommitmentRefusesTheWholeSave) {
    const double nota = notaComItem(7306, suprimento(73061, 50, 2));
    naTela(nota, [&](Tela& t) {
        escolhe(t, [&](Picker& p) {
            marca(p, 1);
            marca(p, 3);
            dialogs().expect(QStringLiteral("A despesa 3 da viagem 61 tem a conta contábil 999"));
            screen::click(p.btnGravar);
            EXPECT_TRUE(p.isVisible()) << "the ticks stay for the user to correct";
            screen::click(p.B_Sair);
        });
        // No line exists, so the distributed total is 0 against 100 and the warning is expected.
        sai(t, false);
    });
    EXPECT_EQ(linhas(nota), QString());
    EXPECT_EQ(links(), QStringLiteral("1:- 2:- 3:-"));
}

}  // namespace
