// The coupon after its issue at the manager: the cancellation (in a transaction of the point of
// sale's connection), the discard, the voiding of a number range, their reply readers and the
// server's date.
#include "edoc/Inutilizacao.h"
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

namespace {

const QString kSeparadorCancelamento = QString(40, QLatin1Char('-'));

QString textoDoErroCancelamento(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Any kind other than TeNFE takes the NFC-e path: TeNFE with "cancela" gives
// /ManagerAPIWeb/nfe/cancela.
QString caminhoCupom(TTipoEnvioNFCe TipoEnvio, const char* operacao) {
    return QStringLiteral("/ManagerAPIWeb/") + (TipoEnvio == TeNFE ? QStringLiteral("nfe") : QStringLiteral("nfce")) + QLatin1Char('/') +
           QLatin1String(operacao);
}

// Field 1, field 2 and the rest of a reply at the manager's delimiter.
void tresCampos(const QString& resposta, const QString& delimitador, QString& primeiro, QString& segundo, QString& resto) {
    // The rest is joined again with the delimiter, so a message that contains it is not cut:
    // "1|2|a|b" gives "1", "2" and "a|b". Missing fields come out empty; a reply without a
    // delimiter lands whole in the first.
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    const QStringList partes = resposta.split(sep);
    primeiro = partes.value(0);
    segundo = partes.value(1);
    resto = partes.size() > 2 ? partes.mid(2).join(sep) : QString();
}

}  // namespace

// ---- the server's date ----

core::TDateTime TF_eDoc::ServerDate() {
    // Takes the database's clock, so a wrong clock on the terminal affects neither the
    // cancellation's date nor the year of a voiding.
    return core::VarToDateTime(db::selectValue(Global_Library().conexao(), QStringLiteral("SELECT SYSDATE AS Data FROM dual")));
}

// The same date with a message fit for the user in place of the database's own; an EAbort passes
// through unchanged.
core::TDateTime TF_eDoc::fDataServidor() {
    try {
        return ServerDate();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception&) {
        throw core::Exception(QStringLiteral("Erro ao buscar a Data Servidor"));
    }
}

// ---- reply readers ----

void TF_eDoc::lerRetornoCancelamentoNFCe(const QString& resposta, TRetornoManager& retorno) {
    // Reset first, so that no field of an earlier reply survives in a structure used again.
    retorno = TRetornoManager{};
    retorno.retorno_completo = resposta;
    tresCampos(resposta.trimmed(), delimitador, retorno.protocoloCancelamento, retorno.codigoRetorno, retorno.descricaoRetorno);
}

// Differs from the cancellation reader in two ways: the first field goes to protocolo, and the
// full reply is not kept, so InutilizarNFCe adds it afterwards.
void TF_eDoc::lerRetornoInutilizacaoNFCe(const QString& resposta, TRetornoManager& retorno) {
    retorno = TRetornoManager{};
    tresCampos(resposta.trimmed(), delimitador, retorno.protocolo, retorno.codigoRetorno, retorno.descricaoRetorno);
}

void TF_eDoc::validarRejeicaoNFCe(const QString& resposta) {
    // 102 is the authority's code for a homologated voiding: only that, without an exception
    // or a rejection word, is accepted.
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    const QString maiusculas = resposta.toUpper();
    // Acceptance needs the code between two delimiters: "1|102|ok" passes, while "1|102" is
    // refused for want of the second one. A reply of unknown shape is refused as well. Both
    // spellings of the rejection word are looked for in capitals.
    const bool recusada = edoc::contemExcecao(resposta) || maiusculas.contains(QLatin1String("REJEICAO")) ||
                          maiusculas.contains(QStringLiteral("Rejeição").toUpper()) || !resposta.contains(sep + QStringLiteral("102") + sep);
    if (!recusada) return;
    // The message is what follows the second delimiter; a reply with fewer than three fields is
    // shown whole, so the exception does not lose its text.
    QString primeiro, segundo, resto;
    tresCampos(resposta.trimmed(), delimitador, primeiro, segundo, resto);
    throw core::Exception(resto.isEmpty() ? resposta.trimmed() : resto);
}

// ---- cancellation ----

bool TF_eDoc::existeFechamentoCaixa(double sequencialPDV, const core::TDateTime& criacao) {
    // Looks for a closing of the same terminal at or after the coupon's creation. A coupon of
    // 10:00 is blocked by a closing at 18:00, which already counted it, but not by one at 09:00.
    return core::VarToFloat(db::selectValue(Global_Library().conexao(),
                                            QStringLiteral("SELECT COUNT(*) FROM palun_pdv.fechamento WHERE sequencial_pdv = :1"
                                                           " AND data_fechamento >= :2"),
                                            {sequencialPDV, core::VarFromDateTime(criacao)})) > 0;
}

// Records the cancellation without a COMMIT, so the caller's transaction decides whether it stays.
// The date comes as text and must match the DD/MM/YYYY HH24:MI:SS mask.
void TF_eDoc::setarCupomCancelado(const QString& data, const QString& motivo, const QString& usuario, double id_cupom) {
    try {
        // The id is passed twice because :4 and :5 are bound by position. The EXISTS asks whether
        // an active payment form with that code is registered at all; it is not tied to this
        // coupon's payments.
        db::execSql(Global_Library().conexao(),
                    QStringLiteral("BEGIN"
                                   " UPDATE palun_pdv.cupom SET situacao = 'C', cancelamento_data = TO_DATE(:1, 'DD/MM/YYYY HH24:MI:SS'),"
                                   " cancelamento_motivo = :2, cancelamento_user = :3, situacao_ws_offline = 'P' WHERE id_cupom = :4;"
                                   " UPDATE palun_pdv.cupom_recebimento SET recebimento_enviado = 0 WHERE id_cupom = :5"
                                   " AND EXISTS (SELECT 1 FROM palun_pdv.forma_pagamento WHERE codigo_forma_pgto_sefaz = '05' AND ativo = 1);"
                                   " END;"),
                    {data, motivo, usuario, id_cupom, id_cupom});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(textoDoErroCancelamento(e));
    }
}

// Sends the cancellation and then consults the key, so that the caller can judge by the situation
// the manager holds. The returned text is the message of the cancellation's own reply.
QString TF_eDoc::cancelarManagerNFCe(const QString& chave, const QString& justificativa, TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio,
                                     double idCupom) {
    // Every field percent-encoded, the justification too.
    const QString resposta = IdHTTP1.post(caminhoCupom(TipoEnvio, "cancela"), {{QStringLiteral("ChaveNota"), chave},
                                                                                {QStringLiteral("Justificativa"), justificativa},
                                                                                {QStringLiteral("CNPJ"), parametroNFCe("CNPJ")},
                                                                                {QStringLiteral("Grupo"), parametroNFCe("EDOC_GRUPO")}});
    // Runs before the reply is split, so an error text is not taken for a protocol and a code.
    validaException(resposta);
    lerRetornoCancelamentoNFCe(resposta, retorno);
    // Copied now because the consult below receives the same retorno and may overwrite its
    // description.
    const QString mensagem = retorno.descricaoRetorno;
    if (TipoEnvio == teNFCE || TipoEnvio == TeNFE) consultarChaveNFCe(chave, TipoEnvio, retorno, idCupom);
    return mensagem;
}

// Belongs after the manager's confirmation: the block's COMMIT makes the cancellation final, and
// no rollback undoes it any more.
void TF_eDoc::gravarProtocoloCancelamentoNFCe(const TRetornoManager& retorno, double idCupom) {
    try {
        // Its commit also commits the cancellation recorded before the manager was asked.
        db::execSql(Global_Library().conexao(),
                    QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET cancelamento_protocolo = :1 WHERE id_cupom = :2; COMMIT; END;"),
                    {retorno.protocoloCancelamento, idCupom});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Ocorreu o seguinte erro ao atualizar no banco de dados o XML de cancelamento: ") +
                              textoDoErroCancelamento(e));
    }
}

// The coupon's own key is cancelled: the caller's is never trusted to name the same document.
void TF_eDoc::CancelarNFCe(double id_Cupom, const QString&, const QString& Justificativa, ui::RichLog* mmFita, const QString& UserName,
                           TTipoEnvioNFCe TipoEnvio) {
    // The length is taken without surrounding blanks, and 15 and 255 are both allowed. It is
    // tested before anything is logged, recorded or sent.
    const int tamanho = static_cast<int>(Justificativa.trimmed().size());
    if (tamanho < 15 || tamanho > 255) throw core::Exception(QStringLiteral("A justificativa deve ter entre 15 e 255 caracteres."));
    const QString K = TipoEnvio == TeNFE ? QStringLiteral("NFe") : QStringLiteral("NFCe");
    RegistrarLogNFCe(kSeparadorCancelamento, mmFita, id_Cupom);
    RegistrarLogNFCe(QStringLiteral("Cancelando ") + K + QStringLiteral("..."), mmFita, id_Cupom);

    Q_Cancelamento_NFCe.Close();
    Q_Cancelamento_NFCe.setDatabaseName(QStringLiteral("DBXConnection"));
    Q_Cancelamento_NFCe.SQL().setText(QStringLiteral(
        "SELECT cancelamento_data, situacao, cancelamento_motivo, numero_cupom, data_emissao, chave_acesso, id_cupom, sequencial_pdv,"
        " NVL(criacao_data, data_emissao) AS criacao_data FROM palun_pdv.cupom WHERE id_cupom = :P_ID_CUPOM"));
    Q_Cancelamento_NFCe.ParamByName(QStringLiteral("P_ID_CUPOM")).setValue(id_Cupom);
    Q_Cancelamento_NFCe.Open();
    Q_Cancelamento_NFCe.FetchAll();
    // Any situation but A ends here with a warning and a normal return, so a caller cannot tell
    // from the absence of an exception that the coupon was cancelled.
    if (Q_Cancelamento_NFCe.FieldByName(QStringLiteral("SITUACAO")).AsString() != QLatin1String("A")) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação \"Autorizada\"!"),
                       ui::mtWarning, ui::mbOK);
        RegistrarLogNFCe(kSeparadorCancelamento, mmFita, id_Cupom);
        return;
    }
    // Copied out before the query is closed, as its fields cannot be read afterwards.
    const double pdv = Q_Cancelamento_NFCe.FieldByName(QStringLiteral("SEQUENCIAL_PDV")).AsFloat();
    const core::TDateTime criacao = Q_Cancelamento_NFCe.FieldByName(QStringLiteral("CRIACAO_DATA")).AsDateTime();
    const QString chave = Q_Cancelamento_NFCe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
    Q_Cancelamento_NFCe.Close();

    db::Database& base = Global_Library().DBXConnection;
    bool abortado = false;
    try {
        // Joins a transaction that is already open instead of starting a second one. The rollbacks
        // below then undo that earlier work too, so callers should have nothing else pending.
        if (!base.InTransaction()) base.StartTransaction();
        // Both refusals are thrown inside the try, so they take the same way out as a database
        // error: rollback, message, red log line and abort.
        if (existeFechamentoCaixa(pdv, criacao)) throw core::Exception(QStringLiteral("Fechamento de caixa já realizado."));
        if (chave.isEmpty()) throw core::Exception(QStringLiteral("O cupom não tem chave de acesso."));
        // Recorded before the manager is asked: if the database refuses the change, nothing has
        // yet been cancelled outside, where a rollback has no effect.
        setarCupomCancelado(core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), fDataServidor()), Justificativa, UserName, id_Cupom);
        TRetornoManager retorno;
        const QString mensagem = cancelarManagerNFCe(chave, Justificativa, retorno, TipoEnvio, id_Cupom);
        // The situation from the consult decides, not the wording of the cancellation's reply.
        if (retorno.situacao != QLatin1String("C")) {
            // Rolled back before the line is logged: the log's own commit must not keep the 'C'.
            base.Rollback();
            RegistrarLogNFCe(QStringLiteral("   ") + mensagem, mmFita, id_Cupom, ui::clRed, true);
        } else {
            gravarProtocoloCancelamentoNFCe(retorno, id_Cupom);
            // The block in gravarProtocoloCancelamentoNFCe has already committed on the server;
            // this closes the transaction if the connection object still counts it as open.
            if (base.InTransaction()) base.Commit();
            RegistrarLogNFCe(QStringLiteral("   Evento Registrado e Vinculado a ") + K + QStringLiteral("!"), mmFita, id_Cupom, ui::clGreen, true);
        }
    } catch (const core::EAbort&) {
        if (base.InTransaction()) base.Rollback();
        throw;
    } catch (const std::exception& e) {
        const QString mensagem = textoDoErroCancelamento(e);
        // Comes before the dialog, which waits for the user and would otherwise keep the coupon's
        // row locked, and before the log line, whose commit would make the 'C' permanent.
        if (base.InTransaction()) base.Rollback();
        ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ") + mensagem, ui::mtError, ui::mbOK);
        RegistrarLogNFCe(QStringLiteral("   ") + mensagem, mmFita, id_Cupom, ui::clRed, true);
        // The abort is put off so that the closing separator still reaches the log.
        abortado = true;
    }
    RegistrarLogNFCe(kSeparadorCancelamento, mmFita, id_Cupom);
    // The user has seen the error by now; EAbort stops the caller without a second message.
    if (abortado) throw core::EAbort();
}

// ---- discard ----

QString TF_eDoc::descartarManagerNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, double idCupom) {
    // Errors are logged without the till's log control and thrown again with a prefix that names
    // the discard. EAbort is neither logged nor reworded.
    try {
        const QString resposta = IdHTTP1.post(caminhoCupom(TipoEnvio, "descarta"), {{QStringLiteral("chaveNota"), chave}});
        validaException(resposta);
        return resposta;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const QString mensagem = QStringLiteral("Problemas ao descartar no Manager e-Doc! ") + textoDoErroCancelamento(e);
        RegistrarLogNFCe(QStringLiteral("   ") + mensagem, nullptr, idCupom);
        throw core::Exception(mensagem);
    }
}

// Uses the key the caller passes, whereas CancelarNFCe reads it from the coupon, so the caller
// must make sure that it belongs to id_cupom. The method itself does not change the coupon's row.
void TF_eDoc::DescartarNFCe(double id_cupom, const QString& chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio) {
    const QString K = TipoEnvio == TeNFE ? QStringLiteral("NFe") : QStringLiteral("NFCe");
    RegistrarLogNFCe(kSeparadorCancelamento, mmFita, id_cupom);
    RegistrarLogNFCe(QStringLiteral("   Descartando ") + K + QStringLiteral("..."), mmFita, id_cupom);
    // Throws when the manager refuses, and the reply line and the closing separator are then not
    // logged.
    const QString resposta = descartarManagerNFCe(chave_Acesso, TipoEnvio, id_cupom);
    RegistrarLogNFCe(QStringLiteral("   ") + resposta, mmFita, id_cupom);
    validaException(resposta);
    RegistrarLogNFCe(kSeparadorCancelamento, mmFita, id_cupom);
}

// ---- voiding ----

QString TF_eDoc::inutilizarManagerNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin, const QString& motivo,
                                       TTipoEnvioNFCe TipoEnvio) {
    // The year goes out with two digits, from the server's date: 2031 is sent as "31".
    const QString ano = core::FormatDateTime(QStringLiteral("yy"), ServerDate());
    return IdHTTP1.post(caminhoCupom(TipoEnvio, "inutiliza"), {{QStringLiteral("Ano"), ano},
                                                                {QStringLiteral("Serie"), Serie},
                                                                {QStringLiteral("NFIni"), NotaIni},
                                                                {QStringLiteral("NFFin"), NotaFin},
                                                                {QStringLiteral("CNPJ"), parametroNFCe("CNPJ")},
                                                                {QStringLiteral("Justificativa"), motivo}});
}

TRetornoManager TF_eDoc::InutilizarNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin, const QString& motivo,
                                        bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio) {
    // One to nine digits and nothing else, which keeps signs and blanks out and lets the
    // conversions to a number below succeed.
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,9}$"));
    // First and last are compared as numbers: as text "10" would come before "9". Equal values are
    // allowed and void a single number.
    const QString serie = Serie.trimmed(), inicial = NotaIni.trimmed(), final_ = NotaFin.trimmed();
    if (!numero.match(serie).hasMatch() || !numero.match(inicial).hasMatch() || !numero.match(final_).hasMatch() ||
        inicial.toLongLong() > final_.toLongLong())
        throw core::Exception(QStringLiteral("Numeração inválida para inutilização."));
    // A coupon issued, cancelled, denied or in processing under a number keeps it: its key holds
    // the issuer, model, series and number.
    const QString emUso = core::VarToStr(db::selectValue(
        Global_Library().conexao(),
        QStringLiteral("SELECT LISTAGG(n.numero, ', ') WITHIN GROUP (ORDER BY n.chave) FROM ("
                       " SELECT DISTINCT SUBSTR(chave_acesso, 26, 9) chave, NVL(LTRIM(SUBSTR(chave_acesso, 26, 9), '0'), '0') numero"
                       " FROM palun_pdv.cupom WHERE situacao IN ('A', 'C', 'G', 'P') AND LENGTH(chave_acesso) = 44"
                       " AND SUBSTR(chave_acesso, 7, 14) = :1 AND SUBSTR(chave_acesso, 21, 2) = :2 AND SUBSTR(chave_acesso, 23, 3) = :3"
                       " AND SUBSTR(chave_acesso, 26, 9) BETWEEN :4 AND :5) n"),
        {parametroNFCe("CNPJ"), TipoEnvio == TeNFE ? QStringLiteral("55") : QStringLiteral("65"),
         QStringLiteral("%1").arg(serie.toLongLong(), 3, 10, QLatin1Char('0')), QStringLiteral("%1").arg(inicial.toLongLong(), 9, 10, QLatin1Char('0')),
         QStringLiteral("%1").arg(final_.toLongLong(), 9, 10, QLatin1Char('0'))}));
    // One number in use refuses the whole range. The bounds were padded to the key's nine digits,
    // 25 becoming 000000025, so that the text BETWEEN follows the order of the numbers; the series
    // is padded to three digits in the same way. The model is 55 for an NF-e and 65 otherwise.
    if (!emUso.isEmpty()) throw core::Exception(edoc::inutilizacao::textoNumerosEmUso(emUso));
    // Asked after the check, as a voiding cannot be rolled back like a database change. The
    // trimmed values are sent, without the padding used in the query.
    const QString resposta = inutilizarManagerNFCe(serie, inicial, final_, motivo, TipoEnvio);
    TRetornoManager retorno;
    lerRetornoInutilizacaoNFCe(resposta, retorno);
    // Set after the reader, which empties the structure before filling it.
    retorno.retorno_completo = resposta;
    // Without MostrarExcecao a rejected voiding returns like an accepted one, and the caller has
    // to look at codigoRetorno.
    if (MostrarExcecao) validarRejeicaoNFCe(resposta);
    return retorno;
}
