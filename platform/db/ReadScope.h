#pragma once
// One user action's reads: while a ReadScope is alive on this thread, a query that only reads
// (no server routine, clock, sequence or lock in its text) and gives few rows answers again
// from the rows it gave before for the same text and values, until anything is written,
// committed or rolled back on any session of this process. Nothing is kept past the
// outermost scope, so no answer outlives the action that read it.
#include "platform/db/Types.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace db {

class Connection;

class ReadScope {
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    static bool active();

    // A clerk's pause inside an action (a modal form or a message it shows): the events in it
    // are actions of their own, and what was read before is read again after it.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        int depth_;
    };

    struct Rows {
        std::vector<ColumnInfo> columns;
        std::vector<std::vector<Variant>> rows;
    };
    static constexpr size_t kMaxRows = 32;
    // Whether the text may be answered again (reads only, nothing that changes by itself).
    static bool answersAgain(const QString& sql);
    // Server routines whose answer depends on their arguments alone (they read and write
    // nothing): a text that calls only these may still be answered again. Names as
    // SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE, any case.
    static void declareDeterministic(const QStringList& routines);
    static std::shared_ptr<const Rows> find(const Connection* c, const QString& key);
    // Kept only when nothing was written since `stamp` was taken, before the query ran.
    static void keep(const Connection* c, const QString& key, std::shared_ptr<const Rows> rows, quint64 stamp);
};

// Counts every write, commit and rollback of any session of this process; a driver calls
// noteWrite() before each statement that may change anything.
quint64 writeStamp();
void noteWrite();

// Counts the clerk's actions on this thread: it moves when an outermost scope or a pause begins
// and when it ends, so what an action left open is told apart from what the next one reads.
quint64 actionStamp();

}  // namespace db
