// ICMS arithmetic of a purchase-invoice item: shares, remainder, base and value.
#include "items/CalculoICMS.h"

#include "platform/core/Rateio.h"
#include "platform/core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Shares an invoice's header discount and expenses among its items to the cent, and works out an
// item's ICMS base and value. RateioNota gives the proportional share, AjustaRateio joins the item
// to its siblings and has ColocaRestoRateio settle the remainder in place, and CalculaICMS takes
// the shares through its input record. No state is kept between calls.
void ColocaRestoRateio(QList<ItemRateioNota>& Itens, double TotalProdutos, double DescontoNota, double DespesasNota) {
    if (Itens.isEmpty() || (DescontoNota <= 0 && DespesasNota <= 0)) return;
    // Whole cents compare exactly, where sums of doubles such as 0.1 + 0.2 would miss an equal
    // total.
    auto centavos = [](double v) { return std::llround(core::RoundHalfAway(v, 2) * 100); };
    long long soma = 0;
    for (const ItemRateioNota& i : Itens) soma += centavos(i.valor);
    if (soma != centavos(TotalProdutos)) return;  // not every item is in, or the header says otherwise
    // Indexes are sorted rather than the items, so the list keeps its order; AjustaRateio relies
    // on this to find its item last.
    QList<qsizetype> ordem(Itens.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) {
        const long long va = centavos(Itens[a].valor), vb = centavos(Itens[b].valor);
        return va != vb ? va > vb : Itens[a].sequencial < Itens[b].sequencial;
    });
    QList<double> descontos, despesas, valores;
    for (const ItemRateioNota& i : Itens) {
        descontos << i.desconto;
        despesas << i.despesas;
        valores << std::max(0.0, i.valor);
    }
    descontos = core::RateiaComResto(std::max(0.0, DescontoNota), descontos, ordem, valores);
    despesas = core::RateiaComResto(std::max(0.0, DespesasNota), despesas, ordem, {});
    for (qsizetype i = 0; i < Itens.size(); ++i) {
        Itens[i].desconto = descontos[i];
        Itens[i].despesas = despesas[i];
    }
}

namespace calculo_icms {

double RateioNota(double valorItem, double totalProdutos, double valorNota) {
    if (valorNota <= 0 || totalProdutos == 0) return 0;
    // 50 of 150 in goods with a discount of 10 gives 3.33; three such items make 9.99, and the
    // missing 0.01 is what ColocaRestoRateio places.
    return core::RoundTo(valorItem * 100 / totalProdutos * valorNota / 100, -2);
}

Rateio AjustaRateio(const QList<ItemRateioNota>& outros, double sequencialItem, double valorItem,
                    const Rateio& doItem, double totalProdutos, double descontoNota, double despesasNota) {
    if ((descontoNota <= 0 && despesasNota <= 0) || outros.isEmpty()) return doItem;
    QList<ItemRateioNota> itens = outros;
    itens.append({sequencialItem, valorItem, core::RoundTo(doItem.desconto, -2), core::RoundTo(doItem.despesas, -2)});
    ColocaRestoRateio(itens, totalProdutos, descontoNota, despesasNota);
    return {itens.last().desconto, itens.last().despesas};
}

// Must mirror the path in CalculaICMS that reaches `impostoContido`; a change to the exits there
// needs the same change here.
bool UsaImpostoContido(const EntradaICMS& e) { return e.tipoTributacao == 1 && e.calculaValor; }

ResultadoICMS CalculaICMS(const EntradaICMS& e) {
    ResultadoICMS r{e.aliquota, e.reducao, e.baseCalculo, e.valorICMS};
    const double bruto = e.valorMercadoria + e.valorDescontoItem;
    // The list price replaces only the goods part; IPI, expenses and freight are added either way.
    double base = (e.modalidadeICMS == 1 && e.valorPauta > 0 ? e.valorPauta : bruto) + e.valorIPIBase +
                  e.despesasRateadas + e.valorFrete;
    if (!e.naoConsideraDesconto) base -= e.descontoRateado;
    const double diferimento = 1 - e.icmsDiferido / 100;

    if (e.tipoTributacao != 1 && !e.st090) {
        r.aliquota = 0;
        r.reducao = 0;
        if (r.baseCalculo == 0 || e.atualizaBase) r.baseCalculo = core::RoundTo(base, -2);
        if (e.calculaValor) r.valorICMS = 0;
        return r;
    }
    if (e.tipoTributacao != 1) {  // situation 090: the base and rate as given
        // The deferral multiplies after the rounding, so the value can carry more than two
        // decimals.
        r.valorICMS = core::RoundTo(r.baseCalculo * r.aliquota / 100, -2) * diferimento;
        return r;
    }
    if ((r.baseCalculo == 0 || e.atualizaBase) && bruto > 0)
        r.baseCalculo = core::RoundTo(base - core::RoundTo(base * r.reducao / 100, -2), -2);
    if (!e.calculaValor) return r;

    if (e.impostoContido) {
        r.baseCalculo = core::RoundHalfEven(r.baseCalculo, e.casasDecimais);
        r.valorICMS = r.aliquota == 0 ? 0 : core::RoundHalfEven(r.baseCalculo * r.aliquota / (100 + r.aliquota), e.casasDecimais);
        // The base loses the full tax before the deferral lowers the value: 110 at 10 % holds a
        // tax of 10 and leaves a base of 100; with 50 % deferred the value is 5 and the base stays
        // 100.
        r.baseCalculo -= r.valorICMS;
        r.valorICMS *= diferimento;
    } else {
        r.valorICMS = core::RoundTo(r.baseCalculo * r.aliquota / 100, -2) * diferimento;
    }
    return r;
}

}  // namespace calculo_icms
