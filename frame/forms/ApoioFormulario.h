#pragma once
// Small tools the forms' field rules share: update objects, the first-generation search, enabling and
// focusing controls, reading a field as a number.
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Control.h"

#include "platform/core/Variant.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>

namespace apoio_formulario {

// The update object of a cached query with its insert, modify and delete statements.
std::unique_ptr<db::UpdateSql> Atualizacao(const QString& Nome, const QString& Insere, const QString& Modifica, const QString& Exclui);
using Valores = std::initializer_list<std::pair<QString, core::Variant>>;
// The first-generation search on the statement, its parameters bound by name: the chosen
// value of column Resultado, or Null.
core::Variant PesquisaGlobal(const QString& SQL, int Resultado, bool PorPalavra, Valores Parametros = {});
// Enabled with the window colour, or disabled with the menu colour.
void HabilitaComCor(ui::Control* Controle, bool Habilitar);
// Puts the focus on the control when it can take it; a refusal of the control being left
// does not matter here, since the caller aborts anyway.
void FocaSePuder(ui::Control* Controle);
// A field's number, 0 for Null, a blank text or a text that is no number.
double Numero(const db::Field& Campo);
// Whether a field is Null, blank or the number 0 (a code such as "A4" is not).
bool VazioOuZero(const db::Field& Campo);

}  // namespace apoio_formulario
