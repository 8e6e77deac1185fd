/*
 * Keeps the one function that finds the open invoice detail; until it is set, Detalhe answers
 * nullptr.
 */
#include "payables/NotaDoTitulo.h"

namespace nota_do_titulo {

namespace {
DetalheDaNota* (*localizaDetalheDoTitulo)() = nullptr;
}  // namespace

void DefineLocalizador(DetalheDaNota* (*detalhe)()) { localizaDetalheDoTitulo = detalhe; }

DetalheDaNota* Detalhe() { return localizaDetalheDoTitulo ? localizaDetalheDoTitulo() : nullptr; }

}  // namespace nota_do_titulo
