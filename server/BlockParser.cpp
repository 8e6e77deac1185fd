/*
 * Turns the text of an anonymous block into a Program by recursive descent. The constructor
 * tokenizes the text and collects the bind names; parse() then walks the significant tokens with
 * pos_, looking ahead for the token that ends each expression or statement. Names are resolved
 * against the scopes open at that point, so a declaration must come before its use. Constants and
 * plain values go straight into the tree, while other expressions, queries and DML become SQL
 * sites whose block values are :PLn parameters. A failure throws, and no partial program is
 * returned.
 */
#include "server/BlockParser.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Tokenizer.h"
#include "server/BlockErrors.h"
#include "server/MasterStore.h"

#include <functional>

namespace server::block {

namespace {

using db::sql::Token;
using db::sql::TokenKind;

// Statements the subset leaves out; they are refused by name.
const char* const kUnsupportedStatements[] = {"WHILE", "CASE", "GOTO", "OPEN", "FETCH", "CLOSE", "EXECUTE",
                                              "SAVEPOINT", "SET", "FORALL", "PIPE", "WITH", "CONTINUE", "PRAGMA"};
// Tested before the declared name is read, so `CURSOR c IS ...` is refused as a construct and not
// taken for a variable called CURSOR.
const char* const kUnsupportedDeclarations[] = {"CURSOR", "TYPE", "SUBTYPE", "PRAGMA", "PROCEDURE", "FUNCTION"};

struct TypeName {
    const char* name;
    VarType type;
};
// parseType refuses a type name that is not listed here. Several names share one VarType, so
// NUMBER(10,2) and FLOAT are the same to the program.
const TypeName kTypes[] = {
    {"NUMBER", VarType::Number},        {"NUMERIC", VarType::Number},       {"DECIMAL", VarType::Number},
    {"FLOAT", VarType::Number},         {"REAL", VarType::Number},          {"DOUBLE", VarType::Number},
    {"BINARY_DOUBLE", VarType::Number}, {"INTEGER", VarType::Integer},      {"INT", VarType::Integer},
    {"SMALLINT", VarType::Integer},     {"PLS_INTEGER", VarType::Integer},  {"BINARY_INTEGER", VarType::Integer},
    {"NATURAL", VarType::Integer},      {"POSITIVE", VarType::Integer},     {"VARCHAR2", VarType::String},
    {"VARCHAR", VarType::String},       {"NVARCHAR2", VarType::String},     {"CHAR", VarType::String},
    {"NCHAR", VarType::String},         {"STRING", VarType::String},        {"CLOB", VarType::String},
    {"LONG", VarType::String},          {"DATE", VarType::Date},            {"TIMESTAMP", VarType::Date},
    {"BOOLEAN", VarType::Boolean},
};

// Kinds of expression: a value, an IF condition, or a value for a BOOLEAN variable.
enum class ExprUse { Value, Condition, Boolean };
// Where a fragment of SQL text sits: an expression, a query, or a DML statement
// (whose column lists name columns, never variables).
enum class Mode { Expression, Query, Dml };

// Statements of the outer block are level 1, so level 255 is still accepted and level 256 is
// refused.
constexpr int kMaxStatementDepth = 255;

// Good for a single parse, since parse() moves the program out. sql_ is a reference, so the text
// must outlive the parser.
class Parser {
public:
    // end_ carries the text's length as its offset, so an error at the end of the text is reported
    // there.
    explicit Parser(const QString& sql)
        : sql_(sql), all_(db::sql::tokenize(sql)), end_{TokenKind::Whitespace, QString(), static_cast<int>(sql.size())} {
        for (int i = 0; i < static_cast<int>(all_.size()); ++i) {
            const Token& t = all_[i];
            if (t.is(TokenKind::Whitespace) || t.is(TokenKind::Comment)) continue;
            // sig_ holds indexes into all_, which lets the grammar skip whitespace and comments
            // while appendFragment can still copy them.
            sig_.push_back(i);
            // The position in bindNames is the parameter's index for the caller. A second :A adds
            // nothing, so both uses share one index.
            if (t.is(TokenKind::Parameter) && !prog_->bindNames.contains(t.paramName())) prog_->bindNames << t.paramName();
        }
    }

    std::unique_ptr<Program> parse() {
        if (!word(0, "BEGIN") && !word(0, "DECLARE")) expected(0, QStringLiteral("BEGIN"));
        parseBlock(prog_->root, true);
        while (op(pos_, ";") || op(pos_, "/")) ++pos_;
        // The outer END needs no semicolon, and any run of ";" and "/" after it is skipped.
        // Whatever follows is a second statement and is refused.
        if (pos_ < size()) expected(pos_, QStringLiteral("end-of-file"));
        return std::move(prog_);
    }

private:
    const QString& sql_;
    std::vector<Token> all_;
    std::vector<int> sig_;
    Token end_;
    // Counts in sig_, not in all_, as do the token positions and ranges passed between the
    // methods.
    int pos_ = 0;
    std::unique_ptr<Program> prog_ = std::make_unique<Program>();
    // One list per open scope, innermost last, of indexes into prog_->variables. Closing a scope
    // drops its list, but its variables remain in the program.
    std::vector<std::vector<int>> scopes_;
    int loopDepth_ = 0;
    // Above zero while exception handlers are being parsed; a RAISE without a name is accepted
    // just there.
    int handlerDepth_ = 0;
    int statementDepth_ = 0;  // statements inside statements (blocks, IF, loops)

    // ---- tokens ----
    int size() const { return static_cast<int>(sig_.size()); }
    // A position outside the list, even a negative one, gives end_, which matches no word or
    // operator. Look-ahead such as k + 2 and look-behind such as k - 1 therefore need no bounds
    // test of their own.
    const Token& at(int k) const { return k >= 0 && k < size() ? all_[sig_[k]] : end_; }
    bool word(int k, const char* w) const { return at(k).isWord(w); }
    bool op(int k, const char* o) const { return at(k).isOp(o); }
    bool isName(int k) const { return at(k).is(TokenKind::Identifier) || at(k).is(TokenKind::QuotedIdentifier); }

    [[noreturn]] void fail(int k, const QString& what) const {
        const int offset = at(k).offset;
        const int line = static_cast<int>(sql_.left(offset).count(QLatin1Char('\n'))) + 1;
        // Offset 0 needs its own case, because Qt reads a start of -1 as the last character. With
        // lineStart at -1 the column comes out as 1.
        const int lineStart = offset > 0 ? static_cast<int>(sql_.lastIndexOf(QLatin1Char('\n'), offset - 1)) : -1;
        const int column = offset - lineStart;
        throw core::EDatabaseError(6550, QStringLiteral("ORA-06550: line %1, column %2: %3").arg(line).arg(column).arg(what));
    }
    [[noreturn]] void unsupported(int k, const QString& construct) const {
        fail(k, QStringLiteral("PL/SQL não suportado: ") + construct);
    }
    [[noreturn]] void expected(int k, const QString& what) const {
        const QString found = k < size() ? at(k).text : QStringLiteral("end-of-file");
        fail(k, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting %2").arg(found, what));
    }
    [[noreturn]] void undeclared(int k, const QString& name) const {
        fail(k, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
    }
    void expectWord(const char* w) {
        if (!word(pos_, w)) expected(pos_, QLatin1String(w));
        ++pos_;
    }
    void expectOp(const char* o) {
        if (!op(pos_, o)) expected(pos_, QStringLiteral("\"%1\"").arg(QLatin1String(o)));
        ++pos_;
    }

    // First token from `from` before `limit` that satisfies stop outside parentheses and CASE ... END.
    int scan(int from, int limit, const std::function<bool(const Token&)>& stop, const QString& what) const {
        int depth = 0, caseDepth = 0;
        for (int k = from; k < limit; ++k) {
            const Token& t = at(k);
            // The stop test comes before the depth changes. Searching ")" from inside `(a, (b))`,
            // the inner ")" is passed at depth 1 and the outer one is found at depth 0.
            if (depth == 0 && caseDepth == 0 && stop(t)) return k;
            if (t.isOp("(")) ++depth;
            else if (t.isOp(")") && --depth < 0) expected(k, what);
            else if (t.isWord("CASE")) ++caseDepth;
            else if (t.isWord("END") && caseDepth > 0) --caseDepth;
        }
        // Reaching the limit throws, so callers may use the returned position without testing it.
        expected(limit, what);
    }
    int findOp(int from, const char* o) const {
        return scan(from, size(), [o](const Token& t) { return t.isOp(o); }, QStringLiteral("\"%1\"").arg(QLatin1String(o)));
    }
    int findWord(int from, int limit, const char* w) const {
        return scan(from, limit, [w](const Token& t) { return t.isWord(w); }, QLatin1String(w));
    }
    // The ranges of a comma-separated list in [a, b).
    std::vector<std::pair<int, int>> splitList(int a, int b) const {
        std::vector<std::pair<int, int>> items;
        // An empty range gives an empty list, so `p()` is a call without arguments.
        if (a == b) return items;
        int depth = 0, start = a;
        for (int k = a; k <= b; ++k) {
            // k == b acts as a final comma and closes the last item. `f(1, 2), 3` gives two items,
            // as the first comma lies at depth 1; `a,,b` or a trailing comma fails because an item
            // would be empty.
            if (k == b || (depth == 0 && op(k, ","))) {
                if (k == start) expected(k, QStringLiteral("an expression"));
                items.push_back({start, k});
                start = k + 1;
            } else if (op(k, "(")) {
                ++depth;
            } else if (op(k, ")")) {
                --depth;
            }
        }
        return items;
    }
    // Position of the word at parenthesis depth 0 in [a, b), b when there is none.
    int wordAtTop(int a, int b, const char* w) const {
        int depth = 0;
        for (int k = a; k < b; ++k) {
            // Words inside parentheses are passed over, so one that belongs to a subquery is not
            // taken for the statement's own.
            if (depth == 0 && word(k, w)) return k;
            depth += op(k, "(") ? 1 : op(k, ")") ? -1 : 0;
        }
        return b;
    }

    // ---- names ----
    int lookup(const QString& name) const {
        // The search goes from the innermost scope outwards, so an inner declaration hides an
        // outer one of the same name.
        for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s)
            for (auto v = s->rbegin(); v != s->rend(); ++v)
                if (prog_->variables[*v].name == name) return *v;
        return -1;
    }
    int declare(int k, Variable v) {
        // Duplicates are looked for in the current scope alone; reusing an outer name is allowed
        // and hides it.
        for (int existing : scopes_.back())
            if (prog_->variables[existing].name == v.name)
                fail(k, QStringLiteral("PLS-00371: at most one declaration for '%1' is permitted").arg(v.name));
        prog_->variables.push_back(std::move(v));
        // The tree refers to variables by index, which stays valid when the vector grows.
        const int index = static_cast<int>(prog_->variables.size()) - 1;
        scopes_.back().push_back(index);
        return index;
    }
    // Binds are not counted as boolean, so a bind used as a condition goes through SQL instead.
    bool isBoolean(const Ref& r) const {
        return r.kind == RefKind::Found || r.kind == RefKind::NotFound
               || (r.kind == RefKind::Variable && prog_->variables[r.index].type == VarType::Boolean);
    }

    // A value reference at k (a bind, a variable, r.column, SQLCODE, SQL%ROWCOUNT ...):
    // the number of tokens it takes, 0 when the tokens there are not one.
    int reference(int k, int limit, Ref& out) const {
        const Token& t = at(k);
        if (t.is(TokenKind::Parameter)) {
            out = {RefKind::Bind, static_cast<int>(prog_->bindNames.indexOf(t.paramName())), {}};
            return 1;
        }
        // A name after a dot belongs to whatever stands before the dot, so `t.total` does not pick
        // up a variable called TOTAL.
        if (!t.is(TokenKind::Identifier) || op(k - 1, ".")) return 0;
        const bool dotNext = k + 1 < limit && op(k + 1, ".");
        const QString name = t.identifier();
        if (name == QLatin1String("SQL") && k + 2 < limit && op(k + 1, "%")) {
            const Token& attr = at(k + 2);
            if (attr.isWord("ROWCOUNT")) out = {RefKind::RowCount, -1, {}};
            else if (attr.isWord("FOUND")) out = {RefKind::Found, -1, {}};
            else if (attr.isWord("NOTFOUND")) out = {RefKind::NotFound, -1, {}};
            else unsupported(k + 2, QStringLiteral("SQL%") + attr.text.toUpper());
            return 3;
        }
        const int v = lookup(name);
        if (v >= 0) {
            const Variable& var = prog_->variables[v];
            if (var.type == VarType::Record) {
                // A loop record is a value just through one of its columns: `r.name` takes three
                // tokens, while a bare `r` is left as text.
                if (!dotNext || k + 2 >= limit || !isName(k + 2)) return 0;
                out = {RefKind::Field, v, at(k + 2).identifier()};
                return 3;
            }
            // With a dot or an opening parenthesis after it the name is read as SQL, such as a
            // table alias or a function, even when a variable has the same name.
            if (var.type == VarType::Exception || dotNext || (k + 1 < limit && op(k + 1, "("))) return 0;
            out = {RefKind::Variable, v, {}};
            return 1;
        }
        if (k + 1 < limit && op(k + 1, "(")) return 0;
        // Tested after the lookup, so a declared variable called SQLCODE or SQLERRM takes
        // precedence.
        if (name == QLatin1String("SQLCODE")) { out = {RefKind::SqlCode, -1, {}}; return 1; }
        if (name == QLatin1String("SQLERRM")) { out = {RefKind::SqlErrm, -1, {}}; return 1; }
        return 0;
    }

    // ---- SQL text ----
    static QString paramText(SqlSite& s, const Ref& r, bool boolean) {
        // Equal references share one parameter within a site: `x + y + x` becomes `:PL0 + :PL1 +
        // :PL0`. A boolean becomes `(:PL0 = 1)`, since the SQL text needs a comparison where the
        // block has a truth value.
        int i = 0;
        while (i < static_cast<int>(s.params.size()) && !(s.params[i] == r)) ++i;
        if (i == static_cast<int>(s.params.size())) s.params.push_back(r);
        const QString p = QStringLiteral(":PL%1").arg(i);
        return boolean ? QStringLiteral("(%1 = 1)").arg(p) : p;
    }

    // Tokens of a DML statement in [a, b) that name columns: the INSERT column list and
    // the targets of UPDATE ... SET.
    std::vector<bool> columnTargets(int a, int b) const {
        // Marks are relative to a. Without them, a variable named like a column would replace the
        // column in the statement's target list.
        std::vector<bool> marks(b - a, false);
        if (word(a, "INSERT") && word(a + 1, "INTO")) {
            int k = a + 2;
            while (isName(k) && op(k + 1, ".")) k += 2;
            ++k;
            // Steps over a table alias. VALUES and SELECT are not aliases, so `INSERT INTO t
            // VALUES (x)` marks nothing and x can still be a variable.
            if (at(k).is(TokenKind::Identifier) && !word(k, "VALUES") && !word(k, "SELECT")) ++k;
            if (op(k, "("))
                for (++k; k < b && !op(k, ")"); ++k) marks[k - a] = true;
        } else if (word(a, "UPDATE")) {
            for (int k = a + 1; k < b; ++k) {
                // A target is a name after SET or a comma that is followed by "=". In `SET a = b,
                // c = d` this marks a and c, while b and d remain open to replacement.
                if (!(word(k - 1, "SET") || op(k - 1, ",")) || !isName(k)) continue;
                // A qualified target such as `t.a` is marked with its qualifier and dot, so none
                // of its tokens is replaced.
                int e = k;
                while (e + 2 < b && op(e + 1, ".") && isName(e + 2)) e += 2;
                if (op(e + 1, "="))
                    for (int j = k; j <= e; ++j) marks[j - a] = true;
            }
        }
        return marks;
    }

    // Appends the text of [a, b) with the block's values replaced by parameters;
    // whitespace and comments stay as written.
    void appendFragment(SqlSite& s, int a, int b, Mode mode) const {
        const std::vector<bool> columns = mode == Mode::Dml ? columnTargets(a, b) : std::vector<bool>();
        int k = a;
        // `copied` is the next token of all_ to copy. It starts at the first significant token, so
        // whitespace before the range is left out, as is whitespace after its last token.
        int copied = a < size() ? sig_[a] : static_cast<int>(all_.size());
        while (k < b) {
            for (int j = copied; j < sig_[k]; ++j) s.append(all_[j].text);
            Ref r;
            int used = columns.empty() || !columns[k - a] ? reference(k, b, r) : 0;
            // In a query or DML a plain name may be a column as well as a variable. The site
            // therefore gets both the written text and the parameter as a candidate, and the
            // choice is not made here. Binds, record columns and the SQL% values have no such
            // double meaning and are replaced at once.
            if (used > 0 && mode != Mode::Expression && r.kind == RefKind::Variable) {
                s.addCandidate({at(k).identifier(), at(k).text, paramText(s, r, isBoolean(r))});
            } else if (used > 0) {
                s.append(paramText(s, r, isBoolean(r)));
            } else {
                used = 1;
                // Truth values travel as 1 and 0, matching the `= 1` test that paramText writes.
                if (mode == Mode::Expression && word(k, "TRUE")) s.append(QStringLiteral("1"));
                else if (mode == Mode::Expression && word(k, "FALSE")) s.append(QStringLiteral("0"));
                else s.append(at(k).text);
            }
            // Moves past the whole reference, so a three-token `r.name` is not copied again next
            // to its parameter.
            copied = sig_[k + used - 1] + 1;
            k += used;
        }
    }

    int addSite(SqlSite s) {
        prog_->sites.push_back(std::move(s));
        return static_cast<int>(prog_->sites.size()) - 1;
    }

    // A constant or a directly read value, when [a, b) is only that.
    bool simple(int a, int b, Expr& out) const {
        // Recognising these cases avoids a SQL site, and with it a query, for something as plain
        // as `x := 5`.
        const Token& t = at(a);
        if (b - a == 1 && t.is(TokenKind::Number)) {
            out.constant = number(t.text);
            return true;
        }
        // The tokenizer gives -5 as two tokens; they are joined here, and a whole number stays an
        // integer.
        if (b - a == 2 && t.isOp("-") && at(a + 1).is(TokenKind::Number)) {
            Variant n = number(at(a + 1).text);
            out.constant = n.typeId() == QMetaType::Double ? Variant(-n.toDouble()) : Variant(-n.toLongLong());
            return true;
        }
        if (b - a == 1 && t.is(TokenKind::String)) {
            // Strips the quotes and halves the doubled ones: 'It''s' gives It's. The empty literal
            // becomes null, as in Oracle.
            QString text = t.text.mid(1, t.text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            out.constant = text.isEmpty() ? Variant() : Variant(text);
            return true;
        }
        // NULL, TRUE and FALSE count as constants just while no variable of that name is in scope.
        if (b - a == 1 && lookup(t.identifier()) < 0) {
            if (t.isWord("NULL")) { out.constant = Variant(); return true; }
            if (t.isWord("TRUE")) { out.constant = true; return true; }
            if (t.isWord("FALSE")) { out.constant = false; return true; }
        }
        Ref r;
        // The reference must fill the whole range; `x + 1` starts with one but takes three tokens,
        // so it goes to SQL.
        if (reference(a, b, r) == b - a) {
            out.kind = Expr::Kind::Value;
            out.ref = r;
            return true;
        }
        return false;
    }
    // "10" stays a 64-bit integer, while "1.5", "1e3" and whole numbers too large for 64 bits
    // become doubles.
    static Variant number(const QString& text) {
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            bool ok = false;
            qlonglong n = text.toLongLong(&ok);
            if (ok) return n;
        }
        return text.toDouble();
    }

    Expr expression(int a, int b, ExprUse use) {
        if (a >= b) expected(a, QStringLiteral("an expression"));
        Expr e;
        // Where a truth value is needed, a constant or a boolean reference is used directly;
        // another reference, such as a numeric variable, goes through the CASE form below.
        if (simple(a, b, e) && (use == ExprUse::Value || e.kind == Expr::Kind::Constant || isBoolean(e.ref))) return e;
        // simple() may have filled in a reference that was then turned down, so the expression
        // starts afresh.
        e = Expr();
        SqlSite s;
        if (use == ExprUse::Value) {
            s.append(QStringLiteral("SELECT "));
            appendFragment(s, a, b, Mode::Expression);
        } else {
            s.append(QStringLiteral("SELECT CASE WHEN ("));
            appendFragment(s, a, b, Mode::Expression);
            // A condition has an ELSE, so null counts as false: with n null, `IF n > 5` gives 0.
            if (use == ExprUse::Condition) {
                s.append(QStringLiteral(") THEN 1 ELSE 0 END"));
            } else {
                // A boolean variable can hold null, so there is no ELSE here. `b := n > 5` becomes
                // `CASE WHEN (:PL0 > 5) THEN 1 WHEN NOT (:PL0 > 5) THEN 0 END`, which is null when
                // n is null. The repeated fragment reuses the same parameters.
                s.append(QStringLiteral(") THEN 1 WHEN NOT ("));
                appendFragment(s, a, b, Mode::Expression);
                s.append(QStringLiteral(") THEN 0 END"));
            }
        }
        s.append(QStringLiteral(" FROM DUAL"));
        e.kind = Expr::Kind::Sql;
        e.site = addSite(std::move(s));
        return e;
    }

    // Arguments of a call: constants and plain values directly, the others as the
    // columns of one SELECT ... FROM DUAL.
    std::vector<Expr> arguments(const std::vector<std::pair<int, int>>& ranges) {
        std::vector<Expr> args;
        SqlSite s;
        int columns = 0;
        for (auto [a, b] : ranges) {
            if (isName(a) && op(a + 1, "=>")) unsupported(a, QStringLiteral("notação nomeada (=>)"));
            Expr e;
            // For `p(x, a + 1, f(b))`, x is passed directly and the other two become columns 0 and
            // 1 of `SELECT :PL0 + 1, f(:PL1) FROM DUAL`, so a call needs at most one query for its
            // arguments.
            if (!simple(a, b, e)) {
                s.append(columns == 0 ? QStringLiteral("SELECT ") : QStringLiteral(", "));
                appendFragment(s, a, b, Mode::Expression);
                e.kind = Expr::Kind::Sql;
                e.column = columns++;
            }
            args.push_back(e);
        }
        if (columns > 0) {
            s.append(QStringLiteral(" FROM DUAL"));
            const int site = addSite(std::move(s));
            // The site's index is known once the last column has been added, so it is filled in
            // afterwards.
            for (Expr& e : args)
                if (e.kind == Expr::Kind::Sql) e.site = site;
        }
        return args;
    }

    // ---- blocks and declarations ----
    void parseBlock(Node& node, bool top) {
        node.kind = NodeKind::Block;
        // Opened even without DECLARE, so that the pop at the end has its match. It stays open
        // through the handlers, which can thus use the block's variables.
        scopes_.emplace_back();
        if (word(pos_, "DECLARE")) {
            ++pos_;
            while (!word(pos_, "BEGIN")) {
                if (pos_ >= size()) expected(pos_, QStringLiteral("BEGIN"));
                parseDeclaration(node);
            }
        }
        expectWord("BEGIN");
        node.body = parseBody();
        if (word(pos_, "EXCEPTION")) {
            ++pos_;
            // Raised around the handlers and not the body, so a bare RAISE in the body of an
            // outermost block is refused.
            ++handlerDepth_;
            while (word(pos_, "WHEN")) node.handlers.push_back(parseHandler());
            --handlerDepth_;
            if (node.handlers.empty()) expected(pos_, QStringLiteral("WHEN"));
        }
        expectWord("END");
        // A name after END is accepted without being compared with anything.
        if (at(pos_).is(TokenKind::Identifier)) ++pos_;
        // An inner block is a statement and must end in a semicolon; for the outer one parse()
        // takes care of it.
        if (!top) expectOp(";");
        scopes_.pop_back();
    }

    void parseDeclaration(Node& block) {
        const int nameAt = pos_;
        if (!at(pos_).is(TokenKind::Identifier)) expected(pos_, QStringLiteral("a declaration"));
        for (const char* w : kUnsupportedDeclarations)
            if (word(pos_, w)) unsupported(pos_, QStringLiteral("declaração %1").arg(QLatin1String(w)));
        Variable v;
        v.name = at(pos_++).identifier();
        if (word(pos_, "CONSTANT")) {
            v.constant = true;
            ++pos_;
        }
        // An exception has no value, so it gets a variable, which RAISE and WHEN refer to, but no
        // entry in decls.
        if (word(pos_, "EXCEPTION")) {
            ++pos_;
            expectOp(";");
            v.type = VarType::Exception;
            declare(nameAt, std::move(v));
            return;
        }
        parseType(v);
        if (word(pos_, "NOT")) {
            ++pos_;
            expectWord("NULL");
            v.notNull = true;
        }
        Decl d;
        if (op(pos_, ":=") || word(pos_, "DEFAULT")) {
            // The increment steps past ":=" or DEFAULT first, so pos_ is the start of the value
            // when the next line uses it.
            const int e = findOp(++pos_, ";");
            d.init = expression(pos_, e, v.type == VarType::Boolean ? ExprUse::Boolean : ExprUse::Value);
            d.hasInit = true;
            pos_ = e;
        } else if (v.constant || v.notNull) {
            fail(pos_, QStringLiteral("PLS-00218: a variable declared NOT NULL must have an initialization assignment"));
        }
        expectOp(";");
        // Declared after its initial value has been parsed: in an inner block, `x NUMBER := x`
        // reads the outer x. A later declaration can use this one.
        d.var = declare(nameAt, std::move(v));
        block.decls.push_back(std::move(d));
    }

    void parseType(Variable& v) {
        const int k = pos_;
        if (!isName(k)) expected(k, QStringLiteral("a type"));
        // Steps over a dotted name, so that `t.col%TYPE` is read whole.
        int e = k + 1;
        while (op(e, ".") && isName(e + 1)) e += 2;
        if (op(e, "%")) {
            if (!word(e + 1, "TYPE")) unsupported(e, QStringLiteral("%") + at(e + 1).text.toUpper());
            // A single name before %TYPE that is a variable passes on its type and size, but not
            // CONSTANT or NOT NULL. A table column is not looked up here, so its type stays at the
            // default of Variable.
            const int same = e == k + 1 ? lookup(at(k).identifier()) : -1;
            if (same >= 0) {
                v.type = prog_->variables[same].type;
                v.size = prog_->variables[same].size;
            }
            pos_ = e + 2;
            return;
        }
        if (e != k + 1) expected(e, QStringLiteral("%TYPE"));
        const QString base = at(k).identifier();
        bool known = false;
        for (const auto& t : kTypes)
            if (base == QLatin1String(t.name)) {
                v.type = t.type;
                known = true;
            }
        if (!known) unsupported(k, QStringLiteral("tipo ") + base);
        pos_ = k + 1;
        if (base == QLatin1String("DOUBLE") && word(pos_, "PRECISION")) ++pos_;
        if (op(pos_, "(")) {
            const int close = findOp(pos_ + 1, ")");
            // The length is kept for strings: VARCHAR2(10) sets 10. For the other types the
            // parentheses are skipped and their content is dropped.
            if (v.type == VarType::String && at(pos_ + 1).is(TokenKind::Number)) v.size = at(pos_ + 1).text.toInt();
            pos_ = close + 1;
        }
    }

    Handler parseHandler() {
        Handler h;
        ++pos_;  // WHEN
        for (;;) {
            if (!at(pos_).is(TokenKind::Identifier)) expected(pos_, QStringLiteral("an exception name"));
            const QString name = at(pos_).identifier();
            const int v = lookup(name);
            // A declared exception is tried before the predefined names and hides one of the same
            // name. `WHEN NO_DATA_FOUND OR e_x THEN` fills codes with 1403 and userExceptions with
            // the index of e_x.
            if (name == QLatin1String("OTHERS")) h.others = true;
            else if (v >= 0 && prog_->variables[v].type == VarType::Exception) h.userExceptions.push_back(v);
            else if (int code = predefinedCode(name)) h.codes.push_back(code);
            else undeclared(pos_, name);
            ++pos_;
            if (!word(pos_, "OR")) break;
            ++pos_;
        }
        expectWord("THEN");
        // parseBody stops at the next WHEN, which is how one handler's statements end where the
        // next handler begins.
        h.body = parseBody();
        return h;
    }

    // ---- statements ----
    Body parseBody() {
        Body body;
        // The closing word is left in place for the caller, which checks that it is the right one;
        // a stray ELSE in a loop therefore fails at the expected END. An empty body is accepted.
        while (pos_ < size() && !word(pos_, "END") && !word(pos_, "EXCEPTION") && !word(pos_, "ELSIF")
               && !word(pos_, "ELSE") && !word(pos_, "WHEN"))
            body.push_back(parseStatement());
        return body;
    }

    std::unique_ptr<Node> parseStatement() {
        // Parsing, running and freeing a program all go one level deeper per nesting.
        if (statementDepth_ >= kMaxStatementDepth)
            fail(pos_, QStringLiteral("ORA-22813: comandos aninhados em mais de %1 níveis").arg(kMaxStatementDepth));
        // A throw in between leaves the count raised, which does no harm because it ends the
        // parse.
        ++statementDepth_;
        auto node = parseStatementHere();
        --statementDepth_;
        return node;
    }

    std::unique_ptr<Node> parseStatementHere() {
        auto node = std::make_unique<Node>();
        const Token& t = at(pos_);
        if (t.isOp("<") && op(pos_ + 1, "<")) unsupported(pos_, QStringLiteral("rótulo <<...>>"));
        // A bind can start nothing but an assignment.
        if (t.is(TokenKind::Parameter)) {
            parseAssignment(*node);
            return node;
        }
        if (!t.is(TokenKind::Identifier)) expected(pos_, QStringLiteral("a statement"));
        // Comes before the dispatch, since a word such as OPEN would otherwise be taken for a
        // procedure call and reported as undeclared.
        for (const char* w : kUnsupportedStatements)
            if (t.isWord(w)) unsupported(pos_, t.identifier());
        if (t.isWord("BEGIN") || t.isWord("DECLARE")) parseBlock(*node, false);
        else if (t.isWord("IF")) parseIf(*node);
        else if (t.isWord("FOR")) parseFor(*node);
        else if (t.isWord("LOOP")) parseLoop(*node);
        else if (t.isWord("EXIT")) parseExit(*node);
        else if (t.isWord("RAISE")) parseRaise(*node);
        else if (t.isWord("SELECT")) parseSelectInto(*node);
        else if (t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE") || t.isWord("MERGE")) parseDml(*node);
        else if (t.isWord("NULL") || t.isWord("RETURN") || t.isWord("COMMIT") || t.isWord("ROLLBACK")) parseSimple(*node);
        else if (t.isWord("LOCK")) {
            SqlSite site;
            const int end = findOp(pos_, ";");
            appendFragment(site, pos_, end, Mode::Query);
            node->kind = NodeKind::Lock;
            node->site = addSite(std::move(site));
            pos_ = end + 1;
        } else {
            Ref r;
            const int used = reference(pos_, size(), r);
            // The ":=" after the reference decides: `x := 1;` is an assignment, and what lacks it
            // is tried as a call.
            if (used > 0 && op(pos_ + used, ":=")) parseAssignment(*node);
            else parseCall(*node);
        }
        return node;
    }

    void parseSimple(Node& node) {
        if (word(pos_, "NULL")) node.kind = NodeKind::Null;
        else if (word(pos_, "RETURN")) node.kind = NodeKind::Return;
        else node.kind = word(pos_, "COMMIT") ? NodeKind::Commit : NodeKind::Rollback;
        ++pos_;
        if (node.kind == NodeKind::Commit || node.kind == NodeKind::Rollback) {
            if (word(pos_, "WORK")) ++pos_;
            if (word(pos_, "TO")) unsupported(pos_, QStringLiteral("ROLLBACK TO SAVEPOINT"));
        }
        // The block is not a function, so RETURN must be followed directly by the semicolon.
        if (node.kind == NodeKind::Return && !op(pos_, ";"))
            fail(pos_, QStringLiteral("PLS-00372: In a procedure, RETURN statement cannot contain an expression"));
        expectOp(";");
    }

    void parseAssignment(Node& node) {
        node.kind = NodeKind::Assign;
        const int used = reference(pos_, size(), node.target);
        // Constants, record columns and the SQL% values are refused as targets. The index of a
        // numeric FOR is declared constant, so it falls under the same rule.
        const bool assignable = node.target.kind == RefKind::Bind
                                || (node.target.kind == RefKind::Variable && !prog_->variables[node.target.index].constant);
        if (!assignable)
            fail(pos_, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(at(pos_).text));
        pos_ += used;
        expectOp(":=");
        const int e = findOp(pos_, ";");
        // A boolean target asks for the form that keeps null; for the others the value is taken as
        // it is.
        node.value = expression(pos_, e, isBoolean(node.target) ? ExprUse::Boolean : ExprUse::Value);
        pos_ = e + 1;
    }

    void parseCall(Node& node) {
        const int nameAt = pos_;
        if (!isName(pos_)) expected(pos_, QStringLiteral("a statement"));
        QString name = at(pos_++).identifier();
        // A qualified name is joined with dots, so a package procedure is looked up as `PKG.PROC`.
        while (op(pos_, ".") && isName(pos_ + 1)) {
            name += QLatin1Char('.') + at(pos_ + 1).identifier();
            pos_ += 2;
        }
        if (op(pos_, "@")) {
            const QString link = isName(pos_ + 1) ? at(pos_ + 1).identifier() : QString();
            // Just the one known link is accepted. This error carries its own code and no line or
            // column, as it does not go through fail().
            if (link != QLatin1String(master::kLink))
                throw core::EDatabaseError(2019, QStringLiteral("Database link desconhecido: ") + link);
            node.link = link;
            pos_ += 2;
        }
        std::vector<std::pair<int, int>> ranges;
        if (op(pos_, "(")) {
            const int close = findOp(pos_ + 1, ")");
            ranges = splitList(pos_ + 1, close);
            pos_ = close + 1;
        }
        expectOp(";");
        node.name = name;
        node.args = arguments(ranges);
        const int count = static_cast<int>(ranges.size());
        // Settled before the registry is asked, as it has a node kind of its own. The third
        // argument is optional.
        if (name == QLatin1String("RAISE_APPLICATION_ERROR")) {
            if (count < 2 || count > 3)
                fail(nameAt, QStringLiteral("PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'"));
            node.kind = NodeKind::RaiseAppError;
            return;
        }
        node.kind = NodeKind::Call;
        // Resolved by name and argument count while parsing, so a call to an unknown procedure is
        // refused before any statement of the block has run.
        node.procedure = Registry::instance().procedure(name, count);
        if (node.procedure) return;
        // The three errors go from the closest match to none: a function used as a procedure, a
        // known name with another argument count, and an unknown name.
        if (Registry::instance().function(name, count))
            fail(nameAt, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(name));
        if (Registry::instance().hasRoutine(name))
            fail(nameAt, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
        undeclared(nameAt, name);
    }

    void parseIf(Node& node) {
        node.kind = NodeKind::If;
        ++pos_;
        // One turn for IF and one for each ELSIF, so branches are in written order. The body ends
        // at ELSIF, ELSE or END, and the code after it looks at which one it was.
        for (;;) {
            const int then = findWord(pos_, size(), "THEN");
            Branch b;
            b.condition = expression(pos_, then, ExprUse::Condition);
            pos_ = then + 1;
            b.body = parseBody();
            node.branches.push_back(std::move(b));
            if (!word(pos_, "ELSIF")) break;
            ++pos_;
        }
        if (word(pos_, "ELSE")) {
            ++pos_;
            node.elseBody = parseBody();
        }
        expectWord("END");
        expectWord("IF");
        expectOp(";");
    }

    void parseFor(Node& node) {
        ++pos_;
        const int nameAt = pos_;
        if (!at(pos_).is(TokenKind::Identifier)) expected(pos_, QStringLiteral("a loop index"));
        Variable v;
        v.name = at(pos_++).identifier();
        expectWord("IN");
        if (word(pos_, "REVERSE")) {
            node.reverse = true;
            ++pos_;
        }
        // An opening parenthesis alone is not enough, because a range may start with one too, as
        // in `(a + 1)..n`.
        if (op(pos_, "(") && (word(pos_ + 1, "SELECT") || word(pos_ + 1, "WITH"))) {
            if (node.reverse) unsupported(pos_ - 1, QStringLiteral("REVERSE num laço de consulta"));
            const int close = findOp(pos_ + 1, ")");
            SqlSite s;
            // The query, like the bounds of a range, is parsed before the loop variable is
            // declared and so cannot refer to it.
            appendFragment(s, pos_ + 1, close, Mode::Query);
            node.site = addSite(std::move(s));
            node.kind = NodeKind::ForQuery;
            v.type = VarType::Record;
            pos_ = close + 1;
        } else {
            const int loop = findWord(pos_, size(), "LOOP");
            int dots = pos_;
            while (dots < loop && !op(dots, "..")) ++dots;
            if (dots == loop) {
                // A lone name between IN and LOOP is a cursor loop, which gets a clearer message
                // than a missing "..".
                if (loop == pos_ + 1 && isName(pos_)) unsupported(pos_, QStringLiteral("CURSOR"));
                expected(loop, QStringLiteral("\"..\""));
            }
            // For `i IN 1..n`, low is the constant 1 and high the variable n. REVERSE sets a flag
            // and leaves the two bounds in their written places.
            node.low = expression(pos_, dots, ExprUse::Value);
            node.high = expression(dots + 1, loop, ExprUse::Value);
            node.kind = NodeKind::ForRange;
            v.type = VarType::Integer;
            v.constant = true;
            pos_ = loop;
        }
        expectWord("LOOP");
        // The loop variable has its own scope: it hides an outer variable of the same name in the
        // body and is gone after END LOOP.
        scopes_.emplace_back();
        node.loopVar = declare(nameAt, std::move(v));
        node.body = loopBody();
        scopes_.pop_back();
    }

    void parseLoop(Node& node) {
        node.kind = NodeKind::Loop;
        ++pos_;
        node.body = loopBody();
    }

    Body loopBody() {
        // Counts the enclosing loops, and blocks inside the body leave it as it is, so EXIT also
        // works from a nested block.
        ++loopDepth_;
        Body body = parseBody();
        --loopDepth_;
        expectWord("END");
        expectWord("LOOP");
        if (at(pos_).is(TokenKind::Identifier)) ++pos_;
        expectOp(";");
        return body;
    }

    void parseExit(Node& node) {
        if (loopDepth_ == 0) fail(pos_, QStringLiteral("PLS-00376: illegal EXIT statement; it must appear inside a loop"));
        node.kind = NodeKind::Exit;
        ++pos_;
        if (word(pos_, "WHEN")) {
            const int e = findOp(++pos_, ";");
            // Parsed as a condition, so a null result counts as false and does not leave the loop.
            node.value = expression(pos_, e, ExprUse::Condition);
            node.hasCondition = true;
            pos_ = e;
        } else if (!op(pos_, ";")) {
            unsupported(pos_, QStringLiteral("EXIT com rótulo"));
        }
        expectOp(";");
    }

    void parseRaise(Node& node) {
        node.kind = NodeKind::Raise;
        ++pos_;
        if (op(pos_, ";")) {
            // Without a name, RAISE passes on the error being handled, so it has a meaning just
            // inside a handler.
            if (handlerDepth_ == 0)
                fail(pos_ - 1, QStringLiteral("PLS-00367: a RAISE statement with no exception name must be inside an exception handler"));
        } else {
            if (!at(pos_).is(TokenKind::Identifier)) expected(pos_, QStringLiteral("an exception name"));
            const QString name = at(pos_).identifier();
            const int v = lookup(name);
            // A declared exception is stored by its variable index, a predefined one by its ORA
            // code; the assignment inside the test yields 0 for a name that is neither.
            if (v >= 0 && prog_->variables[v].type == VarType::Exception) node.exception = v;
            else if (!(node.code = predefinedCode(name))) undeclared(pos_, name);
            ++pos_;
        }
        expectOp(";");
    }

    void parseSelectInto(Node& node) {
        const int a = pos_;
        const int end = findOp(a, ";");
        const int into = wordAtTop(a, end, "INTO");
        if (into == end) fail(a, QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
        // "INTO" preceded by COLLECT is the bulk form; the error points two tokens back, at BULK.
        if (word(into - 1, "COLLECT")) unsupported(into - 2, QStringLiteral("BULK COLLECT"));
        const int from = findWord(into + 1, end, "FROM");
        for (auto [s, e] : splitList(into + 1, from)) {
            Ref r;
            // Each target must be a single reference with nothing left over, and one that can be
            // written: a bind or a variable that is not constant.
            if (reference(s, e, r) != e - s
                || !(r.kind == RefKind::Bind || (r.kind == RefKind::Variable && !prog_->variables[r.index].constant)))
                fail(s, QStringLiteral("PLS-00321: expression '%1' is inappropriate as the left hand side of an assignment statement").arg(at(s).text));
            node.into.push_back(r);
        }
        SqlSite site;
        appendFragment(site, a, into, Mode::Query);
        // The text is put together again without the INTO part: `SELECT a, b INTO x, y FROM t`
        // becomes `SELECT a, b FROM t`. The space is needed because a fragment ends at its last
        // token and would otherwise run into FROM.
        site.append(QStringLiteral(" "));
        appendFragment(site, from, end, Mode::Query);
        node.kind = NodeKind::SelectInto;
        node.site = addSite(std::move(site));
        pos_ = end + 1;
    }
    void parseDml(Node& node) {
        const int a = pos_;
        const int end = findOp(a, ";");
        // Refused here, so that the clause is not sent on as part of the statement's text with its
        // targets left unfilled.
        if (int k = wordAtTop(a, end, "RETURNING"); k < end) unsupported(k, QStringLiteral("RETURNING INTO"));
        SqlSite site;
        // Dml mode protects the column names of INSERT lists and UPDATE targets from being taken
        // for variables.
        appendFragment(site, a, end, Mode::Dml);
        node.kind = NodeKind::Dml;
        node.site = addSite(std::move(site));
        pos_ = end + 1;
    }
};

}  // namespace

std::unique_ptr<Program> parseBlock(const QString& sql) { return Parser(sql).parse(); }

}  // namespace server::block
