// The payable-title detail as a clerk fills it: the header lookups and the title number, the
// origin group and the removal of the invoice links, the values of the Documento tab, the
// exchange closing of a title shown for viewing, the items of the origin group, and the rules
// of the list's query after an edit, before a post and before a delete; the list's audit writer.
#include "tests/payables/test_titulo_pagar_tela.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QRadioButton>

namespace {

using core::TDateTime;
using testing_support::TituloPagar;

// Fixture for the tests that open the detail from the list. The helpers are used in pairs: altera
// opens a stored title and runs a script on the detail, and the script ends by closing it, through
// descarta where there may be changes to throw away. Tests that run several titles also reset
// lista between them, so that each pass builds its own list and query.
class DetalheTituloPagar : public testing_payables::TelaTituloPagar {
protected:
    // The stored title opened for change through the list's Altera, as the invoice detail does.
    void altera(double chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
        // The list is built around one title and must have found it. A failed ASSERT returns from
        // this helper only: the script is then never queued and the calling test goes on after
        // altera.
        criaPelaNota(chave);
        ASSERT_FALSE(q().IsEmpty());
        // Queued before the click, because the detail is opened by the click itself and the script
        // has to be waiting for it. The cast is unchecked and relies on the form name given here.
        // The lambda holds its own copy of the script.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [script](ui::Form& f) { script(static_cast<TF_Titulo_Pagar_Detalhe&>(f)); });
        lista->B_AlteraClick(lista->B_Altera);
    }
    // Closes the detail discarding what was typed.
    void descarta(TF_Titulo_Pagar_Detalhe& d) {
        // The question is expected only when there is something to discard. Queued without a
        // pending change, it would remain unanswered and fail the allAnswered check at the end of
        // the test.
        if (q().UpdatesPending() || RegistroAlterado(&q())) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        d.Close();
    }
};

TEST_F(DetalheTituloPagar, HeaderFieldsLookUpAndRefuseAsTheUserLeavesThem) {
    testing_support::grava(banco->conn(), {.sequencial = 9001});
    sql(QStringLiteral("INSERT INTO PALUN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, SITUACAO, ID_ENTIDADE) "
                       "SELECT 9901, 'Fornecedor Inativo', '11222333000181', 'I', ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR "
                       "WHERE CODIGO_FORNECEDOR = 1"));
    // Situation A with BLOQUEADO = 1: an active supplier, so a refusal can come from the block
    // alone.
    sql(QStringLiteral("INSERT INTO PALUN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, SITUACAO, BLOQUEADO, ID_ENTIDADE) "
                       "SELECT 9902, 'Fornecedor Bloqueado', '11222333000262', 'A', 1, ID_ENTIDADE FROM PALUN_MAT.FORNECEDOR "
                       "WHERE CODIGO_FORNECEDOR = 1"));
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        screen::snapshot(&d, QStringLiteral("titulo_pagar_detalhe_cabecalho"));
        // The typed number is normalised when the field is left: the dollar sign becomes a dot and
        // the accented letter loses its accent, so NF$77Ã ends as NF.77A.
        digita(d.DBEdit1, QStringLiteral("NF$77Ã"));
        EXPECT_EQ(campo("NUMERO_TITULO").AsString(), QStringLiteral("NF.77A"));

        // Expected before the typing, since the check runs as digita leaves the field. The refusal
        // both returns the focus and empties the column, which is why the next entry can start
        // afresh.
        dialogs().expect(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        digita(d.DBEdit15, QStringLiteral("FOL"));  // a species COMPRAS may not use
        EXPECT_TRUE(d.DBEdit15->hasFocus());
        EXPECT_TRUE(campo("CODIGO_ESPECIE").IsNull());
        digita(d.DBEdit15, QStringLiteral("BOL"));
        EXPECT_EQ(campo("DESCRICAO_ESPECIE_TITULO").AsString(), QStringLiteral("BOLETO BANCÁRIO"));

        // An inactive supplier clears the name without a word.
        d.DBEdit2->setEnabled(true);
        // Unlike the blocked supplier below, this one lets the focus move on. No dialog is queued
        // here, and the only visible sign of the refusal is the emptied name.
        digita(d.DBEdit2, QStringLiteral("9901"));
        EXPECT_TRUE(campo("RAZAO_SOCIAL_FORNECEDOR").IsNull());
        EXPECT_FALSE(d.DBEdit2->hasFocus());
        // A blocked one is refused and keeps the focus.
        dialogs().expect(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"));
        digita(d.DBEdit2, QStringLiteral("9902"));
        EXPECT_TRUE(d.DBEdit2->hasFocus());
        // A valid code has to follow the refusal so that the focus can leave the field. The
        // expected name is read from the table, which keeps the test independent of the seeded
        // text.
        digita(d.DBEdit2, QStringLiteral("1"));
        EXPECT_EQ(campo("RAZAO_SOCIAL_FORNECEDOR").AsString(),
                  valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 1")));

        // This refusal arrives through the errors list and not through a queued dialog. Reading it
        // with value(0) gives an empty string when nothing was reported, so a missing error fails
        // the comparison instead of reading past the end.
        digita(d.DBEdit13, QStringLiteral("99"));
        EXPECT_EQ(errors.value(0), QStringLiteral("Empresa não permitida!"));
        EXPECT_TRUE(d.DBEdit13->hasFocus());
        // The expected error is taken out, otherwise the check for an empty list at the end of the
        // test would fail on it.
        errors.clear();
        digita(d.DBEdit13, QStringLiteral("2"));
        EXPECT_EQ(campo("RAZAO_SOCIAL_LOCAL").AsString(),
                  valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2")));
        descarta(d);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetalheTituloPagar, ChangingTheOriginOfAnInvoiceTitleRemovesItsLinksOnlyWhenConfirmed) {
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ORIGEM, VALOR_TOTAL) "
                       "VALUES (9500, 1, 4711, 'M', 100)"));
    // The invoice is linked in two places: the column on the title, set here, and the
    // VENCIMENTOS_NOTA row below. Both have to go when the origin changes.
    testing_support::grava(banco->conn(), {.sequencial = 9001, .origem = QStringLiteral("M"), .notaEntrada = 9500});
    sql(QStringLiteral("INSERT INTO PALUN_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (9500, 9001, 100)"));
    // Puts both links into one string: the invoice key of the title, or a dash when null, then the
    // number of VENCIMENTOS_NOTA rows. A linked title reads 9500/1 and a released one -/0, so
    // removing only half of the link shows up.
    const QString vinculos = QStringLiteral(
        "SELECT NVL(TO_CHAR(T.SEQUENCIAL_NOTA_ENTRADA), '-') || '/' || (SELECT COUNT(*) FROM PALUN_MAT.VENCIMENTOS_NOTA V "
        "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) FROM PALUN_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = 9001");
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        ASSERT_EQ(d.RG_Origem->ItemIndex(), 0);
        EXPECT_TRUE(d.TabSheet6->TabVisible());
        screen::focus(d.RG_Origem);
        dialogs().expect(QStringLiteral("As notas relacionadas ao título serão excluidas!"), ui::mrNo);
        // Item 3 is chosen while item 0 is current. Answering no must put the group back on item 0
        // and leave both links in the tables.
        screen::click(d.RG_Origem->Buttons(3));
        EXPECT_EQ(d.RG_Origem->ItemIndex(), 0);
        EXPECT_EQ(valor(vinculos), QStringLiteral("9500/1"));

        dialogs().expect(QStringLiteral("As notas relacionadas ao título serão excluidas!"), ui::mrYes);
        screen::click(d.RG_Origem->Buttons(3));
        // Read while the detail is still open: the links leave the tables at the confirmation,
        // without waiting for the title to be saved or the form to be closed.
        EXPECT_EQ(valor(vinculos), QStringLiteral("-/0"));
        EXPECT_FALSE(d.TabSheet6->TabVisible());
        EXPECT_TRUE(d.Q_NotaEntrada->IsEmpty());
        descarta(d);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetalheTituloPagar, TheDocumentoTabKeepsChargesAndDiscountsConsistent) {
    // A fixed clock makes the number of overdue days known: from 7 to 10 March is three.
    core::setLocalClock([] { return TDateTime::fromParts(2026, 3, 10, 9, 0, 0); });
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 1000, .vencimento = TDateTime::fromParts(2026, 3, 7)});
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        screen::snapshot(&d, QStringLiteral("titulo_pagar_detalhe_documento"));
        // 2% of the title's 1000 gives a fine of 20.
        digita(d.dbMultaPerc, QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(campo("MULTA").AsFloat(), 20);
        // This 5 is typed only to be displaced: the daily percentage entered next must bring
        // VALOR_JUROS back to 0, as a fixed interest and a daily one do not stand together.
        digita(d.DBEdit12, QStringLiteral("5"));
        // 0,1% of 1000 is 1 per day. Over three days the net value becomes 1000 + 20 + 3 = 1023,
        // with nothing left of the 5 typed before.
        digita(d.dbMoraPerc, QStringLiteral("0,1"));
        EXPECT_DOUBLE_EQ(campo("MORA_DIARIA").AsFloat(), 1);
        EXPECT_DOUBLE_EQ(campo("VALOR_JUROS").AsFloat(), 0);
        // Due last Saturday, today Tuesday: the fine and three days of interest.
        EXPECT_DOUBLE_EQ(campo("VALOR_LIQUIDO").AsFloat(), 1023);
        // The same rule in the other direction: the fixed 5 clears the daily rate and its accrued
        // interest, while the fine stays, so the net value is 1000 + 20 + 5 = 1025.
        digita(d.DBEdit12, QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(campo("MORA_DIARIA").AsFloat(), 0);
        EXPECT_DOUBLE_EQ(campo("JUROS_MORA").AsFloat(), 0);
        EXPECT_DOUBLE_EQ(campo("VALOR_LIQUIDO").AsFloat(), 1025);

        // A discount date after the due date is refused and cleared; the same day passes.
        d.DBDateEdit4->setEnabled(true);
        dialogs().expect(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"));
        // One day past the due date of 7 March, the smallest step that must be refused. The next
        // entry, on the due date itself, is the limit that passes.
        digita(d.DBDateEdit4, QStringLiteral("08/03/2026"));
        EXPECT_TRUE(campo("DATA_DESCONTO").IsNull());
        digita(d.DBDateEdit4, QStringLiteral("07/03/2026"));
        EXPECT_EQ(campo("DATA_DESCONTO").AsDateTime(), TDateTime::fromParts(2026, 3, 7));

        // The currency is required, but the focus may stay without aborting.
        dialogs().expect(QStringLiteral("Moeda Inválida"));
        digita(d.DBEdit4, QString());
        // Puts a currency back after the emptied field, so the discount steps below work on a
        // title that has one.
        digita(d.DBEdit4, QStringLiteral("1"));

        // A discount larger than the title is taken with a word; the net value never goes below zero.
        campo("DESC_TIPO_DESCONTO").setAsString(QStringLiteral("$"));
        d.AdrockDBCalcEdit4->setEnabled(true);
        dialogs().expect(QStringLiteral("O desconto informado é maior que o valor do título"));
        // 1500 against a title of 1000. The message is only a warning, so the test asks for a net
        // value that is not negative and not for a cleared discount.
        digita(d.AdrockDBCalcEdit4, QStringLiteral("1500"));
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_GE(campo("VALOR_LIQUIDO").AsFloat(), 0);
        descarta(d);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetalheTituloPagar, AFeeOrDiscountTypedBelowZeroIsRefusedAndKeepsTheFocus) {
    // Today lies ten days before the due date, so no overdue interest enters the sums and the net
    // value starts at exactly the 100 of the title.
    core::setLocalClock([] { return TDateTime::fromParts(2026, 3, 10, 9, 0, 0); });
    testing_support::grava(banco->conn(), {.sequencial = 9001, .valor = 100, .vencimento = TDateTime::fromParts(2026, 3, 20)});
    altera(9001, [&](TF_Titulo_Pagar_Detalhe& d) {
        // A disabled widget cannot take the focus in Qt, so the field has to be enabled before
        // anything can be typed into it.
        d.AdrockDBCalcEdit4->setEnabled(true);
        // Each row gives the field, a column name that only labels the trace, and the subject that
        // opens the message. With the second row the text reads: Atenção! O desconto não pode ser
        // negativo(a).
        const struct {
            QWidget* campo;
            const char* coluna;
            const char* nome;
        } casos[] = {
            {d.dbEdtTaxaBoleto, "TAXA_BOLETO", "A taxa do boleto"},
            {d.AdrockDBCalcEdit4, "DESCONTO", "O desconto"},
            {d.DBEdit16, "DESCONTO_DIARIO", "O desconto diário"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.coluna);
            dialogs().expect(QStringLiteral("Atenção! %1 não pode ser negativo(a). Informe zero ou um valor positivo.")
                                 .arg(QString::fromUtf8(c.nome)));
            digita(c.campo, QStringLiteral("-10"));
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_TRUE(c.campo->hasFocus()) << "the field keeps the focus";
            // A discount of -10 subtracted as typed would raise the net value to 110.
            EXPECT_DOUBLE_EQ(campo("VALOR_LIQUIDO").AsFloat(), 100) << "the net value takes nothing below zero";
            // Zero is the lowest value accepted. It also releases the focus, so the next field
            // does not start behind a refused entry.
            digita(c.campo, QStringLiteral("0"));
            EXPECT_FALSE(c.campo->hasFocus());
        }
        descarta(d);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetalheTituloPagar, ANewTitleCannotLeaveItsDueDateEmpty) {
    criaPelaNota(1);
    novoTitulo();
    mostraDetalhe(true, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The new title has its due date empty, so entering the field and leaving it without
        // typing is enough to set off the check.
        ASSERT_TRUE(screen::focus(d.DBDateEdit3));
        dialogs().expect(QStringLiteral("Atenção! Informe a data de vencimento! "));
        screen::leave();
        EXPECT_TRUE(d.DBDateEdit3->hasFocus());
        digita(d.DBDateEdit3, QStringLiteral("15/04/2026"));
        EXPECT_EQ(campo("DATA_VENCIMENTO").AsDateTime(), TDateTime::fromParts(2026, 4, 15));
        EXPECT_FALSE(d.DBDateEdit3->hasFocus());
        descarta(d);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetalheTituloPagar, ATitleShownForViewingIsNotPutInEditByTheExchangeClosing) {
    sql(QStringLiteral("UPDATE PALUN_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 0 WHERE CODIGO_EMPRESA = 1"));
    testing_support::grava(banco->conn(), {.sequencial = 9001, .situacao = QStringLiteral("A")});
    testing_support::aprova(banco->conn(), 9001, QStringLiteral("A"));
    testing_support::grava(banco->conn(), {.sequencial = 9002});
    // No WHERE clause: both titles get the same closing, so the difference seen later comes from
    // how each one is opened.
    sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET VALOR_FECHAMENTO_CAMBIO = 5.25, DATA_FECHAMENTO_CAMBIO = DATA_EMISSAO"));
    const struct {
        const char* nome;
        double chave;
        bool emEdicao;
    } casos[] = {{"approved, shown for viewing", 9001, false}, {"pending, open for change", 9002, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts as the opposite of what is expected, and the closing value at -1, so a script
        // that never runs fails the checks after altera instead of passing by default.
        bool emEdicao = !c.emEdicao;
        double fechamento = -1;
        altera(c.chave, [&](TF_Titulo_Pagar_Detalhe& d) {
            emEdicao = q().State() == db::DataSetState::Edit;
            fechamento = campo("VALOR_FECHAMENTO_CAMBIO").AsFloat();
            EXPECT_FALSE(d.pnlFechamentoCambio->isVisible());
            // The title shown for viewing has nothing to discard and is closed directly, without
            // preparing for the question.
            if (emEdicao) descarta(d);
            else d.Close();
        });
        EXPECT_EQ(emEdicao, c.emEdicao);
        // Opening for change zeroes the closing in the edited row; the viewed title must still
        // show the stored 5.25.
        EXPECT_DOUBLE_EQ(fechamento, c.emEdicao ? 0 : 5.25);
        lista.reset();
    }
    // The zero belonged to the edit that was discarded. Had it been stored, the minimum over the
    // two titles would be 0.
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(VALOR_FECHAMENTO_CAMBIO) FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR IN (9001, 9002)")),
              QStringLiteral("5.25"));
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(DetalheTituloPagar, TheOriginGroupHasSevenOrEightItemsAndLocksConversion) {
    testing_support::grava(banco->conn(), {.sequencial = 9001});
    testing_support::grava(banco->conn(), {.sequencial = 9002, .origem = QStringLiteral("O")});
    // The optional eighth item comes before the conversion, moving it from index 5 to 6. Payroll
    // is last in both layouts, hence the index itens - 1 below: 6 or 7.
    const struct {
        const char* nome;
        int academico;
        double chave;
        int itens;
        int conversao;
        bool grupoHabilitado;
    } casos[] = {
        {"seven items", 0, 9001, 7, 5, true},
        {"eight items with the academic module", 1, 9001, 8, 6, true},
        {"a conversion title", 0, 9002, 7, 5, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET UTILIZA_ACADEMICO = :1"), {c.academico});
        altera(c.chave, [&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(d.RG_Origem->Items().size(), c.itens);
            EXPECT_EQ(d.RG_Origem->Items().value(c.conversao), QStringLiteral("Conversão"));
            EXPECT_EQ(d.RG_Origem->Items().value(0), QStringLiteral("Notas de Entradas"));
            EXPECT_EQ(d.RG_Origem->isEnabled(), c.grupoHabilitado);
            // Single buttons are checked only in an enabled group. In Qt a disabled parent
            // disables its children, so for a conversion title the state of a button would tell
            // nothing.
            if (c.grupoHabilitado) {
                EXPECT_FALSE(d.RG_Origem->Buttons(c.conversao)->isEnabled());
                EXPECT_FALSE(d.RG_Origem->Buttons(2)->isEnabled());      // advances are not made by hand
                EXPECT_FALSE(d.RG_Origem->Buttons(c.itens - 1)->isEnabled());  // payroll, in edit
                EXPECT_TRUE(d.RG_Origem->Buttons(3)->isEnabled());
            }
            descarta(d);
        });
        lista.reset();
    }
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(DetalheTituloPagar, ATitleWithPaymentsKeepsItsCurrency) {
    testing_support::grava(banco->conn(), {.sequencial = 9001});
    testing_support::grava(banco->conn(), {.sequencial = 9002});
    // A payment of 10 is enough to fix the currency of 9002; title 9001 has none and serves as the
    // contrast.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
                       "VALUES (9001, 9002, TO_DATE('05/03/2026', 'DD/MM/YYYY'), 10)"));
    // The first pair spells out its type and the second pair of braces takes it over. The keys are
    // written as doubles to match the parameter of altera.
    for (const auto& [chave, pago] : {std::pair{9001.0, false}, {9002.0, true}}) {
        SCOPED_TRACE(chave);
        altera(chave, [&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(d.DBEdit4->isEnabled(), !pago);
            EXPECT_EQ(d.b_indice->isEnabled(), !pago);
            descarta(d);
        });
        lista.reset();
    }
}

TEST_F(DetalheTituloPagar, AnEditTakesTheStoredApprovalAndDueDate) {
    testing_support::grava(banco->conn(), {.sequencial = 9001});
    criaPelaNota(9001);
    // Changed behind a query that has already loaded the title. The row in memory is now out of
    // date, so V and 25 March can reach it only if Edit reads them again from the table.
    sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V', DATA_VENCIMENTO = TO_DATE('25/03/2026', 'DD/MM/YYYY') "
                       "WHERE SEQUENCIAL_TITULO_PAGAR = 9001"));
    q().Edit();
    EXPECT_EQ(campo("SITUACAO_APROVACAO").AsString(), QStringLiteral("V"));
    // The text shown for the situation must follow the refreshed approval code, not just the code
    // itself.
    EXPECT_EQ(campo("SITUACAO").AsString(), QStringLiteral("Vistado"));
    EXPECT_EQ(campo("DATA_VENCIMENTO").AsDateTime(), TDateTime::fromParts(2026, 3, 25));
    q().Cancel();
}

TEST_F(DetalheTituloPagar, DeletionIsRefusedByOriginFromTheListAndByApproval) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET APROVACAO_PAGAMENTO = 1"));
    // The origin alone does not decide: a title of origin M is refused when the list's v_origem is
    // T and deleted when it is O. The approval rows use origin D, which the fourth row shows to be
    // deletable, so their refusal comes from the approval.
    const struct {
        const char* nome;
        const char* origem;
        const char* aprovacao;  // empty: none
        const char* vOrigem;
        const char* mensagem;  // empty: deleted
    } casos[] = {
        {"a contract title from the list", "T", "", "T", "Só é permitido excluir Títulos de Origem"},
        {"an invoice title from the list", "M", "", "T", "Só é permitido excluir Títulos de Origem"},
        {"an invoice title from the invoice", "M", "", "O", ""},
        {"other expenses", "D", "", "T", ""},
        {"approved", "D", "A", "T", "Atenção! Não é permitido excluir um título já aprovado!"},
        {"with a visto", "D", "V", "T", "Atenção! Não é permitido excluir um título já vistado!"},
        {"rejected", "D", "R", "T", "Atenção! Não é permitido excluir um título reprovado!"},
    };
    double chave = 9100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++chave;
        testing_support::grava(banco->conn(), {.sequencial = chave, .origem = QLatin1String(c.origem)});
        // Tests the first character, so an empty text leaves the title without an approval.
        if (*c.aprovacao) testing_support::aprova(banco->conn(), chave, QLatin1String(c.aprovacao));
        criaPelaNota(chave);
        lista->v_origem = QLatin1String(c.vOrigem);
        // The confirmation is asked even for a title that is then refused, so it is queued first
        // and the refusal after it.
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        if (*c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
        // A refusal shows its message and then raises EAbort; an accepted deletion must return
        // normally.
        if (*c.mensagem) EXPECT_THROW(lista->B_ExcluiClick(lista->B_Exclui), core::EAbort);
        else lista->B_ExcluiClick(lista->B_Exclui);
        EXPECT_TRUE(dialogs().allAnswered());
        // Drops whatever a failed case left queued, so that it cannot answer or disturb the next
        // one.
        dialogs().clear();
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {chave}),
                  *c.mensagem ? 1 : 0);
        lista.reset();
    }
}

TEST_F(DetalheTituloPagar, APostChecksTheTermWhileDistributedAndTheContractOfAContractTitle) {
    sql(QStringLiteral("UPDATE PALUN_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 30 WHERE CODIGO_EMPRESA = 1"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO, TIPO) VALUES (90, 'Fornecimento', 'FO')"));
    // Contract 91 belongs to supplier 2, and 92 below names no supplier and so fits any title. The
    // pair separates a wrong owner from a missing one.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (91, 'Do 2', 90, 2)"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, ID_TIPO_CONTRATO) VALUES (92, 'De todos', 90)"));
    // The term is counted from this issue date: 31 March is 30 days later and still allowed, 1
    // April is 31 days later and over the limit.
    testing_support::grava(banco->conn(), {.sequencial = 9001, .emissao = TDateTime::fromParts(2026, 3, 1)});
    // Inserted only when absent, so the cost rows have their 777 to refer to whether or not it was
    // already there.
    sql(QStringLiteral("INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) SELECT 777, 'Embalagens' FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM PALUN_GER.EMPENHO WHERE CODIGO_EMPENHO = 777)"));
    // The cost row is what makes the title distributed. Its key is fixed at 1, which works because
    // each case deletes the cost rows before calling this.
    const auto custo = [this] {
        sql(QStringLiteral("INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) "
                           "VALUES (1, 9001, 777, 100)"));
    };
    const struct {
        const char* nome;
        bool distribuido;
        int diaVencimento;  // of April when above 31
        const char* origem;
        int contrato;
        const char* mensagem;
    } casos[] = {
        {"due 30 days after", true, 31, "D", 0, ""},
        {"due 31 days after, distributed", true, 32, "D", 0, "Data vencimento maior que 30 dias!"},
        {"due 31 days after, not distributed", false, 32, "D", 0, ""},
        {"a contract title without contract", false, 31, "T", 0, "É necessário informar o contrato !"},
        {"another supplier's contract", false, 31, "T", 91, "Este contrato não pertence a este fornecedor !"},
        {"a contract of no supplier", false, 31, "T", 92, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM PALUN_FIN.CUSTO_TITULO_PAGAR"));
        if (c.distribuido) custo();
        criaPelaNota(9001);
        // No detail is shown in this test, so the cost query is bound to the title by hand. It is
        // closed and reopened to pick up the rows just deleted or inserted, before Post looks at
        // the distribution.
        db::Query& custos = *F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar;
        custos.Close();
        custos.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(9001);
        custos.Open();
        q().Edit();
        // Day 32 becomes 1 April, as 32 - 31 = 1; up to 31 the day is taken as one of March.
        campo("DATA_VENCIMENTO").setAsDateTime(c.diaVencimento > 31 ? TDateTime::fromParts(2026, 4, c.diaVencimento - 31)
                                                                    : TDateTime::fromParts(2026, 3, c.diaVencimento));
        campo("ORIGEM").setAsString(QLatin1String(c.origem));
        if (c.contrato) campo("ID_CONTRATO").setAsFloat(c.contrato);
        if (*c.mensagem) {
            dialogs().expect(QString::fromUtf8(c.mensagem));
            EXPECT_THROW(q().Post(), core::EAbort);
            // A refused post leaves the row in edit, so the values typed are still there to be
            // corrected.
            EXPECT_EQ(q().State(), db::DataSetState::Edit);
        } else {
            q().Post();
            EXPECT_EQ(q().State(), db::DataSetState::Browse);
        }
        EXPECT_TRUE(dialogs().allAnswered());
        dialogs().clear();
        lista.reset();
    }
}

TEST_F(DetalheTituloPagar, TheListsAuditWriterWritesOnlyWhileAuditingIsOff) {
    criaPelaNota(1);
    // The order matters: nothing deletes the log between the passes. With auditing on first the
    // count must be 0; the row written in the second pass would otherwise still be counted.
    for (const int ativa : {1, 0}) {
        SCOPED_TRACE(ativa);
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET ATIVA_LOG_AUDITORIA = :1"), {ativa});
        QString log = QStringLiteral("Chave: 9001");
        lista->Registra_Log_Palun(log, QStringLiteral("Alteração"), QStringLiteral("F_Titulo_Pagar"));
        // The text is passed as a variable because the writer empties it once it has been written.
        // While auditing is on it comes back untouched.
        EXPECT_EQ(log.isEmpty(), ativa == 0);
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM PALUN.LOG_PALUN WHERE FORM = 'F_Titulo_Pagar' "
                                              "AND ACTION = 'Alteração' AND OBSERVACAO = 'Chave: 9001'")),
                  ativa == 0 ? 1 : 0);
    }
}

}  // namespace
