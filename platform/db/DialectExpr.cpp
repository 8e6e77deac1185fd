// Expression pass: names, server functions and pseudo-columns, literals,
// division, TRIM forms; then || into ORA_CONCAT(...).
#include "platform/db/DialectTree.h"

#include <QSet>

namespace db::dialect::detail {

namespace {

bool quotedPart(const QString& p) { return p.startsWith(QLatin1Char('"')); }

// Part as an identifier: upper case when unquoted, contents when quoted.
QString identOf(const QString& p) {
    if (!quotedPart(p)) return p.toUpper();
    return p.mid(1, p.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

QString objectText(const QString& schema, const QString& namePart, Target target) {
    QString name = identOf(namePart);
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (target == Target::Postgres) return schema + QLatin1String(".\"") + name + QLatin1Char('"');
    return QLatin1Char('"') + schema + QLatin1Char('.') + name + QLatin1Char('"');
}

QString sqlString(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

void resolveName(Node& n, bool call, Target target) {
    const QStringList& p = n.parts;
    const int size = static_cast<int>(p.size());
    QStringList up;
    for (const QString& s : p) up << identOf(s);
    const QString last = quotedPart(p.last()) ? QString() : up.last();
    if (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")) {
        const QString seq = QStringList(up.mid(0, size - 1)).join(QLatin1Char('.'));
        n.text = QStringLiteral("ORA_%1(%2)").arg(last, sqlString(seq));
        return;
    }
    QStringList written;  // parts as SQLite reads them
    for (const QString& s : p) written << (quotedPart(s) || s == QLatin1String("*") ? s : s.toUpper());
    if (n.role == NameRole::SetTarget) {
        n.text = written.last();
        return;
    }
    const bool schema = !quotedPart(p[0]) && isSchemaName(up[0]);
    if (!schema) {
        n.text = written.join(QLatin1Char('.'));
        return;
    }
    if (size == 2 && up[1] == QLatin1String("DUAL") && !quotedPart(p[1])) {
        n.text = QStringLiteral("DUAL");
        return;
    }
    const bool object = n.role == NameRole::Table || n.role == NameRole::InsertTarget || n.role == NameRole::DdlObject;
    if (object) {
        if (size != 2) unsupported(QStringLiteral("nome de objeto inválido: %1").arg(n.orig));
        n.text = objectText(up[0], p[1], target);
        return;
    }
    const QString qualified = up.join(QLatin1Char('.'));
    if (call) {
        n.text = routineFunctionName(qualified);
        return;
    }
    if (isRoutine(qualified)) {
        n.text = routineFunctionName(qualified) + QLatin1String("()");
        return;
    }
    if (size == 2) {
        n.text = objectText(up[0], p[1], target);
        return;
    }
    // SCHEMA.TABLE.COLUMN: the table is known by its own name as alias.
    n.text = QStringList(written.mid(1)).join(QLatin1Char('.'));
}

// TRIM(LEADING 'c' FROM x) -> ORA_TRIM_LEADING('c', x); TRIM('c' FROM x) -> ORA_TRIM_BOTH('c', x).
void rewriteTrim(Node& name, Nodes& kids) {
    size_t k = 0;
    QString mode = QStringLiteral("BOTH");
    if (!kids.empty() && (kids[0].isWord("LEADING") || kids[0].isWord("TRAILING") || kids[0].isWord("BOTH"))) {
        mode = kids[0].text;
        k = 1;
    }
    size_t from = k;
    while (from < kids.size() && !kids[from].isWord("FROM")) ++from;
    if (from >= kids.size()) {
        if (k == 1) unsupported(QStringLiteral("TRIM(%1 ...) sem FROM").arg(mode));
        return;
    }
    Nodes args(std::make_move_iterator(kids.begin() + k), std::make_move_iterator(kids.begin() + from));
    if (args.empty()) args.push_back(raw(QStringLiteral("' '"), QString()));
    args.front().pre.clear();
    args.push_back(raw(QStringLiteral(","), QString()));
    for (size_t i = from + 1; i < kids.size(); ++i) args.push_back(std::move(kids[i]));
    if (args.back().isOp(",")) unsupported(QStringLiteral("TRIM(... FROM) sem expressão"));
    if (args[args.size() - 1].pre.isEmpty()) args[args.size() - 1].pre = QStringLiteral(" ");
    kids = std::move(args);
    name.text = QLatin1String("ORA_TRIM_") + mode;
}

}  // namespace

void rewriteExpressions(Nodes& nodes, Target target) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        const bool call = i + 1 < nodes.size() && nodes[i + 1].isGroup();
        switch (n.kind) {
        case NodeKind::Group: rewriteExpressions(n.kids, target); break;
        case NodeKind::Name: resolveName(n, call, target); break;
        case NodeKind::String:
            if (n.text == QLatin1String("''")) n.text = QStringLiteral("NULL");  // the empty string is Null
            break;
        case NodeKind::Op:
            if (n.text == QLatin1String("/")) {
                // Oracle divides exactly; SQLite divides integers as integers.
                n.text = QStringLiteral("* 1.0 /");
                if (n.pre.isEmpty()) n.pre = QStringLiteral(" ");
            } else if (n.text == QLatin1String("::")) {
                n.text = QStringLiteral(":");
            } else if (n.text == QLatin1String("^=")) {
                n.text = QStringLiteral("<>");
            }
            break;
        case NodeKind::Word: {
            const bool afterAs = i > 0 && nodes[i - 1].isWord("AS");
            if (!call && !afterAs && (n.text == QLatin1String("SYSDATE") || n.text == QLatin1String("USER") ||
                                      n.text == QLatin1String("UID"))) {
                n.text = QLatin1String("ORA_") + n.text + QLatin1String("()");
            } else if (n.text == QLatin1String("MINUS")) {
                n.text = QStringLiteral("EXCEPT");
            } else if (n.text == QLatin1String("DATE") && i + 1 < nodes.size() && nodes[i + 1].kind == NodeKind::String) {
                n.text = QStringLiteral("ORA_DATE_LITERAL");
                Node lit = std::move(nodes[i + 1]);
                lit.pre.clear();
                nodes[i + 1] = group(Nodes{std::move(lit)});
                ++i;
            } else if (n.text == QLatin1String("TRIM") && call) {
                rewriteTrim(n, nodes[i + 1].kids);
            }
            break;
        }
        default: break;
        }
    }
}

// --- concatenation ---

namespace {

bool keyword(const QString& w) {
    static const QSet<QString> words{
        QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),     QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("AS"),        QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("END"),    QStringLiteral("WHEN"),      QStringLiteral("IS"),
        QStringLiteral("IN"),     QStringLiteral("LIKE"),   QStringLiteral("BETWEEN"),   QStringLiteral("ESCAPE"),
        QStringLiteral("GROUP"),  QStringLiteral("BY"),     QStringLiteral("ORDER"),     QStringLiteral("HAVING"),
        QStringLiteral("UNION"),  QStringLiteral("ALL"),    QStringLiteral("EXCEPT"),    QStringLiteral("INTERSECT"),
        QStringLiteral("ON"),     QStringLiteral("JOIN"),   QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
        QStringLiteral("INNER"),  QStringLiteral("OUTER"),  QStringLiteral("FULL"),      QStringLiteral("CROSS"),
        QStringLiteral("DISTINCT"), QStringLiteral("SET"),  QStringLiteral("VALUES"),    QStringLiteral("INTO"),
        QStringLiteral("ASC"),    QStringLiteral("DESC"),   QStringLiteral("NULLS"),     QStringLiteral("FIRST"),
        QStringLiteral("LAST"),   QStringLiteral("EXISTS"), QStringLiteral("OVER"),      QStringLiteral("PARTITION"),
        QStringLiteral("ROWS"),   QStringLiteral("RANGE"),  QStringLiteral("FETCH"),     QStringLiteral("OFFSET"),
        QStringLiteral("LIMIT"),  QStringLiteral("WITH"),   QStringLiteral("USING"),     QStringLiteral("ANY"),
        QStringLiteral("SOME"),   QStringLiteral("DEFAULT")};
    return words.contains(w);
}

bool unitStart(const Nodes& nodes, size_t i) {
    if (i >= nodes.size()) return false;
    const Node& n = nodes[i];
    switch (n.kind) {
    case NodeKind::Quoted: return !n.inserted;  // not a column alias given by the select list
    case NodeKind::Word: return !keyword(n.text);
    case NodeKind::Op: return false;
    case NodeKind::Raw: return !n.text.isEmpty() && n.text != QLatin1String(",");
    default: return true;
    }
}

size_t unitEnd(const Nodes& nodes, size_t i) {
    if (nodes[i].isWord("CASE")) {
        int depth = 0;
        for (size_t k = i; k < nodes.size(); ++k) {
            if (nodes[k].isWord("CASE")) ++depth;
            else if (nodes[k].isWord("END") && --depth == 0) return k + 1;
        }
        unsupported(QStringLiteral("CASE sem END"));
    }
    size_t j = i + 1;
    const NodeKind k = nodes[i].kind;
    if ((k == NodeKind::Word || k == NodeKind::Name || k == NodeKind::Raw) && j < nodes.size() && nodes[j].isGroup()) ++j;
    if (j + 1 < nodes.size() && nodes[j].isWord("OVER") && nodes[j + 1].isGroup()) j += 2;
    return j;
}

// A unit and the units * and / bind to it.
size_t operandEnd(const Nodes& nodes, size_t i) {
    size_t j = unitEnd(nodes, i);
    while (j + 1 < nodes.size() && (nodes[j].isOp("*") || nodes[j].isOp("/")) && unitStart(nodes, j + 1))
        j = unitEnd(nodes, j + 1);
    return j;
}

}  // namespace

namespace {

void concatLevel(Nodes& nodes);

// The insides of CASE ... END are a list of their own: WHEN, THEN and ELSE delimit operands.
void concatInsideCase(Nodes& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("CASE")) continue;
        const size_t end = unitEnd(nodes, i) - 1;
        Nodes inner(std::make_move_iterator(nodes.begin() + i + 1), std::make_move_iterator(nodes.begin() + end));
        concatLevel(inner);
        nodes.erase(nodes.begin() + i + 1, nodes.begin() + end);
        nodes.insert(nodes.begin() + i + 1, std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
        i += inner.size() + 1;
    }
}

void concatLevel(Nodes& nodes) {
    concatInsideCase(nodes);
    bool any = false;
    for (const Node& n : nodes) any = any || n.isOp("||");
    if (!any) return;
    Nodes out;
    out.reserve(nodes.size());
    size_t i = 0;
    while (i < nodes.size()) {
        if (!unitStart(nodes, i)) {
            if (nodes[i].isOp("||")) unsupported(QStringLiteral("operador || sem operando à esquerda"));
            out.push_back(std::move(nodes[i++]));
            continue;
        }
        size_t j = operandEnd(nodes, i);
        if (j >= nodes.size() || !nodes[j].isOp("||")) {
            for (; i < j; ++i) out.push_back(std::move(nodes[i]));
            continue;
        }
        const QString pre = std::move(nodes[i].pre);
        nodes[i].pre.clear();
        Nodes args;
        for (; i < j; ++i) args.push_back(std::move(nodes[i]));
        while (j < nodes.size() && nodes[j].isOp("||")) {
            size_t k = j + 1;
            if (k < nodes.size() && (nodes[k].isOp("-") || nodes[k].isOp("+"))) ++k;
            if (!unitStart(nodes, k)) unsupported(QStringLiteral("operador || sem operando à direita"));
            const size_t e = operandEnd(nodes, k);
            const QString& opPre = nodes[j].pre;
            args.push_back(raw(QStringLiteral(","), opPre.trimmed().isEmpty() ? QString() : opPre));
            const size_t first = args.size();
            for (size_t m = j + 1; m < e; ++m) args.push_back(std::move(nodes[m]));
            if (args[first].pre.isEmpty()) args[first].pre = QStringLiteral(" ");
            j = e;
        }
        out.push_back(raw(QStringLiteral("ORA_CONCAT"), pre));
        out.push_back(group(std::move(args)));
        i = j;
    }
    nodes = std::move(out);
}

}  // namespace

// Oracle's || treats Null as ''. The operands are the runs between delimiters:
// commas, parentheses, keywords, comparisons and + or - (which bind looser here).
void rewriteConcat(Nodes& nodes) {
    for (Node& n : nodes)
        if (n.isGroup()) rewriteConcat(n.kids);
    concatLevel(nodes);
}

}  // namespace db::dialect::detail
