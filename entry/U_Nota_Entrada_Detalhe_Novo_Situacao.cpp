/*
 * Snapshots the invoice's situation columns and writes them back on request. Guarda copies the
 * values when constructed and publishes them through the file-wide pointer; its destructor only
 * puts the previous pointer back, so the row changes only when restaura is called. Guards may nest
 * if they are destroyed in reverse order of construction.
 */
#include "entry/U_Nota_Entrada_Detalhe_Novo_Situacao.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <iterator>

namespace situacao_nota {

namespace {

const char* const kColunas[] = {"SITUACAO", "DESCRICAO_SITUACAO", "USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA",
                                "JUSTIFICATIVA_BAIXA_DIVERGEN"};

const QList<core::Variant>* ativa = nullptr;

}  // namespace

QList<core::Variant> Atual(db::DataSet& nota) {
    QList<core::Variant> valores;
    for (const char* c : kColunas) valores << nota.FieldByName(QLatin1String(c)).Value();
    return valores;
}

void Restaura(db::DataSet& nota, const QList<core::Variant>& valores, bool mesmoSemSituacao) {
    // The size test keeps the index into kColunas in range for lists built elsewhere.
    if (valores.size() != qsizetype(std::size(kColunas)) || !nota.Active()) return;
    if (!mesmoSemSituacao && (core::VarIsNull(valores.front()) || core::VarToStr(valores.front()).isEmpty())) return;
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert) nota.Edit();
    for (qsizetype i = 0; i < valores.size(); ++i) nota.FieldByName(QLatin1String(kColunas[i])).setValue(valores[i]);
}

Guarda::Guarda(db::DataSet& nota) : nota_(nota), valores_(Atual(nota)), anterior_(ativa) { ativa = &valores_; }

Guarda::~Guarda() { ativa = anterior_; }

void Guarda::restaura() { Restaura(nota_, valores_, true); }

const QList<core::Variant>* Guarda::Ativa() { return ativa; }

}  // namespace situacao_nota
