// PALUN_FIN.PKG_REMESSA: the bank remittance's formatting of the beneficiary code.
//
//   FORMATA_CODIGO_CEDENTE(bank, code) the digits of the code zero-filled to ten places (longer ones
//                                      as they are); null for a code without digits.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"

#include <QString>

namespace server::packages {

namespace {

Variant formataCodigoCedente(const Variant& codigo) {
    QString digitos;
    for (QChar c : core::VarToStr(codigo))
        if (c.isDigit()) digitos += c;
    if (digitos.isEmpty()) return Variant();
    return digitos.rightJustified(10, QLatin1Char('0'));
}

}  // namespace

void registerPkgRemessa(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE"), 2,
                  [](CallContext&, const QList<Variant>& a) -> Variant { return formataCodigoCedente(a[1]); });
}

}  // namespace server::packages
