// The statements the screens and routines issue (gathered by running suites with
// PALUN_SQL_CORPUS=FILE), each translated and prepared on a PostgreSQL database with the
// stand-in's schema. Run by hand: PALUN_SQL_CORPUS_CHECK=FILE ctest -R PgCorpus -V; prints how
// many prepare and the refusals grouped by their message.
#include "PgCase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"
#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "server/Server.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <iostream>

namespace {

QString unescaped(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != u'\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        const QChar c = line[++i];
        out += c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
    }
    return out;
}

// A refusal's kind: its text without the names and values that differ from statement to statement.
QString kindOf(const QString& message) {
    // A missing name is the kind itself (a routine the server lacks, most often).
    if (message.startsWith(QLatin1String("ORA-00904"))) return message.section(QLatin1Char(':'), 0, 1);
    static const QRegularExpression names(QStringLiteral("\"[^\"]*\"|'[^']*'|\\$\\d+|\\d+"));
    return QString(message.left(160)).replace(names, QStringLiteral("_")).section(QStringLiteral(" (SELECT"), 0, 0);
}

TEST(PgCorpus, EveryStatementOfTheCorpusPreparesOnTheServer) {
    const QString file = qEnvironmentVariable("PALUN_SQL_CORPUS_CHECK");
    if (file.isEmpty()) GTEST_SKIP() << "no corpus (PALUN_SQL_CORPUS_CHECK)";
    PALUN_NEEDS_CLUSTER();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QStringList statements;
    for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) statements << unescaped(QString::fromUtf8(line));
    statements.removeDuplicates();
    server::install();
    testing_support::PgDatabase database;
    auto c = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    server::pgschema::apply(*c);
    // Sessions opened on the whole schema, with their own copies of the session tables.
    c = db::postgres::PostgresConnection::open(database.address(), QString(), testing_support::PgDatabase::adminPassword());
    auto session = database.connect();
    QMap<QString, QPair<int, QString>> refused;  // kind -> count, an example
    int prepared = 0;
    // The driver leaves a text whose parameters only its values type (or whose operator or function
    // the server does not find with untyped parameters) to its first run: such a text is prepared
    // here again with every parameter as text, so that a missing routine shows.
    auto typedAsText = [&](const QString& sql) {
        const auto t = db::dialect::translate(sql, db::dialect::Target::Postgres);
        if (t->kind != db::dialect::StatementKind::Query && t->kind != db::dialect::StatementKind::Dml) return;
        QStringList types;
        for (qsizetype i = 0; i < t->paramNames.size(); ++i) types << QStringLiteral("text");
        const std::string head = types.isEmpty() ? "PREPARE palun_k AS " : ("PREPARE palun_k(" + types.join(u',') + ") AS ").toStdString();
        try {
            c->execRaw("PREPARE palun_k AS " + t->sql);
        } catch (const core::EDatabaseError&) {
            try {
                c->execRaw(head + t->sql);
            } catch (const core::EDatabaseError& e) {
                // Only a routine the server lacks (a qualified name): a built-in that text does not
                // fit (TRUNC of a date typed as text) or another mismatch is the values' to settle.
                if (e.ErrorCode() == 904 && e.Message().section(QLatin1Char('"'), 1, 1).contains(QLatin1Char('.'))) throw;
                return;
            }
        }
        c->execRaw("DEALLOCATE palun_k");
    };
    for (const QString& sql : statements) {
        try {
            session->prepare(sql);
            typedAsText(sql);
            ++prepared;
        } catch (const core::Exception& e) {
            auto& k = refused[kindOf(e.Message())];
            if (k.first++ == 0) k.second = sql.simplified().left(300);
        }
    }
    std::vector<std::pair<int, QString>> kinds;
    for (auto it = refused.begin(); it != refused.end(); ++it) kinds.emplace_back(it.value().first, it.key());
    std::sort(kinds.rbegin(), kinds.rend());
    std::cout << prepared << " of " << statements.size() << " statements prepare on PostgreSQL\n";
    for (const auto& [count, kind] : kinds)
        std::cout << count << "\t" << kind.toStdString() << "\n\te.g. " << refused[kind].second.toStdString() << "\n";
    RecordProperty("prepared", prepared);
    RecordProperty("statements", int(statements.size()));
}

}  // namespace
