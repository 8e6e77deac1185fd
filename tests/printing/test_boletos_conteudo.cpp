// The slip object's bar code and typed line: the due factor with its reset, the free field and
// nosso-número digit of every bank of the table, and the refusals of titles that cannot have a slip.
#include "frame/Rotinas.h"
#include "platform/cobranca/Bancos.h"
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

// Runs f and hands back the text of the core::Exception it throws, so a refusal can be compared as
// a plain string. An exception of another type passes through to gtest. When nothing is thrown the
// result is "(nenhuma)", which matches no expected message and makes the failed comparison
// readable.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nenhuma)");
}

// Filled by position in the tests' braces, so the order of the fields matters: bank, agency,
// account, wallet, agreement, own number. The bank may come without its zeros ("1", "33"), as the
// expected codes hold it padded to three digits. An agreement that does not apply is "".
struct Conta {
    const char* banco;
    const char* agencia;
    const char* conta;
    const char* carteira;
    const char* convenio;
    const char* nossoNumero;
};

// Writes the fields listed here and touches no others. Beneficiary code, account and agency
// digits, contract and instalment keep what they had, so a test that needs them sets them after
// this call, and a second call on the same object replaces account, number, due date and value
// together.
void preenche(TgbTitulo& t, const Conta& c, QDate vencimento, double valor) {
    t.Cedente.ContaBancaria.Banco.Codigo = QString::fromLatin1(c.banco);
    t.Cedente.ContaBancaria.CodigoAgencia = QString::fromLatin1(c.agencia);
    t.Cedente.ContaBancaria.NumeroConta = QString::fromLatin1(c.conta);
    t.Cedente.CodigoConvenio = QString::fromLatin1(c.convenio);
    t.Carteira = QString::fromLatin1(c.carteira);
    t.NossoNumero = QString::fromLatin1(c.nossoNumero);
    // The refusals for a bad due date or value quote this number, and Itaú's wallet 198 puts its
    // digits in the free field, so changing it changes expected texts in several tests.
    t.NumeroDocumento = QStringLiteral("1410-1");
    t.DataVencimento = vencimento;
    t.ValorDocumento = MoedaDe(valor);
}

// Bank slips as printed (Banco do Brasil and Bradesco layouts): bar code and its typed line.
const QString kBarrasBB = QStringLiteral("00193373700000001000500940144816060680935031");
// The same digits as the bar code in another order. 0019 and the free field's 05009 take digit 5,
// then 4014481606 takes 9 and 0680935031 takes 4. After these come the general digit 3, the factor
// 3737 and the value 0000000100.
const QString kLinhaBB = QStringLiteral("00190500954014481606906809350314337370000000100");
const QString kBarrasBradesco = QStringLiteral("23797404300001240200448056168623793601105800");
const QString kLinhaBradesco = QStringLiteral("23790448095616862379336011058009740430000124020");

// The text with the digit at position (1-based) moved one up.
QString umDigitoAcima(const QString& texto, int posicao) {
    QString r = texto;
    // A 9 wraps to 0, so the text keeps its length and stays all digits, and what a changed text
    // tests is the check digit alone. The position must exist and hold a digit. Position 5 of the
    // Banco do Brasil code turns its general digit 3 into 4.
    r[posicao - 1] = QChar(u'0' + (r[posicao - 1].unicode() - u'0' + 1) % 10);
    return r;
}

}  // namespace

// Position 5 is the general digit, worked out by modulo 11 over the other 43 digits with weights 2
// to 9 from the right. For the Banco do Brasil code the weighted sum is 712, the remainder 8 and
// the digit 3. One more in the value's last digit, position 19, adds 3: the sum 715 leaves 0 and
// the 3 no longer fits. Wrong lengths, a letter and an empty text must return false, not throw.
TEST(BoletoCodigoBarra, ValidaCodigosBarras) {
    const struct {
        const char* caso;
        QString codigo;
        bool valido;
    } casos[] = {
        {"BB", kBarrasBB, true},
        {"Bradesco", kBarrasBradesco, true},
        {"BB, check digit off", umDigitoAcima(kBarrasBB, 5), false},
        {"BB, value digit off", umDigitoAcima(kBarrasBB, 19), false},
        {"Bradesco, free field digit off", umDigitoAcima(kBarrasBradesco, 44), false},
        {"43 digits", kBarrasBB.left(43), false},
        {"45 digits", kBarrasBB + QLatin1Char('0'), false},
        {"a letter", kBarrasBB.left(10) + QLatin1Char('x') + kBarrasBB.mid(11), false},
        {"empty", QString(), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        EXPECT_EQ(ValidaCodigoBarras(c.codigo), c.valido) << c.caso;
    }
}

// Three fields end in their own modulo 10 digit, at positions 10, 21 and 32. The digits from 33 on
// have none, so a wrong general digit or value still passes. A true result here therefore does not
// prove the value; the tests below compare the bar code as well. The input must be the 47 bare
// digits, without dots or blanks.
TEST(BoletoCodigoBarra, ValidaLinhasDigitaveis) {
    const struct {
        const char* caso;
        QString linha;
        bool valida;
    } casos[] = {
        {"BB", kLinhaBB, true},
        {"Bradesco", kLinhaBradesco, true},
        {"field 1 digit off", umDigitoAcima(kLinhaBB, 10), false},
        {"field 2 content off", umDigitoAcima(kLinhaBB, 15), false},
        {"field 3 digit off", umDigitoAcima(kLinhaBradesco, 32), false},
        {"general digit is not checked", umDigitoAcima(kLinhaBB, 33), true},
        {"value is not checked", umDigitoAcima(kLinhaBB, 47), true},
        {"46 digits", kLinhaBB.left(46), false},
        {"with the printed dots and blanks", QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        EXPECT_EQ(ValidaLinhaDigitavel(c.linha), c.valida) << c.caso;
    }
}

// The factor counts days from 7 October 1997 and is used from 1000 to 9999. The day after 9999
// starts again at 1000, so 3 July 2000 and 22 February 2025 share a factor and the factor alone
// does not tell the date. Dates outside the two cycles, and a null date, give -1.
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
    // Weights 2 to 7 from the right over 1900000000001: 1x2, 9x7 and 1x2 make 67, which leaves 1,
    // and 11 - 1 = 10 has no single digit, hence "P". With a final 2 the sum is 69, the remainder
    // 3 and the digit 8. The letter is why this function returns text and the modulo 10 one a
    // number.
    EXPECT_EQ(DigitoNossoNumeroBradesco(QStringLiteral("1900000000001")), QStringLiteral("P"));
    // Itaú's manual: agency 0057, account 12345, wallet 110, number 12345678 -> DAC 8; agency/account -> 7.
    EXPECT_EQ(DigitoModulo10(QStringLiteral("00571234511012345678")), 8);
    // Weights 2 and 1 alternate from the right and a two-digit product counts as the sum of its
    // digits: 1+4+6+2+2+7+1 = 23, and 7 more reach 30.
    EXPECT_EQ(DigitoModulo10(QStringLiteral("005712345")), 7);
    // A sum that is already a multiple of ten must give 0, not 10.
    EXPECT_EQ(DigitoModulo10(QStringLiteral("0")), 0);
}

// The due dates of the Bradesco and Itaú rows lie on either side of the factor's reset, 9999 and
// 1000, so the whole code is built once with each. Expected free fields are written out by hand,
// while the bank, factor and value parts are worked out again from the row.
TEST(BoletoCodigoBarra, CodigoELinhaPorBanco) {
    const struct {
        Conta conta;
        QDate vencimento;
        double valor;
        // The 25 digits from position 20 on. For Itaú they read 110, 12345678, digit 8, agency
        // 0057, account 12345, digit 7 and 000; the 8 and the 7 are the ones checked in the test
        // above.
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
        // The sizes are asserted, not just expected, because the checks below cut both texts by
        // position and would report confusing differences on a shorter one.
        ASSERT_EQ(codigo.size(), 44);
        ASSERT_EQ(linha.size(), 47);
        EXPECT_TRUE(ValidaCodigoBarras(codigo)) << codigo.toStdString();
        EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << linha.toStdString();
        const QString banco = QString::fromLatin1(c.conta.banco).rightJustified(3, QLatin1Char('0'));
        EXPECT_EQ(codigo.left(4), banco + QLatin1Char('9'));
        // The row due on 20 December 2026 gives 1666: 666 days after the reset's 1000.
        EXPECT_EQ(codigo.mid(5, 4).toInt(), FatorVencimento(c.vencimento));
        // The value goes in as cents over ten digits, 1520.37 as 0000152037. The product is
        // rounded because a double may land just under the whole number and a plain cut would then
        // lose a cent.
        EXPECT_EQ(codigo.mid(9, 10), QString::number(qRound64(c.valor * 100)).rightJustified(10, QLatin1Char('0')));
        EXPECT_EQ(codigo.mid(19), QString::fromLatin1(c.campoLivre));
        // The typed line carries the whole code: general digit, factor and value at its end.
        EXPECT_EQ(linha.mid(32, 1), codigo.mid(4, 1));
        EXPECT_EQ(linha.mid(33), codigo.mid(5, 14));
        if (c.inicioLinha) {
            // The three fields are 10, 11 and 11 digits long and share the free field as 5, 10 and
            // 10. For Itaú 11012, 3456788005 and 7123457000 get the digits 1, 8 and 1. Rows with
            // nullptr have no typed line to compare and rely on the validation above.
            EXPECT_EQ(linha.left(32), QString::fromLatin1(c.inicioLinha));
        }
        EXPECT_EQ(t.CodigoBarra.NossoNumeroImpresso(), QString::fromLatin1(c.nossoNumero));
    }
}

// The bank's printed digit is worked out from its code, a remainder giving 10 or 11 written 0.
TEST(BoletoCodigoBarra, DigitoDeCadaBanco) {
    // Weights 2, 3, 4 from the right. 237 sums 14+9+8 = 31, remainder 9, digit 2. 104 sums 12,
    // remainder 1, which gives 10, and 224 sums 22, remainder 0, which gives 11; both are printed
    // as 0.
    const struct {
        const char* banco;
        const char* impresso;
    } casos[] = {{"001", "001-9"}, {"033", "033-7"}, {"104", "104-0"}, {"224", "224-0"}, {"237", "237-2"},
                 {"246", "246-1"}, {"341", "341-7"}, {"399", "399-9"}, {"422", "422-7"}, {"453", "453-7"},
                 {"604", "604-1"}, {"643", "643-2"}, {"707", "707-2"}, {"756", "756-0"}};
    // Ties this list to the table: a bank added to one and not to the other stops the test here,
    // and the lookups below catch a code exchanged for another.
    ASSERT_EQ(BancosBoleto().size(), std::size(casos));
    for (const auto& c : casos) {
        EXPECT_NE(BancoBoleto(QString::fromLatin1(c.banco)), nullptr) << c.banco;
        EXPECT_EQ(CodigoBancoImpresso(QString::fromLatin1(c.banco)), QString::fromLatin1(c.impresso));
    }
    // A bank outside the table comes back as a null pointer, which a caller has to test before
    // using the result.
    EXPECT_EQ(BancoBoleto(QStringLiteral("741")), nullptr);
    // Banks 107 and 741 issue their slips as Bradesco.
    EXPECT_EQ(CodigoBancoEmissor(QStringLiteral("741")), QStringLiteral("237"));
    EXPECT_EQ(CodigoBancoEmissor(QStringLiteral("107")), QStringLiteral("237"));
    // A code without a substitute comes back exactly as given; "33" is not padded to "033".
    EXPECT_EQ(CodigoBancoEmissor(QStringLiteral("33")), QStringLiteral("33"));
}

// Every bank of the table: its free field and printed number for the wallets and agreements the
// accounts use; the 44 digits and the typed line always pass the FEBRABAN checks.
TEST(BoletoCodigoBarra, CampoLivreDeCadaBanco) {
    // Each row carries a function instead of a plain Conta because several banks read fields that
    // preenche does not set. The functions pass a null date and a zero value; the loop puts in the
    // real ones afterwards.
    const struct {
        const char* caso;
        std::function<void(TgbTitulo&)> conta;
        const char* campoLivre;
        const char* nossoNumero;
    } casos[] = {
        {"001, convênio de 4",
         [](TgbTitulo& t) { preenche(t, {"1", "1584", "210169", "18", "1234", "25"}, {}, 0); },
         "1234000002515840021016918", "12340000025-9"},
        {"001, convênio de 6",
         [](TgbTitulo& t) { preenche(t, {"1", "1584", "210169", "18", "123456", "25"}, {}, 0); },
         "1234560002515840021016918", "12345600025-4"},
        {"001, convênio de 6 com número de 17 (serviço 21)",
         [](TgbTitulo& t) { preenche(t, {"1", "1584", "210169", "16", "123456", "1234567"}, {}, 0); },
         "1234560000000000123456721", "00000000001234567"},
        {"341, carteira com documento e cliente",
         [](TgbTitulo& t) {
             // Wallet 198 replaces agency and account in the free field: 198, 12345678, then
             // 0014101 from document 1410-1, then client 12345, digit 8 and a final 0. That 8
             // covers the digits before it. The 3 in the printed number is another sum, taken over
             // agency, account, wallet and number.
             preenche(t, {"341", "0057", "12345", "198", "", "12345678"}, {}, 0);
             // Nine characters go in and the free field has five places for the client, so the
             // leading zeros drop out.
             t.Cedente.CodigoCedente = QStringLiteral("000012345");
         },
         "1981234567800141011234580", "198/12345678-3"},
        {"399, CNR com vencimento",
         [](TgbTitulo& t) {
             // Free field: beneficiary 3517304, the number padded to 13 digits, then 3546 and a
             // final 2. The 3546 is the due date, day 354 of a year ending in 6, so this row
             // depends on the date the loop sets.
             preenche(t, {"399", "1234", "12345", "CNR", "", "239104761"}, {}, 0);
             t.CobrancaRegistrada = false;
             // Shows up in the printed number, where 239104761 is followed by check digit 9, this
             // 4 and a second check digit 0.
             t.TipoIdentificadorBoleto = QStringLiteral("4");
             t.Cedente.CodigoCedente = QStringLiteral("003517304");
         },
         "3517304000023910476135462", "239104761940"},
        // HSBC's manual: registered number 1111122222 has digit 5.
        {"399, CSB",
         [](TgbTitulo& t) {
             preenche(t, {"399", "1234", "12345", "CSB", "", "1111122222"}, {}, 0);
             // The account takes seven places after the agency: 12345 and these two digits make
             // 1234567. The number with its digit 5 comes before them and 001 closes the field.
             t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("67");
         },
         "1111122222512341234567001", "1111122222-5"},
        // The Santander manual's example: beneficiary 0282033, number 566612457800 with digit 2.
        {"033",
         [](TgbTitulo& t) {
             preenche(t, {"33", "3344", "130001234", "102", "", "566612457800"}, {}, 0);
             // The free field starts with 9 and these seven digits, then the number with its digit
             // 2, a 0 and wallet 102. Agency and account are filled in but do not appear in it.
             t.Cedente.CodigoCedente = QStringLiteral("0282033");
         },
         "9028203356661245780020102", "566612457800 2"},
        // Caixa's manual: beneficiary 005507 has digit 7.
        {"104, beneficiário de 6",
         [](TgbTitulo& t) {
             preenche(t, {"104", "1234", "5678", "RG", "", "19"}, {}, 0);
             // Cut to the six digits 005507, followed by their own check digit 7. The printed
             // number 14000000000000019 is then spread out: 000, its 1, 000, its 4, and 000000019.
             // A digit over the first 24 places, here 0, ends the field.
             t.Cedente.CodigoCedente = QStringLiteral("000005507");
         },
         "0055077000100040000000190", "14000000000000019-7"},
        {"104, beneficiário de 7",
         [](TgbTitulo& t) {
             preenche(t, {"104", "1234", "5678", "RG", "", "19"}, {}, 0);
             t.Cedente.CodigoCedente = QStringLiteral("1234567");
             // With seven positions the beneficiary fills the place its check digit would take, so
             // 1234567 stands without one. The rest of the layout is unchanged, but the closing
             // digit becomes 7 because the digits before it differ.
             t.Cedente.Cedente7posicoes = true;
         },
         "1234567000100040000000197", "14000000000000019-7"},
        // Sicoob's manual: cooperative 0001, customer 1-9, number 0000021 has digit 8.
        {"756",
         [](TgbTitulo& t) {
             preenche(t, {"756", "0001", "12345", "1", "", "21"}, {}, 0);
             t.Cedente.CodigoCedente = QStringLiteral("000000001");
             // Customer and digit are joined and padded, giving 0000019. The free field reads
             // wallet 1, cooperative 0001, 01, 0000019, number 0000021 with digit 8, and the
             // instalment 001.
             t.Cedente.DigitoCodigoCedente = QStringLiteral("9");
             t.Parcela = QStringLiteral("001");
         },
         "1000101000001900000218001", "0000021-8"},
        {"422",
         [](TgbTitulo& t) {
             preenche(t, {"422", "0400", "500012", "02", "", "11"}, {}, 0);
             t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("1");
             // Both digits enter the free field: 7, agency 0400 with 1, account 500012 with 3
             // padded to nine places, number 11 with its digit 6 padded to nine, and a closing 2.
             t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("3");
         },
         "7040010050001230000001162", "00000011-6"},
        {"453",
         [](TgbTitulo& t) {
             preenche(t, {"453", "0123", "55555", "CS-46", "", "1234"}, {}, 0);
             // The contract identifies the account here: type 12, number 3456789 and digit 0 open
             // the free field, then come 000001234, its digit 3, agency 0123 and a 0. The account
             // 55555 does not appear.
             t.Cedente.ContaBancaria.TipoContrato = QStringLiteral("12");
             t.Cedente.ContaBancaria.NumeroContrato = QStringLiteral("3456789");
             t.Cedente.ContaBancaria.DigitoContrato = QStringLiteral("0");
         },
         "1234567890000001234301230", "000001234-3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TgbTitulo t;
        c.conta(t);
        // Set after the row's function, since preenche inside it has just written a null date and
        // a zero value, which the bar code refuses.
        t.DataVencimento = QDate(2026, 12, 20);
        t.ValorDocumento = MoedaDe(1520.37);
        const QString codigo = t.CodigoBarra.Codigo();
        EXPECT_EQ(codigo.mid(19), QString::fromLatin1(c.campoLivre));
        EXPECT_EQ(t.CodigoBarra.NossoNumeroImpresso(), QString::fromLatin1(c.nossoNumero));
        EXPECT_TRUE(ValidaCodigoBarras(codigo)) << codigo.toStdString();
        EXPECT_TRUE(ValidaLinhaDigitavel(t.CodigoBarra.LinhaDigitavel()));
        // Each conversion undoes the other.
        EXPECT_EQ(CodigoBarrasDaLinha(t.CodigoBarra.LinhaDigitavel()), codigo);
        // Going from the line to the code drops the three field digits and moves the general
        // digit, factor and value back to the front; going the other way has to work the field
        // digits out again. Equality both ways shows that neither conversion loses a digit.
        EXPECT_EQ(LinhaDigitavelDoCodigo(CodigoBarrasDaLinha(t.CodigoBarra.LinhaDigitavel())), t.CodigoBarra.LinhaDigitavel());
        EXPECT_EQ(codigo.left(3), CodigoBancoTitulo(t));
    }
    // The banks whose slips carry the account's operation or agreement: agency, wallet, operation, number.
    for (const char* banco : {"707", "224", "246", "643", "604"}) {
        SCOPED_TRACE(banco);
        TgbTitulo t;
        preenche(t, {banco, "0001", "12345", "121", "1234567", "123"}, QDate(2026, 12, 20), 1520.37);
        // One layout for the five banks: agency 0001, wallet 121, operation 1234567, number
        // 0000000123 and digit 3. The account 12345 is not written in it.
        EXPECT_EQ(t.CodigoBarra.Codigo().mid(19), QStringLiteral("0001121123456700000001233"));
        EXPECT_EQ(t.CodigoBarra.NossoNumeroImpresso(), QStringLiteral("121/0000000123-3"));
        EXPECT_TRUE(ValidaLinhaDigitavel(t.CodigoBarra.LinhaDigitavel()));
    }
}

// The registered number's digit takes weights 2 to 7 (the unregistered one's go to 9): the two part
// from seven digits on.
TEST(BoletoCodigoBarra, DigitoHSBCRegistrado) {
    // The numbers run from one to ten digits so that each weight is used. For 1234567 the seventh
    // digit goes back to weight 2: the sum is 106, the remainder 7 and the digit 4, while a weight
    // of 8 there would give 9. Remainders 0 (4712, sum 55) and 1 (2000000001, sum 12) both become
    // digit 0.
    const struct {
        const char* numero;
        char digito;
    } casos[] = {
        {"7", '8'},          {"58", '2'},         {"903", '2'},        {"4712", '0'},
        {"65031", '5'},      {"998877", '7'},     {"1234567", '4'},    {"23456789", '6'},
        {"876543210", '4'},  {"9999999999", '5'}, {"2000000001", '0'}, {"1111122222", '5'},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        TgbTitulo t;
        preenche(t, {"399", "1234", "12345", "CSB", "", c.numero}, QDate(2026, 12, 20), 10.00);
        const QString numero = QString::fromLatin1(c.numero).rightJustified(10, QLatin1Char('0'));
        EXPECT_EQ(t.CodigoBarra.NossoNumeroImpresso(), numero + QLatin1Char('-') + QLatin1Char(c.digito));
        // The free field opens with the same ten digits and check digit that are printed, so a
        // slip whose printed number and bar code disagree fails here.
        EXPECT_EQ(t.CodigoBarra.Codigo().mid(19, 11), numero + QLatin1Char(c.digito));
        EXPECT_TRUE(ValidaCodigoBarras(t.CodigoBarra.Codigo()));
    }
}

// Banco do Brasil's 17-digit number of a 6-digit agreement only on the wallets without registration.
TEST(BoletoCodigoBarra, NumeroLongoDoBBSoNasCarteirasSemRegistro) {
    for (const char* carteira : {"16", "18"}) {
        TgbTitulo t;
        preenche(t, {"1", "1584", "210169", carteira, "123456", "1234567"}, QDate(2026, 12, 20), 10.00);
        // Agreement 123456, the number padded to 17 digits and the closing 21. The wallet does not
        // appear, so 16 and 18 must give the same field.
        EXPECT_EQ(t.CodigoBarra.Codigo().mid(19), QStringLiteral("1234560000000000123456721")) << carteira;
    }
    TgbTitulo t;
    preenche(t, {"1", "1584", "210169", "17", "123456", "1234567"}, QDate(2026, 12, 20), 10.00);
    // preenche accepts the title; the refusal comes when the code is worked out. The message names
    // the agreement, the wallet and both lengths so the user can tell which of them to correct.
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra.Codigo(); }),
              QStringLiteral("Nosso número inválido para o banco 001: o convênio 123456 do Banco do Brasil, de 6 dígitos, aceita na "
                             "carteira 17 nosso número de até 5 dígitos e o número tem 7 (o número de 17 dígitos é só das carteiras 16 "
                             "e 18, sem registro)"));
    // Five digits keep the 11-digit number on any wallet.
    preenche(t, {"1", "1584", "210169", "17", "123456", "12345"}, QDate(2026, 12, 20), 10.00);
    // The agreement and the five digits make 12345612345. With weights 9 down to 2 from the right
    // the sum is 212 and the remainder, 3, is the digit. The object that has just refused a title
    // goes on to serve this one.
    EXPECT_EQ(t.CodigoBarra.NossoNumeroImpresso(), QStringLiteral("12345612345-3"));
}

// Clearing the object between titles leaves nothing of the previous one.
TEST(BoletoCodigoBarra, LimpaApagaOTituloAnterior) {
    TgbTitulo t;
    preenche(t, {"237", "1234", "12345", "19", "", "2"}, QDate(2026, 12, 20), 100.00);
    t.SacadoAvalista.Nome = QStringLiteral("FRIGOVALE FILIAL");
    t.SacadoAvalista.NumeroCPFCGC = QStringLiteral("07345612800010");
    // Deliberately not the value Limpa puts back, edDuplicataMercantil; otherwise the check on it
    // below would pass even if the field were left alone.
    t.EspecieDocumento = edFatura;
    t.Instrucoes << QStringLiteral("PROTESTAR");
    t.Cedente.EnderecoCedente = QStringLiteral("RUA A");
    t.Limpa();
    EXPECT_TRUE(t.SacadoAvalista.Nome.isEmpty());
    EXPECT_TRUE(t.SacadoAvalista.NumeroCPFCGC.isEmpty());
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    EXPECT_TRUE(t.Instrucoes.isEmpty());
    EXPECT_TRUE(t.Cedente.EnderecoCedente.isEmpty());
    EXPECT_TRUE(t.Cedente.ContaBancaria.Banco.Codigo.isEmpty());
    EXPECT_TRUE(t.ValorDocumento.isZero());
}

// The instructions wrap into the box's lines: a long bank text keeps every word, a blank entry is
// a blank line, and the box holds at most ten lines.
TEST(BoletoCodigoBarra, InstrucoesQuebradasNasLinhasDaCaixa) {
    // The bar code tests run without a Qt application; this one and the PDF tests start it first.
    screen::ensureApplication();
    TgbTitulo t;
    const QString longo = QStringLiteral(
        "Após o vencimento cobrar multa de R$ 30,48 e mora de R$ 0,51 ao dia. Sujeito a protesto após 5 dias do "
        "vencimento. Não receber após 30 dias do vencimento. Pagamento por ordem de pagamento não quita o boleto.");
    t.Instrucoes = {QStringLiteral("  "), longo};
    const QStringList linhas = t.InstrucoesImpressas();
    // The blank entry plus a text too long for one line: fewer than three lines would mean that
    // nothing was wrapped, and the checks below would prove little.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_TRUE(linhas.first().isEmpty());
    // Joining the pieces with single blanks gives the text back, so lines break at blanks and no
    // word is cut, dropped or repeated.
    EXPECT_EQ(linhas.mid(1).join(QLatin1Char(' ')), longo);
    for (const QString& l : linhas) EXPECT_LE(l.size(), 110) << l.toStdString();
    t.Instrucoes.clear();
    for (int i = 0; i < 14; ++i) t.Instrucoes << QStringLiteral("Linha %1").arg(i);
    // Fourteen entries go in and the surplus is left out without an error, so a caller with more
    // than ten lines gets no warning.
    EXPECT_EQ(t.InstrucoesImpressas().size(), 10);
}

TEST(BoletoCodigoBarra, LinhaFormatadaEmCincoCampos) {
    TgbTitulo t;
    preenche(t, {"341", "0057", "12345", "110", "", "12345678"}, QDate(2025, 2, 22), 2603.5);
    const QString f = t.CodigoBarra.LinhaDigitavelFormatada();
    EXPECT_TRUE(f.startsWith(QStringLiteral("34191.10121 34567.880058 71234.570001 "))) << f.toStdString();
    // Formatting adds dots and blanks and nothing else: with them removed the text is the bare
    // typed line again, which is the form ValidaLinhaDigitavel accepts.
    EXPECT_EQ(QString(f).remove(QLatin1Char('.')).remove(QLatin1Char(' ')), t.CodigoBarra.LinhaDigitavel());
}

// One object serves the run: what the next title leaves unset stays, the code follows each title.
TEST(BoletoCodigoBarra, RecalculadoPorTituloMantendoOsDemais) {
    TgbTitulo t;
    preenche(t, {"237", "1234", "12345", "19", "", "2"}, QDate(2026, 12, 20), 100.00);
    t.Cedente.Nome = QStringLiteral("Frigovale");
    const QString primeira = t.CodigoBarra.LinhaDigitavel();
    // Only the number and the value change, with no call to announce it. The code has to be worked
    // out from the present fields on each request; a result kept from the first title would fail
    // the comparisons below.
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
    // A title that does make a slip. Each case spoils it in its own way, so the message expected
    // can be put down to that change.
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
        {"BB com convênio de 5", [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("001");
             // An agreement of 4, 6 or 7 digits selects the layout of number and free field; five
             // digits match none of them.
             t.Cedente.CodigoConvenio = QStringLiteral("12345");
         },
         QStringLiteral("Convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos: 12345")},
        {"BB, convênio de 4 e sequência de 8", [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("001");
             t.Cedente.CodigoConvenio = QStringLiteral("1234");
             // A 4-digit agreement leaves seven places for the sequence in the 11-digit number, as
             // in 1234 0000025, so eight digits do not fit.
             t.NossoNumero = QStringLiteral("12345678");
         },
         QStringLiteral("Nosso número inválido para o banco 001: 12345678")},
        {"Sicoob com carteira de 2", [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("756");
             // The wallet has a single place in this bank's free field, so a wallet of two digits
             // is refused, not cut.
             t.Carteira = QStringLiteral("10");
         },
         QStringLiteral("Agência, conta ou carteira inválida para o banco 756.")},
        {"Rural sem contrato", [](TgbTitulo& t) { t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("453"); },
         QStringLiteral("Agência, conta ou carteira inválida para o banco 453.")},
        {"conta longa", [](TgbTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345678"); },
         QStringLiteral("Agência, conta ou carteira inválida para o banco 237.")},
    };
    for (const auto& c : casos) {
        TgbTitulo t;
        preenche(t, bradesco, venc, 100.00);
        // Assigning a bad value must not throw; it is reported when the line is requested. A fresh
        // title for each case keeps one change from reaching the next.
        EXPECT_NO_THROW(c.altera(t)) << c.caso;
        EXPECT_EQ(mensagemDe([&] { t.CodigoBarra.LinhaDigitavel(); }), c.mensagem) << c.caso;
    }
    // The largest value that fits still makes a slip.
    TgbTitulo t;
    // In cents this is 9999999999, ten nines, which fills the value field. One cent more is
    // 100000000.00, eleven digits, the case refused above.
    preenche(t, bradesco, venc, 99999999.99);
    EXPECT_EQ(t.CodigoBarra.Codigo().mid(9, 10), QStringLiteral("9999999999"));
}

namespace {

// Needs the pdftotext program on the path. "-layout" keeps the columns side by side and "-" sends
// the text to standard output. If it does not start, takes over 30 seconds or ends with an error,
// the result is a marker text, so the searches that follow fail and show the cause.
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
    // One title serves both banks: names, instructions and place of payment are set once, and
    // preenche replaces the account and number on each pass.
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
        // pdftotext ends each page with a form feed, so counting them counts the pages.
        EXPECT_EQ(texto.count(QLatin1Char('\f')), 1);                  // one page
        EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56")));
        EXPECT_TRUE(texto.contains(QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")));
        EXPECT_TRUE(texto.contains(t.CodigoBarra.NossoNumeroImpresso()));
        // The printed shape: 5.5, 5.6 and 5.6 digits, the general digit, then 14 digits of factor
        // and value. Reading the line by its shape, not by the expected text, lets the validation
        // judge what is really on the paper. Without a match the captured text is empty.
        const QRegularExpression re(QStringLiteral("\\d{5}\\.\\d{5} \\d{5}\\.\\d{6} \\d{5}\\.\\d{6} \\d \\d{14}"));
        const QString lida = re.match(texto).captured(0).remove(QLatin1Char('.')).remove(QLatin1Char(' '));
        EXPECT_TRUE(ValidaLinhaDigitavel(lida)) << lida.toStdString();
    }
    // An unsupported bank gets its message and no file.
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("998");
    const QString arquivo = dir.filePath(QStringLiteral("boleto_998.pdf"));
    EXPECT_EQ(mensagemDe([&] { t.GerarPDF(arquivo); }), QStringLiteral("Banco 998 não suportado pelo gerador de boletos."));
    // The refusal has to come before the file is created, so no empty or partial PDF is left
    // behind for someone to send.
    EXPECT_FALSE(QFile::exists(arquivo));
}

// What a bank's slip shows: the bank's name and digit, the whole place of payment, the beneficiary's
// CNPJ and address, the payer's CNPJ or CPF formatted, and every word of a long instruction text.
TEST(BoletoPDF, MostraBancoBeneficiarioEPagador) {
    screen::ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The CNPJ comes with 15 characters and loses its leading zero when printed: 073456128000104
    // becomes 73.456.128/0001-04. The CPF has its 11 digits. The type is set together with the
    // number and must agree with it.
    const struct {
        TTipoInscricao tipo;
        const char* numero;
        const char* impresso;
    } pagadores[] = {{tiPessoaJuridica, "073456128000104", "CNPJ: 73.456.128/0001-04"},
                     {tiPessoaFisica, "12345678909", "CPF: 123.456.789-09"}};
    for (const auto& p : pagadores) {
        SCOPED_TRACE(p.impresso);
        TgbTitulo t;
        preenche(t, {"237", "1234", "12345", "09", "", "777"}, QDate(2026, 12, 28), 1234.56);
        t.Cedente.Nome = QStringLiteral("FRIGOVALE ALIMENTOS LTDA");
        t.Cedente.NumeroCPFCGC = QStringLiteral("011222333000181");
        t.Cedente.EnderecoCedente = QStringLiteral("RUA DOS FRIGORIFICOS, 100 - CENTRO - CHAPECO - SC - CEP: 89800000");
        t.Sacado.Nome = QStringLiteral("EMPORIO CENTRAL LTDA");
        t.Sacado.TipoInscricao = p.tipo;
        t.Sacado.NumeroCPFCGC = QString::fromLatin1(p.numero);
        t.LocalPagamento = QStringLiteral("PAGÁVEL PREFERENCIALMENTE NA REDE BRADESCO OU BRADESCO EXPRESSO, ATÉ O VENCIMENTO");
        t.Instrucoes = {QStringLiteral("  "),
                        QStringLiteral("Após o vencimento cobrar multa de R$ 24,69 e mora de R$ 0,41 ao dia. Sujeito a "
                                       "protesto após 5 dias do vencimento. Não receber após 30 dias do vencimento.")};
        const QString arquivo = dir.filePath(QStringLiteral("boleto.pdf"));
        t.GerarPDF(arquivo);
        // Runs of blanks and line breaks become one blank, so a phrase is found even when the
        // column layout pads it or the slip wraps it over two lines.
        const QString texto = pdftotext(arquivo).simplified();
        EXPECT_TRUE(texto.contains(QStringLiteral("Bradesco 237-2"))) << texto.toStdString();
        // The end of the text is searched because that is the part a narrow box would cut off.
        EXPECT_TRUE(texto.contains(QStringLiteral("EXPRESSO, ATÉ O VENCIMENTO")));
        EXPECT_TRUE(texto.contains(QStringLiteral("FRIGOVALE ALIMENTOS LTDA - CNPJ: 11.222.333/0001-81")));
        EXPECT_TRUE(texto.contains(QStringLiteral("CHAPECO - SC - CEP: 89800000")));
        EXPECT_TRUE(texto.contains(QStringLiteral("EMPORIO CENTRAL LTDA - ") + QString::fromLatin1(p.impresso)));
        EXPECT_TRUE(texto.contains(QStringLiteral("30 dias do vencimento.")));  // the text's last words
    }
}
