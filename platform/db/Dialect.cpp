// Statement kinds, the translation pipeline and its cache.
#include "platform/db/Dialect.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DialectTree.h"

#include <QHash>
#include <QSet>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace db::dialect {

namespace {

// Guards the three settings below: translations read them under a shared lock, the setters replace
// them under an exclusive one. It is not held together with the cache's mutex, so the two have no
// locking order to respect.
std::shared_mutex& lookupMutex() {
    static std::shared_mutex m;
    return m;
}

std::function<bool(const QString&)>& routineLookup() {
    static std::function<bool(const QString&)> f;
    return f;
}

QStringList& sessionTableNames() {
    static QStringList names;
    return names;
}

std::function<QString(const QString&, int)>& tableFunctionLookup() {
    static std::function<QString(const QString&, int)> f;
    return f;
}

// Statements are long: a hash over four independent 64-bit lanes reads them at memory speed.
struct QStringHash {
    size_t operator()(const QString& s) const noexcept {
        constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
        const auto* p = reinterpret_cast<const unsigned char*>(s.constData());
        size_t n = static_cast<size_t>(s.size()) * sizeof(QChar);
        // The byte length seeds the lanes, so texts that differ only in trailing zero characters
        // still start from different states.
        uint64_t h[4] = {n, k, ~n, k ^ n};
        auto word = [](const unsigned char* q) {
            uint64_t w;
            std::memcpy(&w, q, sizeof w);
            return w;
        };
        // Whole 32-byte blocks go eight bytes to a lane, then up to three remaining words go to
        // lanes 0 to 2, then the last bytes to the tail. A text of 21 characters is 42 bytes: one
        // block, one word into lane 0 and a tail of 2 bytes.
        for (; n >= 32; p += 32, n -= 32)
            for (int l = 0; l < 4; ++l) h[l] = (h[l] ^ word(p + 8 * l)) * k, h[l] ^= h[l] >> 29;
        for (int l = 0; n >= 8; p += 8, n -= 8, ++l) h[l] = (h[l] ^ word(p)) * k;
        uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        uint64_t r = (h[0] ^ tail) * k;
        for (int l = 1; l < 4; ++l) r = (r ^ h[l] ^ (h[l] >> 31)) * k;
        return static_cast<size_t>(r ^ (r >> 32));
    }
};

// Texts built with values pasted in could grow it without end: past the bound (the bytes of the
// texts and translations it holds) it starts over. A text bigger than a quarter of it is not kept.
constexpr size_t kCacheBytes = 32u << 20;
// Bound for the texts held by buffer address. Like kCacheBytes, it is counted for each target
// separately.
constexpr size_t kBufferBytes = 16u << 20;

using Entry = std::shared_ptr<const Translation>;

// The translations of one target. Both maps may share the same Entry; the two counters must change
// together with their maps, since translate() decides from them when to start over.
struct TargetCache {
    std::unordered_map<QString, Entry, QStringHash> byText;
    // Heap texts seen before, by their buffer: the QString held here keeps the buffer
    // alive and shared, so the same address and length mean the same text, unhashed.
    std::unordered_map<const QChar*, std::pair<QString, Entry>> byBuffer;
    size_t textBytes = 0, bufferBytes = 0;
};

size_t bytesOf(const QString& text, const Translation& t) {
    // Two bytes per source character, the translated bytes and a flat 64 for the entry itself: 100
    // characters that become 120 bytes count as 200 + 120 + 64 = 384.
    return static_cast<size_t>(text.size()) * sizeof(QChar) + t.sql.size() + 64;
}

struct Cache {
    std::shared_mutex mutex;
    // Indexed by the numeric value of Target, so a new target needs a larger array.
    std::array<TargetCache, 2> maps;
};

Cache& cache() {
    static Cache c;
    return c;
}

using sql::Token;
using sql::TokenKind;

// False past the end, so callers can look ahead without checking the size first.
bool at(const std::vector<Token>& sig, size_t i, const char* word) { return i < sig.size() && sig[i].isWord(word); }

// Constructs with no faithful SQLite form: refused by name rather than run with another meaning.
void checkSupported(const std::vector<Token>& sig) {
    for (size_t k = 0; k < sig.size(); ++k) {
        const Token& t = sig[k];
        if (t.isOp("(") && k + 2 < sig.size() && sig[k + 1].isOp("+") && sig[k + 2].isOp(")"))
            detail::unsupported(QStringLiteral("junção externa (+) não suportada: use LEFT JOIN"));
        // Only unquoted words that do not follow a dot can be keywords: T.PRIOR or "ROWNUM" in
        // quotes is a name and passes.
        if (t.kind != TokenKind::Identifier || (k > 0 && sig[k - 1].isOp("."))) continue;
        if (t.isWord("ROWNUM"))
            detail::unsupported(QStringLiteral("ROWNUM não suportado: use FETCH FIRST n ROWS ONLY ou ROW_NUMBER()"));
        if (t.isWord("CONNECT") && at(sig, k + 1, "BY")) detail::unsupported(QStringLiteral("CONNECT BY não suportado"));
        if (t.isWord("START") && at(sig, k + 1, "WITH")) detail::unsupported(QStringLiteral("START WITH não suportado"));
        if (t.isWord("PRIOR")) detail::unsupported(QStringLiteral("PRIOR não suportado"));
        // expandTableFunctions has already replaced the calls it knows, so a TABLE( still present
        // here is something else.
        if (t.isWord("TABLE") && k + 1 < sig.size() && sig[k + 1].isOp("("))
            detail::unsupported(QStringLiteral("TABLE(...) de coleção não suportado"));
        if (t.isWord("RETURNING"))
            detail::unsupported(QStringLiteral("RETURNING ... INTO não suportado fora de um bloco PL/SQL"));
        if (t.isWord("PIVOT") || t.isWord("UNPIVOT")) detail::unsupported(QStringLiteral("PIVOT não suportado"));
    }
}

// SET ROLE name [IDENTIFIED BY password]: the password is taken as written.
void parseSetRole(const QString& sql, const std::vector<Token>& sig, Translation& t) {
    if (sig.size() < 3) throw core::EDatabaseError(1937, QStringLiteral("ORA-01937: nome de papel ausente"));
    t.roleName = sig[2].identifier();
    if (at(sig, 3, "IDENTIFIED") && at(sig, 4, "BY") && sig.size() > 5) {
        // A quoted password is a quoted name (a double quote in it doubled).
        if (sig[5].kind == TokenKind::QuotedIdentifier) {
            if (sig.size() > 6 && !sig[6].isOp(";"))
                throw core::EDatabaseError(933, QStringLiteral("ORA-00933: SQL command not properly ended"));
            t.rolePassword = sig[5].identifier();
            return;
        }
        // An unquoted password is cut from the source text, not rebuilt from tokens, so
        // punctuation and inner blanks survive. One closing semicolon is taken as the end of the
        // statement and removed.
        QString pw = sql.mid(sig[5].offset).trimmed();
        if (pw.endsWith(QLatin1Char(';'))) pw = pw.chopped(1).trimmed();
        t.rolePassword = pw;
    }
}

// LOCK TABLE a, b IN mode MODE [NOWAIT]: for SQLite one write that changes nothing per table
// (the engine's write lock is the lock); for PostgreSQL the statement with the engine's names.
QString lockWrites(const std::vector<Token>& sig, Target target) {
    QStringList tables;
    size_t i = 2;
    for (;;) {
        if (i >= sig.size() || (sig[i].kind != TokenKind::Identifier && sig[i].kind != TokenKind::QuotedIdentifier))
            throw core::EDatabaseError(903, QStringLiteral("ORA-00903: nome de tabela inválido em LOCK TABLE"));
        QString name = sig[i].identifier();
        // A qualified name takes three tokens and becomes the engine's object name; a single name
        // is only quoted. PALUN.A, PALUN.B gives, for SQLite, DELETE FROM "PALUN.A" WHERE 0;
        // followed by the same for "PALUN.B".
        if (i + 2 < sig.size() && sig[i + 1].isOp(".")) {
            tables << QString::fromStdString(objectName(name, sig[i + 2].identifier(), target));
            i += 3;
        } else {
            tables << QLatin1Char('"') + name + QLatin1Char('"');
            ++i;
        }
        if (i < sig.size() && sig[i].isOp(",")) {
            ++i;
            continue;
        }
        break;
    }
    // A lock mode has one to three words (EXCLUSIVE, ROW SHARE, SHARE ROW EXCLUSIVE), so MODE is
    // looked for two, three or four tokens from IN. The mode's own words do not affect the result.
    const bool mode = at(sig, i, "IN") && (at(sig, i + 2, "MODE") || at(sig, i + 3, "MODE") || at(sig, i + 4, "MODE"));
    if (!mode)
        throw core::EDatabaseError(969, QStringLiteral("ORA-00969: falta a palavra-chave IN ... MODE em LOCK TABLE"));
    if (target == Target::Postgres)
        return QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", ")));
    QString writes;
    for (const QString& table : tables) writes += QStringLiteral("DELETE FROM %1 WHERE 0;").arg(table);
    return writes;
}

// DDL that the server takes care of itself or that has no SQLite counterpart: left as written.
bool translatedDdl(const std::vector<Token>& sig) {
    // Needs at least one token. For CREATE OR REPLACE FORCE VIEW the index goes 1, 3, 4 and finds
    // VIEW, so the statement is translated; CREATE SEQUENCE finds none of the three words and
    // keeps its text.
    size_t i = 1;
    if (sig[0].isWord("CREATE")) {
        if (at(sig, i, "OR") && at(sig, i + 1, "REPLACE")) i += 2;
        if (at(sig, i, "FORCE") || at(sig, i, "NOFORCE") || at(sig, i, "UNIQUE")) ++i;
        return at(sig, i, "TABLE") || at(sig, i, "INDEX") || at(sig, i, "VIEW");
    }
    if (sig[0].isWord("DROP")) return at(sig, 1, "TABLE") || at(sig, 1, "INDEX") || at(sig, 1, "VIEW");
    if (sig[0].isWord("ALTER")) return at(sig, 1, "TABLE");
    return false;
}

// The text of a source token run [first, last] as written.
QString sourceOf(const QString& sql, const Token& first, const Token& last) {
    // Cutting by offsets keeps the blanks and comments between the tokens.
    return sql.mid(first.offset, last.offset + last.text.size() - first.offset);
}

// TABLE(SCHEMA.PKG.FN(args)) replaced by (the function's select with its arguments in place),
// again over the result while it holds more (a body may read another table function).
QString expandTableFunctions(const QString& sql) {
    // A cheap way out for the many texts without the word, before any lock or tokenizing.
    if (!sql.contains(QLatin1String("TABLE"), Qt::CaseInsensitive)) return sql;
    // The function is copied so that it can be called later without holding the lock.
    std::function<QString(const QString&, int)> lookup;
    {
        std::shared_lock lock(lookupMutex());
        lookup = tableFunctionLookup();
    }
    if (!lookup) return sql;
    QString text = sql;
    // The limit stops bodies that lead back to themselves. A TABLE( left after the eighth round is
    // refused later by checkSupported.
    for (int round = 0; round < 8; ++round) {
        const auto sig = sql::significant(sql::tokenize(text));
        QString out;
        int copied = 0;
        bool changed = false;
        for (size_t k = 0; k + 1 < sig.size(); ++k) {
            if (!sig[k].isWord("TABLE") || !sig[k + 1].isOp("(") || (k > 0 && sig[k - 1].isOp("."))) continue;
            size_t j = k + 2;
            QStringList parts;
            // Gathers the dotted name and leaves j on the token after it: SCHEMA.PKG.FN( gives
            // three parts with j on the parenthesis. Fewer than two parts is not a server
            // function.
            while (j < sig.size() && sig[j].kind == TokenKind::Identifier) {
                parts << sig[j].identifier();
                if (++j >= sig.size() || !sig[j].isOp(".")) break;
                ++j;
            }
            if (parts.size() < 2 || j >= sig.size() || !sig[j].isOp("(")) continue;
            // The arguments, split at the commas of their own level.
            QStringList args;
            size_t m = j + 1, start = m;
            int depth = 0;
            // Only commas at depth 0 separate arguments, so FN(a, g(b, c)) has two: a and g(b, c).
            // The loop stops on the parenthesis that closes the call.
            for (; m < sig.size(); ++m) {
                if (sig[m].isOp("(")) {
                    ++depth;
                } else if (sig[m].isOp(")")) {
                    if (depth-- == 0) break;
                } else if (sig[m].isOp(",") && depth == 0) {
                    // An empty argument stops the scan on the comma, and the check after the loop
                    // then leaves the call as it is.
                    if (m == start) break;
                    args << sourceOf(text, sig[start], sig[m - 1]);
                    start = m + 1;
                }
            }
            // The call must be the only thing inside TABLE(...): its closing parenthesis has to be
            // followed directly by the one of TABLE.
            if (m >= sig.size() || !sig[m].isOp(")") || m + 1 >= sig.size() || !sig[m + 1].isOp(")")) continue;
            if (m > start) args << sourceOf(text, sig[start], sig[m - 1]);
            else if (!args.isEmpty()) continue;
            const QString body = lookup(parts.join(QLatin1Char('.')), int(args.size()));
            if (body.isEmpty()) continue;
            QString filled;
            int used = 0;
            for (const Token& b : sql::tokenize(body)) {
                bool ok = false;
                const int n = b.kind == TokenKind::Parameter ? b.paramName().toInt(&ok) : 0;
                if (!ok || n < 1 || n > args.size()) continue;
                // Each argument goes in inside its own parentheses, so the body's operators cannot
                // regroup it: :1 * 2 with a + b becomes (a + b) * 2. Parameters that are not a
                // number from 1 to the argument count stay as written.
                filled += body.mid(used, b.offset - used) + QLatin1Char('(') + args[n - 1] + QLatin1Char(')');
                used = b.offset + int(b.text.size());
            }
            filled += body.mid(used);
            out += text.mid(copied, sig[k].offset - copied) + QLatin1Char('(') + filled + QLatin1Char(')');
            // Copying resumes after the closing parenthesis of TABLE, and the scan skips there
            // too. A table function inside an argument is therefore handled in the next round.
            copied = sig[m + 1].offset + 1;
            changed = true;
            k = m + 1;
        }
        if (!changed) return text;
        text = out + text.mid(copied);
    }
    return text;
}

// Classifies the statement by its first words, then either returns early with the text as it
// stands or sends the token tree through the rewriting passes. Raises on anything it cannot
// classify.
std::shared_ptr<Translation> translateText(const QString& original, Target target) {
    auto t = std::make_shared<Translation>();
    const QString sql = expandTableFunctions(original);
    const auto tokens = sql::tokenize(sql);
    const auto sig = sql::significant(tokens);
    // Parameters are collected before the kind is known, so blocks report theirs as well. :A + :B
    // + :A gives A, B.
    QSet<QString> seen;
    for (const Token& tok : sig) {
        if (tok.kind != TokenKind::Parameter) continue;
        QString name = tok.paramName();
        if (!seen.contains(name)) {
            seen.insert(name);
            t->paramNames << std::move(name);
        }
    }
    if (sig.empty()) throw core::EDatabaseError(900, QStringLiteral("ORA-00900: comando SQL vazio"));

    const Token& f = sig.front();
    // One statement per text: anything after its end is refused, never left out (a block ends its own way).
    if (!f.isWord("BEGIN") && !f.isWord("DECLARE")) {
        // The loop stops one short of the last token, so a single closing semicolon is accepted.
        // The reported position counts from 1.
        for (size_t k = 0; k + 1 < sig.size(); ++k)
            if (sig[k].isOp(";"))
                throw core::EDatabaseError(
                    933, QStringLiteral("ORA-00933: SQL command not properly ended (texto após o fim do comando na posição %1)")
                             .arg(sig[k + 1].offset + 1));
    }
    bool translate = true;
    if (f.isWord("SELECT") || f.isWord("WITH") || f.isOp("(")) {
        t->kind = StatementKind::Query;
    } else if (f.isWord("INSERT") || f.isWord("UPDATE") || f.isWord("DELETE")) {
        t->kind = StatementKind::Dml;
    } else if (f.isWord("BEGIN") || f.isWord("DECLARE")) {
        t->kind = StatementKind::Block;
        translate = false;
    } else if (f.isWord("SET") && at(sig, 1, "ROLE")) {
        t->kind = StatementKind::SetRole;
        // Only the role fields are filled; sql stays empty.
        parseSetRole(sql, sig, *t);
        return t;
    } else if (f.isWord("COMMIT")) {
        t->kind = StatementKind::Commit;
        translate = false;
    } else if (f.isWord("ROLLBACK")) {
        t->kind = StatementKind::Rollback;
        translate = false;
    } else if (f.isWord("LOCK") && at(sig, 1, "TABLE")) {
        t->kind = StatementKind::LockTable;
        t->sql = lockWrites(sig, target).toStdString();
        return t;
    } else if (f.isWord("MERGE")) {
        detail::unsupported(QStringLiteral("MERGE não suportado"));
    } else if (f.isWord("CREATE") || f.isWord("ALTER") || f.isWord("DROP") || f.isWord("COMMENT") ||
               f.isWord("TRUNCATE") || f.isWord("GRANT") || f.isWord("REVOKE")) {
        t->kind = StatementKind::Ddl;
        translate = translatedDdl(sig);
    } else {
        throw core::EDatabaseError(900, QStringLiteral("ORA-00900: comando SQL inválido: %1").arg(f.text));
    }
    if (!translate) {
        t->sql = sql.toStdString();
        return t;
    }

    checkSupported(sig);
    detail::Tree tree = detail::buildTree(tokens);
    if (t->kind == StatementKind::Ddl) detail::markDdl(tree);
    detail::rewriteListagg(tree.top, target);
    // Runs before rewriteExpressions because column names and date hints are read from the
    // server's own words, such as SYSDATE and TO_DATE, which that pass may replace.
    detail::markClauses(tree, t->kind, *t, target);
    detail::rewriteExpressions(tree.top, target);
    if (t->kind == StatementKind::Query || t->kind == StatementKind::Dml) detail::nextvalOncePerRow(tree.top);
    detail::rewriteConcat(tree.top);
    if (t->kind == StatementKind::Dml && target == Target::Sqlite) detail::wrapStoredValues(tree);
    if (target == Target::Postgres) {
        detail::rewritePostgres(tree, t->kind);
        t->sql = detail::emitSql(tree, t->paramNames, QLatin1Char('$')).toStdString();
        return t;
    }
    t->sql = detail::emitSql(tree, t->paramNames).toStdString();
    return t;
}

}  // namespace

namespace detail {
bool isRoutine(const QString& upperQualifiedName) {
    std::shared_lock lock(lookupMutex());
    // Without a lookup no name is a routine. The callback runs under the shared lock, so it must
    // not call any of the setters, which would wait for that same lock.
    return routineLookup() && routineLookup()(upperQualifiedName);
}
bool isSessionTable(const QString& upperQualifiedName) {
    std::shared_lock lock(lookupMutex());
    // The comparison is exact, so the name must already be in upper case.
    return sessionTableNames().contains(upperQualifiedName);
}
}  // namespace detail

// The inner block ends the lock before clearCache takes the cache's own.
void setSessionTables(const QStringList& names) {
    {
        std::unique_lock lock(lookupMutex());
        sessionTableNames() = names;
    }
    clearCache();
}

QStringList sessionTables() {
    std::shared_lock lock(lookupMutex());
    return sessionTableNames();
}

bool isSchemaName(const QString& n) {
    // Expects upper case. PALUN_MAT matches by its prefix; PALUNX does not.
    return n == QLatin1String("PALUN") || n.startsWith(QLatin1String("PALUN_")) || n == QLatin1String("SYS");
}

void setTableFunctionLookup(std::function<QString(const QString&, int)> lookup) {
    {
        std::unique_lock lock(lookupMutex());
        tableFunctionLookup() = std::move(lookup);
    }
    clearCache();
}

void setRoutineLookup(std::function<bool(const QString&)> lookup) {
    {
        std::unique_lock lock(lookupMutex());
        routineLookup() = std::move(lookup);
    }
    clearCache();  // translations made before depend on the old answers
}

std::string objectName(const QString& schema, const QString& name, Target target) {
    // PostgreSQL gets a real schema, left unquoted so that it folds to lower case, and a quoted
    // upper-case name: PALUN_MAT."NOTA_ENTRADA". SQLite gets one quoted name with the dot inside
    // it.
    if (target == Target::Postgres) return (schema.toUpper() + ".\"" + name.toUpper() + "\"").toStdString();
    return ("\"" + schema.toUpper() + "." + name.toUpper() + "\"").toStdString();
}

QString routineFunctionName(const QString& q) { return q.toUpper().replace(QLatin1Char('.'), QLatin1String("__")); }

namespace {
std::atomic<TranslationObserver> observer{nullptr};
}  // namespace

void observeTranslations(TranslationObserver o) { observer.store(o, std::memory_order_relaxed); }

// Looks first by buffer address, then by text, and translates only when both miss. The result is
// shared and immutable, so callers may keep it after the cache is cleared.
std::shared_ptr<const Translation> translate(const QString& sql, Target target) {
    // Called before the lookup, so the observer also sees texts answered from the cache.
    if (const TranslationObserver o = observer.load(std::memory_order_relaxed)) o(sql);
    Cache& c = cache();
    TargetCache& m = c.maps[static_cast<size_t>(target)];
    const bool heapText = sql.data_ptr().isMutable();  // literals and raw data have no buffer of their own
    Entry hit;
    {
        std::shared_lock lock(c.mutex);
        if (heapText) {
            auto b = m.byBuffer.find(sql.constData());
            if (b != m.byBuffer.end() && b->second.first.size() == sql.size()) return b->second.second;
        }
        auto it = m.byText.find(sql);
        if (it != m.byText.end()) hit = it->second;
    }
    if (!hit) {
        // Translation runs without the cache lock, so a slow one does not hold up other threads.
        // Two threads may translate the same text; emplace keeps the first result and both return
        // that one.
        Entry t = translateText(sql, target);
        // A role password is not kept beyond the statement that carries it.
        if (t->kind == StatementKind::SetRole) return t;
        const size_t bytes = bytesOf(sql, *t);
        if (bytes > kCacheBytes / 4) return t;
        std::unique_lock lock(c.mutex);
        // The whole map is dropped instead of choosing entries to evict. Translations already
        // handed out live on through their shared pointers.
        if (m.textBytes + bytes > kCacheBytes) {
            m.byText.clear();
            m.textBytes = 0;
        }
        auto [it, added] = m.byText.emplace(sql, std::move(t));
        if (added) m.textBytes += bytes;
        hit = it->second;
    }
    // Also reached after a hit by text, so the next call with this same buffer needs no hash.
    if (heapText) {
        const size_t bytes = static_cast<size_t>(sql.size()) * sizeof(QChar);
        if (bytes > kBufferBytes / 4) return hit;
        std::unique_lock lock(c.mutex);
        if (m.bufferBytes + bytes > kBufferBytes) {
            m.byBuffer.clear();
            m.bufferBytes = 0;
        }
        // The stored copy shares the caller's buffer. Should the caller then edit its string, Qt
        // detaches it to a new buffer, so the characters at this address do not change while the
        // entry exists.
        auto [it, added] = m.byBuffer.insert_or_assign(sql.constData(), std::make_pair(sql, hit));
        (void)it;
        if (added) m.bufferBytes += bytes;
    }
    return hit;
}

size_t cacheBytes() {
    Cache& c = cache();
    std::shared_lock lock(c.mutex);
    size_t total = 0;
    for (const auto& m : c.maps) total += m.textBytes + m.bufferBytes;
    return total;
}

void clearCache() {
    Cache& c = cache();
    std::unique_lock lock(c.mutex);
    for (auto& m : c.maps) {
        m.byText.clear();
        m.byBuffer.clear();
        m.textBytes = m.bufferBytes = 0;
    }
}

}  // namespace db::dialect
