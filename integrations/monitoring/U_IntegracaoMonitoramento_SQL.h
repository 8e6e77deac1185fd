#pragma once
// The trip upload's five statements: the company's parameters, the trip header, its deliveries,
// a delivery's invoices and an invoice's items.
#include <QString>

namespace monitoramento_sql {

const QString& parametros();
const QString& viagem();
const QString& entregas();
const QString& notas();
const QString& itens();

}  // namespace monitoramento_sql
