// LISTAGG ... WITHIN GROUP (ORDER BY ...): rewritten before the clause pass, so that its GROUP
// and ORDER BY are never taken for the statement's own clauses.
#include "platform/db/DialectTree.h"

namespace db::dialect::detail {

namespace {

// The ORDER BY items of the WITHIN GROUP list, each with its direction and null placement.
struct Chave {
    // Holds the key's nodes alone: fecha strips the trailing ASC, DESC and NULLS words and keeps
    // what they said in the two flags.
    Nodes expressao;
    bool desc = false;
    bool nullsFirst = false;
};

// Empties the WITHIN GROUP list, moving its nodes into the keys, so the caller must not read that
// list afterwards. The result has at least one key, as an absent ORDER BY or an empty key goes to
// unsupported.
std::vector<Chave> chaves(Nodes& kids) {
    if (kids.size() < 3 || !kids[0].isWord("ORDER") || !kids[1].isWord("BY"))
        unsupported(QStringLiteral("LISTAGG ... WITHIN GROUP exige ORDER BY"));
    std::vector<Chave> out;
    Chave atual;
    // Closes the key gathered so far, reading its tail backwards because NULLS FIRST or LAST
    // stands after the direction. NOME DESC NULLS LAST first loses its last two nodes (nullsFirst
    // false, dado true), then DESC (desc true), which leaves NOME.
    auto fecha = [&] {
        Nodes& e = atual.expressao;
        bool dado = false;
        if (e.size() >= 2 && e[e.size() - 2].isWord("NULLS") && (e.back().isWord("FIRST") || e.back().isWord("LAST"))) {
            atual.nullsFirst = e.back().isWord("FIRST");
            dado = true;
            e.resize(e.size() - 2);
        }
        if (!e.empty() && (e.back().isWord("ASC") || e.back().isWord("DESC"))) {
            atual.desc = e.back().isWord("DESC");
            e.pop_back();
        }
        if (!dado) atual.nullsFirst = atual.desc;  // the server's default: nulls last going up, first going down
        if (e.empty()) unsupported(QStringLiteral("LISTAGG ... ORDER BY sem expressão"));
        out.push_back(std::move(atual));
        atual = Chave{};
    };
    for (size_t k = 2; k < kids.size(); ++k) {
        if (kids[k].isOp(",")) {
            fecha();
            continue;
        }
        atual.expressao.push_back(std::move(kids[k]));
    }
    // No comma follows the last key, so it is closed here; after a trailing comma this finds an
    // empty key and refuses it.
    fecha();
    return out;
}

}  // namespace

// Looks for the five-node run LISTAGG, arguments, WITHIN, GROUP, order list, and folds it into two
// nodes, a function name and its arguments. Postgres gets STRING_AGG, or an array form for
// DISTINCT; the other target gets an ORA_ function with the order passed as extra arguments.
void rewriteListagg(Nodes& nodes, Target target) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.isGroup()) {
            rewriteListagg(n.kids, target);
            continue;
        }
        if (!n.isWord("LISTAGG") || i + 1 >= nodes.size() || !nodes[i + 1].isGroup()) continue;
        const bool within = i + 4 < nodes.size() && nodes[i + 2].isWord("WITHIN") && nodes[i + 3].isWord("GROUP") && nodes[i + 4].isGroup();
        if (!within) unsupported(QStringLiteral("LISTAGG sem WITHIN GROUP (ORDER BY ...) não suportado"));
        Nodes& args = nodes[i + 1].kids;
        // The arguments are taken apart below, so a LISTAGG nested in them is rewritten while its
        // nodes still stand side by side.
        rewriteListagg(args, target);
        const bool distintos = !args.empty() && args.front().isWord("DISTINCT");
        if (distintos) {
            args.erase(args.begin());
            if (!args.empty()) args.front().pre.clear();
        }
        // Commas of the source, or the one written for a missing separator.
        auto virgula = [](const Node& a) { return a.isOp(",") || (a.kind == NodeKind::Raw && a.text == QLatin1String(",")); };
        bool separador = false;
        for (const Node& a : args) separador = separador || virgula(a);
        if (!separador) {
            // Both targets are given a separator argument, so the code below can rely on a comma
            // that ends the value.
            args.push_back(raw(QStringLiteral(","), QString()));
            args.push_back(raw(target == Target::Postgres ? QStringLiteral("''") : QStringLiteral("NULL")));
        }
        // The keys must be read before the order list is erased at the end of this step.
        std::vector<Chave> ordem = chaves(nodes[i + 4].kids);
        if (target == Target::Postgres && distintos) {
            // The server orders a DISTINCT aggregate only by its own argument: the value itself,
            // aggregated as it is (numbers in their order) and written out with the separator.
            Nodes valor;
            size_t k = 0;
            while (k < args.size() && !virgula(args[k])) valor.push_back(std::move(args[k++]));
            // The two expressions are compared by their text without regard to case, so x.nome
            // matches X.NOME, while another spelling of the same value is refused.
            if (ordem.size() != 1 || sourceText(ordem[0].expressao, 0, ordem[0].expressao.size()).toUpper() !=
                                         sourceText(valor, 0, valor.size()).toUpper())
                unsupported(QStringLiteral("LISTAGG(DISTINCT x) no PostgreSQL só ordenado pelo próprio x"));
            Nodes agregado;
            agregado.push_back(raw(QStringLiteral("DISTINCT"), QString()));
            for (Node& v : valor) agregado.push_back(std::move(v));
            agregado.push_back(raw(QStringLiteral("ORDER BY")));
            for (Node& e : ordem[0].expressao) agregado.push_back(std::move(e));
            agregado.push_back(raw(ordem[0].desc ? QStringLiteral("DESC") : QStringLiteral("ASC")));
            agregado.push_back(raw(ordem[0].nullsFirst ? QStringLiteral("NULLS FIRST") : QStringLiteral("NULLS LAST")));
            Nodes texto;
            texto.push_back(raw(QStringLiteral("ARRAY_AGG"), QString()));
            texto.push_back(group(std::move(agregado)));
            // k stopped at the separator's comma, so this carries over the comma and the separator
            // as the second argument of ARRAY_TO_STRING.
            for (; k < args.size(); ++k) texto.push_back(std::move(args[k]));
            Nodes novo;
            novo.push_back(raw(QStringLiteral("ARRAY_TO_STRING"), QString()));
            novo.push_back(group(std::move(texto)));
            novo.push_back(raw(QStringLiteral(","), QString()));
            novo.push_back(raw(QStringLiteral("''")));
            args = std::move(novo);
            // The whole reads NULLIF(ARRAY_TO_STRING(ARRAY_AGG(DISTINCT x ORDER BY x ASC NULLS
            // LAST), sep), ''). ARRAY_TO_STRING leaves Null elements out, so a group of Nulls
            // alone gives an empty text, which NULLIF turns into Null.
            n.text = QStringLiteral("NULLIF");
        } else if (target == Target::Postgres) {
            n.text = QStringLiteral("STRING_AGG");
            // The value as text, the separator, then the order.
            Nodes valor;
            size_t k = 0;
            while (k < args.size() && !virgula(args[k])) valor.push_back(std::move(args[k++]));
            Nodes novo;
            // The parenthesis opened in this raw text is closed by the AS VARCHAR) node after the
            // value; the two must stay paired.
            novo.push_back(raw(distintos ? QStringLiteral("DISTINCT CAST(") : QStringLiteral("CAST("), QString()));
            for (Node& v : valor) novo.push_back(std::move(v));
            novo.push_back(raw(QStringLiteral("AS VARCHAR)")));
            for (; k < args.size(); ++k) novo.push_back(std::move(args[k]));
            novo.push_back(raw(QStringLiteral("ORDER BY")));
            for (size_t c = 0; c < ordem.size(); ++c) {
                if (c) novo.push_back(raw(QStringLiteral(","), QString()));
                for (Node& e : ordem[c].expressao) novo.push_back(std::move(e));
                novo.push_back(raw(ordem[c].desc ? QStringLiteral("DESC") : QStringLiteral("ASC")));
                novo.push_back(raw(ordem[c].nullsFirst ? QStringLiteral("NULLS FIRST") : QStringLiteral("NULLS LAST")));
            }
            args = std::move(novo);
        } else {
            // Each key becomes three more arguments: the expression in parentheses, 'A' or 'D',
            // and 'F' or 'L'. LISTAGG(A, ';') WITHIN GROUP (ORDER BY B DESC) gives ORA_LISTAGG(A,
            // ';', (B), 'D', 'F').
            n.text = distintos ? QStringLiteral("ORA_LISTAGG_DISTINCT") : QStringLiteral("ORA_LISTAGG");
            for (Chave& c : ordem) {
                args.push_back(raw(QStringLiteral(","), QString()));
                Nodes grupo = std::move(c.expressao);
                if (!grupo.empty()) grupo.front().pre.clear();
                args.push_back(group(std::move(grupo), QStringLiteral(" ")));
                args.push_back(raw(QStringLiteral(","), QString()));
                args.push_back(raw(c.desc ? QStringLiteral("'D'") : QStringLiteral("'A'")));
                args.push_back(raw(QStringLiteral(","), QString()));
                args.push_back(raw(c.nullsFirst ? QStringLiteral("'F'") : QStringLiteral("'L'")));
            }
        }
        n.kind = NodeKind::Raw;
        // Drops WITHIN, GROUP and the order list, at i + 2 to i + 4. The loop then enters the
        // argument group at i + 1, and so also reaches the order keys that were moved into it.
        nodes.erase(nodes.begin() + long(i) + 2, nodes.begin() + long(i) + 5);
    }
}

}  // namespace db::dialect::detail
