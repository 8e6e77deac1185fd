// PostgreSQL pass: after the common passes, the driver's ORA_ forms and the Oracle built-ins
// that PostgreSQL lacks or reads otherwise become the server's own SQL. What the server does
// the Oracle way through the session's search path (ora_compat, then orafce's oracle schema:
// date arithmetic in days, TRUNC of dates, DUAL, ADD_MONTHS, INSTR, ...) is left as written.
#include "platform/db/DialectTree.h"

#include <QRegularExpression>

namespace db::dialect::detail {

namespace {

// A comma of the source or one a pass wrote.
bool comma(const Node& n) { return n.isOp(",") || (n.kind == NodeKind::Raw && n.text == QLatin1String(",")); }

// A call's arguments: the group's nodes split at its own commas.
std::vector<Nodes> arguments(Nodes& kids) {
    // Starts with one empty argument, so the nodes before the first comma have a place to go.
    std::vector<Nodes> out(1);
    for (Node& k : kids) {
        if (comma(k)) {
            out.emplace_back();
            continue;
        }
        // The nodes are moved out, so the group's own list is spent: callers give it new contents
        // or build from the returned arguments.
        out.back().push_back(std::move(k));
    }
    // F() has no arguments, not one empty argument; callers that test args.size() depend on it.
    if (out.size() == 1 && out[0].empty()) out.clear();
    // The space that followed a comma in the source is dropped; joined puts one back where it is
    // needed.
    for (Nodes& a : out)
        if (!a.empty()) a.front().pre.clear();
    return out;
}

// The parentheses keep an operand whole beside the words written round it: A OR B before IS NOT
// NULL would otherwise be read as A OR (B IS NOT NULL).
Node wrapped(Nodes nodes) { return group(std::move(nodes), QStringLiteral(" ")); }

// DECODE(e, s1, r1, ..., [d]) -> CASE WHEN e IS NOT DISTINCT FROM s1 THEN r1 ... ELSE d END:
// Oracle's DECODE takes two Nulls as equal.
Nodes decodeCase(std::vector<Nodes> args) {
    if (args.size() < 3) unsupported(QStringLiteral("DECODE com menos de três argumentos"));
    Nodes out;
    out.push_back(raw(QStringLiteral("CASE"), QString()));
    size_t k = 1;
    // Takes search and result in pairs from index 1. With four arguments, the pair 1 and 2 is
    // written and k ends at 3, the default; with five, the pairs 1-2 and 3-4 leave k at 5 and no
    // ELSE is written.
    for (; k + 1 < args.size(); k += 2) {
        out.push_back(raw(QStringLiteral("WHEN")));
        // Copied, not moved, because the compared expression is written again in each WHEN.
        out.push_back(wrapped(args[0]));
        out.push_back(raw(QStringLiteral("IS NOT DISTINCT FROM")));
        out.push_back(wrapped(std::move(args[k])));
        out.push_back(raw(QStringLiteral("THEN")));
        out.push_back(wrapped(std::move(args[k + 1])));
    }
    // One argument left over is the default. Without it the CASE has no ELSE and gives Null when
    // nothing matches, as DECODE does.
    if (k < args.size()) {
        out.push_back(raw(QStringLiteral("ELSE")));
        out.push_back(wrapped(std::move(args[k])));
    }
    out.push_back(raw(QStringLiteral("END")));
    return out;
}

// NVL2(a, b, c) -> CASE WHEN a IS NOT NULL THEN b ELSE c END.
Nodes nvl2Case(std::vector<Nodes> args) {
    // The count is checked before any of the three arguments is moved from.
    if (args.size() != 3) unsupported(QStringLiteral("NVL2 exige três argumentos"));
    Nodes out;
    out.push_back(raw(QStringLiteral("CASE WHEN"), QString()));
    out.push_back(wrapped(std::move(args[0])));
    out.push_back(raw(QStringLiteral("IS NOT NULL THEN")));
    out.push_back(wrapped(std::move(args[1])));
    out.push_back(raw(QStringLiteral("ELSE")));
    out.push_back(wrapped(std::move(args[2])));
    out.push_back(raw(QStringLiteral("END")));
    return out;
}

// The reverse of arguments: puts the list back into one run of nodes with commas between, and
// empties the arguments it was given.
Nodes joined(std::vector<Nodes> args) {
    Nodes out;
    for (size_t k = 0; k < args.size(); ++k) {
        if (k) out.push_back(raw(QStringLiteral(","), QString()));
        // The first argument keeps its own leading space, which arguments has cleared, so nothing
        // stands between the parenthesis and it.
        if (k && !args[k].empty()) args[k].front().pre = QStringLiteral(" ");
        for (Node& n : args[k]) out.push_back(std::move(n));
    }
    return out;
}

// The server's type for an Oracle type name (empty: the same name).
QString serverType(const QString& upper, bool hasSize) {
    // Compares exactly, so the name must come in upper case.
    if (upper == QLatin1String("VARCHAR2") || upper == QLatin1String("NVARCHAR2")) return QStringLiteral("VARCHAR");
    if (upper == QLatin1String("NCHAR")) return QStringLiteral("CHAR");
    if (upper == QLatin1String("NUMBER")) return QStringLiteral("NUMERIC");
    // An Oracle DATE carries a time of day to the second, which the server's own DATE would lose.
    if (upper == QLatin1String("DATE")) return QStringLiteral("TIMESTAMP(0)");
    if (upper == QLatin1String("CLOB") || upper == QLatin1String("NCLOB") || upper == QLatin1String("LONG"))
        return QStringLiteral("TEXT");
    if (upper == QLatin1String("BLOB") || upper == QLatin1String("RAW")) return QStringLiteral("BYTEA");
    if (upper == QLatin1String("FLOAT") || upper == QLatin1String("BINARY_DOUBLE")) return QStringLiteral("DOUBLE PRECISION");
    if (upper == QLatin1String("BINARY_FLOAT")) return QStringLiteral("REAL");
    (void)hasSize;
    // An empty answer tells retype to leave the word as it stands, which covers types the server
    // knows by the same name.
    return {};
}

// The types whose replacement takes no size: RAW(16) must become BYTEA and not BYTEA(16), and
// FLOAT(10) becomes DOUBLE PRECISION.
bool typeDropsSize(const QString& upper) {
    return upper == QLatin1String("RAW") || upper == QLatin1String("FLOAT") || upper == QLatin1String("BLOB") ||
           upper == QLatin1String("CLOB");
}

// The type at nodes[i] (a word, maybe with its size after it) in the server's spelling.
void retype(Nodes& nodes, size_t i) {
    // A position past the end or a node that is not a plain word is left alone, so callers can
    // pass the next index without checking it.
    if (i >= nodes.size() || nodes[i].kind != NodeKind::Word) return;
    Node& t = nodes[i];
    const bool sized = i + 1 < nodes.size() && nodes[i + 1].isGroup();
    // LONG RAW is two words for one type and has to be tested before LONG alone, which would
    // become TEXT and leave RAW behind it.
    if (t.text == QLatin1String("LONG") && i + 1 < nodes.size() && nodes[i + 1].isWord("RAW")) {
        t.text = QStringLiteral("BYTEA");
        nodes.erase(nodes.begin() + long(i) + 1);
        return;
    }
    const QString to = serverType(t.text, sized);
    if (to.isEmpty()) return;
    // The size is judged by the Oracle name, so this comes before t.text is replaced. The erased
    // node lies after t, which keeps the reference valid.
    if (sized && typeDropsSize(t.text)) nodes.erase(nodes.begin() + long(i) + 1);
    t.text = to;
}

// A text literal's contents (quotes doubled inside), or empty when the node is no literal.
bool literalText(const Nodes& arg, QString& text) {
    // The returned flag tells whether there was a literal; text is written only when it is true.
    // 'it''s' comes out as it's, so whoever writes it back must double the quotes again.
    if (arg.size() != 1 || arg[0].kind != NodeKind::String) return false;
    text = arg[0].text.mid(1, arg[0].text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return true;
}

// A number mask (its digits 9 and 0: a date mask has none) that prints the pt-BR separators
// through D and G (outside its quoted texts).
bool localSeparators(const QString& mask) {
    // 999G990D00 gives true. DD/MM/YYYY has a D but no 9 or 0 and gives false, and 999.99 has
    // digits but neither D nor G and gives false too.
    bool quoted = false, digits = false, separators = false;
    for (QChar c : mask) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        const QChar u = c.toUpper();
        if (u == QLatin1Char('9') || u == QLatin1Char('0')) digits = true;
        if (u == QLatin1Char('D') || u == QLatin1Char('G')) separators = true;
    }
    return digits && separators;
}

// A number mask without its currency L (outside its quoted texts); the mask itself when it has none.
QString withoutCurrency(const QString& mask) {
    QString out;
    bool quoted = false, digits = false;
    // L999G990D00 comes out as 999G990D00. An L between double quotes is text to print and stays.
    for (QChar c : mask) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && (c == QLatin1Char('9') || c == QLatin1Char('0'))) digits = true;
        if (quoted || c.toUpper() != QLatin1Char('L')) out += c;
    }
    // Without a 9 or a 0 it is taken for a date mask, where L can be part of a format word, so the
    // mask goes back whole. The caller sees that a currency was there by comparing the result with
    // the mask.
    return digits ? out : mask;
}

// A date mask's RRRR and RR (outside its quoted texts) as YYYY and YY: the server prints the
// letters themselves, Oracle the year.
QString withYears(const QString& mask) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        // Letters are taken in pairs: RR gives YY, and RRRR gives YYYY in two turns. A single R
        // stays, so the RM of a month in Roman numerals is not touched.
        if (!quoted && c.toUpper() == QLatin1Char('R') && i + 1 < mask.size() && mask[i + 1].toUpper() == QLatin1Char('R')) {
            out += QLatin1String("YY");
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Oracle takes "NAME" for NAME; the server folds NAME to name, so a quoted name without
// lower-case letters is written in lower case (tables, quoted by the common passes, excepted).
QString folded(const QString& quoted) {
    // "NOME" becomes "nome", while "Nome" is kept, since a lower-case letter shows that its case
    // was chosen.
    for (QChar c : quoted)
        if (c.isLower()) return quoted;
    return quoted.toLower();
}

// Asks whether the name begins with a known schema written without quotes; a quoted first part
// does not count.
bool schemaObject(const Node& n) {
    return !n.parts.isEmpty() && !n.parts[0].startsWith(QLatin1Char('"')) && isSchemaName(n.parts[0].toUpper());
}

// Folds each quoted piece by itself and copies the text between them unchanged: X."CLIENTE"
// becomes X."cliente". The pattern takes a doubled quote as part of the name, not as its end.
QString foldedParts(const QString& text) {
    static const QRegularExpression quoted(QStringLiteral("\"(?:[^\"]|\"\")*\""));
    QString out;
    qsizetype from = 0;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from) + folded(m.captured());
        from = m.capturedEnd();
    }
    // Adds what follows the last quoted piece, which is the whole text when there was none.
    return out + text.mid(from);
}

void rewriteLevel(Nodes& nodes, StatementKind kind);

// What a result of NVL, DECODE or CASE is, for the type the server gives the whole.
enum class Shape { Null, Number, Text, Param, Other };

// Function names whose result counts as text. Arguments are rewritten before the call round them,
// so the list holds names this pass writes itself, such as NULLIF; ORA_COMPAT.TO_TEXT is here so
// that asText does not wrap a value twice.
bool textCall(const QString& w) {
    for (const char* f : {"NULLIF", "CONCAT", "TO_CHAR", "TRANSLATE", "UPPER", "LOWER", "INITCAP", "CHR", "ORA_COMPAT.TO_TEXT"})
        if (w == QLatin1String(f)) return true;
    return false;
}

// Judges an expression by its written form alone, with no knowledge of column types. What it does
// not recognise is Other.
Shape shapeOf(const Nodes& r) {
    if (r.size() == 1) {
        const Node& n = r[0];
        // A String node may hold the bare word NULL instead of a quoted text, so its contents are
        // looked at before it is called text.
        if (n.kind == NodeKind::String) return n.text == QLatin1String("NULL") ? Shape::Null : Shape::Text;
        if (n.isWord("NULL") || (n.kind == NodeKind::Raw && n.text == QLatin1String("NULL"))) return Shape::Null;
        if (n.kind == NodeKind::Number) return Shape::Number;
        if (n.kind == NodeKind::Param) return Shape::Param;
        // Parentheses do not change what a value is, so ('a') is text and ((5)) a number.
        if (n.isGroup()) return shapeOf(n.kids);
    }
    // The sign is a node of its own, so -5 arrives as two nodes.
    if (r.size() == 2 && (r[0].isOp("-") || r[0].isOp("+")) && r[1].kind == NodeKind::Number) return Shape::Number;
    if (r.size() == 2 && (r[0].kind == NodeKind::Word || r[0].kind == NodeKind::Raw) && r[1].isGroup()) {
        if (textCall(r[0].text)) return Shape::Text;
        // CAST(x AS VARCHAR(n)), as the DDL branch wrote the type
        const Nodes& k = r[1].kids;
        if (r[0].text == QLatin1String("CAST") && k.size() >= 2) {
            // With a size, as in AS VARCHAR(10), the last node is the group and the type stands
            // before it; without one, the type is the last node.
            const Node& type = k[k.size() - 1].isGroup() && k.size() >= 3 ? k[k.size() - 2] : k.back();
            if (type.isWord("VARCHAR") || type.isWord("CHAR") || type.isWord("TEXT")) return Shape::Text;
        }
    }
    // Columns, operators and unlisted calls end here; commonType and asText then treat their type
    // as unknown.
    return Shape::Other;
}

// A whole number written as a number: an integer literal, maybe signed.
bool integerLiteral(const Nodes& r) {
    // The list must not be empty, since back() is read below; commonType asks only after shapeOf
    // has answered Number.
    if (r.size() == 1 && r[0].isGroup()) return integerLiteral(r[0].kids);
    const Node& n = r.back();
    if (shapeOf(r) != Shape::Number) return false;
    // A sign is not looked at, as the digits are in the last node: 12 and -12 pass, 1.5 fails on
    // its point.
    for (QChar c : n.text)
        if (!c.isDigit()) return false;
    return true;
}

// The literal as text the server reads by its neighbours' type.
void asUntyped(Nodes& r) {
    QString text;
    // Joins the nodes without their spacing, so - 5 becomes '-5'. The parentheses of a group are
    // taken out below, because they would be read as part of the number.
    for (const Node& n : r) text += n.isGroup() ? n.orig : n.text;
    const QString pre = r.empty() ? QString() : r.front().pre;
    r = Nodes{raw(QLatin1Char('\'') + text.remove(QLatin1Char('(')).remove(QLatin1Char(')')) + QLatin1Char('\''), pre)};
}

// Gives function(r). The space before the expression moves to the function's name, so the
// surrounding text keeps its spacing.
Nodes wrappedIn(const QString& function, Nodes r) {
    const QString pre = r.empty() ? QString() : r.front().pre;
    if (!r.empty()) r.front().pre.clear();
    Nodes out;
    out.push_back(raw(function, pre));
    out.push_back(group(std::move(r)));
    return out;
}

// Oracle gives NVL, DECODE and CASE the type of their first result that is not Null and
// converts the others to it; the server wants one common type and refuses text beside numbers.
// A text first: the numbers after it become text as Oracle prints them. A column or
// expression first: the whole numbers after it are written as untyped literals, which take its
// type ('0' for a text column, 0 for a number).
void commonType(std::vector<Nodes*> results) {
    // Changes the results in place through the pointers, so the lists they point to must stay
    // where they are during the call. The first result that is not Null sets the type.
    Nodes* first = nullptr;
    for (Nodes* r : results)
        if (shapeOf(*r) != Shape::Null) {
            first = r;
            break;
        }
    // With Nulls alone, or no results, there is no type to follow and nothing is changed.
    if (!first) return;
    const Shape kind = shapeOf(*first);
    for (Nodes* r : results) {
        if (r == first) continue;
        const Shape s = shapeOf(*r);
        // NVL('x', 10) gets '10', and an expression of unknown type after a text goes through
        // TO_TEXT. With a whole number first and a text after it, the number is cast to NUMERIC;
        // otherwise the server would type the whole as integer and refuse a text such as '2.5'.
        // Parameters are left as they are.
        if (kind == Shape::Text && s == Shape::Number) asUntyped(*r);
        else if (kind == Shape::Text && s == Shape::Other) *r = wrappedIn(QStringLiteral("ORA_COMPAT.TO_TEXT"), std::move(*r));
        else if (kind == Shape::Other && s == Shape::Number && integerLiteral(*r)) asUntyped(*r);
        else if (kind == Shape::Number && s == Shape::Text && integerLiteral(*first))
            *first = wrappedIn(QStringLiteral("CAST"), [&] {
                // The nodes are moved out before *first is assigned. Once wrapped, it no longer
                // has the shape of a number, so a second text result does not wrap it again.
                Nodes n = std::move(*first);
                n.push_back(raw(QStringLiteral("AS NUMERIC")));
                return n;
            }());
    }
}

// The results of each CASE ... END of this level (after THEN and ELSE), to a common type.
void caseResults(Nodes& nodes) {
    // Takes each CASE of this level in turn. A nested CASE without parentheses stands in the same
    // list, so the outer one is settled first and the loop reaches the inner one later.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("CASE")) continue;
        std::vector<std::pair<size_t, size_t>> spans;
        size_t start = 0;
        bool in = false;
        int depth = 0;
        size_t k = i + 1;
        for (; k < nodes.size(); ++k) {
            const Node& n = nodes[k];
            // Inside a nested CASE, its WHEN, THEN, ELSE and END belong to it; depth skips them
            // until its own END has passed.
            if (n.isWord("CASE")) ++depth;
            if (depth > 0) {
                if (n.isWord("END")) --depth;
                continue;
            }
            const bool boundary = n.isWord("WHEN") || n.isWord("ELSE") || n.isWord("END");
            // The order of this line and the next matters at ELSE, which closes the result before
            // it and opens its own.
            if (boundary && in) spans.emplace_back(start, k), in = false;
            if (n.isWord("THEN") || n.isWord("ELSE")) start = k + 1, in = true;
            if (n.isWord("END")) break;
        }
        // A CASE with no END in this level, or with no result, is left as written.
        if (k >= nodes.size() || spans.empty()) continue;
        std::vector<Nodes> results;
        // Spans run from the first node of a result up to, but not including, the word that ends
        // it. The results are worked on as copies, because commonType may change how many nodes
        // they have.
        for (auto [a, b] : spans) results.emplace_back(nodes.begin() + long(a), nodes.begin() + long(b));
        std::vector<Nodes*> refs;
        for (Nodes& r : results) refs.push_back(&r);
        commonType(refs);
        // Put back from the last to the first. With spans 4-5 and 7-8, a result that grows at 7
        // leaves position 4 where it was; the other way round, the later positions would be wrong.
        for (size_t s = spans.size(); s-- > 0;) {
            auto [a, b] = spans[s];
            nodes.erase(nodes.begin() + long(a), nodes.begin() + long(b));
            nodes.insert(nodes.begin() + long(a), results[s].begin(), results[s].end());
        }
    }
}

// Oracle turns a number or a date into text by itself where text is wanted (||, TO_CHAR without
// a mask); the server's own text of them differs (1.50, ISO dates).
Nodes asText(Nodes arg) {
    const Shape s = shapeOf(arg);
    if (s == Shape::Text || s == Shape::Null) return arg;  // a parameter is typed text by it
    // Literal numbers are wrapped as well: 1.50 becomes ORA_COMPAT.TO_TEXT(1.50), which gives 1,5.
    return wrappedIn(QStringLiteral("ORA_COMPAT.TO_TEXT"), std::move(arg));
}

// f(args) -> NULLIF(f(args), ''): Oracle has no empty text, so a text function that comes out
// empty gives Null (TRIM of blanks, SUBSTR past the end, REPLACE of everything).
void emptyIsNull(Nodes& nodes, size_t i, const QString& function) {
    // Needs the call's group at i + 1 and leaves the node count unchanged: TRIM(X) turns into
    // NULLIF(TRIM(X), ''). The name is copied here, before nodes[i].text changes, because the
    // caller may pass a reference to that very text.
    Nodes inner;
    inner.push_back(raw(function, QString()));
    inner.push_back(std::move(nodes[i + 1]));
    inner.push_back(raw(QStringLiteral(","), QString()));
    inner.push_back(raw(QStringLiteral("''")));
    nodes[i].text = QStringLiteral("NULLIF");
    nodes[i + 1] = group(std::move(inner));
}

// Text functions that can come out empty from a value that is not; rewriteNode wraps their calls
// with emptyIsNull.
bool textFunction(const QString& w) {
    return w == QLatin1String("TRIM") || w == QLatin1String("LTRIM") || w == QLatin1String("RTRIM") ||
           w == QLatin1String("SUBSTR") || w == QLatin1String("LPAD") || w == QLatin1String("RPAD") ||
           w == QLatin1String("TRANSLATE") || w == QLatin1String("REPLACE");
}

// Names and words the common passes wrote for the embedded engine.
void rewriteNode(Nodes& nodes, size_t i, StatementKind kind) {
    // Rewrites one node, and for a call the argument group after it. rewriteLevel has already been
    // through the nodes inside that group, so the branches see finished arguments and can test
    // their shape.
    Node& n = nodes[i];
    const bool call = i + 1 < nodes.size() && nodes[i + 1].isGroup();
    if (n.kind == NodeKind::Quoted) {
        n.text = folded(n.text);
        return;
    }
    if (n.kind == NodeKind::Name) {
        // Takes the whole call as one name: ORA_NEXTVAL('s.Seq') becomes NEXTVAL('s."Seq"'). The
        // quotes are needed because the server folds an unquoted name inside the text to lower
        // case.
        static const QRegularExpression sequence(QStringLiteral("^ORA_(NEXTVAL|CURRVAL)\\('([^']*)'\\)$"));
        if (const auto m = sequence.match(n.text); m.hasMatch()) {
            const QStringList parts = m.captured(2).split(QLatin1Char('.'));
            QString regclass = QLatin1Char('"') + parts.last() + QLatin1Char('"');
            // The schema is put back without quotes, so the server folds it in the usual way.
            if (parts.size() > 1) regclass = parts.first() + QLatin1Char('.') + regclass;
            n.text = QStringLiteral("%1('%2')").arg(m.captured(1), regclass);
            return;
        }
        if (!schemaObject(n)) {
            n.text = foldedParts(n.text);
            return;
        }
        // A server routine: its schema, then the package and the name.
        const QString schema = n.parts[0].toUpper();
        // The double underscore that joined schema and package becomes a point: VENDAS__PKG turns
        // into VENDAS.PKG. A name without that prefix is left alone.
        if (n.text.startsWith(schema + QLatin1String("__"))) n.text = schema + QLatin1Char('.') + n.text.mid(schema.size() + 2);
        return;
    }
    // Literals, numbers, parameters, operators and groups need no change of their own.
    if (n.kind != NodeKind::Word && n.kind != NodeKind::Raw) return;
    // This is a reference to n.text, not a copy: once a branch assigns or clears n.text, w reads
    // the new value. Branches that still need the old name must use it first.
    const QString& w = n.text;
    // These words carry their parentheses in the text and have no group after them, so they are
    // tested before the check for a call.
    if (w == QLatin1String("ORA_SYSDATE()")) {
        n.text = QStringLiteral("ORA_COMPAT.SYSDATE()");
    } else if (w == QLatin1String("ORA_USER()")) {
        n.text = QStringLiteral("ORA_COMPAT.ORA_USER()");
    } else if (w == QLatin1String("ORA_UID()")) {
        n.text = QStringLiteral("ORA_COMPAT.UID()");
    } else if (w == QLatin1String("ORA_SESSIONTIMEZONE()")) {
        // The sessions keep Brasília's offset, as on the embedded engine.
        n.text = QStringLiteral("CAST('-03:00' AS VARCHAR)");
    } else if (!call) {
        // From here on the names are functions. Without an argument group the word may be a column
        // or an alias and is left as written.
        return;
    } else if (w == QLatin1String("ORA_CONCAT")) {
        // Oracle's || takes Null as ''; and a concatenation that comes out empty is Null.
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        // Each operand is made text first, so that numbers and dates are printed in Oracle's way
        // before CONCAT sees them.
        for (Nodes& a : args) a = asText(std::move(a));
        nodes[i + 1].kids = joined(std::move(args));
        // A || B ends as NULLIF(CONCAT(...), ''): CONCAT skips Null operands, and NULLIF turns a
        // wholly empty result back into Null.
        Nodes inner;
        inner.push_back(raw(QStringLiteral("CONCAT"), QString()));
        inner.push_back(std::move(nodes[i + 1]));
        inner.push_back(raw(QStringLiteral(","), QString()));
        inner.push_back(raw(QStringLiteral("''")));
        n.text = QStringLiteral("NULLIF");
        nodes[i + 1] = group(std::move(inner));
    } else if (w == QLatin1String("DECODE")) {
        // The name is emptied but its group stays, so the CASE keeps the call's parentheses and
        // can stand inside a larger expression.
        n.kind = NodeKind::Raw;
        n.text.clear();
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        std::vector<Nodes*> results;
        // Results stand at 2, 4 and so on, and an even count means that the last argument is the
        // default. With six arguments these are 2, 4 and 5; with five, 2 and 4. The search values
        // are not part of the common type.
        for (size_t k = 2; k < args.size(); k += 2) results.push_back(&args[k]);
        if (args.size() > 3 && args.size() % 2 == 0) results.push_back(&args.back());
        // Must come before decodeCase, which moves the arguments that results points into.
        commonType(results);
        nodes[i + 1].kids = decodeCase(std::move(args));
    } else if (w == QLatin1String("NVL") || (n.kind == NodeKind::Word && w == QLatin1String("COALESCE"))) {
        n.text = QStringLiteral("COALESCE");
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        std::vector<Nodes*> results;
        for (Nodes& a : args) results.push_back(&a);
        // All the arguments are possible results here, so they all take part in the common type.
        commonType(results);
        nodes[i + 1].kids = joined(std::move(args));
    } else if (w == QLatin1String("NVL2")) {
        n.kind = NodeKind::Raw;
        n.text.clear();
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        // The first argument is only tested for Null and does not share the type. Another count is
        // left for nvl2Case to refuse.
        if (args.size() == 3) commonType({&args[1], &args[2]});
        nodes[i + 1].kids = nvl2Case(std::move(args));
    } else if (w == QLatin1String("HEXTORAW")) {
        // The schema is named so that the server's own decoder is found whatever DECODE the search
        // path offers. HEXTORAW('FF') becomes PG_CATALOG.DECODE('FF', 'hex').
        n.text = QStringLiteral("PG_CATALOG.DECODE");
        nodes[i + 1].kids.push_back(raw(QStringLiteral(","), QString()));
        nodes[i + 1].kids.push_back(raw(QStringLiteral("'hex'")));
    } else if (w == QLatin1String("SYS_CONTEXT")) {
        // The session's id (set by the driver as the session opens) and user; nothing else.
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        // Both arguments have to be literals, since the replacement is picked while the statement
        // is translated and not when it runs.
        QString space, name;
        if (args.size() != 2 || !literalText(args[0], space) || !literalText(args[1], name) ||
            space.toUpper() != QLatin1String("USERENV") ||
            (name.toUpper() != QLatin1String("SESSIONID") && name.toUpper() != QLatin1String("SESSION_USER")))
            unsupported(QStringLiteral("SYS_CONTEXT(%1) não suportado").arg(nodes[i + 1].orig));
        n.kind = NodeKind::Raw;
        n.text = name.toUpper() == QLatin1String("SESSIONID") ? QStringLiteral("CAST(CURRENT_SETTING('palun.sessionid') AS NUMERIC)")
                                                             : QStringLiteral("ORA_COMPAT.ORA_USER()");
        // The argument group goes, as the replacement is complete in itself. rewriteLevel reads
        // the size anew at each step, so a shorter list does not upset its loop.
        nodes.erase(nodes.begin() + long(i) + 1);
    } else if (w == QLatin1String("ORA_DATE_LITERAL")) {
        // The type is added after the literal inside the same group:
        // ORA_DATE_LITERAL('2024-01-31') becomes CAST('2024-01-31' AS TIMESTAMP(0)).
        n.text = QStringLiteral("CAST");
        nodes[i + 1].kids.push_back(raw(QStringLiteral("AS TIMESTAMP(0)")));
    } else if (w.startsWith(QLatin1String("ORA_TRIM_"))) {
        // ORA_TRIM_x(chars, value) -> LTRIM/RTRIM/BTRIM(value, chars)
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        // The server's trim functions take the value first and the characters second.
        if (args.size() == 2) std::swap(args[0], args[1]);
        nodes[i + 1].kids = joined(std::move(args));
        // Works on the group as just rebuilt, so the swap has to be done before it.
        // ORA_TRIM_LEADING('x', A) ends as NULLIF(LTRIM(A, 'x'), '').
        emptyIsNull(nodes, i, w.endsWith(QLatin1String("LEADING"))    ? QStringLiteral("LTRIM")
                              : w.endsWith(QLatin1String("TRAILING")) ? QStringLiteral("RTRIM")
                                                                      : QStringLiteral("BTRIM"));
    } else if (n.kind == NodeKind::Word && (w == QLatin1String("GREATEST") || w == QLatin1String("LEAST"))) {
        // Oracle's answer is Null when any argument is; the server's skips them.
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        // GREATEST(A, B) becomes (CASE WHEN (A) IS NULL OR (B) IS NULL THEN NULL ELSE GREATEST(A,
        // B) END).
        Nodes out;
        out.push_back(raw(QStringLiteral("CASE WHEN"), QString()));
        for (size_t k = 0; k < args.size(); ++k) {
            if (k) out.push_back(raw(QStringLiteral("OR")));
            // Copied, because the same arguments are moved into the real call after ELSE.
            out.push_back(wrapped(args[k]));
            out.push_back(raw(QStringLiteral("IS NULL")));
        }
        out.push_back(raw(QStringLiteral("THEN NULL ELSE")));
        // Reads the function's name through w, so it has to stand before n.text is cleared below.
        out.push_back(raw(w));
        out.push_back(group(joined(std::move(args))));
        out.push_back(raw(QStringLiteral("END")));
        n.kind = NodeKind::Raw;
        n.text.clear();
        nodes[i + 1].kids = std::move(out);
    } else if (n.kind == NodeKind::Word && textFunction(w)) {
        if (w == QLatin1String("REPLACE")) {
            // REPLACE(x, s [, r]): a missing or Null replacement takes the text away.
            std::vector<Nodes> args = arguments(nodes[i + 1].kids);
            if (args.size() == 2) {
                // The server's REPLACE has no form with two arguments, so the empty replacement is
                // written out.
                args.push_back(Nodes{raw(QStringLiteral("''"), QString())});
            } else if (args.size() == 3) {
                Nodes r;
                // The server gives Null when any argument of REPLACE is Null; COALESCE(r, '')
                // keeps a Null replacement from wiping out the whole value.
                r.push_back(raw(QStringLiteral("COALESCE"), QString()));
                Nodes inner = std::move(args[2]);
                inner.push_back(raw(QStringLiteral(","), QString()));
                inner.push_back(raw(QStringLiteral("''")));
                r.push_back(group(std::move(inner)));
                args[2] = std::move(r);
            }
            nodes[i + 1].kids = joined(std::move(args));
        }
        // w refers to the text that emptyIsNull overwrites; it is copied there before the change.
        emptyIsNull(nodes, i, w);
    } else if (w == QLatin1String("CAST")) {
        Nodes& kids = nodes[i + 1].kids;
        // The type follows AS: CAST(X AS NUMBER(10, 2)) becomes CAST(X AS NUMERIC(10, 2)). The
        // size is read again at each turn because retype may erase a node.
        for (size_t k = 0; k + 1 < kids.size(); ++k)
            if (kids[k].isWord("AS")) retype(kids, k + 1);
    } else if (w == QLatin1String("TO_CHAR") || w == QLatin1String("TO_NUMBER")) {
        // The embedded engine's D and G print ',' and '.': the server's, in the C locale, the other way round.
        std::vector<Nodes> args = arguments(nodes[i + 1].kids);
        QString mask;
        // True only for a literal mask with digits and D or G. A mask that comes from a column or
        // a parameter cannot be examined and takes the plain path.
        const bool local = args.size() == 2 && literalText(args[1], mask) && localSeparators(mask);
        // L: the embedded engine's R$ after the padding and the sign; the server's is its locale's.
        bool currency = false;
        if (w == QLatin1String("TO_CHAR") && args.size() == 2 && literalText(args[1], mask)) {
            const QString plain = withoutCurrency(mask);
            if (plain != mask) {
                currency = true;
                // The L is taken out of the mask sent to the server, and withCurrency adds the
                // symbol afterwards. The quotes that literalText undid are doubled again.
                args[1][0].text = QLatin1Char('\'') + QString(plain).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
            }
        }
        // Has to run last, when n.text and the group hold the finished call, because it wraps
        // both. The pattern takes leading blanks and a minus sign and writes R$ after them, so a
        // printed -12,50 becomes -R$12,50.
        const auto withCurrency = [&] {
            if (!currency) return;
            Nodes inner;
            inner.push_back(raw(n.text, QString()));
            inner.push_back(group(std::move(nodes[i + 1].kids)));
            inner.push_back(raw(QStringLiteral(", '^( *-?)', '\\1R$'"), QString()));
            n.text = QStringLiteral("REGEXP_REPLACE");
            nodes[i + 1].kids = std::move(inner);
        };
        // Without a mask the value takes the session's default text form, which TO_TEXT produces
        // for numbers and dates.
        if (w == QLatin1String("TO_CHAR") && args.size() == 1) {
            n.text = QStringLiteral("ORA_COMPAT.TO_TEXT");
            nodes[i + 1].kids = joined(std::move(args));
            return;
        }
        if (w == QLatin1String("TO_NUMBER") && args.size() == 1) {
            // Either separator is the decimal one.
            Nodes text;
            // The raw texts open and close parentheses across nodes, and the outer pair is the
            // call's own group: TO_NUMBER('1,5') becomes CAST(REPLACE(CAST('1,5' AS TEXT), ',',
            // '.') AS NUMERIC).
            text.push_back(raw(QStringLiteral("REPLACE(CAST("), QString()));
            for (Node& a : args[0]) text.push_back(std::move(a));
            text.push_back(raw(QStringLiteral("AS TEXT), ',', '.') AS NUMERIC")));
            n.text = QStringLiteral("CAST");
            nodes[i + 1].kids = std::move(text);
            return;
        }
        // The mask is read again from the argument, since the currency step may have changed it,
        // and is rewritten only if it holds RR: DD/MM/RRRR becomes DD/MM/YYYY.
        if (w == QLatin1String("TO_CHAR") && args.size() == 2 && !local && literalText(args[1], mask) &&
            withYears(mask) != mask) {
            QString text = withYears(mask);
            args[1][0].text = QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        }
        // A mask without D or G prints no separators that need swapping, so the call keeps its
        // form apart from the currency.
        if (!local) {
            nodes[i + 1].kids = joined(std::move(args));
            withCurrency();
            return;
        }
        if (w == QLatin1String("TO_NUMBER")) {
            Nodes value;
            // Swaps both separators in one pass before the server reads the text: '1.234,56'
            // becomes '1,234.56', which suits its D and G. Two REPLACE calls in a row would merge
            // the two characters.
            value.push_back(raw(QStringLiteral("TRANSLATE(CAST("), QString()));
            for (Node& a : args[0]) value.push_back(std::move(a));
            value.push_back(raw(QStringLiteral("AS TEXT), ',.', '.,')")));
            args[0] = std::move(value);
            nodes[i + 1].kids = joined(std::move(args));
            return;
        }
        // The swap is done on the printed text: the server's 1,234.56 comes out of TRANSLATE as
        // 1.234,56. The currency is added after that, round the TRANSLATE call.
        Nodes inner;
        inner.push_back(raw(QStringLiteral("TO_CHAR"), QString()));
        inner.push_back(group(joined(std::move(args))));
        inner.push_back(raw(QStringLiteral(", ',.', '.,'"), QString()));
        n.text = QStringLiteral("TRANSLATE");
        nodes[i + 1].kids = std::move(inner);
        withCurrency();
    }
    (void)kind;
}

// Searches through nested groups at any depth for the plain word. It does not tell a table from a
// column of the same name, and the server accepts RECURSIVE on a query that does not recurse.
bool names(const Nodes& nodes, const QString& upper) {
    for (const Node& n : nodes) {
        if (n.kind == NodeKind::Word && n.text == upper) return true;
        if (n.isGroup() && names(n.kids, upper)) return true;
    }
    return false;
}

// WITH c(x) AS (... FROM c): Oracle reads a query that names itself as recursive; the server
// wants WITH RECURSIVE.
void recursiveWith(Nodes& nodes, size_t i) {
    // Walks the list of named queries: name, optional column list, AS, query, comma. Anything that
    // does not fit this order ends the search with WITH unchanged.
    for (size_t k = i + 1; k + 2 < nodes.size();) {
        if (nodes[k].kind != NodeKind::Word) return;
        const QString name = nodes[k].text;
        size_t as = k + 1;
        // Steps over the column list, as in c(x), to reach AS.
        if (nodes[as].isGroup()) ++as;
        if (as + 1 >= nodes.size() || !nodes[as].isWord("AS") || !nodes[as + 1].isGroup()) return;
        if (names(nodes[as + 1].kids, name)) {
            // One RECURSIVE serves the whole WITH list, so the first query that names itself
            // settles it.
            nodes[i].kind = NodeKind::Raw;
            nodes[i].text = QStringLiteral("WITH RECURSIVE");
            return;
        }
        k = as + 2;
        if (k >= nodes.size() || !nodes[k].isOp(",")) return;
        ++k;
    }
}

// Works from the inside out: groups first, then the nodes of this level, then its CASE results. A
// call is thus rewritten with finished arguments, whose shapes decide on casts and wrapping.
void rewriteLevel(Nodes& nodes, StatementKind kind) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Comes before the group of each query is rewritten, so the names are compared as they
        // stood when this level was entered.
        if (nodes[i].isWord("WITH")) recursiveWith(nodes, i);
        if (nodes[i].isGroup()) rewriteLevel(nodes[i].kids, kind);
    }
    for (size_t i = 0; i < nodes.size(); ++i) rewriteNode(nodes, i, kind);
    // Comes last, because the shape of a result depends on the functions already written in it: a
    // TRIM call, for one, counts as text once it has become NULLIF.
    caseResults(nodes);
}

// Column definitions: each one's type in the server's spelling.
void columnTypes(Nodes& defs) {
    // True while the next node can open a definition: at the beginning and after each comma of
    // this level. Commas inside a size, as in NUMBER(10, 2), are in their own group and do not
    // count.
    bool atStart = true;
    for (size_t k = 0; k < defs.size(); ++k) {
        if (comma(defs[k])) {
            atStart = true;
            continue;
        }
        if (!atStart) continue;
        // Leaves atStart set, so the word after COLUMN is taken as the column's name.
        if (defs[k].isWord("COLUMN")) continue;  // ADD COLUMN name type
        atStart = false;
        const Node& first = defs[k];
        // A definition that opens with one of these words is a table constraint, and what follows
        // it is no type.
        const bool column = (first.kind == NodeKind::Word || first.kind == NodeKind::Quoted) && !first.isWord("CONSTRAINT") &&
                            !first.isWord("PRIMARY") && !first.isWord("UNIQUE") && !first.isWord("FOREIGN") &&
                            !first.isWord("CHECK");
        // The type stands right after the name. retype may erase the node behind the type, which
        // lies after k and does not disturb the loop.
        if (column) retype(defs, k + 1);
    }
}

// Handles CREATE TABLE, CREATE INDEX and ALTER ... ADD at the top level of the statement; other
// forms pass through unchanged.
void rewriteDdl(Nodes& t) {
    if (t.empty()) return;
    size_t i = 1;
    if (t[0].isWord("CREATE")) {
        // Steps over UNIQUE, so that i stands on the kind of object in both CREATE INDEX and
        // CREATE UNIQUE INDEX.
        if (i < t.size() && t[i].isWord("UNIQUE")) ++i;
        if (i + 1 >= t.size()) return;
        if (t[i].isWord("TABLE") && i + 2 < t.size() && t[i + 2].isGroup()) columnTypes(t[i + 2].kids);
        // An index is made in its table's schema, and is named without it.
        if (t[i].isWord("INDEX") && t[i + 1].kind == NodeKind::Name) {
            // Finds the point before a quoted name and keeps what follows it: X."IDX" becomes
            // "IDX". A name without a schema has no such point and stays.
            const qsizetype dot = t[i + 1].text.indexOf(QLatin1String(".\""));
            if (dot > 0) t[i + 1].text = t[i + 1].text.mid(dot + 1);
        }
        // An expression among the indexed columns is parenthesised.
        if (t[i].isWord("INDEX") && i + 4 < t.size() && t[i + 2].isWord("ON") && t[i + 4].isGroup()) {
            std::vector<Nodes> items = arguments(t[i + 4].kids);
            for (Nodes& item : items) {
                // A lone column, with or without ASC or DESC, needs no parentheses: NOME DESC
                // stays as it is, while UPPER(NOME) becomes (UPPER(NOME)).
                const bool plain = !item.empty() && (item[0].kind == NodeKind::Word || item[0].kind == NodeKind::Quoted) &&
                                   (item.size() == 1 || (item.size() == 2 && (item[1].isWord("ASC") || item[1].isWord("DESC"))));
                if (!plain) item = Nodes{group(std::move(item))};
            }
            t[i + 4].kids = joined(std::move(items));
        }
        return;
    }
    if (t[0].isWord("ALTER")) {
        // Begins after ALTER and the kind of object, and wants at least two nodes after ADD, a
        // name and a type.
        for (size_t k = 2; k + 2 < t.size(); ++k) {
            if (t[k].isWord("ADD")) {
                // columnTypes expects a definition at index 0, so the tail after ADD is worked on
                // as a copy and then put back, perhaps shorter than it was.
                Nodes rest(t.begin() + long(k) + 1, t.end());
                columnTypes(rest);
                t.erase(t.begin() + long(k) + 1, t.end());
                t.insert(t.end(), rest.begin(), rest.end());
                break;
            }
        }
    }
}

// A text literal stored into a column (INSERT ... VALUES, UPDATE ... SET c = '...') is typed as
// text, so that it converts to the column's type as Oracle converts it (the compatibility
// schema's assignment casts: '2,5' into a number).
void storedLiterals(Nodes& t) {
    auto typed = [](Node& n) {
        // The bare NULL that a String node may hold is not a text and keeps its form.
        if (n.kind != NodeKind::String || n.text == QLatin1String("NULL")) return;
        n.kind = NodeKind::Raw;
        n.text = QStringLiteral("CAST(%1 AS TEXT)").arg(n.text);
    };
    bool set = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].isWord("VALUES") && i + 1 < t.size() && t[i + 1].isGroup()) {
            Nodes& items = t[i + 1].kids;
            // A literal is typed only when it is the whole item, with a comma or the list's edge
            // on both sides. In VALUES ('2,5', 'a' || X) the first is cast and 'a' is not, being
            // part of an expression.
            for (size_t k = 0; k < items.size(); ++k)
                if ((k == 0 || comma(items[k - 1])) && (k + 1 == items.size() || comma(items[k + 1]))) typed(items[k]);
        }
        // The flag limits the next test to assignments: an equals sign after WHERE is a
        // comparison, and its literal stays as it is.
        if (t[i].isWord("SET")) set = true;
        if (t[i].isWord("WHERE")) set = false;
        // The literal must be the whole assigned value, followed by a comma, WHERE or the end; in
        // SET C = 'a' || X it is left alone.
        if (set && t[i].isOp("=") && i + 1 < t.size() && (i + 2 == t.size() || comma(t[i + 2]) || t[i + 2].isWord("WHERE")))
            typed(t[i + 1]);
    }
}

}  // namespace

// Changes the tree in place. The DDL and stored-literal steps look for top-level words and
// literals in the form the common passes left them, so they run before rewriteLevel; statements of
// other kinds go straight to it.
void rewritePostgres(Tree& tree, StatementKind kind) {
    if (kind == StatementKind::Ddl) rewriteDdl(tree.top);
    if (kind == StatementKind::Dml) storedLiterals(tree.top);
    rewriteLevel(tree.top, kind);
}

}  // namespace db::dialect::detail

namespace db::dialect {

// Gives the SQL that creates the ora_compat functions, operators, casts and aggregates the
// rewritten statements call. The schema itself is not created here, and add_months calls orafce's
// oracle.add_months, so both have to exist beforehand. The text is a constant that the caller must
// not free.
const char* postgresCompatibility() {
    // The script can be run again: functions use CREATE OR REPLACE, existing operators and
    // aggregates are skipped through their duplicate errors, and casts are looked up first. Order
    // counts, as the server checks SQL function bodies on creation, so helpers precede their
    // callers. to_text(0.50) trims to 0.5, then gives 0,5 and finally ,5. xml_text decodes the
    // ampersand last, so an escaped entity name is not decoded twice. For a default namespace,
    // extractvalue turns the path /a/b into /palun_d:a/palun_d:b.
    return R"SQL(
-- SYSDATE: the statement's time to the second, or the clock a test fixed (palun.sysdate).
CREATE OR REPLACE FUNCTION ora_compat.sysdate() RETURNS timestamp
  LANGUAGE sql STABLE
  AS $$ SELECT COALESCE(CAST(NULLIF(pg_catalog.current_setting('palun.sysdate', true), '') AS timestamp(0)),
                        CAST(pg_catalog.statement_timestamp() AS timestamp(0))) $$;
-- UID: the id the session logged in with, or the login role's.
CREATE OR REPLACE FUNCTION ora_compat.uid() RETURNS integer
  LANGUAGE sql STABLE
  AS $$ SELECT COALESCE(CAST(NULLIF(pg_catalog.current_setting('palun.uid', true), '') AS integer),
                        (SELECT CAST(r.oid AS integer) FROM pg_catalog.pg_roles r WHERE r.rolname = SESSION_USER)) $$;
-- A value as Oracle's session turns it into text by itself: numbers without trailing zeros,
-- with a decimal comma and no zero before it; dates as DD/MM/YYYY.
CREATE OR REPLACE FUNCTION ora_compat.to_text(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v numeric) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT pg_catalog.regexp_replace(pg_catalog.replace(CAST(pg_catalog.trim_scale(v) AS text), '.', ','), '^(-?)0,', '\1,') $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v double precision) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT ora_compat.to_text(CAST(v AS numeric)) $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(v AS text) $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(v AS text) $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v smallint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(v AS text) $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v timestamp) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v timestamptz) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;
CREATE OR REPLACE FUNCTION ora_compat.to_text(v date) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;
-- A text compared with a number is read as a number (ORA-01722 when it is none).
CREATE OR REPLACE FUNCTION ora_compat.to_number(v text) RETURNS numeric LANGUAGE sql IMMUTABLE
  AS $$ SELECT pg_catalog.numeric_in(pg_catalog.textout(pg_catalog.replace(v, ',', '.')), 0, -1) $$;
DO $$
DECLARE t text; o record;
BEGIN
  FOREACH t IN ARRAY ARRAY['numeric', 'integer', 'bigint', 'smallint', 'double precision'] LOOP
    FOR o IN SELECT * FROM (VALUES ('=', 'eq'), ('<>', 'ne'), ('<', 'lt'), ('>', 'gt'), ('<=', 'le'), ('>=', 'ge')) AS x(op, name) LOOP
      EXECUTE format('CREATE OR REPLACE FUNCTION ora_compat.text_%s(a text, b %s) RETURNS boolean LANGUAGE sql IMMUTABLE
        AS $f$ SELECT ora_compat.to_number(a) %s b $f$', o.name, t, o.op);
      EXECUTE format('CREATE OR REPLACE FUNCTION ora_compat.text_%s(a %s, b text) RETURNS boolean LANGUAGE sql IMMUTABLE
        AS $f$ SELECT a %s ora_compat.to_number(b) $f$', o.name, t, o.op);
      BEGIN
        EXECUTE format('CREATE OPERATOR ora_compat.%s (LEFTARG = text, RIGHTARG = %s, FUNCTION = ora_compat.text_%s)', o.op, t, o.name);
      EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
      END;
      BEGIN
        EXECUTE format('CREATE OPERATOR ora_compat.%s (LEFTARG = %s, RIGHTARG = text, FUNCTION = ora_compat.text_%s)', o.op, t, o.name);
      EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
      END;
    END LOOP;
  END LOOP;
END $$;
-- A value stored into a column of another type converts as Oracle converts it: a text with a
-- decimal comma into a number, a DD/MM/YYYY text into a date, a number or a date into text
-- (assignment casts; a session without the right to make them keeps the server's own).
CREATE OR REPLACE FUNCTION ora_compat.to_date(v text) RETURNS timestamp LANGUAGE sql STABLE
  AS $$ SELECT pg_catalog.timestamp_in(pg_catalog.textout(v), 0, 0) $$;
-- TO_DATE of what is a date already gives that date.
CREATE OR REPLACE FUNCTION ora_compat.to_date(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora_compat.to_varchar(v numeric) RETURNS varchar LANGUAGE sql IMMUTABLE
  AS $$ SELECT CAST(ora_compat.to_text(v) AS varchar) $$;
CREATE OR REPLACE FUNCTION ora_compat.to_varchar(v timestamp) RETURNS varchar LANGUAGE sql STABLE
  AS $$ SELECT CAST(ora_compat.to_text(v) AS varchar) $$;
DO $$
DECLARE c text[];
BEGIN
  FOREACH c SLICE 1 IN ARRAY ARRAY[
      ['text', 'numeric', 'ora_compat.to_number(text)'], ['varchar', 'numeric', 'ora_compat.to_number(text)'],
      ['text', 'timestamp', 'ora_compat.to_date(text)'], ['varchar', 'timestamp', 'ora_compat.to_date(text)'],
      ['numeric', 'varchar', 'ora_compat.to_varchar(numeric)'], ['timestamp', 'varchar', 'ora_compat.to_varchar(timestamp)']] LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_cast WHERE castsource = CAST(c[1] AS regtype) AND casttarget = CAST(c[2] AS regtype)) THEN
      BEGIN
        EXECUTE format('CREATE CAST (%s AS %s) WITH FUNCTION %s AS ASSIGNMENT', c[1], c[2], c[3]);
      EXCEPTION WHEN insufficient_privilege THEN NULL;
      END;
    END IF;
  END LOOP;
END $$;
-- XMLTYPE(text) and EXTRACTVALUE(xml, path[, namespaces]) as the embedded engine reads them: a
-- document that declares entities or is not well formed is refused (ORA-31011); the text of the
-- one node the path finds, Null for none or an empty one, ORA-19025 for more than one or for an
-- element with elements inside; a default namespace (xmlns="...") applies to the path's names.
CREATE OR REPLACE FUNCTION ora_compat.xml_document(v text) RETURNS xml LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  IF v ~* '<!(DOCTYPE|ENTITY)' THEN
    RAISE EXCEPTION 'ORA-31011: XML parsing failed (o documento declara entidades)';
  END IF;
  BEGIN
    RETURN xmlparse(DOCUMENT v);
  EXCEPTION WHEN OTHERS THEN
    RAISE EXCEPTION 'ORA-31011: XML parsing failed (%)', SQLERRM;
  END;
END $$;
CREATE OR REPLACE FUNCTION ora_compat.xml_text(v text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT pg_catalog.replace(pg_catalog.replace(pg_catalog.replace(pg_catalog.replace(pg_catalog.replace(
            v, '&lt;', '<'), '&gt;', '>'), '&quot;', '"'), '&apos;', ''''), '&amp;', '&') $$;
CREATE OR REPLACE FUNCTION ora_compat.xmltype(v text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  PERFORM ora_compat.xml_document(v);
  RETURN v;
END $$;
CREATE OR REPLACE FUNCTION ora_compat.extractvalue(doc text, path text, namespaces text DEFAULT NULL) RETURNS text
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE d xml; spaces text[] := '{}'; p text := path; found xml[]; m text[]; node text;
BEGIN
  IF doc IS NULL OR path IS NULL THEN
    RETURN NULL;
  END IF;
  d := ora_compat.xml_document(doc);
  FOR m IN SELECT regexp_matches(COALESCE(namespaces, ''), 'xmlns(:[A-Za-z_][A-Za-z0-9_.-]*)?\s*=\s*"([^"]*)"', 'g') LOOP
    IF m[1] IS NULL THEN
      spaces := spaces || ARRAY[ARRAY['palun_d', m[2]]];
      p := regexp_replace(p, '(^|/)([A-Za-z_][A-Za-z0-9_.-]*)(?=/|\[|$)', '\1palun_d:\2', 'g');
    ELSE
      spaces := spaces || ARRAY[ARRAY[substr(m[1], 2), m[2]]];
    END IF;
  END LOOP;
  BEGIN
    found := CASE WHEN cardinality(spaces) = 0 THEN xpath(p, d) ELSE xpath(p, d, spaces) END;
  EXCEPTION WHEN OTHERS THEN
    RAISE EXCEPTION 'ORA-31013: Invalid XPATH expression (%)', path;
  END;
  IF cardinality(found) = 0 THEN
    RETURN NULL;
  END IF;
  IF cardinality(found) > 1 THEN
    RAISE EXCEPTION 'ORA-19025: EXTRACTVALUE returns value of only one node';
  END IF;
  node := CAST(found[1] AS text);
  IF left(node, 1) = '<' THEN
    IF cardinality(xpath('/*/*', found[1])) > 0 THEN
      RAISE EXCEPTION 'ORA-19025: EXTRACTVALUE returns value of only one node';
    END IF;
    node := CAST((xpath('string(/*)', found[1]))[1] AS text);
  END IF;
  RETURN NULLIF(ora_compat.xml_text(node), '');
END $$;
-- A number where a text function wants text is its text (UPPER(CODIGO) LIKE ...), as Oracle reads it.
CREATE OR REPLACE FUNCTION ora_compat.upper(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT ora_compat.to_text(v) $$;
CREATE OR REPLACE FUNCTION ora_compat.lower(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT ora_compat.to_text(v) $$;
CREATE OR REPLACE FUNCTION ora_compat.length(v numeric) RETURNS integer LANGUAGE sql IMMUTABLE
  AS $$ SELECT pg_catalog.length(ora_compat.to_text(v)) $$;
CREATE OR REPLACE FUNCTION ora_compat.like_text(a numeric, b text) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $$ SELECT ora_compat.to_text(a) LIKE b $$;
CREATE OR REPLACE FUNCTION ora_compat.not_like_text(a numeric, b text) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $$ SELECT ora_compat.to_text(a) NOT LIKE b $$;
DO $$
BEGIN
  CREATE OPERATOR ora_compat.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_compat.like_text);
EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
END $$;
DO $$
BEGIN
  CREATE OPERATOR ora_compat.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ora_compat.not_like_text);
EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
END $$;
-- ADD_MONTHS by any number of months (orafce's takes an integer), its fraction left out.
CREATE OR REPLACE FUNCTION ora_compat.add_months(a timestamp, n numeric) RETURNS timestamp LANGUAGE sql STABLE
  AS $$ SELECT oracle.add_months(CAST(a AS timestamptz), CAST(pg_catalog.trunc(n) AS integer)) $$;
-- MIN and MAX of a BLOB, by its bytes (the embedded engine answers them).
CREATE OR REPLACE FUNCTION ora_compat.bytea_smaller(a bytea, b bytea) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT
  AS $$ SELECT CASE WHEN a <= b THEN a ELSE b END $$;
CREATE OR REPLACE FUNCTION ora_compat.bytea_larger(a bytea, b bytea) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT
  AS $$ SELECT CASE WHEN a >= b THEN a ELSE b END $$;
DO $$
BEGIN
  CREATE AGGREGATE ora_compat.min(bytea) (SFUNC = ora_compat.bytea_smaller, STYPE = bytea);
EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
END $$;
DO $$
BEGIN
  CREATE AGGREGATE ora_compat.max(bytea) (SFUNC = ora_compat.bytea_larger, STYPE = bytea);
EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
END $$;
)SQL";
}

}  // namespace db::dialect
