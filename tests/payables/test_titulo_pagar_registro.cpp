// A payable title created, saved, changed and deleted: through the calling sequence the invoice
// detail follows, and through the list's buttons; the post checks and their messages.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_DataModule_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"
#include "tests/support/TitulosPagar.h"
#include "tests/payables/test_titulo_pagar_tela.h"

namespace {

using core::TDateTime;

// Adds nothing to the shared fixture but its own suite name. The helpers sql(), campo() and q()
// are public there, so the case table below can call them from its lambdas.
class RegistroTituloPagar : public testing_payables::TelaTituloPagar {};

TEST_F(RegistroTituloPagar, TheInvoiceDetailCreatesATitleAndSavesItThroughTheDetail) {
    // The place of collection is set to company 2 so that its default can be told apart from the
    // session company, 1.
    sql(QStringLiteral("UPDATE PALUN_FIN.PARAMETROS SET CODIGO_EMPRESA_LOCAL_TIT_PAGAR = 2 WHERE CODIGO_EMPRESA = 1"));
    criaPelaNota(1);
    EXPECT_EQ(lista->v_origem, QStringLiteral("O"));
    EXPECT_TRUE(q().IsEmpty());
    lista->titulo = true;
    // Insert() itself must fill the defaults: nothing else touches the row before they are
    // checked.
    q().Insert();
    // The defaults: the session company, the place of collection of its parameters, DUP before the other species.
    EXPECT_GE(campo("SEQUENCIAL_TITULO_PAGAR").AsFloat(), 1000);
    EXPECT_EQ(campo("CODIGO_EMPRESA").AsInteger(), 1);
    EXPECT_EQ(campo("CODIGO_EMPRESA_LOCAL").AsInteger(), 2);
    EXPECT_EQ(campo("CODIGO_ESPECIE").AsString(), QStringLiteral("DUP"));
    EXPECT_EQ(campo("ORIGEM").AsString(), QStringLiteral("D"));
    EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("00"));
    EXPECT_EQ(campo("TIPO_DESCONTO").AsString(), QStringLiteral("P"));
    for (const char* c : {"VALOR", "MULTA", "ABATIMENTO", "VALOR_FECHAMENTO_CAMBIO"}) EXPECT_EQ(campo(c).AsFloat(), 0) << c;
    EXPECT_EQ(campo("DATA_EMISSAO").AsDateTime(), core::Date());
    // The caller's own fields.
    campo("CODIGO_FORNECEDOR").setAsFloat(1);
    campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda"));
    campo("NUMERO_TITULO").setAsString(QStringLiteral("NF1952-1"));
    campo("VALOR").setAsFloat(2495.15);
    campo("ORIGEM").setAsString(QStringLiteral("M"));
    // The key is read before the save because the stored row is looked up by it afterwards.
    const double chave = campo("SEQUENCIAL_TITULO_PAGAR").AsFloat();

    // The flag is set before the form is shown; with it on, the detail opens for changes.
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
        auto* d = static_cast<TF_Titulo_Pagar_Detalhe*>(&f);
        screen::snapshot(d, QStringLiteral("titulo_pagar_detalhe"));
        // Each date is typed and then left, as a user would do, so the control takes the text over
        // before the save is clicked.
        screen::typeAndLeave(d->DBDateEdit3, QStringLiteral("10/04/2026"));
        screen::typeAndLeave(d->DBDateEdit2, QStringLiteral("10/04/2026"));
        screen::click(d->B_Grava);
    });
    F_Titulo_Pagar_Detalhe->ShowModal();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Five columns are joined into one string and compared at once. The 2 is the default place of
    // collection surviving the save, and the "." is the bank number of a title for which none was
    // typed.
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_TITULO || '|' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || '|' || "
                                   "CODIGO_EMPRESA_LOCAL || '|' || NUMERO_TITULO_BANCO || '|' || MULTA "
                                   "FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
                    {chave}),
              QStringLiteral("NF1952-1|10/04/2026|2|.|0"));
    // The amount is compared as a number, because turning it into text in SQL would depend on the
    // session's decimal separator.
    EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT VALOR FROM PALUN_FIN.TITULO_PAGAR WHERE "
                                                                   "SEQUENCIAL_TITULO_PAGAR = :1"), {chave}).toDouble(),
                     2495.15);
}

// A title opened from an invoice whose category and parameters name no species takes the
// invoice's own species whole, so that the save finds it again by its code.
TEST_F(RegistroTituloPagar, ATitleOfAnInvoiceTakesTheInvoicesOwnSpeciesWhole) {
    // With the default species removed, the invoice's own BOL is the one left to take.
    sql(QStringLiteral("UPDATE PALUN_MAT.PARAMETRO_MATERIAIS SET SEQUENCIAL_ESPECIE_DEFAULT = NULL"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ESPECIE, ORIGEM, "
                       "VALOR_TOTAL, CODIGO_FORNECEDOR) VALUES (9500, 1, 4711, 'BOL', 'M', 350, 1)"));
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo, testing_payables::Liberador> nota(ui::CreateForm<TF_Nota_Entrada_Detalhe_Novo>());
    // The query is declared after the form, so it is destroyed before it. The form's MainTable
    // must therefore be cleared before the test ends.
    db::Query daNota(QStringLiteral("Q_Nota"));
    daNota.setDatabaseName(QStringLiteral("Data_Base"));
    daNota.SQL().setText(QStringLiteral("SELECT * FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9500"));
    daNota.Open();
    nota->MainTable = &daNota;
    // The invoice form must be reachable through its global before Insert(), which reads the
    // species from it.
    F_Nota_Entrada_Detalhe_Novo = nota.get();
    criaPelaNota(0);
    lista->titulo = true;
    q().Insert();
    // Both pointers are dropped once the insert has taken its values, since they refer to locals
    // of this test.
    F_Nota_Entrada_Detalhe_Novo = nullptr;
    nota->MainTable = nullptr;
    // Key, code and description have to come from the same species row; a code alone would leave
    // the other two wrong.
    EXPECT_EQ(campo("SEQUENCIAL_ESPECIE_TITULO").AsInteger(), 2);
    EXPECT_EQ(campo("CODIGO_ESPECIE").AsString(), QStringLiteral("BOL"));
    EXPECT_EQ(campo("DESCRICAO_ESPECIE_TITULO").AsString(), QStringLiteral("BOLETO BANCÁRIO"));
    // Drops the unsaved row, as this test only checks what the insert filled in.
    q().Cancel();
}

TEST_F(RegistroTituloPagar, APostIsRefusedWithItsMessageAndTheRowStaysInEdit) {
    sql(QStringLiteral("INSERT INTO PALUN_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    // A case spoils one thing in an otherwise acceptable row through prepara and names the message
    // the post must then show.
    struct Caso {
        const char* nome;
        std::function<void(RegistroTituloPagar&)> prepara;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"no supplier", [](RegistroTituloPagar& t) { t.campo("RAZAO_SOCIAL_FORNECEDOR").Clear(); }, "Fornecedor inexistente ou inativo!"},
        {"a species with no row", [](RegistroTituloPagar& t) { t.campo("CODIGO_ESPECIE").setAsString(QStringLiteral("XYZ")); },
         "Espécie de título não permitida para o usuário!"},
        {"a species not allowed", [](RegistroTituloPagar& t) { t.campo("CODIGO_ESPECIE").setAsString(QStringLiteral("FOL")); },
         "Espécie de título não permitida para o usuário!"},
        {"a discount without its date", [](RegistroTituloPagar& t) { t.campo("DESCONTO").setAsFloat(10); },
         "não foi informado a Data Limite do Desconto"},
        {"an inactive supplier",
         [](RegistroTituloPagar& t) { t.sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET SITUACAO = 'I' WHERE CODIGO_FORNECEDOR = 1")); },
         "ATENÇÃO: Este fornecedor está inativo !"},
        {"an emission date six days back",
         [](RegistroTituloPagar& t) { t.campo("DATA_EMISSAO").setAsDateTime(core::Date() - 6); }, "Data de Emissão não permitida!"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The database is shared by all cases, so the supplier that one case makes inactive has to
        // be active again for the next.
        sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET SITUACAO = 'A'"));
        criaPelaNota(1);
        q().Insert();
        campo("CODIGO_FORNECEDOR").setAsFloat(1);
        campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("Embalagens Paulista"));
        campo("VALOR").setAsFloat(10);
        // Runs after the valid values are filled in, so that what it changes is what the post
        // sees.
        k.prepara(*this);
        dialogs().expect(QString::fromUtf8(k.mensagem));
        // The post shows its message and then aborts. The row must stay in Insert state, so that
        // what was typed is not lost.
        EXPECT_THROW(q().Post(), core::EAbort);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(q().State(), db::DataSetState::Insert);
        dialogs().clear();
        // Frees the list with its refused row before the next case creates a new one.
        lista.reset();
    }
    // Five days back is inside the window.
    criaPelaNota(1);
    q().Insert();
    campo("CODIGO_FORNECEDOR").setAsFloat(1);
    campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("Embalagens Paulista"));
    // The parameter allows 5 days: today minus 6 was refused above, while today minus 5 is the
    // last day accepted and posts without a message.
    campo("DATA_EMISSAO").setAsDateTime(core::Date() - 5);
    q().Post();
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
}

TEST_F(RegistroTituloPagar, AlteraOpensAnApprovedTitleForViewingUnlessItsCompanyAllowsChanges) {
    sql(QStringLiteral("UPDATE PALUN_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 0 WHERE CODIGO_EMPRESA = 1"));
    testing_support::grava(banco->conn(), {.sequencial = 9001, .situacao = QStringLiteral("A")});
    testing_support::aprova(banco->conn(), 9001, QStringLiteral("A"));
    testing_support::grava(banco->conn(), {.sequencial = 9002});
    // The company's setting matters only for an approved title: 9001 is locked with 0 and free
    // with 1, while the pending 9002 can be changed even with 0.
    const struct {
        const char* nome;
        double chave;
        int altera;
        bool podeMudar;
    } casos[] = {
        {"approved, company locks", 9001, 0, false},
        {"approved, company allows", 9001, 1, true},
        {"pending", 9002, 0, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        sql(QStringLiteral("UPDATE PALUN_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = :1 WHERE CODIGO_EMPRESA = 1"), {k.altera});
        criaPelaNota(k.chave);
        ASSERT_FALSE(q().IsEmpty());
        // ativa and numeroLiberado start as the opposite of what is expected, so a detail that
        // never opened fails the checks instead of passing by chance.
        bool ativa = !k.podeMudar, emEdicao = false, numeroLiberado = !k.podeMudar;
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
            auto* d = static_cast<TF_Titulo_Pagar_Detalhe*>(&f);
            ativa = d->AtivaOuDesativa;
            // The state is read while the detail is open, because closing the form may end the
            // edit.
            emEdicao = q().State() == db::DataSetState::Edit;
            numeroLiberado = d->DBEdit1->isEnabled();
            f.Close();
        });
        lista->B_AlteraClick(lista->B_Altera);  // as the invoice detail does, the list not shown
        EXPECT_EQ(ativa, k.podeMudar);
        EXPECT_EQ(emEdicao, k.podeMudar);
        EXPECT_EQ(numeroLiberado, k.podeMudar);
        if (k.podeMudar) {
            // The log text must start with the title's key, for example "Chave: 9001; Emissao: ".
            // It is checked only when the title may be changed.
            EXPECT_TRUE(lista->Log_Palun.startsWith(QStringLiteral("Chave: %1; Emissao: ").arg(k.chave)));
        }
        lista.reset();
    }
}

}  // namespace
