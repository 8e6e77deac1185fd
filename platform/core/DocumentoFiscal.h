#pragma once
// Check digits of the Brazilian tax numbers: CPF (11 digits, people) and CNPJ (14 digits,
// companies): punctuation is skipped; a number of one repeated digit is no number. And the
// shape of an electronic document's access key.
#include <QString>

namespace core {

bool CpfValido(const QString& cpf);
bool CnpjValido(const QString& cnpj);
// The shape of an NF-e, NFC-e, CT-e or MDF-e access key: exactly 44 digits 0 to 9, nothing
// around them. The check digit is not looked at.
bool FormatoChaveAcesso(const QString& chave);

}  // namespace core
