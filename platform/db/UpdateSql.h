#pragma once
// The statements that store a cached row: InsertSQL, ModifySQL and DeleteSQL,
// with :COLUMN for the row's new values and :OLD_COLUMN for the stored ones.
// A statement that is empty or only comments writes nothing.
#include "platform/db/QueryLines.h"
#include "platform/db/Types.h"

#include <map>
#include <memory>

namespace db {

class Connection;
class DataSet;
class Statement;
struct Record;

enum class UpdateKind { Modify, Insert, Delete };

class UpdateSql {
public:
    explicit UpdateSql(QString name = {});
    ~UpdateSql();
    UpdateSql(const UpdateSql&) = delete;
    UpdateSql& operator=(const UpdateSql&) = delete;

    const QString& Name() const { return name_; }
    // Replaceable at any time; the next row applied takes the new text.
    SqlLines& ModifySQL() { return sql_[0]; }
    SqlLines& InsertSQL() { return sql_[1]; }
    SqlLines& DeleteSQL() { return sql_[2]; }
    SqlLines& SQL(UpdateKind kind) { return sql_[static_cast<int>(kind)]; }

    // Runs the statement of the kind for one row of the dataset. Raises EDatabaseError when
    // a parameter names no field, or when a statement meant for the row touched no row.
    void Apply(UpdateKind kind, const DataSet& ds, const Record& row, Connection& c);

private:
    struct Prepared {
        QString text;
        Connection* connection = nullptr;
        std::unique_ptr<Statement> statement;
        std::vector<std::pair<int, bool>> binding;  // per parameter: field index, old value
        bool block = false;
    };
    QString name_;
    SqlLines sql_[3];
    Prepared prepared_[3];
};

}  // namespace db
