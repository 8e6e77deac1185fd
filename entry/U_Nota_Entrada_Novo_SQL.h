#pragma once
// Texts of the purchase-invoice list's queries and of the header's update statements.
#include <QString>

namespace nota_entrada_sql {

extern const QString Lista;  // Q_Nota_Entrada
extern const QString Exclusao, Inclusao, Alteracao;  // Upd_Nota_Entrada
extern const QString Empresa, Parametro, ConfigPalun, FluxoEntrada, BuscaNFOrigem, ParametrosVendas;

}  // namespace nota_entrada_sql
