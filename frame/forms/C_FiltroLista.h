#pragma once
// What the browse lists need of the filter dialogs. The lists
// talk to these small interfaces; the dialogs' units install the factories at load.
#include "platform/core/Variant.h"
#include "platform/db/Types.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
namespace db {
class DataSet;
class Query;
}  // namespace db

// One parameter of the list's query as the first filter dialog keeps it: value, name, type.
struct ParametroFiltro {
    core::Variant Valor;
    QString Nome;
    db::FieldType Tipo = db::FieldType::Unknown;
};
using ParametrosFiltro = std::vector<ParametroFiltro>;

// The first filter dialog (free criterion, sort list) as TF_EntryGrid2 drives it.
class FiltroGlobalLista {
public:
    virtual ~FiltroGlobalLista() = default;
    // Before Filtro: the list's initial statement, the program's extra condition, the last
    // criterion (the WHERE memo) and the last sort list (comma text).
    virtual void setSQL_MAINTABLE(const QString& sql) = 0;
    virtual void setCONDICAO_EXTRA(const QString& condicao) = 0;
    virtual void setCriterio(const QString& criterio) = 0;
    virtual void setOrdem(const QString& commaText) = 0;
    // Shows the dialog (or, hidden, applies at once) and answers the new statement; on cancel
    // the query's current statement.
    virtual QString Filtro(db::Query& MainTable, bool Oculto) = 0;
    // After Filtro.
    virtual ParametrosFiltro Parametros() const = 0;
    virtual QString Criterio() const = 0;
    virtual QString Ordem() const = 0;
    virtual QString CondicaoExtra() const = 0;
};

// The second filter dialog (criteria rows) as TF_EntryGrid5 drives it.
class FiltroGlobal2Lista {
public:
    virtual ~FiltroGlobal2Lista() = default;
    // The dialog's criteria rows (conector, campo, operador, valor1, valor2).
    virtual db::DataSet& Q_Criterio() = 0;
    // Shows the dialog; on OK it rewrites and reopens the query itself.
    virtual void Filtro(db::Query& MTable) = 0;
    virtual bool OK() const = 0;
};

// Factories, set by the dialogs' units; the owner is the list.
extern std::function<std::unique_ptr<FiltroGlobalLista>(QObject* owner)> CriaFiltroGlobal;
extern std::function<std::unique_ptr<FiltroGlobal2Lista>(QObject* owner)> CriaFiltroGlobal2;
