#pragma once
// An action's own statement, translated as the data layer translates it, run straight on the
// session's engine handle (the server's functions and routines are installed there): the floor
// under the data layer for that statement. Every cell of a row is read before the next step.
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqliteDriver.h"

#include <QHash>
#include <QString>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

class RawStatement {
public:
    RawStatement(db::Connection& session, const QString& oracleSql)
        : traducao_(db::dialect::translate(oracleSql)) {
        auto* sqlite = dynamic_cast<db::sqlite::SqliteConnection*>(&session);
        if (!sqlite) throw std::runtime_error("the session is not on the embedded engine");
        if (sqlite3_prepare_v3(sqlite->handle(), traducao_->sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(sqlite->handle()));
    }
    ~RawStatement() { sqlite3_finalize(st_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Values by parameter name (any case); a name without one binds Null.
    void set(const QString& name, const db::Variant& v) { valores_.insert(name.toUpper(), v); }

    // Rebinds, then steps up to maxRows rows; the number of rows read.
    int run(int maxRows = 1 << 30) {
        sqlite3_reset(st_);
        for (int i = 0; i < traducao_->paramNames.size(); ++i) {
            const db::Variant v = valores_.value(traducao_->paramNames[i]);
            if (v.isNull() || !v.isValid()) sqlite3_bind_null(st_, i + 1);
            else if (v.canConvert<core::TDateTime>() && v.typeId() == qMetaTypeId<core::TDateTime>())
                sqlite3_bind_double(st_, i + 1, v.value<core::TDateTime>().value);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st_, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st_, i + 1, v.toDouble());
            else
                sqlite3_bind_text(st_, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        int linhas = 0;
        qint64 soma = 0;
        while (linhas < maxRows && sqlite3_step(st_) == SQLITE_ROW) {
            ++linhas;
            for (int c = 0, n = sqlite3_column_count(st_); c < n; ++c) {
                switch (sqlite3_column_type(st_, c)) {
                case SQLITE_INTEGER: soma += sqlite3_column_int64(st_, c); break;
                case SQLITE_FLOAT: soma += static_cast<qint64>(sqlite3_column_double(st_, c)); break;
                case SQLITE_TEXT: soma += sqlite3_column_bytes(st_, c); break;
                default: break;
                }
            }
        }
        sqlite3_reset(st_);  // no read snapshot left open
        soma_ += soma;
        return linhas;
    }
    qint64 checksum() const { return soma_; }

private:
    std::shared_ptr<const db::dialect::Translation> traducao_;
    sqlite3_stmt* st_ = nullptr;
    QHash<QString, db::Variant> valores_;
    qint64 soma_ = 0;
};
