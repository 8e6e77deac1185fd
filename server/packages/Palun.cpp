// Stand-alone routines of the PALUN schema.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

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

    // 1 when the session may see the company (PALUN.EMPRESAS_PERMITIDAS), 0 otherwise.
    r.addFunction(QStringLiteral("PALUN.PERMISSAO_EMPRESA"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        if (core::VarIsNull(a[0])) return 0;
        const Variant n = db::selectValue(
            cc.connection, QStringLiteral("SELECT COUNT(*) FROM PALUN.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :1"), {a[0]});
        return n.toLongLong() > 0 ? 1 : 0;
    });
}

}  // namespace server::packages
