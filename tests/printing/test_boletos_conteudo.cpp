// The slip object's bar code and typed line: the due factor with its reset, the free field and
// nosso-número digit of banks 001, 237 and 341, and the refusals of titles that cannot have a slip.
#include "frame/Rotinas.h"
#include "platform/cobranca/CodigoBarra.h"
#include "platform/cobranca/Titulo.h"
#include "platform/core/Exceptions.h"
#include "tests/support/Screen.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace cobranca;

namespace {

QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nenhuma)");
}

struct Conta {
    const char* banco;
    const char* agencia;
    const char* conta;
    const char* carteira;
    const char* convenio;
    const char* nossoNumero;
};

void preenche(TgbTitulo& t, const Conta& c, QDate vencimento, double valor) {
    t.Cedente.ContaBancaria.Banco.Codigo = QString::fromLatin1(c.banco);
    t.Cedente.ContaBancaria.CodigoAgencia = QString::fromLatin1(c.agencia);
    t.Cedente.ContaBancaria.NumeroConta = QString::fromLatin1(c.conta);
    t.Cedente.CodigoConvenio = QString::fromLatin1(c.convenio);
    t.Carteira = QString::fromLatin1(c.carteira);
    t.NossoNumero = QString::fromLatin1(c.nossoNumero);
    t.NumeroDocumento = QStringLiteral("1410-1");
    t.DataVencimento = vencimento;
    t.ValorDocumento = MoedaDe(valor);
}

}  // namespace

TEST(BoletoCodigoBarra, FatorVencimentoComReinicio) {
    const struct {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(2000, 7, 3), 1000},    // first day of the first cycle
        {QDate(2000, 7, 2), -1},      // before it
        {QDate(1997, 10, 7), -1},     // the base date itself
        {QDate(2025, 2, 21), 9999},   // last day of the first cycle
        {QDate(2025, 2, 22), 1000},   // reset
        {QDate(2025, 2, 23), 1001},
        {QDate(2049, 10, 13), 9999},  // last day of the second cycle
        {QDate(2049, 10, 14), -1},
        {QDate(), -1},
    };
    for (const auto& c : casos) EXPECT_EQ(FatorVencimento(c.data), c.fator) << c.data.toString(Qt::ISODate).toStdString();
}

TEST(BoletoCodigoBarra, DigitosPublicadosDosBancos) {
    // Bradesco's manual: wallet 19, number 00000000002 gives 8; remainder 1 gives "P".
    EXPECT_EQ(DigitoNossoNumeroBradesco(QStringLiteral("1900000000002")), QStringLiteral("8"));
    EXPECT_EQ(DigitoNossoNumeroBradesco(QStringLiteral("1900000000001")), QStringLiteral("P"));
    // Itaú's manual: agency 0057, account 12345, wallet 110, number 12345678 -> DAC 8; agency/account -> 7.
    EXPECT_EQ(DigitoModulo10(QStringLiteral("00571234511012345678")), 8);
    EXPECT_EQ(DigitoModulo10(QStringLiteral("005712345")), 7);
    EXPECT_EQ(DigitoModulo10(QStringLiteral("0")), 0);
}

TEST(BoletoCodigoBarra, CodigoELinhaPorBanco) {
    const struct {
        Conta conta;
        QDate vencimento;
        double valor;
        const char* campoLivre;
        const char* inicioLinha;  // the first three fields of the typed line
        const char* nossoNumero;
    } casos[] = {
        // Banco do Brasil, 7-digit agreement, wallet 18: six zeros, agreement + sequence, wallet.
        {{"1", "1584", "210169", "18", "1234567", "25"}, QDate(2026, 12, 20), 1520.37,
         "0000001234567000000002518", nullptr, "12345670000000025"},
        // Bradesco: agency, wallet, number (11), account (7), zero.
        {{"237", "1234", "12345", "19", "", "2"}, QDate(2025, 2, 21), 100.00, "1234190000000000200123450",
         nullptr, "19/00000000002-8"},
        // Itaú, the manual's example: its typed line starts 34191.10121 34567.880058 71234.570001.
        {{"341", "0057", "12345", "110", "", "12345678"}, QDate(2025, 2, 22), 2603.5, "1101234567880057123457000",
         "3419110121345678800587123457000" "1", "110/12345678-8"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta.banco);
        TgbTitulo t;
        preenche(t, c.conta, c.vencimento, c.valor);
        const QString codigo = t.CodigoBarra.Codigo();
        const QString linha = t.CodigoBarra.LinhaDigitavel();
        ASSERT_EQ(codigo.size(), 44);
        ASSERT_EQ(linha.size(), 47);
        EXPECT_TRUE(ValidaCodigoBarras(codigo)) << codigo.toStdString();
        EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << linha.toStdString();
        const QString banco = QString::fromLatin1(c.conta.banco).rightJustified(3, QLatin1Char('0'));
        EXPECT_EQ(codigo.left(4), banco + QLatin1Char('9'));
        EXPECT_EQ(codigo.mid(5, 4).toInt(), FatorVencimento(c.vencimento));
        EXPECT_EQ(codigo.mid(9, 10), QString::number(qRound64(c.valor * 100)).rightJustified(10, QLatin1Char('0')));
        EXPECT_EQ(codigo.mid(19), QString::fromLatin1(c.campoLivre));
        // The typed line carries the whole code: general digit, factor and value at its end.
        EXPECT_EQ(linha.mid(32, 1), codigo.mid(4, 1));
        EXPECT_EQ(linha.mid(33), codigo.mid(5, 14));
        if (c.inicioLinha) {
            EXPECT_EQ(linha.left(32), QString::fromLatin1(c.inicioLinha));
        }
        EXPECT_EQ(t.CodigoBarra.NossoNumeroImpresso(), QString::fromLatin1(c.nossoNumero));
    }
}

TEST(BoletoCodigoBarra, LinhaFormatadaEmCincoCampos) {
    TgbTitulo t;
    preenche(t, {"341", "0057", "12345", "110", "", "12345678"}, QDate(2025, 2, 22), 2603.5);
    const QString f = t.CodigoBarra.LinhaDigitavelFormatada();
    EXPECT_TRUE(f.startsWith(QStringLiteral("34191.10121 34567.880058 71234.570001 "))) << f.toStdString();
    EXPECT_EQ(QString(f).remove(QLatin1Char('.')).remove(QLatin1Char(' ')), t.CodigoBarra.LinhaDigitavel());
}

// One object serves the run: what the next title leaves unset stays, the code follows each title.
TEST(BoletoCodigoBarra, RecalculadoPorTituloMantendoOsDemais) {
    TgbTitulo t;
    preenche(t, {"237", "1234", "12345", "19", "", "2"}, QDate(2026, 12, 20), 100.00);
    t.Cedente.Nome = QStringLiteral("Frigovale");
    const QString primeira = t.CodigoBarra.LinhaDigitavel();
    t.NossoNumero = QStringLiteral("3");
    t.ValorDocumento = MoedaDe(250.10);
    const QString segunda = t.CodigoBarra.LinhaDigitavel();
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(ValidaLinhaDigitavel(segunda));
    EXPECT_EQ(t.CodigoBarra.Codigo().mid(9, 10), QStringLiteral("0000025010"));
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("Frigovale"));
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, QStringLiteral("1234"));
}

TEST(BoletoCodigoBarra, Recusas) {
    const Conta bradesco{"237", "1234", "12345", "19", "", "2"};
    const QDate venc(2026, 12, 20);
    const struct {
        const char* caso;
        std::function<void(TgbTitulo&)> altera;
        QString mensagem;
    } casos[] = {
        // Setting the properties of another bank works; the bar code refuses it.
        {"banco 741", [](TgbTitulo& t) { t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("741"); },
         QStringLiteral("Banco 741 não suportado pelo gerador de boletos.")},
        {"sem vencimento", [](TgbTitulo& t) { t.DataVencimento = QDate(); },
         QStringLiteral("Título 1410-1: vencimento ou valor inválido para boleto.")},
        {"antes do fator 1000", [](TgbTitulo& t) { t.DataVencimento = QDate(2000, 7, 2); },
         QStringLiteral("Título 1410-1: vencimento ou valor inválido para boleto.")},
        {"valor zero", [](TgbTitulo& t) { t.ValorDocumento = MoedaDe(0); },
         QStringLiteral("Título 1410-1: vencimento ou valor inválido para boleto.")},
        {"valor negativo", [](TgbTitulo& t) { t.ValorDocumento = MoedaDe(-5); },
         QStringLiteral("Título 1410-1: vencimento ou valor inválido para boleto.")},
        {"acima do campo", [](TgbTitulo& t) { t.ValorDocumento = MoedaDe(100000000.00); },
         QStringLiteral("Título 1410-1: vencimento ou valor inválido para boleto.")},
        {"nosso número com letra", [](TgbTitulo& t) { t.NossoNumero = QStringLiteral("12A"); },
         QStringLiteral("Nosso número inválido para o banco 237: 12A")},
        {"nosso número longo", [](TgbTitulo& t) { t.NossoNumero = QStringLiteral("123456789012"); },
         QStringLiteral("Nosso número inválido para o banco 237: 123456789012")},
        {"BB sem convênio de 7", [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("001");
             t.Cedente.CodigoConvenio = QStringLiteral("123456");
         },
         QStringLiteral("Nosso número inválido para o banco 001: 2")},
        {"conta longa", [](TgbTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345678"); },
         QStringLiteral("Agência, conta ou carteira inválida para o banco 237.")},
    };
    for (const auto& c : casos) {
        TgbTitulo t;
        preenche(t, bradesco, venc, 100.00);
        EXPECT_NO_THROW(c.altera(t)) << c.caso;
        EXPECT_EQ(mensagemDe([&] { t.CodigoBarra.LinhaDigitavel(); }), c.mensagem) << c.caso;
    }
    // The largest value that fits still makes a slip.
    TgbTitulo t;
    preenche(t, bradesco, venc, 99999999.99);
    EXPECT_EQ(t.CodigoBarra.Codigo().mid(9, 10), QStringLiteral("9999999999"));
}

namespace {

QString pdftotext(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext falhou>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// A slip PDF of banks 001 and 237: one page whose typed line, read back from the PDF, validates.
TEST(BoletoPDF, UmaPaginaComLinhaQueValida) {
    screen::ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Conta contas[] = {{"1", "1584", "210169", "18", "1234567", "25"}, {"237", "1234", "12345", "09", "", "777"}};
    TgbTitulo t;
    t.Cedente.Nome = QStringLiteral("FRIGOVALE ALIMENTOS LTDA");
    t.Sacado.Nome = QStringLiteral("EMPORIO CENTRAL LTDA");
    t.Instrucoes = {QStringLiteral("  "), QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")};
    t.LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    for (const Conta& c : contas) {
        SCOPED_TRACE(c.banco);
        preenche(t, c, QDate(2026, 12, 28), 1234.56);
        const QString arquivo = dir.filePath(QStringLiteral("boleto_%1.pdf").arg(QLatin1String(c.banco)));
        t.GerarPDF(arquivo);
        const QString texto = pdftotext(arquivo);
        const QString formatada = t.CodigoBarra.LinhaDigitavelFormatada();
        EXPECT_EQ(texto.count(formatada), 2) << texto.toStdString();  // receipt and compensation slip
        EXPECT_EQ(texto.count(QLatin1Char('\f')), 1);                  // one page
        EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56")));
        EXPECT_TRUE(texto.contains(QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")));
        EXPECT_TRUE(texto.contains(t.CodigoBarra.NossoNumeroImpresso()));
        const QRegularExpression re(QStringLiteral("\\d{5}\\.\\d{5} \\d{5}\\.\\d{6} \\d{5}\\.\\d{6} \\d \\d{14}"));
        const QString lida = re.match(texto).captured(0).remove(QLatin1Char('.')).remove(QLatin1Char(' '));
        EXPECT_TRUE(ValidaLinhaDigitavel(lida)) << lida.toStdString();
    }
    // An unsupported bank gets its message and no file.
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("104");
    const QString arquivo = dir.filePath(QStringLiteral("boleto_104.pdf"));
    EXPECT_EQ(mensagemDe([&] { t.GerarPDF(arquivo); }), QStringLiteral("Banco 104 não suportado pelo gerador de boletos."));
    EXPECT_FALSE(QFile::exists(arquivo));
}
