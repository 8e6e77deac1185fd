#pragma once
// What the item screen's tax-field files share: the field states and the call of the tax engine
// with the updates an exit asks for.
#include "platform/core/Variant.h"

#include <QString>

#include <functional>
#include <initializer_list>

namespace db {
class Field;
}
namespace ui {
class DBCheckBox;
class DBEdit;
}  // namespace ui
class TF_Nota_Entrada_Detalhe_Item_Novo;
struct AtualizaImpostosItem;

namespace itens_impostos {

// The edit takes typing: enabled and not read-only.
bool editavel(const ui::DBEdit* e);
// The column's text, trimmed; empty for a null.
QString texto(const db::Field& f);

// Which updates an exit lets the tax engine make.
using Atualiza = AtualizaImpostosItem;

// `verifica_situacao` on the item's three situations, no question, with those updates.
void recalcula(TF_Nota_Entrada_Detalhe_Item_Novo& t, const Atualiza& a);

// Reads the edit's new value (empty as 0) and tells whether it differs from the one on entry;
// on change the listed liberation boxes are released.
bool saida(TF_Nota_Entrada_Detalhe_Item_Novo& t, ui::DBEdit* e, double velho, double& novo,
           std::initializer_list<ui::DBCheckBox*> libera = {});

// The ICMS situations (description and code), searched by word: the chosen code, or Null.
core::Variant PesquisaSituacaoIcms();

// A search button beside a code edit: focuses the edit, searches, writes the chosen value into
// the edit's column and runs the edit's exit; nothing when the clerk chose nothing.
void EscolheNaPesquisa(ui::DBEdit* Edit, const std::function<core::Variant()>& Pesquisa);

}  // namespace itens_impostos
