// DDL: object names of CREATE/ALTER/DROP, column types and defaults.
#include "platform/db/DialectTree.h"

namespace db::dialect::detail {

namespace {

// Prepares the node tree of a CREATE, DROP or ALTER TABLE statement, editing it in place. The
// entry point markDdl reads the leading words by position, gives object names the DdlObject role
// and passes column definitions to columnDefs, which drops length units and parenthesises default
// expressions. Names get only a role here: resolveName reads it later when it writes their text,
// so this pass has to come first.
void markObject(Node& n) {
    if (n.kind == NodeKind::Name) n.role = NameRole::DdlObject;
}

// Tested only on nodes of the column list itself, so a comma inside a call's parentheses does not
// end the default. NULL ends it too: DEFAULT NULL leaves an empty run, which columnDefs skips.
bool endsDefault(const Node& n) {
    return n.isOp(",") || n.isWord("NOT") || n.isWord("NULL") || n.isWord("CONSTRAINT") || n.isWord("PRIMARY") ||
           n.isWord("UNIQUE") || n.isWord("CHECK") || n.isWord("REFERENCES") || n.isWord("ENABLE") ||
           n.isWord("DISABLE") || n.isWord("COLLATE");
}

// The run [a, b) must hold at least one node. A group passes because it already has its
// parentheses; -1 passes as a sign and a number.
bool literal(const Nodes& nodes, size_t a, size_t b) {
    if (b - a == 1) {
        const Node& n = nodes[a];
        return n.kind == NodeKind::Number || n.kind == NodeKind::String || n.isWord("NULL") || n.isGroup();
    }
    return b - a == 2 && (nodes[a].isOp("-") || nodes[a].isOp("+")) && nodes[a + 1].kind == NodeKind::Number;
}

// Column definitions (CREATE TABLE list, ALTER TABLE ADD).
void columnDefs(Nodes& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.isGroup()) {
            // VARCHAR2(60 BYTE), VARCHAR2(60 CHAR): the length is all SQLite keeps.
            Nodes& k = n.kids;
            if (k.size() >= 2 && (k.back().isWord("BYTE") || k.back().isWord("CHAR"))) k.pop_back();
            continue;
        }
        if (n.isWord("REFERENCES") && i + 1 < nodes.size()) markObject(nodes[i + 1]);
        if (!n.isWord("DEFAULT")) continue;
        const size_t a = i + 1;
        size_t b = a;
        while (b < nodes.size() && !endsDefault(nodes[b])) ++b;
        if (b == a || literal(nodes, a, b)) continue;
        // An expression default must be parenthesised: DEFAULT (ORA_SYSDATE()).
        Nodes inner(std::make_move_iterator(nodes.begin() + a), std::make_move_iterator(nodes.begin() + b));
        // The space before the expression moves to the new group, so it stands outside the
        // parenthesis.
        QString pre = inner.front().pre;
        inner.front().pre.clear();
        nodes.erase(nodes.begin() + a, nodes.begin() + b);
        nodes.insert(nodes.begin() + a, group(std::move(inner), pre.isEmpty() ? QStringLiteral(" ") : pre));
        // The group now fills index a and ++i goes on to the node that ended the default: with
        // DEFAULT at 2 and SYSDATE at 3, the scan resumes at 4.
        i = a;
    }
}

bool hasTopLevelComma(const Nodes& nodes) {
    for (const Node& n : nodes)
        if (n.isOp(",")) return true;
    return false;
}

}  // namespace

void markDdl(Tree& tree) {
    Nodes& t = tree.top;
    if (t.empty()) return;
    size_t i = 1;
    if (t[0].isWord("CREATE")) {
        // SQLite has no OR REPLACE; the server creates its views on a fresh schema.
        if (i + 1 < t.size() && t[i].isWord("OR") && t[i + 1].isWord("REPLACE")) t.erase(t.begin() + i, t.begin() + i + 2);
        // After the erase above, i is still 1 and points at the word that followed REPLACE.
        if (i < t.size() && (t[i].isWord("FORCE") || t[i].isWord("NOFORCE"))) t.erase(t.begin() + i);
        if (i < t.size() && t[i].isWord("UNIQUE")) ++i;
        if (i + 1 >= t.size()) return;
        if (t[i].isWord("TABLE")) {
            markObject(t[i + 1]);
            if (i + 2 < t.size() && t[i + 2].isGroup()) columnDefs(t[i + 2].kids);
        } else if (t[i].isWord("VIEW")) {
            markObject(t[i + 1]);
        } else if (t[i].isWord("INDEX")) {
            Node& index = t[i + 1];
            markObject(index);
            if (i + 3 < t.size() && t[i + 2].isWord("ON")) {
                Node& table = t[i + 3];
                markObject(table);
                // An index lives in the schema of its table.
                if (index.kind == NodeKind::Word && table.kind == NodeKind::Name && table.parts.size() == 2 &&
                    isSchemaName(table.parts[0].toUpper())) {
                    index.kind = NodeKind::Name;
                    // For IX ON S.T the parts become S and IX, so resolveName qualifies the index
                    // like its table.
                    index.parts = QStringList{table.parts[0], index.orig};
                    index.role = NameRole::DdlObject;
                }
            }
        }
        return;
    }
    if (t[0].isWord("DROP")) {
        if (i + 1 < t.size()) markObject(t[i + 1]);
        return;
    }
    if (t[0].isWord("ALTER") && i + 1 < t.size() && t[i].isWord("TABLE")) {
        markObject(t[i + 1]);
        for (size_t k = i + 2; k < t.size(); ++k) {
            if (!t[k].isWord("ADD") || k + 1 >= t.size()) continue;
            if (t[k + 1].isGroup()) {
                if (hasTopLevelComma(t[k + 1].kids))
                    unsupported(QStringLiteral("ALTER TABLE ADD de várias colunas não suportado: use um comando por coluna"));
                // The contents are taken out before the erase destroys the group that owns them.
                Nodes kids = std::move(t[k + 1].kids);
                if (!kids.empty() && kids.front().pre.isEmpty()) kids.front().pre = QStringLiteral(" ");
                t.erase(t.begin() + k + 1);
                t.insert(t.begin() + k + 1, std::make_move_iterator(kids.begin()), std::make_move_iterator(kids.end()));
            }
            // columnDefs scans a whole list, so the tail after ADD is cut out, rewritten and
            // joined back.
            Nodes rest(std::make_move_iterator(t.begin() + k + 1), std::make_move_iterator(t.end()));
            t.erase(t.begin() + k + 1, t.end());
            columnDefs(rest);
            t.insert(t.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
            break;
        }
    }
}

}  // namespace db::dialect::detail
