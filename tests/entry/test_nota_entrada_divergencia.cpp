// Writing an invoice's warnings off from the conference tab: by hand with a justification,
// through the approval workflow, and with the user's confirmation log-in.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "entry/U_Consulta_Divergencia_Baixar.h"
#include "items/U_Login_Confirmacao.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Menus.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Shared steps of the write-off tests. Each test stores an invoice, opens the list, moves to the
// invoice and works inside the callback given to altera. Answers to dialogs are queued before the
// click that opens them, because a modal dialog runs inside that click. The stored columns are
// read back once altera has returned.
class BaixaDivergencia : public DetalheNotaEntrada {
protected:
    // The base set-up goes first, since exec runs on the connection of the base fixture.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        // Payable titles are mandatory for the category: an invoice without them has one warning.
        exec(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET obrigatorio_titulo_pagar = 1 WHERE sequencial_categoria_entrada = 3"));
    }
    // The values are bound in order, the first one to :1.
    void exec(const QString& sql, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), sql, valores); }
    // The column name is spliced into the SQL because an identifier cannot be bound as a value, so
    // nome has to be a plain column name written in the test. The sequence number is bound.
    QString coluna(const QString& nome, double seq) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1").arg(nome),
                               {seq})
            .toString();
    }
    // The page has to be active and settled before a test checks which of its panels and buttons
    // are visible.
    void conferencia(TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setActivePage(d.TabSheetConferencia);
        screen::settle();
    }
    // The justification dialog: an empty text is refused, then the text is typed and confirmed.
    void justifica(const QString& texto, bool confirma = true) {
        // The handler runs later, inside the click on b_baixar, when justifica has already
        // returned. That is why texto and confirma are captured by value; references to them would
        // dangle by then.
        modal().expect(QStringLiteral("F_Consulta_Divergencia_Baixar"), [this, texto, confirma](ui::Form& f) {
            auto& j = static_cast<TF_Consulta_Divergencia_Baixar&>(f);
            if (!confirma) {
                screen::click(j.B_Cancela);
                return;
            }
            // The memo is still empty at this point. The refusal leaves the dialog open, so the
            // same handler can go on to type the text and press OK a second time.
            dialogs().expect(QStringLiteral("Justificativa inválida !"));
            screen::click(j.B_OK);
            EXPECT_TRUE(j.isVisible());
            screen::type(j.Memo1, texto);
            screen::snapshot(&j, QStringLiteral("justificativa_baixa"));
            screen::click(j.B_OK);
        });
    }
};

// In manual mode the write-off itself closes the invoice: the situation goes from V to F without a
// click on B_Grava, and the columns are then read from the database to show that user and
// justification were stored.
TEST_F(BaixaDivergencia, AManualWriteOffClosesTheInvoiceWithTheUserAndTheServerTime) {
    const double seq = notaGravada(1956, QStringLiteral("V"));
    // A mandatory divergence resolved already does not stand in the way.
    exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_divergencia (id_nota_entrada_divergencia, sequencial_nota_entrada, tipo, "
                        "situacao, tipo_divergencia, descricao) VALUES (901, :1, 'O', 'R', 'NO', 'Resolvida')"),
         {seq});
    abreLista();
    posiciona(seq);
    // The open dataset and the buttons are checked inside the callback, while the form is up; the
    // table is checked after it.
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        conferencia(d);
        EXPECT_TRUE(d.Panel36->isVisible());
        EXPECT_FALSE(d.pnlWorkflow->isVisible());
        EXPECT_FALSE(d.b_reabrir->isVisible());
        justifica(QStringLiteral("Títulos lançados pelo financeiro"));
        // The click returns after the queued justification has been answered, so the next lines
        // already see the outcome.
        screen::click(d.b_baixar);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
        EXPECT_EQ(d.Tipo_Operacao, QStringLiteral("I"));
        // The caption follows the situation: "&Fechar Nota" while the invoice is at V, as the
        // cancelled case shows, and "&Reabrir Nota" once it is at F.
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Reabrir Nota"));
        EXPECT_EQ(d.DBTextUsuarioBaixa->text(), QStringLiteral("COMPRAS"));
        screen::snapshot(&d, QStringLiteral("baixa_divergencia"));
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("F"));
    EXPECT_EQ(coluna(QStringLiteral("usuario_baixa_divergencia"), seq), QStringLiteral("COMPRAS"));
    EXPECT_EQ(coluna(QStringLiteral("justificativa_baixa_divergen"), seq), QStringLiteral("Títulos lançados pelo financeiro"));
    // The moment of the write-off differs on each run, so the test asks for a filled date and not
    // for a value.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1 AND "
                                   "data_baixa_divergencia IS NOT NULL"),
                    {seq}),
              1);
}

// Cancelling the justification has to stop the write-off before anything changes, both in the open
// dataset and in the table.
TEST_F(BaixaDivergencia, ACancelledJustificationLeavesTheWarningsAsTheyWere) {
    const double seq = notaGravada(1956, QStringLiteral("V"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        conferencia(d);
        justifica({}, false);
        screen::click(d.b_baixar);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("V"));
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Fechar Nota"));
        // Drops the open edit before the form is left, so the situation read afterwards is the
        // stored one.
        nota().Cancel();
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("V"));
}

// One write-off mode with the refusal it gives. The value of forma goes into
// forma_baixar_divergencia: 0 is the manual mode, 1 the workflow.
struct CasoObrigatoria {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores.
    const char* nome;
    int forma;
    // Held as UTF-8 bytes and turned into a QString with fromUtf8, since the text has accents.
    const char* mensagem;
};

// WithParamInterface adds just the parameter. The test base already comes in through
// BaixaDivergencia, and its set-up applies here too.
class BaixaComObrigatoria : public BaixaDivergencia, public ::testing::WithParamInterface<CasoObrigatoria> {};

// The open mandatory divergence is not inserted by the test. The one inserted row is resolved
// already, so the refusal has to come from the invoice as it was stored, with an item worth 60.
TEST_P(BaixaComObrigatoria, AMandatoryDivergenceStillOpenStopsTheWriteOff) {
    const CasoObrigatoria& caso = GetParam();
    // The mode is set before the list and the form are opened.
    exec(QStringLiteral("UPDATE palun_mat.nota_entrada_parametros SET forma_baixar_divergencia = :1 WHERE codigo_empresa = 1"), {caso.forma});
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9156, .numero = 1956, .situacao = QStringLiteral("V")},
                                              {testing_support::ItemEntrada{.valorTotal = 60}});
    // One mandatory divergence resolved already does not count.
    exec(QStringLiteral("INSERT INTO palun_mat.nota_entrada_divergencia (id_nota_entrada_divergencia, sequencial_nota_entrada, tipo, "
                        "situacao, tipo_divergencia, descricao) VALUES (901, :1, 'O', 'R', 'NO', 'Resolvida')"),
         {seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        conferencia(d);
        // No justification dialog is queued here: the refusal has to come before the user is asked
        // for a text.
        dialogs().expect(QString::fromUtf8(caso.mensagem));
        screen::click(d.b_baixar);
        EXPECT_EQ(dialogs().messages().last().type, ui::mtInformation);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("V"));
        nota().Cancel();
        screen::click(d.B_Sair);
    });
    // Counts the whole table, not just this invoice. In the workflow case this shows that the
    // refusal came before an approval was opened.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.aprovacao_divergencia_workflow")), 0);
}

// The two modes share the rule and differ in the wording. The lambda takes the test's suffix from
// nome, giving "manual" and "workflow".
INSTANTIATE_TEST_SUITE_P(
    Modes, BaixaComObrigatoria,
    ::testing::Values(CasoObrigatoria{"manual", 0, "É necessário resolver todas as divergências do tipo \"Obrigatório!\""},
                      CasoObrigatoria{"workflow", 1,
                                      "Para baixar divergências pelo workflow é necessário resolver todas as divergências do tipo "
                                      "\"Obrigatório!\""}),
    [](const auto& info) { return std::string(info.param.nome); });

// With the workflow the write-off does not close the invoice. It stores a pending approval with
// the user and the justification, the situation stays at V, and the form is locked until the
// approval is decided or the divergences are reopened.
TEST_F(BaixaDivergencia, TheWorkflowOpensAPendingApprovalAndLocksTheScreen) {
    exec(QStringLiteral("UPDATE palun_mat.nota_entrada_parametros SET forma_baixar_divergencia = 1 WHERE codigo_empresa = 1"));
    const double seq = notaGravada(1956, QStringLiteral("V"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        conferencia(d);
        // The reverse of the manual mode, where Panel36 is visible and pnlWorkflow is hidden.
        EXPECT_TRUE(d.pnlWorkflow->isVisible());
        EXPECT_FALSE(d.Panel36->isVisible());
        justifica(QStringLiteral("Aguardando o financeiro"));
        screen::click(d.b_baixar);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("V"));
        // The form shows the word for the stored code: the row read at the end of the test carries
        // 'P'.
        EXPECT_EQ(d.DBTextWorkflowSituacao->text(), QStringLiteral("Pendente"));
        // While the approval is pending, closing the invoice and a second write-off are blocked,
        // in the menu as well as on the button. Reopening stays enabled as the way out.
        EXPECT_FALSE(d.FecharNota1->Enabled());
        EXPECT_FALSE(d.BaixarDivergncias1->Enabled());
        EXPECT_TRUE(d.ReabrirDivergncias1->Enabled());
        EXPECT_TRUE(d.b_reabrir->isEnabled());
        EXPECT_FALSE(d.b_baixar->isEnabled());
        EXPECT_FALSE(d.DBMemo1->isEnabled());
        EXPECT_FALSE(d.b_fornecedor->isEnabled());
        // Saving stays enabled although the memo and the supplier button are locked.
        EXPECT_TRUE(d.B_Grava->isEnabled());
        screen::snapshot(&d, QStringLiteral("baixa_workflow"));
        // Gives up the edit of the invoice. The approval row is still found below, so it does not
        // depend on the invoice being saved.
        nota().Cancel();
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.aprovacao_divergencia_workflow WHERE sequencial_nota_entrada = :1 "
                                   "AND situacao = 'P' AND usuario = 'COMPRAS' AND justificativa = 'Aguardando o financeiro'"),
                    {seq}),
              1);
}

// Three attempts on one open form: a wrong password, the right password of a user who is not in
// the list, and the same user once listed. The first two have to leave the invoice as it was, and
// the third closes it.
TEST_F(BaixaDivergencia, TheConfirmationLogInOfAUserOutsideTheListIsRefused) {
    // Points Database1 at the test database with the COMPRAS log-in. The two tests that go through
    // the confirmation log-in set this; the other write-off tests do without it.
    DataModule_Library->Database1.setParams(
        {QStringLiteral("SERVER NAME=") + banco->conn().location(), QStringLiteral("USER NAME=COMPRAS"),
         QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
    // Adds the company's parameter row if it is missing. Without a row the UPDATE below would
    // change nothing, raise no error and leave the confirmation switched off.
    exec(QStringLiteral("INSERT INTO palun_mat.parametro_materiais (codigo_empresa) SELECT 1 FROM DUAL WHERE NOT EXISTS "
                        "(SELECT 1 FROM palun_mat.parametro_materiais WHERE codigo_empresa = 1)"));
    // This switch puts the confirmation log-in in front of the write-off.
    exec(QStringLiteral("UPDATE palun_mat.parametro_materiais SET permite_baixar_divergencia_ne = 1 WHERE codigo_empresa = 1"));
    const double seq = notaGravada(1956, QStringLiteral("V"));
    abreLista();
    posiciona(seq);
    // Queues the answer to one log-in dialog. Each click on b_baixar uses up one answer, so login
    // is called again before every attempt. The password is captured by value because the handler
    // runs after the lambda has returned.
    auto login = [this](const QString& senha) {
        modal().expect(QStringLiteral("F_Login_Confirmacao"), [this, senha](ui::Form& f) {
            auto& l = static_cast<TF_Login_Confirmacao&>(f);
            l.Usuario->Clear();  // it shows the session's user
            // Typed in lower case on purpose: the account is COMPRAS, and the log-in has to accept
            // it all the same.
            screen::type(l.Usuario, QStringLiteral("compras"));
            screen::type(l.Senha, senha);
            // The handler compares the password with the real one to know which outcome to expect.
            if (senha != testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))) {
                dialogs().expect(QStringLiteral("Senha e usuário não combinam !"));
                screen::click(l.B_OK);
                EXPECT_TRUE(l.isVisible());
                // A refused log-in keeps the dialog open and empties the password box. Cancel then
                // ends this attempt, and no justification is asked for.
                EXPECT_TRUE(l.Senha->Text().isEmpty());
                screen::click(l.B_Cancela);
                return;
            }
            screen::click(l.B_OK);
        });
    };
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        conferencia(d);
        login(QStringLiteral("errada"));
        screen::click(d.b_baixar);
        login(testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
        // The log-in succeeds here; what stops the write-off is that COMPRAS is not in
        // parametro_materiais_usuario_cp.
        dialogs().expect(QStringLiteral("ATENÇÃO! Usuário sem permissão para Baixar Divergência!"));
        screen::click(d.b_baixar);
        EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
        // Once in the list, the write-off goes on to the justification.
        exec(QStringLiteral("INSERT INTO palun_mat.parametro_materiais_usuario_cp VALUES (1, 'COMPRAS')"));
        // The user was added while the form stayed open, and this attempt passes, so the list is
        // looked up on each write-off and not once when the form opens.
        login(testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
        justifica(QStringLiteral("Conferida"));
        screen::click(d.b_baixar);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("F"));
}

// A failing permission query must count neither as permission nor as a silent refusal. Dropping
// the table of permitted users forces the failure; the error has to reach the user and the invoice
// has to stay at V.
TEST_F(BaixaDivergencia, AnErrorOfThePermissionCheckReachesTheUserAndWritesNothingOff) {
    DataModule_Library->Database1.setParams(
        {QStringLiteral("SERVER NAME=") + banco->conn().location(), QStringLiteral("USER NAME=COMPRAS"),
         QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
    exec(QStringLiteral("INSERT INTO palun_mat.parametro_materiais (codigo_empresa) SELECT 1 FROM DUAL WHERE NOT EXISTS "
                        "(SELECT 1 FROM palun_mat.parametro_materiais WHERE codigo_empresa = 1)"));
    exec(QStringLiteral("UPDATE palun_mat.parametro_materiais SET permite_baixar_divergencia_ne = 1 WHERE codigo_empresa = 1"));
    // The database answers with an error; on the server the tables are the administrator's.
    if (testing_support::onPostgres())
        banco->comoAdministrador(QStringLiteral("DROP TABLE palun_mat.\"PARAMETRO_MATERIAIS_USUARIO_CP\" CASCADE"));
    else
        exec(QStringLiteral("DROP TABLE palun_mat.parametro_materiais_usuario_cp"));
    const double seq = notaGravada(1957, QStringLiteral("V"));
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        conferencia(d);
        // The log-in uses the right password, so the failure can come just from the permission
        // check behind it. No justification is queued, which means the write-off has to stop
        // before that dialog.
        modal().expect(QStringLiteral("F_Login_Confirmacao"), [this](ui::Form& f) {
            auto& l = static_cast<TF_Login_Confirmacao&>(f);
            l.Usuario->Clear();
            screen::type(l.Usuario, QStringLiteral("compras"));
            screen::type(l.Senha, testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
            screen::click(l.B_OK);
        });
        screen::click(d.b_baixar);
        // ASSERT and not EXPECT, because the next line reads errors[0] and would run past the end
        // of an empty list. It leaves the lambda, not the whole test.
        ASSERT_EQ(errors.size(), 1) << "swallowed";
        // The letter case of the table's name may differ between the two databases, as the two
        // DROP statements suggest, so the match ignores it.
        EXPECT_TRUE(errors[0].contains(QStringLiteral("parametro_materiais_usuario_cp"), Qt::CaseInsensitive)) << errors[0].toStdString();
        // Takes the expected error out of the shared list before the form goes on.
        errors.clear();
        EXPECT_EQ(nota().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("V"));
        screen::click(d.B_Sair);
    });
    EXPECT_EQ(coluna(QStringLiteral("situacao"), seq), QStringLiteral("V"));
}

}  // namespace

namespace {

// One import declaration with at most one column missing, and the place where the user has to end
// up.
struct CasoImportacao {
    const char* nome;
    // Null stands for the complete declaration, which must pass. Otherwise the name is spliced
    // into an UPDATE, so it has to be a column of item_entrada.
    const char* semValor;  // the column left empty; the others carry a declaration
    const char* mensagem;
    bool valores;          // the "Valores" sub-page, else "Declaração de Importação"
};

// Built on the common fixture and not on BaixaDivergencia, so the category is not switched to
// mandatory titles here.
class DeclaracaoImportacao : public testing_detalhe::DetalheNotaEntrada, public ::testing::WithParamInterface<CasoImportacao> {};

TEST_P(DeclaracaoImportacao, AMissingFieldIsShownOnTheItemsImportPage) {
    const CasoImportacao& caso = GetParam();
    // An item the items tab lists: a material and a warehouse of the demo data.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9156, .numero = 1956},
                                              {testing_support::ItemEntrada{.material = 2, .almoxarifado = 1}});
    // Fills the whole declaration first, so that the one column emptied afterwards is the sole
    // reason for a refusal. The customs expenses and the IOF are 0 on purpose: the complete case
    // passes with them, while the "iof" case, with NULL, is refused. Zero counts as informed,
    // empty does not.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.item_entrada SET tipo_di = 1, numero_di = '2612345678', "
                                              "data_registro_di = TO_DATE('01/03/2026','DD/MM/YYYY'), id_entidade_exportador = 1, "
                                              "uf_desembaraco = 'SP', local_desembaraco = 'Santos', data_desembaraco = "
                                              "TO_DATE('01/03/2026','DD/MM/YYYY'), base_calculo_importacao = 100, "
                                              "despesas_aduaneiras = 0, iof = 0 WHERE sequencial_nota_entrada = :1"),
                {seq});
    if (caso.semValor)
        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.item_entrada SET %1 = NULL WHERE sequencial_nota_entrada = :1")
                                       .arg(QLatin1String(caso.semValor)),
                    {seq});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The item form is reached through its global pointer, which has to be set while the
        // invoice is being changed.
        TF_Nota_Entrada_Detalhe_Item_Novo& item = *F_Nota_Entrada_Detalhe_Item_Novo;
        if (!caso.semValor) {
            EXPECT_NO_THROW(d.validaDadosImportacao());
        } else {
            dialogs().expect(QString::fromUtf8(caso.mensagem));
            // The user has already seen the message when EAbort is thrown; the exception serves to
            // break off the action that called the check.
            EXPECT_THROW(d.validaDadosImportacao(), core::EAbort);
            EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
            // The check also takes the user to the field: first the import page of the item form,
            // then the sub-page. With "base" and "iof" that is TabSheet11, with "tipo" and
            // "exportador" TabSheet3.
            EXPECT_EQ(item.PageControl1->ActivePage(), item.TS_Importacao);
            EXPECT_EQ(item.PageControl2->ActivePage(), caso.valores ? item.TabSheet11 : item.TabSheet3);
        }
        nota().Cancel();
        screen::click(d.B_Sair);
    });
}

// One complete declaration and two missing fields for each sub-page. Texts and columns must match,
// since each case empties just the column it names.
INSTANTIATE_TEST_SUITE_P(
    Fields, DeclaracaoImportacao,
    ::testing::Values(CasoImportacao{"completa", nullptr, "", false},
                      CasoImportacao{"tipo", "tipo_di", "Para nota de importação é necessário informar o Tipo DI!", false},
                      CasoImportacao{"exportador", "id_entidade_exportador", "Código do exportador incorreto ou não informado!", false},
                      CasoImportacao{"base", "base_calculo_importacao",
                                     "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!", true},
                      CasoImportacao{"iof", "iof",
                                     "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!", true}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// An item's value against the total of its cost lines, with the category's rule on or off.
struct CasoRateio {
    const char* nome;
    int porCategoria;     // the category's objeto_custo_item_nota_entrada
    double valorItem;
    double rateado;       // the cost-object lines' total; < 0: none
    // True when the check has to show the message and abort.
    bool recusa;
};

class RateioItem : public testing_detalhe::DetalheNotaEntrada, public ::testing::WithParamInterface<CasoRateio> {};

// The amounts have to match to the cent: an item of 100 passes with a line of 100 and is refused
// with 99.99.
TEST_P(RateioItem, AnItemWhoseCostLinesDoNotAddUpToItsValueStopsTheTitles) {
    const CasoRateio& caso = GetParam();
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET objeto_custo_item_nota_entrada = :1 "
                                              "WHERE sequencial_categoria_entrada = 3"),
                {caso.porCategoria});
    // Material 2 and warehouse 1 are repeated in the cost line below; the line belongs to the item
    // through these two codes and the invoice.
    const double seq = testing_support::grava(banco->conn(), {.sequencial = 9156, .numero = 1956},
                                              {testing_support::ItemEntrada{.material = 2, .valorTotal = caso.valorItem, .almoxarifado = 1}});
    // A negative total inserts no line at all, which is a different case from a line worth 0.
    if (caso.rateado >= 0)
        db::execSql(banco->conn(), QStringLiteral("INSERT INTO palun_mat.objeto_custo_item_entrada (id_objeto_custo_item_entrada, "
                                                  "sequencial_nota_entrada, codigo_material, codigo_almoxarifado, valor) VALUES (1, :1, 2, 1, :2)"),
                    {seq, caso.rateado});
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        if (caso.recusa) {
            // The number in brackets is the material code of the item at fault, here 2.
            dialogs().expect(QStringLiteral("Existem os itens (2) com divergência de rateio de custo. Necessário ajustar antes de "
                                            "adicionar os títulos a pagar!"));
            EXPECT_THROW(d.verificaDivergenciaRateioItem(), core::EAbort);
        } else {
            EXPECT_NO_THROW(d.verificaDivergenciaRateioItem());
        }
        nota().Cancel();
        screen::click(d.B_Sair);
    });
}

// "valor_zero" shows that a missing apportionment is refused even when the item is worth 0, where
// the sums would agree. "fora_da_regra" has the same data as "sem_rateio" and passes because its
// category does not ask for the apportionment.
INSTANTIATE_TEST_SUITE_P(Items, RateioItem,
                         ::testing::Values(CasoRateio{"sem_rateio", 1, 100, -1, true}, CasoRateio{"rateado", 1, 100, 100, false},
                                           CasoRateio{"a_menor", 1, 100, 99.99, true}, CasoRateio{"valor_zero", 1, 0, -1, true},
                                           CasoRateio{"fora_da_regra", 0, 100, -1, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
