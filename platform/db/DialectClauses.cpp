// Clause pass: which names are tables, their aliases, the select list's
// names and hints, ORDER BY null placement, row limits, DELETE without FROM.
#include "platform/db/DialectTree.h"

#include <QSet>

namespace db::dialect::detail {

namespace {

// Marks that no select list is waiting to be processed.
constexpr size_t npos = static_cast<size_t>(-1);

// Words that end a table reference instead of being its alias.
bool endsTableRef(const QString& w) {
    // A keyword missing here would be taken for an alias: in FROM PALUN.T WHERE ..., the word
    // WHERE would become the alias of T.
    static const QSet<QString> words{
        QStringLiteral("WHERE"),  QStringLiteral("GROUP"),     QStringLiteral("ORDER"),   QStringLiteral("HAVING"),
        QStringLiteral("UNION"),  QStringLiteral("MINUS"),     QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("JOIN"),   QStringLiteral("INNER"),     QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),   QStringLiteral("CROSS"),     QStringLiteral("NATURAL"), QStringLiteral("OUTER"),
        QStringLiteral("ON"),     QStringLiteral("USING"),     QStringLiteral("SET"),     QStringLiteral("CONNECT"),
        QStringLiteral("START"),  QStringLiteral("FETCH"),     QStringLiteral("OFFSET"),  QStringLiteral("FOR"),
        QStringLiteral("WITH"),   QStringLiteral("VALUES"),    QStringLiteral("SELECT"),  QStringLiteral("LIMIT"),
        QStringLiteral("RETURNING"), QStringLiteral("WINDOW"), QStringLiteral("PARTITION"), QStringLiteral("NOT"),
        QStringLiteral("INDEXED"), QStringLiteral("AS")};
    return words.contains(w);
}

// Words that end an ORDER BY list.
bool endsOrderBy(const Node& n) {
    // ROWS, RANGE and GROUPS start the frame of a window, so in OVER (ORDER BY A ROWS ...) the
    // null placement goes in before ROWS.
    return n.isWord("FETCH") || n.isWord("OFFSET") || n.isWord("LIMIT") || n.isWord("FOR") || n.isWord("ROWS") ||
           n.isWord("RANGE") || n.isWord("GROUPS");
}

bool startsQuery(const Nodes& kids) {
    if (kids.empty()) return false;
    // Looks through extra parentheses, so ((SELECT ...)) counts as a query too.
    if (kids[0].isGroup()) return startsQuery(kids[0].kids);
    return kids[0].isWord("SELECT") || kids[0].isWord("WITH");
}

// A quoted part keeps its quotes and its case; an unquoted one is folded to upper case as Oracle
// does.
QString upperPart(const QString& part) { return part.startsWith(QLatin1Char('"')) ? part : part.toUpper(); }

bool schemaQualified(const Node& n) {
    // A quoted first part is not taken for a schema, even if its text matches one.
    return n.kind == NodeKind::Name && !n.parts[0].startsWith(QLatin1Char('"')) && isSchemaName(n.parts[0].toUpper());
}

QString quotedAlias(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Bare words that are expressions and not columns: without an alias of their own they are given
// one in the select list.
bool isSpecialWord(const Node& n) {
    return n.isWord("SYSDATE") || n.isWord("USER") || n.isWord("UID") || n.isWord("SESSIONTIMEZONE") || n.isWord("NULL");
}

// A select item Oracle reports under the column's own name.
bool plainColumn(const Node& n) {
    if (n.kind == NodeKind::Quoted) return true;
    if (n.kind == NodeKind::Word) return !isSpecialWord(n);
    if (n.kind != NodeKind::Name) return false;
    const QString last = n.parts.last().toUpper();
    if (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")) return false;
    // Without a schema in front, T.COL is a column. With one, three parts may be SCHEMA.TABLE.COL
    // or a routine SCHEMA.PKG.FN called without parentheses, and the registered lookup decides;
    // two parts are not treated as a column.
    if (!schemaQualified(n)) return true;
    return n.parts.size() == 3 && !isRoutine(n.orig.toUpper());
}

// Column name Oracle gives an unaliased expression: its text, upper case, without blanks.
QString oracleColumnName(const Nodes& nodes, size_t a, size_t b) {
    // A lone qualified name is reported by its last part: PALUN.PKG_PALUN.GET_NO_INSERT becomes
    // GET_NO_INSERT.
    if (b - a == 1 && nodes[a].kind == NodeKind::Name) return upperPart(nodes[a].parts.last());
    return sourceText(nodes, a, b).toUpper();
}

// Where a table name stands: read in FROM, changed by UPDATE or DELETE, or filled by INSERT. It
// decides the name's role and how an alias is written.
enum class TableUse { From, Target, Insert };

// State of one pass over a statement. The methods edit the node list they are walking, so those
// that can change its length mid-walk return an index telling the caller where to go on.
struct Walker {
    StatementKind kind;
    Translation& out;
    Target target = Target::Sqlite;
    // Shared by every nesting level, so the generated names do not repeat within a statement.
    int derivedTables = 0;  // aliases given to subqueries in FROM

    // query tells whether the nodes form a statement or subquery, as opposed to, say, function
    // arguments; outer is set only for the top level of a query, whose first select list names the
    // result's columns.
    void level(Nodes& nodes, bool query, bool outer);
    size_t selectList(Nodes& nodes, size_t from, size_t to);
    size_t orderBy(Nodes& nodes, size_t start);
    size_t limit(Nodes& nodes, size_t start);
    size_t tableRef(Nodes& nodes, size_t i, TableUse use);
    void dropForUpdate(Nodes& nodes, size_t start);
    void keepForUpdate(Nodes& nodes, size_t start);
    void visit(Node& n) {
        if (n.isGroup()) level(n.kids, startsQuery(n.kids), false);
    }
};

// Marks a two-part schema name as a table and makes sure it has an alias, returning the index of
// the reference's last node. The alias is needed because SQLite knows the table as "PALUN.NOTA",
// so NOTA.COL would otherwise name no table. FROM PALUN.NOTA gains the alias NOTA; as a DELETE
// target it gains AS NOTA.
size_t Walker::tableRef(Nodes& nodes, size_t i, TableUse use) {
    Node& t = nodes[i];
    if (!schemaQualified(t) || t.parts.size() != 2) return i;
    if (t.parts[1].compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0) return i;
    t.role = use == TableUse::Insert ? NameRole::InsertTarget : NameRole::Table;
    const size_t j = i + 1;
    if (j < nodes.size() && nodes[j].isWord("AS")) return j + 1 < nodes.size() ? j + 1 : j;
    const bool explicitAlias = j < nodes.size() && ((nodes[j].kind == NodeKind::Word && !endsTableRef(nodes[j].text)) ||
                                                    nodes[j].kind == NodeKind::Quoted);
    // UPDATE, DELETE and INSERT targets take their alias after AS only.
    if (explicitAlias) {
        if (use == TableUse::From) return j;
        nodes.insert(nodes.begin() + j, word(QStringLiteral("AS")));
        return j + 1;
    }
    if (use == TableUse::Insert) return i;
    // Taken before the inserts, which may move the nodes and leave t dangling.
    const QString alias = upperPart(t.parts[1]);
    size_t at = j;
    if (use == TableUse::Target) nodes.insert(nodes.begin() + at++, word(QStringLiteral("AS")));
    nodes.insert(nodes.begin() + at, word(alias));
    return at;
}

// Works on the items in [from, to) and returns the new end, moved by one for each alias inserted.
// Commas inside calls are within groups, so the ones seen here separate items.
size_t Walker::selectList(Nodes& nodes, size_t from, size_t to) {
    size_t a = from;
    bool hintsOpen = true;
    while (a < to) {
        size_t b = a;
        while (b < to && !nodes[b].isOp(",")) ++b;
        if (b > a) {
            size_t exprEnd = b;
            bool aliased = false;
            if (b - a >= 2) {
                const Node& last = nodes[b - 1];
                const Node& prev = nodes[b - 2];
                const bool aliasWord = (last.kind == NodeKind::Word && !last.isWord("END") && !last.isWord("NULL")) ||
                                       last.kind == NodeKind::Quoted;
                // A last word or quoted name is an alias only if no operator stands before it: A B
                // has the alias B, A + B has none. END and NULL close an expression and are
                // excluded above.
                if (aliasWord && prev.kind != NodeKind::Op) {
                    aliased = true;
                    exprEnd = prev.isWord("AS") ? b - 2 : b - 1;
                }
            }
            const bool star = b - a == 1 && (nodes[a].isOp("*") ||
                                             (nodes[a].kind == NodeKind::Name && nodes[a].parts.last() == QLatin1String("*")));
            QString name;  // the column's name as the result gives it
            if (aliased) {
                const Node& alias = nodes[b - 1];
                // Strips the outer quotes and turns doubled inner ones back into one.
                name = alias.kind == NodeKind::Quoted ? alias.text.mid(1, alias.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""))
                                                      : alias.text;
            }
            // COUNT(*) is two nodes, the word and its group. With a = 0 and b = 2 the alias
            // "COUNT(*)" goes in at 2, b becomes 3 and to grows by one, so the next item starts
            // after the comma at 4.
            if (!aliased && !star && !(b - a == 1 && plainColumn(nodes[a]))) {
                name = oracleColumnName(nodes, a, b);
                Node alias = raw(quotedAlias(name));
                alias.kind = NodeKind::Quoted;
                nodes.insert(nodes.begin() + b, std::move(alias));
                ++b;
                ++to;
            }
            // After a * the positions of the columns are unknown: no hints from there on.
            if (star) hintsOpen = false;
            // exprEnd was set before any insertion and leaves out a written alias, so the hint
            // judges the expression alone.
            if (kind == StatementKind::Query && hintsOpen) out.columnHints.push_back(hintOf(nodes, a, exprEnd));
            if (kind == StatementKind::Query && hintsOpen && target == Target::Postgres)
                out.columnNames.push_back(name.toUtf8().size() > 63 ? name : QString());
        }
        a = b + 1;
    }
    return to;
}

// Starts at the first node after BY and returns the index just past the list. A DESC, B becomes A
// DESC NULLS FIRST, B NULLS LAST; an item that states its placement is kept. SQLite by itself
// sorts nulls as the smallest value, the opposite of Oracle.
size_t Walker::orderBy(Nodes& nodes, size_t start) {
    size_t i = start;
    for (;;) {
        const size_t a = i;
        while (i < nodes.size() && !nodes[i].isOp(",") && !endsOrderBy(nodes[i])) visit(nodes[i++]);
        if (i > a) {
            const Node& last = nodes[i - 1];
            const bool given = i - a >= 2 && nodes[i - 2].isWord("NULLS") && (last.isWord("FIRST") || last.isWord("LAST"));
            if (!given) {
                const bool desc = last.isWord("DESC");
                nodes.insert(nodes.begin() + i, word(QStringLiteral("NULLS")));
                nodes.insert(nodes.begin() + i + 1, word(desc ? QStringLiteral("FIRST") : QStringLiteral("LAST")));
                i += 2;
            }
        }
        if (i < nodes.size() && nodes[i].isOp(",")) {
            ++i;
            continue;
        }
        return i;
    }
}

// OFFSET m ROWS / FETCH FIRST|NEXT n ROWS ONLY -> LIMIT n OFFSET m.
size_t Walker::limit(Nodes& nodes, size_t start) {
    // OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY fills offset with 10 and count with 5 and gives LIMIT
    // 5 OFFSET 10. The result is the index just past the replacement.
    size_t j = start;
    Nodes offset, count;
    auto until = [&](Nodes& into) {
        // Collects the nodes up to ROW or ROWS and reports whether that word was found. Without it
        // this is not Oracle's clause, and the caller steps over the word, leaving the clause in
        // place.
        while (j < nodes.size() && !nodes[j].isWord("ROW") && !nodes[j].isWord("ROWS")) {
            if (nodes[j].isWord("PERCENT")) unsupported(QStringLiteral("FETCH ... PERCENT não suportado"));
            visit(nodes[j]);
            into.push_back(nodes[j++]);
        }
        return j < nodes.size();
    };
    bool any = false;
    if (nodes[j].isWord("OFFSET")) {
        ++j;
        if (!until(offset)) return start + 1;
        ++j;
        any = true;
    }
    if (j < nodes.size() && nodes[j].isWord("FETCH")) {
        if (j + 1 >= nodes.size() || !(nodes[j + 1].isWord("FIRST") || nodes[j + 1].isWord("NEXT"))) return any ? j : start + 1;
        j += 2;
        if (!until(count)) return start + 1;
        ++j;
        if (j < nodes.size() && nodes[j].isWord("WITH")) unsupported(QStringLiteral("FETCH ... WITH TIES não suportado"));
        if (j < nodes.size() && nodes[j].isWord("ONLY")) ++j;
        // FETCH FIRST ROW ONLY has no number and means one row.
        if (count.empty()) count.push_back(raw(QStringLiteral("1")));
        any = true;
    }
    if (!any) return start + 1;
    Nodes repl;
    repl.push_back(word(QStringLiteral("LIMIT"), nodes[start].pre));
    // An OFFSET alone still needs a LIMIT in SQLite, where -1 means no limit; PostgreSQL writes
    // that as ALL.
    if (count.empty()) count.push_back(raw(target == Target::Postgres ? QStringLiteral("ALL") : QStringLiteral("-1")));
    if (count.front().pre.isEmpty()) count.front().pre = QStringLiteral(" ");
    for (Node& n : count) repl.push_back(std::move(n));
    if (!offset.empty()) {
        repl.push_back(word(QStringLiteral("OFFSET")));
        if (offset.front().pre.isEmpty()) offset.front().pre = QStringLiteral(" ");
        for (Node& n : offset) repl.push_back(std::move(n));
    }
    nodes.erase(nodes.begin() + start, nodes.begin() + j);
    nodes.insert(nodes.begin() + start, repl.begin(), repl.end());
    return start + repl.size();
}

// SQLite locks the whole file when it writes, so FOR UPDATE has nothing left to do.
void Walker::dropForUpdate(Nodes& nodes, size_t start) {
    // Everything from FOR to the end goes, but comments written before those nodes are gathered
    // and kept on an empty node.
    QString comments;
    for (size_t k = start; k < nodes.size(); ++k)
        if (!nodes[k].pre.trimmed().isEmpty()) comments += nodes[k].pre;
    nodes.erase(nodes.begin() + start, nodes.end());
    if (!comments.isEmpty()) nodes.push_back(raw(QString(), comments));
}

// PostgreSQL locks the rows: FOR UPDATE [OF a.col, ...] [NOWAIT | SKIP LOCKED] stays, OF naming
// the tables (aliases) of the columns; a column without its table locks every table of the
// query. WAIT n gives way to the session's lock time-out.
void Walker::keepForUpdate(Nodes& nodes, size_t start) {
    size_t k = start + 2;
    if (k < nodes.size() && nodes[k].isWord("OF")) {
        QStringList tables;
        bool all = false;
        size_t j = k + 1;
        for (; j < nodes.size(); ++j) {
            const Node& n = nodes[j];
            if (n.isOp(",")) continue;
            if (n.kind == NodeKind::Name && n.parts.size() == 2) {
                const QString t = upperPart(n.parts[0]);
                if (!tables.contains(t)) tables << t;
            } else if (n.kind == NodeKind::Word && !n.isWord("NOWAIT") && !n.isWord("WAIT") && !n.isWord("SKIP")) {
                all = true;
            } else {
                break;
            }
        }
        nodes.erase(nodes.begin() + k, nodes.begin() + j);
        if (!all && !tables.isEmpty()) {
            nodes.insert(nodes.begin() + k, word(QStringLiteral("OF")));
            nodes.insert(nodes.begin() + k + 1, raw(tables.join(QStringLiteral(", "))));
            k += 2;
        }
    }
    // The bound covers a WAIT at the very end with no number after it.
    if (k < nodes.size() && nodes[k].isWord("WAIT")) nodes.erase(nodes.begin() + k, nodes.begin() + std::min(nodes.size(), k + 2));
}

// Walks one nesting level from left to right, with clause recording which part of the statement it
// is in. Groups are visited recursively, so words inside parentheses do not disturb the state of
// this level.
void Walker::level(Nodes& nodes, bool query, bool outer) {
    enum class Clause { None, Select, From, Update, Set, Delete, Insert, Other };
    Clause clause = Clause::None;
    // expectTable means the next name is a table, setItem that the next node is a column being
    // assigned. firstSelect limits aliases and hints to the first branch of a UNION, which names
    // the result's columns.
    bool expectTable = false, setItem = false, firstSelect = true;
    TableUse use = TableUse::From;
    size_t selStart = npos;
    // Processes an open select list once its end is known. It takes the index by reference because
    // inserted aliases push the current word to the right.
    auto closeSelect = [&](size_t& i) {
        if (selStart != npos) i = selectList(nodes, selStart, i);
        selStart = npos;
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        // This reference must not be used after an insertion into nodes, closeSelect included,
        // since the vector may have moved its elements.
        Node& n = nodes[i];
        if (n.isGroup()) {
            // Covers SET (A, B) = (SELECT ...): the group on the left holds the targets. setItem
            // is cleared right after, so the group on the right is not marked.
            if (clause == Clause::Set && setItem)
                for (Node& k : n.kids)
                    if (k.kind == NodeKind::Name) k.role = NameRole::SetTarget;
            // PostgreSQL 15 names every subquery in FROM: one without an alias gets one.
            const bool derived = expectTable && target == Target::Postgres && startsQuery(n.kids);
            expectTable = setItem = false;
            visit(n);
            if (derived) {
                const size_t j = i + 1;
                const bool aliased = j < nodes.size() && (nodes[j].isWord("AS") || nodes[j].kind == NodeKind::Quoted ||
                                                          (nodes[j].kind == NodeKind::Word && !endsTableRef(nodes[j].text)));
                // Inner levels were visited just before, so nested subqueries take the lower
                // numbers. The inserted word is met next with expectTable off and is passed over.
                if (!aliased) nodes.insert(nodes.begin() + j, word(QStringLiteral("SUBCONSULTA_%1").arg(++derivedTables)));
            }
            continue;
        }
        const bool next2By = i + 1 < nodes.size() && nodes[i + 1].isWord("BY");
        if (!query) {
            // Outside a query only ORDER BY matters, as in OVER (ORDER BY ...). The index steps
            // back by one because the loop advances it again.
            if (n.isWord("ORDER") && next2By) i = orderBy(nodes, i + 2) - 1;
            continue;
        }
        if (n.kind == NodeKind::Word) {
            const QString& w = n.text;
            if (w == QLatin1String("SELECT")) {
                clause = Clause::Select;
                size_t j = i + 1;
                // UNIQUE is Oracle's synonym for DISTINCT. Both, and ALL, are skipped so that the
                // list starts at its first real item.
                if (j < nodes.size() && nodes[j].isWord("UNIQUE")) nodes[j].text = QStringLiteral("DISTINCT");
                if (j < nodes.size() && (nodes[j].isWord("DISTINCT") || nodes[j].isWord("ALL"))) ++j;
                if (outer && firstSelect) selStart = j;
                firstSelect = false;
                i = j - 1;
                continue;
            }
            if (w == QLatin1String("FROM")) {
                closeSelect(i);
                // In DELETE the table after FROM is the one changed, so its alias has to follow
                // AS.
                use = clause == Clause::Delete ? TableUse::Target : TableUse::From;
                clause = Clause::From;
                expectTable = true;
                continue;
            }
            if (w == QLatin1String("ORDER") && next2By) {
                closeSelect(i);
                i = orderBy(nodes, i + 2) - 1;
                clause = Clause::Other;
                continue;
            }
            if (w == QLatin1String("WHERE") || w == QLatin1String("GROUP") || w == QLatin1String("HAVING") ||
                w == QLatin1String("UNION") || w == QLatin1String("MINUS") || w == QLatin1String("INTERSECT") ||
                w == QLatin1String("EXCEPT") || w == QLatin1String("VALUES")) {
                closeSelect(i);
                clause = Clause::Other;
                expectTable = false;
                continue;
            }
            if (w == QLatin1String("JOIN") && clause == Clause::From) {
                expectTable = true;
                continue;
            }
            if ((w == QLatin1String("ON") || w == QLatin1String("USING")) && clause == Clause::From) {
                expectTable = false;
                continue;
            }
            // Only a leading UPDATE starts this clause; the one in FOR UPDATE comes after other
            // clauses and is handled below.
            if (w == QLatin1String("UPDATE") && clause == Clause::None) {
                clause = Clause::Update;
                use = TableUse::Target;
                expectTable = true;
                continue;
            }
            if (w == QLatin1String("SET") && clause == Clause::Update) {
                clause = Clause::Set;
                setItem = true;
                continue;
            }
            if (w == QLatin1String("DELETE") && clause == Clause::None) {
                // Oracle allows DELETE without FROM.
                if (i + 1 >= nodes.size() || !nodes[i + 1].isWord("FROM"))
                    nodes.insert(nodes.begin() + i + 1, word(QStringLiteral("FROM")));
                // The FROM, written or just inserted, is the next word met, and this clause makes
                // its table a target.
                clause = Clause::Delete;
                continue;
            }
            if (w == QLatin1String("INSERT")) {
                clause = Clause::Insert;
                continue;
            }
            if (w == QLatin1String("INTO") && clause == Clause::Insert) {
                use = TableUse::Insert;
                expectTable = true;
                continue;
            }
            if (w == QLatin1String("FOR") && i + 1 < nodes.size() && nodes[i + 1].isWord("UPDATE")) {
                closeSelect(i);
                if (target == Target::Postgres) keepForUpdate(nodes, i);
                else dropForUpdate(nodes, i);
                // FOR UPDATE has been dealt with up to its end, so nothing more is walked at this
                // level.
                break;
            }
            if (w == QLatin1String("FETCH") || w == QLatin1String("OFFSET")) {
                closeSelect(i);
                i = limit(nodes, i) - 1;
                continue;
            }
        }
        if (n.isOp(",")) {
            // Each comma at this level of FROM brings another table, and each one in SET another
            // column.
            if (clause == Clause::From) expectTable = true;
            if (clause == Clause::Set) setItem = true;
            continue;
        }
        if (clause == Clause::Set && setItem) {
            if (n.kind == NodeKind::Name) n.role = NameRole::SetTarget;
            // Used up by the first node of the assignment, so names to the right of the equals
            // sign are not taken as targets.
            setItem = false;
        }
        if (expectTable && (n.kind == NodeKind::Name || n.kind == NodeKind::Word || n.kind == NodeKind::Quoted)) {
            expectTable = false;
            i = tableRef(nodes, i, use);
        }
    }
    // A list can still be open here, as in SELECT 1 without FROM.
    size_t end = nodes.size();
    closeSelect(end);
}

}  // namespace

void markClauses(Tree& tree, StatementKind kind, Translation& out, Target target) {
    Walker w{kind, out, target};
    // In INSERT, UPDATE and DELETE the outer flag is off, so a SELECT inside them gets neither
    // aliases nor hints.
    w.level(tree.top, true, kind == StatementKind::Query);
}

// --- column hints ---

namespace {

// Declared ahead because numericTerm and isDate call each other.
bool isDate(const Nodes& nodes, size_t a, size_t b);

size_t firstArgEnd(const Nodes& kids) {
    // Keeps a format argument out of the test: for TRUNC(D, 'MM') the range ends at the comma.
    size_t k = 0;
    while (k < kids.size() && !kids[k].isOp(",")) ++k;
    return k;
}

// True for a run of numbers, parameters, * and /, and groups that are not dates. A column name
// fails, since its type is not known here; an empty run fails as well.
bool numericTerm(const Nodes& nodes, size_t a, size_t b) {
    if (a >= b) return false;
    for (size_t k = a; k < b; ++k) {
        const Node& n = nodes[k];
        const bool ok = n.kind == NodeKind::Number || n.kind == NodeKind::Param ||
                        (n.kind == NodeKind::Op && (n.isOp("*") || n.isOp("/"))) ||
                        (n.isGroup() && !isDate(n.kids, 0, n.kids.size()));
        if (!ok) return false;
    }
    return true;
}

// Judges from the text alone and answers true only for recognised forms, so false means not
// evidently a date.
bool isDate(const Nodes& nodes, size_t a, size_t b) {
    if (b <= a) return false;
    const size_t len = b - a;
    const Node& f = nodes[a];
    if (len == 1 && f.isGroup()) return isDate(f.kids, 0, f.kids.size());
    if (len == 1) return f.isWord("SYSDATE");
    if (len == 2 && f.isWord("DATE") && nodes[a + 1].kind == NodeKind::String) return true;
    if (len == 2 && nodes[a + 1].isGroup()) {
        if (f.isWord("TO_DATE") || f.isWord("ADD_MONTHS") || f.isWord("LAST_DAY") || f.isWord("NEXT_DAY")) return true;
        if (f.isWord("TRUNC") || f.isWord("ROUND")) {
            const Nodes& kids = nodes[a + 1].kids;
            return isDate(kids, 0, firstArgEnd(kids));
        }
        return false;
    }
    // Splits at the last + or -, as these group from the left. SYSDATE + 1 - 2/24 splits at the
    // minus: 2/24 is numeric, and SYSDATE + 1 splits again into a date and a number, so it is a
    // date. SYSDATE - TO_DATE(...) has no numeric right side and is not one, being a count of
    // days.
    for (size_t k = b - 1; k > a; --k) {
        if (nodes[k].isOp("+") || nodes[k].isOp("-")) return isDate(nodes, a, k) && numericTerm(nodes, k + 1, b);
    }
    return false;
}

}  // namespace

FieldType hintOf(const Nodes& nodes, size_t from, size_t to) {
    return isDate(nodes, from, to) ? FieldType::DateTime : FieldType::Unknown;
}

}  // namespace db::dialect::detail
