/*
 * Builds, for each supported bank, the 25-digit free field of a payment slip and the bank's own
 * number as printed on it. Callers find a bank by its code in the table of BancosBoleto, whose
 * rows hold the two functions for that bank. Both functions take their number and check digit from
 * the same helpers, so the barcode and the printed text agree. Input that is not numeric or does
 * not fit its width ends in a core::Exception and is not cut. Nothing is kept between calls except
 * constant tables.
 */
#include "platform/cobranca/Bancos.h"

#include "platform/cobranca/CodigoBarra.h"
#include "platform/cobranca/Titulo.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>
#include <QStringList>

namespace cobranca {

namespace {

[[noreturn]] void nossoNumeroInvalido(const QString& banco, const QString& valor) {
    throw core::Exception(QStringLiteral("Nosso número inválido para o banco %1: %2").arg(banco, valor));
}

[[noreturn]] void contaInvalida(const QString& banco) {
    throw core::Exception(QStringLiteral("Agência, conta ou carteira inválida para o banco %1.").arg(banco));
}

// A numeric field of the account, zero-filled to its width; refused when it does not fit.
QString campoConta(const QString& banco, const QString& valor, int largura) {
    // The width is a limit as well as a fill: for width 4, "123" becomes "0123" and "12345" is
    // refused, since cutting a digit would point to another account.
    const QString v = valor.trimmed();
    if (!core::SoDigitos(v) || v.size() > largura) contaInvalida(banco);
    return v.rightJustified(largura, QLatin1Char('0'));
}

// A code the slip content keeps zero-filled to nine places ("000012345"), fitted to the bank's width.
QString codigoAjustado(const QString& banco, const QString& valor, int largura) {
    // Only leading zeros are given up, and only until the width is met. For width 7, "000012345"
    // becomes "0012345"; for width 5, "001234567" shrinks to "1234567", still does not fit and is
    // refused.
    QString v = valor.trimmed();
    while (v.size() > largura && v.startsWith(QLatin1Char('0'))) v.remove(0, 1);
    return campoConta(banco, v, largura);
}

QString nossoNumero(const QString& banco, const QString& valor, int largura) {
    // Leading zeros count towards the width here, unlike in codigoAjustado: nine digits for a
    // width of 8 are refused even when the first is zero.
    const QString v = valor.trimmed();
    if (!core::SoDigitos(v) || v.size() > largura) nossoNumeroInvalido(banco, valor);
    return v.rightJustified(largura, QLatin1Char('0'));
}

int resto11(const QString& numero, int pesoMaximo = 9) { return core::SomaPesosModulo11(numero, pesoMaximo) % 11; }

// 11 minus the remainder; 10 and 11 written 0.
int digito11(const QString& numero, int pesoMaximo = 9) {
    // The remainder runs from 0 to 10, so d runs from 1 to 11: remainder 0 gives 11 and remainder
    // 1 gives 10, both written 0, while remainder 2 gives 9. The result is always a single digit,
    // which the fixed-width layouts rely on.
    const int d = 11 - resto11(numero, pesoMaximo);
    return d > 9 ? 0 : d;
}

QString n(int d) { return QString::number(d); }

const QString k001 = QStringLiteral("001");

// ---- Banco do Brasil: the agreement's length (4, 6 or 7 digits) chooses the layout.

QString convenioBB(const TgbTitulo& t) {
    // The length returned is 4, 6 or 7, and nossoNumeroBB and campoLivreBB choose their layout by
    // it without checking again.
    const QString c = t.Cedente.CodigoConvenio.trimmed();
    if (!core::SoDigitos(c) || (c.size() != 4 && c.size() != 6 && c.size() != 7))
        throw core::Exception(
            QStringLiteral("Convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos: %1").arg(t.Cedente.CodigoConvenio));
    return c;
}

// 4 and 6 digits with a short sequence: the 11-digit number is agreement + sequence.
// 6 digits with a sequence of more than 5 digits: the 17-digit number of the "21" layout.
// 7 digits: agreement + 10-digit sequence (17), or a 17-digit number as given.
struct NossoNumeroBB {
    QString numero;
    bool longo = false;  // 17 digits
};

NossoNumeroBB nossoNumeroBB(const TgbTitulo& t) {
    const QString convenio = convenioBB(t);
    const QString nn = t.NossoNumero.trimmed();
    if (convenio.size() == 7) {
        // A 17-digit number is taken whole only if it begins with the agreement. Otherwise it
        // counts as a sequence of at most 10 digits: agreement 1234567 and number 89 give
        // 12345670000000089.
        if (core::SoDigitos(nn) && nn.size() == 17 && nn.startsWith(convenio)) return {nn, true};
        return {convenio + nossoNumero(k001, nn, 10), true};
    }
    // The length is that of the text, leading zeros included, so "000012" already counts as more
    // than 5 digits.
    if (convenio.size() == 6 && core::SoDigitos(nn) && nn.size() > 5) {
        // The wallet decides whether the 17-digit layout may be used; an empty answer means it
        // may, and any text is the reason that goes into the exception.
        const QString recusa = RecusaNossoNumeroBB(convenio, t.Carteira, int(nn.size()));
        if (!recusa.isEmpty()) throw core::Exception(QStringLiteral("Nosso número inválido para o banco 001: ") + recusa);
        return {nossoNumero(k001, nn, 17), true};
    }
    // In practice this serves 4-digit agreements, because an 11-digit number under a 6-digit
    // agreement has already been handled above.
    if (core::SoDigitos(nn) && nn.size() == 11 && nn.startsWith(convenio)) return {nn, false};
    // The sequence fills what the agreement leaves of 11 digits: 7 places after a 4-digit
    // agreement, 5 after a 6-digit one. Agreement 1234 and number 56 give 12340000056.
    return {convenio + nossoNumero(k001, nn, 11 - convenio.size()), false};
}

// The bank's digit of an 11-digit number: modulo 11 with weights 9..2 from the right; remainder 10 is "X".
QString digitoNossoNumeroBB(const QString& numero) {
    // The weight starts at 9 on the last digit, falls to 2 and starts again at 9. For 12340000056
    // the sum is 54 + 40 + 8 + 27 + 16 + 7 = 152, the remainder by 11 is 9, and 9 is the digit;
    // the remainder is used directly, not subtracted from 11 as in digito11.
    int soma = 0;
    for (int i = int(numero.size()) - 1, peso = 9; i >= 0; --i) {
        soma += numero.at(i).digitValue() * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int r = soma % 11;
    return r == 10 ? QStringLiteral("X") : n(r);
}

QString campoLivreBB(const TgbTitulo& t) {
    const NossoNumeroBB nn = nossoNumeroBB(t);
    const auto& c = t.Cedente.ContaBancaria;
    // The wallet is checked before the layout is chosen, so a wallet that is not numeric or has
    // more than two digits is refused even where the "21" layout leaves it out.
    const QString carteira = campoConta(k001, t.Carteira, 2);
    // Each of the three layouts adds up to 25 digits: 11 + 4 + 8 + 2 here, and 6 + 17 + 2 in both
    // that follow. A 17-digit number leaves no room for agency and account.
    if (!nn.longo) return nn.numero + campoConta(k001, c.CodigoAgencia, 4) + campoConta(k001, c.NumeroConta, 8) + carteira;
    if (convenioBB(t).size() == 6) return convenioBB(t) + nn.numero + QStringLiteral("21");
    return QStringLiteral("000000") + nn.numero + carteira;
}

QString nossoNumeroImpressoBB(const TgbTitulo& t) {
    const NossoNumeroBB nn = nossoNumeroBB(t);
    // Only the 11-digit number has a check digit; the 17-digit one is printed as it stands.
    return nn.longo ? nn.numero : nn.numero + QLatin1Char('-') + digitoNossoNumeroBB(nn.numero);
}

// ---- Bradesco: agency, wallet, number (11), account (7), zero.

const QString k237 = QStringLiteral("237");

QString campoLivreBradesco(const TgbTitulo& t) {
    const auto& c = t.Cedente.ContaBancaria;
    return campoConta(k237, c.CodigoAgencia, 4) + campoConta(k237, t.Carteira, 2) + nossoNumero(k237, t.NossoNumero, 11) +
           campoConta(k237, c.NumeroConta, 7) + QLatin1Char('0');
}

QString nossoNumeroImpressoBradesco(const TgbTitulo& t) {
    const QString carteira = campoConta(k237, t.Carteira, 2);
    const QString nn = nossoNumero(k237, t.NossoNumero, 11);
    // The digit covers wallet and number together, so it has to be worked out from the zero-filled
    // values: wallet 9 enters as 09.
    return carteira + QLatin1Char('/') + nn + QLatin1Char('-') + DigitoNossoNumeroBradesco(carteira + nn);
}

// ---- Itaú

const QString k341 = QStringLiteral("341");

struct Itau {
    QString carteira, nn, agencia, conta;
};

Itau camposItau(const TgbTitulo& t) {
    const auto& c = t.Cedente.ContaBancaria;
    // The values follow the order of the struct's members. All four are checked here, so agency
    // and account must be valid even for the wallets whose free field does not carry them.
    return {campoConta(k341, t.Carteira, 3), nossoNumero(k341, t.NossoNumero, 8), campoConta(k341, c.CodigoAgencia, 4),
            campoConta(k341, c.NumeroConta, 5)};
}

// The wallets whose nosso-número digit leaves agency and account out.
bool carteiraItauSemConta(const QString& carteira) {
    static const QStringList especiais{"126", "131", "146", "150", "168"};
    return especiais.contains(carteira);
}

// The wallets whose free field carries the document number and the customer code instead of the account.
bool carteiraItauComDocumento(const QString& carteira) {
    static const QStringList especiais{"106", "107", "122", "142", "143", "195", "196", "198"};
    return especiais.contains(carteira);
}

int dacItau(const Itau& i) {
    // Both the free field and the printed number take their digit from here, so a change to a
    // wallet list reaches both.
    return DigitoModulo10(carteiraItauSemConta(i.carteira) ? i.carteira + i.nn : i.agencia + i.conta + i.carteira + i.nn);
}

QString campoLivreItau(const TgbTitulo& t) {
    const Itau i = camposItau(t);
    if (carteiraItauComDocumento(i.carteira)) {
        // Only the digits of the document number are kept, and of these the last seven:
        // "12345678/1" becomes 123456781 and then 3456781. A document without digits goes in as
        // seven zeros.
        QString documento = t.NumeroDocumento;
        documento.remove(QRegularExpression(QStringLiteral("\\D")));
        if (documento.isEmpty()) documento = QStringLiteral("0");
        const QString parcial = i.carteira + i.nn + codigoAjustado(k341, documento.right(7), 7) +
                                codigoAjustado(k341, t.Cedente.CodigoCedente, 5);
        // The digit covers the 23 digits before it (3 + 8 + 7 + 5); with the digit and the final
        // zero the field reaches 25.
        return parcial + n(DigitoModulo10(parcial)) + QLatin1Char('0');
    }
    // Two separate digits are carried: one for the number, and one for agency and account alone.
    return i.carteira + i.nn + n(dacItau(i)) + i.agencia + i.conta + n(DigitoModulo10(i.agencia + i.conta)) +
           QStringLiteral("000");
}

QString nossoNumeroImpressoItau(const TgbTitulo& t) {
    const Itau i = camposItau(t);
    return i.carteira + QLatin1Char('/') + i.nn + QLatin1Char('-') + n(dacItau(i));
}

// ---- HSBC: CNR (not registered) and CSB (registered).

const QString k399 = QStringLiteral("399");

// Digit of the CNR number: modulo 11 with weights 2..9; remainders 0 and 1 give 0.
int digitoCNR(const QString& numero) { return digito11(numero); }

// Digit of the registered (CSB) number: modulo 11 with weights 2..7; remainders 0 and 1 give 0.
int digitoCSB(const QString& numero) { return digito11(numero, 7); }

// Anything other than "5", an empty type included, counts as the kind with a due date.
bool cnrComVencimento(const TgbTitulo& t) { return t.TipoIdentificadorBoleto.trimmed() != QLatin1String("5"); }

QString julianaHSBC(const TgbTitulo& t) {
    if (!cnrComVencimento(t)) return QStringLiteral("0000");
    // A four-digit date already supplied wins over the due date.
    const QString j = t.DataJuliana.trimmed();
    if (core::SoDigitos(j) && j.size() == 4) return j;
    if (!t.DataVencimento.isValid()) contaInvalida(k399);
    // Three places for the day of the year and one for the last digit of the year: 5 February 2024
    // is day 36 and gives "0364".
    return QString::number(t.DataVencimento.dayOfYear()).rightJustified(3, QLatin1Char('0')) +
           QString::number(t.DataVencimento.year() % 10);
}

QString campoLivreHSBC(const TgbTitulo& t) {
    const auto& c = t.Cedente.ContaBancaria;
    // The two kinds share the total of 25 but not the order: 7 + 13 + 4 + 1 without registration,
    // 10 + 1 + 4 + 7 + 3 with it. The number may therefore have 13 digits in the first and only 10
    // in the second.
    if (!t.CobrancaRegistrada)
        return codigoAjustado(k399, t.Cedente.CodigoCedente, 7) + nossoNumero(k399, t.NossoNumero, 13) + julianaHSBC(t) +
               QLatin1Char('2');
    const QString nn = nossoNumero(k399, t.NossoNumero, 10);
    return nn + n(digitoCSB(nn)) + campoConta(k399, c.CodigoAgencia, 4) +
           codigoAjustado(k399, c.NumeroConta + c.DigitoConta, 7) + QStringLiteral("001");
}

// CNR: number, its digit, the identifier type (4 with due date, 5 without) and a second digit over
// number + digit + type, the beneficiary code and, with due date, the date as DDMMYY, added up.
QString nossoNumeroImpressoHSBC(const TgbTitulo& t) {
    if (t.CobrancaRegistrada) {
        const QString nn = nossoNumero(k399, t.NossoNumero, 10);
        return nn + QLatin1Char('-') + n(digitoCSB(nn));
    }
    // Passing through an integer drops the leading zeros for printing, after nossoNumero has
    // checked the length; 13 digits fit easily in 64 bits.
    const QString numero = QString::number(nossoNumero(k399, t.NossoNumero, 13).toLongLong());
    const QString tipo = cnrComVencimento(t) ? QStringLiteral("4") : QStringLiteral("5");
    const QString primeiro = numero + n(digitoCNR(numero)) + tipo;
    // This is a sum of numbers and not a joining of texts: number, digit and type are read as one
    // integer, and the beneficiary code is added to it. The due date 5 February 2024 then adds
    // 50224. The second digit is taken over the total.
    qint64 soma = primeiro.toLongLong() + codigoAjustado(k399, t.Cedente.CodigoCedente, 7).toLongLong();
    if (cnrComVencimento(t)) soma += t.DataVencimento.toString(QStringLiteral("ddMMyy")).toLongLong();
    return primeiro + n(digitoCNR(QString::number(soma)));
}

// ---- Santander: "9", beneficiary code (7), number (12) with its digit, IOF "0", wallet (3).

const QString k033 = QStringLiteral("033");

int digitoSantander(const QString& nn12) { return digito11(nn12); }

QString campoLivreSantander(const TgbTitulo& t) {
    // The digit is taken over the number already filled to 12 places, the same text that goes into
    // the field.
    const QString nn = nossoNumero(k033, t.NossoNumero, 12);
    return QLatin1Char('9') + codigoAjustado(k033, t.Cedente.CodigoCedente, 7) + nn + n(digitoSantander(nn)) +
           QLatin1Char('0') + campoConta(k033, t.Carteira, 3);
}

QString nossoNumeroImpressoSantander(const TgbTitulo& t) {
    const QString nn = nossoNumero(k033, t.NossoNumero, 12);
    return nn + QLatin1Char(' ') + n(digitoSantander(nn));
}

// ---- Caixa (SIGCB): the 17-digit number is the kind ("1" registered, "2" not), "4" (issued by the
// beneficiary) and a 15-digit sequence; the free field spreads it around the two constants.

const QString k104 = QStringLiteral("104");

QString nossoNumeroCaixa(const TgbTitulo& t) {
    const QString nn = t.NossoNumero.trimmed();
    // A full 17-digit number is used as given, with its own first two digits; a shorter one is
    // filled to 15 and gets its prefix from the registration flag.
    if (core::SoDigitos(nn) && nn.size() == 17) return nn;
    return QString(t.CobrancaRegistrada ? QStringLiteral("14") : QStringLiteral("24")) + nossoNumero(k104, nn, 15);
}

QString campoLivreCaixa(const TgbTitulo& t) {
    const QString nn = nossoNumeroCaixa(t);
    // A 7-digit beneficiary code takes the place of the 6-digit code and its digit.
    const QString beneficiario = t.Cedente.Cedente7posicoes
                                     ? codigoAjustado(k104, t.Cedente.CodigoCedente, 7)
                                     : [&] {
                                           // Six digits plus their own check digit fill the same 7
                                           // places as the longer code, so the positions after it
                                           // do not move.
                                           const QString c = codigoAjustado(k104, t.Cedente.CodigoCedente, 6);
                                           return c + n(digito11(c));
                                       }();
    // The 15-digit sequence is cut into 3, 3 and 9 digits, with the kind after the first piece and
    // the issuer digit after the second. For 14000000000012345 this part reads 000 1 000 4
    // 000012345. The last digit then covers all 24 digits before it.
    const QString parcial = beneficiario + nn.mid(2, 3) + nn.at(0) + nn.mid(5, 3) + nn.at(1) + nn.mid(8, 9);
    return parcial + n(digito11(parcial));
}

QString nossoNumeroImpressoCaixa(const TgbTitulo& t) {
    const QString nn = nossoNumeroCaixa(t);
    return nn + QLatin1Char('-') + n(digito11(nn));
}

// ---- Sicoob: wallet (1), cooperative (4), modality (2), customer (7), number (7) with its digit, instalment (3).

const QString k756 = QStringLiteral("756");

struct Sicoob {
    QString carteira, modalidade, cooperativa, cliente, nn;
};

Sicoob camposSicoob(const TgbTitulo& t) {
    const QString carteira = t.Carteira.trimmed();
    // A wallet of three digits carries the modality in its last two: "102" means wallet 1 and
    // modality 02. A single digit takes modality 01, and two digits are refused because they could
    // not be split.
    if (!core::SoDigitos(carteira) || (carteira.size() != 1 && carteira.size() != 3)) contaInvalida(k756);
    return {carteira.left(1), carteira.size() == 3 ? carteira.mid(1) : QStringLiteral("01"),
            campoConta(k756, t.Cedente.ContaBancaria.CodigoAgencia, 4),
            codigoAjustado(k756, t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente, 7),
            nossoNumero(k756, t.NossoNumero, 7)};
}

// Cooperative + customer (10) + number, weighted by 3, 1, 9, 7 from the left; remainders 0 and 1 give 0.
int digitoSicoob(const Sicoob& s) {
    // The customer is widened to 10 places only for this sum, and the free field keeps 7. The base
    // always has 21 digits, which matters because the weights are counted from the left.
    // Cooperative 0001, customer 0000012 and number 0000035 give 7 + 3 + 2 + 21 + 15 = 48,
    // remainder 4, digit 7.
    const QString base = s.cooperativa + s.cliente.rightJustified(10, QLatin1Char('0')) + s.nn;
    static const int pesos[] = {3, 1, 9, 7};
    int soma = 0;
    for (int i = 0; i < base.size(); ++i) soma += base.at(i).digitValue() * pesos[i % 4];
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

QString campoLivreSicoob(const TgbTitulo& t) {
    const Sicoob s = camposSicoob(t);
    // A blank instalment counts as the first one; "2" is filled to "002" below.
    const QString parcela = t.Parcela.trimmed().isEmpty() ? QStringLiteral("001") : t.Parcela.trimmed();
    return s.carteira + s.cooperativa + s.modalidade + s.cliente + s.nn + n(digitoSicoob(s)) + campoConta(k756, parcela, 3);
}

QString nossoNumeroImpressoSicoob(const TgbTitulo& t) {
    const Sicoob s = camposSicoob(t);
    return s.nn + QLatin1Char('-') + n(digitoSicoob(s));
}

// ---- Safra: "7", agency (5), account (9), number (8) with its digit, "2" (registered).

const QString k422 = QStringLiteral("422");

// Modulo 11 with weights 2..9; remainder 0 gives 1, remainder 1 gives 0.
int digitoSafra(const QString& nn8) {
    // Here remainder 0 gives 1 and not 0, which is why digito11 cannot be used in its place.
    const int r = resto11(nn8);
    return r == 0 ? 1 : r == 1 ? 0 : 11 - r;
}

QString campoLivreSafra(const TgbTitulo& t) {
    const auto& c = t.Cedente.ContaBancaria;
    const QString nn = nossoNumero(k422, t.NossoNumero, 8);
    // Agency and account are each joined to their digit first and then fitted to 5 and 9 places,
    // so surplus leading zeros are dropped but the check digit stays last.
    return QLatin1Char('7') + codigoAjustado(k422, c.CodigoAgencia + c.DigitoAgencia, 5) +
           codigoAjustado(k422, c.NumeroConta + c.DigitoConta, 9) + nn + n(digitoSafra(nn)) + QLatin1Char('2');
}

QString nossoNumeroImpressoSafra(const TgbTitulo& t) {
    const QString nn = nossoNumero(k422, t.NossoNumero, 8);
    return nn + QLatin1Char('-') + n(digitoSafra(nn));
}

// ---- Banks whose slips follow the agency-wallet-operation layout: agency (4), wallet (3), the
// account's operation or agreement (7), number (10) and its digit (modulo 10 over agency,
// wallet and number).

struct Operacao {
    QString banco, agencia, carteira, operacao, nn;
};

Operacao camposOperacao(const TgbTitulo& t) {
    // The layout serves several banks, so the code comes from the title and lets the error
    // messages name the right one.
    const QString banco = CodigoBancoTitulo(t);
    return {banco, campoConta(banco, t.Cedente.ContaBancaria.CodigoAgencia, 4), campoConta(banco, t.Carteira, 3),
            codigoAjustado(banco, t.Cedente.CodigoConvenio, 7), nossoNumero(banco, t.NossoNumero, 10)};
}

// The operation is left out of the digit, so a wrong agreement changes the free field without
// changing the printed number.
int digitoOperacao(const Operacao& o) { return DigitoModulo10(o.agencia + o.carteira + o.nn); }

QString campoLivreOperacao(const TgbTitulo& t) {
    const Operacao o = camposOperacao(t);
    return o.agencia + o.carteira + o.operacao + o.nn + n(digitoOperacao(o));
}

QString nossoNumeroImpressoOperacao(const TgbTitulo& t) {
    const Operacao o = camposOperacao(t);
    return o.carteira + QLatin1Char('/') + o.nn + QLatin1Char('-') + n(digitoOperacao(o));
}

// ---- Banco Rural: contract kind (2), number (7) and digit (1), number (9) with its digit, agency (4), "0".

const QString k453 = QStringLiteral("453");

QString contratoRural(const TgbTitulo& t) {
    const auto& c = t.Cedente.ContaBancaria;
    // Kind, number and digit always fill 10 places, which with 9 + 1 + 4 + 1 gives the 25 of the
    // free field.
    return campoConta(k453, c.TipoContrato, 2) + campoConta(k453, c.NumeroContrato, 7) + campoConta(k453, c.DigitoContrato, 1);
}

QString campoLivreRural(const TgbTitulo& t) {
    const QString nn = nossoNumero(k453, t.NossoNumero, 9);
    return contratoRural(t) + nn + n(digito11(nn)) + campoConta(k453, t.Cedente.ContaBancaria.CodigoAgencia, 4) +
           QLatin1Char('0');
}

QString nossoNumeroImpressoRural(const TgbTitulo& t) {
    const QString nn = nossoNumero(k453, t.NossoNumero, 9);
    return nn + QLatin1Char('-') + n(digito11(nn));
}

}  // namespace

const std::vector<TBancoBoleto>& BancosBoleto() {
    // Built on the first call and kept until the program ends, so the pointers and references that
    // the lookups return stay valid. Supporting another bank takes a row here with its two
    // functions; the codes must not repeat, because the lookup stops at the first match.
    static const std::vector<TBancoBoleto> bancos{
        {"001", "Banco do Brasil", campoLivreBB, nossoNumeroImpressoBB},
        {"033", "Santander", campoLivreSantander, nossoNumeroImpressoSantander},
        {"104", "Caixa", campoLivreCaixa, nossoNumeroImpressoCaixa},
        {"224", "Banco Fibra", campoLivreOperacao, nossoNumeroImpressoOperacao},
        {"237", "Bradesco", campoLivreBradesco, nossoNumeroImpressoBradesco},
        {"246", "Banco ABC Brasil", campoLivreOperacao, nossoNumeroImpressoOperacao},
        {"341", "Itaú", campoLivreItau, nossoNumeroImpressoItau},
        {"399", "HSBC", campoLivreHSBC, nossoNumeroImpressoHSBC},
        {"422", "Banco Safra", campoLivreSafra, nossoNumeroImpressoSafra},
        {"453", "Banco Rural", campoLivreRural, nossoNumeroImpressoRural},
        {"604", "Banco Industrial do Brasil", campoLivreOperacao, nossoNumeroImpressoOperacao},
        {"643", "Banco Pine", campoLivreOperacao, nossoNumeroImpressoOperacao},
        {"707", "Banco Daycoval", campoLivreOperacao, nossoNumeroImpressoOperacao},
        {"756", "Sicoob", campoLivreSicoob, nossoNumeroImpressoSicoob},
    };
    return bancos;
}

const TBancoBoleto* BancoBoleto(const QString& codigo) {
    // The comparison is exact: "1" or " 001" does not find "001".
    for (const TBancoBoleto& b : BancosBoleto())
        if (codigo == QLatin1String(b.codigo)) return &b;
    return nullptr;
}

const TBancoBoleto& BancoBoletoOuErro(const QString& codigo) {
    // For callers that cannot go on without a bank; BancoBoleto answers null instead, for those
    // that only ask.
    if (const TBancoBoleto* b = BancoBoleto(codigo)) return *b;
    throw core::Exception(QStringLiteral("Banco %1 não suportado pelo gerador de boletos.").arg(codigo));
}

// For 237 the sum is 7 x 2 + 3 x 3 + 2 x 4 = 31, the remainder is 9 and the digit is 2, printed as
// 237-2.
int DigitoBanco(const QString& codigo) { return digito11(codigo); }

QString CodigoBancoImpresso(const QString& codigo) { return codigo + QLatin1Char('-') + n(DigitoBanco(codigo)); }

QString CodigoBancoEmissor(const QString& codigo) {
    // The trimmed and filled copy serves only for the comparison; a code that is not replaced goes
    // back exactly as it came.
    const QString c = codigo.trimmed().rightJustified(3, QLatin1Char('0'));
    return c == QLatin1String("107") || c == QLatin1String("741") ? k237 : codigo;
}

QString RecusaNossoNumeroBB(const QString& convenio, const QString& carteira, int digitosNumero) {
    const QString c = convenio.trimmed(), w = carteira.trimmed();
    // An empty answer means there is no objection. Only a 6-digit agreement with more than 5
    // digits outside wallets 16 and 18 is refused: agreement 123456 on wallet 17 passes with 5
    // digits and is refused with 6. The function only reports, and nossoNumeroBB turns the text
    // into an exception.
    if (c.size() != 6 || digitosNumero <= 5 || w == QLatin1String("16") || w == QLatin1String("18")) return {};
    return QStringLiteral("o convênio %1 do Banco do Brasil, de 6 dígitos, aceita na carteira %2 nosso número de até 5 dígitos "
                          "e o número tem %3 (o número de 17 dígitos é só das carteiras 16 e 18, sem registro)")
        .arg(c, w.isEmpty() ? QStringLiteral("(sem carteira)") : w)
        .arg(digitosNumero);
}

}  // namespace cobranca
