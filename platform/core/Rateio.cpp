#include "platform/core/Rateio.h"

#include "platform/core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace core {

QList<double> RateiaCentavos(double total, const QList<double>& pesos) {
    QList<double> partes(pesos.size(), 0.0);
    const long long centavos = std::llround(RoundHalfAway(total, 2) * 100);
    long double soma = 0;
    for (double p : pesos)
        if (p > 0) soma += p;
    if (soma <= 0 || centavos == 0) return partes;
    const long long absoluto = centavos < 0 ? -centavos : centavos;
    std::vector<long long> inteiros(pesos.size(), 0);
    // Fractions in millionths of a cent: two quotas whose fractions differ only by the binary
    // artefact of the division are a tie, which goes to the earlier share.
    std::vector<long long> fracoes(pesos.size(), 0);
    long long distribuido = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i) {
        if (!(pesos[i] > 0)) continue;
        const long double cota = absoluto * (pesos[i] / soma);
        // A quota a hair below a whole cent is that cent (binary artefact of the division).
        long long inteiro = (long long)std::floor(cota + 1e-9L);
        inteiro = std::min(inteiro, absoluto - distribuido);
        inteiros[i] = inteiro;
        fracoes[i] = std::llround(std::max<long double>(0, cota - inteiro) * 1e6L);
        distribuido += inteiro;
    }
    std::vector<qsizetype> ordem(pesos.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) { return fracoes[a] > fracoes[b]; });
    for (qsizetype k = 0; distribuido < absoluto; k = (k + 1) % qsizetype(ordem.size())) {
        if (!(pesos[ordem[k]] > 0)) continue;
        ++inteiros[ordem[k]];
        ++distribuido;
    }
    for (qsizetype i = 0; i < pesos.size(); ++i) partes[i] = double(centavos < 0 ? -inteiros[i] : inteiros[i]) / 100.0;
    return partes;
}

QList<double> RateiaComResto(double total, const QList<double>& partes, qsizetype resto) {
    if (partes.isEmpty()) return {};
    if (resto < 0 || resto >= partes.size()) resto = partes.size() - 1;
    const long long centavos = std::llround(RoundHalfAway(total, 2) * 100);
    QList<double> saida(partes.size(), 0.0);
    long long outros = 0;
    bool sinal = true;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i == resto) continue;
        const long long c = std::llround(RoundHalfAway(partes[i], 2) * 100);
        sinal = sinal && (centavos < 0 ? c <= 0 : c >= 0);
        saida[i] = double(c) / 100.0;
        outros += c;
    }
    const long long r = centavos - outros;
    if (sinal && (centavos < 0 ? r <= 0 : r >= 0)) {
        saida[resto] = double(r) / 100.0;
        return saida;
    }
    QList<double> pesos;
    for (double p : partes) pesos << (centavos < 0 ? -p : p);
    return RateiaCentavos(total, pesos);
}

QList<double> RateiaPercentuais(double total, const QList<double>& percentuais, qsizetype resto) {
    const double base = RoundHalfAway(total, 2);
    QList<double> partes;
    for (double p : percentuais) partes << RoundHalfAway(p * base / 100.0, 2);
    return RateiaComResto(base, partes, resto);
}

}  // namespace core
