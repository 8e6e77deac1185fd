#pragma once
// Check digits of the Brazilian tax numbers: CPF (11 digits, people) and CNPJ (14 digits,
// companies). Punctuation is skipped; a number of one repeated digit is no number.
#include <QString>

namespace core {

bool CpfValido(const QString& cpf);
bool CnpjValido(const QString& cnpj);

}  // namespace core
