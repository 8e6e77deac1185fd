// The coupon-cancelled update shared by the coupon cancellations, the server's date and the
// cash-closing check, on the point of sale's connection.
// also added elsewhere
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

// Reads the server clock, looks for cash closings and marks coupons as cancelled, all through the
// connection of Global_Library. Dates come from the database, not from the local machine. Failures
// in fDataServidor and setarCupomCancelado leave as core::Exception, while an EAbort passes
// through unchanged.
core::TDateTime TF_eDoc::ServerDate() {
    return core::VarToDateTime(db::selectValue(Global_Library().conexao(), QStringLiteral("SELECT SYSDATE AS Data FROM dual")));
}

core::TDateTime TF_eDoc::fDataServidor() {
    try {
        return ServerDate();
    } catch (const core::EAbort&) {
        // Rethrown as it is, so callers can still tell an abort from a failed read.
        throw;
    } catch (const std::exception&) {
        throw core::Exception(QStringLiteral("Erro ao buscar a Data Servidor"));
    }
}

bool TF_eDoc::existeFechamentoCaixa(double sequencialPDV, const core::TDateTime& criacao) {
    // COUNT returns a row even with no match, giving 0 and false. A closing at exactly criacao
    // counts; one a second earlier does not.
    return core::VarToFloat(db::selectValue(Global_Library().conexao(),
                                            QStringLiteral("SELECT COUNT(*) FROM palun_pdv.fechamento WHERE sequencial_pdv = :1 AND data_fechamento >= :2"),
                                            {sequencialPDV, core::VarFromDateTime(criacao)})) > 0;
}

void TF_eDoc::setarCupomCancelado(const QString& data, const QString& motivo, const QString& usuario, double id_cupom) {
    try {
        // In a PL/SQL block a repeated placeholder is bound once, so four values serve both uses
        // of :4. If the second update fails, the first is undone with it. The text in data must
        // match the TO_DATE mask.
        db::execSql(Global_Library().conexao(),
                    QStringLiteral("BEGIN"
                                   " UPDATE palun_pdv.cupom SET situacao = 'C', cancelamento_data = TO_DATE(:1, 'DD/MM/YYYY HH24:MI:SS'),"
                                   " cancelamento_motivo = :2, cancelamento_user = :3, situacao_ws_offline = 'P' WHERE id_cupom = :4;"
                                   " UPDATE palun_pdv.cupom_recebimento SET recebimento_enviado = 0 WHERE id_cupom = :4"
                                   " AND EXISTS (SELECT 1 FROM palun_pdv.forma_pagamento WHERE codigo_forma_pgto_sefaz = '05' AND ativo = 1);"
                                   " END;"),
                    {data, motivo, usuario, id_cupom});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
}
