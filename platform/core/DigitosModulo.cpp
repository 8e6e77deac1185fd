/*
 * Tests texts for plain digits and adds up weighted digits from the right, giving the sums that
 * check digits are taken from.
 */
#include "platform/core/DigitosModulo.h"

namespace core {

namespace {

bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

bool SoDigitos(QStringView texto) {
    if (texto.isEmpty()) return false;
    for (const QChar c : texto)
        if (!digito(c)) return false;
    return true;
}

int SomaPesosModulo11(QStringView numero, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        if (!digito(numero[i])) continue;
        soma += (numero[i].unicode() - u'0') * peso;
        // With pesoMaximo 9, "123" gives 3×2 + 2×3 + 1×4 = 16; the weight after 9 is 2 again.
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

int DigitoModulo10(QStringView numero) {
    int soma = 0, peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        if (!digito(numero[i])) continue;
        const int p = (numero[i].unicode() - u'0') * peso;
        // A product of two digits counts as their sum: 7 × 2 = 14 adds 1 + 4 = 5.
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
}

}  // namespace core
