// The payment history of a payable title over one fixture of every kind of settlement: a bank
// payment, an invoice settlement abated by a return invoice, a settlement waiting in the
// workflow, a reversed payment with its reversal and a payment of a modality; its summary, the
// red reversal rows, the printed history and the paid value without modality; the other
// read-only histories and their tabs.
#include "tests/payables/test_titulo_pagar_tela.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include "frame/forms/U_Preview.h"
#include "platform/report/Archive.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QTabBar>

namespace {

using testing_support::TituloPagar;

// Adds one seeding helper to the shared screen fixture. Only the first test calls
// historicoCompleto; the others write their own few rows, because the totals asserted there are
// fixed figures that any extra payment on title 9100 would shift.
class HistoricoPagamento : public testing_payables::TelaTituloPagar {
protected:
    // Every kind of settlement of title 9100.
    void historicoCompleto() {
        // Title 9100 is worth 1000, and every settlement written below hangs from it by
        // SEQUENCIAL_TITULO_PAGAR. The sums 540 and 550 asserted in the first test are built from
        // these amounts, so a changed value here has to be carried over there.
        testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = QStringLiteral("NF-9100"), .valor = 1000});
        // Parents come before the rows that name them: types, agency, account, movement, then
        // payment. Each settlement has its own day, from 5 to 10 March, which matches the order of
        // the expected rows. The reversed payment has no PAGAMENTO_TITULO row: movements 9002 and
        // 9003 reach the title only through ESTORNO_PAGAMENTO 1 and its title row, and that one
        // reversal yields two history rows. The last payment carries modality 5 and no movement.
        for (const char* s : {
                 "INSERT INTO PALUN_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES ('01', 'PAGAMENTO BANCO', 1, 'B')",
                 "INSERT INTO PALUN_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES ('02', 'FATURA', 1, 'C')",
                 "INSERT INTO PALUN_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NUMERO_AGENCIA) VALUES (900, 237, 1234)",
                 "INSERT INTO PALUN_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (900, 900, '5678')",
                 "INSERT INTO PALUN_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, "
                 "DOCUMENTO, DATA_MOVIMENTO, VALOR, SITUACAO) VALUES (9001, 900, 5, 'CHQ100', TO_DATE('05/03/2026','DD/MM/YYYY'), 300, 'C')",
                 "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO, DATA_PAGAMENTO, "
                 "VALOR, VALOR_BRUTO, CODIGO_TIPO_BAIXA, USUARIO, DATA_CRIACAO) VALUES (9101, 9100, 9001, TO_DATE('05/03/2026','DD/MM/YYYY'), "
                 "300, 300, '01', 'CAIXA', TO_DATE('05/03/2026 09:00','DD/MM/YYYY HH24:MI'))",
                 "INSERT INTO PALUN_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, USUARIO, "
                 "DATA_CRIACAO, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 9100, TO_DATE('06/03/2026','DD/MM/YYYY'), '02', 'CAIXA', "
                 "TO_DATE('06/03/2026','DD/MM/YYYY'), 200, 200)",
                 "INSERT INTO PALUN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES (9177, 1, 4455)",
                 "INSERT INTO PALUN_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (77, 9177)",
                 "INSERT INTO PALUN_MAT.NOTA_DEVOLUCAO_ABATIMENTO (ID_PAGAMENTO_FATURA, ID_NOTA_DEVOLUCAO) VALUES (1, 77)",
                 "INSERT INTO PALUN_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, "
                 "USUARIO, VALOR_BRUTO, VALOR_LIQUIDO, SITUACAO) VALUES (1, 9100, TO_DATE('07/03/2026','DD/MM/YYYY'), '02', 'CAIXA', 50, 50, 'P')",
                 "INSERT INTO PALUN_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, "
                 "DOCUMENTO, DATA_MOVIMENTO, VALOR, USUARIO) VALUES (9002, 900, 5, 'TED9', TO_DATE('08/03/2026','DD/MM/YYYY'), 100, 'FIN')",
                 "INSERT INTO PALUN_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, "
                 "DOCUMENTO, DATA_MOVIMENTO, VALOR) VALUES (9003, 900, 6, 'EST9', TO_DATE('09/03/2026','DD/MM/YYYY'), 100)",
                 "INSERT INTO PALUN_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, ID_MOVIMENTO_ESTORNADO, ID_MOVIMENTO_GERADO, DATA, USUARIO) "
                 "VALUES (1, 9002, 9003, TO_DATE('09/03/2026','DD/MM/YYYY'), 'FIN2')",
                 "INSERT INTO PALUN_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, "
                 "VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 9100, '01', 100, 100)",
                 "INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR, VALOR_BRUTO, "
                 "CODIGO_TIPO_BAIXA, ID_TITULO_PAGAR_MODALIDADE) VALUES (9102, 9100, TO_DATE('10/03/2026','DD/MM/YYYY'), 40, 40, '01', 5)"})
            sql(QString::fromUtf8(s));
    }
};

// One opening of the title serves every check: the rows of Q_Baixa, the row colours, the summary,
// the printed report and the total without modality. The steps share the form's cursor, so each
// one puts it where the next needs it.
TEST_F(HistoricoPagamento, ListsEverySettlementWithReversalsInRedAndPrintsThem) {
    historicoCompleto();
    alteraDescartando(9100, [&](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& b = *d.Q_Baixa;
        // Five settlements give six rows, as the reversed payment and its reversal are listed
        // apart. The assertion leaves the lambda on a mismatch, which keeps the loop below from
        // indexing past the six expected entries.
        ASSERT_EQ(b.RecordCount(), 6);
        struct Linha {
            const char* documento;
            const char* situacao;
            int estorno;
            double liquido;
        };
        // The number in brackets is the movement's CODIGO_ESPECIE_MOVIMENTO, so 5 with CHQ100
        // gives "(5) CHQ100". The invoice settlement shows return invoice 4455, reached from
        // abatement 77 through outgoing invoice 9177. The pending settlement shows the title's own
        // number, and the payment without a movement falls back to "(0) 0".
        const Linha esperadas[] = {{"(5) CHQ100", "Aprovado", 0, 300},
                                   {"(DEV-NF: 4455)", "Aprovado", 0, 200},
                                   {"(DUP) NF-9100", "Aguardando Aprovação", 0, 50},
                                   {"(5) TED9", "Aprovado", 0, 100},
                                   {"(6) EST9", "Aprovado", 1, 100},
                                   {"(0) 0", "Aprovado", 0, 40}};
        int i = 0;
        for (b.First(); !b.Eof(); b.Next(), ++i) {
            SCOPED_TRACE(i);
            const Linha& e = esperadas[i];
            // The expected texts are UTF-8 literals with accents, as in "Aguardando Aprovação", so
            // they are converted with fromUtf8 before comparing.
            EXPECT_EQ(b.FieldByName(QStringLiteral("DOCUMENTO")).AsString(), QString::fromUtf8(e.documento));
            EXPECT_EQ(b.FieldByName(QStringLiteral("SITUACAO")).AsString(), QString::fromUtf8(e.situacao));
            EXPECT_EQ(b.FieldByName(QStringLiteral("ESTORNO")).AsInteger(), e.estorno);
            // The amount is positive on the reversal row too: EST9 has 100 with ESTORNO 1. The
            // sign therefore has to come from ESTORNO wherever the rows are summed.
            EXPECT_DOUBLE_EQ(b.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), e.liquido);
            // The reversed payment counts, its reversal takes it back; the pending settlement does not count.
            EXPECT_DOUBLE_EQ(b.FieldByName(QStringLiteral("VALOR_LIQUIDADO")).AsFloat(), 540);
        }
        // The loop left the cursor past the last row. The first row is the payment through
        // movement 9001, the only movement written with SITUACAO 'C'; its bank 237 and account
        // 5678 come from agency 900 and account 900.
        b.First();
        EXPECT_EQ(b.FieldByName(QStringLiteral("CONCILIADO")).AsString(), QStringLiteral("*"));
        EXPECT_EQ(b.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString(), QStringLiteral("237"));
        EXPECT_EQ(b.FieldByName(QStringLiteral("NUMERO_CONTA")).AsString(), QStringLiteral("5678"));
        // Four steps from the first row reach the reversal. Its user and date are those of the
        // ESTORNO_PAGAMENTO row, FIN2 on 9 March, and not the user FIN of the reversed movement
        // 9002.
        b.MoveBy(4);
        EXPECT_EQ(b.FieldByName(QStringLiteral("USUARIO")).AsString(), QStringLiteral("FIN2"));
        EXPECT_EQ(b.FieldByName(QStringLiteral("DATA")).AsDateTime().toDate(), QDate(2026, 3, 9));
        b.First();
        // Reversal rows in red, the others in black.
        for (int linha = 0; linha < 6; ++linha) {
            ui::CellStyle estilo;
            // The style handler is called directly, so the colour is checked without painting the
            // grid. The style is new for each row, so a colour cannot carry over from the row
            // before.
            d.DBGrid1->OnGetCellStyle(ui::GridRow(d.DBGrid1, linha), &d.DBGrid1->Columns(1), estilo);
            EXPECT_EQ(estilo.fontColor, linha == 4 ? QColor(ui::clRed) : QColor(ui::clBlack)) << linha;
        }
        // 300 + 200 + 100 - 100 + 40 = 540, the same figure that each history row repeats in
        // VALOR_LIQUIDADO.
        EXPECT_DOUBLE_EQ(d.Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDADO_N")).AsFloat(), 540);
        d.PageControl1->setActivePage(d.TabSheet3);
        screen::snapshot(&d, QStringLiteral("titulo_pagar_historico_pagamento"));

        // The expectation is registered before the click, because the preview opens as a modal
        // form inside it. The handler must set a modal result, or the click would not return.
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
            // The cast is unchecked and relies on the form name F_Preview given to the
            // expectation.
            const report::Document& doc = static_cast<TF_Preview&>(f).ppViewer1->document();
            ASSERT_EQ(doc.pageCount(), 1);
            const QString texto = report::archiveText(doc);
            // The sample covers each source of the report: its title, the title's number and its
            // value 1.000,00, rows of the history including the reversal and its user, and the
            // settled sum 540,00.
            for (const char* t : {"Histórico Pagamento", "NF-9100", "(DEV-NF: 4455)", "(6) EST9", "FIN2", "1.000,00", "540,00",
                                  "Em Aberto", "Emissão :"})
                EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
            screen::snapshot(&f, QStringLiteral("titulo_pagar_historico_relatorio"));
            f.setModalResult(ui::mrOk);
        });
        screen::click(d.b_imprimir);
        EXPECT_TRUE(modal().allRun());

        // Paid without modality: every row's gross value, a reversal taken back, the modality's payment left out.
        EXPECT_DOUBLE_EQ(d.TotalBaixadoSemModalidade(), 300 + 200 + 50 + 100 - 100);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    // The collected errors are joined into the failure message, so a failing run shows their texts
    // and not just that the list was not empty.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The foreign sums of the summary: the configured foreign currency first when the payments count
// it, else the payment currencies in the order of their movements. Which foreign lines show, and
// print, follows the currencies configured and paid in: a configured foreign currency shows its
// line even before anything was paid in it; each line names the currency it sums.
TEST_F(HistoricoPagamento, TheSummarySumsThePaymentsByCurrency) {
    // The captions expected below are built from CIFRA. Currencies 1 and 2 are updated and not
    // inserted, so they must already be in the base data; 3 and 4 are added here.
    sql(QStringLiteral("UPDATE PALUN_FIN.INDICE SET CIFRA = 'R$' WHERE CODIGO_INDICE = 1"));
    sql(QStringLiteral("UPDATE PALUN_FIN.INDICE SET CIFRA = 'US$' WHERE CODIGO_INDICE = 2"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'EURO', 'EUR')"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (4, 'PESO', 'ARS')"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES ('01', 'PAGAMENTO BANCO', 1, 'B')"));
    // The movement number serves here only as the order of the payments: no movement rows 11 to 14
    // are written by this test.
    struct Pagamento {
        int movimento, indice;
        double valor;
    };
    struct Caso {
        const char* quando;
        int configurada;  // MOEDA_ESTRANGEIRA1, 0 for none
        // With 0 the configured currency takes the first foreign line as soon as a payment was
        // made in it; with 1 the lines go by the payments' currencies alone, and a configured
        // currency without payments shows no line.
        int conta;        // CONTA_MOEDA_INTERNACIONAL
        std::vector<Pagamento> pagamentos;
        double nacional, estrangeira1, estrangeira2;
        const char* linha1;  // caption of the first foreign line, nullptr when hidden
        const char* linha2;
    };
    const std::vector<Pagamento> nacional = {{11, 1, 300}};
    const std::vector<Pagamento> tres = {{11, 1, 300}, {12, 3, 50}, {13, 4, 40}};
    // The dollar payment has the highest movement number, so it comes last in movement order. That
    // tells the two rules apart: it reaches the first line only when the configuration puts it
    // there.
    std::vector<Pagamento> comDolar = tres;
    comDolar.push_back({14, 2, 70});
    // Traced for comDolar, with 50 in EUR, 40 in ARS and 70 in US$: with the count flag at 0 the
    // first line is US$ 70 in place of EUR, and the second stays ARS 40. With the flag at 1 the
    // lines are EUR 50 and ARS 40. In "two payment currencies" nothing was paid in the configured
    // US$, so EUR and ARS fill both lines.
    const Caso casos[] = {
        {"national only, a foreign currency configured", 2, 0, nacional, 300, 0, 0, "Liquidado (US$) ", nullptr},
        {"national only, no foreign currency configured", 0, 0, nacional, 300, 0, 0, nullptr, nullptr},
        {"national only, counted by payment currencies", 2, 1, nacional, 300, 0, 0, nullptr, nullptr},
        {"two payment currencies", 2, 0, tres, 300, 50, 40, "Liquidado (EUR) ", "Liquidado (ARS) "},
        {"the configured currency among them", 2, 0, comDolar, 300, 70, 40, "Liquidado (US$) ", "Liquidado (ARS) "},
        {"payment currencies by their movements", 2, 1, comDolar, 300, 50, 40, "Liquidado (EUR) ", "Liquidado (ARS) "},
        {"one payment currency, none configured", 0, 0, {{11, 1, 300}, {12, 4, 40}}, 300, 40, 0, "Liquidado (ARS) ", nullptr},
    };
    // The key is raised before use, so the seven cases get titles 9111 to 9117. A title of its own
    // keeps one case's payments out of the next one's sums.
    double chave = 9110;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quando);
        ++chave;
        // The configuration is written before the form is opened. No foreign currency is stored as
        // null, not as 0, which is why the case's 0 is turned into an empty Variant.
        sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = :1, CONTA_MOEDA_INTERNACIONAL = :2"),
            {c.configurada ? db::Variant(c.configurada) : db::Variant(), c.conta});
        testing_support::grava(banco->conn(), {.sequencial = chave, .numero = QStringLiteral("ME-%1").arg(chave), .valor = 1000});
        int n = 0;
        // Payment keys are the title's key times ten plus a counter, 91111, 91112 and so on for
        // title 9111, which stays unique up to nine payments per title. Parameter 4 is bound once
        // and fills both VALOR and VALOR_BRUTO.
        for (const Pagamento& p : c.pagamentos)
            sql(QStringLiteral("INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO, "
                               "DATA_PAGAMENTO, VALOR, VALOR_BRUTO, CODIGO_TIPO_BAIXA, CODIGO_INDICE) VALUES (:1, :2, :3, "
                               "TO_DATE('05/03/2026','DD/MM/YYYY'), :4, :4, '01', :5)"),
                {chave * 10 + ++n, chave, p.movimento, p.valor, p.indice});
        alteraDescartando(chave, [&](TF_Titulo_Pagar_Detalhe& d) {
            db::Query& r = *d.Q_Resumo;
            EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("VALOR_LIQUIDADO_N")).AsFloat(), c.nacional);
            EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("VALOR_LIQUIDADO1_E")).AsFloat(), c.estrangeira1);
            EXPECT_DOUBLE_EQ(r.FieldByName(QStringLiteral("VALOR_LIQUIDADO2_E")).AsFloat(), c.estrangeira2);
            // The tab has to be in front before the visibility checks: isVisible is false for a
            // widget whose page is not shown, even when the widget itself was not hidden.
            d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet3));
            EXPECT_TRUE(d.Label_Liquidado_N->isVisible());
            EXPECT_EQ(d.Label_Liquidado1_E->isVisible(), c.linha1 != nullptr);
            EXPECT_EQ(d.DBText_Liquidado1_E->isVisible(), c.linha1 != nullptr);
            EXPECT_EQ(d.Label_Liquidado2_E->isVisible(), c.linha2 != nullptr);
            EXPECT_EQ(d.DBText_Liquidado2_E->isVisible(), c.linha2 != nullptr);
            if (c.linha1) {
                EXPECT_EQ(d.Label_Liquidado1_E->Caption(), QLatin1String(c.linha1));
                // The text is compared with the same format the summary displays, so a sum of 0 on
                // a visible line must read as a formatted zero and not as blank.
                EXPECT_EQ(d.DBText_Liquidado1_E->text(), core::FormatFloat(QStringLiteral(",0.00"), c.estrangeira1));
            }
            if (c.linha2) {
                EXPECT_EQ(d.Label_Liquidado2_E->Caption(), QLatin1String(c.linha2));
                screen::snapshot(&d, QStringLiteral("titulo_pagar_historico_duas_moedas"));
            }
            modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
                const QString texto = report::archiveText(static_cast<TF_Preview&>(f).ppViewer1->document());
                // In these cases the report prints "Liquidado U$" whatever currency the tab names,
                // EUR and ARS included. The text therefore tells only whether a foreign line was
                // printed, not which currency it sums.
                EXPECT_EQ(texto.contains(QStringLiteral("Liquidado U$")), c.linha1 != nullptr) << texto.toStdString();
                f.setModalResult(ui::mrOk);
            });
            screen::click(d.b_imprimir);
            EXPECT_TRUE(modal().allRun());
        });
        // The list screen is dropped after each case so that the next one opens anew under its own
        // configuration. The global pointer is cleared along with it, or it would still point to
        // the destroyed form.
        lista.reset();
        F_Titulo_Pagar = nullptr;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The summary's quote and own-currency columns follow the title's currency, at show and each
// time the tab is chosen; the national caption carries its symbol.
TEST_F(HistoricoPagamento, ATitleInAnotherCurrencyShowsTheQuoteAndItsOwnColumnEachTimeTheTabIsChosen) {
    sql(QStringLiteral("UPDATE PALUN_FIN.INDICE SET CIFRA = 'R$' WHERE CODIGO_INDICE = 1"));
    sql(QStringLiteral("UPDATE PALUN_FIN.INDICE SET CIFRA = 'US$' WHERE CODIGO_INDICE = 2"));
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET MOEDA_NACIONAL = 1"));
    // The title is in currency 2 while the national currency is 1; this difference is what brings
    // up the quote and the own-currency column.
    testing_support::grava(banco->conn(), {.sequencial = 9120, .numero = QStringLiteral("US-1"), .valor = 100, .indice = 2});
    // Tabs are chosen through the tab bar, as a user would, since the columns are redone when the
    // tab is chosen.
    const auto escolhe = [](TF_Titulo_Pagar_Detalhe& d, QWidget* aba) { d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(aba)); };
    alteraDescartando(9120, [&](TF_Titulo_Pagar_Detalhe& d) {
        escolhe(d, d.TabSheet3);
        EXPECT_EQ(d.lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional (R$) "));
        EXPECT_TRUE(d.pMoedaNacional->isVisible());
        EXPECT_TRUE(d.pCotacao->isVisible());
        EXPECT_TRUE(d.pMoedaEstrangeira->isVisible());
        EXPECT_EQ(d.lbMoedaEstrangeira->Caption(), QStringLiteral("US$"));
        screen::snapshot(&d, QStringLiteral("titulo_pagar_historico_moedas"));
        // The row's currency changed: choosing the tab again redoes the columns.
        escolhe(d, d.TabSheet1);
        // Edit is called only from browse state, so a row that is already being edited is left as
        // it is.
        if (q().State() == db::DataSetState::Browse) q().Edit();
        // Currency 1 is the national one, so after this change the title no longer needs a quote
        // or a column of its own.
        campo("CODIGO_INDICE").setAsFloat(1);
        escolhe(d, d.TabSheet3);
        EXPECT_FALSE(d.pCotacao->isVisible());
        EXPECT_FALSE(d.pMoedaEstrangeira->isVisible());
        EXPECT_TRUE(d.pLegenda->isVisible());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The printed summary follows the tab's lines: with the national line hidden on the tab, the
// foreign line prints in its place under the tab's caption.
TEST_F(HistoricoPagamento, APrintedSummaryLeavesOutTheNationalLineTheTabHides) {
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = 2, CONTA_MOEDA_INTERNACIONAL = 0"));
    sql(QStringLiteral("INSERT INTO PALUN_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES ('01', 'PAGAMENTO BANCO', 1, 'B')"));
    testing_support::grava(banco->conn(), {.sequencial = 9130, .numero = QStringLiteral("ME-1"), .valor = 1000});
    // The only payment is 70 in currency 2, which is also the configured foreign currency, so the
    // first foreign line is filled while nothing was paid in the national one.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO, DATA_PAGAMENTO, "
                       "VALOR, VALOR_BRUTO, CODIGO_TIPO_BAIXA, CODIGO_INDICE) VALUES (91301, 9130, 14, TO_DATE('05/03/2026','DD/MM/YYYY'), 70, 70, "
                       "'01', 2)"));
    alteraDescartando(9130, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet3));
        ASSERT_TRUE(d.Label_Liquidado1_E->isVisible());
        // Prints once and hands the report's text to the given check. Each call registers its own
        // preview before clicking. The check is captured by reference, which holds because the
        // preview opens and closes before this helper returns.
        const auto imprime = [&](const std::function<void(const QString&)>& confere) {
            modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
                confere(report::archiveText(static_cast<TF_Preview&>(f).ppViewer1->document()));
                f.setModalResult(ui::mrOk);
            });
            screen::click(d.b_imprimir);
            EXPECT_TRUE(modal().allRun());
        };
        // First print, with the tab untouched: both lines appear under the report's own captions,
        // the national one too although no payment was made in it.
        imprime([](const QString& texto) {
            EXPECT_TRUE(texto.contains(QStringLiteral("Liquidado R$"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Liquidado U$")));
        });
        // The label and its value are hidden together by hand, which sets up the state the report
        // has to follow without needing a configuration that leads to it.
        d.Label_Liquidado_N->setVisible(false);
        d.DBText_Liquidado_N->setVisible(false);
        // This caption differs from the report's own "Liquidado U$", so finding it in the second
        // print shows that the text was taken from the tab.
        d.Label_Liquidado1_E->setCaption(QStringLiteral("Liquidado (US$)"));
        imprime([](const QString& texto) {
            EXPECT_FALSE(texto.contains(QStringLiteral("Liquidado R$"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Liquidado (US$)")));
            EXPECT_TRUE(texto.contains(QStringLiteral("70,00")));
            EXPECT_TRUE(texto.contains(QStringLiteral("Em Aberto")));
        });
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The title has no settlement but one cancelled one, so the payment history is empty while a
// neighbouring history has a row. This shows that each tab is decided by its own data.
TEST_F(HistoricoPagamento, AnEmptyHistoryHasNothingToPrintAndHidesTheEmptyHistories) {
    testing_support::grava(banco->conn(), {.sequencial = 9101});
    sql(QStringLiteral("INSERT INTO PALUN_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (TIPO, ID_DOCUMENTO, DATA_CRIACAO, DATA, USUARIO, VALOR) "
                       "VALUES ('P', 9101, TO_DATE('04/03/2026','DD/MM/YYYY'), TO_DATE('03/03/2026','DD/MM/YYYY'), 'FIN', 1234.5)"));
    alteraDescartando(9101, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.Q_Baixa->IsEmpty());
        d.PageControl1->setActivePage(d.TabSheet3);
        // The message is expected before the click that raises it. Its trailing space is part of
        // the text.
        dialogs().expect(QStringLiteral("Não há Dados para Imprimir! "));
        screen::click(d.b_imprimir);
        EXPECT_TRUE(modal().allRun());
        EXPECT_FALSE(d.TabSheet7->TabVisible());
        EXPECT_TRUE(d.tbHistoricoCancelamentoBaixa->TabVisible());
        // The approval tab is hidden although its query returns a row: the "Criação" entry read
        // below comes from it. A row in that query is thus not enough to show the tab.
        EXPECT_FALSE(d.tbsHistoricoAprovacao->TabVisible());
        // DisplayText is read, not the raw value, so the field's format is covered as well: 1234.5
        // is shown as 1.234,50.
        EXPECT_EQ(d.Q_HistoricoCancelamento->FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("1.234,50"));
        EXPECT_EQ(d.Q_HistoricoAprovacao->FieldByName(QStringLiteral("TIPO_DESCRICAO")).AsString(), QStringLiteral("Criação"));
        // With no rows to sum the total is 0.
        EXPECT_DOUBLE_EQ(d.TotalBaixadoSemModalidade(), 0);
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(HistoricoPagamento, ShowsTheConversionWithTheTitleInNavyAndTheAdvancesThatPaidIt) {
    using testing_support::grava;
    auto& c = banco->conn();
    // Conversion 61 splits title 9400 of 900 into 9401 and 9402 of 450 each. Title 9403, of origin
    // 'A', is the advance that paid 70 of 9401.
    grava(c, {.sequencial = 9400, .numero = QStringLiteral("CV-1"), .valor = 900});
    grava(c, {.sequencial = 9401, .numero = QStringLiteral("CV-2"), .valor = 450});
    grava(c, {.sequencial = 9402, .numero = QStringLiteral("CV-3"), .valor = 450});
    grava(c, {.sequencial = 9403, .numero = QStringLiteral("AD-1"), .valor = 70, .origem = QStringLiteral("A")});
    grava(c, {.sequencial = 9404, .numero = QStringLiteral("SEM-1")});
    for (const char* s : {"INSERT INTO PALUN_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, CODIGO_EMPRESA, DATA) "
                          "VALUES (61, 1, TO_DATE('04/03/2026','DD/MM/YYYY'))",
                          "INSERT INTO PALUN_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, "
                          "VALOR) VALUES (61, 9400, 9401, 450)",
                          "INSERT INTO PALUN_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, "
                          "VALOR) VALUES (61, 9400, 9402, 450)",
                          "INSERT INTO PALUN_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, "
                          "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (9401, 9403, 1, 70)"})
        sql(QString::fromUtf8(s));
    // The screen is opened on 9401, one of the two destinations, as it is both part of the
    // conversion and paid by the advance.
    alteraDescartando(9401, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.tbs_Conversao->TabVisible());
        // Both queries give one row per item of the conversion, so the single origin title 9400 is
        // listed twice. The value shown is the item's 450,00 and not the origin title's 900.
        EXPECT_EQ(d.Q_ConversaoOrigem->RecordCount(), 2);
        EXPECT_EQ(d.Q_ConversaoDestino->RecordCount(), 2);
        EXPECT_EQ(d.Q_ConversaoOrigem->FieldByName(QStringLiteral("Valor")).DisplayText(), QStringLiteral("450,00"));
        for (int linha = 0; linha < 2; ++linha) {
            ui::CellStyle estilo;
            d.dbg_Destino->OnGetCellStyle(ui::GridRow(d.dbg_Destino, linha), &d.dbg_Destino->Columns(0), estilo);
            // Navy marks the title the screen was opened on: 9401 is the first destination row,
            // and 9402 stays black.
            EXPECT_EQ(estilo.fontColor, linha == 0 ? QColor(ui::clNavy) : QColor(ui::clBlack)) << linha;
        }
        EXPECT_TRUE(d.tabTitulosAdiantamento->TabVisible());
        // The tab lists the advance, AD-1, and not the title it paid; TOTAL_PAGO is the 70 taken
        // from VALOR_PAGO.
        EXPECT_EQ(d.Q_TitulosAdiantamento->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("AD-1"));
        EXPECT_EQ(d.Q_TitulosAdiantamento->FieldByName(QStringLiteral("TOTAL_PAGO")).DisplayText(), QStringLiteral("70,00"));
        d.PageControl1->setActivePage(d.tbs_Conversao);
        screen::snapshot(&d, QStringLiteral("titulo_pagar_conversao"));
        d.PageControl1->setActivePage(d.tabTitulosAdiantamento);
        screen::snapshot(&d, QStringLiteral("titulo_pagar_adiantamentos"));
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
