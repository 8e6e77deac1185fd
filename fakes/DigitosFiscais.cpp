/*
 * Decides whether a state registration or a product code carries the check digits that its other
 * digits call for. ieValida tests the text against a digits pattern, then picks a rule function by
 * the state's letters; the rule settles the length, adds up weighted digits and compares the
 * outcome with the digit in place. The summing helpers index the string unchecked, so a rule must
 * test the length before it calls them. gtinValido is independent of the states and does its own
 * sum.
 */
#include "fakes/DigitosFiscais.h"

#include <QRegularExpression>

#include <initializer_list>

namespace fakes {

namespace {

bool digitos(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}
// Position `i` must lie inside `s`; a character that is no digit would count as -1 in a sum.
int d(const QString& s, int i) { return s[i].digitValue(); }
// The weighted sum of the first digits of `s`, one weight each.
int soma(const QString& s, std::initializer_list<int> pesos) {
    int t = 0, i = 0;
    for (int p : pesos) t += d(s, i++) * p;
    return t;
}
// The weighted sum with the weights n, n-1, …, 2 over the first n-1 digits.
int somaDecrescente(const QString& s, int primeiroPeso) {
    int t = 0;
    // A first weight of 9 reads eight digits, weighted 9 down to 2, and so stops just short of the
    // ninth, the check digit.
    for (int i = 0, p = primeiroPeso; p >= 2; ++i, --p) t += d(s, i) * p;
    return t;
}
// 11 minus the remainder, 0 when that is 10 or 11.
int onzeMenos(int soma) {
    // A sum of 21 leaves 10 and gives 1; sums of 22 and 23 leave 0 and 1, so 11 and 10 both become
    // 0.
    const int dv = 11 - soma % 11;
    return dv >= 10 ? 0 : dv;
}
// 0 when the remainder is 0 or 1, else 11 minus it.
int restoMenorQueDois(int soma) {
    // For a sum that is not negative this gives the same digit as onzeMenos.
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool ieAC(const QString& ie) {
    if (ie.size() != 13 || !ie.startsWith(QLatin1String("01"))) return false;
    return d(ie, 11) == onzeMenos(soma(ie, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           d(ie, 12) == onzeMenos(soma(ie, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}
bool ieAL(const QString& ie) {
    if (ie.size() != 9 || !ie.startsWith(QLatin1String("24"))) return false;
    // Ten times the sum modulo 11 equals 11 minus a nonzero remainder: 25 gives 250 % 11 = 8, as
    // does 11 - 3. A remainder of 1 gives 10, which no digit can hold, hence 0.
    const int dv = somaDecrescente(ie, 9) * 10 % 11;
    return d(ie, 8) == (dv == 10 ? 0 : dv);
}
bool ieAP(const QString& ie) {
    if (ie.size() != 9 || !ie.startsWith(QLatin1String("03"))) return false;
    const qint64 n = ie.left(8).toLongLong();
    int p = 0, dd = 0;
    // Numbers up to 3017000 add 5 to the sum; from there to 3019022 they add 9 and an outcome of
    // 11 becomes 1, not 0; higher ones add nothing. For 03000001 the sum is 24 + 2, with 5 it is
    // 31, the remainder 9 and the digit 2.
    if (n <= 3017000) p = 5;
    else if (n <= 3019022) p = 9, dd = 1;
    int dv = 11 - (p + somaDecrescente(ie, 9)) % 11;
    if (dv == 10) dv = 0;
    else if (dv == 11) dv = dd;
    return d(ie, 8) == dv;
}
bool ieAM(const QString& ie) {
    if (ie.size() != 9) return false;
    const int s = somaDecrescente(ie, 9);
    // The split matters only for eight zeros: their sum of 0 gives 11, which equals no digit, so
    // the number is refused, where restoMenorQueDois would give 0.
    return d(ie, 8) == (s < 11 ? 11 - s : restoMenorQueDois(s));
}
// Bahia: 8 or 9 digits, the last two the check digits, the second found first; modulus 10 or 11
// by the first digit (8 digits) or the second (9 digits).
bool ieBA(const QString& ie) {
    if (ie.size() != 8 && ie.size() != 9) return false;
    const int n = ie.size() - 2;  // digits before the check digits
    const QChar chave = ie.size() == 8 ? ie[0] : ie[1];
    const bool mod10 = QStringLiteral("0123458").contains(chave);
    auto dv = [mod10](int s) {
        if (mod10) return s % 10 == 0 ? 0 : 10 - s % 10;
        return restoMenorQueDois(s);
    };
    int s2 = 0;
    // The weights run from n + 1 down to 2. For 123456 the sum is 77, and modulus 10 gives 3.
    for (int i = 0; i < n; ++i) s2 += d(ie, i) * (n + 1 - i);
    const int d2 = dv(s2);
    int s1 = 0;
    for (int i = 0; i < n; ++i) s1 += d(ie, i) * (n + 2 - i);
    // The second check digit enters the first one's sum with weight 2, behind weights n + 2 to 3:
    // 123456 gives 98 + 6 = 104, so the first is 6 and 12345663 is valid.
    s1 += d2 * 2;
    return d(ie, n + 1) == d2 && d(ie, n) == dv(s1);
}
bool ieNoveDigitosOnzeMenos(const QString& ie) { return ie.size() == 9 && d(ie, 8) == onzeMenos(somaDecrescente(ie, 9)); }
bool ieNoveDigitosResto(const QString& ie) { return ie.size() == 9 && d(ie, 8) == restoMenorQueDois(somaDecrescente(ie, 9)); }
bool ieDF(const QString& ie) {
    if (ie.size() != 13 || !ie.startsWith(QLatin1String("07"))) return false;
    return d(ie, 11) == onzeMenos(soma(ie, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           d(ie, 12) == onzeMenos(soma(ie, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}
bool ieGO(const QString& ie) {
    static const QStringList prefixos = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("15"), QStringLiteral("20"),
                                         QStringLiteral("29")};
    if (ie.size() != 9) return false;
    bool prefixo = false;
    for (const QString& p : prefixos) prefixo = prefixo || ie.startsWith(p);
    if (!prefixo && !(ie.left(2).toInt() >= 20 && ie.left(2).toInt() <= 29)) return false;
    const qint64 n = ie.left(8).toLongLong();
    // This one number is accepted with either 0 or 1 as its check digit.
    if (n == 11094402) return d(ie, 8) == 0 || d(ie, 8) == 1;
    const int r = somaDecrescente(ie, 9) % 11;
    int dv = 11 - r;
    // A remainder of 1 would give 10; it becomes 1 for numbers from 10103105 to 10119997 and 0
    // elsewhere.
    if (r == 0) dv = 0;
    else if (r == 1) dv = n >= 10103105 && n <= 10119997 ? 1 : 0;
    return d(ie, 8) == dv;
}
bool ieMA(const QString& ie) { return ie.startsWith(QLatin1String("12")) && ieNoveDigitosResto(ie); }
bool ieMT(const QString& ie) {
    if (ie.size() > 11) return false;
    // Leading zeros may be left out, so a shorter number is filled up on the left to bring its
    // digits under their weights.
    const QString x = ie.rightJustified(11, QLatin1Char('0'));
    return d(x, 10) == restoMenorQueDois(soma(x, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}
bool ieMS(const QString& ie) {
    if (ie.size() != 9 || !(ie.startsWith(QLatin1String("28")) || ie.startsWith(QLatin1String("50")))) return false;
    const int r = somaDecrescente(ie, 9) % 11;
    const int dv = r == 0 ? 0 : (11 - r > 9 ? 0 : 11 - r);
    return d(ie, 8) == dv;
}
// Minas Gerais: the first digit by the products' digits of the number with a 0 after the city's
// three digits (weights 1 and 2), the second by modulus 11.
bool ieMG(const QString& ie) {
    if (ie.size() != 13) return false;
    const QString base = ie.left(3) + QLatin1Char('0') + ie.mid(3, 8);
    int s = 0;
    for (int i = 0; i < base.size(); ++i) {
        // A two-digit product adds its digits, not its value: 7 with weight 2 gives 14 and adds 1
        // + 4 = 5.
        const int p = d(base, i) * (i % 2 == 0 ? 1 : 2);
        s += p / 10 + p % 10;
    }
    const int d1 = (10 - s % 10) % 10;
    if (d(ie, 11) != d1) return false;
    return d(ie, 12) == restoMenorQueDois(soma(ie, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}
bool iePA(const QString& ie) { return ie.startsWith(QLatin1String("15")) && ieNoveDigitosResto(ie); }
bool iePR(const QString& ie) {
    if (ie.size() != 10) return false;
    return d(ie, 8) == restoMenorQueDois(soma(ie, {3, 2, 7, 6, 5, 4, 3, 2})) &&
           d(ie, 9) == restoMenorQueDois(soma(ie, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}
// Pernambuco: the 9-digit registration (two check digits) or the older 14-digit one.
bool iePE(const QString& ie) {
    if (ie.size() == 9)
        return d(ie, 7) == restoMenorQueDois(somaDecrescente(ie, 8)) && d(ie, 8) == restoMenorQueDois(somaDecrescente(ie, 9));
    if (ie.size() == 14) {
        int dv = 11 - soma(ie, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // Here 10 becomes 0 but 11 becomes 1, unlike onzeMenos, which gives 0 for both.
        if (dv > 9) dv -= 10;
        return d(ie, 13) == dv;
    }
    return false;
}
bool ieRJ(const QString& ie) { return ie.size() == 8 && d(ie, 7) == restoMenorQueDois(soma(ie, {2, 7, 6, 5, 4, 3, 2})); }
bool ieRN(const QString& ie) {
    if ((ie.size() != 9 && ie.size() != 10) || !ie.startsWith(QLatin1String("20"))) return false;
    // The length, 9 or 10, serves as the first weight, so every digit but the last is summed.
    const int dv = somaDecrescente(ie, ie.size()) * 10 % 11;
    return d(ie, ie.size() - 1) == (dv == 10 ? 0 : dv);
}
bool ieRS(const QString& ie) { return ie.size() == 10 && d(ie, 9) == onzeMenos(soma(ie, {2, 9, 8, 7, 6, 5, 4, 3, 2})); }
bool ieRO(const QString& ie) {
    if (ie.size() != 14) return false;
    int dv = 11 - soma(ie, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    if (dv >= 10) dv -= 10;
    return d(ie, 13) == dv;
}
bool ieRR(const QString& ie) {
    if (ie.size() != 9 || !ie.startsWith(QLatin1String("24"))) return false;
    return d(ie, 8) == soma(ie, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}
// São Paulo (industry and trade): the ninth and the twelfth digits, each the remainder's last digit.
bool ieSP(const QString& ie) {
    if (ie.size() != 12) return false;
    // A remainder of 10 becomes 0. The second sum runs over eleven digits, the ninth, itself a
    // check digit, among them.
    return d(ie, 8) == soma(ie, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 &&
           d(ie, 11) == soma(ie, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}
// Tocantins: 9 digits, or the older 11 with a kind of company in the third and fourth.
bool ieTO(const QString& ie) {
    if (ie.size() == 9) return ieNoveDigitosResto(ie);
    if (ie.size() == 11) {
        static const QStringList tipos = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("99")};
        if (!tipos.contains(ie.mid(2, 2))) return false;
        return ieNoveDigitosResto(ie.left(2) + ie.mid(4));
    }
    return false;
}

}  // namespace

bool ieValida(const QString& uf, const QString& ie) {
    // Tested before the digits pattern, which its letters would fail, and before the state, which
    // is not looked at here.
    if (ie == QLatin1String("ISENTO")) return true;
    if (ie.isEmpty() || !digitos(ie)) return false;
    const QString u = uf.toUpper();
    if (u == QLatin1String("AC")) return ieAC(ie);
    if (u == QLatin1String("AL")) return ieAL(ie);
    if (u == QLatin1String("AP")) return ieAP(ie);
    if (u == QLatin1String("AM")) return ieAM(ie);
    if (u == QLatin1String("BA")) return ieBA(ie);
    if (u == QLatin1String("CE") || u == QLatin1String("PB") || u == QLatin1String("PI") || u == QLatin1String("SE"))
        return ieNoveDigitosOnzeMenos(ie);
    if (u == QLatin1String("DF")) return ieDF(ie);
    if (u == QLatin1String("ES") || u == QLatin1String("SC")) return ieNoveDigitosResto(ie);
    if (u == QLatin1String("GO")) return ieGO(ie);
    if (u == QLatin1String("MA")) return ieMA(ie);
    if (u == QLatin1String("MT")) return ieMT(ie);
    if (u == QLatin1String("MS")) return ieMS(ie);
    if (u == QLatin1String("MG")) return ieMG(ie);
    if (u == QLatin1String("PA")) return iePA(ie);
    if (u == QLatin1String("PR")) return iePR(ie);
    if (u == QLatin1String("PE")) return iePE(ie);
    if (u == QLatin1String("RJ")) return ieRJ(ie);
    if (u == QLatin1String("RN")) return ieRN(ie);
    if (u == QLatin1String("RS")) return ieRS(ie);
    if (u == QLatin1String("RO")) return ieRO(ie);
    if (u == QLatin1String("RR")) return ieRR(ie);
    if (u == QLatin1String("SP")) return ieSP(ie);
    if (u == QLatin1String("TO")) return ieTO(ie);
    return false;
}

bool gtinValido(const QString& gtin) {
    if (gtin == QLatin1String("SEM GTIN")) return true;
    const int n = gtin.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !digitos(gtin)) return false;
    int s = 0;
    // Weights alternate 3 and 1 leftwards from the digit beside the check digit, so one loop
    // serves all four lengths. For 12345670 the sum is 60, and (10 - 0) % 10 gives the final 0.
    for (int i = n - 2, peso = 3; i >= 0; --i, peso = peso == 3 ? 1 : 3) s += d(gtin, i) * peso;
    return d(gtin, n - 1) == (10 - s % 10) % 10;
}

}  // namespace fakes
