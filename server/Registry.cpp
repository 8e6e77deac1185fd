/*
 * Keeps the server's SQL functions, procedures, table functions and row rules in one process-wide
 * object, filled by the add methods and read by the lookups. Names are put in upper case both when
 * stored and when asked for, which is what makes matching ignore case. Adding under a key already
 * present replaces the entry in place.
 */
#include "server/Registry.h"

namespace server {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::addFunction(const QString& name, int argCount, ScalarFn fn) {
    const QString upper = name.toUpper();
    for (auto& e : functions_) {
        if (e.name == upper && e.argCount == argCount) {
            e.fn = std::move(fn);
            return;
        }
    }
    functions_.push_back({upper, argCount, std::move(fn)});
}

void Registry::addProcedure(const QString& name, int argCount, ProcedureFn fn) {
    procedures_[{name.toUpper(), argCount}] = std::move(fn);
}

// The table and key column together identify a rule. Registering the pair again replaces the
// candidates too, so leaving them out clears the earlier select.
void Registry::addAfterRowRule(const QString& table, const QString& keyColumn, RowRuleFn fn, const QString& candidates) {
    const QString t = table.toUpper(), k = keyColumn.toUpper();
    for (auto& e : rowRules_) {
        if (e.table == t && e.keyColumn == k) {
            e.fn = std::move(fn);
            e.candidates = candidates;
            return;
        }
    }
    rowRules_.push_back({t, k, std::move(fn), candidates});
}

void Registry::addAfterDeleteRule(const QString& table, const QStringList& columns, DeleteRuleFn fn) {
    const QString t = table.toUpper();
    QStringList cols;
    for (const QString& c : columns) cols << c.toUpper();
    // Column order is part of the key: the same columns in another order make a second rule, since
    // the order fixes how the old values reach it.
    for (auto& e : deleteRules_) {
        if (e.table == t && e.columns == cols) {
            e.fn = std::move(fn);
            return;
        }
    }
    deleteRules_.push_back({t, cols, std::move(fn)});
}

const ScalarFn* Registry::function(const QString& name, int argCount) const {
    const QString upper = name.toUpper();
    const ScalarFn* any = nullptr;
    for (const auto& e : functions_) {
        if (e.name != upper) continue;
        if (e.argCount == argCount) return &e.fn;
        // Only remembered, not returned, because an entry with the exact count may still follow
        // and takes precedence.
        if (e.argCount == kAnyCount) any = &e.fn;
    }
    return any;
}

const ProcedureFn* Registry::procedure(const QString& name, int argCount) const {
    const QString upper = name.toUpper();
    auto it = procedures_.find({upper, argCount});
    if (it != procedures_.end()) return &it->second;
    it = procedures_.find({upper, kAnyCount});
    return it != procedures_.end() ? &it->second : nullptr;
}

bool Registry::hasRoutine(const QString& name) const {
    const QString upper = name.toUpper();
    for (const auto& e : functions_)
        if (e.name == upper) return true;
    // The map sorts by name, then count, so starting at -2, just below kAnyCount, lands on the
    // name's first overload if it has one.
    auto it = procedures_.lower_bound({upper, kAnyCount - 1});
    return it != procedures_.end() && it->first.first == upper;
}

void Registry::addTableFunction(const QString& name, int argCount, const QString& select) {
    tableFunctions_[{name.toUpper(), argCount}] = select;
}

QString Registry::tableFunction(const QString& name, int argCount) const {
    auto it = tableFunctions_.find({name.toUpper(), argCount});
    return it == tableFunctions_.end() ? QString() : it->second;
}

}  // namespace server
