// The cost distribution of a payable title: rows added and deleted through the cost dialog, the
// rights, the checks before a row is stored in both charts of accounts, the lock on an invoice
// title's rows, the check that the rows add up to the title's value, the server's generation
// from the invoice and from an apportionment table; and how the detail closes.
#include "tests/payables/test_titulo_pagar_tela.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QTabBar>

namespace {

using core::TDateTime;

// Fixture for the distribution of a payable title. SetUp fills the chart of accounts, the buyer's
// cost object and the obligation to distribute. The helpers then work on two levels: custo and
// custos write and read the table directly, while abreCustos and altera bring up the detail, the
// first without showing it and the second through the list's change button. Comparing a form's
// dataset with custos tells what is on the screen from what is stored.
class DistribuicaoTituloPagar : public testing_payables::TelaTituloPagar {
protected:
    void SetUp() override {
        TelaTituloPagar::SetUp();
        // Account 777 of an expense group, for company 1 without a cost object and with cost
        // object 10, which the buyer may use; DUP titles must be distributed.
        sql(QStringLiteral("INSERT INTO PALUN_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D')"));
        sql(QStringLiteral("INSERT INTO PALUN_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'Receitas', 'R')"));
        // Accounts 777 to 779 go to group 1, of type 'D', and 780 to group 2, of type 'R', so 780
        // is the account that the type of its group makes the checks refuse.
        for (const auto& [conta, grupo] : {std::pair{777, 1}, {778, 1}, {779, 1}, {780, 2}})
            sql(QStringLiteral("INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (:1, 'Conta ' || :1, :2)"),
                {conta, grupo});
        // A link with object 0 stands for the account used without a cost object, while the cost
        // row itself then holds null. 777 is linked both ways, 779 only with object 10, 780 both
        // ways in spite of its group, and 778 not at all; the refusals tested below depend on
        // these gaps.
        for (const auto& [conta, objeto] : {std::pair{777, 0}, {777, 10}, {779, 10}, {780, 0}, {780, 10}})
            sql(QStringLiteral("INSERT INTO PALUN_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO) VALUES (:1, 1, :2)"),
                {conta, objeto});
        // The employee's code is looked up by user name. Cost object 10 is the one linked here, so
        // 20 serves as an object the buyer may not use.
        sql(QStringLiteral("INSERT INTO PALUN_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) "
                           "SELECT 10, CODIGO_FUNCIONARIO FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = 'COMPRAS'"));
        // With this switch on, a DUP title cannot close until its rows add up to its value;
        // FechamentoTituloPagar turns it off again.
        sql(QStringLiteral("UPDATE PALUN_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 1 WHERE CODIGO_ESPECIE = 'DUP'"));
    }
    // A stored cost row; ids from 9000 on, above the sequence's.
    void custo(double id, double titulo, int conta, const db::Variant& objeto, double valorCusto) {
        // custo(1, ...) is stored under key 9001 and custo(99, ...) under 9099. The key of a cost
        // row may thus equal a title's number without the two being related.
        id += 9000;
        sql(QStringLiteral("INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                           "CODIGO_OBJETO_CUSTO, VALOR) VALUES (:1, :2, :3, :4, :5)"),
            {id, titulo, conta, objeto, valorCusto});
    }
    // Gives the stored rows of a title as one string in key order, account:object=value, with '-'
    // for a row without a cost object: "777:10=40.00 777:-=60.00". It reads the table and not the
    // detail's dataset, so a row still being inserted does not show. The order is by key, not by
    // the grid's order, and tests that compare several rows rely on that.
    QString custos(double titulo) {
        return valor(QStringLiteral("SELECT LISTAGG(CODIGO_EMPENHO || ':' || NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') || '=' || "
                                    "TO_CHAR(VALOR, 'FM9990.00'), ' ') WITHIN GROUP (ORDER BY ID_CUSTO_TITULO_PAGAR) "
                                    "FROM PALUN_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
                     {titulo});
    }
    // The list opened on the title and the detail bound to it without showing it, its cost rows open.
    void abreCustos(double chave) {
        criaPelaNota(chave);
        // The detail is not shown here, so its main table is bound by hand to the list's query,
        // which q() gives.
        detalhe().MainTable = &q();
        db::Query& c = *detalhe().Q_Custo_Titulo_Pagar;
        // The query is closed before its parameter changes and opened afterwards, so that it
        // fetches the rows of this title and not those of an earlier parameter value.
        c.Close();
        c.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(chave);
        c.Open();
    }
    // Runs the script inside the detail opened by the list's change button. The script is queued
    // before the click, because the click opens a modal form and control comes back here only once
    // that form is done. Expectations placed after altera therefore see the state left by the
    // close.
    void altera(double chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
        criaPelaNota(chave);
        // The handler keeps its own copy of the script. The cast relies on the form's name:
        // F_Titulo_Pagar_Detalhe has to be a TF_Titulo_Pagar_Detalhe.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [script](ui::Form& f) { script(static_cast<TF_Titulo_Pagar_Detalhe&>(f)); });
        lista->B_AlteraClick(lista->B_Altera);
    }
};

TEST_F(DistribuicaoTituloPagar, ARowAddedProposesTheRestAndTheRowsMustAddUpToCloseTheTitle) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    // 60 of the title's 100 is distributed beforehand, which leaves the 40,00 expected on the tab
    // and proposed in the new row.
    custo(1, 9001, 777, {}, 60);
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setActivePage(d.TabSheet2);
        EXPECT_EQ(d.DBTextADistribuir->text(), QStringLiteral("40,00"));
        // Queued before the click on b_adiciona further down, which opens the cost dialog inside
        // the detail's own modal run.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Titulo_Pagar_Detalhe_Custo&>(f);
            screen::snapshot(&c, QStringLiteral("titulo_pagar_detalhe_custo"));
            // The proposal is the title's value less the rows already there: 100 - 60 = 40. It is
            // already in the dataset before a key is typed.
            EXPECT_DOUBLE_EQ(d.Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("VALOR")).AsFloat(), 40);
            EXPECT_TRUE(c.DBEdit1->hasFocus());
            digita(c.DBEdit3, QStringLiteral("777"));
            EXPECT_EQ(c.DBTextEmpenho->text(), QStringLiteral("(777) Conta 777"));
            digita(c.DBEdit2, QStringLiteral("10"));
            screen::click(c.B_Grava);
        });
        screen::click(d.b_adiciona);
        EXPECT_EQ(custos(9001), QStringLiteral("777:10=40.00 777:-=60.00"));  // the new row's key comes first
        screen::snapshot(&d, QStringLiteral("titulo_pagar_detalhe_distribuicao"));

        // Deleting the new row warns of what is left; the title cannot close until it adds up.
        d.Q_Custo_Titulo_Pagar->First();  // the grid's order: by cost object, the new row first
        // The two answers are queued in the order the messages come: first the question, then,
        // with the row gone, the warning of the 40 left over from 100 - 60.
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Atenção! Faltam 40 a serem distribuídos na apuração dos custos!!!"));
        screen::click(d.b_exclui);
        EXPECT_EQ(custos(9001), QStringLiteral("777:-=60.00"));
        // 60 of 100 on a DUP title: the total is refused and the detail stays open. B_Novo below
        // runs into the same refusal, so a title that does not add up cannot be left by starting
        // another one either.
        dialogs().expect(QStringLiteral("O total do rateio custo ( 60,00 ) não confere com o \r\nvalor do título ( 100,00 ) !"));
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.isVisible());
        dialogs().expect(QStringLiteral("O total do rateio custo ( 60,00 ) não confere com o"));
        screen::click(d.B_Novo);
        EXPECT_TRUE(d.isVisible());
        // The value is changed in the table, behind the open dataset. The close that follows
        // passes without a message, so the check has to work on the stored rows and not on those
        // fetched earlier.
        sql(QStringLiteral("UPDATE PALUN_FIN.CUSTO_TITULO_PAGAR SET VALOR = 100"));
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DistribuicaoTituloPagar, ANegativeRowIsRefusedWhereTypedAndWhenTheRowsAddUp) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    // Stored by SQL, since the cost dialog refuses a negative value, as the second half of this
    // test shows.
    custo(1, 9001, 777, {}, -10);
    custo(2, 9001, 777, 10, 110);
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setActivePage(d.TabSheet2);
        // -10 and 110 add up to 100 and still do not close the title.
        dialogs().expect(QStringLiteral("O rateio custo tem linha de valor negativo ( -10,00 ) ! Corrija o rateio do título."));
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.isVisible());
        // A row typed below zero is refused in the cost dialog and nothing is stored.
        sql(QStringLiteral("UPDATE PALUN_FIN.CUSTO_TITULO_PAGAR SET VALOR = 50"));
        // Both stored rows are now 50, so nothing is left to distribute and the title can close at
        // the end, provided the refused row leaves no trace.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Titulo_Pagar_Detalhe_Custo&>(f);
            digita(c.DBEdit3, QStringLiteral("777"));
            digita(c.DBEdit1, QStringLiteral("-5"));
            dialogs().expect(QStringLiteral("O valor do rateio de custo não pode ser negativo!"));
            screen::click(c.B_Grava);
            // Checked while the cost dialog is still open, to tie the refusal to the click on
            // B_Grava and not to the leaving that follows.
            EXPECT_TRUE(dialogs().allAnswered());
            // The refused row is still being inserted. Cancelling it first lets B_Sair leave
            // without the question about unsaved data, for which no answer is queued.
            d.Q_Custo_Titulo_Pagar->Cancel();
            screen::click(c.B_Sair);
        });
        screen::click(d.b_adiciona);
        EXPECT_EQ(custos(9001), QStringLiteral("777:-=50.00 777:10=50.00"));
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DistribuicaoTituloPagar, TheLookupsBindTheCompanyAndTheAccountAndOfferOnlyWhatTheRowMayTake) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setActivePage(d.TabSheet2);
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Titulo_Pagar_Detalhe_Custo&>(f);
            QStringList contas, objetos;
            // Opens a lookup from its button and works through the search window: the query has to
            // contain the given parameter, Fields(1) of each row offered is collected in codigos,
            // and OK takes the row the cursor is on. The search window's script is queued before
            // the click, one modal level below the cost dialog.
            const auto pesquisa = [&](QWidget* botao, QStringList& codigos, const QString& parametro) {
                modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& p) {
                    auto& g = static_cast<TF_PesquisaGlobal2&>(p);
                    EXPECT_TRUE(g.Query->SQL().Text().contains(parametro)) << g.Query->SQL().Text().toStdString();
                    for (g.Query->First(); !g.Query->Eof(); g.Query->Next()) codigos << g.Query->Fields(1).AsString();
                    // The loop has run past the end, so the cursor is put on the last row
                    // explicitly; that is the row OK brings back, 779 for the accounts.
                    g.Query->Last();
                    screen::click(g.B_OK);
                });
                screen::click(botao);
            };
            // The accounts linked to company 1 through the buyer's cost object, of an expense group.
            pesquisa(c.b_empenho, contas, QStringLiteral(":codigo_empresa"));
            // 778 is absent because it has no link to the company, and 780 because its group is of
            // revenue, although it is linked to object 10.
            EXPECT_EQ(contas, (QStringList{QStringLiteral("777"), QStringLiteral("779")}));
            EXPECT_EQ(d.Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsInteger(), 779);
            EXPECT_EQ(c.DBTextEmpenho->text(), QStringLiteral("(779) Conta 779"));
            pesquisa(c.b_objeto, objetos, QStringLiteral(":codigo_empenho"));
            // The second lookup depends on the first: with 779 in the row, its one link offers
            // object 10. Searching the cost objects before the account would test something else.
            EXPECT_EQ(objetos, QStringList{QStringLiteral("10")});
            EXPECT_EQ(d.Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger(), 10);
            screen::click(c.B_Grava);
        });
        screen::click(d.b_adiciona);
        // The value was not typed: the row keeps the proposed 100, the whole title, which is why
        // the detail then closes without a message.
        EXPECT_EQ(custos(9001), QStringLiteral("779:10=100.00"));
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DistribuicaoTituloPagar, RightsToChangeTheDistribution) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET APROVACAO_PAGAMENTO = 1"));
    testing_support::grava(banco->conn(), {.sequencial = 9001});
    testing_support::grava(banco->conn(), {.sequencial = 9002, .situacao = QStringLiteral("A")});
    testing_support::grava(banco->conn(), {.sequencial = 9003, .origem = QStringLiteral("P"), .situacao = QStringLiteral("V")});
    // exclui goes to PERMITE_EXCLUIR_DISTRIB_FIN, altera to ALTERAR_DISTRIBUICAO and acao to
    // PermiteAlterarDistribuicao. In these cases exclui 0 refuses even with altera 1, and acao
    // picks the verb: 0 gives "adicionar", 2 gives "excluir". With exclui 1, altera 0 refuses the
    // approved title 9002 but not the pending 9001 nor the forecast 9003; null does not refuse. An
    // empty message means that the call has to return true.
    const struct {
        const char* nome;
        double chave;
        int exclui, altera;  // the employee's switches; -1 null
        int acao;
        const char* mensagem;
    } casos[] = {
        {"no right at all", 9001, 0, 1, 0, "Usuário não possui permissão para adicionar a Distribuição Financeira !"},
        {"no right, deleting", 9001, 0, 1, 2, "Usuário não possui permissão para excluir a Distribuição Financeira !"},
        {"a pending title", 9001, 1, 0, 1, ""},
        {"an approved title", 9002, 1, 0, 1,
         "Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !"},
        {"an approved title, the right given", 9002, 1, 1, 1, ""},
        {"an approved title, the switch unset", 9002, 1, -1, 0, ""},
        {"a forecast with a visto", 9003, 1, 0, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The switches are written before the detail is created, so they hold whether the form
        // reads them when it opens or when the right is asked for.
        sql(QStringLiteral("UPDATE PALUN_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = :1, ALTERAR_DISTRIBUICAO = :2 WHERE USERNAME = 'COMPRAS'"),
            {c.exclui, c.altera < 0 ? db::Variant() : db::Variant(c.altera)});
        abreCustos(c.chave);
        if (*c.mensagem) {
            dialogs().expect(QString::fromUtf8(c.mensagem));
            // A refusal is a message followed by EAbort, not a false result; a caller's code after
            // the check does not run.
            EXPECT_THROW(detalhe().PermiteAlterarDistribuicao(c.acao), core::EAbort);
        } else {
            EXPECT_TRUE(detalhe().PermiteAlterarDistribuicao(c.acao));
        }
        EXPECT_TRUE(dialogs().allAnswered());
        // A failed expectation does not stop the loop, so answers left over are dropped and the
        // list is destroyed; otherwise one case would disturb the next.
        dialogs().clear();
        lista.reset();
    }
}

TEST_F(DistribuicaoTituloPagar, ARowIsCheckedBeforeItIsStored) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    // The unified chart: ledger account 777 of company 1 with cost object 10 as its only one.
    sql(QStringLiteral("INSERT INTO PALUN_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO) "
                       "VALUES (5777, 1, 777, 'Embalagens', 1)"));
    sql(QStringLiteral("INSERT INTO PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (5777, 10)"));
    // The cases go through the checks one by one. 778 has no link, so the user's right stops it;
    // under METODO_C the same row passes that check and is stopped by the missing link of account
    // and cost object. 779 without an object passes the user's check through object 10 but has no
    // link with object 0. objetoGravado is the object after a successful Post, 0 standing for
    // null: in the unified chart 777 goes in without one and comes out with 10.
    const struct {
        const char* nome;
        bool unificado;
        const char* calculo;
        int conta;
        int objeto;  // 0: none
        const char* mensagem;
        int objetoGravado;
    } casos[] = {
        {"plain chart, allowed", false, "", 777, 10, "", 10},
        {"plain chart, allowed without cost object", false, "", 777, 0, "", 0},
        {"an account the user has no cost object of", false, "", 778, 0, "Empenho Inexistente ou não permitido para o usuário!", 0},
        {"a cost object the user may not use", false, "", 777, 20, "Objeto Custo Inexistente ou não permitido para o usuário!", 0},
        {"an account without a row for no cost object", false, "", 779, 0,
         "Empenho não cadastrado ou não permitido para o objeto de custo!", 0},
        {"an account of a revenue group", false, "", 780, 10,
         "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !", 0},
        {"method C skips the user's rights", false, "METODO_C", 778, 0,
         "Empenho não cadastrado ou não permitido para o objeto de custo!", 0},
        {"unified chart: the account's only cost object is taken", true, "", 777, 0, "", 10},
        {"unified chart: an account with no ledger account", true, "", 779, 10,
         "Conta Contábil inválida ou não visível no Módulo Financeiro!", 0},
    };
    int id = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous case's row is removed, so that the new row is again offered the full 100
        // and not what an accepted row left over.
        sql(QStringLiteral("DELETE FROM PALUN_FIN.CUSTO_TITULO_PAGAR"));
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET CALCULO_FATURAMENTO = :1"), {QLatin1String(c.calculo)});
        abreCustos(9001);
        // The chart in use is a flag held by both the detail and the cost form. They are set after
        // abreCustos, which creates the forms for this case, and set alike so that the two do not
        // check by different charts.
        detalhe().plano_contas_unificado = c.unificado ? 1 : 0;
        F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado = detalhe().plano_contas_unificado;
        db::Query& custos = *detalhe().Q_Custo_Titulo_Pagar;
        custos.Insert();
        EXPECT_DOUBLE_EQ(custos.FieldByName(QStringLiteral("VALOR")).AsFloat(), 100);  // the whole value is still to distribute
        // The key is given by hand, as the row is posted straight through the dataset and not
        // saved from the cost dialog.
        custos.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).setAsFloat(++id);
        custos.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(c.conta);
        // For no cost object the field is left null; 0 is the notation of the link table and of
        // the cases here, not a value of the row.
        if (c.objeto) custos.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(c.objeto);
        if (*c.mensagem) {
            dialogs().expect(QString::fromUtf8(c.mensagem));
            EXPECT_THROW(custos.Post(), core::EAbort);
            // The refused Post leaves the row in insertion with its values, so that the user can
            // correct it and save again.
            EXPECT_EQ(custos.State(), db::DataSetState::Insert);
        } else {
            custos.Post();
            EXPECT_EQ(custos.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger(), c.objetoGravado);
        }
        EXPECT_TRUE(dialogs().allAnswered());
        dialogs().clear();
        lista.reset();
    }
}

TEST_F(DistribuicaoTituloPagar, TheRowsOfAnInvoiceTitleKeepTheirAccountsAndCostObjects) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/03/2026', 'DD/MM/YYYY')"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ORIGEM, DATA_ENTRADA, VALOR_TOTAL) "
                       "VALUES (9500, 1, 4711, 'M', TO_DATE('05/03/2026', 'DD/MM/YYYY'), 100)"));
    // Origin 'M' together with the invoice's key makes this an invoice title. The row below is
    // stored by SQL, past the lock that the dataset applies to such a title.
    testing_support::grava(banco->conn(), {.sequencial = 9001, .origem = QStringLiteral("M"), .notaEntrada = 9500});
    custo(1, 9001, 777, 10, 100);
    const QString mensagem = QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada");
    abreCustos(9001);
    db::Query& custos = *detalhe().Q_Custo_Titulo_Pagar;
    // A change of the value alone is accepted without a message: the lock is on the account and
    // the cost object and on which rows exist, not on how much each one takes.
    custos.Edit();
    custos.FieldByName(QStringLiteral("VALOR")).setAsFloat(90);
    custos.Post();
    custos.Edit();
    custos.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
    dialogs().expect(mensagem);
    EXPECT_THROW(custos.Post(), core::EAbort);
    // The refused Post leaves the row in edit. Cancelling brings back the stored row, so that the
    // deletion is tried on an unchanged row and is refused for its own sake.
    custos.Cancel();
    dialogs().expect(mensagem);
    EXPECT_THROW(custos.Delete(), core::EAbort);
    // A new row with an allowed account is refused as well, with the same message as the change
    // and the deletion.
    custos.Append();
    custos.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(777);
    dialogs().expect(mensagem);
    EXPECT_THROW(custos.Post(), core::EAbort);
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(DistribuicaoTituloPagar, AReturnTitlesRowIsStoredByTheWindowItselfAndATypedHistoryTakesItsKey) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    // This parameter makes the history panel visible, which the window's script checks before it
    // types a history code.
    sql(QStringLiteral("INSERT INTO PALUN_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$_visualiza_historico_titulo_pagar', 1)"));
    // Key 31 and code 501 differ on purpose: the user types the code, the row stores the key, and
    // a mix-up of the two would show.
    sql(QStringLiteral("INSERT INTO PALUN_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (31, 501, 'Pagamento de frete')"));
    abreCustos(9001);
    lista->utiliza_devolucao = true;
    db::Query& q = *detalhe().Q_Custo_Titulo_Pagar;
    q.Insert();  // the detail inserts a return title's row itself
    TF_Titulo_Pagar_Detalhe_Custo& c = *F_Titulo_Pagar_Detalhe_Custo;
    // The window is shown directly here and not through the detail's buttons, so it is given its
    // table by hand.
    c.MainTable = &q;
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](ui::Form&) {
        EXPECT_FALSE(c.B_Novo->isEnabled()) << "a return title's row has no new";
        EXPECT_TRUE(c.Panelhistorico->isVisibleTo(&c));
        // Saving without an account is refused and the focus goes to the account. A revenue
        // account is refused one step earlier, as soon as it is typed, and the focus stays there
        // until 777 is accepted.
        dialogs().expect(QStringLiteral("Cadastre um empenho válido!"));
        screen::click(c.B_Grava);
        EXPECT_TRUE(c.DBEdit3->hasFocus());
        dialogs().expect(QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário"));
        digita(c.DBEdit3, QStringLiteral("780"));  // a commitment of a revenue group
        EXPECT_TRUE(c.DBEdit3->hasFocus());
        digita(c.DBEdit3, QStringLiteral("777"));
        digita(c.DBEdit2, QStringLiteral("10"));
        digita(c.DBEdit4, QStringLiteral("501"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("ID_HISTORICO")).AsInteger(), 31) << "a typed code sets the history's key";
        EXPECT_EQ(c.DBTextHistorico->text(), QStringLiteral("Pagamento de frete"));
        // Emptying the code has to clear the key too, or the row would keep a history that is no
        // longer on the screen. The code is typed again afterwards so that the save has a key to
        // store.
        digita(c.DBEdit4, QString());
        EXPECT_TRUE(q.FieldByName(QStringLiteral("ID_HISTORICO")).IsNull());
        digita(c.DBEdit4, QStringLiteral("501"));
        screen::click(c.B_Grava);
    });
    c.ShowModal();
    EXPECT_EQ(custos(9001), QStringLiteral("777:10=100.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_HISTORICO FROM PALUN_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001")),
              QStringLiteral("31"));
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(DistribuicaoTituloPagar, AReturnTitlesRowsAreInsertedAndEditedByTheDetailAndAnUnsavedOneIsDropped) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        lista->utiliza_devolucao = true;
        d.PageControl1->setActivePage(d.TabSheet2);
        db::Query& q = *d.Q_Custo_Titulo_Pagar;
        // Queues the steps for the next opening of the cost dialog. They are copied into the
        // handler, because it runs at a later click, when the argument passed here no longer
        // exists.
        const auto janela = [&](const std::function<void(TF_Titulo_Pagar_Detalhe_Custo&)>& passos) {
            modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"),
                           [&, passos](ui::Form& f) { passos(static_cast<TF_Titulo_Pagar_Detalhe_Custo&>(f)); });
        };
        janela([&](TF_Titulo_Pagar_Detalhe_Custo& c) {
            EXPECT_EQ(q.State(), db::DataSetState::Insert) << "the detail inserted the row";
            EXPECT_FALSE(c.B_Novo->isEnabled());
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 100);
            // The proposed 100 is lowered to 60, which leaves 40 for the tab and for the proposal
            // of the second row.
            digita(c.DBEdit1, QStringLiteral("60"));
            digita(c.DBEdit3, QStringLiteral("777"));
            digita(c.DBEdit2, QStringLiteral("10"));
            screen::click(c.B_Grava);
        });
        screen::click(d.b_adiciona);
        EXPECT_EQ(custos(9001), QStringLiteral("777:10=60.00"));
        EXPECT_EQ(d.DBTextADistribuir->text(), QStringLiteral("40,00"));
        // A second row left without saving is not kept, in the table or in the grid.
        janela([&](TF_Titulo_Pagar_Detalhe_Custo& c) {
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 40);
            digita(c.DBEdit3, QStringLiteral("777"));
            dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
            screen::click(c.B_Sair);
        });
        screen::click(d.b_adiciona);
        // Answering no has to undo the insertion made by the detail as well: the dataset is back
        // in browse with one row, as if the button had not been used.
        EXPECT_EQ(q.State(), db::DataSetState::Browse);
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(custos(9001), QStringLiteral("777:10=60.00"));
        // The stored row changed through the detail.
        janela([&](TF_Titulo_Pagar_Detalhe_Custo& c) {
            EXPECT_EQ(q.State(), db::DataSetState::Edit) << "the detail put the row in edit";
            // Raising the row to the full 100 makes the title add up, so B_Sair at the end closes
            // it without a refusal.
            digita(c.DBEdit1, QStringLiteral("100"));
            screen::click(c.B_Grava);
        });
        screen::click(d.b_modifica);
        EXPECT_EQ(custos(9001), QStringLiteral("777:10=100.00"));
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DistribuicaoTituloPagar, ARowOfOriginAOpensLockedAndAClosedInvoicesTitleOpensReadOnly) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    custo(1, 9001, 777, 10, 60);
    custo(2, 9001, 777, 10, 40);
    // 9001 is here the key of the first cost row, from custo(1, ...). The second, 9002, keeps its
    // origin, so that each half of the test has one cause for the lock.
    sql(QStringLiteral("UPDATE PALUN_FIN.CUSTO_TITULO_PAGAR SET ORIGEM = 'A' WHERE ID_CUSTO_TITULO_PAGAR = 9001"));
    abreCustos(9001);
    db::Query& q = *detalhe().Q_Custo_Titulo_Pagar;
    TF_Titulo_Pagar_Detalhe_Custo& c = *F_Titulo_Pagar_Detalhe_Custo;
    // AlteraRegistro is given the dataset and no key, so the row to open has to be the current
    // one.
    ASSERT_TRUE(q.Locate(QStringLiteral("ID_CUSTO_TITULO_PAGAR"), 9001));
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](ui::Form&) {
        // Origin 'A' is what the server's generation writes. Such a row keeps its account and cost
        // object, typed or looked up, but its value can still be changed and saved.
        for (QWidget* w : std::initializer_list<QWidget*>{c.DBEdit3, c.b_empenho, c.DBEdit2, c.b_objeto}) EXPECT_FALSE(w->isEnabled());
        EXPECT_TRUE(c.DBEdit1->isEnabled());
        EXPECT_TRUE(c.B_Novo->isEnabled());
        EXPECT_TRUE(c.B_Grava->isEnabled());
        screen::click(c.B_Sair);
    });
    c.AlteraRegistro(q);
    ASSERT_TRUE(q.Locate(QStringLiteral("ID_CUSTO_TITULO_PAGAR"), 9002));
    // The flag is set by hand, as the title has no invoice here. It goes further than the origin:
    // the value, the new and the save are closed too, and the account and the cost object become
    // read-only.
    detalhe().v_nota_entrada_fechado = true;
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"), [&](ui::Form&) {
        screen::snapshot(&c, QStringLiteral("titulo_pagar_detalhe_custo_fechado"));
        EXPECT_TRUE(c.DBEdit3->isReadOnly());
        EXPECT_TRUE(c.DBEdit2->isReadOnly());
        for (QWidget* w : std::initializer_list<QWidget*>{c.b_empenho, c.b_objeto, c.DBEdit1, c.B_Novo, c.B_Grava}) EXPECT_FALSE(w->isEnabled());
        screen::click(c.B_Sair);  // nothing to save: no question
    });
    c.AlteraRegistro(q);
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(DistribuicaoTituloPagar, TheDistributionMustMatchTheValueAtTwoDecimals) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100});
    testing_support::grava(banco->conn(), {.sequencial = 9002, .valor = 100, .especie = 2});  // BOL: not obliged
    // The comparison is made at two decimals: 100.004 counts as 100.00 and matches, 100.01 does
    // not, and 99.99 against 100 is refused for one cent. The last three cases differ plainly in
    // amount and still pass, because the species does not oblige, the title is worth 0, or the
    // title may not be changed.
    const struct {
        const char* nome;
        double chave;
        double distribuido;
        double valorTitulo;
        bool ativa;
        bool recusa;
    } casos[] = {
        {"100.00 against 100.00", 9001, 100, 100, true, false},
        {"99.99 against 100.00", 9001, 99.99, 100, true, true},
        {"100.00 against 100.004", 9001, 100, 100.004, true, false},
        {"100.00 against 100.01", 9001, 100, 100.01, true, true},
        {"a species without the obligation", 9002, 50, 100, true, false},
        {"a title of value 0", 9001, 50, 0, true, false},
        {"a title that may not be changed", 9001, 50, 100, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM PALUN_FIN.CUSTO_TITULO_PAGAR"));
        custo(1, c.chave, 777, {}, c.distribuido);
        abreCustos(c.chave);
        detalhe().AtivaOuDesativa = c.ativa;
        // The title's value is changed through the list's dataset, to which abreCustos bound the
        // detail. The check thus compares against the value in the form's record, not the 100
        // written by grava.
        q().Edit();
        campo("VALOR").setAsFloat(c.valorTitulo);
        q().Post();
        if (c.recusa) {
            dialogs().expect(QStringLiteral("O total do rateio custo ( "));
            EXPECT_THROW(detalhe().Verifica_Rateio(), core::EAbort);
            // After the refusal the title is left in edit, ready to be corrected, although it had
            // been posted just before the call.
            EXPECT_EQ(q().State(), db::DataSetState::Edit);
        } else {
            EXPECT_NO_THROW(detalhe().Verifica_Rateio());
        }
        EXPECT_TRUE(dialogs().allAnswered());
        dialogs().clear();
        lista.reset();
    }
}

TEST_F(DistribuicaoTituloPagar, TheServerSplitsAnInvoicesDistributionAndAnApportionmentTable) {
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 90});
    testing_support::grava(banco->conn(), {.sequencial = 9002, .valor = 100});
    testing_support::grava(banco->conn(), {.sequencial = 9003, .valor = 99.99});
    testing_support::grava(banco->conn(), {.sequencial = 9004, .valor = 100.01});
    testing_support::grava(banco->conn(), {.sequencial = 9005, .valor = 0.02});
    // Four invoices, one for each generation below, so that the lines of one split do not enter
    // another; their numbers run from 1 to 4.
    for (int nota = 9500; nota <= 9503; ++nota)
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ORIGEM) VALUES (:1, 1, :2, 'M')"),
            {nota, nota - 9499});
    const auto linha = [this](int id, int nota, int conta, const db::Variant& objeto, double v) {
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, "
                           "CODIGO_OBJETO_CUSTO, VALOR) VALUES (:1, :2, :3, :4, :5)"),
            {id, nota, conta, objeto, v});
    };
    linha(1, 9500, 777, 10, 60);
    linha(2, 9500, 778, {}, 40);
    for (int i = 3; i <= 5; ++i) linha(i, 9501, 777, {}, 1);
    custo(99, 9001, 779, {}, 5);  // replaced by the generation
    // The lines of 60 and 40 are shared out over a title of 90: 90 x 60 / 100 = 54 and 90 x 40 /
    // 100 = 36. The account and the cost object come from the invoice line, a null object
    // included.
    sql(QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(9500, 9001, SYSDATE); END;"));
    EXPECT_EQ(custos(9001), QStringLiteral("777:10=54.00 778:-=36.00"));
    // The lowest and the highest origin are both 'A', so the generated rows carry the same one.
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(ORIGEM) || MAX(ORIGEM) FROM PALUN_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001")),
              QStringLiteral("AA"));
    sql(QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(9501, 9002); END;"));
    // Three equal lines over 100 give 33.33 each and leave one cent. The remainders are equal, so
    // it goes to the first line and the sum stays 100.00. This call leaves out the date that the
    // first one passes.
    EXPECT_EQ(custos(9002), QStringLiteral("777:-=33.34 777:-=33.33 777:-=33.33"));
    // Largest remainder in cents: a zero line gets 0 and no line goes below 0.
    linha(6, 9502, 777, {}, 1);
    linha(7, 9502, 778, {}, 1);
    linha(8, 9502, 779, {}, 0);
    sql(QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(9502, 9004); END;"));
    // 10001 cents over lines of 1, 1 and 0: two shares of 5000.5 are cut to 5000 and the cent left
    // goes to the first of the tied lines. The zero line keeps its row at 0.00.
    EXPECT_EQ(custos(9004), QStringLiteral("777:-=50.01 778:-=50.00 779:-=0.00"));
    linha(9, 9503, 777, {}, 1000);
    linha(10, 9503, 778, {}, 0.01);
    linha(11, 9503, 779, {}, 1000);
    sql(QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(9503, 9005); END;"));
    // Two cents over 1000, 0.01 and 1000: the large lines are due just under one cent each and the
    // small one almost nothing. Cut down, the three shares are 0, and the two cents go to the two
    // largest remainders, the first and the third line.
    EXPECT_EQ(custos(9005), QStringLiteral("777:-=0.01 778:-=0.00 779:-=0.01"));

    sql(QStringLiteral("INSERT INTO PALUN_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'Abate e desossa')"));
    // The percentages add up to 100, and the table is applied to title 9003, of 99.99, whose value
    // does not divide evenly by them.
    const std::pair<int, double> itens[] = {{777, 50}, {778, 30}, {779, 20}};
    int item = 0;
    for (const auto& [conta, percentual] : itens)
        sql(QStringLiteral("INSERT INTO PALUN_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) "
                           "VALUES (:1, 7, :2, :3)"),
            {++item, conta, percentual});
    sql(QStringLiteral("BEGIN PALUN_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(7, 9003); END;"));
    // In cents the shares are 4999.5, 2999.7 and 1999.8. Cut down they make 9997 of 9999, and the
    // two cents left go to the remainders .8 and .7, so the first line stays at 49.99.
    EXPECT_EQ(custos(9003), QStringLiteral("777:-=49.99 778:-=30.00 779:-=20.00")) << "99.99 by largest remainder";
}

TEST_F(DistribuicaoTituloPagar, AValueChangedOnAnInvoiceTitleRegeneratesItsDistribution) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/03/2026', 'DD/MM/YYYY')"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ORIGEM) VALUES (9500, 1, 1, 'M')"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                       "VALUES (1, 9500, 777, 60)"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                       "VALUES (2, 9500, 778, 40)"));
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100, .origem = QStringLiteral("M"), .notaEntrada = 9500});
    custo(1, 9001, 777, {}, 60);
    custo(2, 9001, 778, {}, 40);
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The value field is enabled by hand, so that the test can type in it whatever state the
        // form gave it for this title.
        d.DBEdit7->setEnabled(true);
        digita(d.DBEdit7, QStringLiteral("50"));
        // 50 split by the invoice's 60 and 40 gives 30 and 20. The rows are already in the table
        // when the field is left, before the title itself is saved; the question at the close is
        // about the title.
        EXPECT_EQ(custos(9001), QStringLiteral("777:-=30.00 778:-=20.00"));
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT VALOR FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001"))
                         .toDouble(),
                     50);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Fixture for the ways the detail closes. It keeps the accounts and helpers above but obliges no
// species to be distributed, so that a title without rows is not held back by the check of the
// total.
class FechamentoTituloPagar : public DistribuicaoTituloPagar {
protected:
    void SetUp() override {
        DistribuicaoTituloPagar::SetUp();
        // Runs after the base class's SetUp, which sets the switch for DUP; the other way round
        // the obligation would be back on.
        sql(QStringLiteral("UPDATE PALUN_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 0"));
    }
};

TEST_F(FechamentoTituloPagar, NoDiscardsAndTellsTheInvoiceDetailCancelKeepsTheForm) {
    testing_support::grava(banco->conn(), {.sequencial = 9001});
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_FALSE(d.nao_gravou);
        digita(d.DBEdit1, QStringLiteral("NOVO-1"));
        // Cancel returns to the form with the typed number still unsaved, which is why the second
        // B_Sair asks the same question again. nao_gravou turns true only when the answer is no.
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrCancel);
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.nao_gravou);
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.nao_gravou);
    });
    // The refusal to save also has to clean the list's dataset, which the detail edits: nothing
    // pending and back in browse, with the old number still in the table.
    EXPECT_FALSE(q().UpdatesPending());
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_TITULO FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001")),
              QStringLiteral("T-9000"));
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(FechamentoTituloPagar, TheMinimumTermOfThePlaceOfCollectionOrOfTheAccounts) {
    // 02/03 to 20/03: 18 days.
    sql(QStringLiteral("UPDATE PALUN_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 30, ID_PARAMETRO = 1 WHERE CODIGO_EMPRESA = 1"));
    testing_support::grava(banco->conn(), {.sequencial = 9001});
    // The row on 777 is what brings the accounts' minimum to bear on this title in the second
    // part.
    custo(1, 9001, 777, {}, 100);
    const QString trinta = QStringLiteral("O prazo de vencimento deve ser maior que 30 dias!");

    // Saved with 18 days: refused, the focus on the original due date; 39 days then close.
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The close starts from the distribution tab, so that the refusal has to bring the first
        // tab forward before the due date can take the focus.
        d.PageControl1->setActivePage(d.TabSheet2);
        dialogs().expect(trinta);
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
        EXPECT_TRUE(d.DBDateEdit2->hasFocus());
        // From 02/03 to 10/04 is 39 days, above the minimum of 30. The form now holds an unsaved
        // change, so the close asks whether to save.
        digita(d.DBDateEdit2, QStringLiteral("10/04/2026"));
        digita(d.DBDateEdit3, QStringLiteral("10/04/2026"));
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001")),
              QStringLiteral("10/04/2026"));
    lista.reset();

    // Without the update right no question is asked: a posted change still pending takes the
    // accounts' minimum of 10 days, and closing leaves nothing pending in the list.
    sql(QStringLiteral("UPDATE PALUN.DIREITO_USUARIO SET NO_UPDATE = 1 WHERE USUARIO = 'COMPRAS'"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, DIAS_MINIMO_VENCIMENTO) VALUES (1, 777, 10)"));
    // Changes the due date through the list's dataset instead of the form's fields, and posts it.
    // The change stays pending, which is the state the next two closes need; day 20 gives the 18
    // days again.
    const auto posta = [this](int dia) {
        q().Edit();
        campo("DATA_VENCIMENTO").setAsDateTime(TDateTime::fromParts(2026, 3, dia));
        q().Post();
    };
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        posta(20);
        // Asserted, not just expected: without a pending change the close would prove nothing
        // about the minimum term.
        ASSERT_TRUE(q().UpdatesPending());
        // No message is queued: 18 days are short of the company's 30 but above the 10 set for
        // account 777, so the accounts' minimum has to take precedence.
        screen::click(d.B_Sair);
    });
    EXPECT_FALSE(q().UpdatesPending());
    lista.reset();

    // The accounts' minimum gone, 30 days again; a conversion's destination is exempt.
    sql(QStringLiteral("DELETE FROM PALUN_FIN.PARAMETROS_EMPENHO"));
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        posta(20);
        dialogs().expect(trinta);
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.isVisible());
        // The title becomes the destination of a conversion while the form is open, and the next
        // close passes with the same 18 days. The exemption is therefore looked up at the close
        // and not once at the opening.
        sql(QStringLiteral("INSERT INTO PALUN_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) "
                           "VALUES (1, 8000, 9001)"));
        screen::click(d.B_Sair);
    });
    EXPECT_FALSE(F_Titulo_Pagar_Detalhe->isVisible());
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Picking the Distribuição Financeira tab has an invoice's title take the invoice's distribution
// when it has none yet; once it has rows and its value stays, picking the tab again keeps them.
TEST_F(DistribuicaoTituloPagar, PickingTheTabGivesAnInvoiceTitleTheInvoicesDistribution) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/03/2026', 'DD/MM/YYYY')"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ORIGEM, VALOR_TOTAL) "
                       "VALUES (9500, 1, 4711, 'M', 100)"));
    for (const auto& [id, conta, v] : {std::tuple{1, 777, 60}, std::tuple{2, 778, 40}})
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                           "VALUES (:1, 9500, :2, :3)"),
            {id, conta, v});
    // The title is worth 90 and the invoice's lines add up to 100, so the rows have to be a split
    // of 54 and 36 and not a copy of the lines.
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 90, .origem = QStringLiteral("M"), .notaEntrada = 9500});
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.Q_Custo_Titulo_Pagar->IsEmpty());
        // The page is changed through the tab bar, the way a user's pick does it, because the
        // generation hangs on the picking of the tab.
        d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet2));
        EXPECT_EQ(custos(9001), QStringLiteral("777:-=54.00 778:-=36.00"));
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
        // 45 and 45 still add up to 90 but differ from the invoice's split. Had the second pick
        // generated the rows again, 54 and 36 would be back.
        sql(QStringLiteral("UPDATE PALUN_FIN.CUSTO_TITULO_PAGAR SET VALOR = 45 WHERE SEQUENCIAL_TITULO_PAGAR = 9001"));
        d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet1));
        d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet2));
        EXPECT_EQ(custos(9001), QStringLiteral("777:-=45.00 778:-=45.00"));
        // The answer is queued only if the title counts as changed at this point; one queued
        // without its question coming would fail the allAnswered check at the end.
        if (q().UpdatesPending() || RegistroAlterado(&q())) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(dialogs().allAnswered());
}

}  // namespace
