#pragma once
// The tick column of a list whose ticks live in its cached rows only: the column, set, clear or
// invert every row (controls held back, the current row kept), count the ticked rows; and the
// lists' row painting by situation.
#include <QString>

#include <functional>

class QColor;
namespace db {
class DataSet;
}
namespace ui {
class DBGrid;
class GridColumn;
class GridRow;
struct CellStyle;
}  // namespace ui

namespace marcacao {

enum Acao { Desmarcar = 0, Marcar = 1, Inverter = -1 };

// The tick: a check box storing 1 and 0, posted at once.
ui::GridColumn& ColunaMarca(ui::DBGrid& Grade, const QString& Campo);
// Black text in the situation's colour (when valid); the current row white on navy.
void EstiloSituacao(const ui::GridRow& Linha, const db::DataSet& Linhas, const QColor& Cor, ui::CellStyle& Estilo);

void Marca(db::DataSet& Linhas, const QString& Campo, Acao Como);
// Ticked rows, and those for which Filtro answers true when one is given.
int Marcadas(db::DataSet& Linhas, const QString& Campo, const std::function<bool(db::DataSet&)>& Filtro = {});

}  // namespace marcacao
