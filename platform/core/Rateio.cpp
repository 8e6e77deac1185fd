/*
 * Splits money into shares, counting in whole cents as integers so that sums stay exact.
 * RateiaCentavos splits by weight; the first RateiaComResto gives one share the rest and turns to
 * RateiaCentavos when the signs do not fit. The second spreads the rest in a given order, and
 * RateiaPercentuais makes its shares from percentages and hands them to the first.
 */
#include "platform/core/Rateio.h"

#include "platform/core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace core {

QList<double> RateiaCentavos(double total, const QList<double>& pesos) {
    QList<double> partes(pesos.size(), 0.0);
    // llround is needed after the rounding because the product can miss the whole cent: 0.29 * 100
    // is 28.999999999999996 in binary.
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
    // Example: 10.00 over weights 1, 1, 1 gives quotas of 333.33 cents, so 333 each; the cent left
    // goes to the first share, for 3.34, 3.33, 3.33.
    for (qsizetype i = 0; i < pesos.size(); ++i) {
        if (!(pesos[i] > 0)) continue;
        const long double cota = absoluto * (pesos[i] / soma);
        // A quota a hair below a whole cent is that cent (binary artefact of the division).
        long long inteiro = (long long)std::floor(cota + 1e-9L);
        // Keeps the small allowance above from handing out more than the total.
        inteiro = std::min(inteiro, absoluto - distribuido);
        inteiros[i] = inteiro;
        // The difference is slightly negative when the allowance lifted the quota to the next
        // cent; it then counts as no fraction.
        fracoes[i] = std::llround(std::max<long double>(0, cota - inteiro) * 1e6L);
        distribuido += inteiro;
    }
    std::vector<qsizetype> ordem(pesos.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) { return fracoes[a] > fracoes[b]; });
    // Ends because soma > 0 guarantees at least one positive weight to take the cents.
    for (qsizetype k = 0; distribuido < absoluto; k = (k + 1) % qsizetype(ordem.size())) {
        if (!(pesos[ordem[k]] > 0)) continue;
        ++inteiros[ordem[k]];
        ++distribuido;
    }
    // Negating the integer rather than the double keeps a zero share at 0.0 instead of -0.0.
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
    // With total 10 and shares 6, 6 and a rest, r is 1000 - 1200 = -200, so the split by weights
    // 6, 6, 0 below gives 5, 5, 0.
    if (sinal && (centavos < 0 ? r <= 0 : r >= 0)) {
        saida[resto] = double(r) / 100.0;
        return saida;
    }
    QList<double> pesos;
    // Flipped for a negative total, since RateiaCentavos counts only positive weights.
    for (double p : partes) pesos << (centavos < 0 ? -p : p);
    return RateiaCentavos(total, pesos);
}

QList<double> RateiaComResto(double total, const QList<double>& partes, const QList<qsizetype>& ordem,
                             const QList<double>& limites) {
    const long long centavos = std::llround(RoundHalfAway(total, 2) * 100);
    const long long sinal = centavos < 0 ? -1 : 1;
    // Multiplying by the sign turns a negative total into the positive case; limits go through it
    // too, so they must carry the total's sign.
    auto emCentavos = [sinal](double v) { return sinal * std::llround(RoundHalfAway(v, 2) * 100); };
    std::vector<long long> c(partes.size(), 0);
    long long resto = sinal * centavos;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        c[i] = emCentavos(partes[i]);
        resto -= c[i];
    }
    for (qsizetype k = 0; k < ordem.size() && resto != 0; ++k) {
        const qsizetype i = ordem[k];
        if (i < 0 || i >= partes.size()) continue;
        long long toma = resto;
        // Example: total 10, shares 4 and 4, order 0, 1 and a single limit of 5. The rest is 200
        // cents; share 0 has room for 100, and share 1, without a limit, takes the other 100.
        if (resto > 0 && i < limites.size()) toma = std::min(resto, std::max(0LL, emCentavos(limites[i]) - c[i]));
        // When the shares exceed the total, each gives back no more than it holds: 6 and 6 for a
        // total of 10 with share 1 first become 6 and 4.
        if (resto < 0) toma = std::max(resto, -std::max(0LL, c[i]));
        c[i] += toma;
        resto -= toma;
    }
    QList<double> saida(partes.size(), 0.0);
    for (qsizetype i = 0; i < partes.size(); ++i) saida[i] = double(sinal * c[i]) / 100.0;
    return saida;
}

QList<double> RateiaPercentuais(double total, const QList<double>& percentuais, qsizetype resto) {
    const double base = RoundHalfAway(total, 2);
    QList<double> partes;
    // Example: 0.10 at 50, 25 and 25 percent gives 0.05 and 0.03 (from 0.025), and the last share
    // takes the remaining 0.02.
    for (double p : percentuais) partes << RoundHalfAway(p * base / 100.0, 2);
    return RateiaComResto(base, partes, resto);
}

}  // namespace core
