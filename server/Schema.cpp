/*
 * Brings a SQLite database up to date with the schema scripts. For each script not yet recorded,
 * apply takes the write lock, splits the text into statements, turns each into engine statements,
 * runs them and records the script's name in the same transaction, so the statements run there and
 * the record stand or fall together. The translation goes through renamed, then placed, then
 * alterTableAdd for an ALTER TABLE, while a CREATE SEQUENCE goes to the sequence store instead.
 * When at least one script was applied, the column dictionary is rebuilt from the recorded ones.
 * applyToFile wraps this for a caller with no open handle.
 */
#include "server/Schema.h"

#include "server/Dictionary.h"
#include "server/Scripts.h"
#include "server/Sequences.h"
#include "server/SideStore.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"
#include "platform/db/Dialect.h"
#include "platform/db/Tokenizer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <sqlite3.h>

namespace server::schema {

namespace {

using db::sql::Token;
using db::sql::TokenKind;

// The inner quotes make the dot part of a single table name; without them SQLite would read SYS as
// an attached database.
const char* const kVersionTable = "\"SYS.VERSAO_SCHEMA\"";

// The text is the connection's latest error, so call this before another statement runs on the
// same handle and replaces it.
[[noreturn]] void fail(sqlite3* db, const QString& context) {
    throw core::EDatabaseError(
        QStringLiteral("%1: %2").arg(context, QString::fromUtf8(sqlite3_errmsg(db))));
}

void exec(sqlite3* db, const QString& sql, const QString& context) {
    const QByteArray u = sql.toUtf8();
    if (sqlite3_exec(db, u.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, context);
}

// Asks the catalogue instead of selecting from the table, so that a new database gives false and a
// real failure still throws.
bool hasVersionTable(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SYS.VERSAO_SCHEMA'", -1, &st,
                           nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("Versão do esquema"));
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(db, QStringLiteral("Versão do esquema"));
    return rc == SQLITE_ROW;
}

// The scripts recorded as applied; read without any write lock.
QSet<QString> appliedScripts(sqlite3* db) {
    QSet<QString> done;
    if (!hasVersionTable(db)) return done;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT SCRIPT FROM %1").arg(QLatin1String(kVersionTable)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail(db, QStringLiteral("Versão do esquema"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        done.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) fail(db, QStringLiteral("Versão do esquema"));
    return done;
}

void createVersionTable(sqlite3* db) {
    exec(db,
         QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (SCRIPT VARCHAR2(200) PRIMARY KEY, APLICADO_EM DATE)")
             .arg(QLatin1String(kVersionTable)),
         QStringLiteral("Tabela de versão do esquema"));
}

// Must run inside the script's own transaction, after its statements. The primary key refuses a
// second record of the same name.
void recordScript(sqlite3* db, const QString& name) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (SCRIPT, APLICADO_EM) VALUES (?1, ?2)").arg(QLatin1String(kVersionTable)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail(db, name);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, core::Now().value);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) fail(db, name);
}

// Reads the number starting at index i. For INCREMENT BY -1, i points at the minus, the sign
// becomes -1, i moves on to 1 and the result is -1. A missing number throws.
qint64 numberAfter(const std::vector<Token>& sig, size_t i) {
    // INCREMENT BY -1: the sign is its own token.
    qint64 sign = 1;
    if (i < sig.size() && sig[i].isOp("-")) {
        sign = -1;
        ++i;
    }
    if (i >= sig.size() || sig[i].kind != TokenKind::Number)
        throw core::EDatabaseError(QStringLiteral("CREATE SEQUENCE: número esperado"));
    return sign * sig[i].text.toLongLong();
}

}  // namespace

// CREATE SEQUENCE [schema.]name [START WITH n] [INCREMENT BY m] [other options ignored]
SequenceDefinition sequenceDefinition(const QString& statement) {
    const auto sig = db::sql::significant(db::sql::tokenize(statement));
    if (sig.size() < 3) throw core::EDatabaseError(QStringLiteral("CREATE SEQUENCE sem nome"));
    SequenceDefinition d;
    // The default for an unqualified name. For PALUN.X, the first word is taken as the name, then
    // moved to the schema once the dot is seen, and scanning goes on from index 5.
    d.schema = QStringLiteral("PALUN");
    d.name = sig[2].identifier();
    size_t i = 3;
    if (i + 1 < sig.size() && sig[i].isOp(".")) {
        d.schema = d.name;
        d.name = sig[i + 1].identifier();
        i += 2;
    }
    // Looks at each neighbouring pair of words, so the options may come in either order and
    // unknown ones are passed over.
    for (; i + 1 < sig.size(); ++i) {
        if (sig[i].isWord("START") && sig[i + 1].isWord("WITH")) d.start = numberAfter(sig, i + 2);
        if (sig[i].isWord("INCREMENT") && sig[i + 1].isWord("BY")) d.increment = numberAfter(sig, i + 2);
    }
    // A step of zero would never move the sequence on from its start.
    if (d.increment == 0) throw core::EDatabaseError(QStringLiteral("CREATE SEQUENCE %1: INCREMENT BY 0").arg(d.name));
    return d;
}

namespace {

void createSequence(const QString& statement, const QString& databasePath) {
    const SequenceDefinition d = sequenceDefinition(statement);
    sequences::create(databasePath, d.schema, d.name, d.start, d.increment);
}

// Rewrites SCHEMA . NAME (identifiers around a dot, the first a schema) to the engine's name,
// and writes unquoted names in upper case, as the server's dictionary holds them.
QString renamed(const std::vector<Token>& tokens) {
    // Runs over the raw tokens, whitespace included, so a schema name is joined only when the dot
    // touches both names. String literals and quoted names are copied unchanged; only plain
    // identifiers are put in upper case.
    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Comment) continue;
        if (t.kind == TokenKind::Identifier && db::dialect::isSchemaName(t.identifier()) && i + 2 < tokens.size()
            && tokens[i + 1].isOp(".")
            && (tokens[i + 2].kind == TokenKind::Identifier || tokens[i + 2].kind == TokenKind::QuotedIdentifier)) {
            out += QString::fromStdString(db::dialect::objectName(t.identifier(), tokens[i + 2].identifier()));
            i += 2;
            continue;
        }
        out += t.kind == TokenKind::Identifier ? t.text.toUpper() : t.text;
    }
    return out;
}

}  // namespace

// ALTER TABLE t ADD (c1 type, c2 type) -> one ADD COLUMN per column, as the engine wants them.
QStringList alterTableAdd(const QString& text) {
    const auto tokens = db::sql::tokenize(text);
    const auto sig = db::sql::significant(tokens);
    // In ALTER TABLE T ADD the word ADD is at index 3; in ALTER TABLE S.T ADD it is at 5, because
    // the dot is a token too. The search therefore gives up at 6.
    size_t add = 3;  // after the table's name, which may be SCHEMA . NAME
    while (add + 1 < sig.size() && add < 6 && !sig[add].isWord("ADD")) ++add;
    // Other forms, such as ADD without a parenthesis, go through unchanged as a single statement.
    if (add + 1 >= sig.size() || !sig[add].isWord("ADD") || !sig[add + 1].isOp("(")) return {text};
    const QString head = text.left(sig[add].offset);
    QStringList out;
    QString column;
    int depth = 0;
    for (const Token& t : tokens) {
        if (t.offset <= sig[add + 1].offset) continue;
        if (t.isOp("(")) ++depth;
        // Commas separate columns only at depth 0. In (A NUMBER(10,2), B DATE) the inner
        // parenthesis raises the depth to 1, so the comma in 10,2 stays in the type; its closing
        // one brings the depth back to 0 and the next comma ends column A. The last parenthesis
        // arrives at depth 0 and stops the loop, leaving B DATE to be added after it.
        if (t.isOp(")") && depth-- == 0) break;
        if (t.isOp(",") && depth == 0) {
            out << head + QStringLiteral("ADD COLUMN ") + column.trimmed();
            column.clear();
            continue;
        }
        column += t.text;
    }
    if (!column.trimmed().isEmpty()) out << head + QStringLiteral("ADD COLUMN ") + column.trimmed();
    return out;
}

namespace {

// A table kept in the side file is created there, and so are its indexes.
QString placed(const QString& text) {
    // Both patterns expect the table's name in double quotes, so this has to run after renamed.
    static const QRegularExpression table(QStringLiteral("^(\\s*CREATE\\s+TABLE\\s+)(\"[^\"]+\")"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(
        QStringLiteral("^(\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+)(\\S+)(\\s+ON\\s+)(\"[^\"]+\")"),
        QRegularExpression::CaseInsensitiveOption);
    const QString schema = QLatin1String(side::kSchema) + QLatin1Char('.');
    if (auto m = table.match(text); m.hasMatch() && side::holds(m.captured(2)))
        return m.captured(1) + schema + text.mid(m.capturedStart(2));
    // The table decides, but the prefix goes before the index name: SQLite takes an index's
    // database from there and does not accept a qualified table after ON.
    if (auto m = index.match(text); m.hasMatch() && side::holds(m.captured(4)))
        return m.captured(1) + schema + text.mid(m.capturedStart(2));
    return text;
}

// The column dictionary replayed from every applied script, in order.
void rebuildDictionary(sqlite3* db, const QString& folder) {
    // The lock comes before the list of applied scripts is read, so no other session can record
    // one between that reading and the store.
    exec(db, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Dicionário de colunas"));
    try {
        const QSet<QString> done = appliedScripts(db);
        QStringList statements;
        for (const QString& path : scripts::list(folder))
            if (done.contains(QFileInfo(path).fileName())) statements << scripts::splitStatements(scripts::read(path));
        dictionary::store(db, statements);
        exec(db, QStringLiteral("COMMIT"), QStringLiteral("Dicionário de colunas"));
    } catch (...) {
        // Called directly, with its result ignored, so that a failing rollback cannot replace the
        // exception being passed on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

// Not a pure translation: a CREATE SEQUENCE takes effect during the call, through databasePath and
// not the caller's handle, so call this once per statement to be applied.
QStringList engineStatements(const QString& statement, const QString& databasePath) {
    const auto tokens = db::sql::tokenize(statement);
    const auto sig = db::sql::significant(tokens);
    if (sig.size() >= 2 && sig[0].isWord("CREATE") && sig[1].isWord("SEQUENCE")) {
        createSequence(statement, databasePath);
        return {};
    }
    const QString text = placed(renamed(tokens));
    if (sig.size() >= 2 && sig[0].isWord("ALTER") && sig[1].isWord("TABLE")) return alterTableAdd(text);
    return {text};
}

// The handle must have no open transaction, since each script begins its own and SQLite does not
// nest them.
QStringList apply(sqlite3* db, const QString& databasePath, const QString& folder) {
    QStringList applied;
    // Comes first because statements rewritten by placed name the side schema.
    side::attach(db, databasePath);
    side::moveTables(db);  // only an older file: no lock taken otherwise
    // Nothing pending (the usual case): no write lock is taken, so no writer of another session is waited on.
    const QSet<QString> seen = appliedScripts(db);
    for (const QString& path : scripts::list(folder)) {
        const QString name = QFileInfo(path).fileName();
        if (seen.contains(name)) continue;
        // Taking the write lock first makes two sessions upgrading at once apply a script once.
        exec(db, QStringLiteral("BEGIN IMMEDIATE"), name);
        // BEGIN stays outside the try: if it fails, there is no transaction here to roll back.
        try {
            createVersionTable(db);
            // The first reading was made without a lock, so another session may have applied this
            // script meanwhile. The empty transaction is then closed and the name is not reported
            // as applied now.
            if (appliedScripts(db).contains(name)) {
                exec(db, QStringLiteral("COMMIT"), name);
                continue;
            }
            for (const QString& statement : scripts::splitStatements(scripts::read(path))) {
                for (const QString& sql : engineStatements(statement, databasePath))
                    exec(db, sql, QStringLiteral("%1: %2").arg(name, statement.left(80)));
            }
            recordScript(db, name);
            exec(db, QStringLiteral("COMMIT"), name);
        } catch (...) {
            // Undoes this script's work in the database and stops the run; scripts committed
            // earlier stay applied.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        applied << name;
    }
    if (!applied.isEmpty()) rebuildDictionary(db, folder);
    return applied;
}

QStringList applyToFile(const QString& databasePath, bool create, const QString& folder) {
    // A new file and its sequence file are readable by their owner only (the engine gives its
    // journal files the mode of the database file).
    if (create && !QFileInfo::exists(databasePath)) {
        core::createPrivateFile(databasePath);
        sequences::createStore(databasePath);
    }
    sqlite3* db = nullptr;
    const QByteArray p = databasePath.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(p.constData(), &db, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails. The guard is set before the
    // check so that the handle is closed, while its message can still be read.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    if (rc != SQLITE_OK)
        throw core::EDatabaseError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                                       .arg(databasePath, QString::fromUtf8(sqlite3_errmsg(db))));
    // Waits up to 30 seconds for another connection's lock before BEGIN IMMEDIATE or a write fails
    // as busy.
    sqlite3_busy_timeout(db, 30000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // This setting belongs to the connection and has no effect inside a transaction, so it must
    // come before apply.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    return apply(db, databasePath, folder);
}

}  // namespace server::schema
