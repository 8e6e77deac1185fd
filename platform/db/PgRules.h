#pragma once
// The server's rules (serverHooks().tableRules) on a PostgreSQL session: an INSERT, UPDATE or
// DELETE of a table with rules returns the columns they are given (RETURNING), and the session runs
// them in the client for each returned row inside the statement's savepoint, so that a rule that
// raises fails the statement and undoes it, as the embedded engine's triggers do.
#include "platform/db/ServerHooks.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db::postgres {

class PostgresConnection;

class RuledWrite {
public:
    // The rules of the table the statement text (the server's dialect) writes; none for a
    // statement of another kind, a table without rules, or another database's table (@LINK).
    static std::optional<RuledWrite> of(const QString& sql);

    // " RETURNING a, b": what the statement returns for its rules.
    const std::string& returning() const { return returning_; }

    // Runs the rules for each returned row; value(row, i) is the row's i-th returned column.
    void run(PostgresConnection& c, int rows, const std::function<Variant(int row, int column)>& value) const;

private:
    const TableRules* rules_ = nullptr;
    char event_ = 0;  // 'I', 'U' or 'D'
    std::vector<QString> columns_;
    std::string returning_;
};

// A ruled write and its rules are one: outside a transaction they get one of their own, committed
// by commit() and rolled back when it is left without.
class RuleTransaction {
public:
    RuleTransaction(PostgresConnection& c, bool ruled);
    ~RuleTransaction();
    RuleTransaction(const RuleTransaction&) = delete;
    RuleTransaction& operator=(const RuleTransaction&) = delete;
    void commit();

private:
    PostgresConnection& c_;
    bool own_;
};

}  // namespace db::postgres
