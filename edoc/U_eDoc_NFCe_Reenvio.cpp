// The coupon brought in line with the authority's state and sent again when the manager does not
// know it; the rejections that end its offline contingency; the coupon issued as NF-e.
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"

// Compares a coupon's local situation with the one the manager reports for its key and acts on the
// difference. ReenviarNFCe leads: it reads the coupon, queries the key, then updates the local
// row, resolves a pending document, or sends the coupon again when the manager reports no
// situation. Its helpers write to palun_pdv.cupom in blocks that commit by themselves, so they
// also commit whatever is open on that connection.
void TF_eDoc::transmitirNFeCupom(ui::RichLog* mmFita, TFormaEmissao& forma, TRetornoManager& retorno, TTipoEnvioNFCe, double idCupom) {
    transmitirNFCe(mmFita, forma, retorno, TeNFE, idCupom);
}

void TF_eDoc::setarSituacaoCupomNaoTransmitido(double IdCupom) {
    try {
        // Situation 'B' marks the coupon as annulled. The COMMIT inside the block ends any
        // transaction the caller has open on this connection.
        db::execSql(Global_Library().conexao(), QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET situacao = 'B' WHERE id_cupom = :1; COMMIT; END;"),
                    {IdCupom});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Problemas ao setar a situação da NFCe para Não Transmitido\n") + QString::fromUtf8(e.what()));
    }
}

void TF_eDoc::TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom) {
    const QString texto = retorno.toUpper();
    // The exception name is upper-cased as well because texto already is; comparing it in mixed
    // case would find nothing. Any other reply leaves the coupon as it was.
    if (!texto.contains(QLatin1String("DATA-HORA DE EMISSAO ATRASADA")) && !texto.contains(QStringLiteral("EspdManNFCeStandByException").toUpper()))
        return;
    // Touches the row only while the flag is 1, so a repeated call changes nothing.
    db::execSql(Global_Library().conexao(),
                QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET resolver_contingencia_offline = 0 WHERE resolver_contingencia_offline = 1"
                               " AND id_cupom = :1; COMMIT; END;"),
                {idCupom});
}

bool TF_eDoc::ReenviarNFCe(double idCupom, ui::RichLog* mmFita, TFormaEmissao& FormaEmissaoSelecionada, const QString& UserName,
                           TTipoEnvioNFCe TipoEnvio, int docPendente) {
    abrirCupomNFCe(idCupom);
    // The three values are copied out before the dataset closes; the rest of the method decides on
    // these copies, not on the row's later state.
    const QString chave = Q_NFCe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
    const QString local = Q_NFCe.FieldByName(QStringLiteral("SITUACAO")).AsString();
    const QString ignorado = Q_NFCe.FieldByName(QStringLiteral("SITUACAO_CUPOM_IGNORADO")).AsString();
    Q_NFCe.Close();
    if (chave.isEmpty()) return false;

    auto fita = [&](const QString& linha) { RegistrarLogNFCe(linha, mmFita, 0); };
    TRetornoManager retorno;
    consultarChaveNFCe(chave, TipoEnvio, retorno, idCupom);
    const QString remota = retorno.situacao;
    if (remota == QLatin1String("A")) {
        if (local != QLatin1String("A")) {
            fita(QStringLiteral("O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema."));
            setarSituacaoNFCeAutorizada(retorno);
            fita(QStringLiteral("Atualização realizada!"));
            fita(retorno.descricaoRetorno);
        } else {
            fita(QStringLiteral("O Cupom já está AUTORIZADO na SEFAZ e no sistema: não há o que reenviar."));
        }
        return true;
    }
    if (remota == QLatin1String("C")) {
        fita(QStringLiteral("O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema."));
        if (local != QLatin1String("C")) {
            // In a transaction of its own, committed here: nothing is left waiting on the connection.
            db::Database& base = Global_Library().DBXConnection;
            // With a transaction already open on the connection, the cancellation joins it, and
            // commit or rollback stays with whoever opened it.
            const bool propria = !base.InTransaction();
            if (propria) base.StartTransaction();
            try {
                setarCupomCancelado(retorno.dataCancelamento.trimmed(), QStringLiteral("Cancelamento da NFCe"), UserName, idCupom);
                if (propria) base.Commit();
            } catch (...) {
                // Tested again because the failure may already have ended the transaction.
                if (propria && base.InTransaction()) base.Rollback();
                throw;
            }
            fita(QStringLiteral("Atualização realizada!"));
            fita(retorno.descricaoRetorno);
        }
        return false;
    }
    // These remote situations mean the manager holds the document without a final answer.
    static const QStringList kPendentes = {QStringLiteral("RECEBIDA"), QStringLiteral("ENVIADA"), QStringLiteral("REGISTRADA"), QStringLiteral("P")};
    if (kPendentes.contains(remota)) {
        const QString resposta = ResolverNFCe(idCupom, chave, mmFita, TipoEnvio);
        if (docPendente == 1) TratarRejeicaoManagerNFCe(resposta, idCupom);
        // Queried a second time because ResolverNFCe may have changed the situation; the local
        // update and the result rest on this fresh answer.
        consultarChaveNFCe(chave, TipoEnvio, retorno, idCupom);
        atualizarSituacaoNFCe(retorno, mmFita, TipoEnvio);
        return retorno.situacao == QLatin1String("A");
    }
    if (!remota.isEmpty()) {
        consultarChaveNFCe(chave, TipoEnvio, retorno, idCupom);
        fita(retorno.descricaoRetorno);
        // For any other known situation, true means only that the description carries no
        // "EXCEPTION" in capitals, not that the coupon is authorised.
        return !retorno.descricaoRetorno.contains(QLatin1String("EXCEPTION"));
    }
    // The manager does not know the coupon.
    if (local == QLatin1String("P")) setarSituacaoNFCeDigitacao(idCupom);
    // Sent again unless the local situation is 'I' and the ignored mark is exactly 'N'. So 'I'
    // with an empty mark is sent, while 'I' with 'N' falls through and is annulled.
    if (ignorado != QLatin1String("N") || local != QLatin1String("I")) return EnviarNFCe(idCupom, mmFita, FormaEmissaoSelecionada, TipoEnvio);
    setarSituacaoCupomNaoTransmitido(idCupom);
    fita(QStringLiteral("Documento Não encontrado. Cupom foi ANULADA"));
    return false;
}
