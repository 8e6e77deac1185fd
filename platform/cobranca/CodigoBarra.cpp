/*
 * Turns a due date, an amount and a bank's free field into the 44-digit bar code, and converts
 * that code to the 47-digit typed line and back. The two validators recompute check digits with
 * the same functions the builders use. What depends on the bank comes from the table row of the
 * title's code, and an unknown bank raises there. Nothing here keeps state between calls.
 */
#include "platform/cobranca/CodigoBarra.h"

#include "platform/cobranca/Bancos.h"
#include "platform/cobranca/Titulo.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/Exceptions.h"

namespace cobranca {

namespace {

const QDate kBaseFator(1997, 10, 7);
const QDate kReinicioFator(2025, 2, 22);

int somaPesos(const QString& numero, int pesoMaximo) { return core::SomaPesosModulo11(numero, pesoMaximo); }

}  // namespace

int FatorVencimento(const QDate& vencimento) {
    if (!vencimento.isValid()) return -1;
    const qint64 dias = kBaseFator.daysTo(vencimento);
    // 21/02/2025 is day 9999, the last that fits four digits; the next day restarts at 1000, so a
    // factor alone does not tell its cycle.
    if (vencimento < kReinicioFator) return dias >= 1000 ? int(dias) : -1;
    const qint64 ciclo = kReinicioFator.daysTo(vencimento);
    return ciclo < 9000 ? int(1000 + ciclo) : -1;
}

int DigitoModulo10(const QString& numero) { return core::DigitoModulo10(numero); }

int DigitoGeralCodigoBarras(const QString& codigo43) {
    const int d = 11 - somaPesos(codigo43, 9) % 11;
    return d == 0 || d == 10 || d == 11 ? 1 : d;
}

QString MontaCodigoBarras(const QString& banco, int fator, qint64 centavos, const QString& campoLivre) {
    // Padding never cuts: the code has 44 digits only if the caller passes a factor of 0 to 9999
    // and at most ten digits of cents.
    const QString resto = QString::number(fator).rightJustified(4, QLatin1Char('0')) +
                          QString::number(centavos).rightJustified(10, QLatin1Char('0')) + campoLivre;
    const QString inicio = banco + QLatin1Char('9');
    return inicio + QString::number(DigitoGeralCodigoBarras(inicio + resto)) + resto;
}

QString LinhaDigitavelDoCodigo(const QString& c) {
    const QString livre = c.mid(19, 25);
    const QString campo1 = c.left(4) + livre.left(5);
    const QString campo2 = livre.mid(5, 10);
    const QString campo3 = livre.mid(15, 10);
    return campo1 + QString::number(DigitoModulo10(campo1)) + campo2 + QString::number(DigitoModulo10(campo2)) +
           campo3 + QString::number(DigitoModulo10(campo3)) + c.mid(4, 1) + c.mid(5, 14);
}

QString CodigoBarrasDaLinha(const QString& l) {
    // Skips positions 9, 20 and 31, counted from 0: they hold the field digits, which the 44-digit
    // code does not carry.
    return l.mid(0, 4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
}

bool ValidaCodigoBarras(const QString& c) {
    if (c.size() != 44 || !core::SoDigitos(c)) return false;
    return c.at(4).digitValue() == DigitoGeralCodigoBarras(c.left(4) + c.mid(5));
}

bool ValidaLinhaDigitavel(const QString& l) {
    if (l.size() != 47 || !core::SoDigitos(l)) return false;
    return DigitoModulo10(l.mid(0, 9)) == l.at(9).digitValue() && DigitoModulo10(l.mid(10, 10)) == l.at(20).digitValue() &&
           DigitoModulo10(l.mid(21, 10)) == l.at(31).digitValue();
}

QString CodigoBancoTitulo(const TgbTitulo& titulo) {
    return titulo.Cedente.ContaBancaria.Banco.Codigo.trimmed().rightJustified(3, QLatin1Char('0'));
}

QString DigitoNossoNumeroBradesco(const QString& carteiraNossoNumero) {
    const int r = somaPesos(carteiraNossoNumero, 7) % 11;
    if (r == 0) return QStringLiteral("0");
    if (r == 1) return QStringLiteral("P");
    return QString::number(11 - r);
}

QString CampoLivre(const TgbTitulo& t) {
    const QString campo = BancoBoletoOuErro(CodigoBancoTitulo(t)).campoLivre(t);
    // MontaCodigoBarras joins the field without measuring it, so another length is stopped here;
    // 19 digits before it plus 25 make 44.
    if (campo.size() != 25) throw core::Exception(QStringLiteral("Campo livre do banco %1 inválido.").arg(CodigoBancoTitulo(t)));
    return campo;
}

QString NossoNumeroImpresso(const TgbTitulo& t) { return BancoBoletoOuErro(CodigoBancoTitulo(t)).nossoNumero(t); }

}  // namespace cobranca
