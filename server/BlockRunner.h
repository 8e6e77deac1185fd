#pragma once
// Runs a parsed block on a session, statement by statement.
#include "server/BlockProgram.h"

#include <exception>

namespace server::block {

class Runner {
public:
    Runner(db::Connection& connection, const Program& program);
    ~Runner();

    // Runs the block once; binds holds the bind values on entry and their final
    // values on return. Outside a client transaction the block is one unit of work
    // (its own COMMITs aside): an error that leaves it undoes what it did.
    // A bind given a type takes the values the block writes into it in that type.
    void run(QList<Variant>& binds, const QList<db::FieldType>& bindTypes);
    int rowsAffected() const { return dmlRows_; }

private:
    enum class Flow { Next, Exit, Return };
    // Whose transaction the block runs in: the client's, or its own (read first, or locked from the start).
    enum class Unit { Client, ReadFirst, Locked };
    void runOnce(QList<Variant>& binds, const QList<db::FieldType>& bindTypes, Unit unit);
    void countIteration();
    struct Record {
        QStringList names;
        QList<Variant> values;
    };
    struct ActiveError {
        int sqlCode = 0;
        QString message;
        std::exception_ptr error;
    };
    struct CachedSite {
        std::unique_ptr<db::Statement> statement;
        std::vector<int> paramIndex;
    };

    Flow exec(const Body& body);
    Flow exec(const Node& node);
    Flow step(const Node& node);
    Flow runBlock(const Node& node);
    Flow forQuery(const Node& node);
    Flow forRange(const Node& node);
    void call(const Node& node);
    [[noreturn]] void raiseApplicationError(const Node& node);
    void selectInto(const Node& node);

    Variant eval(const Expr& e);
    QList<Variant> evalList(const std::vector<Expr>& exprs);
    bool test(const Expr& e);
    Variant read(const Ref& r) const;
    void write(const Ref& r, const Variant& value);
    void assignVariable(int index, const Variant& value);

    std::unique_ptr<db::Statement> prepareSite(const SqlSite& site);
    db::Statement& runSite(int site);
    QList<Variant> firstRow(int site);

    db::Connection& connection_;
    const Program& program_;
    std::vector<CachedSite> cache_;  // prepared once per block instance, run again with new values

    QList<Variant>* binds_ = nullptr;
    std::vector<Variable> bindTypes_;
    std::vector<Variant> variables_;
    std::vector<Record> records_;
    std::vector<ActiveError> errors_;  // the errors being handled, innermost last
    int rowCount_ = 0;                 // SQL%ROWCOUNT
    Variant found_;                    // SQL%FOUND, Null before the first statement
    int dmlRows_ = 0;
    int commits_ = 0;       // COMMITs and ROLLBACKs the block ran
    qint64 iterations_ = 0;  // loop turns so far
};

}  // namespace server::block
