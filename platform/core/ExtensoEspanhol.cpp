/*
 * Writes an amount in Spanish words followed by the caller's currency name, with cents as a
 * fraction of 100. ExtensoEspanhol rounds to whole cents and splits off the integer part, which
 * inteiroEs divides into millions, thousands and units. Each group below 1000 is worded by
 * centenasEs, and a count of millions above one goes through inteiroEs again. The apocope flag
 * travels down these calls, since "UNO" is shortened before the word that follows it.
 */
#include "platform/core/Extenso.h"
#include "platform/core/Rounding.h"

#include <QStringList>

#include <cmath>

namespace core {

namespace {

const char* const kUnidadesEs[] = {"",          "UNO",        "DOS",        "TRES",       "CUATRO",     "CINCO",     "SEIS",
                                   "SIETE",     "OCHO",       "NUEVE",      "DIEZ",       "ONCE",       "DOCE",      "TRECE",
                                   "CATORCE",   "QUINCE",     "DIECISÉIS",  "DIECISIETE", "DIECIOCHO",  "DIECINUEVE", "VEINTE",
                                   "VEINTIUNO", "VEINTIDÓS",  "VEINTITRÉS", "VEINTICUATRO", "VEINTICINCO", "VEINTISÉIS",
                                   "VEINTISIETE", "VEINTIOCHO", "VEINTINUEVE"};
const char* const kDecenasEs[] = {"", "", "", "TREINTA", "CUARENTA", "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const kCentenasEs[] = {"",           "CIENTO",     "DOSCIENTOS", "TRESCIENTOS", "CUATROCIENTOS",
                                   "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// 1..999; `apocope`: "UNO" becomes "UN" (before a noun or "MIL").
QString centenasEs(int n, bool apocope) {
    // Only the exact hundred is "CIEN"; 101 to 199 start with "CIENTO".
    if (n == 100) return QStringLiteral("CIEN");
    QStringList partes;
    if (n >= 100) partes << QString::fromUtf8(kCentenasEs[n / 100]);
    const int resto = n % 100;
    QString decena;
    // Numbers up to 29 are single words in the table; from 30 on, tens and units are joined by
    // "Y", as in "TREINTA Y CINCO".
    if (resto >= 30) {
        decena = QString::fromUtf8(kDecenasEs[resto / 10]);
        if (resto % 10) decena += QStringLiteral(" Y ") + QString::fromUtf8(kUnidadesEs[resto % 10]);
    } else if (resto > 0) {
        decena = QString::fromUtf8(kUnidadesEs[resto]);
    }
    if (apocope && resto % 10 == 1 && resto != 11) {
        // "VEINTIUNO" is tested first because it also ends in "UNO" and needs an accent once
        // shortened: 21 gives "VEINTIÚN", 31 "TREINTA Y UN". The 9 is the length of "VEINTIUNO".
        if (decena.endsWith(QStringLiteral("VEINTIUNO"))) decena = decena.left(decena.size() - 9) + QStringLiteral("VEINTIÚN");
        else if (decena.endsWith(QStringLiteral("UNO"))) decena.chop(1);
    }
    if (!decena.isEmpty()) partes << decena;
    return partes.join(QLatin1Char(' '));
}

// 0 < n < 10^15, in words; `apocope` as above for the last group.
QString inteiroEs(qint64 n, bool apocope) {
    const qint64 milesDeMillones = n / 1000000000;
    const int millones = int((n / 1000000) % 1000);
    const int miles = int((n / 1000) % 1000);
    const int unidades = int(n % 1000);
    QStringList partes;
    // Thousands of millions are counted in millions: 5,000,000,000 makes 5000, which the recursion
    // words as "CINCO MIL" before " MILLONES".
    const qint64 totalMillones = milesDeMillones * 1000 + millones;
    if (totalMillones > 0) {
        if (totalMillones == 1) partes << QStringLiteral("UN MILLÓN");
        else partes << inteiroEs(totalMillones, true) + QStringLiteral(" MILLONES");
    }
    // One thousand is plain "MIL"; other counts are always shortened, so 21,000 is "VEINTIÚN MIL".
    if (miles > 0) partes << (miles == 1 ? QStringLiteral("MIL") : centenasEs(miles, true) + QStringLiteral(" MIL"));
    if (unidades > 0) partes << centenasEs(unidades, apocope);
    return partes.join(QLatin1Char(' '));
}

}  // namespace

QString ExtensoEspanhol(double valor, const QString& moedaSingular, const QString& moedaPlural) {
    // The negated test also catches NaN, which fails every comparison.
    if (!(valor >= 0) || valor >= 1e15) return {};
    // The value is rounded to two places before scaling; llround then removes what binary error
    // the product by 100 leaves.
    const qint64 centavosTotal = qint64(std::llround(SimpleRoundTo(valor, -2) * 100));
    const qint64 inteiro = centavosTotal / 100;
    const int centavos = int(centavosTotal % 100);
    QString texto;
    if (inteiro == 0) {
        texto = QStringLiteral("CERO ") + moedaPlural;
    } else {
        // A currency name follows, hence the short form: 1 gives "UN", not "UNO".
        texto = inteiroEs(inteiro, true);
        // "UN MILLÓN DE GUARANÍES": a round number of millions takes "DE" before the currency.
        if (inteiro % 1000000 == 0) texto += QStringLiteral(" DE");
        texto += QLatin1Char(' ') + (inteiro == 1 ? moedaSingular : moedaPlural);
    }
    // Cents are padded to two digits: 5 gives "CON 05/100".
    if (centavos > 0) texto += QStringLiteral(" CON %1/100").arg(centavos, 2, 10, QLatin1Char('0'));
    // An empty currency name would otherwise leave a space at the end.
    return texto.trimmed();
}

}  // namespace core
