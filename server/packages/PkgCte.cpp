// PALUN_FIS.PKG_CTE.CANCELAR_CTE(id_cte, date, kind): records on the CT-e that the database side of
//   its cancellation ran: kind 'C' (cancelled) or 'G' (denied) and the date given. Another kind or
//   an unknown CT-e raises.
// PALUN_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE(id_cte): the purchase invoice of each freight
//   letter of the CT-e that has none yet (one per letter: a second call adds nothing): the CT-e's
//   company, number and series, species 'CF', issued today, open. An unknown CT-e raises.
// PALUN_FIS.PKG_CTE.DESFATURAR_CTE(id_cte_viagem, id_cte): undoes the billing of a CT-e in typing:
//   its link to the trip order and, when the trip given is its own or 0, to the trip. A CT-e that
//   is unknown, not in typing or not billed raises.
// PALUN_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO(sequencial_romaneio, id_cte): the same for a CT-e of a
//   shipment, whose link to the shipment's invoice goes too.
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
    auto desfatura = [](CallContext& cc, const Variant& viagem, const Variant& cte, bool romaneio) {
        const QString nome = romaneio ? QStringLiteral("PKG_CTE.DESFATURAR_CTE_ROMANEIO") : QStringLiteral("PKG_CTE.DESFATURAR_CTE");
        const Variant situacao = db::selectValue(cc.connection, QStringLiteral("SELECT MAX(SITUACAO) FROM PALUN_FIS.CTE WHERE ID_CTE = :1"), {cte});
        if (core::VarIsNull(situacao)) throw core::Exception(nome + QStringLiteral(": CTe não encontrado: ") + core::VarToStr(cte));
        if (situacao.toString() != QLatin1String("D"))
            throw core::Exception(nome + QStringLiteral(": CTe ") + core::VarToStr(cte) + QStringLiteral(" não está em digitação"));
        const Variant faturado = db::selectValue(
            cc.connection, QStringLiteral("SELECT COUNT(1) FROM PALUN_FIS.CTE WHERE ID_CTE = :1 AND (ID_CTE_VIAGEM_PEDIDO IS NOT NULL OR ID_NOTA_FISCAL IS NOT NULL)"),
            {cte});
        if (faturado.toInt() == 0) throw core::Exception(nome + QStringLiteral(": CTe ") + core::VarToStr(cte) + QStringLiteral(" não está faturado"));
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE PALUN_FIS.CTE SET ID_CTE_VIAGEM_PEDIDO = NULL, "
                                   "ID_CTE_VIAGEM = CASE WHEN :1 = 0 OR ID_CTE_VIAGEM = :2 THEN NULL ELSE ID_CTE_VIAGEM END, "
                                   "ID_NOTA_FISCAL = CASE WHEN :3 = 1 THEN NULL ELSE ID_NOTA_FISCAL END WHERE ID_CTE = :4"),
                    {core::VarIsNull(viagem) ? Variant(0) : viagem, core::VarIsNull(viagem) ? Variant(0) : viagem, romaneio ? 1 : 0, cte});
    };
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_CTE.DESFATURAR_CTE"), 2,
                   [desfatura](CallContext& cc, QList<Variant>& a) { desfatura(cc, a[0], a[1], false); });
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO"), 2,
                   [desfatura](CallContext& cc, QList<Variant>& a) { desfatura(cc, a[0], a[1], true); });
}

}  // namespace server::packages
