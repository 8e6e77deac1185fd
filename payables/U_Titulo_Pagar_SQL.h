#pragma once
// Texts of the payable-title list's queries and of the title's update statements.
#include <QString>

namespace titulo_pagar_sql {

extern const QString Lista;  // Q_TituloPagar
extern const QString Inclusao, Alteracao, Exclusao;  // UpdateSQL1
extern const QString Empresa, BloqueiaAlteracaoTitulo, Ocorrencias, ValidaEmpresa, VisualizaTitulos;

// Every optional block of Q_TituloPagar, switched off before each open.
extern const QStringList Blocos;

}  // namespace titulo_pagar_sql
