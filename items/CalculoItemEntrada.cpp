// The arithmetic of a purchase-invoice item (see the header for the rules).
#include "items/CalculoItemEntrada.h"

#include "platform/core/Rounding.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace calculo_item {

double r2(double valor) { return core::RoundHalfAway(valor, 2); }

double RedondaValores(double Vr, int Casas) { return core::RoundHalfEven(Vr, Casas); }

ResultadoLinhaValor ValorTotalItem(const LinhaValor& linha, const Arredonda& Redonda) {
    ResultadoLinhaValor r;
    r.valorMercadoria = linha.valorMercadoria;
    r.valorDesconto = linha.valorDesconto;
    const double total = Redonda(linha.valorUnitarioItem * linha.quantidadeConversao, 2);
    if (r.valorDesconto && *r.valorDesconto > total) {
        r.descontoMaiorQueTotal = true;
        r.valorDesconto = 0.0;
    }
    const double desconto =
        linha.percentualDesconto != 0 ? total * linha.percentualDesconto / 100 : r.valorDesconto.value_or(0);
    if (total != 0) r.valorMercadoria = total - desconto;
    return r;
}

std::optional<double> ValorUnitarioItem(const LinhaValor& linha) {
    if (!(linha.valorMercadoria > 0 && linha.valorUnitarioItem <= 0)) return std::nullopt;
    if (linha.quantidadeConversao == 0 || linha.percentualDesconto == 100) return std::nullopt;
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
    r.creditoIpi = l.creditaIpi == 1 ? r2(l.valorMercadoria * l.ipi / 100) : 0;
    if (l.creditaIcms == 1) {
        const double liquido = vm - r.desconto;
        const double base = r2(liquido - liquido * r2(l.reducaoIcms) / 100);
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
        q = l.quantidadeUnd;
    }
    if (q == 0) q = 1;
    return total / q;
}

std::vector<NotaCadeia> PercorreCadeia(const NotaCadeia& inicio,
                                       const std::function<std::optional<NotaCadeia>(const NotaCadeia&)>& proxima) {
    std::vector<NotaCadeia> cadeia{inicio};
    std::set<std::tuple<double, double>> vistas{{inicio.empresa, inicio.sequencial}};
    for (;;) {
        const std::optional<NotaCadeia> seguinte = proxima(cadeia.back());
        if (!seguinte || !vistas.insert({seguinte->empresa, seguinte->sequencial}).second) break;
        cadeia.push_back(*seguinte);
    }
    return cadeia;
}

ImpostosSituacao CalculaImpostosSituacao(ImpostosSituacao i, const AtualizaImpostos& a) {
    const double d = i.despesas, x = i.desconto;
    const double xl = i.naoConsideraDesconto ? 0 : x;
    // IPI
    if (i.tipoIpi == 1) {
        if (a.baseIpi) i.baseIpi = i.valorMercadoria + d - xl + i.valorFrete;
        if (a.valorIpi) i.valorIpiNfe = i.ipi * i.baseIpi / 100;
    } else {
        i.ipi = 0;
        if (a.baseIpi) i.baseIpi = i.valorMercadoria + d - xl + i.valorIpi + i.valorFrete;
        if (a.valorIpi) i.valorIpiNfe = 0;
    }
    // PIS/COFINS bases
    if (a.basePisCofins && !i.notaComplemento) i.basePis = i.baseCofins = i.valorMercadoria + d - x + i.valorFrete;
    if (i.valorIcmsDestacado > 0 && i.liminar) {
        const double bruto = i.valorMercadoria + d - x + i.valorFrete;
        const auto& l = *i.liminar;
        i.basePis = std::max(0.0, bruto - (l.icmsPis ? i.valorIcmsDestacado : 0) - (l.fecpPis ? l.valorCombatePobreza : 0));
        i.baseCofins =
            std::max(0.0, bruto - (l.icmsCofins ? i.valorIcmsDestacado : 0) - (l.fecpCofins ? l.valorCombatePobreza : 0));
    }
    // PIS/COFINS values
    if (i.tipoPisCofins == 1 || i.tipoPisCofins == 3) {
        if (a.valorPis) i.valorPis = i.aliquotaPis * i.basePis / 100;
        if (a.valorCofins) {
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

IcmsDesonerado CalculaIcmsDesonerado(double Base, double Aliquota, double AliquotaDesoneracao) {
    const double icms = (Base - Base * AliquotaDesoneracao / 100) * Aliquota / 100;
    const double desonerado = Base * Aliquota / 100 - icms;
    return {RedondaValores(icms, 2), RedondaValores(desonerado, 2)};
}

}  // namespace calculo_item
