/*
 * Writes an amount of reais in Portuguese words. Text turns the value into whole cents, splits
 * these into reais and centavos, and words each part by itself. The reais are cut into groups of
 * three digits, each worded by trinca and followed by its scale name, and the groups are then
 * joined. Centavos, being below 100, go straight to trinca.
 */
#include "platform/core/Extenso.h"

#include <QStringList>

#include <cmath>

namespace core {

namespace {

const char* const kUnidades[] = {"",      "um",     "dois",     "três",     "quatro",   "cinco",     "seis",
                                 "sete",  "oito",   "nove",     "dez",      "onze",     "doze",      "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[] = {"",           "cento",      "duzentos",  "trezentos", "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1..999
QString trinca(int n) {
    // Exactly 100 is "cem"; the table's "cento" serves 101 to 199, as in "cento e um".
    if (n == 100) return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100) partes << QString::fromUtf8(kCentenas[n / 100]);
    const int resto = n % 100;
    // Below 20 each number has its own word; from 20 on, tens and units are joined: 45 gives
    // "quarenta e cinco".
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[resto / 10]);
        if (resto % 10) partes << QString::fromUtf8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

// 1..999,999,999,999,999
QString inteiro(long long n) {
    struct Escala {
        long long valor;
        const char* um;
        const char* varios;
    };
    const Escala escalas[] = {{1000000000000LL, "trilhão", "trilhões"},
                              {1000000000LL, "bilhão", "bilhões"},
                              {1000000LL, "milhão", "milhões"},
                              {1000LL, "mil", "mil"},
                              {1LL, "", ""}};
    QStringList grupos;
    int ultimo = 0;
    for (const Escala& e : escalas) {
        // For n = 1,234,567 the groups are 1, 234 and 567; a zero group is skipped, scale name
        // included.
        const int g = int(n / e.valor % 1000);
        if (!g) continue;
        // One thousand is plain "mil", without "um"; the empty text makes the next line add the
        // bare name.
        QString t = e.valor == 1000 && g == 1 ? QString() : trinca(g);
        if (e.valor > 1) t += t.isEmpty() ? QString::fromUtf8(e.um) : QLatin1Char(' ') + QString::fromUtf8(g == 1 ? e.um : e.varios);
        grupos << t;
        ultimo = g;
    }
    QString r;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        // Only the last group can take " e ", when it is below 100 or a round hundred: 1050 gives
        // "mil e cinquenta", 1234 "mil, duzentos e trinta e quatro".
        if (i > 0) r += (i == grupos.size() - 1 && (ultimo < 100 || ultimo % 100 == 0)) ? QStringLiteral(" e ") : QStringLiteral(", ");
        r += grupos[i];
    }
    return r;
}

}  // namespace

QString TExtenso::Text() const {
    // Written as a negation so that NaN is turned away too; the upper limit keeps inteiro within
    // its largest scale.
    if (!(Value > 0) || Value >= 1e15) return {};
    const long long centavosTotais = std::llround(Value * 100);
    const long long reais = centavosTotais / 100;
    const int centavos = int(centavosTotais % 100);
    QString r;
    if (reais > 0) {
        r = inteiro(reais);
        // "um milhão de reais": a round million or more takes "de".
        if (reais >= 1000000 && reais % 1000000 == 0) r += QStringLiteral(" de");
        r += reais == 1 ? QStringLiteral(" real") : QStringLiteral(" reais");
    }
    // Without reais the centavos stand alone: 0.01 gives "um centavo". An amount that rounds to no
    // cents leaves the text empty.
    if (centavos > 0) {
        if (!r.isEmpty()) r += QStringLiteral(" e ");
        r += trinca(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    return r;
}

}  // namespace core
