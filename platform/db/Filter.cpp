/*
 * Turns a filter text into a tree of nodes and tests that tree against one row at a time. parse()
 * runs a recursive-descent parser over the significant SQL tokens and resolves field names to
 * indexes as it goes, so matches() needs just a callback that gives a value by index. Ordinary
 * comparisons end in compareValues(), which MemTable also sorts with, so filters and sorts agree
 * on the order of values. A comparison with a null side is false, and null tests have a node kind
 * of their own.
 */
#include "platform/db/Filter.h"

#include "platform/core/Exceptions.h"
#include "platform/db/FieldFormat.h"
#include "platform/db/Tokenizer.h"

namespace db {

// One node of the tree. And and Or use both children and Not uses left alone; Compare and IsNull
// are leaves that read field. For Compare the right side is rightField when that is not negative,
// otherwise literal.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull } kind = Compare;
    std::unique_ptr<Node> left, right;
    QString op;          // Compare: = <> < <= > >=
    int field = -1;      // left side
    int rightField = -1; // right side when it is a field
    Variant literal;
    bool negate = false;  // IsNull: is not null
};

namespace {

using Node = FilterExpression::Node;

// Recursive descent with one method per precedence level, loosest first: orExpr, andExpr, notExpr,
// comparison. pos_ is the next unread token and is never moved back. resolve_ is a reference to
// the caller's function, so a Parser must not outlive it.
class Parser {
public:
    Parser(const QString& text, const QString& owner, const std::function<int(const QString&)>& resolve)
        : text_(text), owner_(owner), resolve_(resolve), toks_(sql::significant(sql::tokenize(text))) {}

    std::unique_ptr<Node> parse() {
        auto n = orExpr();
        // In "A = 1 B = 2" the descent stops at B with a complete expression in hand; without this
        // check the second comparison would be dropped silently.
        if (pos_ < toks_.size()) fail(QStringLiteral("'%1' inesperado").arg(toks_[pos_].text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw core::EDatabaseError(QStringLiteral("%1: filtro inválido \"%2\": %3").arg(owner_, text_, why));
    }
    const sql::Token* peek() const { return pos_ < toks_.size() ? &toks_[pos_] : nullptr; }
    // word() and op() consume the token only when it matches, so callers can try one alternative
    // after another without losing their place.
    bool word(const char* w) {
        if (peek() && peek()->isWord(w)) { ++pos_; return true; }
        return false;
    }
    bool op(const char* o) {
        if (peek() && peek()->isOp(o)) { ++pos_; return true; }
        return false;
    }
    std::unique_ptr<Node> binary(Node::Kind k, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    // andExpr() takes its whole run of ANDs before control returns here, so "A = 1 or B = 2 and C
    // = 3" groups as A = 1 or (B = 2 and C = 3).
    std::unique_ptr<Node> orExpr() {
        auto l = andExpr();
        while (word("OR")) l = binary(Node::Or, std::move(l), andExpr());
        return l;
    }
    std::unique_ptr<Node> andExpr() {
        auto l = notExpr();
        while (word("AND")) l = binary(Node::And, std::move(l), notExpr());
        return l;
    }
    std::unique_ptr<Node> notExpr() {
        // The recursion binds NOT tighter than AND and lets it repeat: "not A = 1 and B = 2" is
        // (not A = 1) and B = 2.
        if (word("NOT")) return binary(Node::Not, notExpr(), nullptr);
        if (op("(")) {
            auto n = orExpr();
            if (!op(")")) fail(QStringLiteral("falta ')'"));
            return n;
        }
        return comparison();
    }
    // The index goes into the tree in place of the name, so a parsed filter holds only while the
    // fields keep their positions.
    int fieldIndex(const sql::Token& t) {
        int i = resolve_(t.kind == sql::TokenKind::QuotedIdentifier ? t.identifier() : t.text);
        if (i < 0) fail(QStringLiteral("campo '%1' não encontrado").arg(t.text));
        return i;
    }
    // A literal, or a field (index in out) on the right-hand side.
    Variant operand(int& field) {
        const sql::Token* t = peek();
        if (!t) fail(QStringLiteral("falta um valor"));
        ++pos_;
        field = -1;
        bool minus = false;
        // A minus that comes as a token of its own is joined to the number after it: - and 5 give
        // -5. Before anything else it reaches the default case and is refused.
        if (t->isOp("-") && peek() && peek()->kind == sql::TokenKind::Number) { minus = true; t = &toks_[pos_++]; }
        switch (t->kind) {
        case sql::TokenKind::String: {
            // The outer quotes go first, then each doubled quote becomes one: 'COPO D''AGUA' gives
            // COPO D'AGUA.
            QString s = t->text.mid(1, t->text.size() - 2);
            s.replace(QLatin1String("''"), QLatin1String("'"));
            return s;
        }
        case sql::TokenKind::Number: {
            double d = t->text.toDouble();
            return minus ? -d : d;
        }
        case sql::TokenKind::Identifier:
            // NULL is an invalid Variant with field left at -1, and comparison() recognises it by
            // those two signs together.
            if (t->isWord("NULL")) return Variant();
            [[fallthrough]];
        case sql::TokenKind::QuotedIdentifier:
            field = fieldIndex(*t);
            return Variant();
        default:
            fail(QStringLiteral("'%1' inesperado").arg(t->text));
        }
    }
    std::unique_ptr<Node> comparison() {
        const sql::Token* t = peek();
        if (!t || (t->kind != sql::TokenKind::Identifier && t->kind != sql::TokenKind::QuotedIdentifier))
            fail(QStringLiteral("esperado um campo"));
        ++pos_;
        auto n = std::make_unique<Node>();
        n->field = fieldIndex(*t);
        if (word("IS")) {
            n->kind = Node::IsNull;
            n->negate = word("NOT");
            if (!word("NULL")) fail(QStringLiteral("esperado NULL"));
            return n;
        }
        static const char* ops[] = {"<=", ">=", "<>", "!=", "=", "<", ">"};
        // != is stored as <>, so the null test below and evalNode() have a single spelling of
        // inequality to check.
        for (const char* o : ops)
            if (op(o)) { n->op = QString::fromLatin1(o) == QLatin1String("!=") ? QStringLiteral("<>") : QString::fromLatin1(o); break; }
        if (n->op.isEmpty()) fail(QStringLiteral("esperado um operador de comparação"));
        // A field on the right also comes back with an invalid literal, so the null test that
        // follows has to look at rightField as well.
        n->literal = operand(n->rightField);
        // "= NULL" and "<> NULL" test for null, as they read.
        if (n->rightField < 0 && !n->literal.isValid() && (n->op == QLatin1String("=") || n->op == QLatin1String("<>"))) {
            // With < or > a NULL literal stays a Compare node, which evalNode() answers with
            // false.
            n->kind = Node::IsNull;
            n->negate = n->op == QLatin1String("<>");
        }
        return n;
    }

    QString text_, owner_;
    const std::function<int(const QString&)>& resolve_;
    std::vector<sql::Token> toks_;
    size_t pos_ = 0;
};

// The logic has two values, not SQL's three: with X null, "X = 1" is false and "not X = 1" is
// therefore true. In options, bit 1 ignores case and bit 2 turns off the trailing * as a prefix
// mark.
bool evalNode(const Node& n, const std::function<Variant(int)>& value, int options) {
    switch (n.kind) {
    case Node::And: return evalNode(*n.left, value, options) && evalNode(*n.right, value, options);
    case Node::Or: return evalNode(*n.left, value, options) || evalNode(*n.right, value, options);
    case Node::Not: return !evalNode(*n.left, value, options);
    // The inequality works as an exclusive or: a null value under "is not null" gives true !=
    // true, which is false.
    case Node::IsNull: return core::VarIsNull(value(n.field)) != n.negate;
    case Node::Compare: break;
    }
    Variant a = value(n.field);
    Variant b = n.rightField >= 0 ? value(n.rightField) : n.literal;
    if (core::VarIsNull(a) || core::VarIsNull(b)) return false;
    const bool ci = options & 1;
    // 'ABC*' compares the prefix only.
    if (core::VarIsStr(b) && n.rightField < 0 && !(options & 2) && b.toString().endsWith(QLatin1Char('*'))) {
        // For 'CARN*' the prefix is CARN, so CARNE matches and ACARN does not. The ordering
        // operators are not handled here and go on to compare the text with its asterisk included.
        QString prefix = b.toString().chopped(1);
        bool starts = core::VarToStr(a).startsWith(prefix, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        if (n.op == QLatin1String("=")) return starts;
        if (n.op == QLatin1String("<>")) return !starts;
    }
    int c = compareValues(a, b, ci);
    if (n.op == QLatin1String("=")) return c == 0;
    if (n.op == QLatin1String("<>")) return c != 0;
    if (n.op == QLatin1String("<")) return c < 0;
    if (n.op == QLatin1String("<=")) return c <= 0;
    if (n.op == QLatin1String(">")) return c > 0;
    return c >= 0;
}

// Succeeds for values that are numbers by type: numbers, dates as their day count, booleans as 1
// or 0. Texts give false and leave out untouched; compareValues() decides how to read them.
bool toNumber(const Variant& v, double& out) {
    if (core::VarIsNumeric(v)) { out = v.toDouble(); return true; }
    if (core::VarIsDate(v)) { out = v.value<core::TDateTime>().value; return true; }
    if (v.typeId() == QMetaType::Bool) { out = v.toBool() ? 1 : 0; return true; }
    return false;
}

}  // namespace

// Destroying root_ needs the complete Node, which the header only declares, so the destructor has
// to be defined here.
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text, const QString& owner,
                                                          const std::function<int(const QString&)>& resolve) {
    std::unique_ptr<FilterExpression> f(new FilterExpression);
    f->root_ = Parser(text, owner, resolve).parse();
    return f;
}

bool FilterExpression::matches(const std::function<Variant(int)>& fieldValue, int options) const {
    return evalNode(*root_, fieldValue, options);
}

// Compares by number when both sides have one, otherwise as text. A single text side is converted
// to suit the other: 10 against "9,5" compares as 10 > 9.5. Two texts are not converted, so "10"
// comes before "9".
int compareValues(const Variant& a, const Variant& b, bool caseInsensitive) {
    const bool na = core::VarIsNull(a), nb = core::VarIsNull(b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    double x, y;
    bool xa = toNumber(a, x), yb = toNumber(b, y);
    if (xa && !yb && core::VarIsStr(b)) {
        // A literal text against a number or a date: read it as that.
        try {
            y = core::VarIsDate(a) ? fieldformat::parseDate(b.toString()).value : fieldformat::parseNumber(b.toString());
            // Set after the parse, so a text that does not convert leaves the flag false and both
            // sides are compared as texts below.
            yb = true;
        } catch (const core::EConvertError&) {
        }
    } else if (yb && !xa && core::VarIsStr(a)) {
        try {
            x = core::VarIsDate(b) ? fieldformat::parseDate(a.toString()).value : fieldformat::parseNumber(a.toString());
            xa = true;
        } catch (const core::EConvertError&) {
        }
    }
    if (xa && yb) return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(core::VarToStr(a), core::VarToStr(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

}  // namespace db
