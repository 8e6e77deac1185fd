// PALUN_VEN.PKG_SUPPLIER_PAY: the stand-in of the credit service's package.
//
//   REVALIDARPREAUTORIZACAO(note), ENVIARFATURAMENTO(note), SOLICITARBOLETOS(note),
//   CANCELARFATURAMENTO(note)          each records its call (routine, note, date) in
//                                      PALUN_VEN.SUPPLIER_PAY_CHAMADA, then raises ORA-20001 with
//                                      the message of a PALUN_VEN.SUPPLIER_PAY_RECUSA row of the
//                                      note for that routine (or for every routine when its
//                                      ROTINA is null); a refused call's record goes with the
//                                      failed block. CANCELARFATURAMENTO that goes through stamps
//                                      the note's SUPPLIER_PAY_DATA_CANCELADA.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

void chamada(CallContext& cc, const QString& rotina, const Variant& nota) {
    db::execSql(cc.connection,
                QStringLiteral("INSERT INTO PALUN_VEN.SUPPLIER_PAY_CHAMADA (ID_SUPPLIER_PAY_CHAMADA, ROTINA, ID_NOTA_FISCAL, DATA_CHAMADA) "
                               "VALUES (PALUN_VEN.SQ_SUPPLIER_PAY_CHAMADA.NEXTVAL, :1, :2, SYSDATE)"),
                {rotina, nota});
    const Variant recusa = db::selectValue(
        cc.connection,
        QStringLiteral("SELECT MAX(MENSAGEM) FROM PALUN_VEN.SUPPLIER_PAY_RECUSA WHERE ID_NOTA_FISCAL = :1 AND NVL(ROTINA, :2) = :3"),
        {nota, rotina, rotina});
    if (!core::VarIsNull(recusa) && !core::VarToStr(recusa).isEmpty())
        throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: ") + core::VarToStr(recusa));
    if (rotina == QLatin1String("CANCELARFATURAMENTO"))
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE PALUN_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = SYSDATE WHERE ID_NOTA_FISCAL = :1"), {nota});
}

}  // namespace

void registerPkgSupplierPay(Registry& r) {
    for (const char* rotina : {"REVALIDARPREAUTORIZACAO", "ENVIARFATURAMENTO", "SOLICITARBOLETOS", "CANCELARFATURAMENTO"}) {
        const QString nome = QLatin1String(rotina);
        r.addProcedure(QStringLiteral("PALUN_VEN.PKG_SUPPLIER_PAY.") + nome, 1,
                       [nome](CallContext& cc, QList<Variant>& a) { chamada(cc, nome, a[0]); });
    }
}

}  // namespace server::packages
