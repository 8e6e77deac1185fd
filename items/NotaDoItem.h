#pragma once
// The invoice an item screen belongs to, as the item screens read it. The entry's invoice detail
// and invoice list implement these and tell, at load, where the open ones are found, so that the
// item screens reach their invoice without the entry's screens.
#include <QString>

namespace db {
class Query;
}  // namespace db
namespace ui {
class DBEdit;
}  // namespace ui

namespace nota_do_item {

// The invoice detail the item screen was opened from.
class DetalheDaNota {
public:
    virtual ~DetalheDaNota() = default;
    virtual db::Query& itensDaNota() = 0;         // the invoice's items, the row being edited among them
    virtual db::Query* cabecalhoDaNota() = 0;     // the invoice's header row (nullptr before the detail has one)
    virtual db::Query& notasReferenciadas() = 0;  // the referenced-invoice mode of the invoice
    virtual ui::DBEdit* campoDescontos() = 0;     // the header's discount edit
    // The category's switches as the detail copied them.
    virtual int movimentaEstoque() const = 0;
    virtual int solicitaBoletimOcorrencia() const = 0;    // of the invoice's parameters
    virtual int solicitarBoletimOcorrencia() const = 0;   // of the entry category
    virtual int apontaRetornoNotaRemessa() const = 0;
    // 1: the stock quantity is typed from bulletin-order items (the billing method "METODO_M" only).
    virtual int informaQtdeAuxMovEstoque() const = 0;
    // The invoice's bulletin items of orders shipped loose (parameter SEQUENCIAL_NOTA_ENTRADA).
    virtual db::Query& itensPedidoBoletim() = 0;
    // The detail's item rules.
    virtual void BeforePostItemEntrada() = 0;
    virtual bool Verifica_RateioItem() = 0;
    virtual QString ValidaAlmoxarifado(double codigo_almoxarifado, double codigo_empresa, double codigo_material) = 0;
};

// The invoice list the invoice detail belongs to.
class ListaDeNotas {
public:
    virtual ~ListaDeNotas() = default;
    virtual db::Query& notaDaLista() = 0;          // the list's current invoice
    virtual db::Query* configuracaoDaLista() = 0;  // the company's configuration row, when read
};

// How the open detail and list are found; without them there are none (defined with the item screen).
void DefineLocalizadores(DetalheDaNota* (*detalhe)(), ListaDeNotas* (*lista)());
// The open invoice detail and list, or nullptr.
DetalheDaNota* Detalhe();
ListaDeNotas* Lista();

}  // namespace nota_do_item
