// Check digits of bank slips, bank accounts and utility bills.
#include "frame/Rotinas.h"

#include "platform/core/DigitosModulo.h"

namespace {

int valor(QChar c) { return c.unicode() - u'0'; }

}  // namespace

QString DigitoModulo11(const QString& Numero, int PesoMaximo, bool RetornaResto) {
    if (!Numero.isEmpty() && !core::SoDigitos(Numero)) return {};  // "" weighs nothing: its digit is 0
    const int r = core::SomaPesosModulo11(Numero, PesoMaximo) % 11;
    if (RetornaResto) return QString::number(r);
    return QString::number(r <= 1 ? 0 : 11 - r);
}

QString DigitoContaBancaria(const QString& Numero) {
    if (!core::SoDigitos(Numero)) return {};
    // 2,7,6,5,4,3,2 from the left over 7 places is 2..7 cycling from the right.
    const int r = core::SomaPesosModulo11(Numero, 7) % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

int DigitoArrecadacao(const QString& Numero, int Modulo) {
    if (Modulo == 10) return core::DigitoModulo10(Numero);
    const int r = core::SomaPesosModulo11(Numero, 9) % 11;
    return r <= 1 ? 0 : 11 - r;
}

bool ValidaCodigoBarras(const QString& CodigoBarras) {
    if (CodigoBarras.size() != 44 || !core::SoDigitos(CodigoBarras)) return false;
    const int r = core::SomaPesosModulo11(QString(CodigoBarras.left(4) + CodigoBarras.mid(5)), 9) % 11;
    const int esperado = r >= 2 && r <= 9 ? 11 - r : 1;
    return valor(CodigoBarras[4]) == esperado;
}

bool ValidaLinhaDigitavel(const QString& Linha) {
    if (Linha.size() != 47 || !core::SoDigitos(Linha)) return false;
    const QStringView l(Linha);
    return core::DigitoModulo10(l.mid(0, 9)) == valor(Linha[9]) && core::DigitoModulo10(l.mid(10, 10)) == valor(Linha[20]) &&
           core::DigitoModulo10(l.mid(21, 10)) == valor(Linha[31]);
}
