/*
 * Turns a failed SQLite call into core::EDatabaseError carrying an ORA code and text.
 * throwSqliteError tries three sources in order: an ORA code already inside the engine's message,
 * then the extended result code, then the wording of the message for failures without a finer
 * code. A unique violation needs one more step, because SQLite reports only the columns: the
 * schema is queried on the same handle to find which constraint covers them. The catalog lookups
 * rely on tables being stored under a single name that may itself contain a dot, as in
 * PALUN_MAT.NOTA_ENTRADA.
 */
#include "platform/db/SqliteErrors.h"

#include "platform/db/OracleStore.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

namespace db::sqlite {

namespace {

QString quoted(const QString& qualified) {
    // PALUN_MAT.NOTA_ENTRADA.COL -> "PALUN_MAT"."NOTA_ENTRADA"."COL"
    QStringList parts = qualified.split(QLatin1Char('.'));
    for (QString& p : parts) p = QLatin1Char('"') + p.trimmed() + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

// Gives the first column of each result row as text. A query that cannot be prepared gives an
// empty list, so a failed lookup leads the caller to its fallback name and does not replace the
// error being reported.
QStringList rows(sqlite3* db, const QString& sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // The temporary from toUtf8() lives until the end of this full expression, long enough for the
    // prepare. On failure st stays null, so there is nothing to finalize.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// The name of the unique constraint or index on these columns of the table, as "SCHEMA.NAME".
QString uniqueConstraintName(sqlite3* db, const QString& table, const QStringList& cols) {
    // The name goes inside a single-quoted SQL literal, so its own quotes are doubled: A'B becomes
    // A''B.
    const QString t = QString(table).replace(QLatin1Char('\''), QLatin1String("''"));
    // The part before the first dot: PALUN_MAT for PALUN_MAT.NOTA_ENTRADA. A table name without a
    // dot is returned whole.
    const QString schema = table.section(QLatin1Char('.'), 0, 0);
    for (const QString& index : rows(db, QStringLiteral("SELECT name FROM pragma_index_list('%1') WHERE \"unique\" = 1").arg(t))) {
        QStringList icols = rows(db, QStringLiteral("SELECT name FROM pragma_index_info('%1')").arg(QString(index).replace(QLatin1Char('\''), QLatin1String("''"))));
        // Column order counts here: an index on (A,B) does not match a violation reported for B,A.
        if (icols.join(QLatin1Char(',')).compare(cols.join(QLatin1Char(',')), Qt::CaseInsensitive) != 0) continue;
        // An index made by CREATE UNIQUE INDEX has a usable name of its own. The sqlite_autoindex
        // names are generated by the engine for PRIMARY KEY and UNIQUE constraints, so those go on
        // to the table's DDL.
        if (!index.startsWith(QLatin1String("sqlite_autoindex"))) return index.contains(QLatin1Char('.')) ? index : schema + QLatin1Char('.') + index;
        // An inline constraint: take its name from the table's text.
        QStringList ddl = rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(t));
        if (ddl.isEmpty()) break;
        // Table-level form: CONSTRAINT "PK_X" PRIMARY KEY ("A", "B") captures PK_X in group 1 and
        // the column list in group 3.
        static const QRegularExpression re(QStringLiteral("CONSTRAINT\\s+\"?([A-Za-z0-9_$#.]+)\"?\\s+(PRIMARY\\s+KEY|UNIQUE)\\s*\\(([^)]*)\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(ddl.first()); it.hasNext();) {
            auto m = it.next();
            QStringList c = m.captured(3).split(QLatin1Char(','));
            // Spaces and quotes are stripped so that "A", "B" in the DDL compares equal to the A,B
            // built from the error message.
            for (QString& x : c) x = x.trimmed().remove(QLatin1Char('"'));
            if (c.join(QLatin1Char(',')).compare(cols.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0) {
                QString name = m.captured(1);
                return name.contains(QLatin1Char('.')) ? name.toUpper() : (schema + QLatin1Char('.') + name).toUpper();
            }
        }
        // The column-level form names no column list, so it can only stand for a violation on a
        // single column. The pattern is built per call because it contains the column name,
        // escaped since names may hold $.
        if (cols.size() == 1) {
            // Inline on the column: COL TYPE ... CONSTRAINT NAME PRIMARY KEY
            const QRegularExpression inl(QStringLiteral("(?:^|[(,])\\s*\"?%1\"?\\s[^,]*?CONSTRAINT\\s+\"?([A-Za-z0-9_$#.]+)\"?\\s+(?:PRIMARY\\s+KEY|UNIQUE)")
                                             .arg(QRegularExpression::escape(cols.first())),
                                         QRegularExpression::CaseInsensitiveOption);
            auto m = inl.match(ddl.first());
            if (m.hasMatch()) {
                QString name = m.captured(1);
                return name.contains(QLatin1Char('.')) ? name.toUpper() : (schema + QLatin1Char('.') + name).toUpper();
            }
        }
        // The index on these columns was found but its constraint has no readable name; other
        // indexes would not help.
        break;
    }
    // Fallback built from the columns: table S.T with A and B gives S.T.A_B. An INTEGER PRIMARY
    // KEY that aliases the rowid also ends here, since it has no index to list.
    return table + QLatin1Char('.') + cols.join(QLatin1Char('_'));
}

}  // namespace

// The first code in the text wins, and leading zeros drop out: ORA-00942 gives 942.
int oraCode(const QString& message) {
    static const QRegularExpression re(QStringLiteral("ORA-(\\d{5})"));
    auto m = re.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void throwSqliteError(sqlite3* db, int rc, const QString& context) {
    // Copied before anything else runs on the handle, because the schema queries further down
    // would replace its last error. Without a handle, only the generic text for rc is available.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Server routines and built-ins already speak the server's language.
    if (int code = oraCode(msg); code != 0) {
        // Any prefix before the code is cut, so the exception text starts with ORA-.
        int at = static_cast<int>(msg.indexOf(QLatin1String("ORA-")));
        throw core::EDatabaseError(code, msg.mid(at));
    }
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
        // "UNIQUE constraint failed: T.A, T.B"
        QString list = msg.section(QLatin1String(": "), 1);
        QStringList cols;
        QString table;
        for (const QString& item : list.split(QLatin1String(", "))) {
            // The last dot separates the column, since the table name may hold dots too: S.T.A
            // splits into S.T and A. The columns of one violation share a table, so keeping the
            // last one read is enough.
            int dot = static_cast<int>(item.lastIndexOf(QLatin1Char('.')));
            table = item.left(dot);
            cols << item.mid(dot + 1);
        }
        throw core::EDatabaseError(1, QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(uniqueConstraintName(db, table, cols)));
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        QString col = msg.section(QLatin1String(": "), 1);
        throw core::EDatabaseError(1400, QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(quoted(col)));
    }
    case SQLITE_CONSTRAINT_CHECK: {
        QString name = msg.section(QLatin1String(": "), 1);
        throw core::EDatabaseError(2290, QStringLiteral("ORA-02290: check constraint (%1) violated").arg(name));
    }
    // SQLite's message does not tell a missing parent from a remaining child, so one code and a
    // text naming both cases serve for either.
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        throw core::EDatabaseError(2291, QStringLiteral("ORA-02291: integrity constraint violated - parent key not found or child record found"));
    case SQLITE_AUTH:
        if (masterWasTouched(db))  // a local table missing, refused in the master database
            throw core::EDatabaseError(942, QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(msg));
        throw core::EDatabaseError(1031, QStringLiteral("ORA-01031: insufficient privileges"));
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_LOCKED:
        throw core::EDatabaseError(54, QStringLiteral("ORA-00054: resource busy (%1)").arg(msg));
    default:
        break;
    }
    // These failures share SQLite's general error code; only the message tells them apart.
    if (msg.startsWith(QLatin1String("no such table")))
        throw core::EDatabaseError(942, QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(msg.section(QLatin1String(": "), 1)));
    if (msg.startsWith(QLatin1String("no such column")))
        throw core::EDatabaseError(904, QStringLiteral("ORA-00904: invalid identifier (%1)").arg(msg.section(QLatin1String(": "), 1)));
    if (msg.startsWith(QLatin1String("no such function")))
        throw core::EDatabaseError(904, QStringLiteral("ORA-00904: invalid identifier (%1)").arg(msg));
    // Searched anywhere in the message, because SQLite puts the offending token first: near
    // "FORM": syntax error.
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
        throw core::EDatabaseError(900, QStringLiteral("ORA-00900: invalid SQL statement (%1)%2").arg(msg, context.isEmpty() ? QString() : QStringLiteral(": ") + context));
    // The exception's code is the SQLite rc, not 600: a full disk gives code 13 under an ORA-00600
    // text.
    throw core::EDatabaseError(rc, QStringLiteral("ORA-00600: %1%2").arg(msg, context.isEmpty() ? QString() : QStringLiteral(" (") + context + QLatin1Char(')')));
}

}  // namespace db::sqlite
