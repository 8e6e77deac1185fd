#pragma once
// The statement as a tree of parenthesised groups, worked on by the
// translation passes. Whitespace and comments travel with the node after them.
#include "platform/db/Dialect.h"
#include "platform/db/Tokenizer.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db::dialect::detail {

enum class NodeKind {
    Word,    // one unquoted identifier or keyword (text upper case)
    Quoted,  // "Name" as written
    String,  // 'text'
    Number,
    Param,   // :NAME; text is ?n once numbered
    Op,
    Group,   // ( kids )
    Name,    // dotted name: A.B, SCHEMA.T.COL, SEQ.NEXTVAL
    Raw,     // text inserted by a pass
};

// How a dotted name is used, decided by the clause pass before names are resolved.
enum class NameRole { Expr, Table, InsertTarget, DdlObject, SetTarget };

struct Node {
    NodeKind kind = NodeKind::Raw;
    QString pre;   // whitespace and comments before the node, verbatim
    QString text;  // what is written out
    QString orig;  // source text without whitespace (Group: contents only)
    std::vector<Node> kids;  // Group only
    QString closePre;        // Group only: whitespace and comments before ')'
    QStringList parts;       // Name only: parts as written
    QString link;            // Name only: the database link after '@', upper case (only MASTER is known)
    NameRole role = NameRole::Expr;
    bool inserted = false;   // added by a pass: not part of the source text

    bool isWord(const char* upper) const { return kind == NodeKind::Word && text == QLatin1String(upper); }
    bool isOp(const char* op) const { return kind == NodeKind::Op && orig == QLatin1String(op); }
    bool isGroup() const { return kind == NodeKind::Group; }
};

using Nodes = std::vector<Node>;

struct Tree {
    Nodes top;
    QString tail;  // whitespace and comments after the last node
};

Node word(const QString& upperText, const QString& pre = QStringLiteral(" "));
Node raw(const QString& text, const QString& pre = QStringLiteral(" "));
Node group(Nodes kids, const QString& pre = QString());

// The one database link the server knows: the master database, attached to every session.
inline constexpr const char* kMasterLink = "MASTER";

// Builds the tree (raises on unbalanced parentheses) and merges dotted names, with the link
// of obj@LINK (any link other than MASTER is refused).
Tree buildTree(const std::vector<sql::Token>& tokens);

// Source text of nodes without whitespace or comments, as Oracle names an expression column.
QString sourceText(const Nodes& nodes, size_t from, size_t to);

// Writes the tree out; parameters become ?n (PostgreSQL: $n) by their position in names.
QString emitSql(const Tree& tree, const QStringList& paramNames, QChar mark = QLatin1Char('?'));

// Passes, in the order they run.
// LISTAGG(x, sep) WITHIN GROUP (ORDER BY k [ASC|DESC] [NULLS FIRST|LAST], ...): SQLite gets the
// aggregate ORA_LISTAGG(x, sep, k, 'A'|'D', 'F'|'L', ...) (ORA_LISTAGG_DISTINCT for LISTAGG(DISTINCT x ...)),
// PostgreSQL STRING_AGG(... ORDER BY ...).
void rewriteListagg(Nodes& nodes, Target target);
void markClauses(Tree& tree, StatementKind kind, Translation& out,
                 Target target = Target::Sqlite);                   // roles, aliases, ORDER BY, limits
void markDdl(Tree& tree);                                           // object names, types, defaults
void rewriteExpressions(Nodes& nodes, Target target);               // names, functions, literals, division
void rewriteConcat(Nodes& nodes);                                   // || into ORA_CONCAT(...)
// A sequence's NEXTVAL after its first in the statement reads CURRVAL: Oracle gives one value
// per row, however often the row names it.
void nextvalOncePerRow(Nodes& nodes);
void wrapStoredValues(Tree& tree);                                  // INSERT/UPDATE values into ORA_STORE(...)
// PostgreSQL: the driver's ORA_ functions and the Oracle built-ins without a server counterpart
// into the server's own forms (DECODE, NVL, NVL2, ||, sequences, SYSDATE, types, ...).
void rewritePostgres(Tree& tree, StatementKind kind);

// Column hint of one select-list item (alias removed).
FieldType hintOf(const Nodes& nodes, size_t from, size_t to);

[[noreturn]] void unsupported(const QString& what);

// The routine lookup's answer for a qualified name without parentheses.
bool isRoutine(const QString& upperQualifiedName);

// Whether "SCHEMA.NAME" (upper case) is one of the session tables.
bool isSessionTable(const QString& upperQualifiedName);

}  // namespace db::dialect::detail
