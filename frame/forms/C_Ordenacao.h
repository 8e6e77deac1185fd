#pragma once
// Sorting a query by a grid column: the ORDER BY part after the marker
// "/* Clausula ORDER BY */" is rewritten and the query opened again.
#include <QString>

namespace db {
class Query;
class SqlLines;
}  // namespace db
namespace ui {
class GridColumn;
}

inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// The name in double quotes, inner double quotes doubled.
QString CampoEntreAspas(const QString& Campo);

// The query behind a column's grid, or nullptr when it is no query.
db::Query* QueryDaColuna(const ui::GridColumn& Column);

// Line by line: drops the last line holding the ORDER BY marker (not the first line) and what
// follows; without one, adds the WHERE marker (only when missing, if asked); then the marker and
// OrderBy. The query is not opened.
void TrocaOrderByPorLinha(db::SqlLines& SQL, const QString& OrderBy, bool whereSoQuandoFalta);

// On the whole text: cut just before the ORDER BY marker, or, without it, wrapped as
// "SELECT * FROM (...) X"; then the marker and OrderBy. The query is not opened.
void TrocaOrderByPorTexto(db::SqlLines& SQL, const QString& OrderBy);

// The direction of a toggling sort: descending when the text sorts ascending by this column now.
QString DirecaoAlternada(const QString& SQL, const QString& CampoAspas);

// Closes and opens the query on its new text.
void ReabreOrdenada(db::Query& Q);

// The ascending sort of the consultation and second-generation grids: line by line, then reopened
// with the hour-glass shown.
void OrdenaConsultaPorColuna(ui::GridColumn& Column, bool whereSoQuandoFalta);
