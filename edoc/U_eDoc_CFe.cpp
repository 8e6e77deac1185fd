// The point-of-sale coupons as CF-e through the SAT device: the send, the resend of a coupon whose
// first send did not finish and the cancellation, each through its own SAT client.
#include "edoc/U_SAT.h"
#include "edoc/U_SAT_SQL.h"
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

namespace cfe_sat {

const QString kLinhaCFe = QString(40, QLatin1Char('-'));

QString mensagem(const std::exception& e) { return QString::fromUtf8(e.what()); }

// What the SAT client stored on the point of sale's connection (its stores have no commit of their own).
void confirmaGravacoes() {
    // Does nothing on a closed connection or with no transaction open, so it can be called at the
    // end of any path.
    db::Database& base = Global_Library().DBXConnection;
    if (base.Connected() && base.InTransaction()) base.Commit();
}

}  // namespace cfe_sat

// Checks the coupon's situation, marks it as in processing, sends it through the SAT client and
// writes the outcome to the tape and the coupon's log. A failed send is not thrown to the caller:
// its text comes back in descricaoRetorno. Aborts, and errors raised before the send itself
// starts, do pass through.
TRetornoManager TF_eDoc::EnviarCFeSAT(double id_Cupom, ui::RichLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio) {
    using namespace cfe_sat;
    TSAT sat(id_Cupom, FtipoConexao);
    TNFCe cfe;
    cfe.id_NFCe = id_Cupom;
    cfe.TipoEnvio = TipoEnvio;
    TRetornoManager retorno;
    // Only a coupon never issued goes to the SAT: an authorised one would be issued twice, a
    // cancelled sale brought back.
    const QString situacao = core::VarToStr(
        db::selectValue(Global_Library().conexao(), QStringLiteral("SELECT situacao FROM palun_pdv.cupom WHERE id_cupom = :1"), {id_Cupom}));
    // "D" and "B" are the two situations that may be sent. The refusal text is both shown and
    // returned, so a caller without a screen message of its own still has the reason.
    if (situacao != QLatin1String("D") && situacao != QLatin1String("B")) {
        retorno.descricaoRetorno = QStringLiteral("Atenção! Somente é permitido enviar CFe em Digitação ou Não Transmitido!\n"
                                                  "Utilize o botão reenviar caso tenha CFe em Processamento.");
        ui::MessageDlg(retorno.descricaoRetorno, ui::mtWarning, ui::mbOK);
        return retorno;
    }
    // Shared ending of the normal and the failing path. The commit comes first, so what the client
    // stored is kept before the closing log lines are written.
    auto termina = [&] {
        confirmaGravacoes();
        RegistrarLogNFCe(QStringLiteral(" "), mmFita, id_Cupom);
        RegistrarLogNFCe(QStringLiteral("Término do Envio da CFe ao SAT"), mmFita, id_Cupom);
        RegistrarLogNFCe(kLinhaCFe, mmFita, id_Cupom);
    };
    try {
        RegistrarLogNFCe(QString(), mmFita, id_Cupom);
        RegistrarLogNFCe(kLinhaCFe, mmFita, id_Cupom);
        RegistrarLogNFCe(QStringLiteral("Início do Envio da CFe ao SAT"), mmFita, id_Cupom);
        RegistrarLogNFCe(QStringLiteral(" "), mmFita, id_Cupom);
        // Done before the device is called: if the send is cut off, the coupon stays in processing
        // and is picked up by ReenviarCFe, which asks the SAT before sending again.
        setarSituacaoNFCeProcessamento(id_Cupom);
        auto cst900 = std::make_unique<db::Query>(QStringLiteral("Q_existeCST900_NFCe"));
        cst900->setDatabaseName(QStringLiteral("DBXConnection"));
        cst900->SQL().setText(edoc_sql::nfce::existeCST900());
        cst900->ParamByName(QStringLiteral("P_ID_CUPOM")).setValue(id_Cupom);
        cst900->Open();
        // Both tests are needed, because the query may answer with no row or with a row whose
        // EXISTE is null. Either one gives 0.
        const int existeCST900 = !cst900->IsEmpty() && !cst900->FieldByName(QStringLiteral("EXISTE")).IsNull() ? 1 : 0;
        cst900->Close();
        try {
            RegistrarLogNFCe(QStringLiteral("   Enviando arquivo..."), mmFita, id_Cupom);
            retorno = sat.enviarCFESat(existeCST900, cfe, &Q_Parametros_NFCe_DBE, mmFita);
            RegistrarLogNFCe(QStringLiteral("   Aguardando retorno do SAT..."), mmFita, id_Cupom);
            RegistrarLogNFCe(QStringLiteral("   Processando retorno do SAT..."), mmFita, id_Cupom);
            const QString& s = retorno.situacao;
            // Authorised is green. "R" and "C" are green too, unless the emission form has code 1,
            // and the rest is red. So "R" is red under code 1 and green under code 2.
            if (s == QLatin1String("A"))
                RegistrarLogNFCe(QStringLiteral("   Autorizado o uso da CFe"), mmFita, id_Cupom, ui::clGreen, true);
            else if (FormaEmissaoSelecionada.codigo == 1 || (s != QLatin1String("R") && s != QLatin1String("C")))
                RegistrarLogNFCe(QStringLiteral("   ") + retorno.descricaoRetorno, mmFita, id_Cupom, ui::clRed, true);
            else
                RegistrarLogNFCe(QStringLiteral("   ") + retorno.descricaoRetorno, mmFita, id_Cupom, ui::clGreen, true);
        } catch (const core::EAbort&) {
            // Goes to the outer handler, which still writes the ending before the abort moves on.
            throw;
        } catch (const std::exception& e) {
            // The TX2 and any situation reached are kept before the line goes to the coupon's log.
            confirmaGravacoes();
            RegistrarLogNFCe(QStringLiteral("   ") + mensagem(e), mmFita, id_Cupom, ui::clRed, true);
            // The error stops here as text, so the caller must look at the returned situation to
            // know whether the coupon was authorised.
            retorno.descricaoRetorno = mensagem(e);
        }
    } catch (...) {
        termina();
        throw;
    }
    termina();
    return retorno;
}

// Asks the SAT about the coupon before anything is sent, since the first send may have been
// completed there without its reply being recorded. "A" or "C" ends the work with true, and
// otherwise the coupon goes through EnviarCFeSAT again. The text and send type parameters are
// unnamed and unused: the resend goes out as TeCFE.
bool TF_eDoc::ReenviarCFe(double idCupom, ui::RichLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, const QString&,
                          TTipoEnvioNFCe) {
    using namespace cfe_sat;
    Global_Library();
    // The shared query is closed before its database and SQL are changed, since it may still be
    // open on another coupon.
    Q_NFCe.Close();
    Q_NFCe.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_NFCe.SQL().setText(edoc_sql::nfce::cupom());
    Q_NFCe.ParamByName(QStringLiteral("ID_CUPOM")).setValue(idCupom);
    Q_NFCe.Open();
    Q_NFCe.FetchAll();
    // The 'f' format with no decimals prints the id as plain digits, where the default format
    // could turn a large one into exponent notation.
    if (Q_NFCe.IsEmpty()) throw core::Exception(QStringLiteral("Cupom %1 não encontrado.").arg(idCupom, 0, 'f', 0));
    TRetornoManager retorno;
    try {
        TSAT sat(idCupom, FtipoConexao);
        retorno = sat.ConsultarCFeSAT();
    } catch (const TRegistroNaoEncontrado&) {
        // Unknown at the SAT: sent again below.
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Whatever the consult stored is kept even though it failed, and the error goes on as
        // core::Exception with the same text.
        confirmaGravacoes();
        throw core::Exception(mensagem(e));
    }
    confirmaGravacoes();
    // Q_NFCe was opened before the consult, so this is the situation the coupon had then, not one
    // the consult may have written since.
    const QString situacaoCupom = Q_NFCe.FieldByName(QStringLiteral("SITUACAO")).AsString();
    if (retorno.situacao == QLatin1String("A") || retorno.situacao == QLatin1String("C")) {
        RegistrarLogNFCe(QStringLiteral("Atualização realizada!"), mmFita, idCupom);
        RegistrarLogNFCe(retorno.descricaoRetorno, mmFita, idCupom);
        // The consult changed the stored situation, so the query is read again to show it.
        if (situacaoCupom != retorno.situacao) {
            Q_NFCe.Close();
            Q_NFCe.Open();
            Q_NFCe.FetchAll();
        }
        // A coupon found cancelled also returns true: it is settled and there is nothing to send.
        return true;
    }
    // EnviarCFeSAT accepts "D" and "B" but not "P", so a coupon stuck in processing has to go back
    // to typing first. One in another situation is left as it is and refused there.
    if (situacaoCupom == QLatin1String("P")) setarSituacaoNFCeDigitacao(idCupom);
    return EnviarCFeSAT(idCupom, mmFita, FormaEmissaoSelecionada, TeCFE).situacao == QLatin1String("A");
}

// The coupon's own key is cancelled at the SAT: the caller's is never trusted to name the same coupon.
void TF_eDoc::CancelarCFe(double id_Cupom, const QString&, const QString& Justificativa, ui::RichLog* mmFita, const QString& UserName,
                          TTipoEnvioNFCe) {
    using namespace cfe_sat;
    TSAT sat(id_Cupom, FtipoConexao);
    // Holds back the abort until the closing ruler is in the log.
    bool abortar = false;
    try {
        RegistrarLogNFCe(kLinhaCFe, mmFita, id_Cupom);
        RegistrarLogNFCe(QStringLiteral("Cancelando CFe..."), mmFita, id_Cupom);
        auto cupom = std::make_unique<db::Query>(QStringLiteral("Q_Cancelamento_NFCe"));
        cupom->setDatabaseName(QStringLiteral("DBXConnection"));
        cupom->SQL().setText(edoc_sql::sat::cancelamento());
        cupom->ParamByName(QStringLiteral("P_ID_CUPOM")).setValue(id_Cupom);
        cupom->Open();
        cupom->FetchAll();
        const QString chave = cupom->FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
        if (cupom->FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) {
            ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!"), ui::mtWarning, ui::mbOK);
        } else {
            db::Database& base = Global_Library().DBXConnection;
            // A transaction that is already open is joined, and the commit or rollback below then
            // ends it as well.
            if (!base.InTransaction()) base.StartTransaction();
            // The coupon's log commits as it writes, so no line is logged while the transaction is open.
            try {
                db::Connection& c = Global_Library().conexao();
                const double pdv = core::VarToFloat(
                    db::selectValue(c, QStringLiteral("SELECT sequencial_pdv FROM palun_pdv.cupom WHERE id_cupom = :1"), {id_Cupom}));
                // A coupon without its creation time is checked by its emission, as the NFC-e's is.
                const core::Variant criacao = db::selectValue(
                    c, QStringLiteral("SELECT NVL(criacao_data, data_emissao) FROM palun_pdv.cupom WHERE id_cupom = :1"), {id_Cupom});
                // A coupon that falls in a cash closing already made may not be cancelled. The
                // check is skipped when neither date is filled in.
                if (!criacao.isNull() && existeFechamentoCaixa(pdv, core::VarToDateTime(criacao)))
                    throw core::Exception(QStringLiteral("Fechamento de caixa já realizado."));
                if (chave.isEmpty()) throw core::Exception(QStringLiteral("O cupom não tem chave de acesso."));
                // The cancellation is written before the SAT is asked, while it can still be
                // rolled back. A database error therefore surfaces before the device has cancelled
                // anything.
                setarCupomCancelado(core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), fDataServidor()), Justificativa, UserName, id_Cupom);
                const TRetornoManager retorno = sat.CancelarCFESAT(chave, QStringLiteral("Cancelamento da CFe."));
                if (retorno.situacao != QLatin1String("C")) {
                    // Must come before the log line: the log commits as it writes and would make
                    // the refused cancellation permanent.
                    base.Rollback();
                    RegistrarLogNFCe(QStringLiteral("   ") + retorno.descricaoRetorno, mmFita, id_Cupom, ui::clRed, true);
                } else {
                    base.Commit();
                    RegistrarLogNFCe(QStringLiteral("   Evento Registrado e Vinculado a CFe!"), mmFita, id_Cupom, ui::clGreen, true);
                }
            } catch (const core::EAbort&) {
                // The commit or rollback above may already have ended the transaction, hence the
                // test.
                if (base.InTransaction()) base.Rollback();
                throw;
            } catch (const std::exception& e) {
                const QString texto = mensagem(e);
                ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ") + texto, ui::mtError, ui::mbOK);
                if (base.InTransaction()) base.Rollback();
                RegistrarLogNFCe(QStringLiteral("   ") + texto, mmFita, id_Cupom, ui::clRed, true);
                abortar = true;
            }
        }
    } catch (...) {
        RegistrarLogNFCe(kLinhaCFe, mmFita, id_Cupom);
        throw;
    }
    RegistrarLogNFCe(kLinhaCFe, mmFita, id_Cupom);
    // The user has seen the error in the dialog, so the caller is stopped with a silent abort.
    if (abortar) throw core::EAbort();
}
