// PALUN_FIS.PKG_CTE.CANCELAR_CTE(id_cte, date, kind): records on the CT-e that the database side of
//   its cancellation ran: kind 'C' (cancelled) or 'G' (denied) and the date given. Another kind or
//   an unknown CT-e raises.
// PALUN_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE(id_cte): the purchase invoice of each freight
//   letter of the CT-e that has none yet (one per letter: a second call adds nothing): the CT-e's
//   company, number and series, species 'CF', issued today, open. An unknown CT-e raises.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgCte(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_CTE.CANCELAR_CTE"), 3, [](CallContext& cc, QList<Variant>& a) {
        const QString tipo = core::VarIsNull(a[2]) ? QString() : a[2].toString().trimmed().toUpper();
        if (tipo != QLatin1String("C") && tipo != QLatin1String("G"))
            throw core::Exception(QStringLiteral("PKG_CTE.CANCELAR_CTE: tipo de cancelamento inválido: ") + tipo);
        const Variant existe =
            db::selectValue(cc.connection, QStringLiteral("SELECT COUNT(1) FROM PALUN_FIS.CTE WHERE ID_CTE = :1"), {a[0]});
        if (existe.toInt() == 0) throw core::Exception(QStringLiteral("PKG_CTE.CANCELAR_CTE: CTe não encontrado: ") + core::VarToStr(a[0]));
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE PALUN_FIS.CTE SET CANCELAMENTO_REGISTRADO = :1, DATA_CANCELAMENTO_REGISTRADO = :2 WHERE ID_CTE = :3"),
                    {tipo, a[1], a[0]});
    });
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE"), 1, [](CallContext& cc, QList<Variant>& a) {
        const Variant existe =
            db::selectValue(cc.connection, QStringLiteral("SELECT COUNT(1) FROM PALUN_FIS.CTE WHERE ID_CTE = :1"), {a[0]});
        if (existe.toInt() == 0)
            throw core::Exception(QStringLiteral("PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE: CTe não encontrado: ") + core::VarToStr(a[0]));
        db::execSql(cc.connection,
                    QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE, "
                                   "DATA_EMISSAO, SITUACAO, SEQUENCIAL_CARTA_FRETE) "
                                   "SELECT PALUN_MAT.SQ_NOTA_ENTRADA.NEXTVAL, C.CODIGO_EMPRESA, C.NUMERO_DOCUMENTO, C.SERIE, 'CF', TRUNC(SYSDATE), 'A', "
                                   "CF.SEQUENCIAL_CARTA_FRETE FROM PALUN_FIS.CTE_CARTA_FRETE CF JOIN PALUN_FIS.CTE C ON C.ID_CTE = CF.ID_CTE "
                                   "WHERE CF.ID_CTE = :1 AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA NE "
                                   "WHERE NE.SEQUENCIAL_CARTA_FRETE = CF.SEQUENCIAL_CARTA_FRETE)"),
                    {a[0]});
    });
}

}  // namespace server::packages
