/*
 * Runs a dataset from SQL text: parameter names are parsed out of the text, a statement is
 * prepared on the named database's connection, the values are bound and the rows are handed over
 * one by one. openSource starts the reading, fetchSource gives a row per call until it returns
 * false, and closeSource ends it. Inside a ReadScope a small result can come from memory instead
 * of the statement. An edit of the text closes the query and makes the parameters stale, so
 * ensureParams must run before params_ is used. Changed records are stored through the update
 * object within one transaction.
 */
#include "platform/db/Query.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/UpdateSql.h"

#include <algorithm>
#include <utility>

namespace db {

// Holds a plain reference to the query, so it must not outlive it; the query owns it through
// master_ and drops it first in its destructor.
class Query::MasterLink : public DataLink {
public:
    explicit MasterLink(Query& q) : q_(q) {}
    void activeChanged() override { q_.masterChanged(); }
    void recordChanged(Field* f) override {
        if (!f) q_.masterChanged();  // a new current row, not a field typed into
    }

private:
    Query& q_;
};

Query::Query(QString name) : DataSet(std::move(name)), params_(Name()) {
    // The edit only marks the parameters stale. The parsing waits for the next ensureParams, so a
    // text added line by line to a closed query is parsed once.
    sql_.OnChange = [this] {
        paramsDirty_ = true;
        if (Active()) Close();
    };
}

Query::~Query() {
    // Sources and links go before the rows they point at.
    master_.reset();
    if (Active()) {
        // Close may raise, and an exception that leaves a destructor ends the program.
        try {
            Close();
        } catch (...) {
        }
    }
    // The stored pointer is only compared until the name is seen to lead to that same database,
    // which may have gone before the query.
    if (registeredOn_ && Database::find(databaseName_) == registeredOn_) registeredOn_->unregisterDataSet(registration_);
}

Database& Query::database() const {
    Database* d = Database::find(databaseName_);
    if (!d) raise(QStringLiteral("banco de dados '%1' não encontrado").arg(databaseName_));
    return *d;
}

Connection& Query::connection() const { return database().connection(); }

db::Params& Query::Params() {
    ensureParams();
    return params_;
}

// The flag is cleared last: when parsing the text raises, the next call parses it again.
void Query::ensureParams() {
    if (!paramsDirty_) return;
    params_.setOwnerName(Name());
    params_.rebuild(parseParamNames(sql_.Text()));
    paramsDirty_ = false;
}

DataSource* Query::dataSource() const { return master_ ? master_->dataSource() : nullptr; }

void Query::setDataSource(DataSource* master) {
    if (!master) {
        master_.reset();
        return;
    }
    // As its own master the query would close and reopen itself on its own row changes.
    if (master->dataSet() == this) raise(QStringLiteral("a fonte de dados mestre não pode ser a própria consulta"));
    if (!master_) master_ = std::make_unique<MasterLink>(*this);
    master_->setDataSource(master);
}

// Fills the parameters the caller left unassigned from the master's current row. With :ID assigned
// and :ANO not, only ANO is taken; a parameter without a master field of its name stays as it was.
void Query::takeMasterParams() {
    if (!master_ || !master_->active()) return;
    DataSet& m = *master_->dataSet();
    for (int i = 0; i < params_.Count(); ++i) {
        Param& p = params_[i];
        if (p.Bound()) continue;
        // Taken from the master each time: the parameter stays unassigned.
        if (Field* f = m.FindField(p.Name())) p.setUnbound(f->Value(), f->DataType());
    }
}

// Reopening goes through openSource, which takes the new master values. A closed query stays
// closed, and an inactive master leaves the rows as they are.
void Query::masterChanged() {
    if (!Active() || !master_ || !master_->active()) return;
    Close();
    Open();
}

void Query::Prepare() {
    ensureParams();
    Connection& c = connection();
    const QString text = sql_.Text();
    // A statement belongs to one connection, so the same text on another connection is prepared
    // again.
    if (statement_ && preparedText_ == text && preparedOn_ == &c) return;
    // Dropped before anything can raise: with statement_ null, the old preparedText_ cannot make a
    // later call return early.
    statement_.reset();
    if (sql_.isBlank()) raise(QStringLiteral("a consulta não tem texto SQL"));
    statement_ = c.prepare(text);
    preparedText_ = text;
    preparedOn_ = &c;
}

// The first pass closes, binds and collects the statements, the second opens every query in the
// given order. With A and C on one session and B on another, A and C are sent together and B
// executes in its own Open.
void Query::OpenTogether(const std::vector<Query*>& queries) {
    std::vector<Query*> ahead;
    std::vector<Statement*> statements;
    Connection* on = nullptr;
    for (Query* q : queries) {
        if (q->Active()) q->Close();
        q->ensureParams();
        q->takeMasterParams();
        // What the action's reads would answer again is left to them.
        if (const QString key = q->readKey(); !key.isEmpty() && ReadScope::find(&q->connection(), key)) continue;
        Connection& c = q->connection();
        if (on && on != &c) continue;
        on = &c;
        q->Prepare();
        q->bindParams();
        ahead.push_back(q);
        statements.push_back(q->statement_.get());
    }
    // A single collected statement is not run here: its own Open finds it prepared and executes
    // it. With two or more, ranAhead_ tells openSource to skip the execute.
    if (statements.size() > 1) {
        on->executeTogether(statements);
        for (Query* q : ahead) q->ranAhead_ = true;
    }
    for (Query* q : queries) q->Open();
}

void Query::UnPrepare() {
    if (Active()) Close();
    statement_.reset();
    preparedText_.clear();
    preparedOn_ = nullptr;
}

// Goes by the names and positions of the statement, not by the order of params_, so Prepare must
// have run. A name without a parameter is bound as Null.
void Query::bindParams() {
    const QStringList& names = statement_->paramNames();
    for (int i = 0; i < names.size(); ++i) {
        Param* p = params_.FindParam(names[i]);
        if (!p) {
            statement_->bind(i, Variant());
            continue;
        }
        statement_->bind(i, p->bindValue(), p->DataType(), p->ParamType());
    }
}

// An empty key means the read may not be remembered. Otherwise the key joins the text with each
// parameter's name, type and value, so the number 5 and the text 5 differ. The master's values
// must have been taken before.
QString Query::readKey() const {
    if (!ReadScope::active()) return {};
    const QString text = sql_.Text();
    if (!ReadScope::answersAgain(text)) return {};
    QString key = text;
    for (int i = 0; i < params_.Count(); ++i) {
        const Param& p = params_[i];
        const Variant v = p.bindValue();
        key += QChar(0x1e) + p.Name() + QChar(0x1f) + QString::number(int(p.DataType())) + QChar(0x1f) +
               QString::number(v.typeId()) + QChar(0x1f);
        // Seventeen significant digits tell any two doubles apart; with fewer, two close values
        // could share a key and its rows.
        if (v.typeId() == QMetaType::Double) key += QString::number(v.toDouble(), 'g', 17);
        else if (!v.isNull()) key += core::VarToStr(v);
    }
    return key;
}

void Query::openSource(std::vector<ColumnInfo>& columns) {
    // Taken and cleared at once, so an open that raises further down does not leave a later one
    // skipping its execute.
    const bool ranAhead = std::exchange(ranAhead_, false);
    rowsRead_.reset();
    nextRead_ = 0;
    moreInStatement_ = false;
    ensureParams();
    takeMasterParams();
    const QString key = readKey();
    Connection& c = connection();
    if (!key.isEmpty()) {
        if (auto lidas = ReadScope::find(&c, key)) {
            columns = lidas->columns;
            rowsRead_ = std::move(lidas);
            reading_ = true;
        }
    }
    if (!rowsRead_) {
        // Taken before the execute below: a write that happens while the rows are read moves the
        // counter, and keep then refuses them.
        const quint64 stamp = writeStamp();
        if (!ranAhead) {
            Prepare();
            bindParams();
            statement_->execute();
        }
        if (!statement_->isSelect()) raise(QStringLiteral("o comando não retorna registros; use ExecSQL"));
        for (int i = 0; i < statement_->columnCount(); ++i) columns.push_back(statement_->column(i));
        reading_ = true;
        if (!key.isEmpty()) {
            // Few rows are read at once and kept for the rest of the action.
            auto lidas = std::make_shared<ReadScope::Rows>();
            lidas->columns = columns;
            // With kMaxRows at 32 the loop reads up to 33 rows. A result of 32 ends by itself and
            // is kept; a 33rd row shows it is too long, so those 33 are given first and the
            // statement goes on from there.
            while (lidas->rows.size() <= ReadScope::kMaxRows && statement_->fetch()) {
                std::vector<Variant> linha(columns.size());
                statement_->readRow(linha.data());
                lidas->rows.push_back(std::move(linha));
            }
            moreInStatement_ = lidas->rows.size() > ReadScope::kMaxRows;
            if (!moreInStatement_) ReadScope::keep(&c, key, lidas, stamp);
            rowsRead_ = std::move(lidas);
        }
    }
    Database& d = database();
    // Registers once per database, so that reopening on the same one adds no second callback.
    if (registeredOn_ != &d) {
        if (registeredOn_ && Database::find(databaseName_) == registeredOn_) registeredOn_->unregisterDataSet(registration_);
        registration_ = d.registerDataSet([this] { Close(); });
        registeredOn_ = &d;
    }
}

bool Query::fetchSource(Cell* row) {
    if (!reading_) return false;
    if (rowsRead_) {
        if (nextRead_ < rowsRead_->rows.size()) {
            const std::vector<Variant>& linha = rowsRead_->rows[nextRead_++];
            for (size_t i = 0; i < linha.size(); ++i) row[i].set(linha[i]);
            return true;
        }
        rowsRead_.reset();
        if (!moreInStatement_) {
            reading_ = false;
            return false;
        }
    }
    if (!statement_->fetchCells(row, &rowTexts())) {
        reading_ = false;
        return false;
    }
    return true;
}

// A query read to its last row already has reading_ false and keeps its statement, which spares
// the next open a prepare.
void Query::closeSource() {
    rowsRead_.reset();
    ranAhead_ = false;
    if (reading_) {
        reading_ = false;
        // A statement left in the middle of its rows is finished by preparing it anew.
        statement_.reset();
        preparedText_.clear();
    }
}

void Query::beforeApply() {
    if (!updateObject_) raise(QStringLiteral("não há objeto de atualização para gravar as alterações"));
}

void Query::writeRecords(const std::vector<const Record*>& records) {
    if (records.empty()) return;
    if (!updateObject_) raise(QStringLiteral("não há objeto de atualização para gravar as alterações"));
    Connection& c = connection();
    // Outside a transaction the rows go in together or not at all.
    const bool own = !c.inTransaction();
    if (own) c.startTransaction();
    try {
        for (const Record* r : records) {
            // Any status other than inserted or deleted is applied as a modification.
            UpdateKind kind = r->status == UpdateStatus::Inserted  ? UpdateKind::Insert
                              : r->status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                                   : UpdateKind::Modify;
            updateObject_->Apply(kind, *this, *r, c);
        }
    } catch (...) {
        // Only a transaction begun here is undone here; one of the caller's is left for the caller
        // to end. The state is asked again because an applied statement may have ended it.
        if (own && c.inTransaction()) c.rollback();
        throw;
    }
    if (own && c.inTransaction()) c.commit();
}

void Query::ExecSQL() {
    if (Active()) Close();
    Prepare();
    bindParams();
    statement_->execute();
    rowsAffected_ = statement_->rowsAffected();
    const QStringList& names = statement_->paramNames();
    for (int i = 0; i < names.size(); ++i) {
        Param* p = params_.FindParam(names[i]);
        if (p && p->ParamType() != ParamDirection::Input) p->setValue(statement_->outValue(i));
    }
    // A select run for its effect leaves no cursor behind.
    if (statement_->isSelect()) {
        statement_.reset();
        preparedText_.clear();
    }
}

void Query::ExecSQLRows(const std::vector<std::vector<std::pair<QString, Variant>>>& rows) {
    if (Active()) Close();
    Prepare();
    const int n = int(statement_->paramNames().size());
    std::vector<std::vector<Variant>> values;
    values.reserve(rows.size());
    for (const auto& row : rows) {
        // One slot for each statement parameter, Null until named: with :A and :B, a row that
        // names only B as 2 becomes Null, 2. Names the statement lacks are skipped.
        std::vector<Variant> v(static_cast<size_t>(n));
        for (const auto& [name, value] : row) {
            const int i = statement_->paramIndex(name);
            if (i < 0) continue;
            // A temporary parameter gives the value the same conversion as bindParams does,
            // without touching params_.
            Param p(name);
            p.setValue(value);
            v[size_t(i)] = p.bindValue();
        }
        values.push_back(std::move(v));
    }
    rowsAffected_ = statement_->executeRows(values);
}

}  // namespace db
