#pragma once
// The parts of an own NF-e's access key that the staging and the emission type both write.
#include <QChar>
#include <QString>

namespace server::packages {

// The modulo-11 check digit of the first 43 digits (weights 2 to 9 from the right; 0 for a
// remainder of 0 or 1).
QChar digitoChaveNfe(const QString& chave43);
// The 44-digit key with its emission type (digit 35) set to `forma` and its check digit recomputed;
// the key as it is when it is not 44 digits.
QString chaveComFormaEmissao(const QString& chave, int forma);
// The layout's date and time with its offset ("2026-12-15T10:00:00-03:00") of a local date and
// time "YYYY-MM-DD hh:mm:ss" in the state of that IBGE code.
QString dataHoraNaUf(const QString& dataHora, int codigoUf);

}  // namespace server::packages
