// Store pass: every value an INSERT ... VALUES, an INSERT ... SELECT or an UPDATE ... SET
// writes goes through ORA_STORE(value, 'TABLE', column), which converts it to the
// column's declared type as the server does when it stores a value.
#include "platform/db/DialectTree.h"

namespace db::dialect::detail {

namespace {

// Engine identifier of a written-out name node: "PALUN.CLAUSULA_IN" -> PALUN.CLAUSULA_IN.
QString identifier(const Node& n) {
    // A table of the master database has the same columns as the local one.
    const QString prefix = QLatin1String(kMasterLink) + QLatin1Char('.');
    const QString t = n.link.isEmpty() || !n.text.startsWith(prefix) ? n.text : n.text.mid(prefix.size());
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t;
}

bool nameNode(const Node& n) {
    return n.kind == NodeKind::Name || n.kind == NodeKind::Word || n.kind == NodeKind::Quoted;
}

QString sqlString(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// nodes[a, b) -> ORA_STORE(nodes[a, b), 'table', column)
void wrap(Nodes& nodes, size_t a, size_t b, const QString& table, const QString& columnArg) {
    if (b <= a || (b - a == 1 && nodes[a].isWord("NULL"))) return;
    Nodes inner(std::make_move_iterator(nodes.begin() + a), std::make_move_iterator(nodes.begin() + b));
    const QString pre = inner.front().pre;
    inner.front().pre.clear();
    inner.push_back(raw(QStringLiteral(","), QString()));
    inner.push_back(raw(sqlString(table)));
    inner.push_back(raw(QStringLiteral(","), QString()));
    inner.push_back(raw(columnArg));
    nodes.erase(nodes.begin() + a, nodes.begin() + b);
    nodes.insert(nodes.begin() + a, raw(QStringLiteral("ORA_STORE"), pre));
    nodes.insert(nodes.begin() + a + 1, group(std::move(inner)));
}

// Ends of the items of a list at its top level: the positions of the commas and the end.
std::vector<size_t> itemEnds(const Nodes& nodes, size_t from, size_t to) {
    std::vector<size_t> ends;
    for (size_t k = from; k < to; ++k)
        if (nodes[k].isOp(",")) ends.push_back(k);
    ends.push_back(to);
    return ends;
}

void wrapValues(Nodes& values, const QString& table, const QStringList& columns) {
    const std::vector<size_t> ends = itemEnds(values, 0, values.size());
    // Back to front, so that the positions ahead stay valid.
    for (size_t k = ends.size(); k-- > 0;) {
        const size_t a = k == 0 ? 0 : ends[k - 1] + 1;
        // Without a column list the value goes to the table's column at its position.
        const QString column = columns.isEmpty() ? QString::number(k)
                               : k < static_cast<size_t>(columns.size()) ? sqlString(columns[k])
                                                                           : QString();
        if (!column.isEmpty()) wrap(values, a, ends[k], table, column);
    }
}

bool startsQuery(const Nodes& kids) {
    if (kids.empty()) return false;
    if (kids[0].isGroup()) return startsQuery(kids[0].kids);
    return kids[0].isWord("SELECT") || kids[0].isWord("WITH");
}

// INSERT INTO t (cols) query -> INSERT INTO t (cols) WITH ORA_LINHAS(C1, ...) AS (query)
// SELECT ORA_STORE(C1, 't', 'col1'), ... FROM ORA_LINHAS: the query's columns by position,
// whatever their names, aliases or the query's shape (UNION, DISTINCT, *).
void insertQuery(Nodes& top, size_t i, const QString& table, const QStringList& columns) {
    size_t end = i;
    while (end < top.size() && !top[end].isWord("RETURNING") && !top[end].isOp(";")) ++end;
    if (end == i) return;
    Nodes query(std::make_move_iterator(top.begin() + i), std::make_move_iterator(top.begin() + end));
    const QString pre = query.front().pre;
    query.front().pre.clear();
    // A query already in parentheses is the group itself.
    if (query.size() == 1 && query.front().isGroup()) query = std::move(query.front().kids);
    QStringList names, stored;
    for (qsizetype k = 0; k < columns.size(); ++k) {
        names << QStringLiteral("C%1").arg(k + 1);
        stored << QStringLiteral("ORA_STORE(C%1, %2, %3)").arg(k + 1).arg(sqlString(table), sqlString(columns[k]));
    }
    Nodes repl;
    repl.push_back(raw(QStringLiteral("WITH ORA_LINHAS (%1) AS").arg(names.join(QStringLiteral(", "))), pre));
    repl.push_back(group(std::move(query), QStringLiteral(" ")));
    repl.push_back(raw(QStringLiteral("SELECT %1 FROM ORA_LINHAS").arg(stored.join(QStringLiteral(", ")))));
    top.erase(top.begin() + i, top.begin() + end);
    top.insert(top.begin() + i, std::make_move_iterator(repl.begin()), std::make_move_iterator(repl.end()));
}

// INSERT INTO t [AS x] [(cols)] VALUES (...)[, (...)]; INSERT INTO t (cols) query. An
// INSERT ... SELECT without a column list is left as it is.
void insertValues(Nodes& top, size_t i) {
    if (i + 1 >= top.size() || !nameNode(top[i])) return;
    const QString table = identifier(top[i]);
    ++i;
    if (i + 1 < top.size() && top[i].isWord("AS")) i += 2;
    QStringList columns;
    if (i < top.size() && top[i].isGroup()) {
        const Nodes& kids = top[i].kids;
        if (startsQuery(kids)) return;
        for (const Node& k : kids) {
            if (k.isOp(",")) continue;
            if (!nameNode(k)) return;
            columns << identifier(k).section(QLatin1Char('.'), -1);
        }
        ++i;
    }
    if (i < top.size() && !columns.isEmpty() && (top[i].isWord("SELECT") || top[i].isWord("WITH") ||
                                                 (top[i].isGroup() && startsQuery(top[i].kids)))) {
        insertQuery(top, i, table, columns);
        return;
    }
    if (i >= top.size() || !top[i].isWord("VALUES")) return;
    for (++i; i < top.size(); ++i) {
        if (top[i].isGroup()) wrapValues(top[i].kids, table, columns);
        else if (!top[i].isOp(",")) break;
    }
}

bool endsSetList(const Node& n) {
    return n.isWord("WHERE") || n.isWord("FROM") || n.isWord("ORDER") || n.isWord("LIMIT") || n.isWord("RETURNING") ||
           n.isOp(";");
}

// UPDATE t [AS x] SET col = expr, ...; a (a, b) = (SELECT ...) item is left as it is.
void updateSet(Nodes& top, size_t i) {
    if (i >= top.size() || !nameNode(top[i])) return;
    const QString table = identifier(top[i]);
    while (i < top.size() && !top[i].isWord("SET")) ++i;
    size_t end = ++i;
    while (end < top.size() && !endsSetList(top[end])) ++end;
    const std::vector<size_t> ends = itemEnds(top, i, end);
    for (size_t k = ends.size(); k-- > 0;) {
        const size_t a = k == 0 ? i : ends[k - 1] + 1;
        if (ends[k] - a < 3 || !nameNode(top[a]) || !top[a + 1].isOp("=")) continue;
        wrap(top, a + 2, ends[k], table, sqlString(identifier(top[a]).section(QLatin1Char('.'), -1)));
    }
}

}  // namespace

void wrapStoredValues(Tree& tree) {
    Nodes& top = tree.top;
    if (top.size() < 3) return;
    if (top[0].isWord("INSERT") && top[1].isWord("INTO")) insertValues(top, 2);
    else if (top[0].isWord("UPDATE")) updateSet(top, 1);
}

}  // namespace db::dialect::detail
