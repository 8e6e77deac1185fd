/*
 * Finds the script files, reads them as UTF-8 and cuts their text into single statements for the
 * schema code to run.
 */
#include "server/Scripts.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Tokenizer.h"

#include <QDir>
#include <QFile>

namespace server::scripts {

QStringList list(const QString& folder) {
    QDir dir(folder);
    QStringList out;
    // Names sort as text, so 10_a.sql would come before 9_a.sql; numbers need leading zeros to
    // keep their order.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

QString read(const QString& resourcePath) {
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        throw core::EDatabaseError(QStringLiteral("Script do servidor não encontrado: %1").arg(resourcePath));
    return QString::fromUtf8(f.readAll());
}

QStringList splitStatements(const QString& script) {
    QStringList out;
    QString current;
    bool hasCode = false;
    auto flush = [&] {
        // Drops pieces holding only spaces or comments, such as those left by a doubled semicolon
        // or a closing remark.
        if (hasCode) out << current.trimmed();
        current.clear();
        hasCode = false;
    };
    for (const auto& t : db::sql::tokenize(script)) {
        if (t.isOp(";")) {
            flush();
            continue;
        }
        if (t.kind != db::sql::TokenKind::Whitespace && t.kind != db::sql::TokenKind::Comment) hasCode = true;
        current += t.text;
    }
    // Keeps a last statement that has no semicolon after it.
    flush();
    return out;
}

}  // namespace server::scripts
