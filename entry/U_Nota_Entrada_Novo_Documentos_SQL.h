#pragma once
// Statements of the list's tabs "Importação XML" and "Multi CTe".
#include <QString>

namespace documentos_sql {

extern const QString ImportaXML;
extern const QString ParametrosEDoc;
extern const QString ResultadoCiencia;
extern const QString ConsultaNota;
extern const QString MultiCTE;
extern const QString ParametroMultiCte;
extern const QString Historico;
// The manifest event's description of an event code column.
QString DescricaoEvento(const QString& coluna);

}  // namespace documentos_sql
