// Placeholder translation: parameters and statement kinds only. Replaced by the full dialect.
#include "platform/db/Dialect.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Tokenizer.h"

#include <mutex>
#include <unordered_map>

namespace db::dialect {

namespace {
std::function<bool(const QString&)>& routineLookup() {
    static std::function<bool(const QString&)> f;
    return f;
}
}  // namespace

bool isSchemaName(const QString& n) {
    return n == QLatin1String("PALUN") || n.startsWith(QLatin1String("PALUN_")) || n == QLatin1String("SYS");
}

void setRoutineLookup(std::function<bool(const QString&)> lookup) { routineLookup() = std::move(lookup); }

std::string objectName(const QString& schema, const QString& name, Target) {
    return ("\"" + schema.toUpper() + "." + name.toUpper() + "\"").toStdString();
}

QString routineFunctionName(const QString& q) { return q.toUpper().replace(QLatin1Char('.'), QLatin1String("__")); }

std::shared_ptr<const Translation> translate(const QString& sql, Target) {
    auto t = std::make_shared<Translation>();
    auto toks = sql::tokenize(sql);
    auto sig = sql::significant(toks);
    if (!sig.empty()) {
        const auto& f = sig.front();
        if (f.isWord("BEGIN") || f.isWord("DECLARE")) t->kind = StatementKind::Block;
        else if (f.isWord("INSERT") || f.isWord("UPDATE") || f.isWord("DELETE")) t->kind = StatementKind::Dml;
        else if (f.isWord("CREATE") || f.isWord("ALTER") || f.isWord("DROP")) t->kind = StatementKind::Ddl;
        else if (f.isWord("COMMIT")) t->kind = StatementKind::Commit;
        else if (f.isWord("ROLLBACK")) t->kind = StatementKind::Rollback;
    }
    QString out;
    for (const auto& tok : toks) {
        if (tok.kind == sql::TokenKind::Parameter) {
            QString n = tok.paramName();
            int i = t->paramNames.indexOf(n);
            if (i < 0) { t->paramNames << n; i = t->paramNames.size() - 1; }
            out += QStringLiteral("?%1").arg(i + 1);
        } else if (tok.isOp("::")) {
            out += QLatin1Char(':');
        } else {
            out += tok.text;
        }
    }
    t->sql = out.toStdString();
    return t;
}

void clearCache() {}

}  // namespace db::dialect
