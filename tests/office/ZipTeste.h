#pragma once
// Small office packages written and read with libzip, for the suites of the office folder.
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace ziptest {

using Entradas = std::vector<std::pair<QByteArray, QByteArray>>;

// A zip of the entries in the order given; "mimetype" is stored, the rest deflated.
QByteArray zipa(const Entradas& entradas);
// One entry of a zip (empty when absent), and the names in the archive's order.
QByteArray entrada(const QByteArray& zip, const QByteArray& nome);
std::vector<QByteArray> nomes(const QByteArray& zip);
bool armazenada(const QByteArray& zip, const QByteArray& nome);

// A DOCX whose body paragraph holds `corpo` (run XML); a header part when `cabecalho` is set.
QByteArray docx(const QByteArray& corpo, const QByteArray& cabecalho = {});
// An ODT whose body paragraph holds `corpo`; a master-page header when `cabecalho` is set.
QByteArray odt(const QByteArray& corpo, const QByteArray& cabecalho = {});

}  // namespace ziptest
