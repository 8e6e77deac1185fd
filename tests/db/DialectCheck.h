#pragma once
// An in-memory SQLite database with the tables the dialect cases use, created
// through the dialect itself, and stand-ins for the server functions, so that
// every translated statement can be prepared.
#include "platform/db/Dialect.h"

#include <QSet>
#include <QString>
#include <string>

struct sqlite3;

class DialectCheck {
public:
    DialectCheck();
    ~DialectCheck();
    DialectCheck(const DialectCheck&) = delete;
    DialectCheck& operator=(const DialectCheck&) = delete;

    // Empty when SQLite prepares the text; otherwise its error message.
    std::string prepareError(const std::string& sql);

    // The routines the lookup reports as callable without parentheses.
    static bool isRoutine(const QString& upperQualifiedName);

private:
    void registerFunctions(const std::string& sql);
    sqlite3* db_ = nullptr;
    QSet<QString> registered_;
};
