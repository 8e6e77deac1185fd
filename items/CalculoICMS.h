#pragma once
// The ICMS arithmetic of a purchase-invoice item: its shares of the invoice discount and
// expenses, the cent left over by the shares, its ICMS base and value. Pure functions: a record
// in, a record out, no screen, no database. What they need of the database (the company's
// country, the invoice's currency, the invoice's other items) the caller reads and passes in.
#include <QList>

// One item of an invoice in the settling of its shares of the header discount and expenses.
struct ItemRateioNota {
    double sequencial = 0;
    double valor = 0;  // goods before the item's own discount: the share's weight, the discount share's bound
    double desconto = 0, despesas = 0;  // the item's shares
};

// Settles the shares to the cent: when the items' values add up to the products total and a
// discount or expenses are shared, what each header amount differs from the sum of its shares
// goes to the largest item (by value; on a tie the lower sequence), a discount share never above
// its item's value and no share below 0, what that item cannot take passing to the next largest.
// Otherwise (an item still missing, a header total that says otherwise) nothing changes.
void ColocaRestoRateio(QList<ItemRateioNota>& Itens, double TotalProdutos, double DescontoNota, double DespesasNota);

namespace calculo_icms {

// An item's share of an invoice amount by its part of the products total, two decimals;
// 0 when there is nothing to share or no total.
double RateioNota(double valorItem, double totalProdutos, double valorNota);

// The item's shares once the rounding remainder is settled among the invoice's other items
// (`outros`, as stored) and this one, which is not stored yet: unchanged when nothing is shared
// or there is no other item.
struct Rateio {
    double desconto = 0, despesas = 0;
};
Rateio AjustaRateio(const QList<ItemRateioNota>& outros, double sequencialItem, double valorItem,
                    const Rateio& doItem, double totalProdutos, double descontoNota, double despesasNota);

// What the base and value of an item are computed from.
struct EntradaICMS {
    double aliquota = 0, reducao = 0, baseCalculo = 0, valorICMS = 0;  // as they stand
    double valorMercadoria = 0, valorDescontoItem = 0, valorFrete = 0, valorIPIBase = 0;
    double descontoRateado = 0, despesasRateadas = 0;  // the item's shares
    int tipoTributacao = 0;        // 1: taxed
    bool st090 = false;            // situation 090: the base and rate as given
    bool atualizaBase = false;     // the base is computed again even when it has one
    bool calculaValor = false;     // the value is computed
    bool naoConsideraDesconto = false;  // the discount share stays in the base
    double icmsDiferido = 0;       // deferred percentage
    int modalidadeICMS = 0;        // 1 with a list price: the base starts from the list price
    double valorPauta = 0;
    // The tax is contained in the amount (companies of country 5860), rounded half to even to
    // `casasDecimais` places (0 for the national currency, 2 for others).
    bool impostoContido = false;
    int casasDecimais = 2;
};

struct ResultadoICMS {
    double aliquota = 0, reducao = 0, baseCalculo = 0, valorICMS = 0;
};

// Whether the result depends on `impostoContido` and `casasDecimais`: a taxed item whose value
// is computed. The caller reads them only then.
bool UsaImpostoContido(const EntradaICMS& e);

ResultadoICMS CalculaICMS(const EntradaICMS& e);

}  // namespace calculo_icms
