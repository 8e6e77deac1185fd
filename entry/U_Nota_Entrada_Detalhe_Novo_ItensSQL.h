#pragma once
// The statements of the invoice detail's item query and its update object.
#include <QString>

namespace itens_entrada_sql {

extern const QString Itens;  // the invoice's items with their looked-up columns
QString Inclusao();
QString Alteracao();
extern const QString Exclusao;

}  // namespace itens_entrada_sql
