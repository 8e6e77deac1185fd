/*
 * Runs SQL on SQLite after translating it, and gives the rows as typed values or dataset cells.
 * prepare picks an engine statement, a server block or an action such as a commit, by the kind of
 * text. An engine statement is bound, executed and then fetched; execute already takes the first
 * step, and that row waits for the first fetch. The connection lists its open cursors and has them
 * read their remaining rows into memory before a write or rollback. It also keeps finished engine
 * statements by text, so that the next prepare of the same text can take one over.
 */
#include "platform/db/SqliteDriver.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DataSetRows.h"
#include "platform/db/OracleFunctions.h"
#include "platform/db/OracleStore.h"
#include "platform/db/ReadScope.h"
#include "platform/db/RowSlots.h"
#include "platform/db/ActionStatement.h"
#include "platform/db/ServerHooks.h"
#include "platform/db/SqliteErrors.h"
#include "platform/db/Utf8Text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <sqlite3.h>

namespace db::sqlite {

// Returns the engine's code and leaves raising to the caller. Dates are stored as the number
// inside TDateTime, and empty texts and byte arrays are bound as Null.
int bindVariant(sqlite3_stmt* stmt, int pos, const Variant& v) {
    int rc = SQLITE_OK;
    if (core::VarIsNull(v)) {
        rc = sqlite3_bind_null(stmt, pos);
    } else if (core::VarIsDate(v)) {
        rc = sqlite3_bind_double(stmt, pos, v.value<core::TDateTime>().value);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, pos, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, pos, v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, pos, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            // SQLITE_TRANSIENT has the engine copy the bytes, because this array is gone before
            // the statement runs.
            QByteArray b = v.toByteArray();
            rc = b.isEmpty() ? sqlite3_bind_null(stmt, pos)
                             : sqlite3_bind_blob64(stmt, pos, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(stmt, pos, core::TDateTime::fromDateTime(v.toDateTime()).value);
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_double(stmt, pos, core::TDateTime::fromDate(v.toDate()).value);
            break;
        default: {
            QByteArray s = v.toString().toUtf8();  // the empty string is Null
            rc = s.isEmpty() ? sqlite3_bind_null(stmt, pos)
                             : sqlite3_bind_text64(stmt, pos, s.constData(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    return rc;
}


namespace {

thread_local int privateAccess = 0;  // PrivateTablesAccess scopes open on this thread
thread_local ExecutionObserver observer;
// Above zero, a statement is being run from inside another one's step, for instance by a function
// the engine called.
thread_local int stepping = 0;  // engine steps under way on this thread

// A prepared engine statement over one translation.
class SqliteStatement : public Statement, public OpenCursor {
public:
    // The shared open flag outlives the connection, so the destructor can tell whether conn_ may
    // still be used.
    SqliteStatement(SqliteConnection& conn, std::shared_ptr<const dialect::Translation> tr)
        : conn_(conn), connOpen_(conn.openFlag()), tr_(std::move(tr)), keep_(privateAccess == 0) {
        namesMaster_ = tr_->sql.find("MASTER.") != std::string::npos;
        // A statement the server's own code prepared may reach its private tables: never kept.
        SqliteConnection::Prepared kept = keep_ ? conn_.takePrepared(tr_->sql) : SqliteConnection::Prepared{};
        if (kept.stmt) {
            stmt_ = kept.stmt;
            declared_ = std::move(kept.columns);
            reprepares_ = kept.reprepares;
        } else {
            const char* tail = nullptr;
            // Cleared first, so that the check after the prepare speaks of this text alone.
            resetMasterTouched();
            const MasterScope scope(namesMaster());
            // SQLITE_PREPARE_PERSISTENT tells the engine that the statement will be kept and
            // reused for long.
            int rc = sqlite3_prepare_v3(conn_.handle(), tr_->sql.c_str(), static_cast<int>(tr_->sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
            if (rc != SQLITE_OK) conn_.raiseError(rc, QString::fromStdString(tr_->sql));
            if (masterWasTouched(conn_.handle()) && !namesMaster()) {
                // A local table missing here: never read or written in the master database instead.
                sqlite3_finalize(stmt_);
                stmt_ = nullptr;
                throw core::EDatabaseError(942, QStringLiteral("ORA-00942: table or view does not exist (%1)")
                                                    .arg(QString::fromStdString(tr_->sql).left(200)));
            }
            readDeclaredColumns();
        }
        // Parameters start as Null, so one that is never bound is sent as Null.
        bound_.resize(tr_->paramNames.size());
        typeColumns();
    }
    ~SqliteStatement() override {
        closeCursor();
        if (keep_ && stmt_ && *connOpen_) {
            // Reset and cleared before it is handed back, so that the next user starts without an
            // open read or old values.
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
            conn_.keepPrepared({std::move(tr_), stmt_, std::move(declared_), reprepares_});
        } else {
            // sqlite3_close_v2 keeps the engine's connection alive until its last statement is
            // finalized, so this also works after the connection object has gone. Finalizing null
            // does nothing.
            sqlite3_finalize(stmt_);
        }
    }

    const QStringList& paramNames() const override { return tr_->paramNames; }

    // Only stores the value; execute passes the stored values to the engine on each run, so a
    // second run may change just some of them. An index outside the parameters is ignored.
    void bind(int index, const Variant& v, FieldType type, ParamDirection) override {
        if (index < 0 || index >= static_cast<int>(bound_.size())) return;
        bound_[index] = v;
        types_.resize(bound_.size());
        types_[index] = type;
    }

    void execute() override {
        closeCursor();
        // The engine refuses to bind to a statement that was stepped and not reset, so the reset
        // comes before the bindings.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        for (int i = 0; i < static_cast<int>(bound_.size()); ++i) bindValue(i + 1, bound_[i]);
        pending_ = false;
        done_ = false;
        onRow_ = false;
        lastText_.clear();
        lastText_.resize(columns_.size());
        // Must come before the first step: a read made ahead of the lock would fix the
        // transaction's snapshot.
        conn_.takePendingLock(!sqlite3_stmt_readonly(stmt_));
        if (!sqlite3_stmt_readonly(stmt_)) {
            // Counted before the step, so that rows remembered from earlier reads are not given
            // again once the write has begun. The open cursors then fetch what they have left,
            // from before the change.
            noteWrite();
            conn_.drainCursors();
        } else if (stepping == 0) {
            conn_.drainEarlierActions();
        }
        // Under private access the engine may prepare the statement again with that access, so it
        // is not passed on to later users of the text.
        if (privateAccess > 0) keep_ = false;
        // Statements run from inside another step are not reported.
        if (observer && stepping == 0) observer(tr_->sql, bound_);
        const int before = sqlite3_total_changes(conn_.handle());
        // The first step is taken here and not in fetch, so errors come out of execute and untyped
        // columns can take their type from the first row.
        int rc = step();
        // The counter is read without being reset, so a new preparation shows as a difference from
        // the number remembered.
        if (const int n = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0); n != reprepares_) {
            // The schema changed since the columns were read: the engine prepared it again.
            reprepares_ = n;
            readDeclaredColumns();
            typeColumns();
            lastText_.clear();
            lastText_.resize(columns_.size());
        }
        if (rc == SQLITE_ROW) {
            pending_ = true;
            // Needs the engine to stand on a row, since it looks at the values there.
            settleTypes();
            conn_.cursorOpened(this);
            open_ = true;
        } else if (rc == SQLITE_DONE) {
            done_ = true;
        } else {
            // The code is read before another engine call can replace it.
            int ext = sqlite3_extended_errcode(conn_.handle());
            sqlite3_reset(stmt_);
            conn_.raiseError(ext);
        }
        // The difference of the connection's total also counts rows changed by triggers: 10 before
        // and 13 after gives 3. A statement with result columns reports 0.
        rows_ = sqlite3_column_count(stmt_) == 0 ? sqlite3_total_changes(conn_.handle()) - before : 0;
        executed_ = true;
    }

    bool isSelect() const override { return !columns_.empty(); }
    int columnCount() const override { return static_cast<int>(columns_.size()); }
    const ColumnInfo& column(int i) const override { return columns_[i]; }

    bool fetch() override {
        if (!executed_ || done_) return false;
        if (drained_) return fetchDrained();
        // The row that execute stepped to is handed out first; stepping here would skip it.
        if (pending_) {
            pending_ = false;
            onRow_ = true;
            return true;
        }
        int rc = step();
        if (rc == SQLITE_ROW) return onRow_ = true;
        return finished(rc);
    }

    bool fetchCells(Cell* row, TextStore* texts = nullptr) override {
        if (executed_ && !done_ && !drained_) {
            // The engine's next row, straight into the cells.
            if (pending_) {
                pending_ = false;
            } else if (const int rc = step(); rc != SQLITE_ROW) {
                return finished(rc);
            }
            onRow_ = true;
            // Set only while this row is read, so texts read by value, readCells or drain do not
            // go into the caller's store.
            texts_ = texts;
            readLiveCells(row);
            texts_ = nullptr;
            return true;
        }
        if (!fetch()) return false;
        readCells(row);
        return true;
    }

    // The engine ran out of rows (or failed): the cursor is closed.
    bool finished(int rc) {
        onRow_ = false;
        done_ = true;
        // Taken off the connection's list before an error is raised, so a later drain does not
        // meet an ended cursor.
        closeCursor();
        if (rc != SQLITE_DONE) {
            int ext = sqlite3_extended_errcode(conn_.handle());
            sqlite3_reset(stmt_);
            conn_.raiseError(ext);
        }
        sqlite3_reset(stmt_);  // releases the read snapshot at the end of the rows
        return false;
    }

    Variant value(int col) const override {
        if (!onRow_ || col < 0 || col >= columnCount()) return Variant();
        if (drained_) return kept_[current_][col].value();
        Variant v;
        readCell(col, v);
        return v;
    }

    void readRow(Variant* row) const override {
        const int n = columnCount();
        if (!onRow_) {
            for (int i = 0; i < n; ++i) row[i] = Variant();
        } else if (drained_) {
            for (int i = 0; i < n; ++i) row[i] = kept_[current_][i].value();
        } else {
            for (int i = 0; i < n; ++i) readCell(i, row[i]);
        }
    }

    void readCells(Cell* row) const override {
        const int n = columnCount();
        if (!onRow_) {
            for (int i = 0; i < n; ++i) row[i].clear();
        } else if (drained_) {
            for (int i = 0; i < n; ++i) row[i] = kept_[current_][i];
        } else {
            readLiveCells(row);
        }
    }

    // Reads the rest of the rows (and the row the caller stands on) into memory.
    void drain() override {
        // A cursor inside its own step cannot be stepped again, so a write started from there
        // passes it by.
        if (!open_ || stepping_) return;
        // Done before drained_ is set, because closeCursor empties the kept rows of a drained
        // cursor. It also takes the cursor off the connection's list.
        closeCursor();
        drained_ = true;
        current_ = 0;
        next_ = 0;
        auto keep = [this] {
            readLiveCells(kept_.emplace_back(std::make_unique<Cell[]>(columns_.size())).get());
        };
        // A caller standing on row 3 of 5 gets rows 3, 4 and 5 kept: current_ 0 is the row it
        // stands on, and next_ 1 gives row 4 to its next fetch.
        if (onRow_) {
            keep();
            next_ = 1;
        }
        // A pending row is already the engine's current one, so it is kept without a step. Nothing
        // was handed out yet, and next_ stays 0.
        int rc = pending_ ? SQLITE_ROW : step();
        pending_ = false;
        for (; rc == SQLITE_ROW; rc = step()) keep();
        if (rc != SQLITE_DONE) {
            // Raised to this cursor's reader when it gets there, not to the writer.
            try {
                conn_.raiseError(sqlite3_extended_errcode(conn_.handle()));
            } catch (...) {
                error_ = std::current_exception();
            }
        }
        // With the rows in memory the engine statement is finished, which lets go of its read
        // snapshot before the write or rollback goes on.
        sqlite3_reset(stmt_);
    }

    int rowsAffected() const override { return rows_; }
    // No output values are read from the engine here; the value that was bound comes back
    // unchanged.
    Variant outValue(int index) const override {
        return index >= 0 && index < static_cast<int>(bound_.size()) ? bound_[index] : Variant();
    }

private:
    void bindValue(int pos, const Variant& v) {
        if (const int rc = bindVariant(stmt_, pos, v); rc != SQLITE_OK) conn_.raiseError(rc);
    }

    static QByteArray blobOf(sqlite3_value* v) {
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    }

    // The same values written into a QVariant slot or into a dataset cell.
    static void putNull(Variant& slot) { rowslot::putNull(slot); }
    static void putInteger(Variant& slot, qint64 v) { rowslot::put(slot, static_cast<qlonglong>(v)); }
    static void putNumber(Variant& slot, double v) { rowslot::put(slot, v); }
    static void putDate(Variant& slot, double v) { rowslot::put(slot, core::TDateTime(v)); }
    static void putBlob(Variant& slot, sqlite3_value* v) { slot = blobOf(v); }
    void putText(int, Variant& slot, const char* text, int len) const { rowslot::putText(slot, text, len); }

    static void putNull(Cell& c) { c.clear(); }
    static void putInteger(Cell& c, qint64 v) { c.setInteger(v); }
    static void putNumber(Cell& c, double v) { c.setNumber(v); }
    static void putDate(Cell& c, double v) { c.setDate(v); }
    static void putBlob(Cell& c, sqlite3_value* v) { c.setBytes(blobOf(v)); }
    // A text equal to the column's text of the row before (compared as the engine's
    // bytes) shares its string. A column whose texts keep changing is compared on
    // one row in four only, so that it stops paying for the comparison.
    // With a TextStore the bytes themselves are kept there, and a repeat shares one string.
    void putText(int col, Cell& c, const char* text, int len) const {
        if (!texts_ || len == 0) return putOwnText(col, c, text, len);
        LastText& last = lastText_[col];
        // While the pause lasts the text is stored without being compared. The row that brings it
        // to 0 is remembered again below, so the next row has something to compare with.
        if (last.pause > 0) {
            --last.pause;
        } else if (last.size == len && last.generation == texts_->generation() &&
                   std::memcmp(last.kept, text, len) == 0) {
            last.misses = 0;
            // The shared string is made at the first repeat, so texts that do not repeat never pay
            // for one.
            if (!last.shared) last.shared = texts_->share(last.kept, len);
            return c.setShared(last.shared);
        }
        const char* kept = texts_->keep(text, len);
        c.setUtf8(kept, len);
        if (last.pause > 0) return;
        countMiss(last);
        last.kept = kept;
        last.size = len;
        last.shared = nullptr;
        // The remembered pointers count for this generation of the store only. When the number
        // differs on a later row, the test stops before the old bytes are read.
        last.generation = texts_->generation();
    }

    // Sixteen differing texts in a row set the pause to 3 * 16 = 48, so the next 48 rows skip the
    // comparison. A repeat sets the misses back to 0.
    template <class Last>
    static void countMiss(Last& last) {
        if (++last.misses == kMissesBeforePause) {
            last.misses = 0;
            last.pause = 3 * kMissesBeforePause;
        }
    }

    // Used without a store and for empty texts. It compares the engine's bytes with its own copy
    // of the last ones, and a repeat saves both the conversion and a new string.
    void putOwnText(int col, Cell& c, const char* text, int len) const {
        LastText& last = lastText_[col];
        if (last.pause > 0) {
            --last.pause;
        } else if (len > 0 && last.generation == 0 && last.size == len && std::memcmp(last.bytes.get(), text, len) == 0) {
            last.misses = 0;
            return c.setText(last.text);
        }
        QString fresh = fromUtf8(text, len);
        if (last.pause > 0) return c.setText(std::move(fresh));
        countMiss(last);
        if (len > last.capacity) {
            // Grows at least twofold to keep reallocations rare: from 10, a text of 12 bytes gives
            // 20 and one of 25 gives 25.
            last.capacity = std::max(len, 2 * last.capacity);
            last.bytes = std::make_unique_for_overwrite<char[]>(last.capacity);
        }
        std::memcpy(last.bytes.get(), text, len);
        last.size = len;
        last.generation = 0;
        last.text = fresh;
        c.setText(std::move(fresh));
    }

    // One protected lookup of the cell, then typed reads of the value itself.
    template <class Out>
    [[gnu::always_inline]] void readCell(int col, Out& out) const {
        sqlite3_value* v = sqlite3_column_value(stmt_, col);
        const int st = sqlite3_value_type(v);
        // Tested first, because the typed reads below would turn a Null into zero.
        if (st == SQLITE_NULL) return putNull(out);
        // The column's type decides first, and the type of the stored value where that does not
        // settle it. An Integer column holding 2.5 gives 2.5 and not 2, and a Float column holding
        // text falls through to the text.
        switch (columns_[col].type) {
        case FieldType::DateTime:
            return putDate(out, sqlite3_value_double(v));
        case FieldType::Integer:
            if (st == SQLITE_FLOAT) return putNumber(out, sqlite3_value_double(v));
            return putInteger(out, sqlite3_value_int64(v));
        case FieldType::Float:
            if (st == SQLITE_TEXT) break;
            return putNumber(out, sqlite3_value_double(v));
        case FieldType::Blob:
            return putBlob(out, v);
        default:
            break;
        }
        switch (st) {
        case SQLITE_INTEGER: return putInteger(out, sqlite3_value_int64(v));
        case SQLITE_FLOAT: return putNumber(out, sqlite3_value_double(v));
        case SQLITE_BLOB: return putBlob(out, v);
        default: {
            // The text first, then its length (as the engine asks).
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return putText(col, out, text, sqlite3_value_bytes(v));
        }
        }
    }

    // The engine's current row into cells (the one place the cell reads are made).
    void readLiveCells(Cell* row) const {
        for (int i = 0, n = columnCount(); i < n; ++i) readCell(i, row[i]);
    }

    // The one place where the statement is stepped, so both nesting marks and the master scope
    // hold for every row.
    int step() {
        stepping_ = true;  // a write run from inside the step leaves this cursor alone
        resetMasterTouched();
        const MasterScope scope(namesMaster());
        // Statements run from within this step see the count above zero: they are not shown to the
        // observer, and their reads do not drain the cursors of earlier actions.
        ++stepping;
        int rc = sqlite3_step(stmt_);
        --stepping;
        stepping_ = false;
        return rc;
    }

    // May be called repeatedly: the cursor is taken off the list once, and not at all when the
    // connection has already closed.
    void closeCursor() {
        if (open_ && *connOpen_) conn_.cursorClosed(this);
        open_ = false;
        if (drained_) {
            drained_ = false;
            kept_.clear();
            error_ = nullptr;
        }
    }

    bool fetchDrained() {
        if (onRow_ && current_ < kept_.size()) kept_[current_].reset();  // read once, then let go
        if (next_ < kept_.size()) {
            current_ = next_++;
            return onRow_ = true;
        }
        onRow_ = false;
        done_ = true;
        // Copied first, since closeCursor clears error_. The reader gets the error after the last
        // row that could be kept.
        std::exception_ptr error = error_;
        closeCursor();
        if (error) std::rethrow_exception(error);
        return false;
    }

    bool namesMaster() const { return namesMaster_; }

    void readDeclaredColumns() {
        const int n = sqlite3_column_count(stmt_);
        declared_.assign(n, ColumnInfo{});
        for (int i = 0; i < n; ++i) {
            // The engine gives no declared type for an expression, only for a plain table column.
            // Such a column gets its name here, and its type from a hint or its first value.
            const char* decl = sqlite3_column_decltype(stmt_, i);
            declared_[i] = decl ? columnFromDeclaredType(QString::fromUtf8(sqlite3_column_name(stmt_, i)),
                                                         QString::fromUtf8(decl))
                                : ColumnInfo{QString::fromUtf8(sqlite3_column_name(stmt_, i))};
        }
        reprepares_ = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    }

    // The declared columns, then the translation's hints for those the engine gave no type.
    void typeColumns() {
        // Starts again from the declared columns, so types settled from the values of an earlier
        // schema are forgotten.
        columns_ = declared_;
        typed_.assign(columns_.size(), false);
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].type == FieldType::Unknown && i < tr_->columnHints.size())
                columns_[i].type = tr_->columnHints[i];
            typed_[i] = columns_[i].type != FieldType::Unknown;
        }
    }

    // Columns with no declared type take the type of their first value.
    void settleTypes() {
        for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
            if (typed_[i]) continue;
            switch (sqlite3_column_type(stmt_, i)) {
            // Whole numbers also make the column Float, so a first value of 3 does not bind the
            // column to integers when a later row holds 2.5.
            case SQLITE_INTEGER: case SQLITE_FLOAT: columns_[i].type = FieldType::Float; break;
            case SQLITE_TEXT: columns_[i].type = FieldType::String; break;
            case SQLITE_BLOB: columns_[i].type = FieldType::Blob; break;
            // A Null says nothing about the type: the column stays open, and the next execute
            // looks again.
            default: continue;
            }
            typed_[i] = true;
        }
    }

    SqliteConnection& conn_;
    std::shared_ptr<const bool> connOpen_;
    std::shared_ptr<const dialect::Translation> tr_;
    bool keep_;  // handed back to the connection for the next prepare of its text
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<ColumnInfo> declared_;
    int reprepares_ = 0;
    bool namesMaster_ = false;  // the text names the master database's link
    std::vector<ColumnInfo> columns_;
    std::vector<bool> typed_;
    struct LastText {
        std::unique_ptr<char[]> bytes;  // as the engine gave them
        int size = -1, capacity = 0;
        QString text;
        // Or, when kept in a TextStore: the bytes there, of the store's generation.
        const char* kept = nullptr;
        const QString* shared = nullptr;
        quint32 generation = 0;
        int misses = 0;  // texts in a row that differed from the one before
        int pause = 0;   // rows left without comparing
    };
    static constexpr int kMissesBeforePause = 16;
    mutable std::vector<LastText> lastText_;  // per column: the text of the row read before
    std::vector<Variant> bound_;
    std::vector<FieldType> types_;
    // pending_ marks a row that execute reached and no fetch has given out yet; onRow_ says that
    // the value readers have a row to read.
    bool executed_ = false, pending_ = false, done_ = false, onRow_ = false;
    // open_ holds while the connection lists this cursor, and drained_ while the rows come from
    // kept_ and no longer from the engine.
    bool open_ = false, stepping_ = false, drained_ = false;
    std::vector<std::unique_ptr<Cell[]>> kept_;  // a drained cursor's rows
    mutable TextStore* texts_ = nullptr;  // where the row being fetched keeps its texts
    size_t current_ = 0, next_ = 0;
    std::exception_ptr error_;
    int rows_ = 0;
};

// A server block: anything it runs may write, so each run counts as a write.
class WritingStatement : public Statement {
public:
    explicit WritingStatement(std::unique_ptr<Statement> inner) : inner_(std::move(inner)) {}
    const QStringList& paramNames() const override { return inner_->paramNames(); }
    void bind(int i, const Variant& v, FieldType t, ParamDirection d) override { inner_->bind(i, v, t, d); }
    void execute() override {
        noteWrite();
        inner_->execute();
        // Counted a second time, because rows read and remembered while the block ran may predate
        // its last change.
        noteWrite();
    }
    bool isSelect() const override { return inner_->isSelect(); }
    int columnCount() const override { return inner_->columnCount(); }
    const ColumnInfo& column(int i) const override { return inner_->column(i); }
    bool fetch() override { return inner_->fetch(); }
    Variant value(int c) const override { return inner_->value(c); }
    void readRow(Variant* row) const override { inner_->readRow(row); }
    void readCells(Cell* row) const override { inner_->readCells(row); }
    bool fetchCells(Cell* row, TextStore* texts) override { return inner_->fetchCells(row, texts); }
    int rowsAffected() const override { return inner_->rowsAffected(); }
    Variant outValue(int i) const override { return inner_->outValue(i); }

private:
    std::unique_ptr<Statement> inner_;
};

}  // namespace

namespace {

struct PrivateTables {
    std::shared_mutex mutex;
    std::vector<std::string> names;  // upper case
};

PrivateTables& privateTables() {
    static PrivateTables t;
    return t;
}

bool isPrivateTable(const char* name) {
    if (!name) return false;
    PrivateTables& t = privateTables();
    // Name checks share the lock, and only setPrivateTables takes it alone.
    std::shared_lock lock(t.mutex);
    for (const std::string& n : t.names)
        if (sqlite3_stricmp(n.c_str(), name) == 0) return true;
    return false;
}

}  // namespace

void setPrivateTables(const QStringList& engineNames) {
    PrivateTables& t = privateTables();
    std::unique_lock lock(t.mutex);
    t.names.clear();
    for (const QString& n : engineNames) t.names.push_back(n.toUpper().toStdString());
}

// The observer is kept per thread, so it sees only what runs on the thread that set it.
void observeExecutions(ExecutionObserver o) { observer = std::move(o); }

// A count and not a flag, so an inner scope that ends does not close the access of an outer one.
PrivateTablesAccess::PrivateTablesAccess() { ++privateAccess; }
PrivateTablesAccess::~PrivateTablesAccess() { --privateAccess; }

// Follows the engine's authorizer arguments: for reads and row changes the table comes first,
// while for indexes, triggers and ALTER TABLE it comes second. The engine asks during the prepare,
// so a denied text fails before it runs.
int authorizePrivateTables(int action, const char* arg1, const char* arg2) {
    if (privateAccess > 0) return SQLITE_OK;
    const char* table = nullptr;
    switch (action) {
    case SQLITE_READ: case SQLITE_UPDATE: case SQLITE_INSERT: case SQLITE_DELETE: case SQLITE_DROP_TABLE:
        table = arg1;
        break;
    case SQLITE_ALTER_TABLE: case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TRIGGER: case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
        table = arg2;
        break;
    default:
        return SQLITE_OK;
    }
    return isPrivateTable(table) ? SQLITE_DENY : SQLITE_OK;
}

SqliteConnection::SqliteConnection(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

// The flag drops first, so that statements which outlive the connection no longer call it. The
// kept statements are then finalized and the client's open transaction undone before the handle is
// closed.
SqliteConnection::~SqliteConnection() {
    *open_ = false;
    for (Prepared& p : prepared_) sqlite3_finalize(p.stmt);
    if (clientTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path) {
    sqlite3* h = nullptr;
    const QByteArray file = path.toUtf8();
    // SQLITE_OPEN_NOMUTEX leaves out the engine's own locking, so two threads must not use one
    // connection at the same time.
    int rc = sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("sem memória");
        // A failed open can still return a handle, which holds the message and has to be closed;
        // closing null does nothing.
        sqlite3_close_v2(h);
        throw core::EDatabaseError(12154, QStringLiteral("ORA-12154: não foi possível abrir o banco de dados %1: %2").arg(path, msg));
    }
    // From here on the object owns the handle, so a setting or hook that raises below also closes
    // it.
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(h, path));
    sqlite3_extended_result_codes(h, 1);
    // A locked file is waited for up to 10000 milliseconds before the engine gives up.
    sqlite3_busy_timeout(h, 10000);
    c->execRaw("PRAGMA journal_mode=WAL");
    c->execRaw("PRAGMA synchronous=NORMAL");
    c->execRaw("PRAGMA foreign_keys=ON");
    c->execRaw("PRAGMA case_sensitive_like=ON");
    installOracleFunctions(h, c.get());
    if (serverHooks().installFunctions) serverHooks().installFunctions(h, *c);
    return c;
}

// The action's stamp is stored along with the cursor, so drainEarlierActions can tell old cursors
// from those of the running action.
void SqliteConnection::cursorOpened(OpenCursor* c) { cursors_.push_back({c, actionStamp()}); }

void SqliteConnection::cursorClosed(OpenCursor* c) {
    auto it = std::find_if(cursors_.begin(), cursors_.end(), [c](const Cursor& k) { return k.cursor == c; });
    if (it != cursors_.end()) cursors_.erase(it);
}

// The entry leaves the store while it is in use, so one engine statement never serves two users. A
// second statement with the same text gets another kept copy or prepares its own.
SqliteConnection::Prepared SqliteConnection::takePrepared(const std::string& sql) {
    const auto found = preparedByText_.find(sql);
    if (found == preparedByText_.end()) return {};
    const auto entry = found->second;
    preparedByText_.erase(found);
    Prepared p = std::move(*entry);
    prepared_.erase(entry);
    return p;
}

void SqliteConnection::keepPrepared(Prepared p) {
    prepared_.push_front(std::move(p));
    preparedByText_.emplace(prepared_.front().tr->sql, prepared_.begin());
    if (static_cast<int>(prepared_.size()) <= kPreparedBound) return;
    const auto oldest = std::prev(prepared_.end());
    // Several kept statements may share one text, so the map entry is found by the list position
    // it points to and not by the text alone.
    auto [from, to] = preparedByText_.equal_range(oldest->tr->sql);
    for (; from != to; ++from)
        if (from->second == oldest) {
            preparedByText_.erase(from);
            break;
        }
    sqlite3_finalize(oldest->stmt);
    prepared_.erase(oldest);
}

void SqliteConnection::drainCursors() {
    if (cursors_.empty()) return;
    // Works on a copy, because each drain removes its cursor from cursors_. Each one is looked up
    // again before its turn, as an earlier drain may have closed it.
    const std::vector<Cursor> open = cursors_;  // draining closes them
    for (const Cursor& c : open)
        if (std::find_if(cursors_.begin(), cursors_.end(), [&](const Cursor& k) { return k.cursor == c.cursor; }) !=
            cursors_.end())
            c.cursor->drain();
}

void SqliteConnection::drainEarlierActions() {
    // Outside a transaction a cursor left open holds the snapshot it started on, and a new read on
    // this connection would share it. Draining cursors of other actions lets the read see current
    // data. Within a transaction the snapshot lasts anyway, so nothing is drained.
    if (cursors_.empty() || clientTransaction_ || !sqlite3_get_autocommit(db_)) return;
    const quint64 now = actionStamp();
    std::vector<OpenCursor*> earlier;
    for (const Cursor& c : cursors_)
        if (c.action != now) earlier.push_back(c.cursor);
    for (OpenCursor* c : earlier)
        if (std::find_if(cursors_.begin(), cursors_.end(), [c](const Cursor& k) { return k.cursor == c; }) !=
            cursors_.end())
            c->drain();
}

void SqliteConnection::execRaw(const char* sql) {
    // Every raw command counts as a write, even a BEGIN: this can only make remembered rows be
    // read again.
    noteWrite();
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message is copied before the engine's buffer is freed.
        QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        raiseError(sqlite3_extended_errcode(db_), msg);
    }
}

void SqliteConnection::raiseError(int rc, const QString& context) { throwSqliteError(db_, rc, context); }

std::unique_ptr<Statement> SqliteConnection::prepare(const QString& sql) {
    auto tr = dialect::translate(sql);
    switch (tr->kind) {
    case dialect::StatementKind::Block:
        if (!serverHooks().prepareBlock)
            throw core::EDatabaseError(6550, QStringLiteral("ORA-06550: blocos PL/SQL não disponíveis"));
        return std::make_unique<WritingStatement>(serverHooks().prepareBlock(*this, sql));
    case dialect::StatementKind::Commit:
        // Nothing happens at prepare time: the commit runs when the statement is executed. The
        // action holds this connection, which must still exist then.
        return std::make_unique<ActionStatement>([this] { serverCommit(); });
    case dialect::StatementKind::Rollback:
        return std::make_unique<ActionStatement>([this] { serverRollback(); });
    case dialect::StatementKind::LockTable:
        return std::make_unique<ActionStatement>([this, writes = tr->sql] { lockTables(writes); });
    case dialect::StatementKind::SetRole: {
        // Copied out, because the translation is gone by the time the action runs.
        QString role = tr->roleName, password = tr->rolePassword;
        return std::make_unique<ActionStatement>([this, role, password] {
            if (!serverHooks().setRole)
                throw core::EDatabaseError(1919, QStringLiteral("ORA-01919: role '%1' does not exist").arg(role));
            serverHooks().setRole(*this, role, password);
        });
    }
    default:
        return std::make_unique<SqliteStatement>(*this, std::move(tr));
    }
}

void SqliteConnection::begin(bool readFirst) {
    if (clientTransaction_) return;
    // A lock taken outside a transaction (LOCK TABLE) opened one already: it becomes the client's.
    if (sqlite3_get_autocommit(db_)) {
        // A cursor still reading holds the snapshot it started on, which cannot take the write lock.
        if (!readFirst) drainCursors();
        // Three cases: a read transaction begins without a lock; a write transaction with
        // mainWriteLock_ set begins plainly and leaves the lock to takePendingLock; without it,
        // BEGIN IMMEDIATE takes the write lock at once.
        if (readFirst || !mainWriteLock_.empty()) {
            execRaw("BEGIN");
            lockPending_ = !readFirst;
        } else {
            execRaw("BEGIN IMMEDIATE");
        }
    }
    clientTransaction_ = true;
    // Remembered so that reopen can begin the same kind of transaction after a commit or rollback
    // given as SQL.
    readFirst_ = readFirst;
}

void SqliteConnection::startTransaction() { begin(false); }

// Before the transaction's first statement, so that nothing was read before the lock (which
// would make a later write fail instead of waiting): a write takes the lock of the files it
// writes, waiting as BEGIN IMMEDIATE does; a read takes the main file's first.
void SqliteConnection::takePendingLock(bool statementWrites) {
    if (!lockPending_) return;
    lockPending_ = false;
    if (statementWrites) return;
    try {
        execRaw(mainWriteLock_.c_str());
    } catch (...) {
        // The lock was not taken, so it stays pending and the next statement tries again.
        lockPending_ = true;
        throw;
    }
}

void SqliteConnection::startReadTransaction() { begin(true); }

// LOCK TABLE: the engine has one writer, so the lock is its write lock, taken by a write that
// changes nothing on each table (which also checks that the tables exist). As on the server,
// it is held until the session's next COMMIT or ROLLBACK.
void SqliteConnection::lockTables(const std::string& writes) {
    drainCursors();
    const bool opened = sqlite3_get_autocommit(db_);
    // The writes that follow take the lock of each file they touch, waiting as BEGIN IMMEDIATE does.
    if (opened) execRaw(mainWriteLock_.empty() ? "BEGIN IMMEDIATE" : "BEGIN");
    lockPending_ = false;
    try {
        execRaw(writes.c_str());
    } catch (...) {
        // Only a transaction opened here is undone; a client's stays open. The plain engine call
        // cannot raise, so the first error is the one passed on.
        if (opened) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteConnection::commit() {
    // Asks the engine and not clientTransaction_, so a transaction opened by LOCK TABLE is
    // committed as well, and one the engine has already ended is not committed twice.
    if (!sqlite3_get_autocommit(db_)) execRaw("COMMIT");
    clientTransaction_ = false;
    lockPending_ = false;
}

void SqliteConnection::rollback() {
    drainCursors();  // a cursor keeps the rows it was opened on, also the ones undone here
    if (!sqlite3_get_autocommit(db_)) execRaw("ROLLBACK");
    clientTransaction_ = false;
    lockPending_ = false;
}

// A commit given as SQL ends the engine's transaction, but a client that had begun one goes on
// inside a new one.
void SqliteConnection::serverCommit() {
    if (!sqlite3_get_autocommit(db_)) execRaw("COMMIT");
    reopen();
}

void SqliteConnection::serverRollback() {
    // Drained first, as in rollback, so open cursors still give the rows they were opened on.
    drainCursors();
    if (!sqlite3_get_autocommit(db_)) execRaw("ROLLBACK");
    reopen();
}

void SqliteConnection::reopen() {
    if (!clientTransaction_) return;
    // Cleared first, because begin returns at once while it is set.
    clientTransaction_ = false;
    begin(readFirst_);
}

// Goes through the general connect with this file's path, so the sibling is a session of its own,
// with its own login and transactions.
std::unique_ptr<Connection> SqliteConnection::openSibling(const QString& user, const QString& password) {
    return db::connect(path_, user, password);
}

}  // namespace db::sqlite
