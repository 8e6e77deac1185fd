/*
 * Executes a parsed Program on a database connection by walking its tree of nodes. run chooses the
 * transaction, runOnce resets the state of the run, and exec and step carry out the statements,
 * returning a Flow that tells the enclosing statements whether to go on, leave a loop or end the
 * block. Values pass through read and write, and every SQL text goes through runSite, which keeps
 * one prepared statement per site. Errors travel as C++ exceptions until runBlock finds a matching
 * handler; errors_ is the stack of those being handled, which SQLCODE, SQLERRM and a bare RAISE
 * consult.
 */
#include "server/BlockRunner.h"

#include "platform/core/Exceptions.h"
#include "server/BlockErrors.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace server::block {

namespace {

constexpr int kResourceBusy = 54;  // ORA-00054: another session holds the write lock
// A block that loops this often without ending is taken for one that never ends.
constexpr qint64 kIterationLimit = 10'000'000;

// Decides a condition: Null counts as false, as does a text, even '1'; a number is true when it is
// not zero.
bool truthy(const Variant& v) {
    if (core::VarIsNull(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return core::VarIsNumeric(v) && v.toDouble() != 0;
}

// The value as a parameter of a statement for the session: booleans travel as 1 and 0.
Variant sqlValue(const Variant& v) {
    if (v.typeId() == QMetaType::Bool) return qlonglong(v.toBool() ? 1 : 0);
    return v;
}

// Fits a value to the declared type before it is stored, or raises 6502. An Integer is rounded
// half away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Type Any, and the types without a
// case here, take the value as it comes.
Variant coerce(const Variable& var, Variant v) {
    // Tested before the type, so an empty text given to a number or date becomes Null instead of
    // reaching a conversion.
    if (core::VarIsNull(v) || (core::VarIsStr(v) && v.toString().isEmpty())) {  // the empty string is Null
        if (var.notNull) raiseServerError(6502, QStringLiteral("NULL value assigned to a NOT NULL variable"));
        return Variant();
    }
    const bool isBool = v.typeId() == QMetaType::Bool;
    switch (var.type) {
    case VarType::Boolean:
        if (isBool) return v;
        if (core::VarIsNumeric(v)) return v.toDouble() != 0;
        raiseServerError(6502);
    case VarType::Number:
    case VarType::Integer:
        if (isBool) raiseServerError(6502);
        if (core::VarIsStr(v)) v = core::VarToFloat(v);
        if (var.type == VarType::Integer && core::VarIsNumeric(v)) v = qlonglong(std::llround(v.toDouble()));
        return v;
    case VarType::Date:
        // Date arithmetic done in SQL may come back as a day count or a text.
        if (isBool) raiseServerError(6502);
        return core::VarIsDate(v) ? v : core::VarFromDateTime(core::VarToDateTime(v));
    case VarType::String:
        if (isBool) raiseServerError(6502);
        // The length counts only for a value that is already text, and size 0 means no limit; a
        // number stored in a text variable keeps its own type and is not measured.
        if (var.size > 0 && core::VarIsStr(v) && v.toString().size() > var.size)
            raiseServerError(6502, QStringLiteral("character string buffer too small"));
        return v;
    default:
        return v;
    }
}

// Types without a counterpart become Any, which coerce stores unchanged.
VarType declaredType(db::FieldType t) {
    switch (t) {
    case db::FieldType::DateTime: return VarType::Date;
    case db::FieldType::Float: return VarType::Number;
    case db::FieldType::Integer: return VarType::Integer;
    case db::FieldType::String: case db::FieldType::Memo: return VarType::String;
    case db::FieldType::Boolean: return VarType::Boolean;
    default: return VarType::Any;
    }
}

// The name an ORA-00904 complains of, upper case: "invalid identifier (NOME)" or "\"NOME\": invalid identifier".
QString unknownIdentifier(const core::EDatabaseError& e) {
    if (e.ErrorCode() != 904) return QString();
    static const QRegularExpression re(QStringLiteral("\\(([^()]+)\\)\\s*$|\"([^\"]+)\""));
    const auto m = re.match(e.Message());
    if (!m.hasMatch()) return QString();
    return (m.hasCaptured(1) ? m.captured(1) : m.captured(2)).trimmed().toUpper();
}

}  // namespace

// The cache has one empty slot per site, filled by runSite on first use. runOnce does not clear
// it, so a second run uses the statements already prepared.
Runner::Runner(db::Connection& connection, const Program& program)
    : connection_(connection), program_(program), cache_(program.sites.size()) {}

Runner::~Runner() = default;

void Runner::run(QList<Variant>& binds, const QList<db::FieldType>& bindTypes) {
    // The caller's open transaction is used as it is: this run neither commits nor rolls it back
    // at the end, and is not repeated when the lock is busy.
    if (connection_.inTransaction()) return runOnce(binds, bindTypes, Unit::Client);
    // Its own unit of work reads without the write lock; when its first write meets another
    // session's commit it runs again, whole, on a transaction that holds the lock from the start.
    const QList<Variant> given = binds;
    // Both the binds and the package state can be changed by a run that fails halfway, so they are
    // saved here and put back before the second run.
    const auto state = connection_.session().packageState;
    try {
        return runOnce(binds, bindTypes, Unit::ReadFirst);
    } catch (const core::EDatabaseError& e) {
        // commits_ still holds the count of the failed run. After a COMMIT or ROLLBACK in the
        // block, running it again would repeat work already ended, so the error goes to the
        // caller.
        if (e.ErrorCode() != kResourceBusy || commits_ > 0) throw;
    }
    binds = given;
    connection_.session().packageState = state;
    runOnce(binds, bindTypes, Unit::Locked);
}

void Runner::runOnce(QList<Variant>& binds, const QList<db::FieldType>& bindTypes, Unit unit) {
    binds_ = &binds;
    // A bind gets a type but no length or NOT NULL rule, so coerce only converts it; a bind
    // without a given type stays Any.
    bindTypes_.assign(binds.size(), Variable());
    for (int i = 0; i < bindTypes.size() && i < binds.size(); ++i) bindTypes_[i].type = declaredType(bindTypes[i]);
    variables_.assign(program_.variables.size(), Variant());
    // Sized like variables_ because a loop record is found by the index of its loop variable.
    records_.assign(program_.variables.size(), Record());
    errors_.clear();
    rowCount_ = 0;
    // Null until the first DML or SELECT INTO, so SQL%FOUND and SQL%NOTFOUND are both Null, and
    // false in a condition, before that.
    found_ = Variant();
    dmlRows_ = 0;
    commits_ = 0;
    iterations_ = 0;

    const bool own = unit != Unit::Client;
    auto undo = [&] {
        if (own && connection_.inTransaction()) {
            try {
                // An error from the rollback is dropped so that the one that ended the block is
                // what the caller receives.
                connection_.rollback();
            } catch (...) {
            }
        }
    };
    if (unit == Unit::ReadFirst) connection_.startReadTransaction();
    if (unit == Unit::Locked) connection_.startTransaction();
    try {
        exec(program_.root);
        if (own && connection_.inTransaction()) connection_.commit();
    } catch (...) {
        undo();
        throw;
    }
}

// The count is shared by all loops of a run, nested ones included: an outer loop of 1,000 turns
// with 10,000 inner turns each comes to more than 10,000,000 and is stopped.
void Runner::countIteration() {
    if (++iterations_ > kIterationLimit)
        raiseServerError(1013, QStringLiteral("o bloco passou de %L1 voltas de laço sem terminar").arg(kIterationLimit));
}

// Anything but Next skips the remaining statements and is handed up, which is how an EXIT inside
// an IF or a nested block reaches its loop.
Runner::Flow Runner::exec(const Body& body) {
    for (const auto& node : body) {
        const Flow f = exec(*node);
        if (f != Flow::Next) return f;
    }
    return Flow::Next;
}

// Turns a failed conversion into server error 6502 at the statement where it happened. Without
// this, runBlock, which catches only EDatabaseError, would not offer it to the block's handlers.
Runner::Flow Runner::exec(const Node& node) {
    try {
        return step(node);
    } catch (const core::EConvertError& e) {
        raiseServerError(6502, e.Message());
    }
}

Runner::Flow Runner::step(const Node& node) {
    switch (node.kind) {
    case NodeKind::Block:
        return runBlock(node);
    case NodeKind::Null:
        return Flow::Next;
    case NodeKind::Lock:
        runSite(node.site);
        return Flow::Next;
    case NodeKind::Assign:
        write(node.target, eval(node.value));
        return Flow::Next;
    case NodeKind::Call:
        call(node);
        return Flow::Next;
    case NodeKind::RaiseAppError:
        raiseApplicationError(node);
    case NodeKind::Dml: {
        db::Statement& st = runSite(node.site);
        // SELECT INTO also sets rowCount_, but dmlRows_ is set only here and so keeps the count of
        // the last DML.
        rowCount_ = dmlRows_ = st.rowsAffected();
        found_ = rowCount_ > 0;
        return Flow::Next;
    }
    case NodeKind::SelectInto:
        selectInto(node);
        return Flow::Next;
    case NodeKind::Commit:
        // ROLLBACK counts as well: either one ends a unit of work, after which run must not repeat
        // the block.
        ++commits_;
        connection_.serverCommit();
        return Flow::Next;
    case NodeKind::Rollback:
        ++commits_;
        connection_.serverRollback();
        return Flow::Next;
    case NodeKind::If:
        for (const Branch& b : node.branches)
            if (test(b.condition)) return exec(b.body);
        return exec(node.elseBody);
    case NodeKind::ForQuery:
        return forQuery(node);
    case NodeKind::ForRange:
        return forRange(node);
    case NodeKind::Loop:
        for (;;) {
            countIteration();
            const Flow f = exec(node.body);
            // The loop consumes Exit, so the statement after it runs next; Return goes on up
            // through all enclosing statements.
            if (f != Flow::Next) return f == Flow::Exit ? Flow::Next : f;
        }
    case NodeKind::Exit:
        return !node.hasCondition || test(node.value) ? Flow::Exit : Flow::Next;
    case NodeKind::Raise:
        // A declared exception is thrown by its variable index, a predefined one by its code; with
        // neither, the error of the innermost active handler is thrown again.
        if (node.exception >= 0) throw UserException(node.exception);
        if (node.code != 0) raiseServerError(node.code);
        std::rethrow_exception(errors_.back().error);
    case NodeKind::Return:
        return Flow::Return;
    }
    return Flow::Next;
}

Runner::Flow Runner::runBlock(const Node& node) {
    // Declarations are set up outside the block's own handlers, as the server does.
    for (const Decl& d : node.decls) {
        // Reset on each entry, so a block inside a loop does not see values from the previous
        // turn. Declarations run in order, so an initial value can read the variables declared
        // before it.
        variables_[d.var] = Variant();
        if (d.hasInit) assignVariable(d.var, eval(d.init));
    }
    if (node.handlers.empty()) return exec(node.body);

    const Handler* handler = nullptr;
    ActiveError active;
    try {
        return exec(node.body);
    } catch (const core::EDatabaseError& e) {
        const auto* user = dynamic_cast<const UserException*>(&e);
        // The first matching handler wins. A declared exception is matched by its variable index
        // and not by code, any other error by its server code, and OTHERS takes both.
        for (const Handler& h : node.handlers) {
            const bool matches = h.others
                                 || (user ? std::ranges::count(h.userExceptions, user->variable()) > 0
                                          : std::ranges::count(h.codes, e.ErrorCode()) > 0);
            if (matches) {
                handler = &h;
                break;
            }
        }
        if (!handler) throw;
        // The exception pointer keeps the error alive after the catch ends, for a later RAISE
        // without a name.
        active = {sqlCodeOf(e), e.Message(), std::current_exception()};
    }
    // The handler runs outside the try, so an error it raises goes to the enclosing block and not
    // to its sibling handlers. Pop removes the entry on a throw too, which gives SQLCODE and
    // SQLERRM back to the outer handler.
    errors_.push_back(active);
    struct Pop {
        std::vector<ActiveError>& errors;
        ~Pop() { errors.pop_back(); }
    } pop{errors_};
    return exec(handler->body);
}

Runner::Flow Runner::forQuery(const Node& node) {
    // The rows are read before the body runs: the loop sees the rows as they were when
    // it opened, whatever the body writes.
    db::Statement& st = runSite(node.site);
    Record record;
    // Upper case, to match the field names that the parser stores in a Ref.
    for (int c = 0; c < st.columnCount(); ++c) record.names << st.column(c).name.toUpper();
    std::vector<QList<Variant>> rows;
    while (st.fetch()) {
        QList<Variant> row;
        for (int c = 0; c < st.columnCount(); ++c) row << st.value(c);
        rows.push_back(std::move(row));
    }
    for (auto& row : rows) {
        countIteration();
        record.values = std::move(row);
        records_[node.loopVar] = record;
        const Flow f = exec(node.body);
        if (f == Flow::Exit) break;
        if (f == Flow::Return) return f;
    }
    return Flow::Next;
}

Runner::Flow Runner::forRange(const Node& node) {
    const Variant low = eval(node.low), high = eval(node.high);
    if (core::VarIsNull(low) || core::VarIsNull(high)) raiseServerError(6502, QStringLiteral("FOR loop bound is NULL"));
    // The bounds are evaluated and rounded once, before the first turn. 1..3 gives 1, 2, 3, and
    // reversed 3, 2, 1; when low is above high the body does not run in either direction.
    const qint64 a = std::llround(core::VarToFloat(low)), b = std::llround(core::VarToFloat(high));
    for (qint64 i = node.reverse ? b : a; node.reverse ? i >= a : i <= b; node.reverse ? --i : ++i) {
        countIteration();
        // The variable is set from the separate counter i, so an assignment to it in the body does
        // not change the number of turns.
        variables_[node.loopVar] = qlonglong(i);
        const Flow f = exec(node.body);
        if (f == Flow::Exit) break;
        if (f == Flow::Return) return f;
    }
    return Flow::Next;
}

// Arguments are passed as a list of copies and written back only after the procedure returns, so
// one that throws leaves the block's variables and binds as they were.
void Runner::call(const Node& node) {
    QList<Variant> args = evalList(node.args);
    CallContext context{connection_, node.link};
    (*node.procedure)(context, args);
    // Arguments that are variables or binds take what the procedure wrote back (OUT, IN OUT).
    for (int i = 0; i < static_cast<int>(node.args.size()) && i < args.size(); ++i) {
        const Expr& e = node.args[i];
        if (e.kind != Expr::Kind::Value) continue;
        // Constants and loop record fields are passed in but not written back; the rest go through
        // write and so are fitted to their declared type.
        if (e.ref.kind == RefKind::Bind || (e.ref.kind == RefKind::Variable && !program_.variables[e.ref.index].constant))
            write(e.ref, args[i]);
    }
}

// Accepts codes from -20000 to -20999; a Null code becomes 0 and is refused. For -20001 the
// exception carries 20001 and a message starting with "ORA-20001: ". A true third argument adds
// the message of the error being handled.
void Runner::raiseApplicationError(const Node& node) {
    const QList<Variant> args = evalList(node.args);
    const qint64 code = core::VarIsNull(args[0]) ? 0 : std::llround(core::VarToFloat(args[0]));
    if (code > -20000 || code < -20999)
        throw core::EDatabaseError(21000, QStringLiteral("ORA-21000: error number argument to raise_application_error of %1 "
                                                         "is out of range").arg(code));
    QString message = QStringLiteral("ORA-%1: %2").arg(-code).arg(core::VarToStr(args[1]));
    if (args.size() > 2 && truthy(args[2]) && !errors_.empty()) message += QLatin1Char('\n') + errors_.back().message;
    throw core::EDatabaseError(static_cast<int>(-code), message);
}

// Targets are written only once it is certain that there is exactly one row, so 1403 and 1422
// leave them untouched.
void Runner::selectInto(const Node& node) {
    db::Statement& st = runSite(node.site);
    const int targets = static_cast<int>(node.into.size());
    if (const int columns = st.columnCount(); columns != targets) {
        // Frees the statement that st refers to, so st must not be used afterwards; runSite
        // prepares it again next time.
        cache_[node.site].statement.reset();
        raiseServerError(columns < targets ? 947 : 913);
    }
    if (!st.fetch()) {
        rowCount_ = 0;
        found_ = false;
        raiseServerError(1403);
    }
    QList<Variant> row;
    for (int c = 0; c < targets; ++c) row << st.value(c);
    // The second fetch looks for a surplus row; with a single row it also brings the statement to
    // its end.
    if (st.fetch()) {
        cache_[node.site].statement.reset();  // leaves no cursor open on the session
        rowCount_ = 2;
        found_ = true;
        raiseServerError(1422);
    }
    for (int c = 0; c < targets; ++c) write(node.into[c], row[c]);
    rowCount_ = 1;
    found_ = true;
}

Variant Runner::eval(const Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Constant:
        return e.constant;
    case Expr::Kind::Value:
        return read(e.ref);
    case Expr::Kind::Sql:
        return firstRow(e.site).value(e.column);
    }
    return Variant();
}

// Expressions that are columns of the same SELECT share one execution: for two arguments at
// columns 0 and 1 of one site, the query runs once. Only the last row is remembered, so sites in
// the order A, B, A run A twice.
QList<Variant> Runner::evalList(const std::vector<Expr>& exprs) {
    QList<Variant> out;
    QList<Variant> row;
    int rowSite = -1;
    for (const Expr& e : exprs) {
        if (e.kind != Expr::Kind::Sql) {
            out << eval(e);
            continue;
        }
        if (rowSite != e.site) {
            row = firstRow(e.site);
            rowSite = e.site;
        }
        out << row.value(e.column);
    }
    return out;
}

bool Runner::test(const Expr& e) { return truthy(eval(e)); }

Variant Runner::read(const Ref& r) const {
    switch (r.kind) {
    case RefKind::Variable:
        return variables_[r.index];
    case RefKind::Bind:
        return binds_->value(r.index);
    case RefKind::Field: {
        const Record& rec = records_[r.index];
        // The record has no names until its loop has read a row, and a column the query lacks is
        // noticed only here, at run time.
        const auto i = rec.names.indexOf(r.field);
        if (i < 0)
            throw core::EDatabaseError(6550, QStringLiteral("ORA-06550: PLS-00302: component '%1' must be declared").arg(r.field));
        return rec.values.value(i);
    }
    case RefKind::SqlCode:
        return errors_.empty() ? 0 : errors_.back().sqlCode;
    case RefKind::SqlErrm:
        return errors_.empty() ? QStringLiteral("ORA-0000: normal, successful completion") : errors_.back().message;
    case RefKind::RowCount:
        return rowCount_;
    case RefKind::Found:
        return found_;
    case RefKind::NotFound:
        return core::VarIsNull(found_) ? Variant() : Variant(!found_.toBool());
    }
    return Variant();
}

// Only variables and binds can be written; other kinds of Ref are ignored. A bind is changed
// directly in the caller's list.
void Runner::write(const Ref& r, const Variant& value) {
    if (r.kind == RefKind::Variable) assignVariable(r.index, value);
    else if (r.kind == RefKind::Bind) (*binds_)[r.index] = coerce(bindTypes_[r.index], value);
}

void Runner::assignVariable(int index, const Variant& value) {
    variables_[index] = coerce(program_.variables[index], value);
}

// Runs a site with the current values of its parameters. The statement stays owned by cache_, and
// running the same site again reuses it, so callers copy the rows they need before executing
// anything else.
db::Statement& Runner::runSite(int site) {
    CachedSite& cached = cache_[site];
    const SqlSite& s = program_.sites[site];
    if (!cached.statement) {
        cached.statement = prepareSite(s);
        cached.paramIndex.clear();
        for (int i = 0; i < static_cast<int>(s.params.size()); ++i)
            cached.paramIndex.push_back(cached.statement->paramIndex(QStringLiteral("PL%1").arg(i)));
    }
    for (int i = 0; i < static_cast<int>(s.params.size()); ++i)
        if (cached.paramIndex[i] >= 0) cached.statement->bind(cached.paramIndex[i], sqlValue(read(s.params[i])));
    cached.statement->execute();
    return *cached.statement;
}

// With a table that has COD but no V_COD, "COD = V_COD" fails with 904 naming V_COD, and the next
// try puts the parameter in its place.
std::unique_ptr<db::Statement> Runner::prepareSite(const SqlSite& s) {
    // Names are columns first: a name the statement's tables lack is taken as the variable.
    std::vector<bool> asVariable(s.candidates.size(), false);
    for (;;) {
        try {
            return connection_.prepare(s.text(asVariable));
        } catch (const core::EDatabaseError& e) {
            const QString missing = unknownIdentifier(e);
            bool resolved = false;
            for (size_t i = 0; i < s.candidates.size(); ++i) {
                // All uses of the missing name switch together. Each retry switches at least one
                // candidate for good, so the loop ends by preparing the text or by throwing the
                // error.
                if (!asVariable[i] && s.candidates[i].name == missing) {
                    asVariable[i] = true;
                    resolved = true;
                }
            }
            if (!resolved) throw;
        }
    }
}

// Returns an empty list when there is no row; callers read it with value(), which then gives Null.
QList<Variant> Runner::firstRow(int site) {
    db::Statement& st = runSite(site);
    QList<Variant> row;
    if (st.fetch()) {
        for (int c = 0; c < st.columnCount(); ++c) row << st.value(c);
        st.fetch();  // finishes the statement, so that it holds nothing open on the session
    }
    return row;
}

}  // namespace server::block
