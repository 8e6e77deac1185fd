#include "platform/db/PgRules.h"

#include "platform/db/Dialect.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/Tokenizer.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>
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

namespace {

constexpr Oid kNumericArray = 1231;

// The keys among these a rule's candidates give, in one round trip: its "= :1" asked as "= ANY"
// of them all. Empty for none of them, nullopt when the candidates cannot be asked so.
std::optional<std::set<QString>> candidateKeys(PostgresConnection& c, const QString& candidates, const QStringList& keys) {
    const auto tr = dialect::translate(candidates, dialect::Target::Postgres);
    std::string sql = tr->sql;
    const size_t at = sql.find("= $1");
    if (tr->paramNames.size() != 1 || at == std::string::npos || sql.find("$1", at + 4) != std::string::npos) return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    for (const QString& k : keys)
        if (!number.match(k).hasMatch()) return std::nullopt;
    sql.replace(at, 4, "= ANY($1)");
    const QByteArray list = (QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
    const char* values[] = {list.constData()};
    const Oid types[] = {kNumericArray};
    PGresult* r = nullptr;
    {
        const PostgresConnection::Trip trip(c);
        r = PQexecParams(c.handle(), sql.c_str(), 1, types, values, nullptr, nullptr, 0);
    }
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_TUPLES_OK) c.raise(r, QString::fromStdString(sql));
    std::set<QString> found;
    for (int i = 0; i < PQntuples(r); ++i) found.insert(QString::fromUtf8(PQgetvalue(r, i, 0)));
    PQclear(r);
    return found;
}

}  // namespace

void RuledWrite::run(PostgresConnection& c, int rows, const std::function<Variant(int, int)>& value) const {
    auto at = [&](int row, const QString& column) {
        return value(row, int(std::find(columns_.begin(), columns_.end(), column) - columns_.begin()));
    };
    // Of a statement of many rows, the rows each rule has work for, asked once; a rule none of
    // whose rows has any does not run. Empty: every row.
    std::vector<std::set<QString>> worked(event_ == 'D' ? 0 : rules_->afterRow.size());
    if (rows > 1) {
        for (size_t i = 0; i < worked.size(); ++i) {
            const auto& a = rules_->afterRow[i];
            if (a.candidates.isEmpty()) continue;
            QStringList keys;
            for (int row = 0; row < rows; ++row) keys << at(row, a.keyColumn).toString();
            const auto found = candidateKeys(c, a.candidates, keys);
            if (!found) continue;
            if (found->empty()) {
                worked[i] = {QString()};  // no key is empty: no row's
                continue;
            }
            worked[i] = *found;
        }
    }
    for (int row = 0; row < rows; ++row) {
        if (event_ == 'D') {
            for (const auto& d : rules_->afterDelete) {
                QList<Variant> old;
                for (const QString& col : d.columns) old << at(row, col);
                c.runRule(&d, event_, [&] { d.run(c, old); });
            }
        } else {
            for (size_t i = 0; i < rules_->afterRow.size(); ++i) {
                const auto& a = rules_->afterRow[i];
                if (!worked[i].empty() && !worked[i].count(at(row, a.keyColumn).toString())) continue;
                const Variant key = at(row, a.keyColumn);
                c.runRule(&a, event_, [&] { a.run(c, key); });
            }
        }
    }
}

RuleTransaction::RuleTransaction(PostgresConnection& c, bool ruled)
    : c_(c), own_(ruled && !c.inTransaction() && PQtransactionStatus(c.handle()) == PQTRANS_IDLE) {
    if (own_) c_.beginOwnTransaction();
}

RuleTransaction::~RuleTransaction() {
    if (own_) c_.endOwnTransaction(false);
}

void RuleTransaction::commit() {
    if (!own_) return;
    own_ = false;
    c_.endOwnTransaction(true);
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
