#pragma once
// The invoice detail as the payable titles read it when its financial tab opens them. The entry's
// invoice detail implements it and tells, at load, where the open one is found, so that the
// titles reach their invoice without the entry's screens.
#include <QString>

namespace db {
class Query;
}  // namespace db

namespace nota_do_titulo {

class DetalheDaNota {
public:
    virtual ~DetalheDaNota() = default;
    // The invoice's header row (nullptr before the detail has one).
    virtual db::Query* cabecalhoDaNota() = 0;
    // The title operation in progress ("Adiciona", "AdicionaImpostoRetido") and, empty, that the
    // new title comes without due dates.
    virtual QString operacaoDoTitulo() const = 0;
    virtual QString insereDataVencimentoTitulo() const = 0;
};

// How the open detail is found; without it there is none.
void DefineLocalizador(DetalheDaNota* (*detalhe)());
// The open invoice detail, or nullptr.
DetalheDaNota* Detalhe();

}  // namespace nota_do_titulo
