#pragma once
// The FEBRABAN slip bar code: due factor, check digits, the 44-digit code from its free field
// and the 47-digit typed line; and each supported bank's free field.
#include <QDate>
#include <QString>

namespace cobranca {

class TgbTitulo;

// Days from 07/10/1997; from 22/02/2025 the count starts again at 1000 (9000 days a cycle).
// -1 when the date is before 03/07/2000 (factor 1000) or past the second cycle.
int FatorVencimento(const QDate& vencimento);

int DigitoModulo10(const QString& numero);
// Digit of the whole code: modulo 11 with weights 2..9; 0, 10 and 11 become 1.
int DigitoGeralCodigoBarras(const QString& codigo43);

// The 44 digits: bank(3) + "9" + digit + factor(4) + value in cents(10) + free field(25).
QString MontaCodigoBarras(const QString& banco, int fator, qint64 centavos, const QString& campoLivre);
QString LinhaDigitavelDoCodigo(const QString& codigoBarras);
// The 44-digit code a 47-digit typed line stands for (bank, currency, general digit, factor and value,
// free field); no check is made here.
QString CodigoBarrasDaLinha(const QString& linha);

// A 44-digit slip code whose fifth digit is the general digit of the other 43. False, never a raise,
// for any other text.
bool ValidaCodigoBarras(const QString& codigoBarras);
// A 47-digit typed line whose three field digits (positions 10, 21 and 32) agree; the general digit
// and the factor and value are not checked. False, never a raise, for any other text.
bool ValidaLinhaDigitavel(const QString& linha);

// The bank's 3-digit code of the title ("1" -> "001").
QString CodigoBancoTitulo(const TgbTitulo& titulo);
// The 25-digit free field and the printed nosso número of the title's bank, from the table of banks.
QString CampoLivre(const TgbTitulo& titulo);
QString NossoNumeroImpresso(const TgbTitulo& titulo);
// Bradesco's nosso-número digit: modulo 11 with weights 2..7 over wallet + number; "P" for remainder 1.
QString DigitoNossoNumeroBradesco(const QString& carteiraNossoNumero);

}  // namespace cobranca
