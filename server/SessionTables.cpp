/*
 * Gives a session empty temporary copies of the listed tables by rewriting the definitions stored
 * in the main file and running them on the session's handle. Reading the stored definitions keeps
 * the copies' columns and indexes in step with the schema in place.
 */
#include "server/SessionTables.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace server::session {

namespace {

const char* const kTabelas[] = {"PALUN.CLAUSULA_IN"};

QStringList definicoes(sqlite3* db, const char* sql, const char* tabela) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw core::EDatabaseError(QStringLiteral("Tabelas da sessão: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    // SQLITE_STATIC makes no copy, so tabela must outlive the statement; the names passed in are
    // string literals.
    sqlite3_bind_text(st, 1, tabela, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

void executa(sqlite3* db, const QString& sql) {
    char* erro = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
        // The message is SQLite's own memory, so it is copied before it is freed.
        const QString texto = QString::fromUtf8(erro ? erro : "");
        sqlite3_free(erro);
        throw core::EDatabaseError(QStringLiteral("Tabelas da sessão: %1").arg(texto));
    }
}

}  // namespace

QStringList privateTableNames() {
    QStringList names;
    for (const char* nome : kTabelas) names << QLatin1String(nome);
    return names;
}

void createPrivateTables(sqlite3* db) {
    static const QRegularExpression tabela(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indice(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const char* nome : kTabelas) {
        const QStringList criacao =
            definicoes(db, "SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1", nome);
        if (criacao.isEmpty()) continue;  // a file older than the table: its scripts are not applied yet
        executa(db, QString(criacao.first()).replace(tabela, QStringLiteral("CREATE TEMP TABLE ")));
        // Indexes with NULL sql are those SQLite makes for PRIMARY KEY and UNIQUE, and the copy
        // gets them from its own definition. The others are rewritten, so CREATE UNIQUE INDEX ix
        // ON t becomes CREATE UNIQUE INDEX temp.ix ON t, with \1 carrying the UNIQUE.
        for (QString sql : definicoes(db, "SELECT sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL",
                                      nome))
            executa(db, sql.replace(indice, QStringLiteral("CREATE \\1INDEX temp.")));
    }
}

}  // namespace server::session
