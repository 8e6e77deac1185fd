// The MDF-e answers of Manager eDoc applied to the manifest (situation, XML, protocol and dates),
// the consult, the discard and the cancellation XML of a key; and the events of the MDF-e tab:
// resolve, cancellation, closing and a new conductor, each on the ticked manifests.
#include "edoc/SelecaoMDFe.h"
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"

#include "edoc/U_eDocCancelamento.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QRegularExpression>

namespace {

// The message bytes are read as UTF-8, so accented text raised elsewhere in the program reaches
// the log and the dialogs unbroken.
QString textoErroMDFe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The columns that consultarMDFe asks for. The line that comes back goes to lerRetornoConsulta as
// it is, so a column added, dropped or moved here has to be checked against that reader.
const QString kCamposConsultaMDFe =
    QStringLiteral("nprotenvio,chave,cstat,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtencerramento,nprotenc,motivo");

// True when the request failed on the connection or on the HTTP status, so nothing is known of
// what the manager did with it. resolverMDFe uses this to tell a lost answer from other errors.
bool falhaDeTransporteMDFe(const std::exception& e) {
    return dynamic_cast<const net::EHttpConnection*>(&e) || dynamic_cast<const net::EHttpStatus*>(&e);
}

// The whole condition is encoded, name and equals sign included, because it travels as the value
// of the single Filtro parameter in the query string.
QString filtroChave(const QString& chave) { return QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chave)); }

// An XML field: a leading CDATA opener and its closer dropped, cut after `fim` when it is there.
QString xmlDoCampo(const QString& texto, const QString& fim, bool exigeFim) {
    QString xml = texto.trimmed();
    if (xml.startsWith(QLatin1String("<![CDATA["))) {
        // 9 is the length of the opener just tested. The closer is dropped only when it ends the
        // text; if something follows it, the cut at `fim` below removes both.
        xml = xml.mid(9);
        if (xml.endsWith(QLatin1String("]]>"))) xml.chop(3);
    }
    const int i = xml.indexOf(fim);
    // Without the closing tag the caller decides: exigeFim gives an empty string, so an incomplete
    // XML is not used, otherwise the whole text is kept.
    if (i < 0) return exigeFim ? QString() : xml;
    // The end tag itself stays: with `fim` "</a>", the text "<a>1</a>|x" gives "<a>1</a>".
    return xml.left(i + fim.size());
}

}  // namespace

// ---- applying an answer ----

void TF_eDoc::aplicarRetornoMDFe(const TRetornoManager& retorno, bool descartar) {
    // The XML goes in first and for whatever situation came back, in a block that commits by
    // itself, so it stays stored even if the change of situation below fails. A situation that
    // matches no branch changes nothing more.
    gravarXMLMDFe(retorno);
    const QString& s = retorno.situacao;
    if (s == QLatin1String("E"))
        setarSituacaoMDFeEncerrado(retorno);
    else if (s == QLatin1String("A"))
        setarSituacaoMDFeAutorizado(retorno);
    else if (s == QLatin1String("G"))
        setarSituacaoMDFeDenegado(retorno.id_documento);
    else if (s == QLatin1String("C"))
        setarSituacaoMDFeCancelado(retorno.id_documento, retorno.chaveAcesso);
    else if (s == QLatin1String("P"))
        setarSituacaoMDFeProcessamento(retorno.id_documento);
    else if (s == QLatin1String("D") && descartar) {
        // The row is back in typing before the manager is asked to discard its copy, so a discard
        // that throws still leaves the manifest open for correction here. With `descartar` false,
        // a "D" leaves the situation as it was.
        setarSituacaoMDFeDigitacao(retorno.id_documento);
        descartarMDFe(retorno.chaveAcesso);
    }
}

// Writes one line to the progress log, coloured by situation: green for a good end, red for one
// that needs attention, black for a situation not listed.
void TF_eDoc::exibirResultadoMDFe(const TRetornoManager& r) {
    const QString& s = r.situacao;
    const QString inicio = QStringLiteral("MDFe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    // A cancelled manifest, or one in processing under contingency, is shown in green and without
    // the return code. The contingency test has to come before the colours below, where a plain
    // "P" turns red.
    if (s == QLatin1String("C") || (s == QLatin1String("P") && r.descricaoFormaEmissao.toUpper() == QLatin1String("CONTINGENCIA"))) {
        exibirLog(inicio + r.descricaoRetorno, ui::clGreen);
        return;
    }
    QColor cor = ui::clBlack;
    if (s == QLatin1String("P") || s == QLatin1String("D") || s == QLatin1String("G"))
        cor = ui::clRed;
    else if (s == QLatin1String("A") || s == QLatin1String("E"))
        cor = ui::clGreen;
    exibirLog(inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno, cor);
}

// Stores the authorised XML, taken from the answer when it brings one and otherwise fetched from
// the manager by key. Failing to get it is not an error: the column keeps its content and the
// caller goes on to the situation.
void TF_eDoc::gravarXMLMDFe(const TRetornoManager& retorno) {
    QString xml = retorno.xmlDestinatario;
    if (xml.isEmpty()) {
        try {
            // Inside the try on purpose: a key that is refused here ends as "no XML", like a
            // failed request, and does not stop the caller.
            edoc::exigeChaveAcesso(retorno.chaveAcesso);
            xml = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=xml&Visao=TspdMDFe&Filtro=") +
                              filtroChave(retorno.chaveAcesso));
        } catch (const core::EAbort&) {
            // An abort is caught ahead of the general handler, which would otherwise swallow it.
            // The other handlers in these methods keep the same order, so that an abort is neither
            // logged nor reworded as an error.
            throw;
        } catch (const std::exception&) {
            xml.clear();
        }
    }
    // An error in place of the XML never overwrites the one stored.
    if (edoc::contemExcecao(xml)) xml.clear();
    // The closing tag is optional here, so an XML that ends in another tag is stored whole, while
    // anything after </mdfeProc> is cut off.
    xml = xmlDoCampo(xml, QStringLiteral("</mdfeProc>"), false);
    // Nothing usable was found, so the update is skipped and an XML stored earlier survives.
    if (xml.trimmed().isEmpty()) return;
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET xml_autorizado = :1 WHERE id_mdfe = :2; COMMIT; END;"),
                 {xml, retorno.id_documento}, QStringLiteral("Problemas ao setar o XML no MDFe!"));
}

// Reads the current state of one manifest from the manager and returns it without writing to the
// manifest. Errors go up to the caller, so a situation is not recorded from a consult that failed.
TRetornoManager TF_eDoc::consultarMDFe(const QString& chave, double id_mdfe) {
    configurarParametrosEDoc(core::Variant());
    edoc::exigeChaveAcesso(chave);
    const QString resposta =
        IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=") + kCamposConsultaMDFe + QStringLiteral("&Filtro=") + filtroChave(chave));
    // Checked on the full answer, before it is cut into lines, so an error text is not parsed as
    // if it were a row of fields.
    validaException(resposta);
    // Blank lines are skipped and the first line with content is used. An empty answer gives an
    // empty line, not an index out of range.
    const QString linha = resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts).value(0);
    return lerRetornoConsulta(linha, id_mdfe, edoc::TipoDocumento::MDFe);
}

// Removes the manifest from the manager only; the local row is left to the caller, which sets it
// back to typing beforehand.
void TF_eDoc::descartarMDFe(const QString& chave) {
    try {
        edoc::exigeChaveAcesso(chave);
        // The answer is checked inside the try, so a refusal by the manager gets the same prefix
        // as a failed request.
        validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/mdfe/descarta"), {{QStringLiteral("chaveNota"), chave}}));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!") + textoErroMDFe(e));
    }
}

// Returns the cancellation XML, or an empty string after a red line in the log. It does not throw
// on a failed request, so a missing XML does not keep a cancellation from being recorded.
QString TF_eDoc::obterXMLCancelamentoMDFe(const QString& chave) {
    try {
        edoc::exigeChaveAcesso(chave);
        const QString resposta = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe&Filtro=") +
                                             filtroChave(chave));
        validaException(resposta);
        // Here the closing tag is required: an answer without it comes back empty and is reported,
        // not stored as a document.
        const QString xml = xmlDoCampo(resposta, QStringLiteral("</procCancMDFe>"), true);
        if (xml.isEmpty()) exibirLog(QStringLiteral("XML de cancelamento do MDFe sem </procCancMDFe>: não gravado."), ui::clRed);
        return xml;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(QStringLiteral("XML de cancelamento do MDFe não obtido: ") + textoErroMDFe(e), ui::clRed);
        return {};
    }
}

// ---- situations ----

void TF_eDoc::setarSituacaoMDFeAutorizado(const TRetornoManager& retorno) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET situacao_mdfe = 'A',"
                                " data_autorizacao = TO_DATE(:1, 'dd/MM/YYYY HH24:MI:ss'), protocolo = :2"
                                " WHERE id_mdfe = :3; COMMIT; END;"),
                 {retorno.dataAutorizacao.trimmed(), retorno.protocolo.trimmed(), retorno.id_documento},
                 QStringLiteral("Problemas ao setar a MDFe para Autorizada"));
}

// Date and protocol come from the closing fields of the answer, not from those of the
// authorisation. USER is the database user of the session, so the row tells who was connected when
// the closing was recorded.
void TF_eDoc::setarSituacaoMDFeEncerrado(const TRetornoManager& retorno) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET situacao_mdfe = 'E',"
                                " data_encerramento = TO_DATE(:1, 'dd/MM/YYYY HH24:MI:ss'), protocolo_encerramento = :2,"
                                " usuario_encerramento = USER WHERE id_mdfe = :3; COMMIT; END;"),
                 {retorno.dataEncerramento.trimmed(), retorno.protocoloEncerramento.trimmed(), retorno.id_documento},
                 QStringLiteral("Problemas ao setar a MDFe para Encerrada"));
}

void TF_eDoc::setarSituacaoMDFeCancelado(double id_mdfe, const QString& chave_acesso) {
    // The cancellation date is taken from a fresh consult, since the caller hands over only the id
    // and the key. It runs before the update, so if it throws the row keeps its situation.
    const TRetornoManager consulta = consultarMDFe(chave_acesso, id_mdfe);
    const QString xml = obterXMLCancelamentoMDFe(chave_acesso);
    executaBloco(QStringLiteral("BEGIN ") +
                     edoc::comReplicacao(QStringLiteral("UPDATE palun_fis.mdfe SET situacao_mdfe = 'C', usuario_cancelamento = USER,"
                                                        " xml_cancelamento = :1, data_cancelamento = TO_DATE(:2, 'DD/MM/YYYY HH24:MI:SS')"
                                                        " WHERE id_mdfe = :3")) +
                     QStringLiteral(" END;"),
                 {xml.isEmpty() ? core::Variant() : core::Variant(xml), consulta.dataCancelamento.trimmed(), id_mdfe},
                 QStringLiteral("Problemas ao setar a MDFe Cancelado"));
}

void TF_eDoc::setarSituacaoMDFeDenegado(double id_mdfe) {
    executaBloco(QStringLiteral("BEGIN ") + edoc::comReplicacao(QStringLiteral("UPDATE palun_fis.mdfe SET situacao_mdfe = 'G' WHERE id_mdfe = :1")) +
                     QStringLiteral(" COMMIT; END;"),
                 {id_mdfe}, QString(), false);
}

// The form of emission returns to 1, the normal mode that resolverSelecaoMDFe requires, so a
// manifest issued in another mode is sent as a normal one after its correction.
void TF_eDoc::setarSituacaoMDFeDigitacao(double id_mdfe) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET situacao_mdfe = 'D', forma_emissao = 1 WHERE id_mdfe = :1; COMMIT; END;"),
                 {id_mdfe}, QStringLiteral("Problemas ao setar a MDFe em digitação"));
}

// ---- resolve ----

void TF_eDoc::resolverSelecaoMDFe(db::DataSet& selecao) {
    RichProgresso->Clear();
    // The mode is tested before the selection is touched or a request is made, so outside normal
    // mode this method has no effect beyond clearing the progress box.
    if (formaEmissaoMDFe().codigo != 1) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), ui::mtWarning, ui::mbOK);
        return;
    }
    edoc::sobreSelecaoMDFe(*this, selecao, false, [&] {
        if (!validarSelecaoMDFe(QStringLiteral("R"))) return;
        if (!selecao.IsEmpty()) consultarStatusMDFe();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            // A new answer for each manifest, so that fields the next one does not fill cannot
            // carry over from the one before.
            TRetornoManager retorno;
            resolverMDFe(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat(), selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(),
                         retorno);
            exibirLog(QString(), ui::clBlack);
        }
        remarcarSelecaoMDFe(selecao);
    });
}

// Consults the manifest first and asks the manager to resolve it only when it is still pending
// there; a settled one is just brought up to date here. Errors end as a red line in the log, so
// the loop of the caller goes on to the next manifest, and only an abort stops it.
void TF_eDoc::resolverMDFe(double id_mdfe, const QString& chave, TRetornoManager& retorno) {
    try {
        exibirLog(QStringLiteral("Consultando MDFe ..."), ui::clBlack);
        // On false there is nothing to apply, and the method leaves with the manifest unchanged by
        // the steps below.
        if (!consultaParaResolver(edoc::TipoDocumento::MDFe, chave, id_mdfe, retorno)) return;
        // The trimmed upper-case copy serves only to choose the branch. aplicarRetornoMDFe later
        // compares the field in `retorno` itself.
        const QString s = retorno.situacao.trimmed().toUpper();
        if (s == QLatin1String("P") || s.isEmpty() || s == QLatin1String("REGISTRADA") || s == QLatin1String("ENVIADA") ||
            s == QLatin1String("REJEITADA")) {
            exibirLog(QStringLiteral("Setando parâmetros ..."), ui::clBlack);
            exibirLog(QStringLiteral("Resolvendo MDFe..."), ui::clBlack);
            QString resposta;
            try {
                resposta = IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/mdfe/resolve"), {{QStringLiteral("chaveNota"), chave}});
            } catch (const core::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                // No answer: the manifest may be authorised already, so it stays in processing.
                if (!falhaDeTransporteMDFe(e)) throw;
                exibirLog(QStringLiteral("MDFe ") + retorno.numero_documento + QStringLiteral(" continua em processamento: ") + textoErroMDFe(e),
                          ui::clRed);
                return;
            }
            // Logged before the answer is judged, so a refusal leaves a trace too. The text is cut
            // to 1800 characters, and the number comes from the current row of Q_MDFeSelecionado,
            // so the cursor has to stand on the manifest being resolved.
            Registra_Log_Retorno(QStringLiteral("F_eDoc"), QStringLiteral("insert"),
                                 QStringLiteral("Resolve MDFE - ") + Q_MDFeSelecionado.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString() +
                                     QStringLiteral(" - ") + resposta.left(1800).trimmed());
            if (edoc::contemExcecao(resposta)) {
                // The manager refused it: back to typing, and out of the manager unless it holds it no more.
                setarSituacaoMDFeDigitacao(id_mdfe);
                if (!resposta.contains(QLatin1String("EspdManCTeHandleNotFoundException"))) descartarMDFe(chave);
                // Called last, once the row is back in typing and the discard is done, because the
                // exception it raises goes straight to the handler at the end, past the processing
                // of the answer.
                validaException(resposta);
            }
            tratarRetornoEnvio(id_mdfe, chave, retorno, true, formaEmissaoMDFe().descricao, resposta);
        } else if (retorno.descricaoRetorno.isEmpty()) {
            // A settled situation that came without a text gets this one, so the result line is
            // not blank. A text sent by the manager is kept.
            retorno.descricaoRetorno = QStringLiteral("MDFe Resolvido, faça as correções e transmita novamente");
        }
        exibirLog(QStringLiteral("Processando retorno..."), ui::clBlack);
        // Discarding is allowed here: a manifest that the manager holds as "D" goes back to typing
        // and leaves the manager, ready to be sent again under the same record.
        aplicarRetornoMDFe(retorno, true);
        exibirResultadoMDFe(retorno);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(textoErroMDFe(e), ui::clRed);
    }
}

// ---- events: one manifest, one transaction ----

void TF_eDoc::abreEventoMDFe(db::Query& q, double id_mdfe) {
    // Closed first so that the new key takes effect and the row is read again. The callers rely on
    // this to test the situation as it is now, not as it was when the manifests were ticked.
    q.Close();
    q.ParamByName(QStringLiteral("ID_MDFE")).setAsFloat(id_mdfe);
    q.Open();
}

// Runs `evento` in a transaction, commits when it returns, and rolls back and rethrows when it
// fails. A transaction that is already open is joined, and it too is ended here.
void TF_eDoc::eventoMDFe(const std::function<void()>& evento, const std::function<void()>& falha) {
    db::Database& banco = BaseDeDados();
    if (!banco.InTransaction()) banco.StartTransaction();
    try {
        evento();
        // Asked again because a block run by `evento` may carry its own COMMIT and have ended the
        // transaction.
        if (banco.InTransaction()) banco.Commit();
    } catch (...) {
        // Runs before the rollback, so it must not throw: an exception from it would leave the
        // transaction open and replace the original error.
        if (falha) falha();
        if (banco.InTransaction()) banco.Rollback();
        throw;
    }
}

// ---- cancellation ----

void TF_eDoc::cancelarFacadeMDFe() {
    guardaTransmissao(QStringLiteral("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle."));
    db::Query& selecao = selecionarMDFe();
    auto* dialogo = ui::CreateForm<TF_eDocCancelamento>(this);
    // Set before the checks, since verificaSelecaoCancelamentoMDFe and gerenciaCancelamentoMDFe
    // both reach the dialog through this member and not through a parameter.
    F_eDocCancelamento = dialogo;
    // Frees the dialog on every way out, including the aborts of the check and a "no" to the
    // question below.
    const auto libera = core::onScopeExit([f = dialogo] { ui::Free(f); });
    verificaSelecaoCancelamentoMDFe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    const BotoesDesligados desligados(this);
    edoc::sobreSelecaoMDFe(*this, selecao, true, [&] { gerenciaCancelamentoMDFe(selecao); });
}

void TF_eDoc::verificaSelecaoCancelamentoMDFe(db::DataSet& selecao) {
    if (F_eDocCancelamento) F_eDocCancelamento->validaReimpressao(QStringLiteral("0"));
    int total = 0;
    // `numeros` gets the manifests whose situation the test refuses, and `total` is filled by the
    // same call. One refused manifest stops the whole batch before anything is sent.
    const QString numeros = edoc::recusadosMDFe(
        selecao, [](const QString& s) { return s == QLatin1String("A") || s == QLatin1String("E"); }, total);
    if (!numeros.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não é permitido o cancelamento da(s) MDFe(s) ") + numeros +
                           QStringLiteral(" pois somente é permitido o cancelamento de MDFe Autorizadas! "),
                       ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    if (total == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! "), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
}

void TF_eDoc::gerenciaCancelamentoMDFe(db::DataSet& selecao) {
    TF_eDocCancelamento* dialogo = F_eDocCancelamento;
    if (!dialogo) return;
    // Cleared before the dialog opens, so the justification and the confirmation of an earlier
    // cancellation cannot serve this one. What the dialog leaves here is used for all the ticked
    // manifests.
    vDadosCancelamento = {};
    dialogo->MemoJustificativaCancelamento->Clear();
    dialogo->imprime = 0;
    dialogo->validaReimpressao(QStringLiteral("0"));
    dialogo->ShowModal();
    // Closing the dialog without confirming leaves the flag false, and nothing has been sent or
    // changed by then.
    if (!vDadosCancelamento.cancelamento_nota) return;
    RichProgresso->Clear();
    consultarStatusMDFe();
    // An exception is not caught here: it ends the loop at that manifest, and those already
    // cancelled stay cancelled because each has its own transaction.
    for (selecao.First(); !selecao.Eof(); selecao.Next()) cancelarMDFe(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat());
    remarcarSelecaoMDFe(selecao);
}

void TF_eDoc::cancelarMDFe(double id_mdfe) {
    abreEventoMDFe(Q_CancelamentoMDFe, id_mdfe);
    // Tested on the row just read. The check of the selection lets "E" through as well, so a
    // closed manifest is turned back here, before its situation is touched.
    if (Q_CancelamentoMDFe.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString() != QLatin1String("A")) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"), ui::mtWarning, ui::mbOK);
        return;
    }
    setarSituacaoMDFeProcessamento(id_mdfe);
    // One line, as it is sent, and kept before the request goes: a cancellation that a Resolve
    // finishes later, after the program stopped, keeps the justification that was sent.
    const QString justificativa = edoc::valorTX2(vDadosCancelamento.justificativa);
    // An empty justification does not overwrite the stored one. The block commits outside the
    // event's transaction, so the rollback of a failed request does not undo it.
    if (!justificativa.isEmpty())
        executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET justificativa_cancelamento = :1 WHERE id_mdfe = :2; COMMIT; END;"),
                     {justificativa, id_mdfe}, QStringLiteral("Problemas ao gravar a justificativa do cancelamento"));
    exibirLog(QStringLiteral("Configurando Cancelamento..."), ui::clBlack);
    eventoMDFe([&] {
        exibirLog(QStringLiteral("Carregando dados Cancelamento..."), ui::clBlack);
        exibirLog(QStringLiteral("Recebendo Retorno..."), ui::clBlack);
        // Every value percent-encoded: the justification arrives as it was typed.
        const QString resposta = IdHTTP1.post(
            QStringLiteral("/ManagerAPIWeb/mdfe/cancela"),
            {{QStringLiteral("ChaveNota"), Q_CancelamentoMDFe.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString()},
             {QStringLiteral("Justificativa"), justificativa},
             {QStringLiteral("DHEvento"), Q_CancelamentoMDFe.FieldByName(QStringLiteral("DATA_HORA_EVENTO")).AsString()}});
        // Errors of the manager are dealt with first; only then is the answer split into protocol,
        // code and text. If either call throws, eventoMDFe rolls back.
        validaException(resposta);
        validaRetornoCancelamentoMDFe(resposta, id_mdfe);
    });
}

// Reads protocol, code and text from the answer and records the cancellation. With "|" as
// delimiter, "77|135|Evento|ok" gives protocol 77, code 135 and the text "Evento|ok". Missing
// fields read as empty, so a short answer fails the test of the code.
QString TF_eDoc::validaRetornoCancelamentoMDFe(const QString& retorno, double id_mdfe) {
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    const QStringList campos = retorno.trimmed().split(sep);
    const QString protocolo = campos.value(0).trimmed();
    const QString codigo = campos.value(1).trimmed();
    // All that follows the code is joined again, so a delimiter inside the message does not cut it
    // short.
    const QString texto = campos.mid(2).join(sep).trimmed();
    // Only 135 counts as a cancellation. With any other code the exception carries the message, or
    // the whole answer when it has no third field.
    if (codigo != QLatin1String("135")) throw core::Exception(texto.isEmpty() ? retorno.trimmed() : texto);
    // Committed with the event's transaction.
    try {
        // Sent without COMMIT, unlike the situation blocks above, so that eventoMDFe decides
        // whether it stays.
        db::execSql(BaseDeDados().connection(),
                    QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET protocolo_cancelamento = :1, justificativa_cancelamento = :2,"
                                   " usuario_cancelamento = TRIM(USER), situacao_mdfe = 'C' WHERE id_mdfe = :3; END;"),
                    {protocolo, edoc::valorTX2(vDadosCancelamento.justificativa), id_mdfe});
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Problemas ao setar a MDFe Cancelado\n") + textoErroMDFe(e));
    }
    exibirLog(QString(), ui::clGreen);
    exibirLog(texto, ui::clGreen);
    return codigo;
}

// ---- closing ----

void TF_eDoc::encerrarFacade() {
    if (!abaMDFeAtiva()) return;
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    RichProgresso->Clear();
    const BotoesDesligados desligados(this);
    db::Query& selecao = selecionarMDFe();
    edoc::sobreSelecaoMDFe(*this, selecao, true, [&] { gerenciaEncerramentoMDFe(selecao); });
}

void TF_eDoc::gerenciaEncerramentoMDFe(db::DataSet& selecao) {
    // There is no check of the whole selection as in the cancellation: encerrarMDFe tests each
    // manifest and passes over those not authorised, after a warning.
    consultarStatusMDFe();
    for (selecao.First(); !selecao.Eof(); selecao.Next()) encerrarMDFe(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat());
    remarcarSelecaoMDFe(selecao);
}

// Sends the closing event, then asks the manager for the resulting situation. Nothing is written
// to the manifest inside the event, so a failed request leaves it authorised and the closing can
// be repeated.
void TF_eDoc::encerrarMDFe(double id_mdfe) {
    abreEventoMDFe(Q_EncerramentoMDFe, id_mdfe);
    db::Query& q = Q_EncerramentoMDFe;
    if (q.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString() != QLatin1String("A")) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"), ui::mtWarning, ui::mbOK);
        return;
    }
    exibirLog(QStringLiteral("Configurando Encerramento..."), ui::clBlack);
    const QString chave = q.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
    eventoMDFe(
        [&] {
            exibirLog(QStringLiteral("Carregando dados Encerramento..."), ui::clBlack);
            exibirLog(QStringLiteral("Recebendo Retorno..."), ui::clBlack);
            const QString resposta = IdHTTP1.post(
                QStringLiteral("/ManagerAPIWeb/mdfe/encerra"),
                {{QStringLiteral("ChaveNota"), chave},
                 {QStringLiteral("DHEvento"), q.FieldByName(QStringLiteral("DATA_HORA_EVENTO")).AsString()},
                 {QStringLiteral("NumProtocolo"), q.FieldByName(QStringLiteral("NUMERO_PROTOCOLO")).AsString()},
                 {QStringLiteral("SequenciaEvento"), QStringLiteral("1")},
                 {QStringLiteral("DataEncerramento"), q.FieldByName(QStringLiteral("DATA_ENCERRAMENTO_MDFE")).AsString()},
                 {QStringLiteral("CodUfEncerramento"), q.FieldByName(QStringLiteral("EMITENTE_UF_CODIGO_IBGE")).AsString()},
                 {QStringLiteral("CodMunicipioEncerramento"), q.FieldByName(QStringLiteral("EMITENTE_MUNICIPIO_CODIGO")).AsString()}});
            validaException(resposta);
            exibirLog(resposta, ui::clRed);
            exibirLog(QStringLiteral("Processando retorno..."), ui::clBlack);
        },
        [] {
            ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o Encerramento da MDFe.\n"
                                          "Verifique a mensagem destacada em vermelho no campo \"Progresso\" !"),
                           ui::mtError, ui::mbOK);
        });
    // Reached only when the event did not throw. The answer to the closing is not parsed; the date
    // and protocol that get stored come from this consult, and while the manager reports another
    // situation the row keeps its own.
    const TRetornoManager retorno = consultarMDFe(chave, id_mdfe);
    // Closed only when the manager says so.
    if (retorno.situacao == QLatin1String("E")) setarSituacaoMDFeEncerrado(retorno);
    exibirResultadoMDFe(retorno);
}

// ---- conductor ----

void TF_eDoc::btnInserirCondutorClick(QObject*) {
    db::Query& selecao = selecionarMDFe();
    const BotoesDesligados desligados(this);
    edoc::sobreSelecaoMDFe(*this, selecao, true, [&] {
        inserirCondutorMDFe();
        remarcarSelecaoMDFe(selecao);
    });
}

// Lets the user pick a driver and puts the code in `codigo`. When nothing is chosen it returns
// false and `codigo` is unchanged.
bool TF_eDoc::pesquisarCondutor(QString& codigo) {
    if (!F_PesquisaGlobal5) throw core::Exception(QStringLiteral("Pesquisa de condutores não disponível."));
    // Only employees whose function is the driver function set in config_palun are listed. The
    // LEFT JOIN keeps those without an entity, who appear with an empty CPF.
    const core::Variant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT f.codigo_funcionario \"Código\", e.cpf_cnpj \"CPF\", f.nome \"Nome\""
                       "  FROM palun_rh.funcionario f LEFT JOIN palun_ven.entidade e ON e.id_entidade = f.id_entidade"
                       " WHERE f.codigo_funcao = (SELECT c.codigo_funcao_motorista FROM palun.config_palun c)"
                       " ORDER BY f.codigo_funcionario"),
        1, 2, 3, pgWordSearch, QString());
    if (core::VarIsNull(escolhido) || core::VarToStr(escolhido).trimmed().isEmpty()) return false;
    codigo = core::VarToStr(escolhido).trimmed();
    return true;
}

// One driver is chosen for all the ticked manifests. His data is read once and Q_DadosCondutorMDFe
// stays open through the loop, where each manifest gets its own event and its own transaction.
void TF_eDoc::inserirCondutorMDFe() {
    QString codigo;
    if (!pesquisarCondutor(codigo)) return;
    Q_DadosCondutorMDFe.Close();
    Q_DadosCondutorMDFe.ParamByName(QStringLiteral("CODIGO")).setAsString(codigo);
    Q_DadosCondutorMDFe.Open();
    exibirLog(QStringLiteral("Configurando a Inserção do Condutor..."), ui::clBlack);
    if (Q_DadosCondutorMDFe.IsEmpty()) {
        exibirLog(QStringLiteral("Condutor ") + codigo + QStringLiteral("não localizado..."), ui::clRed);
        return;
    }
    // Walks the selection the caller has already loaded; it must be open at this point.
    db::Query& selecao = Q_MDFeSelecionado;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const double id = selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat();
        // The first manifest not authorised ends the loop, not just its own turn. Those before it
        // keep the driver already added, and those after it are not sent.
        if (selecao.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString() != QLatin1String("A")) {
            ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação \"Autorizada\"!"),
                           ui::mtWarning, ui::mbOK);
            RichProgresso->Clear();
            break;
        }
        exibirLog(QStringLiteral("Configurando a Inserção do Condutor..."), ui::clBlack);
        // The event at the server's time with its zone, as the other events.
        abreEventoMDFe(Q_CancelamentoMDFe, id);
        eventoMDFe([&] {
            exibirLog(QStringLiteral("Carregando dados Condutor..."), ui::clBlack);
            exibirLog(QStringLiteral("Recebendo Retorno..."), ui::clBlack);
            const QString resposta = IdHTTP1.post(
                QStringLiteral("/ManagerAPIWeb/mdfe/inccond"),
                {{QStringLiteral("ChaveNota"), selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString()},
                 {QStringLiteral("DHEvento"), Q_CancelamentoMDFe.FieldByName(QStringLiteral("DATA_HORA_EVENTO")).AsString()},
                 {QStringLiteral("NumProtocolo"), selecao.FieldByName(QStringLiteral("PROTOCOLO")).AsString()},
                 {QStringLiteral("SequenciaEvento"), QStringLiteral("1")},
                 {QStringLiteral("Documento"), QStringLiteral("ICO")},
                 {QStringLiteral("NomeCondutor"), Q_DadosCondutorMDFe.FieldByName(QStringLiteral("NOME")).AsString()},
                 {QStringLiteral("CPFCondutor"), Q_DadosCondutorMDFe.FieldByName(QStringLiteral("CPF_CNPJ")).AsString()}});
            validaException(resposta);
            // The driver is stored only after the answer has passed the check, and in the same
            // transaction, so a refused event leaves no row behind.
            gravarCondutorMDFe(Q_DadosCondutorMDFe, id);
        });
    }
}

// Adds the driver to the manifest, with its key taken from the sequence. There is no COMMIT, so it
// has to run inside eventoMDFe. The fields are passed as variants and not as text, so a driver
// without an entity keeps a null there.
void TF_eDoc::gravarCondutorMDFe(db::DataSet& condutor, double id_mdfe) {
    if (condutor.IsEmpty()) return;
    db::execSql(BaseDeDados().connection(),
                QStringLiteral("INSERT INTO palun_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe, id_entidade, nome, cpf)"
                               " VALUES (palun_fis.sq_mdfe_motorista.NEXTVAL, :1, :2, :3, :4)"),
                {id_mdfe, condutor.FieldByName(QStringLiteral("ID_ENTIDADE")).Value(), condutor.FieldByName(QStringLiteral("NOME")).Value(),
                 condutor.FieldByName(QStringLiteral("CPF_CNPJ")).Value()});
}
