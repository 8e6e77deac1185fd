// The Modalidade Pagamento tab of the payable-title detail: rows added, changed and deleted
// through the modality form, their defaults, the wallet value, and every check a row passes
// before it is stored, driven through the form's save as a user does.
#include "tests/payables/test_titulo_pagar_tela.h"

#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade_TabelaBancos.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QTabBar>
#include <QTableView>

namespace {

using testing_support::TituloPagar;
using F = TF_Titulo_Pagar_Detalhe_Modalidade;

// Fixture around one title of 1000. Tests prepare rows by SQL and pass a script to abre, which
// runs it inside the open detail; novaLinha goes one level deeper and runs its script inside the
// modality form. What was stored is then read from the database, after both forms are closed.
class ModalidadesTitulo : public testing_payables::TelaTituloPagar {
protected:
    // The key of the one title that the rows of linha, the count of linhas and the clean-up
    // statements refer to.
    static constexpr double kTitulo = 9100;

    void SetUp() override {
        TelaTituloPagar::SetUp();
        // Banks 399 and 409 are added here for their own transfer rules; the others the tests
        // type, such as 1, 33, 237, 341 and 756, are not inserted by this fixture.
        for (const auto& [codigo, nome] : std::initializer_list<std::pair<int, const char*>>{
                 {399, "HSBC Bank Brasil S.A."}, {409, "Unibanco S.A."}})
            sql(QStringLiteral("INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (:1, :2, 'CNAB 240')"),
                {codigo, QString::fromUtf8(nome)});
        // There is no WHERE, and it runs after the insert, so the two new banks receive the folder
        // as well.
        sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = '/financeiro/pagfor/remessa'"));
        // The value of 1000 is the ceiling that the amounts in the tests are measured against:
        // what a new row proposes, what is refused as too much, and the wallet value.
        testing_support::grava(banco->conn(), TituloPagar{.sequencial = kTitulo, .numero = QStringLiteral("NF-7720"), .valor = 1000});
    }

    // A stored modality row of the title.
    void linha(double id, double valor, const QString& retorno = {}) {
        sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, "
                           "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE, CODIGO_BANCO_FORNECEDOR) "
                           "VALUES (:1, :2, :3, '01', 'Crédito em Conta Corrente', 1, 1)"),
            {id, kTitulo, valor});
        // With a return code the row also gets a payment item, whose key is the row's own id
        // because :1 is used twice. A return of R makes the row count as rejected.
        if (!retorno.isEmpty())
            sql(QStringLiteral("INSERT INTO PALUN_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR, RETORNO, "
                               "ID_TITULO_PAGAR_MODALIDADE) VALUES (:1, :2, :3, :1)"),
                {id, kTitulo, retorno});
    }
    // The title opened for change as the invoice detail does, the modality tab picked.
    void abre(const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script, bool ativa = true) {
        // A list of its own each time: the one freed takes its detail along.
        lista.reset();
        // The list was just freed, so the global must not keep its address while criaPelaNota
        // builds the next one.
        F_Titulo_Pagar = nullptr;
        criaPelaNota(kTitulo);
        ASSERT_FALSE(q().IsEmpty());
        // The record is put into edit whatever ativa says; the wallet test varies ativa alone to
        // tell a title only shown from one that may be changed.
        q().Edit();
        // The script runs while the detail is open. It is captured by value, so it does not depend
        // on the lifetime of the parameter.
        mostraDetalhe(ativa, [script](TF_Titulo_Pagar_Detalhe& d) {
            // The tab is picked through the tab bar, as a click would do, before the script
            // touches the rows.
            d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.TabSheet4));
            ASSERT_TRUE(d.Q_Titulo_Modalidade->Active());
            script(d);
            // Cancela is tried first, as the form's own way out; if the table is still being
            // edited its Cancel ends that, so that Close meets a record at rest.
            if (d.MainTable->State() != db::DataSetState::Browse) d.Cancela();
            if (d.MainTable->State() != db::DataSetState::Browse) d.MainTable->Cancel();
            d.Close();
        });
    }
    // A new row through the tab's Adiciona, the modality form driven by the script; then no
    // error may have reached the handler.
    void novaLinha(const std::function<void(F&, TF_Titulo_Pagar_Detalhe&)>& script) {
        // The inner script is registered before SpeedButton1 is clicked, because the click opens
        // the modality form and the script has to drive it from within.
        abre([&](TF_Titulo_Pagar_Detalhe& d) {
            modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& form) { script(static_cast<F&>(form), d); });
            screen::click(d.SpeedButton1);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Errors and dialogs are emptied so that a loop over many cases starts each one with
        // nothing left from the one before.
        errors.clear();
        dialogs().clear();
    }
    // Reads the current row of the detail's own query, which is also the row the modality form
    // edits. It goes through the global detail, so it may be used only inside a script, while that
    // form exists.
    db::Field& modalidade(const char* c) { return F_Titulo_Pagar_Detalhe->Q_Titulo_Modalidade->FieldByName(QLatin1String(c)); }
    // Counts in the database and not in the query, so a row still being inserted does not count.
    int linhas() {
        return valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo})
            .toInt();
    }
};

// The whole road: the tab's Adiciona, the paying bank typed, the payment form chosen, Grava.
TEST_F(ModalidadesTitulo, APixTransferAddedFromTheDetailIsStoredAndListed) {
    // The supplier's key and its type are set before the form opens, since the new row is expected
    // to take the key from there once Pix is chosen.
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET TIPO_CHAVE = '02', CHAVE_PIX = 'FINANCEIRO@EMBALAGENS.COM.BR' WHERE CODIGO_FORNECEDOR = 1"));
    abre([&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.SpeedButton1->isEnabled());
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& form) {
            auto& f = static_cast<F&>(form);
            // Before anything is typed, the row already proposes the title's whole 1000 and
            // modality 01.
            EXPECT_DOUBLE_EQ(modalidade("VALOR").AsFloat(), 1000);
            EXPECT_EQ(modalidade("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("01"));
            // The paying bank decides which bank's tab is shown, so it must be typed and left
            // before the payment form can be chosen.
            screen::typeAndLeave(f.DBEdit2, QStringLiteral("237"));
            ASSERT_TRUE(f.TabBradescoCNAB240->TabVisible());
            // The position is looked up by its text, so the test holds if the bank's list is
            // reordered; a missing entry gives -1 and stops here.
            const int item = int(F::ItensFormaLancamento(237).indexOf(QStringLiteral("Pix Transferência")));
            ASSERT_GE(item, 0);
            f.DBCBFormaLancamentoBradesco->setCurrentIndex(item);
            // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so
            // the signal is emitted by hand to run the form's handling.
            emit f.DBCBFormaLancamentoBradesco->activated(item);
            EXPECT_EQ(modalidade("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("45"));
            EXPECT_EQ(modalidade("CHAVE_PIX").AsString(), QStringLiteral("FINANCEIRO@EMBALAGENS.COM.BR"));
            // A transfer by key needs no account, so the supplier's bank is expected to be emptied
            // when Pix is chosen.
            EXPECT_TRUE(modalidade("CODIGO_BANCO_FORNECEDOR").IsNull());
            auto* pix = screen::find<ui::TabSheet>(&f, QStringLiteral("TabPix"));
            EXPECT_EQ(pix->pageControl()->ActivePage(), pix);
            screen::snapshot(&f, QStringLiteral("modalidade_titulo_pix_bradesco"));
            screen::click(f.B_Grava);
        });
        screen::click(d.SpeedButton1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Back on the detail, the saved row must already be in its query without the title being
        // opened again.
        ASSERT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 1);
        EXPECT_EQ(modalidade("DESCRICAO_MODALIDADE").AsString(), QStringLiteral("Pix Transferência"));
        EXPECT_EQ(static_cast<QTableView*>(d.DBGrid3)->model()->index(0, 2).data().toString(), QStringLiteral("Pix Transferência"));
        // The whole amount is launched: nothing more to add.
        EXPECT_FALSE(d.SpeedButton1->isEnabled());
        // The wallet holds what is not launched yet: 1000 less the row's 1000.
        EXPECT_EQ(d.lblValorCarteira->Caption(), QStringLiteral("0,00"));
        screen::snapshot(&d, QStringLiteral("titulo_pagar_modalidades"));
    });
    // The columns are joined with bars to check the stored row in one comparison. Oracle joins a
    // null as empty text, so a missing value would show as two bars side by side.
    EXPECT_EQ(valor(QStringLiteral("SELECT MODALIDADE_PAGAMENTO || '|' || TIPO_CONTA || '|' || FINALIDADE_DOC || '|' || CODIGO_BANCO_MODALIDADE "
                                   "|| '|' || CHAVE_PIX FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
                    {kTitulo}),
              QStringLiteral("45|01|01|237|FINANCEIRO@EMBALAGENS.COM.BR"));
}

// A new row proposes what the title still owes beyond the stored, unpaid, not rejected rows.
TEST_F(ModalidadesTitulo, ANewRowProposesWhatIsLeftAndTheSuppliersAccountType) {
    // Rows of 500 and 100 are launched, and the 100 came back rejected. The rejected amount is
    // owed again, so 1000 - (600 - 100) leaves 500 in the wallet.
    linha(1, 500);
    linha(2, 100, QStringLiteral("R"));
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET TIPO_CONTA = '2' WHERE CODIGO_FORNECEDOR = 1"));
    abre([&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 2);
        EXPECT_DOUBLE_EQ(d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).AsFloat(), 600);
        EXPECT_DOUBLE_EQ(d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).AsFloat(), 100);
        EXPECT_EQ(d.lblValorCarteira->Caption(), QStringLiteral("500,00"));
        modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& form) {
            // The proposal starts from the title's updated value, not its face value, so the
            // expected amount is worked out from that field.
            EXPECT_DOUBLE_EQ(modalidade("VALOR").AsFloat(), campo("VALOR_ATUALIZADO").AsFloat() - 500);
            EXPECT_EQ(modalidade("TIPO_CONTA").AsString(), QStringLiteral("2"));
            EXPECT_EQ(modalidade("CODIGO_INDICE").AsInteger(), 1);
            // Leaving with an unsaved row asks first. The answer No drops it, which is why the
            // count below is still 2.
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(static_cast<F&>(form).B_Sair);
        });
        screen::click(d.SpeedButton1);
    });
    EXPECT_EQ(linhas(), 2);
}

// Opening the rows of a title only shown stores nothing; a title that may be changed keeps its
// wallet value up to date.
TEST_F(ModalidadesTitulo, TheWalletValueIsStoredOnlyWhenTheTitleMayChange) {
    // With 300 launched, the wallet is 700 in both openings; what differs is whether that figure
    // reaches the title.
    linha(1, 300);
    abre([&](TF_Titulo_Pagar_Detalhe& d) { EXPECT_EQ(d.lblValorCarteira->Caption(), QStringLiteral("700,00")); }, false);
    // NVL turns a null into -1, so this shows that the column was left untouched, although the
    // label already displayed 700,00.
    EXPECT_EQ(valor(QStringLiteral("SELECT NVL(VALOR_CARTEIRA, -1) FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo}),
              QStringLiteral("-1"));
    // Here ativa keeps its default of true, so opening the tab is enough to store the 700.
    abre([&](TF_Titulo_Pagar_Detalhe& d) { EXPECT_EQ(d.lblValorCarteira->Caption(), QStringLiteral("700,00")); });
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_CARTEIRA FROM PALUN_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo}),
              QStringLiteral("700"));
}

// Every check before a row is stored, one case a row: the fields of the new row, then Grava.
TEST_F(ModalidadesTitulo, ARowIsStoredOnlyAfterEveryCheck) {
    // One attempt: the paying bank, the payment code, the columns set on top of them and the
    // dialog expected. A case without a message must be stored.
    struct Caso {
        const char* nome;
        int banco;
        const char* codigo;
        std::vector<std::pair<const char*, QVariant>> campos;
        const char* mensagem;  // nullptr: stored
        bool saiPerguntando = false;  // leaves by Sair answering Yes: the inherited save, without the PIX key check
    };
    // A default QVariant is null, and the loop takes a null as an order to clear the column.
    const QVariant nulo;
    // The central bank's published BR Code example, then mistyped and cut.
    const QString brCode = QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913"
                                          "Fulano de Tal6008BRASILIA62070503***63041D3D");
    // One changed letter leaves every length right, but the text no longer fits the CRC 1D3D at
    // its end. The next code differs the other way: its identifier also has 14 characters and its
    // CRC fits, so just the account identifier can have it refused.
    const QString brCodeErrado = QString(brCode).replace(QStringLiteral("Fulano"), QStringLiteral("Fulana"));
    // Another arrangement's identifier, with its own right CRC.
    const QString brCodeSemPix = QString(brCode).replace(QStringLiteral("br.gov.bcb.pix"), QStringLiteral("br.com.outro.x")).replace(
        QStringLiteral("63041D3D"), QStringLiteral("63046B20"));
    // Most cases come in pairs on either side of a rule. The CPF 529.982.247 gives the sum 295,
    // remainder 9 by 11, so the first digit is 2; then 347, remainder 6, gives 5, so 25 passes and
    // 24 does not. For the amounts, 1000.01 is above the title, and 0.004 is refused like zero. In
    // the bill, the fourth digit is the general one, 4 in the published code and 5 in the altered
    // one. Santander accepts the key "compras", which Bradesco refuses.
    const std::vector<Caso> casos = {
        {"Bradesco 45 (a) key type without key", 237, "45", {{"TIPO_CHAVE", "01"}, {"CHAVE_PIX", nulo}}, "O tipo de chave está marcado"},
        {"Bradesco 45 (b) e-mail without @", 237, "45", {{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "compras"}, {"FINALIDADE_DOC", "01"}},
         "O padrão do Tipo Chave E-mail está incorreto", true},
        {"Bradesco 45 (c) a punctuated CPF of 14 characters", 237, "45",
         {{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "529.982.247-25"}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}}, nullptr},
        {"Bradesco 45 (c) 17 characters", 237, "45",
         {{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "529.982.247-25123"}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}},
         "precisa conter 11 ou 14 caracteres", true},
        {"Bradesco 45 (c) a CPF with wrong check digits", 237, "45",
         {{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "529.982.247-24"}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}},
         "os dígitos verificadores não conferem"},
        {"Bradesco 45 (c) a CNPJ with wrong check digits, by Sair", 237, "45",
         {{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "11222333000182"}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}},
         "os dígitos verificadores não conferem", true},
        {"Bradesco 45 (c) a CNPJ in other digits", 237, "45",
         {{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", QString::fromUtf8("١١٢٢٢٣٣٣٠٠٠١٨١")}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}},
         "os dígitos verificadores não conferem"},
        {"Bradesco 45 (c) a CNPJ", 237, "45",
         {{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "11222333000181"}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}}, nullptr},
        {"Bradesco 45 (e) without account type", 237, "45",
         {{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "A@B"}, {"TIPO_CONTA", nulo}, {"FINALIDADE_DOC", "01"}},
         "Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45"},
        {"Bradesco 47 without QR code", 237, "47", {{"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}, {"PIX_QRCODE", nulo}},
         "Os Campos: Pix QR-CODE, Tipo de Conta"},
        {"Bradesco 47 with the published BR Code", 237, "47", {{"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}, {"PIX_QRCODE", brCode}},
         nullptr},
        {"Bradesco 47 with a mistyped BR Code", 237, "47", {{"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}, {"PIX_QRCODE", brCodeErrado}},
         "não é um código PIX válido"},
        {"Bradesco 47 with a code of no PIX account", 237, "47",
         {{"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "01"}, {"PIX_QRCODE", brCodeSemPix}}, "não é um código PIX válido"},
        {"Itau 47 with a BR Code cut short", 341, "47", {{"FINALIDADE_DOC", "20"}, {"PIX_QRCODE", brCode.left(120)}},
         "não é um código PIX válido"},
        {"Itau 47 with the published BR Code", 341, "47", {{"FINALIDADE_DOC", "20"}, {"PIX_QRCODE", brCode}}, nullptr},
        {"Itau 45 with an empty account type", 341, "45",
         {{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "A@B"}, {"TIPO_CONTA", nulo}, {"FINALIDADE_DOC", "20"}}, nullptr},
        {"Santander 45 is not checked for PIX", 33, "45", {{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "compras"}}, nullptr, true},
        {"HSBC 03 to its own bank", 399, "03", {{"CODIGO_BANCO_FORNECEDOR", 399}}, "só é permitida entre contas de bancos diferentes"},
        {"HSBC 03 to another bank", 399, "03", {{"CODIGO_BANCO_FORNECEDOR", 1}}, nullptr},
        {"HSBC 01 to another bank", 399, "01", {{"CODIGO_BANCO_FORNECEDOR", 1}}, "só é permitida entre contas do mesmo banco"},
        {"Unibanco 02 to 409", 409, "02", {{"CODIGO_BANCO_FORNECEDOR", 409}}, nullptr},
        {"Unibanco 02 to 237", 409, "02", {{"CODIGO_BANCO_FORNECEDOR", 237}}, "409-Unibanco"},
        {"More than the title owes", 1, "03", {{"VALOR", 1000.01}}, "O valor a pagar não pode ser maior que o valor do título!"},
        {"A zero amount", 1, "03", {{"VALOR", 0}}, "O valor a pagar deve ser maior que zero!"},
        {"A negative amount", 1, "03", {{"VALOR", -50}}, "O valor a pagar deve ser maior que zero!"},
        {"Half a cent", 1, "03", {{"VALOR", 0.004}}, "O valor a pagar deve ser maior que zero!"},
        {"A negative slip amount", 1, "31", {{"VALOR_DOCUMENTO", -1000}}, "O valor do boleto não pode ser negativo"},
        {"A slip of another value", 1, "31", {{"VALOR_DOCUMENTO", 999.5}}, "diferente do valor contido na linha digitável"},
        {"A slip of the updated value", 1, "31", {{"VALOR_DOCUMENTO", 1000}}, nullptr},
        {"Bradesco slip from an account with a hyphen", 1, "31", {{"CODIGO_BANCO_FORNECEDOR", 237}, {"CONTA_CORRENTE_FORNECEDOR", "8812-0"}},
         "possui caracteres especiais"},
        {"Bradesco CNAB 240 bill without its bar code", 237, "11", {}, "É obrigatório o preenchimento do código de barras"},
        {"A bill whose general digit is off", 1, "11", {{"CODIGO_BARRA_BOLETO", "83650000001331201380008128846271108013618155"}},
         "Dígito Verificador não confere"},
        {"A published bill", 1, "11", {{"CODIGO_BARRA_BOLETO", "83640000001331201380008128846271108013618155"}}, nullptr},
        {"A slip cut short", 1, "31", {{"VALOR_DOCUMENTO", 1000}, {"CODIGO_BARRA_BOLETO", "2379740430000124020044805616862379360110"}},
         "Dígito verificador do Código de Barras não confere!"},
        {"Sicoob 03 loses its tax references", 756, "03",
         {{"TIPO_PESSOA_FAVORECIDO", "J"}, {"NUMERO_REFERENCIA_TRIBUTO", "77"}, {"ID_PARAMETRO_PAGAMENTO_INSS", 3}}, nullptr},
        {"Sicoob 16 keeps them", 756, "16", {{"TIPO_PESSOA_FAVORECIDO", "J"}, {"NUMERO_REFERENCIA_TRIBUTO", "77"}}, nullptr},
        {"Payee CPF with wrong digits", 1, "03", {{"TIPO_PESSOA_FAVORECIDO", "F"}, {"CNPJ_CPF_FAVORECIDO", "52998224724"}},
         "CPF do Favorecido inválido !"},
        {"Payee CPF", 1, "03", {{"TIPO_PESSOA_FAVORECIDO", "F"}, {"CNPJ_CPF_FAVORECIDO", "52998224725"}}, nullptr},
        {"Payee CNPJ with wrong digits", 1, "03", {{"TIPO_PESSOA_FAVORECIDO", "J"}, {"CNPJ_CPF_FAVORECIDO", "11222333000182"}},
         "CNPJ do Favorecido inválido !"},
    };
    // Set before the first form opens, so the payee cases at the end of the table run with it like
    // all the others.
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET VALIDAR_CNPJ_CPF = 1"));
    // The rows expected in the database after the current case: 1 when it was stored, 0 when it
    // was refused.
    int guardadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaLinha([&](F& f, TF_Titulo_Pagar_Detalhe& d) {
            // The bank is typed first, then the code, then the case's columns, so that the case's
            // own values replace whatever the bank or the new row proposed.
            screen::typeAndLeave(f.DBEdit2, QString::number(c.banco));
            modalidade("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(c.codigo));
            for (const auto& [coluna, v] : c.campos) {
                // Clearing matters because a new row can bring defaults from the supplier; a case
                // "without key" or "without account type" has to remove them.
                if (v.isNull()) modalidade(coluna).Clear();
                else modalidade(coluna).setValue(db::Variant(v));
            }
            // Dialogs are queued in the order they will appear: by Sair the question about changed
            // data comes first, and the refusal follows the answer Yes.
            if (c.saiPerguntando) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrYes);
            if (c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
            if (c.saiPerguntando) {
                screen::click(f.B_Sair);
            } else {
                screen::click(f.B_Grava);
            }
            // Fails when an expected message never came, which catches a row accepted in silence.
            EXPECT_TRUE(dialogs().allAnswered());
            if (c.mensagem) {
                // A refusal must leave the form open with the row still in insertion, so that the
                // clerk can correct it. The test then closes the form and answers No to drop the
                // row.
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(d.Q_Titulo_Modalidade->State(), db::DataSetState::Insert);
                dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
                f.Close();
            }
        });
        if (!c.mensagem) ++guardadas;
        EXPECT_EQ(linhas(), guardadas);
        // The Sicoob cases also check what was written: the tax reference 77 survives with code 16
        // and is emptied with 03, read back as a dash. The highest id is the row just stored.
        if (std::string(c.nome).rfind("Sicoob", 0) == 0) {
            EXPECT_EQ(valor(QStringLiteral("SELECT NVL(NUMERO_REFERENCIA_TRIBUTO, '-') FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE "
                                           "WHERE ID_TITULO_PAGAR_MODALIDADE = (SELECT MAX(ID_TITULO_PAGAR_MODALIDADE) FROM "
                                           "PALUN_FIN.TITULO_PAGAR_MODALIDADE)")),
                      std::string(c.codigo) == "16" ? QStringLiteral("77") : QStringLiteral("-"));
        }
        // The row is removed so that the next case again has the full 1000 to launch; with nothing
        // left, the tab's Adiciona is disabled.
        sql(QStringLiteral("DELETE FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo});
        guardadas = 0;
    }
}

// The amount of a changed row counts once: 900 pending with this row's 300 in it, net 1000.
TEST_F(ModalidadesTitulo, AChangedRowCountsItsNewAmountInsteadOfTheOld) {
    linha(1, 600);
    linha(2, 300);
    // With 600 in the other row, 401 would make 1001 and is refused, while 400 makes exactly 1000
    // and is accepted. The refused amount goes first, so the second pass still starts from 300.
    // Were the old 300 counted too, 400 would give 1300 and fail.
    for (const auto& [novo, aceito] : std::initializer_list<std::pair<double, bool>>{{401, false}, {400, true}}) {
        SCOPED_TRACE(novo);
        abre([&](TF_Titulo_Pagar_Detalhe& d) {
            // SpeedButton2 opens the current row for change, so the cursor has to be on row 2
            // before the click.
            ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 2));
            modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& form) {
                auto& f = static_cast<F&>(form);
                modalidade("VALOR").setAsFloat(novo);
                if (!aceito) dialogs().expect(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
                screen::click(f.B_Grava);
                if (!aceito) {
                    // The refused change is dropped with No, otherwise the form would stay open
                    // over the detail.
                    dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
                    f.Close();
                }
            });
            screen::click(d.SpeedButton2);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Read from the database: the refused pass must have left the old 300 in place.
        EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 2")),
                  aceito ? QStringLiteral("400") : QStringLiteral("300"));
    }
    // And a row is deleted from the tab.
    abre([&](TF_Titulo_Pagar_Detalhe& d) {
        // The answer is queued before the click, because the question is asked while the button is
        // being handled. Whichever row is current goes, so just the count is checked.
        dialogs().expect(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        screen::click(d.SpeedButton3);
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 1);
    });
    EXPECT_EQ(linhas(), 1);
}

}  // namespace

namespace {

// The title's payee: a supplier registered on one of the title supplier's accounts, chosen only
// while the title has no modality rows.
TEST_F(ModalidadesTitulo, ThePayeeComesFromTheSuppliersAccounts) {
    // The account belongs to supplier 1, the title's own, and names supplier 2 as payee; both are
    // found through their ID_ENTIDADE. Supplier 3 gets no account, which makes it the refused
    // payee further down.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, TIPO_PESSOA, CODIGO_BANCO, "
                       "CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA, ATIVA, ID_ENTIDADE_FAVORECIDO, TIPO_PESSOA_FAVORECIDO) "
                       "SELECT 801, F1.ID_ENTIDADE, 'J', 341, '0912', '3', '55012', '8', 1, F2.ID_ENTIDADE, 'J' "
                       "FROM PALUN_MAT.FORNECEDOR F1, PALUN_MAT.FORNECEDOR F2 WHERE F1.CODIGO_FORNECEDOR = 1 AND F2.CODIGO_FORNECEDOR = 2"));
    abre([&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.tbFavorecido));
        // The title has no modality rows yet, so the payee may still be chosen.
        ASSERT_TRUE(d.edtFavorecido->isEnabled());
        screen::typeAndLeave(d.edtFavorecido, QStringLiteral("2"));
        EXPECT_EQ(campo("RAZAO_FAVORECIDO").AsString(), valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 2")));
        // The account's parts are joined for display: bank code with bank name, and account 55012
        // with its digit 8. The agency is shown without its digit 3.
        EXPECT_EQ(campo("BANCO_FAV").AsString(), QStringLiteral("341-Itaú Unibanco S.A."));
        EXPECT_EQ(campo("CONTA_CORRENTE_FAV").AsString(), QStringLiteral("55012-8"));
        EXPECT_EQ(campo("AGENCIA_FAVORECIDO_CCE").AsString(), QStringLiteral("0912"));
        EXPECT_EQ(d.lblCNPJ->Caption(), QStringLiteral("CNPJ"));
        EXPECT_EQ(campo("CGC_FAVORECIDO").EditMask(), QStringLiteral("99.999.999/9999-99;0"));
        screen::snapshot(&d, QStringLiteral("titulo_pagar_favorecido"));
        // A supplier on none of the accounts is refused and its data emptied.
        dialogs().expect(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
        // The old code is selected first so that the 3 replaces the 2 instead of making 23 or 32.
        screen::focus(d.edtFavorecido);
        d.edtFavorecido->selectAll();
        screen::type(d.edtFavorecido, QStringLiteral("3"));
        screen::leave();
        // A refused payee must not leave the previous supplier's data beside the new code, and the
        // focus stays in the edit for another try.
        EXPECT_TRUE(campo("RAZAO_FAVORECIDO").IsNull());
        EXPECT_TRUE(d.edtFavorecido->hasFocus());
    });
    EXPECT_TRUE(dialogs().allAnswered());
    // With a modality row the payee stays as it is.
    linha(1, 300);
    // One stored row is enough to lock both ways of choosing a payee, the edit and the search
    // button.
    abre([&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_FALSE(d.edtFavorecido->isEnabled());
        EXPECT_FALSE(d.btnFavorecido->isEnabled());
    });
}

// Slips typed or read on the Santander tab of the detail's own modality form (payment code "30",
// a Bradesco slip type): published slips and their printed typed lines are cut whole, a code
// that cannot be valid is refused before anything is cut. The last slips are built by the
// FEBRABAN rules past the due-date factor's reset (factor 1001, 23/02/2025).
TEST_F(ModalidadesTitulo, ASlipIsCheckedWholeBeforeItIsCut) {
    // A bar code has 44 digits: bank and currency (0019), the general digit (3), the factor
    // (3737), ten digits of amount in cents (0000000100, so 1,00) and 25 free digits.
    const QString kBB = QStringLiteral("00193373700000001000500940144816060680935031");  // 31/12/2007, 1,00
    // The typed line holds the same data in 47 digits: three fields with a check digit each, 10,
    // 11 and 11 long, then the general digit at position 33, the factor and the amount.
    const QString kBBLinha = QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100");
    const QString kBradesco = QStringLiteral("23797404300001240200448056168623793601105800");  // 01/11/2008, 1.240,20
    const QString kBradescoLinha = QStringLiteral("23790.44809 56168.623793 36011.058009 7 40430000124020");
    // The free digits are those of kBradesco; the factor 1001, the amount of 35000 cents and the
    // general digit 2 are what changed.
    const QString kDepois = QStringLiteral("23792100100000350000448056168623793601105800");  // 23/02/2025, 350,00
    const QString kDepoisLinha = QStringLiteral("23790448095616862379336011058009210010000035000");
    const QString kItau = QStringLiteral("34192100000000123451234509876543210987654321");
    const QString kItauLinha = QStringLiteral("34191234540987654321709876543217210000000012345");
    // Raises the digit at a position counted from 1, with 9 going back to 0. Position 5 of
    // kBradesco turns from 7 to 8, which spoils the general digit alone; position 19 turns the
    // amount 1240,20 into 1240,21.
    auto muda = [](QString t, int posicao) {
        t[posicao - 1] = QChar(u'0' + (t[posicao - 1].unicode() - u'0' + 1) % 10);
        return t;
    };
    // Swaps a digit with the next one. In kItauLinha, positions 11 and 12 hold 0 and 9, a swap
    // that the field's modulo 10 digit cannot see: 9 doubled is 18, whose digits add up to 9
    // again. Only the general digit over the whole code can refuse it.
    auto troca = [](QString t, int posicao) {
        std::swap(t[posicao - 1], t[posicao]);
        return t;
    };
    const QString linhaRuim = QStringLiteral("Dac´s da Linha Digitável não conferem!");
    const QString barraRuim = QStringLiteral("Dígito verificador do Código de Barras não confere!");
    // One code entered. The field barras is the bar code expected in the end, so a typed line and
    // the bar code of the same slip must give the same result.
    struct Caso {
        const char* nome;
        int layout;  // 0 bar code (cut by Enter), 1 typed line (cut on leaving)
        QString codigo;
        QString mensagem;  // empty: cut
        QString barras;
        double valor = 0;
        int fator = 0;
    };
    // Accepted codes come first, then those with one thing wrong. In the typed line, positions 33,
    // 35 and 47 are the general digit, the factor and the amount. The line of 48 digits has its
    // own message, because the length is judged apart from the check digits. The sign replaces the
    // first digit of the bar code's amount, so the length stays at 44 and cannot be the reason for
    // the refusal.
    const std::vector<Caso> casos = {
        {"BB bar code", 0, kBB, {}, kBB, 1.00, 3737},
        {"Bradesco bar code", 0, kBradesco, {}, kBradesco, 1240.20, 4043},
        {"bar code past the reset", 0, kDepois, {}, kDepois, 350.00, 1001},
        {"BB typed line as printed", 1, kBBLinha, {}, kBB, 1.00, 3737},
        {"Bradesco typed line as printed", 1, kBradescoLinha, {}, kBradesco, 1240.20, 4043},
        {"typed line past the reset", 1, kDepoisLinha, {}, kDepois, 350.00, 1001},
        {"typed line read with a byte-order mark", 1, QChar(0xFEFF) + kItauLinha, {}, kItau, 123.45, 1000},
        {"general digit off", 1, muda(kDepoisLinha, 33), linhaRuim},
        {"factor digit off", 1, muda(kBradescoLinha.simplified().remove(u' ').remove(u'.'), 35), linhaRuim},
        {"amount digit off", 1, muda(kDepoisLinha, 47), linhaRuim},
        {"0 and 9 swapped in field 2", 1, troca(kItauLinha, 11), linhaRuim},
        {"a letter in the typed line", 1, kItauLinha.left(40) + QLatin1Char('A') + kItauLinha.mid(41), linhaRuim},
        {"48 digits", 1, kItauLinha + QLatin1Char('0'), QStringLiteral("Quantidade de dígitos da Linha Digitável Incorreta!")},
        {"bar code general digit off", 0, muda(kBradesco, 5), barraRuim},
        {"bar code amount digit off, cut by Enter", 0, muda(kBradesco, 19), barraRuim},
        {"a sign in the bar code's amount", 0, kBradesco.left(9) + QStringLiteral("-") + kBradesco.mid(10), barraRuim},
    };
    // Looked up once, outside the loop, because it depends on the paying bank 33 and not on the
    // slip.
    const int item = int(F::ItensFormaLancamento(33).indexOf(QStringLiteral("Liquidação de Títulos do Próprio Banco")));
    ASSERT_GE(item, 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaLinha([&](F& f, TF_Titulo_Pagar_Detalhe&) {
            screen::typeAndLeave(f.DBEdit2, QStringLiteral("33"));
            f.dbFormaLancamentoSantander->setCurrentIndex(item);
            emit f.dbFormaLancamentoSantander->activated(item);
            // Makes sure the choice really gave code 30, since the slips are meant to be tested
            // under that code.
            ASSERT_EQ(modalidade("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("30"));
            // The supplier's bank is 237 for all the cases, including the slips that begin with
            // 001 and 341.
            screen::typeAndLeave(screen::find<QWidget>(&f, QStringLiteral("dbtCodBancoFornSantander")), QStringLiteral("237"));
            // The layout is picked before the code is entered, because it decides how the text is
            // read: as 44 digits or as 47.
            screen::click(f.rgTipoLayoutSantander->Buttons(c.layout));
            // Queued before the edit is entered, as the message comes up while Enter or the change
            // of focus is still being handled.
            if (!c.mensagem.isEmpty()) dialogs().expect(c.mensagem);
            screen::focus(f.edtCodBarSantander);
            // A reader's packet lands in the edit as it comes; the rest is typed.
            if (c.codigo.startsWith(QChar(0xFEFF))) f.ComDataPacketLeitorPacket(nullptr, c.codigo + QStringLiteral("\r\n"));
            else screen::type(f.edtCodBarSantander, c.codigo);
            // Both ways of finishing are covered: a bar code ends with Enter, a typed line when
            // the focus moves away.
            if (c.layout == 0) screen::press(Qt::Key_Return);
            else screen::leave();
            EXPECT_TRUE(dialogs().allAnswered());
            if (c.mensagem.isEmpty()) {
                // Santander keeps the slip's bar code once the edit is left (Enter moves on).
                EXPECT_EQ(modalidade("CODIGO_BARRA_BOLETO").AsString(), c.barras);
                // The free field is what follows the first 19 digits, positions 20 to 44 of the
                // bar code, whichever layout was typed.
                EXPECT_EQ(modalidade("CAMPO_LIVRE").AsString(), c.barras.mid(19));
                EXPECT_DOUBLE_EQ(modalidade("VALOR_DOCUMENTO").AsFloat(), c.valor);
                EXPECT_EQ(modalidade("FATOR_VENCIMENTO").AsInteger(), c.fator);
            } else {
                // After a refusal the focus stays on the code and none of the four columns is
                // filled, not even those whose part of the code was readable.
                EXPECT_TRUE(f.edtCodBarSantander->hasFocus());
                for (const char* coluna : {"CODIGO_BARRA_BOLETO", "CAMPO_LIVRE", "VALOR_DOCUMENTO", "FATOR_VENCIMENTO"})
                    EXPECT_TRUE(modalidade(coluna).IsNull()) << coluna;
            }
            // The edit is emptied so that no refused code is left in it while the form closes; No
            // then drops the unsaved row.
            f.edtCodBarSantander->Clear();
            dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            f.Close();
        });
    }
    // Accepted slips were cut but the row was answered with No as well, so nothing may have
    // reached the table.
    EXPECT_EQ(linhas(), 0);
}

// The payee search takes a % or _ typed by the clerk as the character itself.
// The search dialog's % and _ are LIKE's own wildcards: "0%" finds the name with a zero, "A_B"
// both names with a character between A and B.
TEST_F(ModalidadesTitulo, APayeeSearchTakesWildcardsAsTheyAreTyped) {
    // The two names differ in what a wildcard can reach: one has a real underscore between A and
    // B, the other an X there and a real percent sign after 100.
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'A_B Frios Ltda' WHERE CODIGO_FORNECEDOR = 2"));
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'AXB 100% Carnes Ltda' WHERE CODIGO_FORNECEDOR = 3"));
    // The payee search works on the supplier's accounts, so both renamed suppliers need one to be
    // found at all.
    for (const auto& [id, favorecido] : {std::pair{801, 2}, {802, 3}})
        sql(QStringLiteral("INSERT INTO PALUN_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, TIPO_PESSOA, CODIGO_BANCO, "
                           "CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA, ATIVA, ID_ENTIDADE_FAVORECIDO, TIPO_PESSOA_FAVORECIDO) "
                           "SELECT :1, F1.ID_ENTIDADE, 'J', 341, '0912', '3', '55012', '8', 1, F2.ID_ENTIDADE, 'J' "
                           "FROM PALUN_MAT.FORNECEDOR F1, PALUN_MAT.FORNECEDOR F2 WHERE F1.CODIGO_FORNECEDOR = 1 AND F2.CODIGO_FORNECEDOR = :2"),
            {id, favorecido});
    // The pattern "A_B" fits both names, since the underscore stands for any character, and "A_"
    // fits the start of both. "00%C" finds only "100% Carnes", "Frios%Ltda" only the other name,
    // and "%" alone finds both.
    const struct {
        const char* operador;
        const char* texto;
        int linhas;
    } casos[] = {
        {"Contendo", "A_B", 2}, {"Iniciado", "A_", 2}, {"Contendo", "0%", 1}, {"Contendo", "00%C", 1}, {"Contendo", "%", 2},
        {"Contendo", "Frios%Ltda", 1}, {"Contendo", "B", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.operador << " " << c.texto);
        abre([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->tabBar()->setCurrentIndex(d.PageControl1->indexOf(d.tbFavorecido));
            // Starts at -1, a count no search can give, so the comparison fails if the dialog was
            // never shown.
            int linhas = -1;
            modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
                auto& f = static_cast<TF_PesquisaGlobal5&>(form);
                f.ComboBox2->setCurrentIndex(int(f.ComboBox2->Items().indexOf(QLatin1String(c.operador))));
                f.Word_Search->Clear();
                screen::type(f.Word_Search, QLatin1String(c.texto));
                // Enter starts the search from the edit, so the count on the next line is that of
                // the text just typed.
                screen::press(Qt::Key_Return);
                linhas = f.Query->RecordCount();
                // If Enter already ended the dialog there is nothing to cancel; otherwise it is
                // closed without choosing a payee, so that the click on btnFavorecido can return.
                if (!f.modalDone()) screen::click(f.B_Cancela);
            });
            screen::click(d.btnFavorecido);
            EXPECT_EQ(linhas, c.linhas);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        errors.clear();
    }
}

// Pasted text stops at a memo's limit; a pasted QR code longer than its column is refused with
// the column's length, never stored cut.
TEST_F(ModalidadesTitulo, APastedTextIsNeverCutUnseen) {
    // Two limits that act at different moments: the memo of the key cuts while the text goes in,
    // whereas the QR code is taken whole and judged when the edit is left.
    novaLinha([&](F& f, TF_Titulo_Pagar_Detalhe&) {
        screen::typeAndLeave(f.DBEdit2, QStringLiteral("237"));
        const int item = int(F::ItensFormaLancamento(237).indexOf(QStringLiteral("Pix Transferência")));
        ASSERT_GE(item, 0);
        f.DBCBFormaLancamentoBradesco->setCurrentIndex(item);
        emit f.DBCBFormaLancamentoBradesco->activated(item);
        screen::click(f.cxDBRG_tipo_chave_pix->Buttons(2));  // CPF/CNPJ: 14 characters
        screen::focus(f.DBM_chave_pix);
        // The text goes in as one piece, as a paste does, and not key by key. Of its 18 characters
        // the first 14 stay, and the 9999 at the end falls away in plain sight.
        f.DBM_chave_pix->insertPlainText(QStringLiteral("112223330001819999"));
        EXPECT_EQ(f.DBM_chave_pix->Text(), QStringLiteral("11222333000181"));
        screen::leave();
        EXPECT_EQ(modalidade("CHAVE_PIX").AsString(), QStringLiteral("11222333000181"));

        // Changing the payment form on the same row switches from the key to the QR code, so its
        // memo must now be enabled.
        const int qr = int(F::ItensFormaLancamento(237).indexOf(QStringLiteral("Pix QR-CODE")));
        ASSERT_GE(qr, 0);
        f.DBCBFormaLancamentoBradesco->setCurrentIndex(qr);
        emit f.DBCBFormaLancamentoBradesco->activated(qr);
        ASSERT_TRUE(f.DBM_pix_qrcode->isEnabled());
        // 10 characters and 590 nines make 600, which is 100 more than the column's 500.
        const QString longo = QStringLiteral("0002012658") + QString(590, QLatin1Char('9'));
        screen::focus(f.DBM_pix_qrcode);
        f.DBM_pix_qrcode->insertPlainText(longo);
        // The memo still shows all 600 characters; nothing is refused until the focus leaves.
        EXPECT_EQ(f.DBM_pix_qrcode->Text(), longo);
        screen::leave();
        // The refusal keeps the focus on the memo and the column null, so no shortened code is
        // stored.
        EXPECT_TRUE(f.DBM_pix_qrcode->hasFocus());
        EXPECT_TRUE(modalidade("PIX_QRCODE").IsNull());
        // One error is expected, naming both the length given and the limit, so the clerk knows
        // how much is too much.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.at(0).contains(QStringLiteral("600 caracteres"))) << errors.at(0).toStdString();
        EXPECT_TRUE(errors.at(0).contains(QStringLiteral("máximo 500"))) << errors.at(0).toStdString();
        // This error was expected; it has to be removed because novaLinha checks afterwards that
        // none is left.
        errors.clear();
        // Emptied before closing, so that the overlong text is not in the memo when the form is
        // left.
        f.DBM_pix_qrcode->Clear();
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        f.Close();
    });
    EXPECT_EQ(linhas(), 0);
}

// Each row of the bank table checks a payee with wrong CNPJ digits by its own rule: always, never,
// or but for its exempt codes (HSBC: its tax service type). A row without its cases here fails.
TEST_F(ModalidadesTitulo, EachBankRowChecksThePayeeByItsRule) {
    // One bank, one code and whether a payee with wrong digits is refused. The flag cnab240 tells
    // apart the two table rows of bank 237, which has one for each layout.
    struct Caso {
        int banco;
        bool cnab240;
        const char* codigo;
        std::vector<std::pair<const char*, QVariant>> campos;
        bool recusa;
    };
    // Exempt codes stand beside a checked one: 16 for banks 1 and 275, 17 for 341, 05 for 409. For
    // HSBC the code 03 stays the same and FINALIDADE_DOC decides: 20 is refused, 22 is stored.
    // Banks 33, 41, 356, 422, 637 and 745 are expected to store the row in spite of the wrong
    // digits.
    const std::vector<Caso> casos = {
        {1, false, "03", {}, true},           {1, false, "16", {}, false},
        {33, false, "03", {}, false},         {41, false, "01", {}, false},
        {237, false, "03", {}, true},         {237, true, "03", {}, true},
        {341, false, "03", {}, true},         {341, false, "17", {}, false},
        {356, false, "03", {}, false},        {399, false, "03", {{"CODIGO_BANCO_FORNECEDOR", 1}, {"FINALIDADE_DOC", "20"}}, true},
        {399, false, "03", {{"CODIGO_BANCO_FORNECEDOR", 1}, {"FINALIDADE_DOC", "22"}}, false},
        {409, false, "01", {}, true},         {409, false, "05", {}, false},
        {422, false, "CC", {}, false},        {637, false, "01", {}, false},
        {745, false, "071", {}, false},       {756, false, "03", {}, true},
        {275, false, "03", {}, true},         {275, false, "16", {}, false},
    };
    // Compares the program's own table with the cases by code and layout, so that a bank added
    // there fails here until it has a case.
    for (const BancoModalidade& b : TabelaBancos()) {
        bool tem = false;
        for (const Caso& c : casos) tem = tem || (c.banco == b.codigo && c.cnab240 == (b.leiaute == LeiauteBanco::Cnab240));
        EXPECT_TRUE(tem) << "no case for bank " << b.codigo;
    }
    // These banks are inserted after SetUp filled the folder of the others, so the insert has to
    // bring the folder itself.
    for (const auto& [codigo, nome] : std::initializer_list<std::pair<int, const char*>>{
             {41, "Banrisul"}, {356, "Banco Real S.A."}, {422, "Banco Safra S.A."}, {637, "Banco Sofisa S.A."}, {745, "Banco Citibank S.A."},
             {275, "Banco ABN AMRO Real S.A."}})
        sql(QStringLiteral("INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) "
                           "VALUES (:1, :2, 'CNAB 240', '/financeiro/pagfor/remessa')"),
            {codigo, QString::fromUtf8(nome)});
    sql(QStringLiteral("UPDATE PALUN.CONFIG_PALUN SET VALIDAR_CNPJ_CPF = 1"));
    int guardadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2%3")
                         .arg(c.banco)
                         .arg(QLatin1String(c.codigo), c.banco == 237 && !c.cnab240 ? QStringLiteral(" (CNAB 400)") : QString())
                         .toStdString());
        // The layout is set before the form opens, because it decides which row of the table
        // applies to bank 237: CNAB 400 or CNAB 240. The other banks' cases also run this update,
        // but it changes just the row of 237.
        sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET LEIAUTE_PAGFOR = :1 WHERE CODIGO_BANCO = 237"),
            {c.cnab240 ? QStringLiteral("CNAB 240") : QStringLiteral("CNAB 400")});
        novaLinha([&](F& f, TF_Titulo_Pagar_Detalhe& d) {
            screen::typeAndLeave(f.DBEdit2, QString::number(c.banco));
            modalidade("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(c.codigo));
            modalidade("TIPO_PESSOA_FAVORECIDO").setAsString(QStringLiteral("J"));
            // The right number ends in 81. The twelve digits give the sum 102, remainder 3 by 11,
            // so 8; the second sum is 120, remainder 10, so 1. Ending in 82, it is wrong in its
            // last digit alone.
            modalidade("CNPJ_CPF_FAVORECIDO").setAsString(QStringLiteral("11222333000182"));
            // Set after the bank and the code, so that the values HSBC's rule looks at are those
            // of the case.
            for (const auto& [coluna, v] : c.campos) modalidade(coluna).setValue(db::Variant(v));
            if (c.recusa) dialogs().expect(QStringLiteral("CNPJ do Favorecido inválido !"));
            screen::click(f.B_Grava);
            EXPECT_TRUE(dialogs().allAnswered());
            if (c.recusa) {
                // A refused row must still be in insertion, not stored and not lost; it is then
                // dropped with No.
                EXPECT_EQ(d.Q_Titulo_Modalidade->State(), db::DataSetState::Insert);
                dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
                f.Close();
            }
        });
        if (!c.recusa) ++guardadas;
        // For the exempt cases this is the real check: no message is not enough, the row has to be
        // in the database.
        EXPECT_EQ(linhas(), guardadas);
        sql(QStringLiteral("DELETE FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo});
        guardadas = 0;
    }
}

}  // namespace
