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
// The key's modulo-11 check digit of its first 43 digits (weights 2 to 9 from the right; 0 for a
// remainder of 0 or 1).
QChar DigitoChaveAcesso(const QString& chave43);
// A key of the right shape whose last digit is the check digit of the 43 before it.
bool ChaveAcessoValida(const QString& chave);
// The 44-digit key with its emission type (digit 35) set to `forma` and its check digit recomputed;
// the key as it is when it is not 44 digits or the type is not 1 to 9.
QString ChaveComFormaEmissao(const QString& chave, int forma);

}  // namespace core
