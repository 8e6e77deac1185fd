/*
 * Helpers shared by form code: they build update objects, run the shared search dialog, switch and
 * focus controls, and read fields that may hold no usable number. PesquisaGlobal works on the
 * single F_PesquisaGlobal instance, which must already exist, and replaces its statement and
 * options on each call.
 */
#include "frame/forms/ApoioFormulario.h"

#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"

#include <QWidget>

namespace apoio_formulario {

std::unique_ptr<db::UpdateSql> Atualizacao(const QString& Nome, const QString& Insere, const QString& Modifica, const QString& Exclui) {
    auto u = std::make_unique<db::UpdateSql>(Nome);
    u->InsertSQL().setText(Insere);
    u->ModifySQL().setText(Modifica);
    u->DeleteSQL().setText(Exclui);
    return u;
}

core::Variant PesquisaGlobal(const QString& SQL, int Resultado, bool PorPalavra, Valores Parametros) {
    db::Query& q = *F_PesquisaGlobal->Query;
    // Closed before the statement changes; parameters are bound after it because they are found by
    // the names in the new text.
    q.Close();
    q.SQL().setText(SQL);
    for (const auto& [nome, valor] : Parametros) q.ParamByName(nome).setValue(valor);
    F_PesquisaGlobal->ResultField = Resultado;
    F_PesquisaGlobal->WordSearch = PorPalavra;
    return F_PesquisaGlobal->Open();
}

void HabilitaComCor(ui::Control* Controle, bool Habilitar) {
    if (!Controle) return;
    Controle->widget()->setEnabled(Habilitar);
    Controle->setColor(Habilitar ? ui::clWindow : ui::clMenu);
}

void FocaSePuder(ui::Control* Controle) {
    if (!Controle || Controle->Focused() || !Controle->CanFocus()) return;
    try {
        Controle->SetFocus();
    } catch (const core::Exception&) {
    }
}

double Numero(const db::Field& Campo) {
    // Null and blank are settled here; a text such as "A4" reaches the conversion and comes back
    // as 0 through the catch.
    if (Campo.IsNull() || Campo.AsString().trimmed().isEmpty()) return 0;
    try {
        return Campo.AsFloat();
    } catch (const core::Exception&) {
        return 0;
    }
}

bool VazioOuZero(const db::Field& Campo) {
    const QString texto = Campo.AsString().trimmed();
    if (Campo.IsNull() || texto.isEmpty()) return true;
    bool numero = false;
    const double valor = texto.toDouble(&numero);
    return numero && valor == 0;
}

}  // namespace apoio_formulario
