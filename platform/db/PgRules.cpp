#include "platform/db/PgRules.h"

#include "platform/db/PostgresDriver.h"
#include "platform/db/Tokenizer.h"

#include <algorithm>
#include <libpq-fe.h>

namespace db::postgres {

std::optional<RuledWrite> RuledWrite::of(const QString& sql) {
    if (!serverHooks().tableRules) return std::nullopt;
    const auto sig = sql::significant(sql::tokenize(sql));
    if (sig.empty()) return std::nullopt;
    RuledWrite w;
    size_t k = 1;
    if (sig[0].isWord("INSERT")) {
        w.event_ = 'I';
        if (k < sig.size() && sig[k].isWord("INTO")) ++k;
    } else if (sig[0].isWord("DELETE")) {
        w.event_ = 'D';
        if (k < sig.size() && sig[k].isWord("FROM")) ++k;
    } else if (sig[0].isWord("UPDATE")) {
        w.event_ = 'U';
    } else {
        return std::nullopt;
    }
    if (k + 2 >= sig.size() || !sig[k + 1].isOp(".")) return std::nullopt;
    if (k + 3 < sig.size() && sig[k + 3].isOp("@")) return std::nullopt;
    w.rules_ = serverHooks().tableRules(sig[k].identifier().toUpper() + QLatin1Char('.') + sig[k + 2].identifier().toUpper());
    if (!w.rules_) return std::nullopt;
    auto add = [&](const QString& c) {
        if (std::find(w.columns_.begin(), w.columns_.end(), c) == w.columns_.end()) w.columns_.push_back(c);
    };
    if (w.event_ == 'D') {
        for (const auto& d : w.rules_->afterDelete)
            for (const QString& c : d.columns) add(c);
    } else {
        for (const auto& a : w.rules_->afterRow) add(a.keyColumn);
    }
    if (w.columns_.empty()) return std::nullopt;
    for (const QString& c : w.columns_) w.returning_ += (w.returning_.empty() ? " RETURNING " : ", ") + c.toLower().toStdString();
    return w;
}

void RuledWrite::run(PostgresConnection& c, int rows, const std::function<Variant(int, int)>& value) const {
    auto at = [&](int row, const QString& column) {
        return value(row, int(std::find(columns_.begin(), columns_.end(), column) - columns_.begin()));
    };
    for (int row = 0; row < rows; ++row) {
        if (event_ == 'D') {
            for (const auto& d : rules_->afterDelete) {
                QList<Variant> old;
                for (const QString& col : d.columns) old << at(row, col);
                c.runRule(&d, event_, [&] { d.run(c, old); });
            }
        } else {
            for (const auto& a : rules_->afterRow) {
                const Variant key = at(row, a.keyColumn);
                c.runRule(&a, event_, [&] { a.run(c, key); });
            }
        }
    }
}

RuleTransaction::RuleTransaction(PostgresConnection& c, bool ruled)
    : c_(c), own_(ruled && PQtransactionStatus(c.handle()) == PQTRANS_IDLE) {
    if (own_) c_.execRaw("BEGIN");
}

RuleTransaction::~RuleTransaction() {
    if (own_) PQclear(PQexec(c_.handle(), "ROLLBACK"));
}

void RuleTransaction::commit() {
    if (!own_) return;
    own_ = false;
    c_.execRaw("COMMIT");
}

// As the embedded engine's triggers (not recursive): a rule's own statements do not start it again
// for the same event.
void PostgresConnection::runRule(const void* rule, char event, const std::function<void()>& run) {
    const std::pair<const void*, char> running{rule, event};
    if (std::find(runningRules_.begin(), runningRules_.end(), running) != runningRules_.end()) return;
    runningRules_.push_back(running);
    try {
        run();
    } catch (...) {
        std::erase(runningRules_, running);
        throw;
    }
    std::erase(runningRules_, running);
}

}  // namespace db::postgres
