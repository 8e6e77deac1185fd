// The invoice header's commission closings: the agent's sales-commission closing and the entity's
// purchase-commission or purchase-freight closing, searched and typed as a clerk does, with the
// closings of other suppliers, not yet calculated or of the other type refused and cleared.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/ui/StdControls.h"

#include <QLineEdit>

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Stores agents, closings and invoices directly in the database, then drives the invoice detail
// and reads the result from the open invoice record. The helpers split the two ways of entry:
// escolhe goes through the search button, digita through the keyboard, and campo shows what either
// left in the record.
class FechamentosComissao : public DetalheNotaEntrada {
protected:
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // The entity of a supplier of the demo data.
    static QString entidade(int fornecedor) {
        // The parentheses let the text stand as one value inside the VALUES lists of the inserts
        // below. The supplier's code is pasted in, so it must stay a number from the test itself.
        return QStringLiteral("(SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = %1)").arg(fornecedor);
    }
    // A column name cannot be bound, so it is pasted into the statement. Only category 3 is
    // switched on, and the invoice opened afterwards has to belong to it for its closing panel to
    // show.
    void categoria(const char* coluna) {
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET %1 = 1 WHERE sequencial_categoria_entrada = 3").arg(QLatin1String(coluna)));
        // Both processes start on 01/01/2026, before the closings of February 2026 that the tests
        // insert. The refusal text for purchase closings names a missing start date as one of its
        // causes.
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_fechamento_comissao = TO_DATE('01/01/2026','DD/MM/YYYY'), "
                           "ini_fechamento_comissao_compra = TO_DATE('01/01/2026','DD/MM/YYYY')"));
    }
    // The search the button opens: what it lists, then its first row chosen.
    QStringList escolhe(QWidget* botao, int coluna) {
        QStringList linhas;
        // The handler is registered before the click because the click opens the modal search and
        // comes back once it is closed. By then linhas, captured by reference, is filled.
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
            auto& f = static_cast<TF_PesquisaGlobal5&>(form);
            for (f.Query->First(); !f.Query->Eof(); f.Query->Next()) linhas << f.Query->Fields(coluna).AsString();
            // The loop above stops at the end of the list, so the cursor goes back to the first
            // row before OK takes the current one.
            f.Query->First();
            screen::click(f.B_OK);
        });
        screen::click(botao);
        return linhas;
    }
    // Replaces the edit's content as a clerk would and then leaves it, since the closing is
    // checked on the exit. The old text is selected first, so typing overwrites it; an empty text
    // becomes a Backspace that deletes the selection.
    static void digita(QWidget* edit, const QString& texto) {
        screen::focus(edit);
        if (auto* e = qobject_cast<QLineEdit*>(edit)) e->selectAll();
        if (texto.isEmpty()) screen::press(Qt::Key_Backspace);
        else screen::type(edit, texto);
        screen::leave();
    }
    QString campo(const char* nome) { return nota().FieldByName(QLatin1String(nome)).AsString(); }
};

TEST_F(FechamentosComissao, TheAgentsSalesCommissionClosingMustBeCalculatedAndOfTheSuppliersAgent) {
    categoria("valida_comissao");
    sql(QStringLiteral("INSERT INTO palun_fin.representante (codigo_representante, id_entidade, nome_fantasia) VALUES (50, %1, 'Agente Sul')")
            .arg(entidade(1)));
    sql(QStringLiteral("INSERT INTO palun_fin.representante (codigo_representante, id_entidade, nome_fantasia) VALUES (51, %1, 'Agente Norte')")
            .arg(entidade(2)));
    // Three closings that differ in one point each: 601 is calculated and of agent 50, 602 is
    // calculated but of agent 51, and 603 is of agent 50 but has a NULL calculation history.
    for (const auto& [id, representante, historico] : {std::tuple{601, 50, 1}, {602, 51, 1}, {603, 50, 0}})
        sql(QStringLiteral("INSERT INTO palun_fin.conta_corrente_agente (id_conta_corrente_agente, codigo_representante, valor, data_criacao, "
                           "id_historico_calculo_comissao) VALUES (:1, :2, 120, TO_DATE('10/02/2026','DD/MM/YYYY'), :3)"),
            {id, representante, historico ? db::Variant(historico) : db::Variant()});
    const double seq = notaGravada(2201);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.PnlContaCorrente->isVisibleTo(&d));
        EXPECT_FALSE(d.Pnl_FechamentoComissaEntidade->isVisibleTo(&d));
        // Only the calculated closing of the supplier's own agent is offered.
        EXPECT_EQ(escolhe(d.SbtContaCorrente, 3), QStringList{QStringLiteral("601")});
        EXPECT_EQ(campo("ID_CONTA_CORRENTE_AGENTE"), QStringLiteral("601"));
        // The message is expected before the typing, because it comes up while digita leaves the
        // edit. Closing 602 is calculated, yet its agent 51 shares the entity of supplier 2, so
        // the field is emptied again.
        dialogs().expect(QStringLiteral("Fornecedor informado na nota diferente do representante informado no fechamento da comissão!"));
        digita(d.DBContaCorrente, QStringLiteral("602"));
        EXPECT_TRUE(campo("ID_CONTA_CORRENTE_AGENTE").isEmpty());
        dialogs().expect(QStringLiteral("Comissão de Fechamento inválida ou não foi fechada a comissão!"));
        // The agent is right this time; 603 fails for its missing calculation and gets the other
        // message.
        digita(d.DBContaCorrente, QStringLiteral("603"));
        EXPECT_TRUE(campo("ID_CONTA_CORRENTE_AGENTE").isEmpty());
        digita(d.DBContaCorrente, QString());  // nothing typed: no check
        // The refusals left the field empty, so the good closing is typed again to have something
        // for the save to store.
        digita(d.DBContaCorrente, QStringLiteral("601"));
        EXPECT_EQ(campo("ID_CONTA_CORRENTE_AGENTE"), QStringLiteral("601"));
        EXPECT_TRUE(dialogs().allAnswered());
        screen::click(d.B_Grava);
    });
    // Read from the table after the detail has closed, which proves the key was stored and not
    // just held in the edited record.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1 AND id_conta_corrente_agente = 601"),
                    {seq}),
              1);
}

TEST_F(FechamentosComissao, TheEntitysPurchaseCommissionClosingIsOfItsTypeWithoutTitleAndOfTheSuppliersEntity) {
    categoria("valida_comissao_compra");
    sql(QStringLiteral("INSERT INTO palun_fin.especie_comissao (sequencial_especie_comissao, descricao, gerar_titulo) VALUES (1, 'Compra', 0)"));
    // Closing 701 fits supplier 1, 702 belongs to the entity of supplier 2, and 703 has the right
    // entity but type FG instead of CG.
    for (const auto& [id, fornecedor, tipo] : {std::tuple{701, 1, "CG"}, {702, 2, "CG"}, {703, 1, "FG"}})
        sql(QStringLiteral("INSERT INTO palun_ven.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, sequencial_especie_comissao, "
                           "tipo, valor, data_criacao, id_historico_comissao_entidade) VALUES (:1, %1, 1, :2, 80, "
                           "TO_DATE('10/02/2026','DD/MM/YYYY'), 1)")
                .arg(entidade(fornecedor)),
            {id, QString::fromLatin1(tipo)});
    // Taken by another invoice: neither offered nor accepted.
    const double outra = notaGravada(2203);
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET id_conta_corrente_entidade = 701 WHERE sequencial_nota_entrada = :1"), {outra});
    // Closing 704 carries no calculation history but the origin E, and it is the one the search
    // below offers.
    sql(QStringLiteral("INSERT INTO palun_ven.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, sequencial_especie_comissao, "
                       "tipo, valor, data_criacao, origem) VALUES (704, %1, 1, 'CG', 90, TO_DATE('11/02/2026','DD/MM/YYYY'), 'E')")
            .arg(entidade(1)));
    const double seq = notaGravada(2202);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.Pnl_FechamentoComissaEntidade->isVisibleTo(&d));
        EXPECT_EQ(d.Lb_ComissaoEntidade->Caption(), QStringLiteral("Fechamento Comissão Compra"));
        EXPECT_EQ(escolhe(d.b_comissaoentidade, 3), QStringList{QStringLiteral("704")});
        EXPECT_EQ(campo("ID_CONTA_CORRENTE_ENTIDADE"), QStringLiteral("704"));
        dialogs().expect(QStringLiteral("Fornecedor informado na nota diferente da entidade informada no fechamento da comissão!"));
        digita(d.DBE_ComissaoEntidade, QStringLiteral("702"));
        EXPECT_TRUE(campo("ID_CONTA_CORRENTE_ENTIDADE").isEmpty());
        // One message covers both refusals, though the causes differ: 703 is of the other type,
        // while 701 is already held by invoice 2203.
        for (const char* outro : {"703", "701"}) {
            dialogs().expect(QStringLiteral("Código de Fechamento não Localizado!\rVerifique se a Comissão Compra foi fechada ou \rSe este "
                                            "fechamento já foi relacionado a um outra Nota Entrada ou \rSe está setado a Data de Início do "
                                            "Processo de Fechamento de Comissão de Compra no Config do Sistema ou \rSe a Espécie de Comissão "
                                            "de Fechamento está configurada para gerar título a pagar!"));
            digita(d.DBE_ComissaoEntidade, QString::fromLatin1(outro));
            EXPECT_TRUE(campo("ID_CONTA_CORRENTE_ENTIDADE").isEmpty()) << outro;
        }
        EXPECT_TRUE(dialogs().allAnswered());
        // This test saves nothing. The question about changed data is expected only if the record
        // really differs, and No drops the changes.
        if (RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

}  // namespace
