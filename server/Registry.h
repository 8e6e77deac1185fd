#pragma once
// The server's routines by qualified name (SCHEMA.PACKAGE.ROUTINE or SCHEMA.ROUTINE),
// with overloads by argument count: functions usable in SQL, procedures usable in blocks.
#include "platform/db/Connection.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace server {

using db::Variant;

struct CallContext {
    db::Connection& connection;  // the calling session: run SQL on it, read its Session
    // "MASTER" for a procedure called through the database link (pkg.proc@MASTER): its
    // statements name the master's tables (owner.table@MASTER); empty for a local call.
    QString link = {};
};

// A function returns one value. Raise core::EDatabaseError(code, "ORA-nnnnn: ...") to fail.
using ScalarFn = std::function<Variant(CallContext&, const QList<Variant>& args)>;
// A procedure may write its in/out and out arguments back into args.
using ProcedureFn = std::function<void(CallContext&, QList<Variant>& args)>;
// An after-DML rule (the server's trigger): runs after each row that a statement inserts or
// updates in its table, inside the statement's transaction, with the row's key; raising fails
// the statement. Its candidates, when given, are a select whose one column is the key of each
// row it has work for, with "= :1" standing for the row: the rows it does not give are those the
// rule would leave alone.
using RowRuleFn = std::function<void(CallContext&, const Variant& key)>;
// An after-delete rule: runs after each row that a statement deletes from its table, with the
// deleted row's values of the columns it named, in their order.
using DeleteRuleFn = std::function<void(CallContext&, const QList<Variant>& oldValues)>;

class Registry {
public:
    static Registry& instance();

    static constexpr int kAnyCount = -1;

    // Names are matched ignoring case. Registering the same name and count again replaces it.
    void addFunction(const QString& qualifiedName, int argCount, ScalarFn fn);
    void addProcedure(const QString& qualifiedName, int argCount, ProcedureFn fn);

    // nullptr when there is no such routine with that argument count (kAnyCount matches any).
    const ScalarFn* function(const QString& qualifiedName, int argCount) const;
    const ProcedureFn* procedure(const QString& qualifiedName, int argCount) const;
    bool hasRoutine(const QString& qualifiedName) const;

    struct FunctionEntry {
        QString name;  // upper case qualified name
        int argCount;
        ScalarFn fn;
    };
    const std::vector<FunctionEntry>& functions() const { return functions_; }

    // A table function read with FROM TABLE(name(args)): a select of the server's dialect whose
    // :1 .. :n stand for the arguments. tableFunction gives it, or an empty text.
    void addTableFunction(const QString& qualifiedName, int argCount, const QString& select);
    QString tableFunction(const QString& qualifiedName, int argCount) const;

    // table and keyColumn are qualified and plain names as the schema scripts write them.
    void addAfterRowRule(const QString& table, const QString& keyColumn, RowRuleFn fn, const QString& candidates = {});
    struct RowRuleEntry {
        QString table;      // upper case, SCHEMA.TABLE
        QString keyColumn;  // upper case
        RowRuleFn fn;
        QString candidates;
    };
    const std::vector<RowRuleEntry>& rowRules() const { return rowRules_; }
    void addAfterDeleteRule(const QString& table, const QStringList& columns, DeleteRuleFn fn);
    struct DeleteRuleEntry {
        QString table;        // upper case, SCHEMA.TABLE
        QStringList columns;  // upper case
        DeleteRuleFn fn;
    };
    const std::vector<DeleteRuleEntry>& deleteRules() const { return deleteRules_; }

private:
    std::vector<FunctionEntry> functions_;
    std::vector<RowRuleEntry> rowRules_;
    std::vector<DeleteRuleEntry> deleteRules_;
    std::map<std::pair<QString, int>, ProcedureFn> procedures_;
    std::map<std::pair<QString, int>, QString> tableFunctions_;
};

}  // namespace server
