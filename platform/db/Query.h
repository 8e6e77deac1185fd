#pragma once
// The query of the screens: SQL text as lines, parameters, rows fetched as they
// are asked for, cached updates stored through an UpdateSql, and an optional
// master data source whose current row feeds the parameters.
//
// Writing and open cursors: the driver has every cursor still open on a session read
// its remaining rows before anything writes there (or the session rolls back), so
// a query opened earlier keeps the rows it was opened on.
#include "platform/db/DataSet.h"
#include "platform/db/ReadScope.h"
#include "platform/db/Param.h"
#include "platform/db/QueryLines.h"

#include <memory>
#include <utility>
#include <vector>

namespace db {

class Connection;
class Database;
class DataSource;
class Statement;
class UpdateSql;

class Query : public DataSet {
public:
    explicit Query(QString name = {});
    ~Query() override;

    const QString& DatabaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name) { databaseName_ = name; }
    Database& database() const;  // raises when no database has the name

    SqlLines& SQL() { return sql_; }
    const SqlLines& SQL() const { return sql_; }
    db::Params& Params();
    Param& ParamByName(const QString& name) { return Params().ParamByName(name); }
    int ParamCount() { return Params().Count(); }

    UpdateSql* UpdateObject() const { return updateObject_; }
    void setUpdateObject(UpdateSql* u) { updateObject_ = u; }

    // Master rows: parameters that were not assigned take the master's field of the same name.
    DataSource* dataSource() const;
    void setDataSource(DataSource* master);

    // Opens the queries as Open() each, their statements sent together
    // (Connection::executeTogether) when they are on one session.
    static void OpenTogether(const std::vector<Query*>& queries);

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return statement_ != nullptr; }
    // Runs a statement that returns no rows (DML, blocks); output parameters are read back.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    // The same once for each row of named values (a parameter a row does not name is Null), the
    // runs sent together (Statement::executeRows); RowsAffected() is then theirs in all.
    void ExecSQLRows(const std::vector<std::vector<std::pair<QString, Variant>>>& rows);

protected:
    void openSource(std::vector<ColumnInfo>& columns) override;
    bool fetchSource(Cell* row) override;
    void closeSource() override;
    void writeRecords(const std::vector<const Record*>& records) override;
    void beforeApply() override;

private:
    class MasterLink;
    Connection& connection() const;
    void ensureParams();
    void bindParams();
    void takeMasterParams();
    void masterChanged();

    QString databaseName_;
    SqlLines sql_;
    db::Params params_;
    bool paramsDirty_ = true;
    UpdateSql* updateObject_ = nullptr;
    std::unique_ptr<Statement> statement_;
    QString preparedText_;
    Connection* preparedOn_ = nullptr;
    bool reading_ = false;  // the statement still has rows to give
    bool ranAhead_ = false;  // the statement ran already (OpenTogether): the next open reads its rows
    // Rows read ahead for an action's reads (see ReadScope), given before the statement's own.
    QString readKey() const;
    std::shared_ptr<const ReadScope::Rows> rowsRead_;
    size_t nextRead_ = 0;
    bool moreInStatement_ = false;
    int rowsAffected_ = 0;
    int registration_ = 0;
    Database* registeredOn_ = nullptr;
    std::unique_ptr<MasterLink> master_;
};

}  // namespace db
