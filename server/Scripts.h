#pragma once
// The server's own SQL scripts (schema and demo data), compiled in as resources.
#include <QString>
#include <QStringList>

namespace server::scripts {

// Resource paths of the scripts of a folder (":/server/schema"), in file-name order.
QStringList list(const QString& folder);
QString read(const QString& resourcePath);

// The statements of a script, cut at top-level ';' (literals and comments are not cut).
QStringList splitStatements(const QString& script);

}  // namespace server::scripts
