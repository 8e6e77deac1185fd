/*
 * Builds queries on one fixed database name and runs them in steps: a Consulta gets its name and
 * SQL, Liga binds the values, then the query is opened or executed. Abre, Executa and
 * ExecutaLinhas share ligada for the first steps, while Nova, Cria and Prepara stop before
 * anything is bound or opened. Nova and Abre hand the query over to the caller; Cria leaves it
 * with Dono.
 */
#include "frame/U_Consultas.h"

#include "frame/U_Global_Library.h"

namespace consultas {

namespace {
const QString kBase = QStringLiteral("Data_Base");

std::unique_ptr<db::Query> ligada(const QString& SQL, const Valores& Parametros, const QString& Nome) {
    BaseDeDados();  // a clear error when the data module is not loaded
    auto q = Nova(Nome, SQL);
    Liga(*q, Parametros);
    return q;
}
}  // namespace

void Prepara(db::Query& Query, const QString& SQL) {
    Query.setDatabaseName(kBase);
    Query.SQL().setText(SQL);
}

void Prepara(db::Query& Query, const QStringList& Linhas) {
    Query.setDatabaseName(kBase);
    Query.SQL().setLines(Linhas);
}

Consulta::Consulta(const QString& Nome, const QString& SQL) : db::Query(Nome) {
    setDatabaseName(kBase);
    if (!SQL.isEmpty()) this->SQL().setText(SQL);
}

Consulta::Consulta(const QString& Nome, const QStringList& Linhas) : db::Query(Nome) { Prepara(*this, Linhas); }

std::unique_ptr<db::Query> Nova(const QString& Nome, const QString& SQL) { return std::make_unique<Consulta>(Nome, SQL); }

std::unique_ptr<db::Query> Nova(const QString& Nome, const QStringList& Linhas) { return std::make_unique<Consulta>(Nome, Linhas); }

db::Query* Cria(std::unique_ptr<db::Query>& Dono, const QString& Nome, const QString& SQL) {
    // The query Dono held before is destroyed here, so a pointer from an earlier Cria on it is no
    // longer valid.
    Dono = Nova(Nome, SQL);
    return Dono.get();
}

void Liga(db::Query& Query, const Valores& Parametros) {
    for (const auto& [nome, valor] : Parametros) Query.ParamByName(nome).setValue(valor);
}

std::unique_ptr<db::Query> Abre(const QString& SQL, const Valores& Parametros, const QString& Nome) {
    auto q = ligada(SQL, Parametros, Nome);
    q->Open();
    return q;
}

void Executa(const QString& SQL, const Valores& Parametros, const QString& Nome) { ligada(SQL, Parametros, Nome)->ExecSQL(); }

void ExecutaLinhas(const QString& SQL, const std::vector<Valores>& Linhas, const QString& Nome) {
    // Without rows no query is made, so not even the data module is checked.
    if (Linhas.empty()) return;
    ligada(SQL, {}, Nome)->ExecSQLRows(Linhas);
}

core::Variant Valor(db::Query& Query, const core::Variant& Padrao) {
    Query.Open();
    // Padrao stands in for a missing row only; a Null in the first row comes back as Null.
    return Query.IsEmpty() ? Padrao : Query.Fields(0).Value();
}

core::Variant Valor(const QString& SQL, const Valores& Parametros, const core::Variant& Padrao) {
    auto q = Abre(SQL, Parametros);
    return Valor(*q, Padrao);
}

bool ConfiguracaoLigada(const QString& Coluna) {
    const core::Variant v = BuscaConfiguracao(Coluna);
    return !core::VarIsNull(v) && core::VarToFloat(v) == 1;
}

}  // namespace consultas
