// The purchase orders delivered with an invoice, its occurrence bulletins, cattle purchase
// orders and supply orders, driven from the list as a clerk does.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "entry/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "frame/forms/PesquisaForm.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"

#include <QHeaderView>

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Tests built on this class store orders straight in the database, open a saved invoice from the
// list and work inside the callback of altera(), where the detail form is alive. They check links
// both inside that callback and after it, when the form has closed.
class OrdensNotaEntrada : public DetalheNotaEntrada {
protected:
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        sql(QStringLiteral("INSERT INTO palun_mat.grupo (codigo_familia, codigo_grupo, descricao) VALUES (1, 1, 'Limpeza')"));
        // Materials 4 and 5 are the ones the invoices and orders here use. Their group has to
        // exist first, hence the insert above.
        sql(QStringLiteral("UPDATE palun_mat.material SET codigo_familia = 1, codigo_grupo = 1 WHERE codigo_material IN (4, 5)"));
        // A branch of supplier 1 (its head office's CNPJ) and a supplier of another family.
        sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, cgc_matriz) SELECT 901, "
                           "id_entidade, 'Filial Paulista', '20304050000251', '20304050000170' FROM palun_mat.fornecedor "
                           "WHERE codigo_fornecedor = 1"));
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    // The defaults describe an order that can be offered: sent, approved, not closed, from
    // supplier 1 and company 1, and partly received. A test overrides just the field it is about,
    // so a refusal can be traced to that field.
    struct Ordem {
        int numero;
        double fornecedor = 1, empresa = 1;
        int enviada = 1;
        const char* aprovado = "S";
        bool baixada = false;
        // With these values 10 - 2 = 8 units are still to come and the order is worth 10 x 5 = 50,
        // the figures the tests expect on the invoice.
        double quantidade = 10, recebida = 2, unitario = 5;
        double ipi = 0, descontos = 0;
        const char* emissao = "01/03/2026";
    };
    // An order "OC-<numero>" of 2026 with one item of material 4.
    void ordem(const Ordem& o) {
        // :1 is used twice, as the order's key and as its number, so the eleven values match :1 to
        // :11. An open order binds a null closing date, which TO_DATE passes on as null. The total
        // is goods only: IPI and discounts go to their own columns and do not change it.
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra, "
                           "numero_ordem, codigo_fornecedor, enviada, aprovado, data_baixa, data_emissao, valor_total, ipi, valor_descontos, "
                           "codigo_indice) VALUES (:1, :2, 2026, :1, :3, :4, :5, :6, TO_DATE(:7, 'DD/MM/YYYY'), TO_DATE(:8, 'DD/MM/YYYY'), :9, :10, :11, 1)"),
            {o.numero, o.empresa, QStringLiteral("OC-%1").arg(o.numero), o.fornecedor, o.enviada, QLatin1String(o.aprovado),
             o.baixada ? db::Variant(QStringLiteral("01/02/2026")) : db::Variant(), QLatin1String(o.emissao), o.quantidade * o.unitario, o.ipi,
             o.descontos});
        // The item reuses the order's number as its own id, which keeps ids unique as long as each
        // order has one item. Its approval is the number 1, whereas the order's is the letter S.
        sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, ano_ordem_compra, numero_ordem_compra, id_item_compra, "
                           "codigo_material, aprovado, quantidade, quantidade_recebida, valor_unitario, valor_total) "
                           "VALUES (:1, 2026, :1, :1, 4, 1, :2, :3, :4, :5)"),
            {o.numero, o.quantidade, o.recebida, o.unitario, o.quantidade * o.unitario});
    }
    // Adds an order through the order dialog; step drives the dialog.
    void adicionaOrdem(TF_Nota_Entrada_Detalhe_Novo& d, const std::function<void(TF_Nota_Entrada_Detalhe_Ordem_Novo&)>& step) {
        // The expectation is registered before the click because the dialog is modal: the click
        // returns only after the dialog has closed. That is also why the callback can hold step by
        // reference.
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Ordem_Novo"),
                       [&](ui::Form& f) { step(static_cast<TF_Nota_Entrada_Detalhe_Ordem_Novo&>(f)); });
        screen::click(d.b_add_ordem);
    }
    // Selects what the edit holds and types over it, then leaves the edit.
    void digita(QWidget* edit, const QString& texto) {
        // Selecting all first makes the typed text replace the old one. After a refused order the
        // edit still holds that order's number, and plain typing could mix the two.
        screen::focus(edit);
        screen::press(Qt::Key_A, Qt::ControlModifier);
        screen::typeAndLeave(edit, texto);
    }
    // Counts in the table rather than in the form's query, so it shows what was really stored at
    // that moment, even while the dialog is still open.
    int links(double nota) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.ordem_compra_entregue WHERE sequencial_nota_entrada = :1"), {nota});
    }
};

// Eight orders differ from an acceptable one in at most one respect that matters for the search.
// The two that remain are added through the dialog's search, and saving must create the invoice's
// item and totals.
TEST_F(OrdensNotaEntrada, OnlyOpenSentApprovedOrdersOfTheFamilyAreOfferedAndSavingGeneratesTheItems) {
    sql(QStringLiteral("UPDATE palun.config_palun SET gerar_item_entrada = 1"));
    // The IPI of 3 is there to be followed into the invoice's header further down.
    ordem({.numero = 501, .ipi = 3});
    ordem({.numero = 502, .enviada = 0});         // not sent
    ordem({.numero = 503, .fornecedor = 3});      // another family
    ordem({.numero = 504, .fornecedor = 901});    // the supplier's branch
    ordem({.numero = 505, .empresa = 2});         // another company
    ordem({.numero = 506, .recebida = 10});       // all received
    ordem({.numero = 507, .baixada = true});      // closed by hand
    ordem({.numero = 508, .aprovado = "N"});      // not approved
    const double seq = notaGravada(5201);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        adicionaOrdem(d, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& o) {
            modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& f) {
                auto& p = static_cast<TF_PesquisaGlobal&>(f);
                QStringList oferecidas;
                // Walks the whole result to collect the document names in the order offered. The
                // cursor ends past the last row, so the Locate below is needed before OK can pick
                // an order.
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    oferecidas << p.Query->FieldByName(QStringLiteral("Documento")).AsString();
                // The branch's order OC-504 is offered for an invoice of supplier 1 because both
                // share the head office's CNPJ, while supplier 3 has no such tie. The comparison
                // covers the order of the rows too.
                EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("OC-501"), QStringLiteral("OC-504")}));
                ASSERT_TRUE(p.Query->Locate(QStringLiteral("Documento"), QStringLiteral("OC-501")));
                screen::click(p.B_OK);
            });
            screen::click(o.b_pesquisa);
            EXPECT_EQ(o.Edit1->Caption(), QStringLiteral("01/03/2026"));
            // The whole order's value, 10 x 5, shown with a decimal comma.
            EXPECT_EQ(o.Edit4->Caption(), QStringLiteral("50,00"));
            screen::snapshot(&o, QStringLiteral("ordem-compra"));
            screen::click(o.B_Grava);
        });
        EXPECT_EQ(d.Q_Ordem_Compra_Entregue->RecordCount(), 1);
        ASSERT_EQ(d.Q_Item_Entrada->RecordCount(), 1);
        EXPECT_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsInteger(), 4);
        // The item takes the outstanding quantity, 10 ordered less 2 received. The header's goods
        // below are nevertheless the whole order's 50, not 8 x 5 = 40.
        EXPECT_DOUBLE_EQ(d.Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(), 8);
        // The header follows the order: its goods and its IPI.
        EXPECT_DOUBLE_EQ(nota().FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat(), 50);
        EXPECT_DOUBLE_EQ(nota().FieldByName(QStringLiteral("VALOR_IPI")).AsFloat(), 3);
        screen::snapshot(&d, QStringLiteral("nota-ordens"));
        screen::click(d.B_Sair);
    });
    // Checked again once the form is closed, so that the link and the item are known to have
    // survived leaving it.
    EXPECT_EQ(links(seq), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1 AND quantidade = 8"), {seq}),
              1);
}

// Covers the two places where the one-order setting acts: on posting inside the dialog, and on the
// button that opens it.
TEST_F(OrdensNotaEntrada, ATypedNumberWithBlanksIsFoundAndTheOneOrderSettingRefusesASecondOrder) {
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada_parametros SET permite_varias_ordens_compra = 0 WHERE codigo_empresa = 1"));
    ordem({.numero = 501});
    // The second order belongs to the supplier's branch and could be linked to this invoice, as
    // the previous test shows; the setting is therefore what refuses it.
    ordem({.numero = 504, .fornecedor = 901});
    const double seq = notaGravada(5202);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        adicionaOrdem(d, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& o) {
            // The date appears on leaving the edit, which shows that the number was looked up
            // without its surrounding blanks.
            screen::typeAndLeave(o.DBEdit1, QStringLiteral("  OC-501  "));
            EXPECT_EQ(o.Edit1->Caption(), QStringLiteral("01/03/2026"));
            // "&Novo" stores the link (and the order's items), then the second order is refused when posted.
            screen::click(o.B_Novo);
            EXPECT_EQ(links(seq), 1);
            screen::typeAndLeave(o.DBEdit1, QStringLiteral("OC-504"));
            // Messages are announced before the click that raises them, since the click does not
            // return until they are answered.
            dialogs().expect(QStringLiteral("não permite Várias Ordens de Compra para a mesma nota fiscal"));
            screen::click(o.B_Novo);
            EXPECT_EQ(links(seq), 1);
            // The refused order is still being edited in the dialog, so leaving asks about it.
            // Answering no drops it; the count after the dialog shows that just the first order's
            // item was generated.
            dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
            screen::click(o.B_Sair);
        });
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {seq}), 1);
        // The button refuses a second order before the dialog opens.
        dialogs().expect(QStringLiteral("Existem itens lançados na Nota de Entrada. Confirmar a Operação ?"), ui::mrYes);
        // Two messages are queued in the order they appear: the question about the items already
        // there, then the refusal. No order dialog is announced, and allAnswered() confirms that
        // both messages came.
        dialogs().expect(QStringLiteral("não permite Várias Ordens de Compra para a mesma nota fiscal"));
        screen::click(d.b_add_ordem);
        EXPECT_TRUE(dialogs().allAnswered());
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(links(seq), 1);
}

// The limit is tried from both sides: an order one day after the invoice is refused, and one of
// the same day is accepted.
TEST_F(OrdensNotaEntrada, AnOrderIssuedAfterTheInvoiceIsRefusedWhenTheCategoryValidatesTheDate) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET validar_emissao_ordem_compra = 1 WHERE sequencial_categoria_entrada = 3"));
    ordem({.numero = 511, .emissao = "03/03/2026"});  // the invoice is of 02/03/2026
    ordem({.numero = 512, .emissao = "02/03/2026"});
    const double seq = notaGravada(5203);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        adicionaOrdem(d, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& o) {
            screen::typeAndLeave(o.DBEdit1, QStringLiteral("OC-511"));
            // The text carries both dates, the order's first, so a swap of the two would be
            // noticed.
            dialogs().expect(QStringLiteral("A emissão da ordem compra (03/03/2026) não pode ser maior que a emissão da nota (02/03/2026) !"));
            screen::click(o.B_Novo);
            // Nothing may be stored by the refused posting. The dialog stays open with the order
            // in it, which is what lets the next step retype the number.
            EXPECT_EQ(links(seq), 0);
            // The same day passes.
            digita(o.DBEdit1, QStringLiteral("OC-512"));
            // This time the pending order is posted by answering yes on leaving, not by a button,
            // so the same check is passed on that path.
            dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
            screen::click(o.B_Sair);
        });
        EXPECT_EQ(links(seq), 1);
        // Removing the order asks and deletes the link at once.
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.b_exclui_ordem);
        // Read before the detail is left, so the deletion does not depend on saving the invoice.
        EXPECT_EQ(links(seq), 0);
        screen::click(d.B_Sair);
    });
}

// ---- occurrence bulletins ----

class BoletinsNotaEntrada : public OrdensNotaEntrada {
protected:
    // Builds bulletins that differ in customer, payment, operation and state, on top of the
    // orders' data. Category 5 is switched to ask for a bulletin, which is what the link button's
    // enabled check in the test relies on.
    void SetUp() override {
        OrdensNotaEntrada::SetUp();
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET solicitar_boletim_ocorrencia = 1, imprime_nota_devolucao = 0 "
                           "WHERE sequencial_categoria_entrada = 5"));
        // The start lies before the bulletins' date of 01/03/2026.
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_nova_dev_financeira = TO_DATE('01/01/2026', 'DD/MM/YYYY')"));
        // Bulletin items name a product, not a material; product 801 stands for material 4.
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida) "
                           "VALUES (801, 4, 'Detergente', 'UN')"));
        // The type of the order's payment decides about the refund: bulletin 71 hangs on an order
        // paid by card (CT) and the others on one paid by boleto (BO).
        sql(QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (1, 'Cartão', 'CT')"));
        sql(QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (2, 'Boleto', 'BO')"));
        // For customer 1 the search offers 71 and 72. Of the rest, 73 is another customer's, 74 is
        // already marked as having an entry invoice, and 75 has operation R, so each is left out
        // for one reason of its own.
        struct Boletim {
            int id, cliente, especie, notaEntrada;
            const char* operacao;
        } boletins[] = {{71, 1, 1, 0, "I"}, {72, 1, 2, 0, "P"}, {73, 2, 2, 0, "I"}, {74, 1, 2, 1, "I"}, {75, 1, 2, 0, "R"}};
        // Ids are derived from the bulletin's: bulletin 71 gets order 671 and outgoing invoice 671
        // with number 4071. The order is inserted first, then the invoice, the bulletin and its
        // item, so that each row finds the ones it refers to.
        for (const Boletim& b : boletins) {
            sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, id_especie_cobranca) VALUES (:1, 1, :2)"),
                {600 + b.id, b.especie});
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, "
                               "codigo_cliente) VALUES (:1, 1, :2, :1, :3)"),
                {600 + b.id, 4000 + b.id, b.cliente});
            sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, codigo_cliente, "
                               "codigo_empresa, operacao, nota_entrada, data) VALUES (:1, :2, :3, 1, :4, :5, TO_DATE('01/03/2026', 'DD/MM/YYYY'))"),
                {b.id, 600 + b.id, b.cliente, QLatin1String(b.operacao), b.notaEntrada});
            // Each bulletin has one item of 2 x 15 = 30. That is the step by which the invoice's
            // total grows or shrinks in the test.
            sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, sequencial_produto, "
                               "codigo_unidade_medida, quantidade, valor_unitario) VALUES (:1, 801, 'UN', 2, 15)"),
                {b.id});
        }
    }
    // Links the bulletin chosen in the search; checks what the search offered.
    void liga(TF_Nota_Entrada_Detalhe_Novo& d, int boletim, const QStringList& oferecidos = {}) {
        // The search is announced before the button is clicked, as it is modal. An empty list of
        // expected numbers skips the check of what is offered, so callers pass it just where it
        // matters.
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [=](ui::Form& f) {
            auto& p = static_cast<TPesquisaForm&>(f);
            if (!oferecidos.isEmpty()) {
                QStringList vistos;
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) vistos << p.Query->FieldByName(QStringLiteral("Número")).AsString();
                EXPECT_EQ(vistos, oferecidos);
            }
            // Needed in both cases: after the walk above the cursor is past the end, and without
            // the walk it is on the first row, which may be another bulletin.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Número"), boletim));
            screen::click(p.B_OK);
        });
        screen::click(d.SpeedButton8);
    }
    // Condenses the two columns that must change together: "0/0" is a free bulletin and "9301/1"
    // one linked to invoice 9301. An unknown bulletin gives an empty string, which equals neither.
    // Parameters are bound from index 0 although the SQL calls the first one :1.
    QString ligacao(int boletim) {
        auto st = banco->conn().prepare(QStringLiteral("SELECT NVL(sequencial_nota_entrada, 0) || '/' || nota_entrada FROM "
                                                       "palun_ven.boletim_ocorrencia_dev WHERE id_boletim_ocorrencia_dev = :1"));
        st->bind(0, boletim);
        st->execute();
        return st->fetch() ? st->value(0).toString() : QString();
    }
};

// Follows one invoice through a failed link, a good one, a second one paid by card and the removal
// of the latter. The goods total goes from its starting value to 30, then 60 and back to 30.
TEST_F(BoletinsNotaEntrada, LinkingAddsTheBulletinsTotalsACardPaidOrderForcesARefundAndAFailureUndoesTheLink) {
    // A return from customer 1: the supplier is expressly left empty, and category 5 is the one
    // prepared in SetUp.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9301, .numero = 5301, .fornecedor = std::nullopt, .cliente = 1, .categoria = 5});
    // Converted to an integer first, because QString::number() on a double switches to exponent
    // form from seven digits on.
    const QString chave = QString::number(qint64(seq));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.SpeedButton8->isEnabled());
        // A failure after the link statement (the list of bulletins cannot be read) undoes the link and the totals.
        const double produtos = nota().FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat();
        // The working statement is kept so that it can be put back after the forced failure.
        const QString lista = d.Q_BO->SQL().Text();
        // The parameter stays in the broken statement, so it is the missing table that fails and
        // not the parameter.
        d.Q_BO->SQL().setText(QStringLiteral("SELECT * FROM palun_ven.tabela_que_nao_existe WHERE 1 = :SEQUENCIAL_NOTA_ENTRADA"));
        dialogs().expect(QStringLiteral("Problemas ao adicionar o B.O.! "));
        // The message is queued before this call because the failure happens inside it. This call
        // also checks which bulletins are offered, while all of them still have their initial
        // state.
        liga(d, 72, {QStringLiteral("71"), QStringLiteral("72")});
        d.Q_BO->SQL().setText(lista);
        // The query has to be reopened with the restored statement before its emptiness can be
        // checked and the next link tried.
        d.reabreBO();
        EXPECT_EQ(ligacao(72), QStringLiteral("0/0"));
        EXPECT_DOUBLE_EQ(nota().FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat(), produtos);
        EXPECT_TRUE(d.Q_BO->IsEmpty());

        // The same bulletin is linked again, which works only because the failed attempt left it
        // free.
        liga(d, 72);
        EXPECT_EQ(ligacao(72), chave + QStringLiteral("/1"));
        // The bulletin's 2 x 15. Its order was paid by boleto, so the financial rule stays open to
        // the user.
        EXPECT_DOUBLE_EQ(nota().FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat(), 30);
        EXPECT_TRUE(d.cxDB_RegraFinanceira->isEnabled());
        // A further bulletin adds its total; its order was paid by card: refunded, and the rule locked.
        liga(d, 71);
        EXPECT_EQ(d.Q_BO->RecordCount(), 2);
        // 30 from bulletin 72 plus 30 from bulletin 71.
        EXPECT_DOUBLE_EQ(nota().FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat(), 60);
        // R is the refund rule that the card payment forces; the control is then disabled so that
        // the user cannot choose another.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("REGRA_FINANCEIRA_DEVOLUCAO")).AsString(), QStringLiteral("R"));
        EXPECT_FALSE(d.cxDB_RegraFinanceira->isEnabled());
        screen::snapshot(&d, QStringLiteral("nota-boletins"));
        // Unlinking the card-paid bulletin takes its total back and frees the rule.
        ASSERT_TRUE(d.Q_BO->Locate(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), 71));
        // The removal acts on the selected row, hence the Locate just before: bulletin 72 must
        // stay linked, as the remaining total of 30 shows.
        dialogs().expect(QStringLiteral("Deseja excluir o registro selecionado?"), ui::mrYes);
        screen::click(d.SpeedButton9);
        EXPECT_EQ(ligacao(71), QStringLiteral("0/0"));
        EXPECT_DOUBLE_EQ(nota().FieldByName(QStringLiteral("TOTAL_PRODUTOS")).AsFloat(), 30);
        EXPECT_TRUE(d.cxDB_RegraFinanceira->isEnabled());
        // The totals have changed the invoice's header, so leaving asks whether to save it.
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
}

// ---- cattle purchase orders and supply orders ----

TEST_F(OrdensNotaEntrada, ACattleOrderWithoutTotalIsNotOfferedAndTheChosenOneIsLinkedAndRemoved) {
    // Switches on the cattle order for category 3; the add button is expected to be enabled as a
    // result.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET exige_ordem_compra_animais = 1 WHERE sequencial_categoria_entrada = 3"));
    // The order reaches its seller's name in steps: order to property 9911, property to entity
    // 9901, entity to name. All of these rows are needed for the PECUARISTA column checked below.
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (9901, 'João Boiadeiro', 'F', "
                       "'52998224725', 1)"));
    sql(QStringLiteral("INSERT INTO palun_pec.pecuarista (id_entidade, id_pecuarista) VALUES (9901, 77)"));
    sql(QStringLiteral("INSERT INTO palun_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES (9911, 9901, "
                       "'Fazenda Boa Vista')"));
    // One order with a value, one with zero and one with null. Zero and null are separate cases,
    // as a comparison in SQL treats them differently, and neither may be offered.
    for (auto [id, valor] : {std::pair{31, db::Variant(1250.5)}, std::pair{32, db::Variant(0)}, std::pair{33, db::Variant()}})
        sql(QStringLiteral("INSERT INTO palun_pec.ordem_compra_gado (id_ordem_compra_gado, id_propriedade_rural, codigo_empresa, valor_total, "
                           "data_emissao) VALUES (:1, 9911, 1, :2, TO_DATE('01/03/2026', 'DD/MM/YYYY'))"),
            {id, valor});
    const double seq = notaGravada(5401);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.btnAdicionaOc->isEnabled());
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& f) {
            auto& p = static_cast<TPesquisaForm&>(f);
            ASSERT_EQ(p.Query->RecordCount(), 1);
            // The value 1250.5 as shown to the user, with a dot for thousands and two decimals; it
            // also identifies the offered order as number 31.
            EXPECT_EQ(p.Query->FieldByName(QStringLiteral("Valor")).AsString(), QStringLiteral("1.250,50"));
            screen::click(p.B_OK);
        });
        screen::click(d.btnAdicionaOc);
        ASSERT_EQ(d.qryOrdCompAnimais->RecordCount(), 1);
        EXPECT_EQ(d.qryOrdCompAnimais->FieldByName(QStringLiteral("PECUARISTA")).AsString(), QStringLiteral("João Boiadeiro"));
        screen::snapshot(&d, QStringLiteral("nota-ordens-gado"));
        // Already linked: not offered again.
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& f) {
            EXPECT_TRUE(static_cast<TPesquisaForm&>(f).Query->IsEmpty());
            // The search opens even with nothing to offer. Cancelling it leaves the existing link,
            // which the removal below then needs.
            screen::click(static_cast<TPesquisaForm&>(f).B_Cancela);
        });
        screen::click(d.btnAdicionaOc);
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.btnExcluiOc);
        EXPECT_TRUE(d.qryOrdCompAnimais->IsEmpty());
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_ordem_compra_gado")), 0);
    // Removing deletes the link and leaves the order: the link table is empty while all three
    // orders are still there.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_pec.ordem_compra_gado")), 3);
}

// Works on rows that could be confused with the right one, first tying and untying on an open
// invoice and then trying to untie on a closed one.
TEST_F(OrdensNotaEntrada, TyingASupplyOrderMovesOnlyTheSuppliersFreeRowAndAClosedInvoiceCannotUntie) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET exige_ordem_abastecimento = 1 WHERE sequencial_categoria_entrada = 3"));
    for (int v : {51, 52})
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem (id_cte_viagem, descricao, data_emissao) VALUES (:1, 'Viagem', "
                           "TO_DATE('01/03/2026', 'DD/MM/YYYY'))"),
            {v});
    // This invoice is created first because one of the supply rows below is already tied to it.
    const double fechada = notaGravada(5402, QStringLiteral("F"));
    // The same order number served by another supplier, a cancelled order, one tied elsewhere.
    struct Abastecimento {
        // Order number 100 appears twice, for suppliers 1 and 3, so the number alone does not
        // identify a row. An empty invoice value is stored as null, which marks a free row.
        int id, codigo, viagem, fornecedor;
        bool cancelada;
        db::Variant nota;
    } linhas[] = {{1, 100, 51, 1, false, {}}, {2, 100, 52, 3, false, {}}, {3, 101, 51, 1, true, {}}, {4, 102, 52, 1, false, fechada}};
    for (const Abastecimento& a : linhas)
        sql(QStringLiteral("INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, "
                           "id_cte_viagem, codigo_fornecedor, data_cancelamento, sequencial_nota_entrada) VALUES (:1, :2, :3, :4, :5, :6)"),
            {a.id, a.codigo, a.viagem, a.fornecedor, a.cancelada ? core::VarFromDateTime(core::TDateTime::fromParts(2023, 3, 15)) : db::Variant(), a.nota});
    // Lists the rows as "id:invoice" with 0 for a free one. The sort is on that text, which
    // matches the order of the ids while they have one digit, so index 0 is row 1 and index 3 is
    // row 4. The filter on trips 51 and 52 keeps other data out.
    auto tiradas = [&] {
        QStringList l;
        auto st = banco->conn().prepare(QStringLiteral("SELECT id_cte_viagem_abastecimento || ':' || NVL(sequencial_nota_entrada, 0) FROM "
                                                       "palun_fis.cte_viagem_abastecimento WHERE id_cte_viagem IN (51, 52) ORDER BY 1"));
        st->execute();
        while (st->fetch()) l << st->value(0).toString();
        return l;
    };
    const double seq = notaGravada(5403);
    const QString chave = QString::number(qint64(seq)), outra = QString::number(qint64(fechada));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& f) {
            auto& p = static_cast<TPesquisaForm&>(f);
            // Of the four rows just row 1 is offered: row 2 is another supplier's, row 3 is
            // cancelled and row 4 belongs to the closed invoice.
            ASSERT_EQ(p.Query->RecordCount(), 1);
            EXPECT_EQ(p.Query->FieldByName(QStringLiteral("Abastecimento")).AsInteger(), 100);
            screen::click(p.B_OK);
        });
        screen::click(d.btnAdicionaOrdemAbastecimento);
        // All four rows are compared, since an update by order number alone would also have taken
        // row 2, which shares number 100.
        EXPECT_EQ(tiradas(), (QStringList{QStringLiteral("1:") + chave, QStringLiteral("2:0"), QStringLiteral("3:0"),
                                          QStringLiteral("4:") + outra}));
        ASSERT_EQ(d.Q_OrdemAbastecimento->RecordCount(), 1);
        // The stored number is 100; its display is padded to five digits, so the test reads
        // DisplayText rather than the value.
        EXPECT_EQ(d.Q_OrdemAbastecimento->FieldByName(QStringLiteral("CODIGO_ORDEM_ABASTECIMENTO")).DisplayText(), QStringLiteral("00100"));
        screen::snapshot(&d, QStringLiteral("nota-abastecimento"));
        dialogs().expect(QStringLiteral("Deseja remover a Ordem de Abastecimento selecionada?"), ui::mrYes);
        screen::click(d.btnExcluiOrdemAbastecimento);
        // Untying sets the row free again and does not delete it.
        EXPECT_EQ(tiradas()[0], QStringLiteral("1:0"));
        EXPECT_TRUE(d.Q_OrdemAbastecimento->IsEmpty());
        screen::click(d.B_Sair);
    });
    // On the closed invoice the pop-up's "Exclui" reaches a disabled button: nothing is asked or untied.
    posiciona(fechada);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_EQ(d.Q_OrdemAbastecimento->RecordCount(), 1);
        // isEnabledTo() looks at the button and its parents below the form and leaves the form's
        // own state out, so the result is about the closed invoice and not about the window.
        EXPECT_FALSE(d.btnExcluiOrdemAbastecimento->isEnabledTo(&d));
        d.MenuAbastExclui->Click();
        screen::click(d.B_Sair);
    });
    // Row 4 still holds the closed invoice after the menu was used and the form was left.
    EXPECT_EQ(tiradas()[3], QStringLiteral("4:") + outra);
}

// ---- the history of an order item ----

class HistoricoOrdemNotaEntrada : public OrdensNotaEntrada {
protected:
    // Links the order "OC-<numero>" to the invoice as the order dialog does.
    void vincula(double nota, int numero) {
        // Writes just the link row. Unlike adding an order in the dialog, it generates no items,
        // so the invoice keeps exactly those the test gave it.
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada, "
                           "ano_ordem_compra, numero_ordem_compra) VALUES (:1, :2, 2026, :1)"),
            {numero, nota});
    }
    // The standard supply item changed to material 5. Orders made by ordem() contain material 4,
    // so this item matches none of them.
    static testing_support::ItemEntrada sal(double sequencial) {
        testing_support::ItemEntrada i = testing_detalhe::suprimento(sequencial);
        i.material = 5;
        i.unidade = QStringLiteral("KG");
        return i;
    }
    static int material(TF_Nota_Entrada_Detalhe_Novo& d) {
        return d.Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsInteger();
    }
    // isVisibleTo() judges the button relative to the form, so it does not depend on the window
    // itself being shown.
    static bool historicoVisivel(TF_Nota_Entrada_Detalhe_Novo& d) { return d.b_Historico_OC->isVisibleTo(&d); }
    // The user clicks the expand mark in front of a row of the item grid.
    static void clicaMarca(ui::DBGrid* g, int linha) {
        // The marks sit in the vertical header. The click goes to the middle of the row's section:
        // half the header's width across, and the section's position plus half its height down.
        // The viewport position already takes scrolling into account.
        QHeaderView* h = g->verticalHeader();
        ASSERT_TRUE(h->isVisible());
        screen::clickAt(h->viewport(), {h->width() / 2, h->sectionViewportPosition(linha) + h->sectionSize(linha) / 2});
    }
    static QString celula(ui::DBGrid* g, int linha, const char* campo) {
        // A missing column gives a marker text instead of a null access, so the comparison fails
        // with a readable value.
        ui::GridColumn* c = g->columnByField(QLatin1String(campo));
        return c ? ui::GridRow(g, linha).text(*c) : QStringLiteral("(sem coluna)");
    }
};

// The detail is opened twice, before and after the order is linked, and the second time the button
// is watched while rows are changed and levels opened and closed.
TEST_F(HistoricoOrdemNotaEntrada, TheButtonShowsOnlyOnAnItemWhoseMaterialIsOnALinkedOrderAndTheLevelListsTheOrderItem) {
    ordem({.numero = 521});
    // Two items, material 4 first and material 5 second. The row indexes 0 and 1 used below depend
    // on this order.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9531, .numero = 5311},
                                              {testing_detalhe::suprimento(95311), sal(95312)});
    abreLista();
    posiciona(seq);
    // No order linked: hidden.
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_EQ(d.Q_Item_Entrada->RecordCount(), 2);
        // Order 521 contains the material, but without a link to this invoice that does not count.
        EXPECT_FALSE(historicoVisivel(d));
        screen::click(d.B_Sair);
    });
    // Linked between the two openings, so the second one reads the link as it loads.
    vincula(seq, 521);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_EQ(d.PageControl1->ActivePage(), d.TabSheetItens);
        ASSERT_EQ(material(d), 4);
        EXPECT_TRUE(historicoVisivel(d));
        EXPECT_EQ(d.b_Historico_OC->Hint(), QStringLiteral("Histórico OC"));
        // The first item's level holds its order item as the detail opens, before any scroll.
        clicaMarca(d.grd_ItensEntrada, 0);
        ASSERT_NE(d.grd_ItensEntrada->DetailGrid(0), nullptr);
        EXPECT_EQ(d.grd_ItensEntrada->DetailGrid(0)->RowCount(), 1);
        // A second click on the mark closes the level again, so the later steps start with the row
        // collapsed.
        clicaMarca(d.grd_ItensEntrada, 0);
        // The next item's material is on no order.
        screen::focus(d.grd_ItensEntrada);
        // The current cell is set explicitly to row 0, so one press of Down is known to land on
        // the second item.
        d.grd_ItensEntrada->setCurrentIndex(d.grd_ItensEntrada->model().index(0, 1));
        screen::press(Qt::Key_Down);
        ASSERT_EQ(material(d), 5);
        EXPECT_FALSE(historicoVisivel(d));
        screen::press(Qt::Key_Up);
        ASSERT_EQ(material(d), 4);
        // Coming back to the row shows the button again although its level is closed; here the
        // move to the item decides.
        EXPECT_TRUE(historicoVisivel(d));
        // The row's level lists the order item; closing it hides the button.
        clicaMarca(d.grd_ItensEntrada, 0);
        ASSERT_TRUE(d.grd_ItensEntrada->RowExpanded(0));
        ui::DBGrid* nivel = d.grd_ItensEntrada->DetailGrid(0);
        ASSERT_NE(nivel, nullptr);
        ASSERT_EQ(nivel->RowCount(), 1);
        // Year and number of the order joined by a slash. The figures that follow are those of the
        // order's item, 10 ordered and 2 received, not those of the invoice's item.
        EXPECT_EQ(celula(nivel, 0, "ANO_NUMERO_ORDEM_COMPRA"), QStringLiteral("2026/521"));
        EXPECT_EQ(celula(nivel, 0, "QUANTIDADE"), QStringLiteral("10,0000"));
        EXPECT_EQ(celula(nivel, 0, "QUANTIDADE_RECEBIDA"), QStringLiteral("2,0000"));
        EXPECT_EQ(celula(nivel, 0, "VALOR_UNITARIO"), QStringLiteral("5,0000000"));
        EXPECT_EQ(celula(nivel, 0, "VALOR_TOTAL"), QStringLiteral("50,00"));
        EXPECT_TRUE(historicoVisivel(d));
        screen::snapshot(&d, QStringLiteral("nota-itens-ordem-compra"));
        clicaMarca(d.grd_ItensEntrada, 0);
        EXPECT_FALSE(d.grd_ItensEntrada->RowExpanded(0));
        // The item is still the one with an order, yet closing its level hides the button.
        EXPECT_FALSE(historicoVisivel(d));
        // The item without an order opens an empty level.
        clicaMarca(d.grd_ItensEntrada, 1);
        // Clicking the mark also makes that row current, as the material shows. The level exists
        // but has no rows, which is not the same as having no detail grid.
        ASSERT_EQ(material(d), 5);
        ASSERT_NE(d.grd_ItensEntrada->DetailGrid(1), nullptr);
        EXPECT_EQ(d.grd_ItensEntrada->DetailGrid(1)->RowCount(), 0);
        screen::click(d.B_Sair);
    });
}

// One order item was received by two invoices, one closed and one open. The dialog is opened from
// the open one and must list both.
TEST_F(HistoricoOrdemNotaEntrada, TheDialogShowsTheOrderItemAndEveryInvoiceThatReceivedItAndEscClosesIt) {
    ordem({.numero = 522, .quantidade = 10, .recebida = 6, .unitario = 5});
    // Taxes are 2 of ICMS ST plus 1 of IPI, giving the 3,00 of the panel. The unit GL is set to
    // differ from the UN shown there, so that the two sources of the unit can be told apart.
    sql(QStringLiteral("UPDATE palun_mat.item_compra SET frete = 1.5, valor_icms_st = 2, valor_ipi = 1, desconto_valor = 0.5, "
                       "acrescimo_valor = 0.25, codigo_unidade_medida = 'GL' WHERE sequencial_ordem_compra = 522"));
    // The closed invoice has the lower number, so the expected order of rows in the grid, latest
    // number first, is not the order of insertion.
    const double primeira = testing_support::grava(banco->conn(), {.sequencial = 9532, .numero = 5321, .situacao = QStringLiteral("F")},
                                                   {testing_detalhe::suprimento(95321)});
    const double segunda = testing_support::grava(banco->conn(), {.sequencial = 9533, .numero = 5322}, {testing_detalhe::suprimento(95331)});
    vincula(primeira, 522);
    vincula(segunda, 522);
    abreLista();
    posiciona(segunda);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(historicoVisivel(d));
        // Set inside the callback, it proves that the dialog opened and the checks in it ran.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_OC_Novo"), [&](ui::Form& f) {
            mostrou = true;
            auto& h = static_cast<TF_Nota_Entrada_Detalhe_OC_Novo&>(f);
            EXPECT_EQ(h.Caption(), QStringLiteral("Notas de Entrada vinculadas ao Item da Ordem de Compra"));
            // The dialog is for reading: its buttons for a new record and for saving are hidden.
            EXPECT_FALSE(h.B_Novo->isVisibleTo(&h));
            EXPECT_FALSE(h.B_Grava->isVisibleTo(&h));
            EXPECT_EQ(h.DBText3->Caption(), QStringLiteral("4 - Detergente alcalino clorado 50 L"));
            // Derived values are the taxes, 2 + 1 = 3, and the balance, 10 - 6 = 4. The total
            // stays 50, the stored value of 10 x 5, since freight, surcharge and discount are
            // shown apart and were not added to it.
            const std::pair<const char*, const char*> painel[] = {
                {"ANO_NUMERO_ORDEM_COMPRA", "2026/522"}, {"VALOR_UNITARIO", "5,00"},  {"VALOR_IMPOSTOS", "3,00"},
                {"FRETE", "1,50"},                       {"ACRESCIMO_VALOR", "0,25"}, {"DESCONTO_VALOR", "0,50"},
                {"VALOR_TOTAL", "50,00"},                {"QUANTIDADE", "10,0000 UN"}, {"QUANTIDADE_RECEBIDA", "6,0000 UN"},
                {"QUANTIDADE_SALDO", "4,0000 UN"}};
            for (const auto& [campo, texto] : painel) {
                ui::DBText* t = h.DBTextValor(QLatin1String(campo));
                // Stops before a null is used and names the field, as the loop would otherwise not
                // tell which one is missing.
                ASSERT_NE(t, nullptr) << campo;
                EXPECT_EQ(t->text(), QString::fromUtf8(texto)) << campo;
            }
            // Both invoices, the latest number first, with the order item's quantity and value summed.
            ui::DBGrid* g = h.view_HistoricoOC;
            ASSERT_EQ(g->RowCount(), 2);
            EXPECT_EQ(celula(g, 0, "DOCUMENTO"), QStringLiteral("5322"));
            EXPECT_EQ(celula(g, 0, "DESCRICAO_SITUACAO"), QStringLiteral("ABERTA"));
            EXPECT_EQ(celula(g, 1, "DOCUMENTO"), QStringLiteral("5321"));
            EXPECT_EQ(celula(g, 1, "DESCRICAO_SITUACAO"), QStringLiteral("FECHADA"));
            EXPECT_EQ(celula(g, 0, "REMETENTE"), QStringLiteral("1"));
            // Both rows repeat the order item's 10 units and 50,00. The footers add them up, to 20
            // and 100, even though the order itself is for 10.
            EXPECT_EQ(celula(g, 0, "QUANTIDADE"), QStringLiteral("10,0000"));
            // The grid shows the order item's own unit, GL, where the panel shows UN.
            EXPECT_EQ(celula(g, 0, "CODIGO_UNIDADE_MEDIDA"), QStringLiteral("GL"));
            EXPECT_EQ(celula(g, 0, "VALOR_TOTAL"), QStringLiteral("50,00"));
            EXPECT_FALSE(celula(g, 0, "CODIGO_MODELO_DOCUMENTO").isEmpty());
            EXPECT_EQ(g->FooterText(*g->columnByField(QStringLiteral("QUANTIDADE"))), QStringLiteral("20,0000"));
            EXPECT_EQ(g->FooterText(*g->columnByField(QStringLiteral("VALOR_TOTAL"))), QStringLiteral("100,00"));
            screen::snapshot(&h, QStringLiteral("historico-item-ordem-compra"));
            // Esc closes it from the grid.
            screen::focus(g);
            screen::press(Qt::Key_Escape);
        });
        screen::click(d.b_Historico_OC);
        EXPECT_TRUE(mostrou);
        EXPECT_TRUE(modal().allRun());
        EXPECT_EQ(F_Nota_Entrada_Detalhe_OC_Novo, nullptr);  // released after use
        screen::click(d.B_Sair);
    });
}

}  // namespace
