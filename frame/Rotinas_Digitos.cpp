// Check digits of bank slips, bank accounts and utility bills.
#include "frame/Rotinas.h"

namespace {

bool soDigitos(const QString& texto) {
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

int valor(QChar c) { return c.unicode() - u'0'; }

// Sum of digit x weight from the right, weights 2..pesoMaximo cycling.
int somaModulo11(const QString& numero, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        soma += valor(numero[i]) * peso;
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

// Modulo 10 from the right, weights 2, 1, ...; the digits of each product are added.
int digitoModulo10(QStringView numero) {
    int soma = 0, peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        const QChar c = numero[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        const int p = valor(c) * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
}

}  // namespace

QString DigitoModulo11(const QString& Numero, int PesoMaximo, bool RetornaResto) {
    if (!soDigitos(Numero)) return {};
    const int r = somaModulo11(Numero, PesoMaximo) % 11;
    if (RetornaResto) return QString::number(r);
    return QString::number(r <= 1 ? 0 : 11 - r);
}

QString DigitoContaBancaria(const QString& Numero) {
    if (Numero.isEmpty() || !soDigitos(Numero)) return {};
    // 2,7,6,5,4,3,2 from the left over 7 places is 2..7 cycling from the right.
    const int r = somaModulo11(Numero, 7) % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

int DigitoArrecadacao(const QString& Numero, int Modulo) {
    if (Modulo == 10) return digitoModulo10(Numero);
    int soma = 0, peso = 2;
    for (qsizetype i = Numero.size() - 1; i >= 0; --i) {
        const QChar c = Numero[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        soma += valor(c) * peso;
        peso = peso >= 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}

bool ValidaCodigoBarras(const QString& CodigoBarras) {
    if (CodigoBarras.size() != 44 || !soDigitos(CodigoBarras)) return false;
    const int r = somaModulo11(CodigoBarras.left(4) + CodigoBarras.mid(5), 9) % 11;
    const int esperado = r >= 2 && r <= 9 ? 11 - r : 1;
    return valor(CodigoBarras[4]) == esperado;
}

bool ValidaLinhaDigitavel(const QString& Linha) {
    if (Linha.size() != 47 || !soDigitos(Linha)) return false;
    const QStringView l(Linha);
    return digitoModulo10(l.mid(0, 9)) == valor(Linha[9]) && digitoModulo10(l.mid(10, 10)) == valor(Linha[20]) &&
           digitoModulo10(l.mid(21, 10)) == valor(Linha[31]);
}
