// The arithmetic of a purchase-invoice item (see the header for the rules).
#include "items/CalculoItemEntrada.h"

#include "platform/core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace calculo_item {

// Computes the amounts of a purchase-invoice item from plain records, in separate groups: line
// value, unit cost, taxes by situation, DIFAL split, ICMS relief and withholding. CustoUnitario
// values its rows through RateiaValoresNotaItem, and CalculaImpostosSituacao hands an injunction
// to BasesPisCofinsLiminar. No state is shared between calls, so order matters only inside each
// function and in the rows given to CustoUnitario. Server rounding, DIFAL figures and the next
// invoice of a chain come in through callbacks.
double r2(double valor) { return core::RoundHalfAway(valor, 2); }

double RedondaValores(double Vr, int Casas) { return core::RoundHalfEven(Vr, Casas); }

ResultadoLinhaValor ValorTotalItem(const LinhaValor& linha, const Arredonda& Redonda) {
    ResultadoLinhaValor r;
    r.valorMercadoria = linha.valorMercadoria;
    r.valorDesconto = linha.valorDesconto;
    const double total = Redonda(linha.valorUnitarioItem * linha.quantidadeConversao, 2);
    // The check comes before the percentage is looked at, so an excessive discount value is reset
    // and reported even when a percentage decides the discount.
    if (r.valorDesconto && *r.valorDesconto > total) {
        r.descontoMaiorQueTotal = true;
        r.valorDesconto = 0.0;
    }
    // A percentage wins over the discount value: a total of 200 with 10 % gives a discount of 20
    // and goods of 180, whatever value is stored.
    const double desconto =
        linha.percentualDesconto != 0 ? total * linha.percentualDesconto / 100 : r.valorDesconto.value_or(0);
    if (total != 0) r.valorMercadoria = total - desconto;
    return r;
}

std::optional<double> ValorUnitarioItem(const LinhaValor& linha) {
    if (!(linha.valorMercadoria > 0 && linha.valorUnitarioItem <= 0)) return std::nullopt;
    if (linha.quantidadeConversao == 0 || linha.percentualDesconto == 100) return std::nullopt;
    // Undoes the discount of ValorTotalItem: goods of 90 at 10 % go back to a gross of 100, and a
    // quantity of 4 then gives 25 a unit.
    const double bruto = linha.percentualDesconto > 0 ? linha.valorMercadoria / ((100 - linha.percentualDesconto) / 100)
                                                      : linha.valorMercadoria + linha.valorDesconto.value_or(0);
    return bruto / linha.quantidadeConversao;
}

double ValorTotal(double valorMercadoria, double valorIpi, double valorIcmsSt) {
    return valorMercadoria + valorIpi + valorIcmsSt;
}

RateioLinha RateiaValoresNotaItem(const LinhaCusto& l) {
    RateioLinha r;
    const double vm = r2(l.valorMercadoria);
    r.share = l.totalProdutosNota != 0 ? l.valorMercadoria * 100 / l.totalProdutosNota : 0;
    r.desconto = r2(l.descontosNota * r.share / 100);
    r.despesas = r2(l.despesasAcessoriasNota * r.share / 100);
    r.frete = r2(l.valorFrete);
    // The credit comes from the rate on the goods, not from `valorIpi`, so it need not cancel the
    // IPI added to the cost below.
    r.creditoIpi = l.creditaIpi == 1 ? r2(l.valorMercadoria * l.ipi / 100) : 0;
    if (l.creditaIcms == 1) {
        const double liquido = vm - r.desconto;
        const double base = r2(liquido - liquido * r2(l.reducaoIcms) / 100);
        // Net goods of 200 at 18 % with a 50 % reduction credit 18 on a base of 100; with a 100 %
        // reduction the base is 0 and the credit is 36 on the full 200.
        r.creditoIcms = base != 0 ? r2(r2(l.icms) * base / 100) : r2(liquido * r2(l.icms) / 100);
    }
    r.creditoPis = l.creditaPis == 1 ? r2(l.valorPis) : 0;
    r.creditoCofins = l.creditaCofins == 1 ? r2(l.valorCofins) : 0;
    r.st = l.creditaIcmsSt == 1 ? r2(l.valorIcmsSt) : 0;
    r.stRetido = l.creditaIcmsSt == 1 && l.valorIcmsStRetido > 0 && l.valorIcmsSt == 0 ? r2(l.valorIcmsStRetido) : 0;
    r.difal = r2(l.valorDiferencialAliquota);
    r.valor = r2(vm + r2(l.valorIpi) - r.creditoIpi - r.creditoIcms - r.creditoPis - r.creditoCofins - r.desconto +
                 r.despesas + r.frete + r.st + r.stRetido + r.difal);
    return r;
}

double CustoUnitario(const std::vector<LinhaCusto>& linhas) {
    double total = 0;
    double q = 0;
    for (const LinhaCusto& l : linhas) {
        total = r2(total + RateiaValoresNotaItem(l).valor);
        // Each row overwrites the quantity, so row order decides the divisor: rows worth 100 for
        // 10 units and then 20 for 5 units cost 120 / 5 = 24.
        q = l.quantidadeUnd;
    }
    if (q == 0) q = 1;
    return total / q;
}

std::vector<NotaCadeia> PercorreCadeia(const NotaCadeia& inicio,
                                       const std::function<std::optional<NotaCadeia>(const NotaCadeia&)>& proxima) {
    std::vector<NotaCadeia> cadeia{inicio};
    // Company and sequence together identify an invoice; the start is entered first, so a chain A,
    // B, A returns A and B.
    std::set<std::tuple<double, double>> vistas{{inicio.empresa, inicio.sequencial}};
    for (;;) {
        const std::optional<NotaCadeia> seguinte = proxima(cadeia.back());
        // The insert both tests and records the invoice; without it a circular chain would loop
        // forever.
        if (!seguinte || !vistas.insert({seguinte->empresa, seguinte->sequencial}).second) break;
        cadeia.push_back(*seguinte);
    }
    return cadeia;
}

ImpostosSituacao CalculaImpostosSituacao(ImpostosSituacao i, const AtualizaImpostos& a) {
    const double d = i.despesas, x = i.desconto;
    // `xl` is the discount that the box can switch off, for IPI and ISS; the PIS/COFINS lines use
    // `x` itself.
    const double xl = i.naoConsideraDesconto ? 0 : x;
    // IPI
    if (i.tipoIpi == 1) {
        if (a.baseIpi) i.baseIpi = i.valorMercadoria + d - xl + i.valorFrete;
        // Runs after the base so that it uses a base just computed, or the one given when the base
        // may not be overwritten.
        if (a.valorIpi) i.valorIpiNfe = i.ipi * i.baseIpi / 100;
    } else {
        i.ipi = 0;
        if (a.baseIpi) i.baseIpi = i.valorMercadoria + d - xl + i.valorIpi + i.valorFrete;
        if (a.valorIpi) i.valorIpiNfe = 0;
    }
    // PIS/COFINS bases
    if (a.basePisCofins && !i.notaComplemento) i.basePis = i.baseCofins = i.valorMercadoria + d - x + i.valorFrete;
    if (i.valorIcmsDestacado > 0 && i.liminar) {
        // Starts again from the gross amount instead of lowering the current bases, so repeating
        // the calculation does not deduct the ICMS twice.
        const BasesPisCofins b = BasesPisCofinsLiminar(i.valorMercadoria + d - x + i.valorFrete, *i.liminar, i.valorIcmsDestacado);
        i.basePis = b.pis;
        i.baseCofins = b.cofins;
    }
    // PIS/COFINS values
    if (i.tipoPisCofins == 1 || i.tipoPisCofins == 3) {
        if (a.valorPis) i.valorPis = i.aliquotaPis * i.basePis / 100;
        if (a.valorCofins) {
            // Limited to no highlighted ICMS because an injunction can make the two bases differ,
            // and copying the PIS base would undo that.
            if (i.valorIcmsDestacado == 0) i.baseCofins = i.basePis;
            i.valorCofins = i.aliquotaCofins * i.baseCofins / 100;
        }
    } else {
        i.aliquotaPis = i.valorPis = i.aliquotaCofins = i.valorCofins = 0;
    }
    // ISS
    if (a.baseIss) i.baseIss = i.valorMercadoria + d - xl;
    if (a.valorIss) i.valorIss = i.aliquotaIss * i.baseIss / 100;
    return i;
}

BasesPisCofins BasesPisCofinsLiminar(double bruto, const ImpostosSituacao::Liminar& l, double icms) {
    // A gross of 1000 with ICMS of 180 and a poverty fund of 20 gives 800 when both flags are set,
    // and 820 with the ICMS flag alone.
    return {std::max(0.0, bruto - (l.icmsPis ? icms : 0) - (l.fecpPis ? l.valorCombatePobreza : 0)),
            std::max(0.0, bruto - (l.icmsCofins ? icms : 0) - (l.fecpCofins ? l.valorCombatePobreza : 0))};
}

double AliquotaCreditoPisCofins(double creditoPresumido, double aliquota) {
    const double fracao = creditoPresumido / 100;
    return fracao > 0 ? fracao * aliquota / 100 : aliquota / 100;
}

ResultadoPartilha CalculaPartilhaDifal(const EntradaPartilha& e, const DifalServidor& servidor, const Arredonda& Redonda) {
    using S = ResultadoPartilha::Situacao;
    auto R2 = [](double v) { return RedondaValores(v, 2); };
    const double P = !e.percentualPartilha || *e.percentualPartilha == 0 ? 100 : *e.percentualPartilha;
    const double Pp = !e.percentualPobreza || *e.percentualPobreza <= 0 ? 0 : *e.percentualPobreza;
    const double Ad = e.aliquotaDestino, Ai = e.aliquotaInterestadual, Rd = e.reducaoDestino, B0 = e.baseIcms;
    ResultadoPartilha r;
    // Tests the share as given, since `P` has already turned an empty or zero share into 100.
    if (e.percentualPartilha && (*e.percentualPartilha < 0 || *e.percentualPartilha > 100)) {
        r.situacao = S::PartilhaInvalida;
        return r;
    }
    if (!(Ad > 0 && Ai > 0 && P > 0)) {
        r.situacao = Ad <= 0 ? S::FaltaAliquotaDestino : S::Zerado;
        return r;
    }
    if (e.valorMercadoria <= 0) {
        r.situacao = S::SemValorMercadoria;
        return r;
    }
    // The destination's rate after its reduction below the interstate rate: nothing to pay.
    auto semDiferenca = [&r]() -> ResultadoPartilha& {
        // Starts from a fresh result because the later callers have already written `baseDestino`,
        // which must go back to 0 too.
        r = ResultadoPartilha{};
        r.situacao = S::AliquotaDestinoMenor;
        return r;
    };
    // At 18 % with a 50 % reduction the rate is 9, below an interstate 12, so nothing is due. The
    // small tolerance keeps floating-point noise from making equal rates look lower.
    if (Ad * (100 - std::max(0.0, Rd)) / 100 < Ai - 1e-9) return semDiferenca();
    const double W = R2(Ai * B0 / 100);
    const bool dupla = e.forma != 'U';  // an empty form too
    const bool porDentro = dupla && (Rd > 0 || Pp > 0);
    double J = 0;
    if (porDentro) {
        J = (Ad + Pp) / 100;
        // `J` must stay below 1 because the base is divided by 1 − J. A rate of 99 with a poverty
        // rate of 2 gives 1.01, so the poverty part is dropped and 0.99 is used.
        if (J >= 1 && Ad < 100) J = Ad / 100;
        if (J >= 1) {
            r.situacao = S::AliquotaDestinoInvalida;
            return r;
        }
    }
    const double D = std::abs(Ad - Ai);
    if (!dupla) {
        const auto [SB, SV] = servidor(e.forma, B0, D, Ai, Ad);
        double X = SB, V = SV;
        r.baseDestino = SB;
        if (Rd > 0) {
            X = Redonda(SB - Rd * SB / 100, 2);
            // With a base of 1000, rates of 18 and 12 and a reduction of 10 %, X is 900 and V is
            // 162 − 120 = 42; a share of 60 % then sends 25.20 to the destination and 16.80 to the
            // origin.
            V = R2(Ad / 100 * X) - W;
        }
        if (V < 0) return semDiferenca();
        // The origin takes what the destination leaves, so the two halves add up to V.
        r.valorDestino = R2(P / 100 * V);
        r.valorInicio = R2(V - r.valorDestino);
        // Here the poverty amount comes on top of V, while the double base takes it out of V
        // before splitting.
        r.valorPobreza = Pp <= 0 ? 0 : R2(Pp / 100 * X);
        return r;
    }
    double V = 0;
    if (!porDentro) {
        const auto [SB, SV] = servidor(e.forma, B0, D, Ai, Ad);
        r.baseDestino = SB;
        V = SV;
    } else {
        // The interstate tax is taken out and the destination tax built in: for 1000 at 12 % and
        // 18 % with a poverty rate of 2, G is 880, the base 880 / 0.8 = 1100 and V 220 − 120 =
        // 100, of which 20 is poverty and 80 is split.
        double G = R2(B0 - W);
        if (Rd > 0) G = R2(G - Rd * G / 100);
        r.baseDestino = R2(G / (1 - J));
        V = R2(r.baseDestino * J) - W;
    }
    if (V < 0) return semDiferenca();
    r.valorPobreza = Pp <= 0 ? 0 : R2(Pp / 100 * B0);
    r.valorDestino = R2((V - r.valorPobreza) * P / 100);
    // Taken as the remainder, so rounding the destination part cannot lose a cent of V.
    r.valorInicio = R2(V - r.valorPobreza - r.valorDestino);
    return r;
}

AjusteDesoneracao DecideDesoneracao(const EntradaDesoneracao& e) {
    using A = AjusteDesoneracao::Acao;
    const double a = e.aliquota / 100;
    const AjusteDesoneracao nada{};
    // Clearing is asked for only when there is a value to clear; otherwise the caller gets no
    // action.
    const AjusteDesoneracao limpa = e.valorAtual > 0 ? AjusteDesoneracao{A::Limpa} : nada;
    auto f1 = [&](int motivo) { return AjusteDesoneracao{A::Define, a * e.baseIcms, motivo, false}; };
    // F2 and F3 divide by 1 − A / 100.
    auto f2 = [&] { return a >= 1 ? nada : AjusteDesoneracao{A::Define, e.valorMercadoria / (1 - a) * a, 9, true}; };
    auto f3 = [&] {
        // With goods of 800, a rate of 20 % and a reduction of 50 %, this is 0.9 × 800 / 0.8 − 800
        // = 100.
        return a >= 1 ? nada
                      : AjusteDesoneracao{A::Define, (1 - a * (1 - e.reducao / 100)) * e.valorMercadoria / (1 - a) - e.valorMercadoria,
                                          9, true};
    };
    const bool m = e.metodo == "METODO_M", h = e.metodo == "METODO_H", me = e.metodo == "METODO_E",
               op = e.metodo == "METODO_O" || e.metodo == "METODO_P";
    // Comes before the eligibility test, so these two methods grant this relief even to an item
    // that is not eligible.
    if ((m || h) && ((e.suframa && e.suframaValida) || e.orgaoPublico)) return f1(e.orgaoPublico && !e.suframa ? 8 : 7);
    if (!(m || h || me || op)) return nada;
    // Also ahead of the eligibility test, so a SUFRAMA invoice keeps its present relief value
    // instead of having it cleared.
    if (op && e.suframa) return nada;
    if (!e.elegivel) return limpa;
    auto regraX = [&] {
        // A deferral, or a CST with no reduction type, never reaches F3: it gives F2 for a
        // deferral of exactly 1 with a positive rate, and clears otherwise.
        if (e.diferimento != 0 || e.tipoReducao < 1) return e.diferimento == 1 && e.aliquota > 0 ? f2() : limpa;
        return e.reducao <= 0 ? limpa : f3();
    };
    if (m) {
        // The resolution flag picks the formula here: without it both tax types get F1, with it a
        // taxed item follows the reduction rule and the others get F2.
        if (e.tipoTributacao == 1) return e.resolucao == 0 ? f1(9) : regraX();
        return e.resolucao != 0 ? f2() : f1(9);
    }
    // The remaining methods need the flag to be exactly 1; any other value leaves the relief as it
    // stands rather than clearing it.
    if (e.resolucao != 1) return nada;
    return e.tipoTributacao == 1 ? regraX() : f2();
}

TotaisPrevidencia TotalizaPrevidencia(double retencaoPrincipal, double subcontratados, double processosPrincipal,
                                      double retencaoAdicional, double processosAdicional) {
    TotaisPrevidencia t;
    // Deductions larger than the withholding give a negative total, which is carried into `geral`
    // as it is.
    t.principal = retencaoPrincipal - subcontratados - processosPrincipal;
    t.adicional = retencaoAdicional - processosAdicional;
    t.geral = t.principal + t.adicional;
    return t;
}

IcmsDesonerado CalculaIcmsDesonerado(double Base, double Aliquota, double AliquotaDesoneracao) {
    const double icms = (Base - Base * AliquotaDesoneracao / 100) * Aliquota / 100;
    const double desonerado = Base * Aliquota / 100 - icms;
    // Each part is rounded on its own, so the two can differ by a cent from the rounded full tax.
    // For 1000 at 18 % with 50 % relief both are 90.
    return {RedondaValores(icms, 2), RedondaValores(desonerado, 2)};
}

}  // namespace calculo_item
