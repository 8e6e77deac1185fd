#pragma once
// One call of a server built-in on SQLite: its arguments read with the
// server's conversions and its result written back. The empty string is Null
// both ways; dates carry a subtype so that TO_CHAR and || print them as dates.
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

#include <optional>

namespace db::sqlite {

class OracleCall {
public:
    static constexpr unsigned kDateSubtype = 'D';

    OracleCall(sqlite3_context* ctx, int argc, sqlite3_value** argv) : ctx_(ctx), argc_(argc), argv_(argv) {}

    int count() const { return argc_; }
    sqlite3_value* arg(int i) const { return argv_[i]; }
    int type(int i) const { return sqlite3_value_type(argv_[i]); }
    bool isNull(int i) const;                 // Null or the empty string
    bool isNumeric(int i) const;              // stored as a number
    bool isDate(int i) const { return sqlite3_value_subtype(argv_[i]) == kDateSubtype; }
    // A text that is not a number (for ROUND(x, 'MM'), TRUNC(x, 'YYYY')).
    bool isNonNumericText(int i) const;

    std::optional<QString> text(int i) const;   // numbers and dates printed as the server prints them
    std::optional<double> number(int i) const;  // texts read as numbers (ORA-01722)
    std::optional<qint64> integer(int i) const; // number truncated
    std::optional<double> date(int i) const;    // texts read with the default date mask

    void setNull() { sqlite3_result_null(ctx_); }
    void setText(const QString& s);    // '' -> Null
    void setNumber(double v);          // integral values as integers
    void setInteger(qint64 v) { sqlite3_result_int64(ctx_, v); }
    void setDate(double day);
    void setBlob(const QByteArray& b) { sqlite3_result_blob64(ctx_, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT); }
    void setArg(int i);                // the argument as it is ('' -> Null)
    void setError(const QString& message);

    Connection* connection() const { return static_cast<Connection*>(sqlite3_user_data(ctx_)); }
    // What a call keeps of a constant argument for the next rows of its statement.
    void* auxData(int i) const { return sqlite3_get_auxdata(ctx_, i); }
    void setAuxData(int i, void* data, void (*release)(void*)) { sqlite3_set_auxdata(ctx_, i, data, release); }

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
};

}  // namespace db::sqlite
