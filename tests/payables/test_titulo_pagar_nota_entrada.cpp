// The Nota Entrada tab of a payable title ("Compensação" for an advance): the invoices a title
// pays through its own invoice, its due-date rows and the cattle settlements it is a payment form
// of; the due-date list and the attachments of one invoice; the titles settled with an advance and
// what is left of the advance.
#include "tests/payables/test_titulo_pagar_tela.h"
#include "tests/support/Programas.h"

#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QFile>
#include <QTabBar>

#include <optional>

namespace {

using testing_support::TituloPagar;

// Base fixture for the two groups of tests below. It seeds rows straight into the tables and opens
// a title's detail form through altera. The expected texts in the tests depend on the exact keys
// and amounts seeded here, so a change to one seed row can move several expectations.
class NotaEntradaTitulo : public testing_payables::TelaTituloPagar {
protected:
    // Drops the list and clears the global F_Titulo_Pagar after the script, so that one test can
    // open several titles in turn, as the loop over casos does, without carrying the previous one
    // over. The form passed to script must not be used after altera returns.
    void altera(double chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
        alteraDescartando(chave, script);
        lista.reset();
        F_Titulo_Pagar = nullptr;
    }
    // The day is padded to two digits to fit the DD/MM/YYYY mask, so 5 becomes 05/03/2026. The
    // same value fills the entry and the issue date through the repeated :3. The row refers to
    // category 901, which the caller must have inserted first.
    void nota(int sequencial, int numero, double total, int dia) {
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ESPECIE, SERIE, "
                           "DATA_ENTRADA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL) VALUES (:1, 1, :2, 'NFE', '1', "
                           "TO_DATE(:3, 'DD/MM/YYYY'), TO_DATE(:3, 'DD/MM/YYYY'), 901, :4)"),
            {sequencial, numero, QStringLiteral("%1/03/2026").arg(dia, 2, 10, QLatin1Char('0')), total});
    }
    // The repeated :3 puts pago into both VALOR and VALOR_PAGO, so the due-date row is fully paid.
    void vencimento(int nota, int titulo, double pago) {
        sql(QStringLiteral("INSERT INTO PALUN_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR, VALOR_PAGO) "
                           "VALUES (:1, :2, :3, :3)"),
            {nota, titulo, pago});
    }
    // Titles paying invoices every way the tab knows.
    void notasDosTitulos() {
        sql(QStringLiteral("INSERT INTO PALUN_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (901, 'Compras')"));
        // Sequence numbers, invoice numbers and days rise together, from 9501/1001 on day 5 to
        // 9507/1007 on day 11, so the expected lists can be written in entry order.
        nota(9501, 1001, 1000, 5);
        nota(9502, 1002, 500, 6);
        nota(9503, 1003, 700, 7);
        nota(9504, 1004, 800, 8);
        nota(9505, 1005, 250, 9);
        nota(9506, 1006, 350, 10);
        nota(9507, 1007, 900, 11);
        // 9201 pays two invoices through due-date rows and its own, which has none.
        testing_support::grava(banco->conn(), {.sequencial = 9201, .numero = QStringLiteral("T-9201"), .valor = 900,
                                               .origem = QStringLiteral("M"), .notaEntrada = 9504});
        // An advance (origin A) whose own invoice is 9501. Its 25 is what the tab of 9201 shows
        // under ADIANTAMENTO for invoice 1001, and 9205 is also the title that holds the
        // attachment in the second test.
        testing_support::grava(banco->conn(), {.sequencial = 9205, .numero = QStringLiteral("T-9205"), .valor = 25,
                                               .origem = QStringLiteral("A"), .notaEntrada = 9501});
        // Linked to 9501 as its own invoice and without any due-date row: the due-date list of
        // 1001 has to add it after the titles named by the rows.
        testing_support::grava(banco->conn(), {.sequencial = 9207, .numero = QStringLiteral("T-9207"), .valor = 70,
                                               .origem = QStringLiteral("M"), .notaEntrada = 9501});
        // Also linked to 9501, but its due-date row is on 9502, so the list of 1001 must leave it
        // out. It is the counterpart of 9207; without it that exclusion would go untested.
        testing_support::grava(banco->conn(), {.sequencial = 9208, .numero = QStringLiteral("T-9208"), .valor = 80,
                                               .origem = QStringLiteral("M"), .notaEntrada = 9501});
        // 40 and 60 through due dates, and 800 shown for the own invoice 9504, give the 900 that
        // the grid's footer is checked against.
        vencimento(9501, 9201, 40);
        vencimento(9502, 9201, 60);
        // The advance 9205 gets its due-date row of 9501 from the server's rule (25).
        vencimento(9502, 9208, 80);
        // Order 16 goes in before order 15 on purpose of the check: the tab must show "2026/15,
        // 2026/16", so insertion order alone would not give the expected text.
        sql(QStringLiteral("INSERT INTO PALUN_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                           "NUMERO_ORDEM_COMPRA) VALUES (1, 9504, 2026, 16)"));
        sql(QStringLiteral("INSERT INTO PALUN_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                           "NUMERO_ORDEM_COMPRA) VALUES (2, 9504, 2026, 15)"));
        // 9202's own invoice has due-date rows (of another title): it pays nothing shown here.
        testing_support::grava(banco->conn(), {.sequencial = 9202, .numero = QStringLiteral("T-9202"), .origem = QStringLiteral("M"),
                                               .notaEntrada = 9503});
        // Exists to carry the due-date row of 9503. That row is what turns the list of 9202 into
        // an empty one, although 9503 is the own invoice of 9202.
        testing_support::grava(banco->conn(), {.sequencial = 9206, .numero = QStringLiteral("T-9206"), .origem = QStringLiteral("M")});
        vencimento(9503, 9206, 10);
        // 9203 is a payment form of a cattle settlement of two invoices; its own invoice is left out.
        testing_support::grava(banco->conn(), {.sequencial = 9203, .numero = QStringLiteral("T-9203"), .origem = QStringLiteral("M"),
                                               .notaEntrada = 9507});
        // Cattle order 77 and the settlement date make up the text "77 - 15/03/2026" in the
        // ORDEM_COMPRA column, and 300 is the advance repeated on both invoices.
        sql(QStringLiteral("INSERT INTO PALUN_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, VALOR_ADIANTAMENTO) "
                           "VALUES (1, 77, 1, TO_DATE('15/03/2026', 'DD/MM/YYYY'), 300)"));
        for (int n : {9505, 9506})
            sql(QStringLiteral("INSERT INTO PALUN_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, ID_NOTA_FISCAL, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, :1, :1)"),
                {n});
        // This link is the route by which 9203 reaches invoices 9505 and 9506. Because of it,
        // invoice 1007, the title's own, must not appear in the list.
        sql(QStringLiteral("INSERT INTO PALUN_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 9203)"));
    }
    // Turns a dataset into one text for comparison: columns joined by a bar, rows by a space, as
    // in "1001|40,00 1002|60,00". It reads DisplayText, so number and date formats are checked
    // along with the values. An empty dataset gives an empty string.
    static QString linhas(db::DataSet& d, std::initializer_list<const char*> colunas) {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next()) {
            QStringList c;
            for (const char* nome : colunas) c << d.FieldByName(QLatin1String(nome)).DisplayText();
            r << c.join(QLatin1Char('|'));
        }
        // Leaves the cursor on the first row, since a script may go on to act on the current
        // record: the attachment test opens the file of the row it has just listed.
        d.First();
        return r.join(QLatin1Char(' '));
    }
};

// Runs the same seed through four titles: due dates plus own invoice, own invoice taken by another
// title's due date, cattle settlement, and advance. Row order is part of what is compared.
TEST_F(NotaEntradaTitulo, ListsTheInvoicesATitlePaysByEachRoute) {
    notasDosTitulos();
    struct Caso {
        double titulo;
        const char* notas;  // NOTA_ENTRADA|VALOR_PAGO|ADIANTAMENTO|ORDEM_COMPRA, in entry order
    };
    const Caso casos[] = {
        {9201, "1001|40,00|25,00|0 1002|60,00|0,00|0 1004|800,00|0,00|2026/15, 2026/16"},
        {9202, ""},
        // The settlement's advance once for each of its invoices.
        {9203, "1005|250,00|300,00|77 - 15/03/2026 1006|350,00|300,00|77 - 15/03/2026"},
        // An advance listed in a due-date row is not an advance of its own invoice any more.
        {9205, "1001|25,00|25,00|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        altera(c.titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(linhas(*d.Q_NotaEntrada, {"NOTA_ENTRADA", "VALOR_PAGO", "ADIANTAMENTO", "ORDEM_COMPRA"}), QString::fromUtf8(c.notas));
            // An empty expected text starts with the terminating zero, so the attachments button
            // must be disabled exactly in the case without invoices.
            EXPECT_EQ(d.B_AnexosNotaEntrada->isEnabled(), *c.notas != 0);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Works on title 9201 and moves through its three invoices, 1001, 1002 and 1004. The steps depend
// on the cursor of Q_NotaEntrada, because the buttons act on the current invoice, so their order
// cannot be changed freely.
TEST_F(NotaEntradaTitulo, OpensTheDueDatesAndTheAttachmentsOfTheCurrentInvoice) {
    notasDosTitulos();
    // The file belongs to the advance 9205, not to the open title 9201. It can be reached only
    // because the due dates of invoice 9501 name 9205 too.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO, "
                       "ARQUIVO) VALUES (9901, 9205, 'Recibo do adiantamento', 'recibo.pdf', :1)"),
        {QByteArray("%PDF recibo")});
    altera(9201, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.TabSheet6->Caption(), QStringLiteral("Nota Entrada"));
        // The tab is selected before the visibility checks: a widget on a page that is not current
        // counts as hidden whatever its own state, so the two checks for false would prove
        // nothing.
        d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet6));
        EXPECT_FALSE(d.p_Total->isVisibleTo(&d));
        EXPECT_FALSE(d.gbTipoBaixa->isVisibleTo(&d));
        // 40 + 60 + 800 over the three rows. The footer is computed by the grid, so this checks
        // the column's summary and not only the query.
        EXPECT_DOUBLE_EQ(d.cxGridDBTableView2->SummaryValue(*d.cxGridDBTableView2->columnByField(QStringLiteral("VALOR_PAGO"))).toDouble(), 900);
        screen::snapshot(&d, QStringLiteral("titulo_pagar_nota_entrada"));

        // Invoice 1001: the titles its due dates name and those linked to it that no due date names.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"), [&](ui::Form& f) {
            // The script is registered before the click that opens the form, and it must close the
            // form itself through B_Sair to let the click return.
            auto& v = static_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada&>(f);
            EXPECT_EQ(v.Caption(), QStringLiteral("Vencimentos da Nota de Entrada"));
            // VALOR is the value of the title, not of the due date: 9201 shows 900,00 although its
            // row on this invoice is 40. 9208 is absent because a due date on invoice 1002 names
            // it.
            EXPECT_EQ(linhas(*v.Q_VencimentosNotaEntrada, {"ORIGEM", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_ESPECIE", "VALOR", "VALOR_ABERTO"}),
                      QStringLiteral("Notas de Entradas|9201|DUP|900,00|900,00 Adiantamentos|9205|DUP|25,00|25,00 "
                                     "Notas de Entradas|9207|DUP|70,00|70,00"));
            screen::snapshot(&f, QStringLiteral("titulo_pagar_vencimentos_nota"));
            screen::click(v.B_Sair);
        });
        screen::click(d.SpeedButton6);

        // Its attachments: those of the titles its due dates name; a click opens the file.
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada&>(f);
            EXPECT_EQ(linhas(*a.Q_NotaEntradaAnexos, {"ORIGEM", "DESCRICAO", "NOME_ARQUIVO"}),
                      QStringLiteral("Título - T-9205|Recibo do adiantamento|recibo.pdf"));
            QStringList abertos;
            // Captures the arguments of the program started by the click. The optional lets the
            // recording end right after that click, and abertos is declared first because the
            // callback writes to it.
            std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString&, const QStringList& args) {
                abertos << args.join(QLatin1Char(' '));
                return true;
            });
            a.NOME_ARQUIVOPropertiesStartClick();
            gravador.reset();
            // Guards the indexing below. The joined arguments are then used as a file name, which
            // works only if the path is the sole argument.
            ASSERT_EQ(abertos.size(), 1);
            EXPECT_TRUE(abertos[0].endsWith(QStringLiteral("/recibo.pdf")));
            QFile aberto(abertos[0]);
            ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
            // The opened file must hold the bytes stored in ARQUIVO, so this covers the whole way
            // from the table to the disk.
            EXPECT_EQ(aberto.readAll(), QByteArray("%PDF recibo"));
            screen::snapshot(&f, QStringLiteral("titulo_pagar_anexos_nota"));
            screen::click(a.B_Sair);
        });
        screen::click(d.B_AnexosNotaEntrada);
        EXPECT_EQ(F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada, nullptr) << "released after use";

        // Invoice 1002 has no attachment at all.
        d.Q_NotaEntrada->Next();
        // The due dates of 1002 name 9201 and 9208, and neither has an attachment, so a message is
        // expected where the form opened before. It has to be registered before the click.
        dialogs().expect(QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."));
        screen::click(d.B_AnexosNotaEntrada);
        // The own invoice 1004 lists 9201 nowhere: its due dates name it elsewhere.
        d.Q_NotaEntrada->Last();
        modal().expect(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"), [&](ui::Form& f) {
            auto& v = static_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada&>(f);
            EXPECT_TRUE(v.Q_VencimentosNotaEntrada->IsEmpty());
            screen::click(v.B_Sair);
        });
        // The menu item must open the same form as SpeedButton6. Its handler is called directly,
        // without showing the menu.
        d.Vencimentos1->OnClick(d.Vencimentos1);
        EXPECT_TRUE(modal().allRun());
    });
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Adds what an advance title needs to the fixture above. It does not use notasDosTitulos, which
// inserts category 901 as well; each test creates its own advances.
class Compensacao : public NotaEntradaTitulo {
protected:
    void SetUp() override {
        NotaEntradaTitulo::SetUp();
        // Account 777 is the one the cost rows of adiantamento use by default. The test of an
        // unknown account passes 999, which is not inserted here.
        sql(QStringLiteral("INSERT INTO PALUN_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (777, 'Adiantamentos')"));
        sql(QStringLiteral("INSERT INTO PALUN_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (901, 'Compras')"));
    }
    // An advance title of 300 with its supplier advance and a cost row of account conta.
    void adiantamento(double chave, int conta = 777, std::optional<double> notaPropria = {}) {
        testing_support::grava(banco->conn(), {.sequencial = chave, .numero = QStringLiteral("AD-%1").arg(chave), .valor = 300,
                                               .origem = QStringLiteral("A"), .notaEntrada = notaPropria});
        sql(QStringLiteral("INSERT INTO PALUN_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, CODIGO_FORNECEDOR, VALOR) "
                           "VALUES (:1, 1, 300)"),
            {chave});
        // One key serves as title, supplier advance and cost row, which is why :1 appears on both
        // sides. The link is made last, when the title and the advance both exist.
        sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET ID_ADIANTAMENTO_FORNECEDOR = :1 WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {chave});
        sql(QStringLiteral("INSERT INTO PALUN_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) "
                           "VALUES (:1, :1, :2, 300)"),
            {chave, conta});
    }
    // Reopens the form's own Q_Total for any title, so the totals can be checked without opening a
    // form per case. The query is closed first so that the new CHAVE takes effect. When it returns
    // no row, the result is an empty string, not zeros.
    QString totais(double chave) {
        db::Query& t = *detalhe().Q_Total;
        t.Close();
        t.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        t.Open();
        return linhas(t, {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"});
    }
};

// Each case gets a fresh advance of 300, so amounts do not add up from one case to the next. Where
// a row is returned, the balance is 300 less the offset and refunded parts.
TEST_F(Compensacao, TotalsWhatEachKindOfOffsetTookFromTheAdvance) {
    criaPelaNota(0);
    struct Caso {
        const char* quando;
        std::function<void(double chave)> prepara;
        const char* totais;  // VALOR_ADIANTAMENTO|T_COMPENSADO|T_RESARCIDO|SALDO
    };
    const Caso casos[] = {
        {"nothing offset yet", [](double) {}, "300,00|0,00|0,00|300,00"},
        {"two equal due-date rows",
         [this](double c) {
             nota(int(c), int(c), 1000, 5);
             // Two rows of 50 on the same invoice and title, differing only in the supplier code.
             // They must count as 100, leaving 200; a query that merged equal rows would give 50.
             vencimento(int(c), int(c), 50);
             sql(QStringLiteral("INSERT INTO PALUN_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR, VALOR_PAGO, "
                                "CODIGO_FORNECEDOR) VALUES (:1, :1, 50, 50, 1)"),
                 {c});
         },
         "300,00|100,00|0,00|200,00"},
        {"titles settled with it",
         [this](double c) {
             sql(QStringLiteral("INSERT INTO PALUN_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, "
                                "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (1, :1, 1, 80)"),
                 {c});
         },
         "300,00|80,00|0,00|220,00"},
        {"a refund received",
         [this](double c) {
             // The refund counts under T_RESARCIDO and not under T_COMPENSADO, yet lowers the
             // balance just the same: 300 - 120 = 180.
             sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR, VALOR_RECEBIDO, "
                                "DATA_BAIXA) VALUES (:1, 1, 120, 120, TO_DATE('01/03/2026', 'DD/MM/YYYY'))"),
                 {c});
             sql(QStringLiteral("INSERT INTO PALUN_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER) "
                                "VALUES (:1, :1)"),
                 {c});
         },
         "300,00|0,00|120,00|180,00"},
        {"the advance occurrence",
         [this](double c) {
             // Makes 9 the advance occurrence of company 1. The setting stays for the rest of the
             // test, and the last check relies on it; advances without a history row are not
             // affected.
             sql(QStringLiteral("UPDATE PALUN_FIN.PARAMETROS SET OCORRENCIA_ADIANTAMENTO = 9 WHERE CODIGO_EMPRESA = 1"));
             sql(QStringLiteral("INSERT INTO PALUN_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
                                "SEQUENCIAL_TITULO_PAGAR) VALUES (:1, 9, :1)"),
                 {c});
         },
         "300,00|300,00|0,00|0,00"},
        // Its own invoice is greater than the advance: all of the advance is offset.
        {"its own invoice",
         [this](double c) {
             // The invoice key is kept apart by adding 1000: advance 9306 gets invoice 10306. With
             // 500 against an advance of 300, the offset must stop at 300 and the balance at zero.
             nota(int(c) + 1000, int(c), 500, 5);
             // The link comes before the delete below, so that a due-date row the server's rule
             // writes for the advance is removed as well and only the own invoice counts.
             sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :1 WHERE SEQUENCIAL_TITULO_PAGAR = :2"),
                 {c + 1000, c});
             // Not yet spread over the invoice's due dates.
             sql(QStringLiteral("DELETE FROM PALUN_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {c});
         },
         "300,00|300,00|0,00|0,00"},
        {"a travel advance", [this](double c) {
             // An advance tied to a travel advance must return no row at all, hence the empty
             // expected text.
             sql(QStringLiteral("INSERT INTO PALUN_VEN.ADIANTAMENTO_VIAGEM (ID_ADIANTAMENTO_VIAGEM, ID_ADIANTAMENTO_FORNECEDOR) VALUES (1, :1)"),
                 {c});
         },
         ""},
    };
    double chave = 9300;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quando);
        adiantamento(++chave);
        // The advance must exist before prepara runs, since some cases update or delete rows of
        // that same key. Keys run from 9301 to 9307 over the seven cases.
        c.prepara(chave);
        EXPECT_EQ(totais(chave), QString::fromUtf8(c.totais));
    }
    // A cost row of an unknown account leaves the advance out; the occurrence's part takes any row.
    adiantamento(++chave, 999);
    EXPECT_EQ(totais(chave), QString());
    // Same advance as just above, still with account 999. Adding the occurrence row alone brings
    // it back, fully offset: 300 taken and nothing left.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR) "
                       "VALUES (:1, 9, :1)"),
        {chave});
    EXPECT_EQ(totais(chave), QStringLiteral("300,00|300,00|0,00|0,00"));
}

// The same tab opened for an advance: other caption, the total panel and the settled titles
// visible, which are hidden for the ordinary title tested above.
TEST_F(Compensacao, AnAdvanceShowsTheTitlesSettledWithItAndItsTotals) {
    adiantamento(9400);
    testing_support::grava(banco->conn(), {.sequencial = 9401, .numero = QStringLiteral("T-9401"), .baixa = core::TDateTime::fromParts(2026, 3, 12)});
    // A payment of 120.5 against the advance of 300 leaves the 179,50 expected in the balance
    // text, with nothing refunded.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, "
                       "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (9401, 9400, 1, 120.5)"));
    altera(9400, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.TabSheet6->Caption(), QStringLiteral("Compensação"));
        d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet6));
        EXPECT_TRUE(d.p_Total->isVisibleTo(&d));
        EXPECT_TRUE(d.gbTipoBaixa->isVisibleTo(&d));
        EXPECT_EQ(d.gbNotaEntrada->height(), 132);
        // The supplier name is read from the table, so the expectation does not depend on how the
        // base data names supplier 1. The date is the settlement date given to title 9401.
        EXPECT_EQ(linhas(*d.Q_TipoBaixa, {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "RAZAO_SOCIAL", "DATA_BAIXA", "VALOR_PAGO"}),
                  QStringLiteral("9401|T-9401|") + valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 1"))
                      + QStringLiteral("|12/03/2026|120,50"));
        // Checks the displayed texts, not the query: this proves that each control is bound to its
        // own column and formatted, which totais does not cover.
        for (auto [texto, esperado] : {std::pair{d.DBTextValorTitulo, "300,00"}, std::pair{d.DBTextCompensado, "120,50"},
                                       std::pair{d.DBTextRessarcido, "0,00"}, std::pair{d.DBTextSaldo, "179,50"}})
            EXPECT_EQ(texto->text(), QLatin1String(esperado)) << texto->objectName().toStdString();
        screen::snapshot(&d, QStringLiteral("titulo_pagar_compensacao"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
