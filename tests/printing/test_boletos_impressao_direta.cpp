// The slip form's direct print ("&Impressão"): every title of the invoices in key 9 gets a new
// bank number and goes to the printer (or the preview) filled the older way; nothing is stored,
// mailed or merged. The filling's differences from the generation are a table of banks.
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/U_Preview.h"
#include "platform/cobranca/CobreBemX.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/report/Report.h"
#include "tests/printing/BoletoFormulario.h"
#include "tests/printing/NotaImpressa.h"
#include "tests/support/Programas.h"

#include <map>
#include <optional>

namespace {

using namespace testing_boletos;

// The slip's fields as the pack holds them when it prints (the processing time left out).
QString campos(const cobranca::TgbTitulo& b) {
    const auto& c = b.Cedente;
    const auto& conta = c.ContaBancaria;
    // Dates and amounts are written in a set format, so that the text can be compared with a
    // stored file.
    auto data = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    auto moeda = [](const cobranca::Moeda& m) { return core::FormatFloat(QStringLiteral("0.00"), core::decimal::toDouble(m)); };
    QStringList l{
        QStringLiteral("Banco=") + conta.Banco.Codigo,
        QStringLiteral("LocalPagamento=") + b.LocalPagamento,
        QStringLiteral("DataVencimento=") + data(b.DataVencimento),
        QStringLiteral("DataDocumento=") + data(b.DataDocumento),
        QStringLiteral("NumeroDocumento=") + b.NumeroDocumento,
        QStringLiteral("NossoNumero=") + b.NossoNumero,
        QStringLiteral("Carteira=") + b.Carteira,
        QStringLiteral("ValorDocumento=") + moeda(b.ValorDocumento),
        QStringLiteral("ValorMoraJuros=") + moeda(b.ValorMoraJuros),
        QStringLiteral("EspecieDocumento=") + QString::number(int(b.EspecieDocumento)),
        QStringLiteral("Cedente.Nome=") + c.Nome,
        QStringLiteral("Cedente.CodigoCedente=") + c.CodigoCedente + QLatin1Char('-') + c.DigitoCodigoCedente,
        QStringLiteral("Cedente.CodigoConvenio=") + c.CodigoConvenio,
        QStringLiteral("Cedente.Cedente7posicoes=") + QString::number(c.Cedente7posicoes),
        QStringLiteral("Agencia=") + conta.CodigoAgencia + QLatin1Char('-') + conta.DigitoAgencia + QStringLiteral(" posto ") +
            conta.PostoAgencia,
        QStringLiteral("Conta=") + conta.NumeroConta + QLatin1Char('-') + conta.DigitoConta,
        QStringLiteral("Sacado=") + b.Sacado.Nome + QStringLiteral(" ") + b.Sacado.NumeroCPFCGC,
        QStringLiteral("LinhaDigitavel=") + b.CodigoBarra.LinhaDigitavel(),
    };
    // One entry for each instruction, in the slip's order, so a missing, repeated or moved line
    // changes the text.
    for (const QString& i : b.Instrucoes) l << QStringLiteral("Instrucao=") + i;
    return l.join(QLatin1Char('\n'));
}

// Runs the whole path of the button on the invoices of the test database, unlike the tests on
// BoletoFormulario, which fill a single row. The printer and the start of other programs are
// replaced by recorders, so a test can tell what would have been printed or launched.
class ImpressaoDireta : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // With the flag at 0 the account gives no warning that its number range is running out, a
        // dialog that no test here expects.
        sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET flag_mensagem = 0 WHERE sequencial_conta_corrente = 2"));
        // Both keys are emptied first, so that the run sees just the two invoices inserted next.
        sql(QStringLiteral("DELETE FROM palun.clausula_in WHERE chave IN (9, 10)"));
        for (int nota : {9001, 9002}) sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (9, :1)"), {nota});
        iniciados = 0;
        // Counts the programs that would be started and answers true, so the calling code carries
        // on as if the start had worked.
        gravador.emplace([this](const QString&, const QStringList&) {
            ++iniciados;
            return true;
        });
        // The previous printer is returned and kept for TearDown(). The recorder reads the form at
        // the moment of printing, because the one slip object is filled again for the next title
        // and would by then hold other values.
        impressora = DefineImpressora([this](report::Report& r) {
            EXPECT_EQ(r.device, report::Device::Printer);
            impressos[form->Seq_Titulo] = campos(form->gbBoleto);
        });
        form.reset(ui::CreateForm<TF_eDocImpressaoBoleto>());
    }
    void TearDown() override {
        // The real printer goes back first, since the recorder reads the form. The form is then
        // released before the database it works on.
        DefineImpressora(std::move(impressora));
        gravador.reset();
        form.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    int conta(const QString& texto) { return banco->conta(texto, {}); }
    // The hidden button, clicked as the form's owner would make it reachable.
    void clicaImpressao() {
        screen::show(*form);
        form->B_ImpressaoLaser->setVisible(true);
        screen::click(form->B_ImpressaoLaser);
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_eDocImpressaoBoleto, screen::Liberador> form;
    std::optional<testing_support::ProgramasGravados> gravador;
    ImpressoraFn impressora;
    int iniciados = 0;
    // Keyed by title, so the slips come out in ascending order of title whatever the order of
    // printing, and the compared text stays stable.
    std::map<double, QString> impressos;
};

// The two invoices have two titles each, 9001 to 9004, so four slips are expected. The test covers
// what is printed and then what must not have happened: no stored slip, no notification, no typed
// line on the titles and no program started.
TEST_F(ImpressaoDireta, ImprimeCadaTituloSemGuardarNemEnviar) {
    EXPECT_EQ(form->B_ImpressaoLaser->text(), QStringLiteral("&Impressão"));
    EXPECT_TRUE(form->B_ImpressaoLaser->isHidden());
    clicaImpressao();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
    ASSERT_EQ(impressos.size(), 4u);
    QStringList todos;
    for (const auto& [titulo, texto] : impressos) {
        // The title's number heads each block, so a difference in the stored text can be traced to
        // its slip.
        todos << QStringLiteral("# %1\n").arg(qint64(titulo)) + texto;
        // The bank numbers come from the server, as for the generation.
        EXPECT_TRUE(texto.contains(QStringLiteral("NossoNumero=") +
                                   db::selectValue(banco->conn(),
                                                   QStringLiteral("SELECT numero_titulo_banco FROM palun_fin.titulo_receber "
                                                                  "WHERE sequencial_titulo_receber = :1"),
                                                   {titulo})
                                       .toString()))
            << texto.toStdString();
    }
    // The complete fields of the four slips are compared with a stored text, so any change in the
    // older way of filling shows here.
    testing_printing::confereGolden(QStringLiteral("boleto_impressao_direta"), todos.join(QStringLiteral("\n\n")) + QLatin1Char('\n'));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber_boleto")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao")), 0);
    // The bank number is saved on the title, as checked above, but the typed line is not: that one
    // belongs to the generation.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE linha_digitavel_boleto IS NOT NULL "
                                   "AND sequencial_titulo_receber BETWEEN 9001 AND 9004")),
              0);
    EXPECT_EQ(iniciados, 0);
}

TEST_F(ImpressaoDireta, ImprimirZeroMostraCadaBoleto) {
    // Without invoice 9002 only the two titles of the other invoice remain, hence the two previews
    // expected below.
    sql(QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 9 AND numero = 9002"));
    // At 0 each slip opens in the preview and none reaches the printer, so impressos stays empty.
    form->Imprimir = 0;
    int previas = 0;
    for (int i = 0; i < 2; ++i)
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
            ++previas;
            f.Close();
        });
    clicaImpressao();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(previas, 2);
    EXPECT_TRUE(impressos.empty());
}

// A CobreBemX account's titles go to the component, each in turn, and the others to the printer.
class ContaDiretaGravada : public cobranca::IContaCobreBemX {
public:
    int MascaraNossoNumero() const override { return 11; }
    // Takes the place of the component's printing and notes the bank number of each document
    // handed over, in the order received.
    void ImprimeBoletosSemPreview() override {
        for (const auto& d : DocumentosCobranca) nossosNumeros << d.NossoNumero;
    }
    // Static because the form creates the account object through the factory and the test never
    // holds it. It therefore outlives the object and has to be cleared before a run.
    static inline QStringList nossosNumeros;
};

TEST_F(ImpressaoDireta, ContaCobreBemXImprimePeloComponente) {
    // Only account 2 is switched to the component, so a single run takes both ways.
    sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET utiliza_cobrebemx = 1 WHERE sequencial_conta_corrente = 2"));
    sql(QStringLiteral("UPDATE palun_fin.parametros SET caminho_imagens_cobrebemx = 'C:\\CBX' WHERE codigo_empresa = 1"));
    ContaDiretaGravada::nossosNumeros.clear();
    auto anterior = cobranca::DefineFabricaContaCobreBemX([] { return std::make_unique<ContaDiretaGravada>(); });
    clicaImpressao();
    // Put back before the checks, so that later tests get the usual factory whatever these give.
    cobranca::DefineFabricaContaCobreBemX(std::move(anterior));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The two documents must arrive in the order in which they were numbered, 9951 before 9952.
    EXPECT_EQ(ContaDiretaGravada::nossosNumeros, (QStringList{QStringLiteral("9951"), QStringLiteral("9952")}));
    EXPECT_EQ(impressos.size(), 2u);
    // Titles 9001 and 9002 are the ones that went to the printer; together with the size of 2 this
    // rules out any other.
    EXPECT_EQ(impressos.count(9001) + impressos.count(9002), 2u);
}

// Unapproved titles and titles with a supplier authorisation print too, but the bank and account
// of every title are checked before the first is numbered.
TEST_F(ImpressaoDireta, RecusasAntesDoPrimeiroNumero) {
    // Each row runs one statement on the fresh data and names the message that stops the run, or
    // none if it prints. The title without a bank is 9003, behind others in the selection, so a
    // check made title by title would already have used numbers before reaching it.
    const struct {
        const char* caso;
        const char* preparo;
        const char* mensagem;  // nullptr: prints
    } casos[] = {
        {"seleção vazia", "DELETE FROM palun.clausula_in WHERE chave = 9", "Não há boletos a serem impressos!"},
        {"autorizado sem banco",
         "UPDATE palun_fin.titulo_receber SET codigo_banco = NULL, supplier_codigo_autorizacao = 'AUT-1' "
         "WHERE sequencial_titulo_receber = 9003",
         "O título referente a nota 4502 não esta relacionado a nenhum banco!"},
        {"não aprovado", "UPDATE palun_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE sequencial_titulo_receber = 9002",
         nullptr},
    };
    int caso = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The framework has already prepared the first case; each later one gets a new database
        // and form. SetUp() does not empty impressos, so a row that prints has to come after the
        // ones that expect it empty.
        if (caso++) {
            TearDown();
            SetUp();
        }
        sql(QString::fromUtf8(c.preparo));
        // The bank's last number is read before the click. Finding the same value after a refusal
        // shows that no number was taken.
        const QString antes = db::selectValue(banco->conn(), QStringLiteral("SELECT numero_boleto FROM palun_fin.banco WHERE codigo_banco = 1"))
                                  .toString();
        if (c.mensagem) dialogs().expect(QString::fromUtf8(c.mensagem));
        clicaImpressao();
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        if (c.mensagem) {
            EXPECT_TRUE(impressos.empty());
            EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT numero_boleto FROM palun_fin.banco WHERE codigo_banco = 1"))
                          .toString(),
                      antes);
        } else {
            EXPECT_EQ(impressos.size(), 4u);
        }
    }
}

// Bank × filling → cedente code, agreement, seven-position flag and name: the direct print takes
// every bank's plain code; the generation its bank's own.
TEST_F(BoletoFormulario, ImpressaoDiretaPreencheCodigosSimples) {
    // The generation pads Santander's code to seven digits, 0012345, where the direct print gives
    // nine, 000012345. For Daycoval the generation takes the bank's own code 778, digit 9 and
    // operation OP1, while the direct print keeps the account's plain values. The seven-position
    // flag for Caixa is raised by the generation alone.
    const struct {
        const char* caso;
        Colunas mudancas;
        const char* geracao;  // code-digit|agreement|7 positions
        const char* direta;
    } casos[] = {
        {"Bradesco", {}, "000012345-6|4455667|0", "000012345-6|4455667|0"},
        {"Daycoval",
         {{"CODIGO_BANCO", "707"}, {"CODIGO_CEDENTE_DAYCOVAL", "'778'"}, {"DIGITO_CEDENTE_DAYCOVAL", "'9'"}, {"OPERACAO_DAYCOVAL", "'OP1'"}},
         "000000778-9|OP1|0", "000012345-6|4455667|0"},
        {"224", {{"CODIGO_BANCO", "224"}, {"OPERACAO_DAYCOVAL", "'OP2'"}}, "000012345-6|OP2|0", "000012345-6|4455667|0"},
        {"Santander curto", {{"CODIGO_BANCO", "33"}}, "0012345-6|4455667|0", "000012345-6|4455667|0"},
        {"Caixa 7 posições", {{"CODIGO_BANCO", "104"}, {"CODIGO_CEDENTE", "'1234567'"}}, "001234567-6|4455667|1",
         "001234567-6|4455667|0"},
        {"246", {{"CODIGO_BANCO", "246"}, {"CODIGO_CONVENIO_PAGAMENTO", "'CV9'"}}, "000012345-6|CV9|0", "000012345-6|4455667|0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The generation runs first on the same slip object, so the direct print also has to
        // replace the bank's own codes left by it.
        for (const auto modo : {TF_eDocImpressaoBoleto::TPreenchimento::Geracao, TF_eDocImpressaoBoleto::TPreenchimento::ImpressaoDireta}) {
            const bool direta = modo == TF_eDocImpressaoBoleto::TPreenchimento::ImpressaoDireta;
            // Cleared before each filling, so that the 1 set by Caixa's generation cannot be what
            // is read after the direct print.
            form->gbBoleto.Cedente.Cedente7posicoes = false;
            abre(c.mudancas);
            // The codes are set before the slip is refused, so they can be compared even when the
            // filling throws.
            try {
                form->preencheBoleto(0, modo);
            } catch (const core::Exception&) {
                // Banks the pack cannot draw still have their fields filled.
            }
            const auto& ced = form->gbBoleto.Cedente;
            EXPECT_EQ(ced.CodigoCedente + QLatin1Char('-') + ced.DigitoCodigoCedente + QLatin1Char('|') + ced.CodigoConvenio +
                          QLatin1Char('|') + QString::number(ced.Cedente7posicoes),
                      QString::fromUtf8(direta ? c.direta : c.geracao))
                << (direta ? "direta" : "geração");
        }
    }
    // The beneficiary name of bank 604 and the agency text are the generation's only.
    form->V_DadosAgenciaBoleto.clear();
    abre({{"CODIGO_BANCO", "604"}});
    try {
        form->preencheBoleto(0, TF_eDocImpressaoBoleto::TPreenchimento::ImpressaoDireta);
    } catch (const core::Exception&) {
    }
    EXPECT_NE(form->gbBoleto.Cedente.Nome, QStringLiteral("Beneficiário Final"));
    EXPECT_EQ(form->V_DadosAgenciaBoleto, QString());
    EXPECT_EQ(form->gbBoleto.Cedente.ContaBancaria.PostoAgencia, QStringLiteral("07"));
}

// Billing method × filling → the printed instruction entries and the eight stored lines.
TEST_F(BoletoFormulario, ImpressaoDiretaInstrucoesPorMetodo) {
    const QString protesto = QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
    const QString ordem = QStringLiteral("***Ordem de pagamento nao quita o boleto***");
    const QString multa = QStringLiteral("Apos o vencimento cobrar 2%");
    // With METODO_E the direct print adds the protest line twice, before and after the payment
    // order notice, while the generation adds it once at the end. With METODO_B the direct print
    // adds nothing, though the generation gives that method a protest line chosen by amount.
    const struct {
        const char* metodo;
        bool direta;
        QStringList instrucoes;
    } casos[] = {
        {"METODO_E", false, {multa, ordem, protesto}},
        {"METODO_E", true, {multa, protesto, ordem, protesto}},
        {"METODO_B", true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.metodo) + (c.direta ? " direta" : " geração"));
        form->Metodo_Faturamento = QString::fromLatin1(c.metodo);
        abre();
        const auto r = form->preencheBoleto(0, c.direta ? TF_eDocImpressaoBoleto::TPreenchimento::ImpressaoDireta
                                                        : TF_eDocImpressaoBoleto::TPreenchimento::Geracao);
        // The whole list is compared, so the order of the entries and the repeated line count too.
        EXPECT_EQ(form->gbBoleto.Instrucoes, c.instrucoes);
        // The direct print stores nothing and returns no instruction lines, whereas the generation
        // returns its eight even without a slip text.
        EXPECT_EQ(r.LinhasInstrucao.size(), c.direta ? 0 : 8);
    }
}

}  // namespace
