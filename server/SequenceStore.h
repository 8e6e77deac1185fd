#pragma once
// The sequence file of one database, shared by the sessions of this process.
#include "platform/db/Connection.h"

#include <map>
#include <memory>
#include <mutex>

struct sqlite3;

namespace server {

class SequenceStore {
public:
    // Opens the file; creates it (owner-only) when asked, else a missing or unreadable file
    // raises an error that names it.
    SequenceStore(const QString& storeFile, bool create);
    ~SequenceStore();
    SequenceStore(const SequenceStore&) = delete;
    SequenceStore& operator=(const SequenceStore&) = delete;

    static std::shared_ptr<SequenceStore> forDatabase(const QString& databasePath, bool create = false);

    // SCHEMA.NAME of a sequence name as written (ORA-02289 when unknown and unqualified).
    QString resolve(const QString& name, const QString& userSchema);
    qint64 next(const QString& qualified);
    void create(const QString& schema, const QString& name, qint64 startWith, qint64 incrementBy);

    // link: the database link the sequence was named through (its CURRVAL is its own).
    qint64 nextVal(db::Connection& c, const QString& sequenceName, const QString& link = {});
    qint64 currVal(db::Connection& c, const QString& sequenceName, const QString& link = {});

    // Numbers reserved at once per sequence, as the server's default cache: one durable write per
    // block instead of per number. The unused rest goes back when the store closes, unless another
    // process reserved after it; after a crash it is skipped.
    static constexpr qint64 kCache = 20;

private:
    struct Block {
        qint64 next = 0, last = 0, increment = 0;
    };
    void giveBackUnused();
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::map<QString, Block> blocks_;
};

}  // namespace server
