#pragma once
// A fiscal authority's rules as one table: each row the rule's published code, its published text
// (what follows "Rejeição: ") and the check that refuses a document. The rows apply in the table's
// order and the first that refuses decides, as the authority answers one code per document.
// The table is generic in the document read: an NF-e's fields, a CT-e's, an MDF-e's.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace fakes {

template <class Documento>
struct Regra {
    QString codigo;
    QString texto;
    // True when the document breaks the rule; `detalhe` may name where (" [nItem:2]").
    std::function<bool(const Documento&, QString& detalhe)> recusa;
};

struct Recusa {
    QString codigo, motivo;  // an empty code: no rule refused
    explicit operator bool() const { return !codigo.isEmpty(); }
};

template <class Documento>
Recusa aplicaRegras(const std::vector<Regra<Documento>>& regras, const Documento& d) {
    for (const Regra<Documento>& r : regras) {
        QString detalhe;
        if (r.recusa(d, detalhe)) return {r.codigo, QStringLiteral("Rejeição: ") + r.texto + detalhe};
    }
    return {};
}

template <class Documento>
QStringList codigosDasRegras(const std::vector<Regra<Documento>>& regras) {
    QStringList r;
    for (const Regra<Documento>& x : regras)
        if (!r.contains(x.codigo)) r << x.codigo;
    return r;
}

}  // namespace fakes
