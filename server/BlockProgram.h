#pragma once
// The parsed form of an anonymous block: its variables, the SQL texts it hands to
// the session and its statements as a small tree.
#include "platform/db/Types.h"
#include "server/Registry.h"

#include <memory>
#include <vector>

namespace server::block {

using db::Variant;

enum class VarType { Any, Number, Integer, String, Date, Boolean, Record, Exception };

struct Variable {
    QString name;  // upper case
    VarType type = VarType::Any;
    int size = 0;  // declared length of a text
    bool constant = false;
    bool notNull = false;
};

// A value the block reads or writes: a local variable, a bind variable, a field of a
// loop record, or one of the block's built-in values.
enum class RefKind { Variable, Bind, Field, SqlCode, SqlErrm, RowCount, Found, NotFound };

struct Ref {
    RefKind kind = RefKind::Variable;
    int index = -1;  // variable (also the record of a field) or bind
    QString field;   // upper-case column of a loop record
    bool operator==(const Ref&) const = default;
};

// A name in a query or DML statement that also names a variable: the server takes the
// column when the statement has one of that name, and the variable otherwise.
struct Candidate {
    QString name;   // upper case
    QString text;   // as written, for the column
    QString param;  // the parameter text, for the variable
};

// A statement text for the session; the block's values travel as its parameters,
// named :PL0, :PL1, ... after their position in params.
struct SqlSite {
    QStringList pieces{QString()};       // the text around the candidates
    std::vector<Candidate> candidates;   // candidate i sits between pieces[i] and pieces[i + 1]
    std::vector<Ref> params;

    void append(const QString& text) { pieces.last() += text; }
    void addCandidate(Candidate c) {
        candidates.push_back(std::move(c));
        pieces << QString();
    }
    QString text(const std::vector<bool>& asVariable) const {
        QString out = pieces[0];
        for (size_t i = 0; i < candidates.size(); ++i)
            out += (asVariable[i] ? candidates[i].param : candidates[i].text) + pieces[static_cast<qsizetype>(i) + 1];
        return out;
    }
};

// An expression: a constant, a value read directly, or one column of a SELECT ... FROM DUAL.
struct Expr {
    enum class Kind { Constant, Value, Sql } kind = Kind::Constant;
    Variant constant;
    Ref ref;
    int site = -1;
    int column = 0;
};

struct Node;
using Body = std::vector<std::unique_ptr<Node>>;

// WHEN a OR b THEN ...: predefined exceptions by server code, declared ones by variable.
struct Handler {
    bool others = false;
    std::vector<int> codes;
    std::vector<int> userExceptions;
    Body body;
};

struct Decl {
    int var = -1;
    bool hasInit = false;
    Expr init;
};

enum class NodeKind {
    Block,         // decls, body, handlers
    Null,          // NULL;
    Lock,          // LOCK TABLE: site
    Assign,        // target := value
    Call,          // proc(args), args that are variables or binds receive the values written back
    RaiseAppError, // RAISE_APPLICATION_ERROR(args)
    Dml,           // site
    SelectInto,    // site, into
    Commit,
    Rollback,
    If,            // branches, elseBody
    ForQuery,      // loopVar (the record), site, body
    ForRange,      // loopVar, low, high, reverse, body
    Loop,          // body
    Exit,          // hasCondition, value
    Raise,         // exception (declared) or code (predefined); neither: re-raise
    Return,
};

struct Branch {
    Expr condition;
    Body body;
};

struct Node {
    NodeKind kind = NodeKind::Null;

    std::vector<Decl> decls;
    Body body;
    std::vector<Handler> handlers;

    std::vector<Branch> branches;
    Body elseBody;

    Ref target;
    Expr value;
    bool hasCondition = false;

    QString name;
    QString link;  // a call through the database link (pkg.proc@MASTER)
    const ProcedureFn* procedure = nullptr;
    std::vector<Expr> args;

    int site = -1;
    std::vector<Ref> into;

    int loopVar = -1;
    Expr low, high;
    bool reverse = false;

    int exception = -1;
    int code = 0;
};

struct Program {
    QStringList bindNames;  // distinct, upper case, order of first occurrence
    std::vector<Variable> variables;
    std::vector<SqlSite> sites;
    Node root;  // the outermost block
};

}  // namespace server::block
