/*
 * Runs a server procedure by building an anonymous block with one named marker per declared
 * parameter, binding by name, executing, and copying results back into the same parameters. The
 * database is looked up by name on each run, so the procedure and database names must be set
 * before ExecProc.
 */
#include "platform/db/StoredProc.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Connection.h"

namespace db {

// params_ reads name_, not the moved-from argument; this works because name_ is declared first in
// the class.
StoredProc::StoredProc(QString name) : name_(std::move(name)), params_(name_) {}

QString StoredProc::callText() const {
    QStringList args;
    for (int i = 0; i < params_.Count(); ++i) args << QLatin1Char(':') + params_[i].Name();
    // The two-argument arg() substitutes both texts in one pass, so a % in the procedure name is
    // not taken for a placeholder.
    return args.isEmpty() ? QStringLiteral("BEGIN %1; END;").arg(procName_)
                          : QStringLiteral("BEGIN %1(%2); END;").arg(procName_, args.join(QStringLiteral(", ")));
}

void StoredProc::ExecProc() {
    if (procName_.trimmed().isEmpty())
        throw core::EDatabaseError(QStringLiteral("%1: nome do procedimento não informado").arg(name_));
    Database* d = Database::find(databaseName_);
    if (!d) throw core::EDatabaseError(QStringLiteral("%1: banco de dados '%2' não encontrado").arg(name_, databaseName_));
    Connection& c = d->connection();
    auto st = c.prepare(callText());
    const QStringList& names = st->paramNames();
    // Positions come from the prepared statement and values from the declared parameters. A marker
    // with no declared parameter is skipped.
    for (int i = 0; i < names.size(); ++i) {
        Param* p = params_.FindParam(names[i]);
        if (p) st->bind(i, p->bindValue(), p->DataType(), p->ParamType());
    }
    st->execute();
    // Results exist only after execute(). Input parameters are left out so that they keep the
    // caller's value.
    for (int i = 0; i < names.size(); ++i) {
        Param* p = params_.FindParam(names[i]);
        if (p && p->ParamType() != ParamDirection::Input) p->setValue(st->outValue(i));
    }
}

}  // namespace db
