// The coupon at the manager: the consult by key, the situation setters, the resolve, the discard,
// the stored reply and the coupon's transmission log.
#include "edoc/U_eDoc.h"

#include "frame/Rotinas.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Framing line of the log: ConsultarNFCe and ResolverNFCe write it before and after their own
// lines.
const QString kSeparadorNFCeConsulta = QString(40, QLatin1Char('-'));

QString textoDoErroNFCeConsulta(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The document's segment in the manager's address. A value other than TeNFE falls to "nfce", so a
// new kind of document needs its own case here.
QString tipo(TTipoEnvioNFCe t) { return t == TeNFE ? QStringLiteral("nfe") : QStringLiteral("nfce"); }

// One block with its own commit on the point of sale's connection; a failure raises `mensagem` and the database's text.
void executa(const QString& bloco, const QList<core::Variant>& valores, const QString& mensagem) {
    try {
        // The COMMIT inside the block ends the session's transaction, so work a caller left
        // pending on this same connection is committed with it.
        db::execSql(Global_Library().conexao(), bloco, valores);
    } catch (const core::EAbort&) {
        // An abort keeps its type. Wrapped as a core::Exception below, it would reach the caller
        // as a failure with a message.
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(mensagem + textoDoErroNFCeConsulta(e));
    }
}

}  // namespace

// ---- consult ----

void TF_eDoc::consultarChaveNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, TRetornoManager& retorno, double idCupom) {
    // The key is checked before a request is made. Format 'f' with no decimals writes the coupon's
    // number in full: 123456789 and not 1.23457e+08.
    if (!core::FormatoChaveAcesso(chave)) throw core::Exception(QStringLiteral("Chave de acesso inválida no cupom %1.").arg(idCupom, 0, 'f', 0));
    const QString visao = TipoEnvio == TeNFE ? QStringLiteral("TspdNFe") : QStringLiteral("TspdNFCe");
    // The filter is a name=value pair inside a query value, so it is percent-encoded to travel as
    // one value.
    const QString resposta = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/") + tipo(TipoEnvio) + QStringLiteral("/consulta?limite=1&Campos=") +
                                         edoc::kCamposConsultaCupom + QStringLiteral("&Visao=") + visao + QStringLiteral("&Filtro=") +
                                         QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chave)));
    // The reply is read as one record: of "a|b\r\nc" only "a|b" goes on, with the carriage return
    // removed so that it does not stick to the last field.
    const QString linha = resposta.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    // Must come before the reading: a manager failure throws here, while `retorno` still holds
    // what the caller passed in.
    validaExcecaoConsultaNFCe(linha);
    retorno = lerRetornoConsulta(linha, idCupom, edoc::TipoDocumento::NFCe);
    // Code 100 is accepted in either field, 150 in the code alone. The description then becomes a
    // readable text: 150 adds the late authorisation for a NFC-e, while a NF-e gets the same text
    // for both codes.
    if (retorno.descricaoRetorno == QLatin1String("100") || retorno.codigoRetorno == QLatin1String("100") ||
        retorno.codigoRetorno == QLatin1String("150")) {
        if (TipoEnvio == TeNFE)
            retorno.descricaoRetorno = QStringLiteral("Autorizado o uso da NFe");
        else
            retorno.descricaoRetorno = retorno.codigoRetorno == QLatin1String("150")
                                           ? QStringLiteral("Autorizado o uso da NFCe, Autorização Fora Do Prazo")
                                           : QStringLiteral("Autorizado o uso da NFCe");
    }
}

// Gives an empty text for an invalid key, for a reply that opens with an exception and for a
// failed request, so the caller has to test for empty before using the XML.
QString TF_eDoc::xmlDestinatarioNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, ui::RichLog* mmFita, double idCupom) {
    try {
        if (!core::FormatoChaveAcesso(chave)) return {};
        const QString xml = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/") + tipo(TipoEnvio) + QStringLiteral("/consulta?limite=1&Campos=xmldestinatario&Visao=") +
                                        (TipoEnvio == TeNFE ? QStringLiteral("TspdNFe") : QStringLiteral("TspdNFCe")) + QStringLiteral("&Filtro=") +
                                        QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chave)));
        // Only the first 200 characters are searched, so words deep inside the XML are not taken
        // for a manager exception.
        return edoc::contemExcecao(xml.left(200)) ? QString() : xml.trimmed();
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The coupon's situation stands; only its XML is missing (recovered later by key).
        RegistrarLogNFCe(QStringLiteral("   XML do cupom não obtido: ") + textoDoErroNFCeConsulta(e), mmFita, idCupom, ui::clRed);
        return {};
    }
}

// Tells the replies that lead a coupon back to typing: unknown key, contingency and stand-by.
// validaExcecaoConsultaNFCe lets them through and ResolverNFCe acts on them, so a text added here
// changes both. The contingency text is compared with its accents, so a reply stripped of them no
// longer matches.
bool TF_eDoc::excecaoDeDigitacaoNFCe(const QString& mensagem) {
    // A coupon issued as NF-e is unknown under the NF-e class.
    return mensagem.contains(QLatin1String("HandleNotFoundException")) || mensagem.contains(QStringLiteral("O ManagerEdoc está em modo de contingência")) ||
           mensagem.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
}

void TF_eDoc::validaExcecaoConsultaNFCe(const QString& resposta) {
    // The manager's failure says nothing of the coupon, which may be at the authority already: read as
    // an empty situation it would go back to typing and be posted a second time.
    // Only the head of the line tells: the fields after it hold the coupon's own texts and XML.
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    // Keeps the first two fields of the first line: "a|b|c|d" gives "a|b".
    const QString cabeca = resposta.trimmed().section(QLatin1Char('\n'), 0, 0).section(sep, 0, 1);
    // The exception is looked for in the head, but the typing cases in the whole reply. Those do
    // not throw, so the caller still receives them in `retorno` and can tell an unknown coupon.
    if (edoc::contemExcecao(cabeca) && !excecaoDeDigitacaoNFCe(resposta)) throw core::Exception(edoc::textoExcecao(resposta.trimmed(), sep));
}

// Changes nothing in the coupon's row: the log calls pass 0 as the coupon, which keeps their lines
// in the window. A failed consult leaves by exception, and the closing lines are then not written.
TRetornoManager TF_eDoc::ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio) {
    RegistrarLogNFCe(kSeparadorNFCeConsulta, mmFita, 0);
    RegistrarLogNFCe(QStringLiteral("Consultando NFCe..."), mmFita, 0);
    RegistrarLogNFCe(QStringLiteral("   Aguardando retorno da SEFAZ..."), mmFita, 0);
    TRetornoManager retorno;
    consultarChaveNFCe(chave_Acesso, TipoEnvio, retorno, id_Cupom);
    // A coupon the manager does not know says so: Resolve puts it back to typing.
    if (edoc::documentoNaoEncontrado(retorno.retorno_completo))
        RegistrarLogNFCe(QStringLiteral("   Cupom não consta no Manager eDoc: ") +
                             edoc::textoExcecao(retorno.retorno_completo, delimitador.isEmpty() ? QStringLiteral("|") : delimitador),
                         mmFita, 0, ui::clRed);
    else
        RegistrarLogNFCe(QStringLiteral("   ") + retorno.descricaoRetorno, mmFita, 0);
    RegistrarLogNFCe(QStringLiteral("Término da Consulta."), mmFita, 0);
    RegistrarLogNFCe(kSeparadorNFCeConsulta, mmFita, 0);
    return retorno;
}

// ---- situations ----

void TF_eDoc::atualizarSituacaoNFCe(TRetornoManager& retorno, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio) {
    // Carries the manager's situation to the coupon's row. An empty situation counts as typing,
    // which is why a failed consult has to throw before it gets here. A value outside these
    // branches leaves the row as it is.
    const QString& s = retorno.situacao;
    const double id = retorno.id_documento;
    if (s == QLatin1String("A")) {
        setarSituacaoNFCeAutorizada(retorno);
    } else if (s == QLatin1String("G")) {
        // The order matters: the first call stores protocol, date and key along with 'A', and the
        // second replaces only the situation. Reversed, a denied coupon would end as authorised.
        setarSituacaoNFCeAutorizada(retorno);
        setarSituacaoNFCeDenegada(id);
    } else if (s == QLatin1String("P")) {
        setarSituacaoNFCeProcessamento(id);
    } else if (s == QLatin1String("D")) {
        // Discard first: if it throws, the row is not put back to typing.
        DescartarNFCe(id, retorno.chaveAcesso, mmFita, TipoEnvio);
        setarSituacaoNFCeDigitacao(id);
    } else if (s.isEmpty() || s == QLatin1String("R") || s == QLatin1String("ENVIADA") || s == QLatin1String("RECEBIDA") ||
               s == QLatin1String("REGISTRADA")) {
        setarSituacaoNFCeDigitacao(id);
    }
}

// The values bind by position, so their order must follow :1 to :4. The key on the row is replaced
// by the one in `retorno`, which must therefore be filled in.
void TF_eDoc::setarSituacaoNFCeAutorizada(const TRetornoManager& retorno) {
    // Oracle takes an empty text as null, so a blank date becomes SYSDATE through NVL. A text that
    // does not fit the mask makes TO_DATE fail, and nothing is stored.
    executa(QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET situacao = 'A', numero_protocolo = :1,"
                           " data_autorizacao = NVL(TO_DATE(:2, 'DD/MM/YYYY HH24:MI:SS'), SYSDATE), chave_acesso = :3"
                           " WHERE id_cupom = :4; COMMIT; END;"),
            {retorno.protocolo, retorno.dataAutorizacao.trimmed(), retorno.chaveAcesso, retorno.id_documento},
            QStringLiteral("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "));
}

// Relies on setarSituacaoNFCeAutorizada having stored the protocol and the key, since it writes
// the situation alone.
void TF_eDoc::setarSituacaoNFCeDenegada(double idCupom) {
    executa(QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET situacao = 'G' WHERE id_cupom = :1; COMMIT; END;"), {idCupom},
            QStringLiteral("Problemas ao setar a situação da NFCe para Denegada!\r"));
}

// Protocol, key and XML already on the row stay there. An id without a row updates nothing and
// raises no error, as in the other setters.
void TF_eDoc::setarSituacaoNFCeDigitacao(double idCupom) {
    executa(QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET situacao = 'D' WHERE id_cupom = :1; COMMIT; END;"), {idCupom},
            QStringLiteral("Problemas ao setar a situação da NFCe para Digitação\r"));
}

void TF_eDoc::setarSituacaoNFCeProcessamento(double idCupom) {
    executa(QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET situacao = 'P' WHERE id_cupom = :1; COMMIT; END;"), {idCupom},
            QStringLiteral("Problemas ao setar a situação da NFCe para Em Processamento!\r"));
}

// Unlike the setters, a failure here shows a warning box and returns normally. `texto` is cleared
// first, so the caller then gets an empty description and not an old one.
void TF_eDoc::descricaoSituacaoNFCe(const QString& situacao, QString& texto) {
    texto.clear();
    try {
        texto = core::VarToStr(db::selectValue(Global_Library().conexao(),
                                               QStringLiteral("SELECT SUBSTR(palun_pdv.descricao_situacao(:1), 1, 100) FROM dual"), {situacao}));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Ocorreu o seguinte erro ao buscar a situação da NFCe:") + textoDoErroNFCeConsulta(e), ui::mtWarning, ui::mbOK);
    }
}

// Moves the issue date to now only for a coupon without authorisation and still in its month of
// issue. The access key carries year and month, so the new date goes on agreeing with it; a coupon
// issued on the last day of a month is left alone on the next day.
void TF_eDoc::atualizarDataEmissaoCupom(double idCupom) {
    db::execSql(Global_Library().conexao(),
                QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET data_emissao = SYSDATE WHERE id_cupom = :1 AND data_autorizacao IS NULL"
                               " AND TO_CHAR(data_emissao, 'MM/YYYY') = TO_CHAR(SYSDATE, 'MM/YYYY'); COMMIT; END;"),
                {idCupom});
}

void TF_eDoc::GravarXMLRetornoSefaz(const QString& xml, const QString& retorno, double idCupom) {
    // Stored as received, without the manager's wrapper.
    const QString texto = extrairXMLRetorno(xml);
    // XML and reply go in one statement, so the row does not end up with one of them from an
    // earlier answer.
    executa(QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET xml_sefaz = :1, retorno_sefaz = :2 WHERE id_cupom = :3; COMMIT; END;"),
            {texto, retorno, idCupom}, QStringLiteral("Ocorreu o seguinte erro ao gravar o XML de retorno: "));
}

// ---- resolve and discard ----

QString TF_eDoc::resolverManagerNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio) {
    // Returns the manager's reply as it came, exceptions included; ResolverNFCe does the checking.
    return IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/") + tipo(TipoEnvio) + QStringLiteral("/resolve"), {{QStringLiteral("chaveNota"), chave}});
}

bool TF_eDoc::cupomNaoRecebidoVoltaDigitacao(double idCupom, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio) {
    // Only a coupon in processing that was never authorised: the manager never received its post.
    const QStringList cupom = core::VarToStr(db::selectValue(Global_Library().conexao(),
                                                             QStringLiteral("SELECT situacao || '|' || numero_cupom || '|' || NVL(numero_protocolo, ' ')"
                                                                            " FROM palun_pdv.cupom WHERE id_cupom = :1"),
                                                             {idCupom}))
                                  .split(QLatin1Char('|'));
    // The three fields arrive as one text. "P|1234| " passes, because the blank put in by NVL
    // trims to nothing; with a protocol in the third field, or a situation other than P, the
    // answer is false. QStringList::value gives an empty text for an absent field, so an empty
    // result also ends in false.
    if (cupom.value(0) != QLatin1String("P") || !cupom.value(2).trimmed().isEmpty()) return false;
    setarSituacaoNFCeDigitacao(idCupom);
    RegistrarLogNFCe(edoc::textoDocumentoNaoRecebido(TipoEnvio == TeNFE ? QStringLiteral("NFe") : QStringLiteral("NFCe"), cupom.value(1)), mmFita, idCupom, ui::clRed);
    return true;
}

// Consults, asks the manager to resolve, consults again and updates the row from the second
// answer. Failures are written to the log window instead of being thrown, so the caller learns of
// them from the log, the returned reply and `exceptionStandBy`. The result stays empty when no
// resolve was answered.
QString TF_eDoc::ResolverNFCe(double id_cupom, const QString& chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio) {
    QString resultado;
    // Cleared at the start, so that a stand-by from an earlier call is not reported for this one.
    exceptionStandBy = false;
    try {
        RegistrarLogNFCe(kSeparadorNFCeConsulta, mmFita, 0);
        RegistrarLogNFCe(QStringLiteral("Consultando a ") + (TipoEnvio == TeNFE ? QStringLiteral("NFe") : QStringLiteral("NFCe")) + QStringLiteral("..."),
                         mmFita, 0);
        TRetornoManager retorno;
        consultarChaveNFCe(chave_Acesso, TipoEnvio, retorno, id_cupom);
        // The database is asked only when the manager does not know the key. If the row does not
        // qualify, the flow goes on to the situation test below.
        if (edoc::documentoNaoEncontrado(retorno.retorno_completo) && cupomNaoRecebidoVoltaDigitacao(id_cupom, mmFita, TipoEnvio)) {
            RegistrarLogNFCe(kSeparadorNFCeConsulta, mmFita, 0);
            return resultado;
        }
        static const QStringList kResolviveis = {QStringLiteral("P"), QStringLiteral("REGISTRADA"), QStringLiteral("ENVIADA"),
                                                 QStringLiteral("RECEBIDA"), QStringLiteral("REJEITADA")};
        // The manager's situation decides here, not the one on the coupon's row.
        if (!kResolviveis.contains(retorno.situacao)) {
            RegistrarLogNFCe(QStringLiteral("Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido podem ser resolvidos!"),
                             mmFita, 0);
        } else {
            RegistrarLogNFCe(QStringLiteral("Resolvendo..."), mmFita, 0);
            // Lets the window draw the lines logged so far, since the post below holds this thread
            // until the reply comes. Other pending events run here too.
            ui::Application::instance().processMessages();
            QElapsedTimer tempo;
            tempo.start();
            const QString resposta = resolverManagerNFCe(chave_Acesso, TipoEnvio);
            // Whole seconds, the fraction dropped: 3725400 ms gives 3725 s, shown below as
            // 01:02:05 (3725 / 3600 = 1, 62 % 60 = 2, 3725 % 60 = 5).
            const qint64 segundos = tempo.elapsed() / 1000;
            RegistrarLogNFCe(QStringLiteral("Tempo de processamento Sefaz..: ") +
                                 QStringLiteral("%1:%2:%3").arg(segundos / 3600, 2, 10, QLatin1Char('0')).arg(segundos / 60 % 60, 2, 10, QLatin1Char('0')).arg(segundos % 60, 2, 10, QLatin1Char('0')),
                             nullptr, 0);
            // Filled before the check, so the caller still gets the reply when validaException
            // throws.
            resultado = RemoveAcentos(resposta);
            validaException(resposta);
            // The resolve's reply does not set the situation; a fresh consult overwrites `retorno`
            // and the row is updated from that.
            consultarChaveNFCe(chave_Acesso, TipoEnvio, retorno, id_cupom);
            atualizarSituacaoNFCe(retorno, mmFita, TipoEnvio);
            RegistrarLogNFCe(retorno.descricaoRetorno, mmFita, 0);
        }
    } catch (const net::EHttpConnection& e) {
        // No answer from the manager: the coupon stays where it is.
        RegistrarLogNFCe(QStringLiteral("   ") + textoDoErroNFCeConsulta(e), mmFita, 0, ui::clRed);
    } catch (const net::EHttpStatus& e) {
        // The row stays as it is here too, and `exceptionStandBy` stays false. Both HTTP handlers
        // must stand before the std::exception one, which would otherwise take these errors.
        RegistrarLogNFCe(QStringLiteral("   ") + textoDoErroNFCeConsulta(e), mmFita, 0, ui::clRed);
    } catch (const std::exception& e) {
        const QString mensagem = textoDoErroNFCeConsulta(e);
        RegistrarLogNFCe(QStringLiteral("   ") + mensagem, mmFita, 0, ui::clRed);
        // Set before the database is touched, so the caller learns of the stand-by even if the
        // update below fails.
        exceptionStandBy = mensagem.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
        try {
            // Unknown at the manager, in contingency or in stand-by: back to typing, nothing discarded.
            // Any other failure (the manager's own, a garbled line, the database) says nothing of the
            // coupon, which keeps its situation and is resolved again: never discarded and posted twice.
            if (excecaoDeDigitacaoNFCe(mensagem)) setarSituacaoNFCeDigitacao(id_cupom);
        } catch (const std::exception& e2) {
            // A failed update is only logged, so it does not escape from the handler and the
            // closing separator is still written.
            RegistrarLogNFCe(QStringLiteral("   ") + textoDoErroNFCeConsulta(e2), mmFita, 0, ui::clRed);
        }
    }
    RegistrarLogNFCe(kSeparadorNFCeConsulta, mmFita, 0);
    return resultado;
}

// ---- the coupon's log ----

void TF_eDoc::RegistrarLogNFCe(const QString& Ocorrencia, ui::RichLog* mmFita, double idCupom, const QColor& cor, bool negrito) {
    // "Gravar" is a command and not a line of the log: it stores the window's content and adds
    // nothing to it.
    const bool gravar = Ocorrencia == QLatin1String("Gravar");
    // From other origins, the manager's screen included, ordinary lines stay in the window and
    // only "Gravar" reaches the database.
    if (fOrigemEnvioNota == oePDV || fOrigemEnvioNota == oeThreadEnvio || gravar) {
        QString conteudo = mmFita ? mmFita->toHtml() : QStringLiteral("   ");
        // An id of 0 means window only; callers use it for lines that need no store of their own.
        if (idCupom > 0) {
            try {
                db::Connection& c = Global_Library().conexao();
                if (fOrigemEnvioNota == oeGerenciadoreDOC && gravar) {
                    // Merged with the coupon's earlier log.
                    QTextDocument anterior;
                    anterior.setHtml(core::VarToStr(
                        db::selectValue(c, QStringLiteral("SELECT log_operacao_venda FROM palun_pdv.cupom WHERE id_cupom = :1"), {idCupom})));
                    QTextCursor cursor(&anterior);
                    cursor.movePosition(QTextCursor::End);
                    // The new block separates the two logs; with no earlier log it is skipped, so
                    // the text does not open with a blank paragraph.
                    if (!anterior.isEmpty()) cursor.insertBlock();
                    cursor.insertText(mmFita ? mmFita->toPlainText() : QStringLiteral("   "));
                    conteudo = anterior.toHtml();
                }
                // With a window, its whole content replaces the sale log. Without one, this single
                // message replaces the sending log, so that column holds the latest message and
                // not a history.
                if (mmFita)
                    db::execSql(c, QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET log_operacao_venda = :1 WHERE id_cupom = :2; COMMIT; END;"),
                                {conteudo, idCupom});
                else
                    db::execSql(c, QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET log_operacao_envio = :1 WHERE id_cupom = :2; COMMIT; END;"),
                                {Ocorrencia, idCupom});
            } catch (const core::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                // A failed store goes to the caller, so a log call with a coupon id can interrupt
                // the work around it.
                throw core::Exception(QStringLiteral("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ") + textoDoErroNFCeConsulta(e));
            }
        }
    }
    // The window gets the line after the store above, so the database receives it with the next
    // call that stores, such as a closing "Gravar".
    if (mmFita && !gravar) mmFita->addLine(QStringLiteral("   ") + Ocorrencia, cor, negrito);
}
