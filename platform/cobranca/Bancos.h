#pragma once
// The banks the slip engine knows, one row each: the code, the name the slip prints, the 25-digit free
// field and the nosso número as the slip shows it, both after the bank's own collection layout.
#include <QString>

#include <vector>

namespace cobranca {

class TgbTitulo;

struct TBancoBoleto {
    const char* codigo;  // three digits, "001"
    const char* nome;    // as the slip's header prints it
    QString (*campoLivre)(const TgbTitulo&);
    QString (*nossoNumero)(const TgbTitulo&);
};

const std::vector<TBancoBoleto>& BancosBoleto();
// The row of a three-digit code; nullptr when the engine does not know the bank.
const TBancoBoleto* BancoBoleto(const QString& codigo);
// The row of a code or raises "Banco … não suportado pelo gerador de boletos.".
const TBancoBoleto& BancoBoletoOuErro(const QString& codigo);

// The bank's digit: modulo 11 of the code with weights 2..9; remainders giving 10 or 11 are written 0.
int DigitoBanco(const QString& codigo);
// "104-0", as the slip's header shows the bank.
QString CodigoBancoImpresso(const QString& codigo);

// The code under which a title's bank issues its slips: banks 107 and 741 issue as 237; any other code
// comes back as it stands.
QString CodigoBancoEmissor(const QString& codigo);

// Banco do Brasil's 6-digit agreement takes a number of more than 5 digits only in the 17-digit "21"
// form, which the bank gives to collection without registration (wallets 16 and 18). Empty when the
// agreement, wallet and number's length go together, else the refusal's text.
QString RecusaNossoNumeroBB(const QString& convenio, const QString& carteira, int digitosNumero);

}  // namespace cobranca
