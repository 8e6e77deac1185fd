#pragma once
// The source queries of the NF-e staging: per note type a header query (one row per note of key
// list 1), an item query and, for the types that return or complement notes, a reference query
// (parameter SEQUENCIAL_NOTA). Every value comes as the text the outside emitter's layout takes;
// the column names are the layout's tag names, the same for every type.
#include <QString>
#include <QStringList>

namespace nfe_sql {

struct ConsultasTipo {
    QString tipo;           // "F", "A", "DE", "DS", "FE", "ES", "EC"
    bool saida;             // exit types read PALUN_MAT.NOTA_SAIDA
    QString cabecalho;      // empty: the type's queries are not part of this installation
    QString itens;
    QString referenciadas;  // empty for the types without references
    QStringList tabelas;    // the tables its queries read besides the invoice's own
};

// The type's queries; nullptr for an unknown code.
const ConsultasTipo* consultas(const QString& tipo);

// The identification of one requested note (NOTA, SERIE, DESTINATARIO) by SEQUENCIAL_NOTA.
QString identificacao(const QString& tipo);

// The columns every header and item query gives.
const QStringList& colunasCabecalho();
const QStringList& colunasItem();

}  // namespace nfe_sql
