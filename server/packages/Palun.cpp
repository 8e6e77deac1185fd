// Stand-alone routines of the PALUN schema.
#include "server/packages/Packages.h"

namespace server::packages {

db::Variant packageVariable(CallContext& cc, const QString& name) {
    const auto& state = cc.connection.session().packageState;
    auto it = state.find(name.toUpper());
    return it == state.end() ? db::Variant() : it->second;
}

void setPackageVariable(CallContext& cc, const QString& name, const db::Variant& value) {
    cc.connection.session().packageState[name.toUpper()] = value;
}

void registerPalun(Registry& r) {
    // Language and number formats: the embedded server has one; the call only marks the session.
    r.addProcedure(QStringLiteral("PALUN.SET_NLS_PARAMETERS"), 0, [](CallContext& cc, QList<Variant>&) {
        setPackageVariable(cc, QStringLiteral("PALUN.NLS.DEFINIDO"), 1);
    });
    r.addFunction(QStringLiteral("PALUN.SO_NUMERO"), 1, [](CallContext&, const QList<Variant>& a) -> Variant {
        QString digits;
        for (QChar ch : a[0].toString())
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits += ch;
        return digits.isEmpty() ? Variant() : Variant(digits);
    });
}

}  // namespace server::packages
