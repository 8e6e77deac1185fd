/*
 * Turns DDL text into a list of table columns and writes that list into a SQLite table. store()
 * passes the statements to columnsAfter(), which has changeOf() classify each one and applies the
 * result to a running list; changeOf() in turn leaves the splitting of column lists to
 * definitions(). Statement order matters, because a drop or rename acts only on columns that
 * earlier statements put in the list. The parsing half never touches the database and keeps no
 * state between calls.
 */
#include "server/Dictionary.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"
#include "platform/db/Tokenizer.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace server::dictionary {

namespace {

using db::sql::Token;
using db::sql::TokenKind;

bool isName(const Token& t) { return t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier; }

// [schema .] name at sig[i]; i moves past it. False when there is no name there.
bool qualifiedName(const std::vector<Token>& sig, size_t& i, QString& owner, QString& table) {
    // On failure neither i nor the two names have been changed.
    if (i >= sig.size() || !isName(sig[i])) return false;
    owner = QStringLiteral("SYS");
    table = sig[i].identifier();
    ++i;
    // The dot counts only with a name behind it. For VENDAS.ITEM at i = 2, ITEM becomes the table,
    // VENDAS the owner in place of SYS, and i ends at 5.
    if (i + 1 < sig.size() && sig[i].isOp(".") && isName(sig[i + 1])) {
        owner = table;
        table = sig[i + 1].identifier();
        i += 2;
    }
    return true;
}

bool startsConstraint(const Token& t) {
    for (const char* w : {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"})
        if (t.isWord(w)) return true;
    return false;
}

// Column definitions between sig[open] "(" and its ")", or a single one from sig[from] when
// open is past the end; constraints are left out.
QList<Column> definitions(const std::vector<Token>& sig, size_t from, bool parenthesised, const QString& owner,
                          const QString& table) {
    QList<Column> out;
    std::vector<const Token*> def;
    auto flush = [&] {
        // Only the first two tokens matter: NUMBER(10,2) NOT NULL is recorded as NUMBER. An entry
        // without a type, or one that opens a table constraint, is dropped.
        if (def.size() >= 2 && isName(*def[0]) && !startsConstraint(*def[0]))
            out << Column{owner, table, def[0]->identifier(), def[1]->text.toUpper()};
        def.clear();
    };
    int depth = 0;
    for (size_t i = from; i < sig.size(); ++i) {
        const Token& t = sig[i];
        if (t.isOp("(")) ++depth;
        // depth starts at 0 inside the list, so the list's own closing parenthesis takes it to -1
        // and ends the scan, while the one closing NUMBER(10,2) only brings it back to 0.
        if (t.isOp(")") && --depth < 0 && parenthesised) break;
        // The comma in NUMBER(10,2) is met at depth 1 and stays within its definition; only one at
        // depth 0 separates columns.
        if (t.isOp(",") && depth == 0 && parenthesised) {
            flush();
            continue;
        }
        if (t.isOp(";")) break;
        def.push_back(&t);
    }
    // The last definition has no comma after it, so it is still pending here.
    flush();
    return out;
}

}  // namespace

Change changeOf(const QString& statement) {
    const auto sig = db::sql::significant(db::sql::tokenize(statement));
    Change c;
    if (sig.size() < 3) return c;
    size_t i = 2;
    if (sig[0].isWord("CREATE") && sig[1].isWord("TABLE")) {
        // An early return leaves kind at None although owner and table may already be filled, so
        // callers must look at kind first.
        if (!qualifiedName(sig, i, c.owner, c.table) || i >= sig.size() || !sig[i].isOp("(")) return c;
        c.kind = Change::Kind::Create;
        c.columns = definitions(sig, i + 1, true, c.owner, c.table);
    } else if (sig[0].isWord("ALTER") && sig[1].isWord("TABLE")) {
        if (!qualifiedName(sig, i, c.owner, c.table) || i >= sig.size()) return c;
        // DROP COLUMN c / RENAME COLUMN c TO d
        if ((sig[i].isWord("DROP") || sig[i].isWord("RENAME")) && i + 2 < sig.size() && sig[i + 1].isWord("COLUMN")) {
            const bool renomeia = sig[i].isWord("RENAME");
            c.column = sig[i + 2].identifier().toUpper();
            if (renomeia && (i + 4 >= sig.size() || !sig[i + 3].isWord("TO"))) return c;
            if (renomeia) c.newName = sig[i + 4].identifier().toUpper();
            c.kind = renomeia ? Change::Kind::RenameColumn : Change::Kind::DropColumn;
            return c;
        }
        if (!sig[i].isWord("ADD")) return c;
        ++i;
        if (i < sig.size() && sig[i].isWord("COLUMN")) ++i;
        // Both ADD (A NUMBER, B DATE) and ADD A NUMBER are accepted. ADD CONSTRAINT also ends as
        // Kind::Add, but with an empty column list, which changes nothing.
        const bool parenthesised = i < sig.size() && sig[i].isOp("(");
        c.kind = Change::Kind::Add;
        c.columns = definitions(sig, parenthesised ? i + 1 : i, parenthesised, c.owner, c.table);
    } else if (sig[0].isWord("DROP") && sig[1].isWord("TABLE")) {
        if (qualifiedName(sig, i, c.owner, c.table)) c.kind = Change::Kind::Drop;
    }
    return c;
}

QList<Column> columnsAfter(const QStringList& statements) {
    QList<Column> out;
    auto dropTable = [&out](const QString& owner, const QString& table) {
        out.removeIf([&](const Column& k) { return k.owner == owner && k.table == table; });
    };
    for (const QString& s : statements) {
        const Change c = changeOf(s);
        switch (c.kind) {
        case Change::Kind::None: break;
        case Change::Kind::Drop: dropTable(c.owner, c.table); break;
        case Change::Kind::DropColumn:
            out.removeIf([&](const Column& k) { return k.owner == c.owner && k.table == c.table && k.column == c.column; });
            break;
        case Change::Kind::RenameColumn:
            // Renaming in place keeps the column's position, and with it the id store() gives it.
            for (Column& k : out)
                if (k.owner == c.owner && k.table == c.table && k.column == c.column) k.column = c.newName;
            break;
        case Change::Kind::Create:
            // A table created again starts afresh instead of mixing its columns with those of the
            // earlier definition.
            dropTable(c.owner, c.table);
            out << c.columns;
            break;
        case Change::Kind::Add:
            for (const Column& k : c.columns) {
                // A column already listed keeps its first type as well as its place; the repeated
                // definition is ignored.
                const bool known = std::any_of(out.cbegin(), out.cend(), [&](const Column& o) {
                    return o.owner == k.owner && o.table == k.table && o.column == k.column;
                });
                if (!known) out << k;
            }
            break;
        }
    }
    return out;
}

void store(sqlite3* db, const QStringList& statements) {
    const QString table = QString::fromStdString(db::dialect::objectName(QStringLiteral("SYS"), QStringLiteral("COLUNAS_TABELAS")));
    auto prepare = [db](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        // A null pointer tells the caller that preparing failed; the deleter runs only for a real
        // statement.
        if (sqlite3_prepare_v2(db, u.constData(), -1, &st, nullptr) != SQLITE_OK) st = nullptr;
        return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>(st, sqlite3_finalize);
    };
    auto fail = [db] {
        throw core::EDatabaseError(QStringLiteral("Dicionário de colunas: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    };
    auto remove = prepare(QStringLiteral("DELETE FROM %1").arg(table));
    if (!remove) return;  // not installed yet
    if (sqlite3_step(remove.get()) != SQLITE_DONE) fail();
    auto insert = prepare(
        QStringLiteral("INSERT INTO %1 (OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_ID) VALUES (?1, ?2, ?3, ?4, ?5)")
            .arg(table));
    if (!insert) fail();
    QHash<QString, int> ids;  // the last column id of each table
    for (const Column& c : columnsAfter(statements)) {
        // A missing key starts at 0, so ids count from 1 in each table: columns T.A, U.B, T.C get
        // 1, 1, 2.
        const int id = ++ids[c.owner + QLatin1Char('.') + c.table];
        const QByteArray texts[] = {c.owner.toUtf8(), c.table.toUtf8(), c.column.toUtf8(), c.dataType.toUtf8()};
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        sqlite3_reset(insert.get());
        for (int k = 0; k < 4; ++k)
            sqlite3_bind_text(insert.get(), k + 1, texts[k].constData(), int(texts[k].size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.get(), 5, id);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) fail();
    }
}

}  // namespace server::dictionary
