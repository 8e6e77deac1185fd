// Expression pass: names, server functions and pseudo-columns, literals,
// division, TRIM forms; then || into ORA_CONCAT(...).
#include "platform/db/DialectTree.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>
#include <QSet>

namespace db::dialect::detail {

namespace {

// Rewrites the names, literals, operators and || chains of a node tree into the SQL of the target
// database. rewriteExpressions walks the lists and changes node text in place, with resolveName
// choosing the form of each name from its role, schema, link and whether a group follows.
// rewriteConcat then rebuilds the lists that contain ||, innermost groups first, through Concat.
// nextvalOncePerRow matches the text resolveName writes for sequences, so it needs
// rewriteExpressions to have run.
bool quotedPart(const QString& p) { return p.startsWith(QLatin1Char('"')); }

// Part as an identifier: upper case when unquoted, contents when quoted.
QString identOf(const QString& p) {
    if (!quotedPart(p)) return p.toUpper();
    // Drops the outer quotes and undoubles the inner ones: "a""b" gives a"b.
    return p.mid(1, p.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

// For schema S and table emp, SQLite gets the single identifier "S.EMP", with the dot inside the
// quotes, while Postgres gets S."EMP". The schema stays unquoted there, so Postgres folds it to
// lower case.
QString objectText(const QString& schema, const QString& namePart, Target target, bool ddl = false) {
    QString name = identOf(namePart);
    // identOf undoubled the quotes, so they are doubled again before the name goes back between
    // quotes.
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // A session's own rows: its copy of the table in its temporary schema (DDL names the table itself).
    if (target == Target::Postgres && !ddl && isSessionTable(schema + QLatin1Char('.') + name))
        return QLatin1String("pg_temp.\"") + name + QLatin1Char('"');
    if (target == Target::Postgres) return schema + QLatin1String(".\"") + name + QLatin1Char('"');
    return QLatin1Char('"') + schema + QLatin1Char('.') + name + QLatin1Char('"');
}

QString sqlString(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Writes n.text from the parts of the name, which must not be empty. The order of the cases
// matters: sequences come first, then SET columns, then names without a known schema, so that
// everything below can rely on up[0] being a schema.
void resolveName(Node& n, bool call, Target target) {
    const QStringList& p = n.parts;
    const int size = static_cast<int>(p.size());
    QStringList up;
    for (const QString& s : p) up << identOf(s);
    // Left empty for a quoted last part, so a column written "NEXTVAL" is not taken for the
    // pseudo-column.
    const QString last = quotedPart(p.last()) ? QString() : up.last();
    const bool master = !n.link.isEmpty();
    // On the server the master database is a copy of each schema beside it, named SCHEMA_MASTER.
    const bool serverMaster = master && target == Target::Postgres;
    const QString masterSchema = serverMaster ? up[0] + QLatin1String("_MASTER") : QString();
    if (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")) {
        // The first part becomes the _MASTER schema, so it has to be a schema: with two parts it
        // would be the sequence itself.
        if (serverMaster && size < 3) unsupported(QStringLiteral("database link fora de tabela ou sequência: %1").arg(n.orig));
        const QString seq = serverMaster ? QStringList(QStringList{masterSchema} + up.mid(1, size - 2)).join(QLatin1Char('.'))
                                         : QStringList(up.mid(0, size - 1)).join(QLatin1Char('.'));
        // S.SEQ.NEXTVAL over a link becomes ORA_NEXTVAL('S_MASTER.SEQ') on Postgres and
        // ORA_NEXTVAL_MASTER('S.SEQ') on SQLite. All values go into one arg() call, so a % in a
        // name is not read as a place marker.
        n.text = QStringLiteral("ORA_%1%2(%3)").arg(last, master && !serverMaster ? QStringLiteral("_MASTER") : QString(), sqlString(seq));
        return;
    }
    QStringList written;  // parts as SQLite reads them
    for (const QString& s : p) written << (quotedPart(s) || s == QLatin1String("*") ? s : s.toUpper());
    // Neither target accepts a table qualifier on the assigned column of SET, so T.COL is cut to
    // COL.
    if (n.role == NameRole::SetTarget) {
        n.text = written.last();
        return;
    }
    // A quoted first part is never looked up as a schema; such a name keeps its parts as written.
    const bool schema = !quotedPart(p[0]) && isSchemaName(up[0]);
    if (master && (!schema || n.role == NameRole::SetTarget))
        unsupported(QStringLiteral("database link fora de tabela ou sequência: %1").arg(n.orig));
    if (!schema) {
        n.text = written.join(QLatin1Char('.'));
        return;
    }
    // Has to come before the object case, which would write S.DUAL as a table of that schema.
    if (size == 2 && up[1] == QLatin1String("DUAL") && !quotedPart(p[1])) {
        n.text = QStringLiteral("DUAL");
        return;
    }
    const bool object = n.role == NameRole::Table || n.role == NameRole::InsertTarget || n.role == NameRole::DdlObject;
    if (object) {
        if (size != 2) unsupported(QStringLiteral("nome de objeto inválido: %1").arg(n.orig));
        if (master && n.role == NameRole::DdlObject) unsupported(QStringLiteral("DDL pelo database link: %1").arg(n.orig));
        // The master database is attached to the session under the link's name.
        n.text = serverMaster ? objectText(masterSchema, p[1], target, false)
                              : (master ? n.link + QLatin1Char('.') : QString()) +
                                    objectText(up[0], p[1], target, n.role == NameRole::DdlObject);
        return;
    }
    if (master) unsupported(QStringLiteral("database link fora de tabela ou sequência: %1").arg(n.orig));
    const QString qualified = up.join(QLatin1Char('.'));
    // Only the function name is written here; the arguments stay in the group that follows.
    if (call) {
        n.text = routineFunctionName(qualified);
        return;
    }
    // Oracle lets a function without arguments be called without parentheses, so they are added
    // here.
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
    // Plain TRIM(x) has no FROM in its own list and is left as it is. A FROM inside a nested
    // subquery sits in a group of its own and is not seen by this search.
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
    // Without a character to trim, a blank is used: TRIM(LEADING FROM x) becomes
    // ORA_TRIM_LEADING(' ', x).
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
        // A group right after the node is taken as its argument list.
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
            // A word after AS is a column alias, so AS USER keeps its name.
            const bool afterAs = i > 0 && nodes[i - 1].isWord("AS");
            if (!call && !afterAs && (n.text == QLatin1String("SYSDATE") || n.text == QLatin1String("USER") ||
                                      n.text == QLatin1String("UID") || n.text == QLatin1String("SESSIONTIMEZONE"))) {
                n.text = QLatin1String("ORA_") + n.text + QLatin1String("()");
            } else if (n.text == QLatin1String("MINUS")) {
                n.text = QStringLiteral("EXCEPT");
            } else if (n.text == QLatin1String("DATE") && i + 1 < nodes.size() && nodes[i + 1].kind == NodeKind::String) {
                n.text = QStringLiteral("ORA_DATE_LITERAL");
                // DATE '2024-01-31' becomes ORA_DATE_LITERAL('2024-01-31'). The group takes the
                // place of the string, so the list keeps its length and n stays valid.
                Node lit = std::move(nodes[i + 1]);
                lit.pre.clear();
                nodes[i + 1] = group(Nodes{std::move(lit)});
                // Skips the new group; otherwise the String case would turn the '' of DATE '' into
                // NULL.
                ++i;
            } else if (n.text == QLatin1String("TRIM") && call) {
                // Only rearranges the arguments: the loop reaches the group next and rewrites the
                // expressions inside it.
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

// Words that cannot begin an operand and so delimit a || chain. CASE and NULL are left out because
// both can start one. The lookup is exact and expects upper case.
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

bool unitStartNode(const Node& n) {
    switch (n.kind) {
    case NodeKind::Quoted: return !n.inserted;  // not a column alias given by the select list
    case NodeKind::Word: return !keyword(n.text);
    case NodeKind::Op: return false;
    // A raw comma separates arguments, such as the one rewriteTrim puts in, so it delimits
    // operands just like a comma operator.
    case NodeKind::Raw: return !n.text.isEmpty() && n.text != QLatin1String(",");
    default: return true;
    }
}

// CASE inside CASE: each level is one level deeper in the rewriting.
constexpr size_t kMaxCaseDepth = 255;
// The engine takes at most 127 arguments in a call: longer chains are folded.
constexpr size_t kMaxConcatOperands = 100;

// For each CASE of the list, the index of its END (found in one pass).
std::vector<size_t> caseEnds(const Nodes& nodes) {
    // A stack of open CASE positions pairs each END with the nearest one: for CASE CASE END END at
    // 0 to 3, ends[1] is 2 and ends[0] is 3. Entries of other nodes stay 0 and mean nothing.
    std::vector<size_t> ends(nodes.size(), 0), open;
    for (size_t k = 0; k < nodes.size(); ++k) {
        if (nodes[k].isWord("CASE")) {
            // Also bounds the recursion between move and level, which goes one step deeper for
            // each nested CASE.
            if (open.size() >= kMaxCaseDepth)
                throw core::EDatabaseError(
                    22813, QStringLiteral("ORA-22813: CASE aninhado em mais de %1 níveis").arg(kMaxCaseDepth));
            open.push_back(k);
        } else if (nodes[k].isWord("END") && !open.empty()) {
            ends[open.back()] = k;
            open.pop_back();
        }
    }
    if (!open.empty()) unsupported(QStringLiteral("CASE sem END"));
    return ends;
}

// The || chains of one list of nodes (a group's contents), written as ORA_CONCAT(...) calls
// into a new list. Each node is moved once; the insides of CASE ... END are a list of their
// own, where WHEN, THEN and ELSE delimit operands.
class Concat {
public:
    // The ends are found before anything is moved, while the CASE and END words can still be read.
    explicit Concat(Nodes& nodes) : nodes_(nodes), ends_(caseEnds(nodes)) {}

    // Can be used once only, since it leaves moved-from nodes in the source list.
    Nodes run() {
        Nodes out;
        out.reserve(nodes_.size());
        level(0, nodes_.size(), out);
        return out;
    }

private:
    bool unitStart(size_t i, size_t to) const { return i < to && unitStartNode(nodes_[i]); }

    // Index just past one unit: a whole CASE ... END, a name with its argument group, or a single
    // node, plus an OVER (...) after it. COUNT, its group, OVER and its group make one unit of
    // four nodes.
    size_t unitEnd(size_t i, size_t to) const {
        if (nodes_[i].isWord("CASE")) return ends_[i] + 1;
        size_t j = i + 1;
        const NodeKind k = nodes_[i].kind;
        if ((k == NodeKind::Word || k == NodeKind::Name || k == NodeKind::Raw) && j < to && nodes_[j].isGroup()) ++j;
        if (j + 1 < to && nodes_[j].isWord("OVER") && nodes_[j + 1].isGroup()) j += 2;
        return j;
    }

    // A unit and the units * and / bind to it.
    size_t operandEnd(size_t i, size_t to) const {
        // Takes 2 * n || 'x' as the operands 2 * n and 'x'. A * or / with no unit after it is left
        // outside the operand.
        size_t j = unitEnd(i, to);
        while (j + 1 < to && (nodes_[j].isOp("*") || nodes_[j].isOp("/")) && unitStart(j + 1, to)) j = unitEnd(j + 1, to);
        return j;
    }

    void move(size_t from, size_t to, Nodes& out) {
        for (size_t i = from; i < to; ++i) {
            out.push_back(std::move(nodes_[i]));
            // The word is read from out because nodes_[i] has already been moved from.
            if (out.back().isWord("CASE")) {
                // The inside is a range of its own without CASE and END, so its chains are
                // rewritten before END is added.
                level(i + 1, ends_[i], out);
                i = ends_[i] - 1;  // its END comes next
            }
        }
    }

    // Handles [from, to) from left to right, turning a || b || c into ORA_CONCAT(a, b, c) and
    // passing all else on in its order.
    void level(size_t from, size_t to, Nodes& out) {
        size_t i = from;
        while (i < to) {
            if (!unitStart(i, to)) {
                // A || that follows an operand is consumed by the chain loop below, so one met
                // here has nothing usable before it.
                if (nodes_[i].isOp("||")) unsupported(QStringLiteral("operador || sem operando à esquerda"));
                move(i, i + 1, out);
                ++i;
                continue;
            }
            size_t j = operandEnd(i, to);
            if (j >= to || !nodes_[j].isOp("||")) {
                move(i, j, out);
                i = j;
                continue;
            }
            // The space before the first operand goes to ORA_CONCAT, so the arguments start right
            // after the parenthesis.
            const QString pre = std::move(nodes_[i].pre);
            nodes_[i].pre.clear();
            Nodes args;
            std::vector<size_t> commas;  // where each operand after the first starts in args, less one
            move(i, j, args);
            while (j < to && nodes_[j].isOp("||")) {
                size_t k = j + 1;
                // The sign in a || -1 belongs to the right operand. k steps over it only to find
                // the unit; the move below starts at j + 1 and takes the sign along.
                if (k < to && (nodes_[k].isOp("-") || nodes_[k].isOp("+"))) ++k;
                if (!unitStart(k, to)) unsupported(QStringLiteral("operador || sem operando à direita"));
                const size_t e = operandEnd(k, to);
                const QString& opPre = nodes_[j].pre;
                commas.push_back(args.size());
                // What stands before the operator is kept only if it is more than white space.
                args.push_back(raw(QStringLiteral(","), opPre.trimmed().isEmpty() ? QString() : opPre));
                const size_t first = args.size();
                move(j + 1, e, args);
                if (args[first].pre.isEmpty()) args[first].pre = QStringLiteral(" ");
                j = e;
            }
            // 100 operands still go in one flat call; folding starts at 101.
            if (commas.size() + 1 > kMaxConcatOperands) args = folded(std::move(args), commas);
            out.push_back(raw(QStringLiteral("ORA_CONCAT"), pre));
            out.push_back(group(std::move(args)));
            i = j;
        }
    }

    // Arguments of a long chain in calls of at most kMaxConcatOperands each, nested as a
    // balanced tree (a || chain is associative).
    static Nodes folded(Nodes args, const std::vector<size_t>& commas) {
        // Splits at the recorded positions rather than by looking for commas, which relies on the
        // indexes being in ascending order.
        std::vector<Nodes> operands(1);
        for (size_t k = 0, c = 0; k < args.size(); ++k) {
            if (c < commas.size() && commas[c] == k) {
                operands.emplace_back();
                ++c;
                continue;
            }
            operands.back().push_back(std::move(args[k]));
        }
        // Each round packs up to 100 neighbours into one call, in order: 250 operands become calls
        // of 100, 100 and 50, and those 3 end the loop. 10001 operands take two rounds, to 101 and
        // then to 2.
        while (operands.size() > kMaxConcatOperands) {
            std::vector<Nodes> next;
            for (size_t k = 0; k < operands.size(); k += kMaxConcatOperands) {
                Nodes call;
                const size_t end = std::min(operands.size(), k + kMaxConcatOperands);
                for (size_t m = k; m < end; ++m) {
                    if (m > k) call.push_back(raw(QStringLiteral(","), QString()));
                    for (Node& n : operands[m]) call.push_back(std::move(n));
                }
                Nodes wrapped;
                wrapped.push_back(raw(QStringLiteral("ORA_CONCAT")));
                wrapped.push_back(group(std::move(call)));
                next.push_back(std::move(wrapped));
            }
            operands = std::move(next);
        }
        // What remains is joined by commas without a call around it, because level adds the outer
        // ORA_CONCAT.
        Nodes out;
        for (size_t m = 0; m < operands.size(); ++m) {
            if (m > 0) out.push_back(raw(QStringLiteral(","), QString()));
            for (Node& n : operands[m]) out.push_back(std::move(n));
        }
        return out;
    }

    // Its nodes are moved out one by one but the list is never resized, so the indexes in ends_
    // stay valid.
    Nodes& nodes_;
    const std::vector<size_t> ends_;
};

}  // namespace

namespace {
// In Oracle, each NEXTVAL of a sequence within one row yields the same number. The first call in
// reading order keeps advancing the sequence; later ones become ORA_CURRVAL and read that number.
// seen is shared with the nested groups, so a repeat is found at any depth.
void nextvalOnce(Nodes& nodes, QStringList& seen) {
    static const QRegularExpression next(QStringLiteral("^ORA_NEXTVAL(_MASTER)?\\((.*)\\)$"));
    for (Node& n : nodes) {
        if (n.isGroup()) nextvalOnce(n.kids, seen);
        if (n.kind != NodeKind::Name) continue;
        const auto m = next.match(n.text);
        if (!m.hasMatch()) continue;
        // The _MASTER part belongs to the key: the same sequence name with and without it counts
        // as two sequences.
        const QString key = m.captured(1) + m.captured(2);
        if (seen.contains(key)) n.text = QStringLiteral("ORA_CURRVAL%1(%2)").arg(m.captured(1), m.captured(2));
        else seen << key;
    }
}
}  // namespace

// seen starts empty on each call, so repeats are found only within the list passed in.
void nextvalOncePerRow(Nodes& nodes) {
    QStringList seen;
    nextvalOnce(nodes, seen);
}

// Oracle's || treats Null as ''. The operands are the runs between delimiters:
// commas, parentheses, keywords, comparisons and + or - (which bind looser here).
void rewriteConcat(Nodes& nodes) {
    // Groups come first, because Concat moves a group as one node and does not look inside it.
    for (Node& n : nodes)
        if (n.isGroup()) rewriteConcat(n.kids);
    bool any = false;
    for (const Node& n : nodes) any = any || n.isOp("||");
    // Lists without || are left untouched and also skip the CASE checks in caseEnds.
    if (any) nodes = Concat(nodes).run();
}

}  // namespace db::dialect::detail
