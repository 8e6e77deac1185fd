#pragma once
// The check digits the fiscal authorities verify: the state registration (inscrição estadual) by
// each state's published algorithm, and the GTIN of a product.
#include <QString>

namespace fakes {

// Whether `ie` (digits only) is a valid registration of the state `uf` ("SP", "MS", …);
// "ISENTO" is valid in every state, an unknown state is not.
bool ieValida(const QString& uf, const QString& ie);
// Whether `gtin` is a GTIN-8, 12, 13 or 14 with its check digit, or "SEM GTIN".
bool gtinValido(const QString& gtin);

}  // namespace fakes
