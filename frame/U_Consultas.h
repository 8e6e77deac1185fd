#pragma once
// Queries on the session's database "Data_Base": made with their SQL, bound by name, opened
// or run. The name of a query is the one its errors carry ("Q_Item: campo 'X' não encontrado").
#include "platform/core/Variant.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace consultas {

// A query on Data_Base with its SQL, not opened; the database need not be attached yet.
class Consulta : public db::Query {
public:
    Consulta() : Consulta(QString(), QString()) {}
    explicit Consulta(const QString& SQL) : Consulta(QString(), SQL) {}
    Consulta(const QString& Nome, const QString& SQL);
    Consulta(const QString& Nome, const QStringList& Linhas);
};

// A query of the caller's (a form's member) put on Data_Base with its SQL.
void Prepara(db::Query& Query, const QString& SQL);
void Prepara(db::Query& Query, const QStringList& Linhas);

// The same owned by the caller.
std::unique_ptr<db::Query> Nova(const QString& Nome, const QString& SQL);
std::unique_ptr<db::Query> Nova(const QString& Nome, const QStringList& Linhas);
// A new query of that name kept by Dono (a form's member), which it replaces; the query itself.
db::Query* Cria(std::unique_ptr<db::Query>& Dono, const QString& Nome, const QString& SQL);

// Named values for the :NAMES of a statement, bound in their order; a Null binds a Null.
using Valores = std::vector<std::pair<QString, core::Variant>>;
void Liga(db::Query& Query, const Valores& Parametros);
// The statement with its values bound, opened; raises when the data module is not loaded.
std::unique_ptr<db::Query> Abre(const QString& SQL, const Valores& Parametros = {}, const QString& Nome = {});
// The same run, for a statement that returns no rows.
void Executa(const QString& SQL, const Valores& Parametros = {}, const QString& Nome = {});
// The same once for each row of values, in their order, the runs sent together.
void ExecutaLinhas(const QString& SQL, const std::vector<Valores>& Linhas, const QString& Nome = {});

// The query opened (and left open): its first row's first column, or Padrao without a row.
core::Variant Valor(db::Query& Query, const core::Variant& Padrao = {});
// The same of the statement with its values bound, closed again.
core::Variant Valor(const QString& SQL, const Valores& Parametros = {}, const core::Variant& Padrao = {});

// Whether the column of PALUN.CONFIG_PALUN holds the number 1; a Null is off.
bool ConfiguracaoLigada(const QString& Coluna);

}  // namespace consultas
