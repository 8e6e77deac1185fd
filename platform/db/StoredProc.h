#pragma once
// A named server procedure with input, output and in/out parameters, run as the
// block "BEGIN name(:p1, ...); END;" on the session of its database.
#include "platform/db/Param.h"

namespace db {

class Database;

class StoredProc {
public:
    explicit StoredProc(QString name = {});

    const QString& Name() const { return name_; }
    const QString& DatabaseName() const { return databaseName_; }
    void setDatabaseName(const QString& n) { databaseName_ = n; }
    const QString& StoredProcName() const { return procName_; }
    void setStoredProcName(const QString& n) { procName_ = n; }

    // Declared by the caller in the procedure's order.
    db::Params& Params() { return params_; }
    Param& ParamByName(const QString& name) { return params_.ParamByName(name); }

    // The call text for the declared parameters.
    QString callText() const;
    // Runs the procedure; output and in/out parameters take what it returned.
    void ExecProc();

private:
    QString name_, databaseName_, procName_;
    db::Params params_;
};

}  // namespace db
