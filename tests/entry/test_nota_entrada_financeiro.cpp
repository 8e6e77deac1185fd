// The invoice's financial tab driven as a user does: due dates added by the carrier's rules or
// through the payable-title screens, changed and deleted by origin, advances and offsets, the cost
// lines with their dialog, the header's account and the payment protocol.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "entry/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Protocolo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Regras.h"
#include "entry/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "entry/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "tests/support/CasosParcelasFrete.h"
#include "tests/support/CasosRateio.h"
#include "tests/support/TitulosPagar.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using testing_detalhe::DetalheNotaEntrada;

// ---- the freight instalments' values ----

struct CasoParcelas {
    // The amount to split and the withheld tax that comes off it before the shares are taken: 1000
    // and 10 leave 990 to divide.
    double restante, retido;
    // Each instalment starts with the flag that marks the last one, followed by its percentage.
    // The flag decides who takes the rest, not the position: in one case it sits on the second of
    // three.
    std::vector<regras_nota_entrada::TParcelaFrete> parcelas;
    // The expected amounts in the order of the instalments, including a 0 for an instalment that
    // gets nothing.
    std::vector<double> valores;
};

// Checks the split as pure arithmetic, without a database. Each case pins the exact cents, and the
// loop adds the general rules: no negative share, nothing for 0 %, and a sum equal to the amount
// less the withholding.
TEST(ParcelasFrete, SharesRoundHalfAwayTheLastTakesTheRestAndAShareOf0GetsNothing) {
    // For 100.01 at 50, 50 and 0 %, both halves of 50.005 would round to 50.01 and exceed the
    // amount by one cent. The last one, at 0 %, may not absorb that as -0.01, so the second share
    // becomes 50.00.
    const CasoParcelas casos[] = {
        // 1000 with 10 withheld: the shares of 990, not 590 + 390.
        {1000, 10, {{false, 60}, {true, 40}}, {594.00, 396.00}},
        {1000, 0, {{false, 60}, {true, 40}}, {600.00, 400.00}},
        // Shares rounded to cents, the rest on the last one.
        {1000, 0, {{false, 33.333}, {false, 33.333}, {true, 33.334}}, {333.33, 333.33, 333.34}},
        {100, 0, {{false, 33.333}, {false, 33.333}, {true, 33.334}}, {33.33, 33.33, 33.34}},
        {1000, 0, {{false, 33.33}, {false, 33.33}, {true, 33.33}}, {333.30, 333.30, 333.40}},
        {100.01, 0, {{false, 30}, {false, 30}, {true, 40}}, {30.00, 30.00, 40.01}},
        {250.5, 0.5, {{true, 100}}, {250.00}},
        // The exact half goes away from zero: 1.125 is 1.13, the last 1.12.
        {2.25, 0, {{false, 50}, {true, 50}}, {1.13, 1.12}},
        {0.03, 0, {{false, 50}, {true, 50}}, {0.02, 0.01}},
        // A last instalment of 0 % keeps 0: a rest below zero splits the amount in proportion.
        {100.01, 0, {{false, 50}, {false, 50}, {true, 0}}, {50.01, 50.00, 0}},
        {100.03, 0, {{false, 50}, {false, 50}, {true, 0}}, {50.02, 50.01, 0}},
        {0.01, 0, {{false, 50}, {false, 50}, {true, 0}}, {0.01, 0, 0}},
        {100.00, 0, {{false, 50}, {true, 50}, {false, 0}}, {50.00, 50.00, 0}},
    };
    for (const CasoParcelas& c : casos) {
        const std::vector<double> v = regras_nota_entrada::ValoresParcelasFrete(c.restante, c.retido, c.parcelas);
        // Stops here on a wrong size, because the loop below indexes the expected values and the
        // instalments with the same counter.
        ASSERT_EQ(v.size(), c.valores.size());
        double soma = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_DOUBLE_EQ(v[i], c.valores[i]) << c.restante << " #" << i;
            EXPECT_GE(v[i], 0) << c.restante << " #" << i;
            // The comparison is exact on purpose: a share of 0 % must be a true zero, not a small
            // remainder of the rounding.
            if (c.parcelas[i].Percentual == 0) {
                EXPECT_EQ(v[i], 0) << c.restante << " #" << i;
            }
            soma += v[i];
        }
        // The cents are added as binary fractions, so the sum is compared with a tiny tolerance
        // instead of exactly.
        EXPECT_NEAR(soma, c.restante - c.retido, 1e-9);
    }
}

// Runs the freight split over the rounding cases shared with other tests, taking their weights as
// percentages and leaving the checks on the sum and the signs to confereRateio.
TEST(ParcelasFrete, TheAwkwardSplitsAddUpWithNoInstalmentBelowZero) {
    for (const testing_support::CasoRateio& caso : testing_support::casosRateio()) {
        std::vector<regras_nota_entrada::TParcelaFrete> parcelas;
        // Only the final weight gets the last flag. Instalments count from 1 while the index
        // counts from 0, and all are due after 0 days, since dates play no part here.
        for (qsizetype i = 0; i < caso.pesos.size(); ++i)
            parcelas.push_back({i + 1 == caso.pesos.size(), caso.pesos[i], int(i + 1), 0});
        const std::vector<double> v = regras_nota_entrada::ValoresParcelasFrete(caso.total, 0, parcelas);
        testing_support::confereRateio(caso, QList<double>(v.begin(), v.end()));
    }
}

// A rule is judged before a title is made from it. The cases fix which instalment the message
// names and that a total below 100 % is accepted.
TEST(ParcelasFrete, ARuleThatWouldMakeANegativeTitleOrADueDateBeforeTheEntryIsRefused) {
    using regras_nota_entrada::TParcelaFrete;
    const struct {
        // Here the instalments also carry their number and their days to the due date, because the
        // messages quote both.
        std::vector<TParcelaFrete> parcelas;
        const char* erro;  // empty: accepted
    } casos[] = {
        {{{false, 60, 1, 10}, {true, 40, 2, 20}}, ""},
        {{{false, 33.333, 1, 0}, {false, 33.333, 2, 0}, {true, 33.334, 3, 0}}, ""},
        {{{false, 50, 1, 0}, {true, 30, 2, 0}}, ""},  // the last takes the rest
        {{{false, 70, 1, 10}, {true, 40, 2, 20}}, "os percentuais somam 110% na parcela 2, mais que 100%."},
        {{{false, 120, 1, 10}, {true, 0, 2, 20}}, "os percentuais somam 120% na parcela 1, mais que 100%."},
        {{{false, -10, 1, 10}, {true, 110, 2, 20}}, "a parcela 1 tem percentual negativo (-10%)."},
        {{{false, 50, 1, 10}, {true, 50, 2, -5}}, "a parcela 2 vence 5 dia(s) antes da data de entrada."},
    };
    // The percentages are added in order and the instalment that passes 100 is named: 70 + 40
    // gives 110 at number 2, while 120 already fails at number 1. The pair -10 and 110 adds up to
    // 100 and is still refused for its negative share.
    for (const auto& c : casos) {
        // The carrier's name is passed with a trailing blank that the expected message does not
        // have, so the function has to trim it.
        const QString erro = regras_nota_entrada::ErroParcelasFrete(QStringLiteral("Transportes Paulista "), c.parcelas);
        // An empty expected text marks an accepted rule; its result must be empty too, and the
        // message comparison below is skipped.
        if (!*c.erro) {
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
            continue;
        }
        EXPECT_EQ(erro, QStringLiteral("A regra de parcelas da transportadora Transportes Paulista não pode gerar títulos: ") +
                            QString::fromUtf8(c.erro) + QStringLiteral(" Corrija a regra no cadastro da transportadora."));
    }
}

// Prepares the parameters needed for making titles and offers the builders the tests share. The
// usual course is to store the invoice and its surroundings, open the list, position on the
// invoice and act inside altera, then compare the tables through titulos or valor.
class FinanceiroNota : public DetalheNotaEntrada {
protected:
    // The base set-up comes first because the statements after it run on its database connection.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        // The row of company 1 is removed before it is inserted, so the default species is known
        // whether or not the demo data had such a row.
        sql(QStringLiteral("DELETE FROM palun_mat.parametro_materiais WHERE codigo_empresa = 1"));
        sql(QStringLiteral("INSERT INTO palun_mat.parametro_materiais (codigo_empresa, sequencial_especie_default) VALUES (1, 1)"));
        // There is no condition on purpose: the tests use several categories, and the title
        // species is set for all of them.
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET codigo_especie_titulo = 'DUP'"));
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // Returns the first value as text. A NULL column comes back as an empty string, which the test
    // of unlinked advances relies on.
    QString valor(const QString& consulta, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), consulta, valores).toString();
    }
    // The titles of the invoice as "value|due date|approval", by due date.
    QStringList titulos(double nota) {
        QStringList r;
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        // The value, due date and approval are joined by the server in a fixed format, so the
        // tests compare plain strings such as 594.00|12/03/2026|A. The order is by due date alone;
        // titles compared in sequence therefore need different due dates.
        q.SQL().setText(QStringLiteral("SELECT TO_CHAR(VALOR, 'FM99990.00') || '|' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || '|' || "
                                       "SITUACAO_APROVACAO FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                       "ORDER BY DATA_VENCIMENTO"));
        q.ParamByName(QStringLiteral("N")).setAsFloat(nota);
        q.Open();
        for (; !q.Eof(); q.Next()) r << q.Fields(0).AsString();
        return r;
    }
    // A freight invoice of supplier 1, whose entity is a carrier with instalment rules.
    double notaFrete(int numero, double total, std::initializer_list<std::tuple<int, double, int>> regras, const char* criterio = "S") {
        // The key is derived from the last two digits of the number: 2001 gives 9101 and 2040
        // gives 9140. Two numbers with the same ending would collide within one test.
        const double seq = testing_support::grava(banco->conn(), {.sequencial = 9100.0 + numero % 100,
                                                                  .numero = numero,
                                                                  .categoria = 4,
                                                                  .valorTotal = total,
                                                                  .totalProdutos = total});
        // The carrier has the fixed key 71 and takes the entity of supplier 1, which is how the
        // invoice's supplier is recognised as a carrier. A second call in the same test would
        // insert carrier 71 again, so further freight invoices are stored directly.
        sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, criterio_aprovacao_parcelas) "
                           "SELECT 71, id_entidade, 'Transportes Paulista', :1 FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1"),
            {QString::fromLatin1(criterio)});
        // Each rule is the instalment's number, its percentage and its days to the due date.
        for (const auto& [n, p, d] : regras)
            sql(QStringLiteral("INSERT INTO palun_ven.transp_parametros_parcelas (sequencial_transportadora, numero, percentual, "
                               "dias_vencimento) VALUES (71, :1, :2, :3)"),
                {n, p, d});
        // Switches on the freight closing for the whole configuration; with it the add button
        // makes the instalments itself instead of opening the title detail.
        sql(QStringLiteral("UPDATE palun.config_palun SET utiliza_fechamento_fin_frete = 1"));
        return seq;
    }
    // A withheld tax of the invoice that makes no title of its own.
    void retido(double nota, double valorRetido) {
        // Withheld at source but without a title of its own, the tax has to come off the invoice's
        // titles. The keys 90 and 9901 are fixed, so this can be called once in a test.
        sql(QStringLiteral("INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte, gera_titulo_pagar) "
                           "VALUES (90, 'IRRF', 1, 0)"));
        testing_support::grava(banco->conn(), nota,
                               testing_support::TributacaoEntrada{.sequencial = 9901, .tipoImposto = 90, .impostoCreditado = valorRetido});
    }
    // Brings the financial tab to the front and lets pending events run, so that the buttons
    // clicked next are shown and up to date.
    void financeiro(TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setCurrentWidget(d.TabSheetCusto);
        screen::settle();
    }
};

// ---- B. freight instalments ----

TEST_F(FinanceiroNota, FreightInstalmentsFollowTheCarrierRulesWithTheWithholdingDeductedOnce) {
    // Two rules, 60 % after 10 days and 40 % after 20. With the 10 withheld, 990 is split into
    // 594.00 and 396.00; taking the 10 off each share instead would give 590 and 390.
    const double seq = notaFrete(2001, 1000, {{1, 60, 10}, {2, 40, 20}});
    retido(seq, 10);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        screen::click(d.b_add_vencimento);
        // 02/03/2026 + 10 and + 20 days; the first of several is approved at once.
        EXPECT_EQ(titulos(seq), (QStringList{QStringLiteral("594.00|12/03/2026|A"), QStringLiteral("396.00|22/03/2026|N")}));
        // The tab's own list must have been reloaded after the inserts, and its footer must show
        // the same total of 990 that the table holds.
        EXPECT_EQ(d.Q_Titulo_Pagar->RecordCount(), 2);
        EXPECT_EQ(d.grd_Titulo_Pagar->FooterText(*d.grd_Titulo_Pagar->columnByField(QStringLiteral("VALOR_TITULO"))),
                  QStringLiteral("990,00"));
        EXPECT_EQ(d.nao_gravou_detalhe, false);
        screen::snapshot(&d, QStringLiteral("nota_entrada_financeiro_frete"));
        screen::click(d.B_Sair);
    });
}

// Runs the shared hand-computed cases through the screen. One carrier and one open list serve them
// all, with a fresh invoice and fresh rules for each.
TEST_F(FinanceiroNota, FreightInstalmentsMakeTheHandComputedTitlesAndNoneOf0) {
    const auto casos = testing_support::casosParcelasFrete();
    for (std::size_t k = 0; k < casos.size(); ++k) {
        const testing_support::CasoParcelasFrete& c = casos[k];
        SCOPED_TRACE(c.nome);
        double seq = 0;
        // The first round goes through notaFrete, which creates the carrier and the configuration,
        // and opens the list. Later rounds need just another invoice of the same supplier, with
        // the keys going on from 9160 to 9161 and so forth.
        if (k == 0) {
            seq = notaFrete(2060, c.total, {});
            abreLista();
        } else {
            seq = testing_support::grava(banco->conn(), {.sequencial = 9160.0 + double(k), .numero = 2060 + int(k), .categoria = 4,
                                                          .valorTotal = c.total, .totalProdutos = c.total});
        }
        // The rules of the previous case are removed, as the carrier stays the same and would
        // otherwise carry both sets.
        sql(QStringLiteral("DELETE FROM palun_ven.transp_parametros_parcelas"));
        // The days are ten times the instalment's number, so the due dates rise with the numbers
        // and titulos returns the amounts in the order of the expected list.
        for (const auto& r : c.regras)
            sql(QStringLiteral("INSERT INTO palun_ven.transp_parametros_parcelas (sequencial_transportadora, numero, percentual, "
                               "dias_vencimento) VALUES (71, :1, :2, :3)"),
                {r.numero, r.percentual, 10 * r.numero});
        posiciona(seq);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            financeiro(d);
            screen::click(d.b_add_vencimento);
            QStringList esperados;
            // Written with two decimals and a point, the same form the server gives the value in
            // titulos. The part before the first bar is then comparable as text.
            for (double v : c.titulos) esperados << QString::number(v, 'f', 2);
            QStringList valores;
            for (const QString& t : titulos(seq)) valores << t.section(QLatin1Char('|'), 0, 0);
            EXPECT_EQ(valores, esperados);
            screen::click(d.B_Sair);
        });
    }
    // Checked after all cases, so an error raised in any round is reported even when its titles
    // came out right.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FinanceiroNota, ASingleFreightInstalmentIsNotApprovedAndAFailingOneRollsAllBack) {
    const double seq = notaFrete(2002, 300, {{1, 33.333, 5}, {2, 33.333, 10}, {3, 33.334, 15}}, "S");
    // The second instalment's key is taken already: the insert fails there.
    const double proxima = db::selectValue(banco->conn(), QStringLiteral("SELECT PALUN_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL")).toDouble();
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = proxima + 2, .numero = QStringLiteral("OCUPADO")});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        screen::click(d.b_add_vencimento);
        // The failure must surface as one reported error. It is then cleared, since it was
        // provoked and should not mix with later ones.
        ASSERT_EQ(errors.size(), 1);
        errors.clear();
        EXPECT_TRUE(titulos(seq).isEmpty());  // the first instalment went back with the failing one
        // The rollback covers the new instalments only; the title that was already there is
        // untouched.
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar WHERE numero_titulo = 'OCUPADO'")), 1);
        // Again, the keys free: three instalments of 100.00 at 33.333 %, the last with the rest.
        screen::click(d.b_add_vencimento);
        // A sequence does not give numbers back on a rollback, so the second attempt draws keys
        // beyond the occupied one. A share of 33.333 % of 300 is 99.999, rounded to 100.00, and
        // the last one takes the remaining 100.00.
        EXPECT_EQ(titulos(seq), (QStringList{QStringLiteral("100.00|07/03/2026|A"), QStringLiteral("100.00|12/03/2026|N"),
                                             QStringLiteral("100.00|17/03/2026|N")}));
        screen::click(d.B_Sair);
    });
    // Stored without notaFrete because carrier 71 exists already in this test.
    const double outra = testing_support::grava(banco->conn(), {.sequencial = 9103, .numero = 2003, .categoria = 4, .valorTotal = 500,
                                                                .totalProdutos = 500});
    sql(QStringLiteral("DELETE FROM palun_ven.transp_parametros_parcelas"));
    // One rule of 100 % after 30 days: from 02/03/2026 that is 01/04/2026. The carrier's approval
    // criterion is still S, so the missing approval comes from there being a single instalment.
    sql(QStringLiteral("INSERT INTO palun_ven.transp_parametros_parcelas (sequencial_transportadora, numero, percentual, dias_vencimento) "
                       "VALUES (71, 1, 100, 30)"));
    posiciona(outra);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        screen::click(d.b_add_vencimento);
        EXPECT_EQ(titulos(outra), QStringList{QStringLiteral("500.00|01/04/2026|N")});  // one instalment: not approved
        screen::click(d.B_Sair);
    });
}

// A refused rule has to stop before anything is written. The same invoice is tried with two faulty
// rules, and each attempt must leave it without titles and without their cost rows.
TEST_F(FinanceiroNota, ACarrierRuleOver100PercentOrWithNegativeDaysStoresNothing) {
    const double seq = notaFrete(2004, 1000, {{1, 70, 10}, {2, 40, 20}});
    abreLista();
    posiciona(seq);
    // Opens the detail anew for each reason, so that the carrier's rules, changed in the table
    // between the calls, are read again.
    const auto recusada = [&](const char* motivo) {
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            financeiro(d);
            // The expected text ends inside the message: the reason for 110 % is passed without
            // its tail, so a matching part is enough here.
            dialogs().expect(QStringLiteral("A regra de parcelas da transportadora Transportes Paulista não pode gerar títulos: ") +
                             QString::fromUtf8(motivo));
            screen::click(d.b_add_vencimento);
            EXPECT_TRUE(dialogs().allAnswered());
            EXPECT_TRUE(titulos(seq).isEmpty());
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.custo_titulo_pagar c, palun_fin.titulo_pagar t "
                                           "WHERE t.sequencial_titulo_pagar = c.sequencial_titulo_pagar AND t.sequencial_nota_entrada = :1"),
                            {seq}),
                      0);
            screen::click(d.B_Sair);
        });
    };
    recusada("os percentuais somam 110% na parcela 2");
    // With 30 % the total is exactly 100, which leaves the three negative days as the only ground
    // for a refusal.
    sql(QStringLiteral("UPDATE palun_ven.transp_parametros_parcelas SET percentual = 30, dias_vencimento = -3 WHERE numero = 2"));
    recusada("a parcela 2 vence 3 dia(s) antes da data de entrada.");
}

// Calls the instalment routine inside a transaction the test has opened, as a larger save would.
// The routine may write its titles but must leave the commit or the rollback to the caller.
TEST_F(FinanceiroNota, FreightInstalmentsJoinTheCallersTransactionWithoutEndingIt) {
    const double seq = notaFrete(2005, 1000, {{1, 50, 10}, {2, 50, 20}});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The button normally prepares this query; a direct call to geraParcelasFrete needs it
        // opened by hand for the invoice.
        d.Q_VerificaTransportadora->Close();
        d.Q_VerificaTransportadora->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(seq);
        d.Q_VerificaTransportadora->Open();
        db::Database& base = d.Q_Titulo_Pagar->database();
        base.StartTransaction();
        d.geraParcelasFrete(1000, 0, 1, 1);
        // Stops the test if the transaction is gone, because the rollback below would then have
        // nothing to undo.
        ASSERT_TRUE(base.InTransaction()) << "the caller's transaction was ended by the instalments";
        // Both titles are already there before any commit. The rollback that follows removes them,
        // which shows that they were never committed separately.
        EXPECT_EQ(titulos(seq).size(), 2);
        base.Rollback();  // the caller's save failed: nothing of it stays
        EXPECT_TRUE(titulos(seq).isEmpty());
        screen::click(d.B_Sair);
    });
}

// ---- C. one title through the title detail ----

TEST_F(FinanceiroNota, AManualTitleIsPreparedFromTheInvoiceAndSavedInTheTitleDetail) {
    // A minimum term is set but the invoice has no payment condition. The test shows that the term
    // alone does not fill in a due date.
    sql(QStringLiteral("UPDATE palun_fin.parametros SET dias_minimo_vencimento = 10 WHERE codigo_empresa = 1"));
    const double seq = notaGravada(2010);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        // The checks inside the handler count for nothing if the screen never opens, so the flag
        // is tested after the click.
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            mostrou = true;
            auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            // The title detail works on the query of the payables screen, reached here through its
            // global pointer, and not on a query of its own.
            db::Query& q = *F_Titulo_Pagar->Q_TituloPagar;
            // The new title is prepared but not yet posted: it takes the invoice's 100 and the
            // origin M, and the user may neither change the origin nor start another title from
            // here.
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 100);
            EXPECT_EQ(q.FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("M"));
            EXPECT_FALSE(t.RG_Origem->isEnabled());
            EXPECT_FALSE(t.Novo1->Enabled());
            // No payment condition: the title detail leaves the due date to the user.
            EXPECT_TRUE(d.InsereDataVencimentoTitulo.isEmpty());
            // Both dates are typed because nothing proposed them; the stored title then shows the
            // typed 20/03/2026.
            screen::typeAndLeave(t.DBDateEdit3, QStringLiteral("20/03/2026"));
            screen::typeAndLeave(t.DBDateEdit2, QStringLiteral("20/03/2026"));
            screen::snapshot(&t, QStringLiteral("nota_entrada_titulo_manual"));
            screen::click(t.B_Grava);
        });
        screen::click(d.b_add_vencimento);
        EXPECT_TRUE(mostrou);
        EXPECT_EQ(titulos(seq), QStringList{QStringLiteral("100.00|20/03/2026|N")});
        EXPECT_EQ(d.Q_Titulo_Pagar->RecordCount(), 1);
        // The payables screen was created just for this title and must be gone afterwards, with
        // its global pointer reset to null.
        EXPECT_EQ(F_Titulo_Pagar, nullptr);
        screen::click(d.B_Sair);
    });
}

// The chain set up here runs from the invoice through an occurrence bulletin to a sales order,
// whose payment condition gives the days and whose item gives the contractual discount. Two
// conditions are tried, one on each side of the minimum term.
TEST_F(FinanceiroNota, TheDueDateIsTheLaterOfTheMinimumTermAndThePaymentConditionWithTheContractualDiscount) {
    // Ten days from 02/03/2026 is 12/03/2026, the earliest due date that may be proposed.
    sql(QStringLiteral("UPDATE palun_fin.parametros SET dias_minimo_vencimento = 10 WHERE codigo_empresa = 1"));
    sql(QStringLiteral("UPDATE palun_ven.parametros SET gera_desc_tit_acordo_comercial = 1 WHERE codigo_empresa = 1"));
    struct Caso {
        int dias;          // of the sales order's payment condition, from the issue date 02/03/2026
        const char* vencimento;
    };
    // Twenty days lead to 22/03, later than the minimum, and are kept. Five days would mean 07/03,
    // before the minimum, so 12/03 is proposed instead.
    for (const Caso c : {Caso{20, "22/03/2026"}, Caso{5, "12/03/2026"}}) {
        // The days are added to the number, giving invoices 2040 and 2025, so the two rounds do
        // not share a number.
        const double seq = notaGravada(2020 + c.dias);
        // The instalments of the condition go before the condition they belong to, and both are
        // inserted again with the days of this round.
        sql(QStringLiteral("DELETE FROM palun_ven.parcela_condicao"));
        sql(QStringLiteral("DELETE FROM palun_ven.condicao_pagamento"));
        sql(QStringLiteral("INSERT INTO palun_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento) VALUES (1, 'C1')"));
        sql(QStringLiteral("INSERT INTO palun_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, quantidade_dias) VALUES (1, 1, :1)"),
            {c.dias});
        // The order, its item and the bulletin reuse the invoice's key as their own, so each round
        // gets separate rows without more numbers to manage.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_condicao_pagamento) VALUES (:1, 1, 1)"),
            {seq});
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, desconto_contratual) VALUES (:1, :1, 2.5)"),
            {seq});
        // The bulletin's header ties the invoice to the order; its item leads on to the order item
        // that holds the 2.5 discount.
        sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_pedido, sequencial_nota_entrada) "
                           "VALUES (:1, :1, :1)"),
            {seq});
        sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev, sequencial_produto, sequencial_item_pedido) "
                           "VALUES (:1, 1, :1)"),
            {seq});
        // The list stays open from the first round; opening it once more is avoided by testing its
        // global pointer.
        if (!F_Nota_Entrada_Novo) abreLista();
        posiciona(seq);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            financeiro(d);
            modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
                db::Query& q = *F_Titulo_Pagar->Q_TituloPagar;
                // The mark S tells that a due date was proposed. In the test of the manual title
                // it stays empty and the user has to type the date.
                EXPECT_EQ(d.InsereDataVencimentoTitulo, QStringLiteral("S"));
                EXPECT_EQ(core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime()),
                          QString::fromLatin1(c.vencimento));
                EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DESCONTO")).AsFloat(), 2.5);
                EXPECT_EQ(q.FieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).AsString(), QStringLiteral("%"));
                // Saved without typing a date, so the date and the discount found in the table
                // afterwards are the proposed ones.
                screen::click(static_cast<TF_Titulo_Pagar_Detalhe&>(f).B_Grava);
            });
            screen::click(d.b_add_vencimento);
            screen::click(d.B_Sair);
        });
        EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                        {seq}),
                  QString::fromLatin1(c.vencimento));
        EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT DESCONTO FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                                         {seq})
                             .toDouble(),
                         2.5);
    }
}

// Covers two invoices that must not lead to a title: one whose withholding uses up its whole
// value, and a client's return whose client has no supplier entity.
TEST_F(FinanceiroNota, NothingIsPreparedForANetValueOfZeroNorForAClientThatIsNoSupplier) {
    sql(QStringLiteral("UPDATE palun.config_palun SET insere_titulo_automatico_nf = 1"));
    const double liquido = notaGravada(2030);
    // The withheld 100 equals the invoice's value, so the net value is 0.
    retido(liquido, 100);
    abreLista();
    posiciona(liquido);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        screen::click(d.b_add_vencimento);  // no title detail is shown: none is expected
        EXPECT_TRUE(titulos(liquido).isEmpty());
        screen::click(d.B_Sair);
    });
    // A return of a client: the client is the payee only when it is a supplier entity too.
    const double cliente = testing_support::grava(banco->conn(), {.sequencial = 9131, .numero = 2031, .fornecedor = std::nullopt, .cliente = 1,
                                                                   .categoria = 5});
    posiciona(cliente);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        dialogs().expect(QStringLiteral("Atenção! Este cliente não é um fornecedor!"));
        screen::click(d.b_add_vencimento);
        EXPECT_TRUE(titulos(cliente).isEmpty());
        EXPECT_TRUE(dialogs().allAnswered());
        // Looking for the payee may have changed the record. The question is expected only in that
        // case, and answered so that nothing is kept.
        if (RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

// This tax makes its own title, unlike the one of retido, and needs parameters per company for it.
// The first click must stop at the missing parameters, and the second, with them stored, must go
// on.
TEST_F(FinanceiroNota, AWithheldTaxThatMakesATitleNeedsItsTitleParametersFirst) {
    const double seq = notaGravada(2035);
    sql(QStringLiteral("INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte, gera_titulo_pagar) "
                       "VALUES (91, 'INSS', 1, 1)"));
    // The withheld 11 would leave 89 if it were deducted here; the check further down expects the
    // full 100.
    testing_support::grava(banco->conn(), seq, testing_support::TributacaoEntrada{.sequencial = 9902, .tipoImposto = 91, .impostoCreditado = 11});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        dialogs().expect(QStringLiteral("Configure os parâmetros para Geração do Título a Pagar Em Detalhes do Cadastro Tipo Imposto!\r"
                                        "Tipo Imposto: \r91-INSS"));
        screen::click(d.b_add_vencimento);
        EXPECT_TRUE(titulos(seq).isEmpty());
        // Configured for the company: the add goes on to the title detail.
        sql(QStringLiteral("INSERT INTO palun_fis.tipo_imposto_titulo (codigo_tipo_imposto, codigo_empresa) VALUES (91, 1)"));
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            // Made by its own title: the withheld value is not taken off this one.
            EXPECT_DOUBLE_EQ(F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("VALOR")).AsFloat(), 100);
            // The prepared title counts as changed data, so leaving the screen asks. No discards
            // it, and the test ends without a title.
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(static_cast<TF_Titulo_Pagar_Detalhe&>(f).B_Sair);
        });
        screen::click(d.b_add_vencimento);
        EXPECT_TRUE(dialogs().allAnswered());
        screen::click(d.B_Sair);
    });
}

// Contract 40 has two open instalments, one of them already assigned to another invoice. Typing
// the contract and then the instalment must bring in the free one and ignore the other.
TEST_F(FinanceiroNota, TheExpenseContractTakesAnOpenInstalmentNotTakenByAnotherInvoice) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET contrato_despesa = 1 WHERE sequencial_categoria_entrada = 3"));
    sql(QStringLiteral("INSERT INTO palun_fin.tipo_contrato (id_tipo_contrato, descricao) VALUES (1, 'Serviços')"));
    sql(QStringLiteral("INSERT INTO palun_fin.contrato (id_contrato, descricao, id_tipo_contrato, codigo_fornecedor) VALUES (40, 'Manutenção predial', 1, 1)"));
    // The instalments differ in their due dates as well: 1 March lies before the entry date of 2
    // March, 20 March after it.
    for (const auto& [chave, numero, dia] : {std::tuple{8031, "CT-40/1", 1}, {8032, "CT-40/2", 20}})
        testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = double(chave), .numero = QString::fromLatin1(numero),
                                                                            .valor = 250, .vencimento = core::TDateTime::fromParts(2026, 3, dia),
                                                                            .origem = QStringLiteral("T")});
    // The title builder is not given a contract here, so both titles are attached to contract 40
    // afterwards.
    sql(QStringLiteral("UPDATE palun_fin.titulo_pagar SET id_contrato = 40 WHERE sequencial_titulo_pagar IN (8031, 8032)"));
    const double outra = notaGravada(2111);
    // Invoice 2111 holds title 8031, which makes CT-40/1 unavailable to invoice 2110.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET sequencial_titulo_pagar = 8031 WHERE sequencial_nota_entrada = :1"), {outra});
    const double seq = notaGravada(2110);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.grbContratoDespesas->isVisibleTo(&d));
        screen::typeAndLeave(d.edtContrato, QStringLiteral("40"));
        EXPECT_EQ(nota().FieldByName(QStringLiteral("DESCRICAO_CONTRATO")).AsString(), QStringLiteral("Manutenção predial"));
        // The instalment of the other invoice is not there; an unknown one leaves what was there.
        nota().FieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("CT-40/1"));
        // The number was put into the record, not typed, so no exit happens by itself and the
        // handler is called directly.
        d.edtParcelaExit(d.edtParcela);
        EXPECT_TRUE(nota().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).IsNull());
        nota().FieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("CT-40/2"));
        d.edtParcelaExit(d.edtParcela);
        // Leaving the edit turns the number into the title's key and brings its value and due date
        // along. The value of 250 is that of the instalment, not of the invoice.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), 8032);
        EXPECT_DOUBLE_EQ(nota().FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat(), 250);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("VENCIMENTO_PARCELA")).AsDateTime(), core::TDateTime::fromParts(2026, 3, 20));
        // Due before the entry date: refused when the due date is left.
        nota().FieldByName(QStringLiteral("VENCIMENTO_PARCELA")).setAsDateTime(core::TDateTime::fromParts(2026, 3, 1));
        dialogs().expect(QStringLiteral("A data de entrada da nota não pode ser maior que a data de vencimento da parcela"));
        // Because the handler is called directly, its abort reaches the test after the message.
        // The exception is what keeps the user from going on with the bad date.
        EXPECT_THROW(d.edtDataVencimentoExit(d.edtDataVencimento), core::EAbort);
        // The valid due date is put back before the save, so the date refused above cannot block
        // it.
        nota().FieldByName(QStringLiteral("VENCIMENTO_PARCELA")).setAsDateTime(core::TDateTime::fromParts(2026, 3, 20));
        screen::click(d.B_Grava);
    });
    // The contract title is attributed to the invoice by the server.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT VALOR_PAGO FROM palun_mat.vencimentos_nota WHERE sequencial_nota_entrada = :1 AND "
                                          "sequencial_titulo_pagar = 8032"),
                           {seq}),
              100);
}

// ---- deleting and unlinking by origin ----

TEST_F(FinanceiroNota, DeletingAFreightTitleAsksOnceNeverTouchesAPaidOneAndUnlinksAdvances) {
    // The invoice of 1000 has an advance of 100 linked below, which leaves 900 for the two
    // instalments.
    const double seq = notaFrete(2040, 1000, {{1, 50, 10}, {2, 50, 20}});
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8001, .numero = QStringLiteral("ADT-1"), .valor = 100,
                                                                        .baixa = core::TDateTime::fromParts(2026, 2, 1), .origem = QStringLiteral("A")});
    // Linking is a plain update of the title. The check after it finds the 100 attributed to the
    // invoice although no screen is open yet, so the database itself keeps that row.
    sql(QStringLiteral("UPDATE palun_fin.titulo_pagar SET sequencial_nota_entrada = :1 WHERE sequencial_titulo_pagar = 8001"), {seq});
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT VALOR_PAGO FROM palun_mat.vencimentos_nota WHERE sequencial_titulo_pagar = 8001")), 100);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        screen::click(d.b_add_vencimento);  // the advance's 100 paid, 900 left
        // The advance counts as a title of the invoice too: one advance and two instalments.
        EXPECT_EQ(titulos(seq).size(), 3);
        EXPECT_EQ(d.Q_Titulo_Pagar->RecordCount(), 3);
        d.Q_Titulo_Pagar->Last();
        // The freight titles are deleted together, whichever one is current. Answering No must
        // leave all three in place.
        dialogs().expect(QStringLiteral("serão excluídos todos os títulos desta nota"), ui::mrNo);
        screen::click(d.b_exclui_vencimento);
        EXPECT_EQ(titulos(seq).size(), 3);
        dialogs().expect(QStringLiteral("serão excluídos todos os títulos desta nota"), ui::mrYes);
        screen::click(d.b_exclui_vencimento);
        EXPECT_TRUE(titulos(seq).isEmpty());
        // The list is empty for two different reasons: the instalments were deleted, while the
        // advance was only unlinked and still exists as a title.
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8001")), 1);
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.vencimentos_nota WHERE sequencial_nota_entrada = :1"), {seq}), 0);
        EXPECT_FALSE(d.b_exclui_vencimento->isEnabled());  // nothing left
        // The advance is free again and offered by hand.
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Titulo_Adiantamento"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento&>(f);
            EXPECT_EQ(a.Q_Titulo_Adiantamento->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("ADT-1"));
            // The offered advance is not taken, so the next instalments are made for the invoice
            // without it and the count below is 2 instead of 3.
            screen::click(a.B_Sair);
        });
        screen::click(d.b_add_vencimento);
        ASSERT_EQ(titulos(seq).size(), 2);
        // Marks the first instalment as paid, found by its due date 10 days after 02/03/2026. It
        // is written behind the screen's back, so the deletion has to look at the table and not
        // just at its loaded list.
        sql(QStringLiteral("UPDATE palun_fin.titulo_pagar SET data_baixa = SYSDATE WHERE sequencial_nota_entrada = :1 AND "
                           "data_vencimento = TO_DATE('12/03/2026','DD/MM/YYYY')"),
            {seq});
        d.Q_Titulo_Pagar->Last();
        // One paid title of the two is enough to refuse the deletion of both, and no question is
        // asked.
        dialogs().expect(QStringLiteral("Existem títulos liquidados nesta nota"));
        screen::click(d.b_exclui_vencimento);
        EXPECT_EQ(titulos(seq).size(), 2);
        EXPECT_TRUE(d.b_exclui_vencimento->isEnabled());
        screen::click(d.B_Sair);
    });
}

TEST_F(FinanceiroNota, AnAdvanceIsUnlinkedOnlyWhenConfirmedAndATitleDeletedWithItsRights) {
    const double seq = notaGravada(2050);
    // The three titles stand for three treatments: advance 8002 is unlinked, manual title 8003 is
    // deleted, and 8004, of a species outside the user's rights, is neither deleted nor changed.
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8002, .numero = QStringLiteral("ADT-2"), .valor = 40,
                                                                        .baixa = core::TDateTime::fromParts(2026, 2, 1), .origem = QStringLiteral("A")});
    sql(QStringLiteral("UPDATE palun_fin.titulo_pagar SET sequencial_nota_entrada = :1 WHERE sequencial_titulo_pagar = 8002"), {seq});
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8003, .numero = QStringLiteral("M-1"), .valor = 60,
                                                                        .vencimento = core::TDateTime::fromParts(2026, 4, 1),
                                                                        .origem = QStringLiteral("M"), .notaEntrada = seq});
    // A species the user may not see.
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8004, .numero = QStringLiteral("M-2"), .valor = 1,
                                                                        .vencimento = core::TDateTime::fromParts(2026, 5, 1), .especie = 4,
                                                                        .origem = QStringLiteral("M"), .notaEntrada = seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        // The buttons act on the current row, so each step first places the cursor; the test stops
        // if the title is not in the list.
        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 8002));
        dialogs().expect(QStringLiteral("Deseja DESVINCULAR o título de adiantamento da Nota?"), ui::mrNo);
        screen::click(d.b_exclui_vencimento);
        // After a No the title must still point to the invoice. The key is turned into a whole
        // number first, so its text matches the one from the database.
        EXPECT_EQ(valor(QStringLiteral("SELECT sequencial_nota_entrada FROM palun_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8002")),
                  QString::number(qint64(seq)));
        // The row is looked up again instead of trusting the cursor to have stayed where it was.
        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 8002));
        dialogs().expect(QStringLiteral("Deseja DESVINCULAR o título de adiantamento da Nota?"), ui::mrYes);
        screen::click(d.b_exclui_vencimento);
        // After a Yes the title remains but its invoice is NULL, read here as empty text, and the
        // attributed amount has gone as well.
        EXPECT_TRUE(valor(QStringLiteral("SELECT sequencial_nota_entrada FROM palun_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8002")).isEmpty());
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.vencimentos_nota WHERE sequencial_titulo_pagar = 8002")), 0);

        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 8004));
        dialogs().expect(QStringLiteral("Usuário não possui direitos para excluir este vencimento !"));
        screen::click(d.b_exclui_vencimento);
        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 8004));
        dialogs().expect(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
        // The right is checked for changing as well as for deleting, each with its own message and
        // before any question or screen.
        screen::click(d.b_modifica_vencimento);

        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 8003));
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.b_exclui_vencimento);
        // What is left is the title the user had no right to delete; the advance and the manual
        // title are no longer the invoice's.
        EXPECT_EQ(titulos(seq), QStringList{QStringLiteral("1.00|01/05/2026|N")});
        EXPECT_TRUE(dialogs().allAnswered());
        screen::click(d.B_Sair);
    });
}

// ---- advances and offsets ----

TEST_F(FinanceiroNota, APaidAdvanceOfThePurchaseOrderIsLinkedByItselfAndBranchesAdvancesAreOffered) {
    // The invoice's purchase order 2026/15 and its paid advance; an unpaid advance of a branch of
    // the supplier; an advance of another supplier.
    const double seq = notaGravada(2060);
    // The advance is found through several links: the invoice to order 77 by the delivery row, the
    // order to advance 5 by its year and number, 2026/15, and advance 5 to title 8010.
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra, "
                       "codigo_fornecedor) VALUES (77, 1, 2026, 15, 1)"));
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada) VALUES (77, :1)"), {seq});
    sql(QStringLiteral("INSERT INTO palun_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, codigo_fornecedor, ano_ordem_compra, "
                       "numero_ordem_compra, valor) VALUES (5, 1, 2026, 15, 30)"));
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8010, .numero = QStringLiteral("ADT-OC"), .valor = 30,
                                                                        .baixa = core::TDateTime::fromParts(2026, 2, 1), .origem = QStringLiteral("A")});
    sql(QStringLiteral("UPDATE palun_fin.titulo_pagar SET id_adiantamento_fornecedor = 5 WHERE sequencial_titulo_pagar = 8010"));
    // The branch is a supplier of its own that shares the entity of supplier 1 and carries that
    // supplier's registration as its head office's.
    sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, cgc_matriz) SELECT 901, id_entidade, "
                       "'Filial Paulista', '20304050000251', '20304050000170' FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1"));
    // No payment date is given, so this advance can be offered but not linked.
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8011, .fornecedor = 901, .numero = QStringLiteral("ADT-FIL"),
                                                                        .valor = 20, .origem = QStringLiteral("A")});
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8012, .fornecedor = 2, .numero = QStringLiteral("ADT-OUTRO"),
                                                                        .valor = 20, .baixa = core::TDateTime::fromParts(2026, 2, 1),
                                                                        .origem = QStringLiteral("A")});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        // One click runs through three stages: the paid advance of the order is linked with a
        // notice, the remaining advances are offered, and then the title for the rest is prepared.
        dialogs().expect(QStringLiteral("Adiantamento gerado a partir da Ordem de Compra 2026/15 incluído automaticamente.\rTítulo: ADT-OC "
                                        "Valor Compensado: 30,00"));
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Titulo_Adiantamento"), [&](ui::Form& f) {
            auto& a = static_cast<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento&>(f);
            QStringList oferecidos;
            for (a.Q_Titulo_Adiantamento->First(); !a.Q_Titulo_Adiantamento->Eof(); a.Q_Titulo_Adiantamento->Next())
                oferecidos << a.Q_Titulo_Adiantamento->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
            // ADT-OC is missing because it has just been linked, and ADT-OUTRO because it belongs
            // to supplier 2. What remains is the branch's advance.
            EXPECT_EQ(oferecidos, QStringList{QStringLiteral("ADT-FIL")});
            // The first click has no row selected, the second has the unpaid one; each gets its
            // own refusal and neither links anything.
            dialogs().expect(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"));
            screen::click(a.SpeedButton1);
            a.DBGrid1->SelectAll();
            dialogs().expect(QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (ADT-FIL)"));
            screen::click(a.SpeedButton1);
            screen::snapshot(&a, QStringLiteral("nota_entrada_titulo_adiantamento"));
            screen::click(a.B_Sair);
        });
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            // The rest of the invoice: 100 less the advance's 30.
            EXPECT_DOUBLE_EQ(F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("VALOR")).AsFloat(), 70);
            auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(t.B_Sair);
        });
        screen::click(d.b_add_vencimento);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(d.Q_Titulo_Pagar->RecordCount(), 1);  // the advance only: the new title was left unsaved
        EXPECT_DOUBLE_EQ(d.Q_Titulo_Pagar->FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat(), 30);
        screen::click(d.B_Sair);
    });
}

TEST_F(FinanceiroNota, OffsetsOfferTheClientsReceivablesInTheInvoiceCurrencyAndGoToTheSavedTitleOnly) {
    // The offsets of receivables against the invoice depend on this setting of the company.
    sql(QStringLiteral("UPDATE palun_fin.parametros SET utiliza_compensacao_financeira = 1 WHERE codigo_empresa = 1"));
    const double seq = notaGravada(2070);
    // The invoice's partner as a client: receivables in reais (offered) and in dollars (not).
    for (const auto& [chave, indice, numero] : {std::tuple{7001, 1, "REC-REAL"}, {7002, 2, "REC-DOLAR"}})
        sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, "
                           "valor, data_vencimento, sequencial_especie_titulo, codigo_indice) VALUES (:1, 1, NULL, :2, 25, "
                           "TO_DATE('10/03/2026','DD/MM/YYYY'), 1, :3)"),
            {chave, QString::fromLatin1(numero), indice});
    abreLista();
    posiciona(seq);
    const double parceiro = nota().FieldByName(QStringLiteral("CODIGO_CLIENTE_FORNECEDOR")).AsFloat();
    // The client is unknown when the receivables are inserted, since the partner's code is read
    // from the opened list. It is filled in here for both rows at once, before the detail looks
    // for them.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET codigo_cliente = :1"), {parceiro});
    // The same steps run twice. In the first round the prepared title is left unsaved, in the
    // second it is saved, so the two rounds differ in nothing but the fate of the title.
    for (int vez = 0; vez < 2; ++vez) {
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            financeiro(d);
            EXPECT_TRUE(d.GrCompensados->isVisibleTo(&d));
            dialogs().expect(QStringLiteral("Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?"), ui::mrYes);
            modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Titulos_Compensacao"), [&](ui::Form& f) {
                auto& c = static_cast<TF_Nota_Entrada_Detalhe_Titulos_Compensacao&>(f);
                EXPECT_EQ(c.Q_Titulo_Compensacao->RecordCount(), 1);
                EXPECT_EQ(c.Q_Titulo_Compensacao->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("REC-REAL"));
                // Adding without a mark is refused and keeps the screen open; after marking all,
                // the same button takes the receivable and goes on to the title.
                dialogs().expect(QStringLiteral("Não há Títulos selecionados!"));
                screen::click(c.btnAdiciona);
                screen::click(c.b_MarcarTodos);
                screen::snapshot(&c, QStringLiteral("nota_entrada_titulos_compensacao"));
                screen::click(c.btnAdiciona);
            });
            modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
                auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
                if (vez == 0) {
                    dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
                    screen::click(t.B_Sair);  // left unsaved
                } else {
                    screen::typeAndLeave(t.DBDateEdit3, QStringLiteral("20/03/2026"));
                    screen::typeAndLeave(t.DBDateEdit2, QStringLiteral("20/03/2026"));
                    screen::click(t.B_Grava);
                }
            });
            // The question, the offsets and the title detail all come up within this click, so
            // they had to be announced above it.
            screen::click(d.b_add_vencimento);
            screen::click(d.B_Sair);
        });
        if (vez == 0) {
            // The unsaved title holds no offset, and the offsets chosen for it went with it.
            EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_compensacao WHERE sequencial_titulo_pagar IS NOT NULL")), 0);
            EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_compensacao")), 0) << "orphan offsets";
        }
    }
    // Joins the receivable with the number of the title that used it. Receivable 7001 went to the
    // title saved in the second round, which carries the invoice's number 2070.
    EXPECT_EQ(valor(QStringLiteral("SELECT c.sequencial_titulo_receber || '|' || (SELECT t.numero_titulo FROM palun_fin.titulo_pagar t "
                                   "WHERE t.sequencial_titulo_pagar = c.sequencial_titulo_pagar) FROM palun_mat.nota_entrada_compensacao c "
                                   "WHERE c.id_nota_entrada_compensacao IS NOT NULL AND c.sequencial_titulo_pagar IS NOT NULL")),
              QStringLiteral("7001|2070"));
}

// ---- cost lines ----

TEST_F(FinanceiroNota, AnIcmsTransferInvoiceOfValueZeroDistributesItsCreditedIcms) {
    sql(QStringLiteral("UPDATE palun.config_palun SET data_sistema_custo_ne = TO_DATE('01/01/2020','DD/MM/YYYY')"));
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET nota_transferencia_icms = 1 WHERE sequencial_categoria_entrada = 3"));
    // The buyer gets the right to work on the financial distribution, and further down a cost
    // object that leads to the budget line.
    sql(QStringLiteral("UPDATE palun_rh.funcionario SET permite_excluir_distrib_fin = 1 WHERE username = 'COMPRAS'"));
    sql(QStringLiteral("INSERT INTO palun_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Despesas', 'D')"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (3101, 'Material de limpeza', 1)"));
    // The budget line reaches the user through a cost object of his.
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (61, 'Higienização')"));
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario) SELECT 61, codigo_funcionario "
                       "FROM palun_rh.funcionario WHERE username = 'COMPRAS'"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo) VALUES (3101, 1, 61)"));
    // The tax entry keeps the builder's default type and sets the credited 18, while the invoice's
    // total and its products are both 0.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9180, .numero = 2080, .valorTotal = 0, .totalProdutos = 0}, {},
                                              {testing_support::TributacaoEntrada{.sequencial = 9181, .impostoCreditado = 18}});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        ASSERT_TRUE(d.GrCusto->isVisibleTo(&d));
        EXPECT_DOUBLE_EQ(d.Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat(), 18);
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Custo_Novo"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(f);
            EXPECT_DOUBLE_EQ(d.Q_DistribuicaoCusto->FieldByName(QStringLiteral("VALOR")).AsFloat(), 18);  // the rest proposed
            EXPECT_EQ(c.Label1->Caption(), QStringLiteral("Empenho"));
            screen::typeAndLeave(c.DBEdit2, QStringLiteral("3101"));
            screen::snapshot(&c, QStringLiteral("nota_entrada_detalhe_custo"));
            screen::click(c.B_Grava);
        });
        screen::click(d.b_AdicionaCusto);
        // The 18 was proposed and not typed, so only the budget line had to be entered. The line
        // is stored with the origin M.
        EXPECT_EQ(valor(QStringLiteral("SELECT codigo_empenho || '|' || valor || '|' || origem FROM palun_mat.nota_entrada_custo "
                                       "WHERE sequencial_nota_entrada = :1"),
                        {seq}),
                  QStringLiteral("3101|18|M"));
        EXPECT_DOUBLE_EQ(d.Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat(), 0);
        // The balance is now 0, and a further add is turned away with a message instead of opening
        // the dialog.
        dialogs().expect(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"));
        screen::click(d.b_AdicionaCusto);
        screen::snapshot(&d, QStringLiteral("nota_entrada_financeiro_custo"));
        if (RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

// Two budget lines of an expense group, each reaching the buyer through a cost object of his.
void duasContas(const std::function<void(const QString&)>& sql) {
    // The cost system starts in 2020, before the invoices of the tests. Being outside the fixture,
    // this function cannot reach its protected sql and is given it as a callback.
    sql(QStringLiteral("UPDATE palun.config_palun SET data_sistema_custo_ne = TO_DATE('01/01/2020','DD/MM/YYYY')"));
    sql(QStringLiteral("UPDATE palun_rh.funcionario SET permite_excluir_distrib_fin = 1 WHERE username = 'COMPRAS'"));
    sql(QStringLiteral("INSERT INTO palun_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Despesas', 'D')"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (3101, 'Material de limpeza', 1)"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (3102, 'Manutenção predial', 1)"));
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (61, 'Higienização')"));
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (62, 'Portaria')"));
    // The user is combined with both cost objects in one statement, which gives him 61 and 62.
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario) SELECT o.codigo_objeto_custo, "
                       "f.codigo_funcionario FROM palun_rh.funcionario f, palun_ger.objeto_custo o WHERE f.username = 'COMPRAS' "
                       "AND o.codigo_objeto_custo IN (61, 62)"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo) VALUES (3101, 1, 61)"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo) VALUES (3102, 1, 62)"));
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) "
                       "VALUES (801, 1, 3101, 'Despesas com limpeza')"));
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) "
                       "VALUES (802, 1, 3102, 'Despesas com manutenção')"));
}

// The search a code edit opens on F3: a word typed, searched, the first row chosen from the grid.
void escolhe(ui::ScriptedModalRunner& modal, QWidget* edit, const QString& palavra, int linhas, const QString& parametro) {
    // Set when the search really opens; otherwise a dead F3 key would leave the checks of the
    // handler unrun and unnoticed.
    bool abriu = false;
    modal.expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& form) {
        abriu = true;
        auto& f = static_cast<TF_PesquisaGlobal2&>(form);
        // The parameter's name must appear in the statement, which shows that the company or
        // budget line reaches it as a bound value.
        EXPECT_TRUE(f.Query->SQL().Text().contains(parametro)) << "values are bound, not pasted";
        f.Word_Search->Clear();
        screen::type(f.Word_Search, palavra);
        // The same key has two roles: in the code edit F3 opens the search, and inside the search,
        // with the grid focused, it runs it. Return then takes the current row.
        screen::focus(f.DBGrid1);
        screen::press(Qt::Key_F3);
        // An empty word types nothing, so the count then covers all that the search allows. The
        // cost object search uses this to show that a budget line limits it to one.
        EXPECT_EQ(f.Query->RecordCount(), linhas) << palavra.toStdString();
        screen::press(Qt::Key_Return);
    });
    // A failed assertion returns from this helper only, not from the test that called it.
    ASSERT_TRUE(screen::focus(edit));
    screen::press(Qt::Key_F3);
    EXPECT_TRUE(abriu);
}

TEST_F(FinanceiroNota, TheCostLinesSearchesFindTheBudgetLineTheCostObjectAndTheAccountFromTheKeyboard) {
    duasContas([this](const QString& s) { sql(s); });
    // The line gets the invoice's full 100, since nothing has been distributed before.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9182, .numero = 2082, .valorTotal = 100, .totalProdutos = 100});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Custo_Novo"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(f);
            db::Query& l = *d.Q_DistribuicaoCusto;
            // The budget lines of the buyer's cost objects: the exit fills the description and the account.
            escolhe(modal(), c.DBEdit2, QStringLiteral("limpeza"), 1, QStringLiteral(":codigo_empresa"));
            // Choosing the budget line fills four fields: its code, its description, the account
            // with the same number and that account's description.
            EXPECT_EQ(l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsInteger(), 3101);
            EXPECT_EQ(l.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString(), QStringLiteral("Material de limpeza"));
            EXPECT_EQ(l.FieldByName(QStringLiteral("CONTA")).AsInteger(), 3101);
            EXPECT_EQ(l.FieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).AsString(), QStringLiteral("Despesas com limpeza"));
            // Only the cost objects of that budget line.
            escolhe(modal(), c.DBEdit1, QString(), 1, QStringLiteral(":codigo_empenho"));
            EXPECT_EQ(l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger(), 61);
            EXPECT_EQ(l.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).AsString(), QStringLiteral("Higienização"));
            // Another account of the company.
            escolhe(modal(), c.DBEdit3, QStringLiteral("manutenção"), 1, QStringLiteral(":codigo_empresa"));
            // The account may differ from the one proposed. Changing it to 3102 also changes its
            // key to 802, while the budget line stays 3101, as the stored row shows.
            EXPECT_EQ(l.FieldByName(QStringLiteral("CONTA")).AsInteger(), 3102);
            EXPECT_EQ(l.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).AsInteger(), 802);
            screen::snapshot(&c, QStringLiteral("nota_entrada_detalhe_custo_pesquisas"));
            screen::click(c.B_Grava);
        });
        screen::click(d.b_AdicionaCusto);
        EXPECT_EQ(valor(QStringLiteral("SELECT codigo_empenho || '|' || codigo_objeto_custo || '|' || codigo_conta_contabil || '|' || valor "
                                       "FROM palun_mat.nota_entrada_custo WHERE sequencial_nota_entrada = :1"),
                        {seq}),
                  QStringLiteral("3101|61|802|100"));
        if (RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

TEST_F(FinanceiroNota, ALineOfABudgetLineTheItemsDistributeIsChangedOnlyThroughTheItemAndOthersAreChangedAndDeletedHere) {
    duasContas([this](const QString& s) { sql(s); });
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9183, .numero = 2083, .valorTotal = 100, .totalProdutos = 100});
    // The item distributes budget line 3101 on cost object 62: the line of 3101 on 61 came from it all the same.
    sql(QStringLiteral("INSERT INTO palun_mat.objeto_custo_item_entrada (id_objeto_custo_item_entrada, sequencial_nota_entrada, codigo_material, "
                       "codigo_almoxarifado, codigo_empenho, codigo_objeto_custo, valor) VALUES (9701, :1, 4, 1, 3101, 62, 60)"),
        {seq});
    // The lines use up the invoice's 100 as 60 and 40, so later balances can be followed: 5 after
    // the change to 35 and 40 after the deletion.
    for (const auto& [id, empenho, objeto, v] : {std::tuple{9801, 3101, 61, 60.0}, std::tuple{9802, 3102, 62, 40.0}})
        sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada_custo (id_nota_entrada_custo, sequencial_nota_entrada, codigo_empenho, "
                           "codigo_objeto_custo, valor, origem) VALUES (:1, :2, :3, :4, :5, 'M')"),
            {id, seq, empenho, objeto, v});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        financeiro(d);
        db::Query& l = *d.Q_DistribuicaoCusto;
        ASSERT_TRUE(l.Locate(QStringLiteral("ID_NOTA_ENTRADA_CUSTO"), 9801));
        // No dialog is announced for this click, because the refusal has to come before the line's
        // screen opens.
        dialogs().expect(QStringLiteral("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item. "
                                        "Por favor, altere a distribuição pelo item !"));
        screen::click(d.b_ModificaCusto);
        EXPECT_TRUE(dialogs().allAnswered());
        // The line of 3102 shares the item's cost object, not its budget line: it is changed here.
        ASSERT_TRUE(l.Locate(QStringLiteral("ID_NOTA_ENTRADA_CUSTO"), 9802));
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Custo_Novo"), [&](ui::Form& f) {
            auto& c = static_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(f);
            // The field already holds 40 and is emptied first, so that 35 replaces the value.
            c.DBEdit4->Clear();
            screen::typeAndLeave(c.DBEdit4, QStringLiteral("35"));
            screen::click(c.B_Grava);
        });
        screen::click(d.b_ModificaCusto);
        EXPECT_EQ(valor(QStringLiteral("SELECT valor FROM palun_mat.nota_entrada_custo WHERE id_nota_entrada_custo = 9802")), QStringLiteral("35"));
        // 100 less 60 and the new 35 leaves 5. The total has to be recalculated after the save,
        // without leaving the tab.
        EXPECT_DOUBLE_EQ(d.Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat(), 5);
        ASSERT_TRUE(l.Locate(QStringLiteral("ID_NOTA_ENTRADA_CUSTO"), 9802));
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.b_ExcluiCusto);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada_custo WHERE sequencial_nota_entrada = :1"), {seq}), 1);
        // Only the item's 60 remains distributed, which frees 40.
        EXPECT_DOUBLE_EQ(d.Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat(), 40);
        if (RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

// The account's sole cost object is filled in and locked on the exit. The save must then accept an
// account of company 1 for an invoice of company 2, which the unified chart allows.
TEST_F(FinanceiroNota, UnifiedChartFillsAndLocksTheOnlyObjectAndTheListAcceptsTheHeadOfficesAccount) {
    sql(QStringLiteral("UPDATE palun.config_palun SET plano_contas_unificado = 1, utiliza_objeto_custo_entrada = 1"));
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (55, 'Abate')"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao) VALUES (41010, 'Manutenção')"));
    // The account belongs to company 1, the head office; the invoice is of its branch, company 2.
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo) "
                       "VALUES (900, 1, 41010, 'Manutenção', 1)"));
    // The session's company is switched to the branch before the account is linked to its cost
    // object, and it stays so for the rest of the test.
    sql(QStringLiteral("begin palun.pkg_palun.set_empresa(2); end;"));
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (900, 55)"));
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9190, .empresa = 2, .numero = 2090});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl2->setActivePage(d.tbsContabil);
        screen::typeAndLeave(d.DBEdit23, QStringLiteral("41010"));
        // Account 41010 has one cost object, 55, so there is nothing to choose: the edit becomes
        // read-only and its search button is disabled.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger(), 55);
        EXPECT_TRUE(d.DBEdit24->ReadOnly());
        EXPECT_FALSE(d.b_objeto_custo->isEnabled());
        screen::click(d.B_Grava);  // the list's account rule takes the head office's account
        // The detail closes after a successful save; if the account were refused, it would still
        // be showing.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_empenho || '|' || codigo_objeto_custo FROM palun_mat.nota_entrada WHERE "
                                   "sequencial_nota_entrada = :1"),
                    {seq}),
              QStringLiteral("41010|55"));
}

// ---- the payment protocol ----

TEST_F(FinanceiroNota, TheProtocolPrintsOneSectionPerTitleButNotForAdvancesOnly) {
    // The second argument is needed for this test alone; the protocol button has to be enabled
    // before its contents can be checked.
    const double seq = notaGravada(2100, QStringLiteral("F"));
    testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = 8020, .numero = QStringLiteral("ADT-P"), .valor = 10,
                                                                        .baixa = core::TDateTime::fromParts(2026, 2, 1), .origem = QStringLiteral("A"),
                                                                        .notaEntrada = seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.btnProtocolo->isEnabled());
        // An advance by itself is not enough for a protocol. The button is enabled all the same,
        // and the refusal comes as a message.
        dialogs().expect(QStringLiteral("Não existe Protocolo a ser impresso!"));
        screen::click(d.btnProtocolo);
        screen::click(d.B_Sair);
    });
    // Two manual titles of 50 join the advance, so the report should have two sections and not
    // three.
    for (const auto& [chave, numero, dia] : {std::tuple{8021, "P-1", 10}, {8022, "P-2", 20}})
        testing_support::grava(banco->conn(), testing_support::TituloPagar{.sequencial = double(chave), .numero = QString::fromLatin1(numero),
                                                                            .valor = 50, .vencimento = core::TDateTime::fromParts(2026, 4, dia),
                                                                            .origem = QStringLiteral("M"), .notaEntrada = seq});
    // The supplier's bank details are stored so that the report has an agency to print.
    sql(QStringLiteral("UPDATE palun_mat.fornecedor SET codigo_banco = 237, codigo_agencia = '1234', conta_corrente = '55667' "
                       "WHERE codigo_fornecedor = 1"));
    // The invoice is positioned again after its titles were added outside the screen.
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        bool previa = false;
        // The preview is modal: the handler photographs it and closes it while the click is still
        // running.
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
            previa = true;
            screen::settle();
            screen::snapshot(&f, QStringLiteral("nota_entrada_protocolo"));
            f.Close();
        });
        screen::click(d.btnProtocolo);
        EXPECT_TRUE(previa);
        // The button must close its query after the preview; the test then opens the same query
        // itself to print without a preview.
        EXPECT_FALSE(d.Q_Protocolo->Active());

        d.Q_Protocolo->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(seq);
        d.Q_Protocolo->Open();
        // The two manual titles and not the advance: the query already leaves ADT-P out before the
        // report sees it.
        EXPECT_EQ(d.Q_Protocolo->RecordCount(), 2);
        auto relatorio = CriaProtocoloPagamento(*d.Q_Protocolo);
        // The directory is deleted together with this object at the end of the block, so no
        // printed file is left behind.
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("protocolo.pdf")), arquivo = pasta.filePath(QStringLiteral("protocolo.txt"));
        relatorio->PrintTo(report::Device::PdfFile, pdf);
        QFile p(pdf);
        ASSERT_TRUE(p.open(QIODevice::ReadOnly));
        // A PDF file starts with this signature, so five bytes show that the device wrote the
        // right kind of file.
        EXPECT_TRUE(p.read(5).startsWith("%PDF"));
        // The same report goes to a text file too, where its content can be searched, which the
        // PDF's bytes would not easily allow.
        relatorio->PrintTo(report::Device::Archive, arquivo);
        QFile a(arquivo);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(a.readAll());
        // The heading appears once in each section, so its count equals the number of titles
        // printed.
        EXPECT_EQ(texto.count(QStringLiteral("Protocolo de Pagamento")), 2);
        EXPECT_TRUE(texto.contains(QStringLiteral("P-1")) && texto.contains(QStringLiteral("P-2")));
        EXPECT_FALSE(texto.contains(QStringLiteral("ADT-P")));
        // The registration number is stored as bare digits and must be printed with its
        // punctuation.
        EXPECT_TRUE(texto.contains(QStringLiteral("20.304.050/0001-70")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Agência:")));
        d.Q_Protocolo->Close();
        screen::click(d.B_Sair);
    });
}

}  // namespace
