// PALUN.PKG_PALUN: the session's company, the acting user and the user's rights.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"

#include <cmath>

namespace server::packages {

namespace {

const QString kEmpresa = QStringLiteral("PALUN.PKG_PALUN.EMPRESA");
const QString kUsuario = QStringLiteral("PALUN.PKG_PALUN.USUARIO");

// A right of the session's user in PALUN.DIREITO_USUARIO (1 denied); 0 when the user has no row.
ScalarFn rightFlag(const QString& column) {
    const QString sql = QStringLiteral("SELECT NVL(%1, 0) FROM PALUN.DIREITO_USUARIO WHERE USUARIO = :USUARIO").arg(column);
    return [sql](CallContext& cc, const QList<Variant>&) -> Variant {
        const Variant v = db::selectValue(cc.connection, sql, {cc.connection.session().userName});
        return v.isValid() ? Variant(v.toLongLong()) : Variant(0);
    };
}

}  // namespace

void registerPkgPalun(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN.PKG_PALUN.SET_EMPRESA"), 1, [](CallContext& cc, QList<Variant>& a) {
        Variant v;
        if (!core::VarIsNull(a[0])) {
            const double d = core::VarToFloat(a[0]);
            v = d == std::floor(d) ? Variant(static_cast<qlonglong>(d)) : Variant(d);
        }
        setPackageVariable(cc, kEmpresa, v);
    });
    // The user the session's next package calls act for (trimmed, upper case).
    r.addProcedure(QStringLiteral("PALUN.PKG_PALUN.SET_USUARIO"), 1, [](CallContext& cc, QList<Variant>& a) {
        setPackageVariable(cc, kUsuario, core::VarIsNull(a[0]) ? Variant() : Variant(core::VarToStr(a[0]).trimmed().toUpper()));
    });
    r.addFunction(QStringLiteral("PALUN.PKG_PALUN.GET_EMPRESA"), 0,
                  [](CallContext& cc, const QList<Variant>&) { return packageVariable(cc, kEmpresa); });
    r.addFunction(QStringLiteral("PALUN.PKG_PALUN.GET_NO_INSERT"), 0, rightFlag(QStringLiteral("NO_INSERT")));
    r.addFunction(QStringLiteral("PALUN.PKG_PALUN.GET_NO_UPDATE"), 0, rightFlag(QStringLiteral("NO_UPDATE")));
    r.addFunction(QStringLiteral("PALUN.PKG_PALUN.GET_NO_DELETE"), 0, rightFlag(QStringLiteral("NO_DELETE")));
}

}  // namespace server::packages
