// Contingency on the manager screen: the EPEC control with its alert strip, the two timers,
// the emission mode a note about to be sent takes, and the audit row of a manager answer.
#include "edoc/U_eDoc.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

// Runs the periodic EPEC check and keeps its alert strip in step with the number of notes still
// pending. Enabling sets the period of TimerStandBy; each tick then reads the current emission
// mode afresh and passes it to TrataIndicadoresContingencia, which does the counting. Both methods
// open Q_Parametros if it is closed and take an empty result as control switched off.
void TF_eDoc::HabilitarControleContingenciaEPEC(bool Habilitar) {
    if (!Q_Parametros.Active()) abreParametros();
    const bool ativo = !Q_Parametros.IsEmpty() && Q_Parametros.FieldByName(QStringLiteral("ATIVA_CONTROLE_EPEC")).AsInteger() == 1;
    if (ativo) {
        const int intervalo = int(Q_Parametros.FieldByName(QStringLiteral("CONTROLE_EPEC_INTERVALO")).AsInteger());
        // This check runs even when Habilitar is false. The timer is stopped first because Abort
        // leaves by exception, so the last line is never reached.
        if (intervalo == 0) {
            TimerStandBy->setEnabled(false);
            ui::MessageDlg(QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. Por favor Verique!"),
                           ui::mtWarning, ui::mbOK);
            core::Abort();
        }
        // Minutes become milliseconds: 5 gives 300000.
        TimerStandBy->setInterval(intervalo * 60000);
    } else {
        Habilitar = false;
    }
    TimerStandBy->setEnabled(Habilitar);
}

void TF_eDoc::TrataIndicadoresContingencia(const TFormaEmissao& Forma_Emissao) {
    if (!Q_Parametros.Active()) abreParametros();
    // Leaving here keeps the strip as it was last set.
    if (Forma_Emissao.codigo != 1 || Q_Parametros.IsEmpty() ||
        Q_Parametros.FieldByName(QStringLiteral("ATIVA_CONTROLE_EPEC")).AsInteger() != 1)
        return;
    // Characters 21 and 22 of the access key hold the document model, so only model 55 notes are
    // counted.
    consultas::Consulta conta(QStringLiteral("Q_ContaEPEC"), QStringList{
        QStringLiteral("SELECT COUNT(1) FROM palun_nfe.nota_fiscal"),
        QStringLiteral(" WHERE SUBSTR(chave_acesso, 21, 2) = '55' AND chave_acesso IS NOT NULL AND situacao = 'P'"),
        QStringLiteral("   AND forma_emissao = '4' AND codigo_empresa = :codigo_empresa"),
    });
    conta.ParamByName(QStringLiteral("codigo_empresa")).setValue(Q_Parametros.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    conta.Open();
    const qint64 pendentes = conta.Fields(0).AsInteger();
    lblTextoDocumentosPendentes->setCaption(
        QStringLiteral("Documentos em Contingência não Autorizados: %1 (Transmitir)").arg(pendentes));
    pnlAlerta->setVisible(pendentes > 0);
    pnlAlerta->setEnabled(pendentes > 0);
}

void TF_eDoc::TimerAtualizaStatusTimer(QObject*) {
    btnAtualizaStatus->setEnabled(true);
    // Stopping its own timer makes each start a single shot.
    TimerAtualizaStatus->setEnabled(false);
}

void TF_eDoc::TimerStandByTimer(QObject*) { TrataIndicadoresContingencia(retornaFormaEmissao()); }

void TF_eDoc::Registra_Log_Retorno(const QString& form, const QString& action, const QString& obs) {
    try {
        // The COMMIT also makes permanent whatever the caller has pending on this connection. A
        // failed insert is swallowed inside the block.
        db::execSql(BaseDeDados().connection(),
                    QStringLiteral("BEGIN INSERT INTO palun.log_palun (usuario, data, form, action, observacao) VALUES (USER, SYSDATE, :1, :2, :3);"
                                   " COMMIT; EXCEPTION WHEN OTHERS THEN NULL; END;"),
                    {form, action, obs});
    } catch (const std::exception&) {
        // The log is a record of the answer, never a reason to stop the work that got it.
    }
}
