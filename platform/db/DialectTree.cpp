/*
 * Turns a token list into a tree of parenthesised groups and writes such a tree back out as SQL.
 * buildTree nests the tokens and folds dotted names into single nodes; passes may then edit the
 * nodes, and emitSql walks them, numbering the parameters. A node keeps two strings: text is what
 * emitSql prints and orig is what the source said, so sourceText still gives the old wording after
 * a pass has changed text. A merged name leaves here with text empty, so it has to be filled
 * before emitSql runs.
 */
#include "platform/db/DialectTree.h"

#include <QHash>

#include "platform/core/Exceptions.h"

namespace db::dialect::detail {

using sql::TokenKind;

void unsupported(const QString& what) { throw core::EDatabaseError(0, what); }

Node word(const QString& upperText, const QString& pre) {
    Node n;
    n.kind = NodeKind::Word;
    n.pre = pre;
    n.text = n.orig = upperText;
    n.inserted = true;
    return n;
}

Node raw(const QString& text, const QString& pre) {
    Node n;
    n.kind = NodeKind::Raw;
    n.pre = pre;
    n.text = n.orig = text;
    n.inserted = true;
    return n;
}

// Unlike word and raw, a group is not marked inserted, so sourceText prints its parentheses
// whoever made it.
Node group(Nodes kids, const QString& pre) {
    Node n;
    n.kind = NodeKind::Group;
    n.pre = pre;
    n.kids = std::move(kids);
    return n;
}

namespace {

Node leaf(const sql::Token& t, QString&& pre) {
    Node n;
    n.pre = std::move(pre);
    n.orig = t.text;
    switch (t.kind) {
    // Upper case lets isWord match keywords however they were typed; orig keeps the spelling for
    // sourceText.
    case TokenKind::Identifier: n.kind = NodeKind::Word; n.text = t.text.toUpper(); break;
    case TokenKind::QuotedIdentifier: n.kind = NodeKind::Quoted; n.text = t.text; break;
    case TokenKind::String: n.kind = NodeKind::String; n.text = t.text; break;
    case TokenKind::Number: n.kind = NodeKind::Number; n.text = t.text; break;
    case TokenKind::Parameter: n.kind = NodeKind::Param; n.text = t.paramName(); break;
    default: n.kind = NodeKind::Op; n.text = t.text; break;
    }
    return n;
}

bool namePart(const Node& n) { return n.kind == NodeKind::Word || n.kind == NodeKind::Quoted; }

// Keeps only the comments of trivia found inside a dotted name.
QString commentsOf(const QString& trivia) { return trivia.trimmed().isEmpty() ? QString() : trivia; }

// Folds "S . T . C" (five nodes) into one Name node with the parts S, T and C, going into groups
// as well. The list is rebuilt in out, since merging shortens it.
void mergeNames(Nodes& nodes) {
    Nodes out;
    out.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.isGroup()) {
            mergeNames(n.kids);
            out.push_back(std::move(n));
            continue;
        }
        // Reached when no dotted name has consumed the "@", as in T@MASTER: T has no dot, so it
        // was pushed alone. Both outcomes raise.
        if (n.isOp("@")) {
            // A link after anything but a schema-qualified name.
            const QString link = i + 1 < nodes.size() ? nodes[i + 1].orig : QString();
            if (link.toUpper() != QLatin1String(kMasterLink))
                throw core::EDatabaseError(2019, QStringLiteral("Database link desconhecido: ") + link);
            unsupported(QStringLiteral("database link em nome sem esquema (@%1)").arg(link));
        }
        if (!namePart(n) || i + 2 >= nodes.size() || !nodes[i + 1].isOp(".")) {
            out.push_back(std::move(n));
            continue;
        }
        Node name;
        name.kind = NodeKind::Name;
        name.pre = std::move(n.pre);
        name.parts << n.orig;
        name.orig = n.orig;
        size_t j = i;
        // j stays on the last part taken, and a step needs both a dot and a part after it. A "*"
        // can only end a name.
        while (j + 2 < nodes.size() && nodes[j + 1].isOp(".") &&
               (namePart(nodes[j + 2]) || nodes[j + 2].isOp("*"))) {
            name.pre += commentsOf(nodes[j + 1].pre) + commentsOf(nodes[j + 2].pre);
            name.parts << nodes[j + 2].orig;
            name.orig += QLatin1Char('.') + nodes[j + 2].orig;
            j += 2;
            if (nodes[j].isOp("*")) break;
        }
        // The dot was followed by something that cannot be a name part, so n goes out unmerged.
        // Its pre was moved into name above and must be handed back.
        if (name.parts.size() == 1) {
            n.pre = std::move(name.pre);
            out.push_back(std::move(n));
            continue;
        }
        if (j + 1 < nodes.size() && nodes[j + 1].isOp("@")) {
            if (j + 2 >= nodes.size() || nodes[j + 2].kind != NodeKind::Word)
                unsupported(QStringLiteral("database link sem nome depois de %1@").arg(name.orig));
            const QString link = nodes[j + 2].text;
            if (link != QLatin1String(kMasterLink))
                throw core::EDatabaseError(2019, QStringLiteral("Database link desconhecido: ") + nodes[j + 2].orig);
            name.link = link;
            name.orig += QLatin1Char('@') + link;
            j += 2;
        }
        out.push_back(std::move(name));
        i = j;
    }
    nodes = std::move(out);
}

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Parameter name -> its ?n number, and the engine's mark before the number.
struct ParamNumbers : QHash<QString, int> {
    QChar mark = QLatin1Char('?');
};

void emitNodes(const Nodes& nodes, const ParamNumbers& params, QString& out);

// Where no whitespace was recorded, a space is added only if two word characters would otherwise
// fuse: "SELECT" then "A" needs one, "(" then "A" does not.
void emitText(const QString& pre, const QString& text, QString& out) {
    if (pre.isEmpty()) {
        if (!out.isEmpty() && !text.isEmpty() && wordChar(out.back()) && wordChar(text.front()))
            out += QLatin1Char(' ');
    } else {
        out += pre;
    }
    out += text;
}

void emitNode(const Node& n, const ParamNumbers& params, QString& out) {
    switch (n.kind) {
    case NodeKind::Group:
        emitText(n.pre, QStringLiteral("("), out);
        emitNodes(n.kids, params, out);
        out += n.closePre;
        out += QLatin1Char(')');
        break;
    case NodeKind::Param:
        // text holds the parameter's name here. A name that paramNames lacks would look up as 0,
        // so the list must cover the tree's parameters.
        emitText(n.pre, params.mark + QString::number(params.value(n.text)), out);
        break;
    default: emitText(n.pre, n.text, out); break;
    }
}

void emitNodes(const Nodes& nodes, const ParamNumbers& params, QString& out) {
    for (const Node& n : nodes) emitNode(n, params, out);
}

void appendSource(const Node& n, QString& out) {
    if (n.inserted) return;
    if (n.isGroup()) {
        out += QLatin1Char('(');
        for (const Node& k : n.kids) appendSource(k, out);
        out += QLatin1Char(')');
    } else {
        out += n.orig;
    }
}

}  // namespace

Tree buildTree(const std::vector<sql::Token>& tokens) {
    Tree tree;
    // Pointers to the open child lists, innermost last. They stay valid because a parent list gets
    // no new node while one of its groups is open, so it cannot reallocate.
    std::vector<Nodes*> levels{&tree.top};
    QString pending;
    for (const sql::Token& t : tokens) {
        if (t.kind == TokenKind::Whitespace || t.kind == TokenKind::Comment) {
            pending += t.text;
        } else if (t.isOp("(")) {
            levels.back()->push_back(group({}, std::move(pending)));
            levels.back()->back().orig = QStringLiteral("(");
            levels.push_back(&levels.back()->back().kids);
            // group takes pre by const reference, so the move above only copies. Without this
            // clear, the first child would repeat the same whitespace.
            pending.clear();
        } else if (t.isOp(")")) {
            if (levels.size() == 1)
                throw core::EDatabaseError(907, QStringLiteral("ORA-00907: parêntese direito sem o esquerdo"));
            levels.pop_back();
            // After the pop, the last node of the current level is the group being closed.
            levels.back()->back().closePre = std::move(pending);
            pending.clear();
        } else {
            levels.back()->push_back(leaf(t, std::move(pending)));
            pending.clear();
        }
    }
    if (levels.size() != 1) throw core::EDatabaseError(907, QStringLiteral("ORA-00907: falta parêntese direito"));
    tree.tail = std::move(pending);
    mergeNames(tree.top);
    return tree;
}

QString sourceText(const Nodes& nodes, size_t from, size_t to) {
    QString s;
    for (size_t i = from; i < to && i < nodes.size(); ++i) appendSource(nodes[i], s);
    return s;
}

QString emitSql(const Tree& tree, const QStringList& paramNames, QChar mark) {
    ParamNumbers numbers;
    numbers.mark = mark;
    numbers.reserve(paramNames.size());
    // Numbers start at 1: for the names A, B, parameter B prints as ?2, or $2 with the mark '$'. A
    // repeated name keeps its last position.
    for (int i = 0; i < paramNames.size(); ++i) numbers.insert(paramNames[i], i + 1);
    QString out;
    emitNodes(tree.top, numbers, out);
    out += tree.tail;
    return out;
}

}  // namespace db::dialect::detail
