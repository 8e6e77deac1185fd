#pragma once
// Digit texts, and the weighted digit sums behind bank, slip and utility-bill check digits. Characters other
// than digits are passed over without taking a weight.
#include <QStringView>

namespace core {

// Sum of digit × weight from the right, the weights 2..pesoMaximo cycling (modulo 11).
int SomaPesosModulo11(QStringView numero, int pesoMaximo);
// True when the text is one or more of the digits 0 to 9 and nothing else ("" has no digits).
bool SoDigitos(QStringView texto);
// Modulo 10 from the right, weights 2, 1, ...; the digits of each product are added;
// 0 when the sum is a multiple of 10, else 10 minus its remainder.
int DigitoModulo10(QStringView numero);

}  // namespace core
