// Check digits of bank accounts and utility bills (the slip's own are in platform/cobranca).
#include "frame/Rotinas.h"

#include "platform/core/DigitosModulo.h"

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
