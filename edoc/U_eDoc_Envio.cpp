// The NF-e sent to Manager eDoc in a batch, consulted, resolved and discarded, and the outcome of
// each document applied to the note.
#include "edoc/U_eDoc.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/DigitosModulo.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QMap>
#include <QSet>

namespace {

QString textoDoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The motive is asked last (it may hold the delimiter) and the XML apart (gravarXMLNFe).
const QString kCamposLote =
    QStringLiteral("nprotenvio,chave,cstat,situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmotivo");
const QString kCamposChave =
    QStringLiteral("nprotenvio,chave,cstat,situacao,envemail,email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc,motivo");
// nprotenvio … nprotcanc and the motive: a line with fewer is not read.
constexpr int kCamposMinimos = 12;

// Refuses a key with anything but digits before it reaches a request.
void exigeChave(const QString& chave) {
    if (!core::SoDigitos(chave)) throw core::Exception(QStringLiteral("Chave de acesso inválida: ") + chave);
}

// The next field up to the delimiter; the rest of the line when no delimiter follows.
QString proximoCampo(QString& resto, const QString& delimitador) {
    const int i = resto.indexOf(delimitador);
    QString campo;
    // With "a|b|c" and "|", i is 1: "a" is returned and "b|c" stays in resto. Once the last field
    // is taken resto is empty, so further calls give empty strings instead of failing.
    if (i < 0) {
        campo = resto;
        resto.clear();
    } else {
        campo = resto.left(i);
        resto = resto.mid(i + delimitador.size());
    }
    return campo;
}

// Tells a lost connection or an HTTP error status from a refusal written in the manager's reply.
// After a transport failure the outcome at the manager is unknown, so callers rethrow with a bare
// throw: wrapped in core::Exception, the type tested here would be lost.
bool falhaDeTransporte(const std::exception& e) {
    return dynamic_cast<const net::EHttpConnection*>(&e) || dynamic_cast<const net::EHttpStatus*>(&e);
}

QStringList linhasDe(const QString& retorno) {
    QStringList linhas;
    // "a|b\r\n\r\n" gives the single line "a|b". Kept lines are not trimmed, so blanks inside the
    // first and last fields survive.
    for (QString l : retorno.split(QLatin1Char('\n'))) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (!l.trimmed().isEmpty()) linhas << l;
    }
    return linhas;
}

}  // namespace

// ---- database updates ----

void TF_eDoc::executaBloco(const QString& bloco, const QList<core::Variant>& valores, const QString& mensagem, bool quebraLinha) {
    // The values are bound by position to :1, :2 and so on. Blocks that carry their own COMMIT are
    // permanent at once, so a later failure does not roll them back; a caller that needs an undo
    // must run the opposite update, as enviarLoteNFe does.
    try {
        db::execSql(BaseDeDados().connection(), bloco, valores);
    } catch (const core::EAbort&) {
        // EAbort goes through untouched, so that a cancelled operation is not turned into an error
        // message. The other handlers in these methods keep the same rule.
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(mensagem + (quebraLinha ? QStringLiteral("\n") : QString()) + textoDoErro(e));
    }
}

// Also records the database session user as the one transmitting. It is committed before the post
// to the manager, so a program that stops in between leaves the note in 'P', a case resolverNFe
// settles.
void TF_eDoc::setarSituacaoNFeProcessamento(double id_nota) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_nfe.nota_fiscal SET situacao = 'P', usuario_transmissao = TRIM(USER)"
                                " WHERE id_nota_fiscal = :1; COMMIT; END;"),
                 {id_nota}, QStringLiteral("Problemas ao setar a NFe em processamento"));
}

// Changes the status alone. The emission type is put back by a separate call to setarFormaEmissao,
// which the callers make when the note may have been switched to another type.
void TF_eDoc::setarSituacaoNFeDigitacao(double id_nota) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = :1; COMMIT; END;"), {id_nota},
                 QStringLiteral("Problemas ao setar a NFe em digitação"));
}

void TF_eDoc::setarSituacaoNFeDenegada(double id_nota) {
    executaBloco(QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.denegar_nfe_facade(:1); COMMIT; END;"), {id_nota},
                 QStringLiteral("Problemas ao setar a situação da NFe para Denegada!"));
}

void TF_eDoc::setarSituacaoNFeAutorizada(const TRetornoManager& retorno, const QString& xml) {
    // A reply with another status is ignored without an error. The date must come as
    // day/month/year with a 24-hour time, such as 31/12/2024 23:59:59, to fit the TO_DATE mask. An
    // empty xml is bound as null, so the authorisation is recorded even when the document could
    // not be fetched.
    if (retorno.situacao != QLatin1String("A")) return;
    executaBloco(QStringLiteral("BEGIN UPDATE palun_nfe.nota_fiscal SET situacao = 'A',"
                                " data_autorizacao = TO_DATE(:1, 'dd/MM/YYYY HH24:MI:ss'), protocolo = :2, arquivo_nfe = :3"
                                " WHERE id_nota_fiscal = :4; COMMIT; END;"),
                 {retorno.dataAutorizacao.trimmed(), retorno.protocolo.trimmed(), xml.isEmpty() ? core::Variant() : core::Variant(xml),
                  retorno.id_documento},
                 QStringLiteral("Problemas ao setar a NFe para Autorizada"));
}

QString TF_eDoc::gravarXMLNFe(const TRetornoManager& retorno) {
    // Stores nothing itself: it returns the XML for setarSituacaoNFeAutorizada to write. An XML
    // already in the reply spares the request; otherwise it is fetched by key.
    if (!retorno.xmlDestinatario.isEmpty()) return retorno.xmlDestinatario;
    try {
        exigeChave(retorno.chaveAcesso);
        const QString xml = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/xml?ChaveNota=") + QString::fromLatin1(net::percentEncode(retorno.chaveAcesso)));
        // An error text or a blank body can arrive as an ordinary reply, so both are turned into
        // exceptions here; otherwise they would be saved as the note's XML.
        if (edoc::contemExcecao(xml)) throw core::Exception(edoc::textoExcecao(xml, delimitador));
        if (xml.trimmed().isEmpty()) throw core::Exception(QStringLiteral("o Manager eDoc não devolveu o XML"));
        return xml;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // A missing XML must not stop the authorisation from being recorded: the failure goes to
        // the log in red and an empty string is returned.
        exibirLog(QStringLiteral("XML da NFe ") + retorno.numero_documento + QStringLiteral(" não gravado: ") + textoDoErro(e), ui::clRed);
        return {};
    }
}

void TF_eDoc::setarFormaEmissao(double id_nota, int forma_emissao) {
    // The contingency motive is read at the moment of the call and sent along even when the type
    // goes back to 1. The message already ends in a blank, hence no line break before the error
    // text.
    executaBloco(QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.setarformaemissao(:1, :2, :3); COMMIT; END;"),
                 {id_nota, forma_emissao, retornaMotivoContingencia()},
                 QStringLiteral("Problemas ao setar a forma de Emissão para Contingência! "), false);
}

void TF_eDoc::validarRegraTransportadora(double id_nota) {
    // This block has no COMMIT of its own. A failure raises an exception, which in enviarLoteNFe
    // sends the whole lot back to typing.
    executaBloco(QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.validaregratransportadora(:1); END;"), {id_nota},
                 QStringLiteral("Problemas na Validação"));
}

void TF_eDoc::aplicarFormaEmissaoNFe(db::DataSet& nota, TNFe& nfe) {
    // The description goes into the document being built and the code into the database. The data
    // set must stand on the note concerned, since the id is taken from its current row.
    const TFormaEmissao forma = retornaFormaEmissao();
    nfe.descricaoFormaEmissao = forma.descricao;
    setarFormaEmissao(nota.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), forma.codigo);
}

// Number, series and key as the database now holds them, into the shown tab's row and the selection's.
void TF_eDoc::atualizarNumeracaoNota(double id_nota, db::DataSet& selecao) {
    consultas::Consulta q(QStringLiteral("Q_NumeracaoNota"), QStringList{QStringLiteral("SELECT numero_documento, serie, chave_acesso FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :id")});
    q.ParamByName(QStringLiteral("id")).setAsFloat(id_nota);
    q.Open();
    // A note that is not found leaves both rows as they were.
    if (q.IsEmpty()) return;
    auto copia = [&](db::DataSet& d) {
        d.Edit();
        for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "CHAVE_ACESSO"})
            d.FieldByName(QLatin1String(c)).setValue(q.FieldByName(QLatin1String(c)).Value());
        d.Post();
    };
    db::Query* aba = queryAtiva();
    // Locate moves the tab's cursor to the note before copying. The test against selecao avoids
    // writing the same data set twice. selecao itself is not searched, so the caller must already
    // be standing on the note.
    if (aba && aba != &selecao && aba->Locate(QStringLiteral("ID_NOTA_FISCAL"), id_nota)) copia(*aba);
    copia(selecao);
}

QString TF_eDoc::descricaoSituacaoNFe(const QString& situacao) {
    const core::Variant v = db::selectValue(BaseDeDados().connection(), QStringLiteral("SELECT SUBSTR(palun_nfe.descricao_situacao(:1), 1, 100) FROM dual"),
                                            {situacao});
    return core::VarToStr(v);
}

// ---- replies ----

int edoc::camposFixosConsulta(TipoDocumento tipo) { return tipo == TipoDocumento::MDFe ? 13 : 11; }

TRetornoManager TF_eDoc::lerRetornoConsulta(const QString& linha, double id_documento, edoc::TipoDocumento tipo) {
    using edoc::TipoDocumento;
    // A blank configured delimiter falls back to "|"; splitting and field reading both use this
    // one value.
    const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
    const bool cupom = tipo == TipoDocumento::NFCe;
    // A coupon is never moved on a garbled line.
    if (cupom && (linha.trimmed().isEmpty() || !linha.contains(sep)))
        throw core::Exception(QStringLiteral("Retorno da consulta do cupom inválido: ") + linha.left(200));
    try {
        // The fixed fields are read from the left; the motive, asked last, is the rest of the line
        // whatever it holds.
        const int fixos = edoc::camposFixosConsulta(tipo);
        // An NF-e needs 11 fixed fields plus the motive, so 12 parts; an MDF-e needs 14. More
        // parts are accepted, as the motive may hold the delimiter. An empty line splits into one
        // part and is refused here, which is how an empty query reply becomes an error. Coupons
        // skip this count, and their missing fields come out empty.
        if (!cupom && linha.split(sep).size() < fixos + 1)
            throw core::Exception(QStringLiteral("Retorno do Manager eDoc com campos faltando: ") + linha.left(200));
        TRetornoManager r;
        r.id_documento = id_documento;
        r.retorno_completo = linha;
        QString resto = linha;
        r.protocolo = proximoCampo(resto, sep);
        r.chaveAcesso = proximoCampo(resto, sep);
        // Positions count from 0 in the 44-digit access key: the model is at 20 and 21, the
        // emission type at 34, and the check digit is last. A key that is too short gives empty
        // strings here, not a failure.
        r.digitoChaveAcesso = r.chaveAcesso.right(1);
        r.formaEmissao = r.chaveAcesso.mid(34, 1);
        r.modeloDocumento = r.chaveAcesso.mid(20, 2);
        r.codigoRetorno = proximoCampo(resto, sep);
        r.situacao = proximoCampo(resto, sep);
        r.eMailEnviado = proximoCampo(resto, sep);
        r.destinatariosEmail = proximoCampo(resto, sep);
        r.dataCancelamento = proximoCampo(resto, sep);
        r.dataAutorizacao = proximoCampo(resto, sep);
        r.numero_documento = proximoCampo(resto, sep);
        r.serie_documento = proximoCampo(resto, sep);
        r.protocoloCancelamento = proximoCampo(resto, sep);
        // These two extra fields stand between the cancellation protocol and the motive, which is
        // why camposFixosConsulta gives 13 for this type. Reading them for another type would eat
        // into the motive.
        if (tipo == TipoDocumento::MDFe) {
            r.dataEncerramento = proximoCampo(resto, sep);
            r.protocoloEncerramento = proximoCampo(resto, sep);
        }
        r.descricaoRetorno = resto;
        // Either sign is enough for model 55: the word between blanks anywhere in the raw line, or
        // digit 4 as the emission type in the key. atualizarSituacaoNFe uses this flag to decide
        // on a resend.
        r.EPEC = r.modeloDocumento == QLatin1String("55") && (linha.contains(QLatin1String(" EPEC ")) || r.formaEmissao == QLatin1String("4"));

        if (cupom) {
            static const QPair<const char*, const char*> kSituacoes[] = {
                {"AUTORIZADA", "A"}, {"CANCELADA", "C"}, {"DENEGADA", "G"}, {"REJEITADA", "D"}, {"INUTILIZADA", "D"}};
            static const char* const kProcessamento[] = {"INDEVIDO", "EXISTE NFE JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE",
                                                         "INVALIDCONTENTTYPE", "OPERATION TIMED OUT", "NAO CONSTA NA BASE DE DADOS DA SEFAZ",
                                                         "NÃO CONSTA NA BASE DE DADOS DA SEFAZ", "ENVIADA", "ENVIADO"};
            // The received name is kept apart so that the loop compares with it and not with a
            // letter just assigned. A name outside the table stays as received; tratarRetornoEnvio
            // relies on this when it looks for REGISTRADA.
            const QString manager = r.situacao.toUpper();
            for (const auto& [nome, letra] : kSituacoes)
                if (manager == QLatin1String(nome)) r.situacao = QLatin1String(letra);
            const QString descricao = r.descricaoRetorno.toUpper();
            bool processamento = false;
            // The motive outweighs the status. A coupon that came as REJEITADA with "Duplicidade"
            // in the motive is first 'D' and ends as 'P', because the text leaves its real state
            // open. Upper-casing keeps accents, so the SEFAZ text is listed with and without the
            // tilde.
            for (const char* marca : kProcessamento) processamento = processamento || descricao.contains(QString::fromUtf8(marca));
            if (processamento)
                r.situacao = QStringLiteral("P");
            else if (descricao.contains(QLatin1String("NULL")) && !r.situacao.startsWith(QLatin1Char('A')) &&
                     !r.situacao.startsWith(QLatin1Char('C')) && !r.situacao.startsWith(QLatin1Char('G')))
                r.situacao = QStringLiteral("P");
            if (!r.situacao.isEmpty()) descricaoSituacaoNFCe(r.situacao, r.descricaoSituacao);
            return r;
        }
        const QString situacao = r.situacao.trimmed().toUpper();
        const QString descricao = r.descricaoRetorno.toUpper();
        const bool autorizado = descricao.contains(QLatin1String("AUTORIZADO"));
        // A status without a rule below keeps its received text, for example REGISTRADA, or
        // RECEBIDA without a sign of authorisation. atualizarSituacaoNFe has no branch for such
        // words and leaves the note alone.
        QString letra = r.situacao.trimmed();
        if (situacao == QLatin1String("ENCERRADA"))
            letra = QStringLiteral("E");
        else if (situacao == QLatin1String("AUTORIZADA"))
            letra = QStringLiteral("A");
        else if (situacao == QLatin1String("CANCELADA"))
            letra = QStringLiteral("C");
        else if (situacao == QLatin1String("DENEGADA"))
            letra = QStringLiteral("G");
        else if (situacao == QLatin1String("REJEITADA") || situacao == QLatin1String("INUTILIZADA")) {
            // 'D' makes atualizarSituacaoNFe discard the document, so it is given only when the
            // motive does not say AUTORIZADO and the note is not EPEC. A REJEITADA with either
            // sign becomes 'P' and can be resolved later; an INUTILIZADA keeps its full name.
            if (!autorizado && !r.EPEC)
                letra = QStringLiteral("D");
            else if (situacao == QLatin1String("REJEITADA"))
                letra = QStringLiteral("P");
        } else if (situacao == QLatin1String("RECEBIDA") && (autorizado || r.EPEC)) {
            letra = QStringLiteral("P");
        }
        // Runs after the status mapping so that it can override it: REJEITADA with "Duplicidade"
        // in the motive goes from 'D' to 'P', and the document is not discarded.
        for (const char* p : {"INDEVIDO", "EXISTE CT-E JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE"})
            if (descricao.contains(QLatin1String(p))) letra = QStringLiteral("P");
        if (tipo == TipoDocumento::MDFe && descricao.contains(QLatin1String("POSTERIOR A DATA/HORA"))) letra = QStringLiteral("P");
        r.situacao = letra;
        // For types other than NFS-e the description costs one database query per line read. A
        // failure there is reported as a problem with the document, through the handler below.
        r.descricaoSituacao = tipo == TipoDocumento::NFSe ? letra : descricaoSituacaoNFe(letra);
        return r;
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The original type is lost here: callers see a core::Exception with the cause appended to
        // the text.
        throw core::Exception(QStringLiteral("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \n") + textoDoErro(e));
    }
}

TRetornoManager TF_eDoc::consultarNFe(const QString& chave, double id_nota) {
    // The key goes into the filter expression, so it is checked before the request is built. One
    // line is asked for and one is read; a reply without lines is refused by lerRetornoConsulta.
    exigeChave(chave);
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/consulta?limite=1&Campos=") + kCamposChave +
                                        QStringLiteral("&Filtro=") +
                                        QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chave)));
    validaException(retorno);
    const QStringList linhas = linhasDe(retorno);
    return lerRetornoConsulta(linhas.isEmpty() ? QString() : linhas.first(), id_nota, edoc::TipoDocumento::NFe);
}

QString TF_eDoc::consultaLote(double lote) {
    // The lot number is a double and is rounded to an integer before being written: 12345678
    // printed directly as a double would become 1.23457e+07 and the filter would not match. The
    // raw reply is returned, for the caller to split into lines.
    const QString retorno = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfe/consulta?Campos=") + kCamposLote +
                                        QStringLiteral("&Visao=TspdNFe&Filtro=") +
                                        QString::fromLatin1(net::percentEncode(QStringLiteral("lote=") + QString::number(qRound64(lote)))));
    validaException(retorno);
    return retorno;
}

void TF_eDoc::tratarRetornoEnvio(double id_nota, const QString& chave, TRetornoManager& retorno, bool resolve, const QString& modo,
                                 const QString& linha, edoc::TipoDocumento tipo, bool comoNFe) {
    if (tipo == edoc::TipoDocumento::NFCe) {
        // The coupon's contingency forms: registered or received at the manager counts as sent.
        try {
            // The marks are searched in the whole upper-cased line, not in the parsed fields, so
            // the mode has to match as well before a coupon counts as contingency. comoNFe changes
            // only the wording of the message.
            const QString t = linha.toUpper();
            const QString m = modo.trimmed().toUpper();
            retorno = lerRetornoConsulta(linha, id_nota, tipo);
            bool contingencia = false;
            if (m == QLatin1String("FS-DA") && t.contains(QLatin1String("REGISTRADA")) && t.contains(QLatin1String("999"))) {
                retorno.codigoRetorno = QStringLiteral("999");
                contingencia = true;
            } else if (m == QLatin1String("DPEC") && t.contains(QLatin1String("DPEC")) && t.contains(QLatin1String("124")) &&
                       t.contains(QLatin1String("RECEBIDO"))) {
                retorno.codigoRetorno = QStringLiteral("124");
                contingencia = true;
            } else if (m == QLatin1String("OFFLINE") && t.contains(QLatin1String("REGISTRADA"))) {
                // 'R' has no branch in atualizarSituacaoNFe; the status and its description are
                // set directly in the reply here.
                retorno.situacao = QStringLiteral("R");
                retorno.descricaoSituacao = QStringLiteral("Em Digitação");
                contingencia = true;
            } else if (m == QLatin1String("FSDA") || m == QLatin1String("CONTINGENCIA OFFLINE")) {
                // In these two modes the coupon counts as contingency whatever the line says.
                // REGISTRADA is kept, and another status is shown as processing.
                if (retorno.situacao.toUpper() != QLatin1String("REGISTRADA")) {
                    retorno.situacao = QStringLiteral("P");
                    retorno.descricaoSituacao = QStringLiteral("Processamento");
                }
                contingencia = true;
            }
            if (contingencia) {
                retorno.descricaoRetorno =
                    (comoNFe ? QStringLiteral("NFe emitida em Contingência ") : QStringLiteral("NFCe emitida em Contingência ")) + modo;
                retorno.descricaoFormaEmissao = modo;
            }
            retorno.id_documento = id_nota;
            (void)chave;
            (void)resolve;
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            throw core::Exception(QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFCe! Verifique! \n") + textoDoErro(e));
        }
        return;
    }
    try {
        const QString t = linha.toUpper();
        const QString m = modo.toUpper();
        // Registration in contingency is recognised from the mode together with words in the line.
        // resolverNFe passes an empty line, so this is false there and the result rests on the new
        // query alone.
        const bool registrada = (m == QLatin1String("FS-DA") && t.contains(QLatin1String("REGISTRADA")) && t.contains(QLatin1String("999"))) ||
                                (m == QLatin1String("CONTINGENCIA") && t.contains(QLatin1String("REGISTRADA"))) ||
                                (m == QLatin1String("DPEC") && t.contains(QLatin1String("DPEC")) && t.contains(QLatin1String("124")) &&
                                 t.contains(QLatin1String("RECEBIDO"))) ||
                                (m == QLatin1String("EPEC") && t.contains(QLatin1String("EPEC")) && t.contains(QLatin1String("124")) &&
                                 (t.contains(QLatin1String("RECEBIDO")) || t.contains(QLatin1String("ENVIAD"))));
        // With resolve the line is ignored and the document is queried again by key. Otherwise the
        // active tab, not the tipo argument, chooses the layout, and with it the number of fixed
        // fields.
        retorno = resolve ? consultarDocumento(chave, id_nota)
                          : lerRetornoConsulta(linha, id_nota,
                                               abaMDFeAtiva() ? edoc::TipoDocumento::MDFe
                                               : abaCTeAtiva() ? edoc::TipoDocumento::CTe
                                                               : edoc::TipoDocumento::NFe);
        retorno.id_documento = id_nota;
        retorno.descricaoFormaEmissao = modo;
        if (retorno.EPEC && retorno.codigoRetorno.trimmed() == QLatin1String("468"))
            retorno.descricaoRetorno += QStringLiteral("\nPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e Realize a "
                                                       "Trasmissão da NFe Novamente.");
        if (registrada) {
            // A registered document has no authorisation yet. For mode FS-DA and a line holding
            // REGISTRADA and 999, the parser may leave the status as REGISTRADA; here it becomes
            // 'P' with code 999. DPEC and EPEC get 124 instead. This must follow the parsing,
            // which refills the whole reply.
            retorno.codigoRetorno = (m == QLatin1String("FS-DA") || m == QLatin1String("CONTINGENCIA")) ? QStringLiteral("999") : QStringLiteral("124");
            retorno.situacao = QStringLiteral("P");
            retorno.descricaoSituacao = QStringLiteral("Processamento");
            retorno.descricaoRetorno = m == QLatin1String("CONTINGENCIA") ? QStringLiteral("MDFe emitido em Contingência")
                                                                          : QStringLiteral("NFe emitida em Contingência ") + modo;
            retorno.descricaoFormaEmissao = modo;
        }
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Rethrown unwrapped because resolverNFe tests the type to tell the user that the manager
        // did not answer.
        if (falhaDeTransporte(e)) throw;
        throw core::Exception(QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \n") + textoDoErro(e));
    }
}

void TF_eDoc::atualizarSituacaoNFe(TRetornoManager& retorno, bool reenviaEPEC) {
    const double id = retorno.id_documento;
    // A reference, so it follows retorno when enviarNFe refills it; it is not read again after
    // that call. A status without a branch here changes nothing in the database.
    const QString& s = retorno.situacao;
    if (s == QLatin1String("A")) {
        setarSituacaoNFeAutorizada(retorno, gravarXMLNFe(retorno));
    } else if (s == QLatin1String("G")) {
        setarSituacaoNFeDenegada(id);
    } else if (s == QLatin1String("C")) {
        setarSituacaoNFeCancelada(id, retorno.chaveAcesso, retorno.protocoloCancelamento, retorno.dataCancelamento);
    } else if (s == QLatin1String("P")) {
        setarSituacaoNFeProcessamento(id);
        validarRegraTransportadora(id);
        if (retorno.EPEC && reenviaEPEC) {
            // A copy is needed: enviarNFe receives retorno by reference and overwrites it, and a
            // reference to its key would change while still in use.
            const QString chave = retorno.chaveAcesso;
            descartarNFe(chave);
            // The old document is discarded before the note is sent again. enviarNFe applies its
            // own result with reenviaEPEC false, so an EPEC note still in processing is resent
            // once and does not loop.
            enviarNFe(QString::number(qRound64(id)), chave, retorno);
        }
    } else if (s == QLatin1String("D")) {
        // The discard comes first: if the manager refuses it, the exception leaves the note's
        // status untouched, and the note does not become editable while its document is still held
        // there.
        descartarNFe(retorno.chaveAcesso);
        setarSituacaoNFeDigitacao(id);
        setarFormaEmissao(id, 1);
    }
}

void TF_eDoc::exibirRetornoDocumento(const TRetornoManager& r, const QString& tipo) {
    static const QStringList kContingencias = {QStringLiteral("FS-DA"), QStringLiteral("DPEC"), QStringLiteral("SCAN"), QStringLiteral("EPEC")};
    const QString curto = tipo + QStringLiteral(": ") + r.numero_documento + QStringLiteral(" : ") + r.descricaoRetorno;
    const QString comCodigo = tipo + QStringLiteral(": ") + r.numero_documento + QStringLiteral(" : Código ") + r.codigoRetorno.trimmed() +
                              QStringLiteral("  ") + r.descricaoRetorno;
    const QString& s = r.situacao;
    // Contingency has to be tested before the general 'P' case, or a note registered under one of
    // the four modes would be logged in red as a problem. Red and black lines carry the return
    // code; green ones do not.
    if ((s == QLatin1String("P") && kContingencias.contains(r.descricaoFormaEmissao.toUpper())) || s == QLatin1String("C"))
        exibirLog(curto, ui::clGreen);
    else if (s == QLatin1String("P") || s == QLatin1String("D") || s == QLatin1String("G"))
        exibirLog(comCodigo, ui::clRed);
    else if (s != QLatin1String("A"))
        exibirLog(comCodigo, ui::clBlack);
    else
        exibirLog(curto, ui::clGreen);
}

// ---- the manager's operations ----

void TF_eDoc::postaManager(const QString& operacao, const QString& chave) {
    // Shared by "descarta" and "resolve". The reply goes through validaException, since the
    // manager may report a refusal in its body.
    exigeChave(chave);
    validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfe/") + operacao, {{QStringLiteral("chaveNota"), chave}}));
}

void TF_eDoc::descartarNFe(const QString& chave) {
    try {
        postaManager(QStringLiteral("descarta"), chave);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // A connection failure is wrapped as well, so falhaDeTransporte no longer recognises it
        // once it has left this method.
        throw core::Exception(QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!") + textoDoErro(e));
    }
}

void TF_eDoc::enviarLoteNFe(db::DataSet& notas, TRetornoManager& retorno) {
    QString automatico;
    consultarNumeracaoAutomatica(QStringLiteral("NFE"), automatico);
    if (automatico.trimmed() == QLatin1String("1"))
        throw core::Exception(QStringLiteral("Atenção! Operação não permitida!\n    O ducumento NF-e está com numeração\n      automática ativa no ManagerEdoc."));
    // On the purchase order tab, entry notes (0) and exit notes (1) may not share a lot. The check
    // runs before a note is touched, so returning here needs no undo.
    if (TabSheetOrdemCompra->TabVisible() && PageControl1->ActivePage() == TabSheetOrdemCompra) {
        bool entrada = false, saida = false;
        for (notas.First(); !notas.Eof(); notas.Next()) {
            const int tipo = int(notas.FieldByName(QStringLiteral("TIPO_DOCUMENTO")).AsInteger());
            entrada = entrada || tipo == 0;
            saida = saida || tipo == 1;
        }
        if (entrada && saida) {
            ui::MessageDlg(QStringLiteral("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!"), ui::mtError, ui::mbOK);
            return;
        }
    }
    exibirLog(QStringLiteral("Montando lote de envio NFe..."), ui::clBlack);
    QStringList lote;
    // The call also puts the opening lines into lote, so the format and the notes must be added
    // after it. The number returned is what finds the lot again after the post.
    const double numeroLote = gerarNumeroLote(lote);
    lote << QStringLiteral("Formato=tx2");
    const TFormaEmissao forma = retornaFormaEmissao();
    // Maps access key to note id: the reply lines carry no id, and their order is not relied upon.
    QMap<QString, double> enviadas;
    // Set to processing by this lot and not posted yet: (id, number, emission type changed).
    struct EmLote {
        double id;
        QString numero;
        bool forma;
    };
    QList<EmLote> emLote;
    try {
        for (notas.First(); !notas.Eof(); notas.Next()) {
            const double id = notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            TNFe nfe;
            nfe.id_nota = int(id);
            // This flag hides the outer forma inside the loop; the outer one supplies the
            // description after the post. Notes stored with type 1 take the current type, and the
            // undo restores 1 for just those.
            const bool forma = notas.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1;
            // Recorded before the first database change, so that a note failing halfway is undone
            // as well.
            emLote.append({id, notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(), forma});
            if (forma) aplicarFormaEmissaoNFe(notas, nfe);
            setarSituacaoNFeProcessamento(id);
            validarRegraTransportadora(id);
            // Rereads the number, series and key after the updates, so the log and the grid show
            // what the database now holds. The number in emLote is refreshed for the same reason.
            atualizarNumeracaoNota(id, notas);
            emLote.last().numero = notas.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
            montarTX2NFe(nfe);
            lote << nfe.NFe;
            // The key is read from nfe after montarTX2NFe has run; it is what the reply lines are
            // matched against.
            enviadas.insert(nfe.chave_acesso, id);
            exibirLog(QStringLiteral("NFe ") + emLote.last().numero + QStringLiteral(" adicionado ao lote."), ui::clBlack);
        }
    } catch (...) {
        // Nothing of the lot reached the manager: every note of it goes back to typing at once.
        for (const EmLote& n : emLote) {
            // Each note has its own try, so one that cannot be restored is logged and the rest are
            // still handled. The original exception is rethrown afterwards.
            try {
                setarSituacaoNFeDigitacao(n.id);
                if (n.forma) setarFormaEmissao(n.id, 1);
                exibirLog(edoc::textoDocumentoNaoRecebido(QStringLiteral("NFe"), n.numero), ui::clRed);
            } catch (const std::exception& e) {
                exibirLog(textoDoErro(e), ui::clRed);
            }
        }
        throw;
    }
    exibirLog(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"), ui::clBlack);
    // From the post on there is no undo: if it fails, the manager may still have received the lot,
    // so the notes remain in processing for resolverNFe to settle.
    validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfe/envia"), {{QStringLiteral("arquivo"), lote.join(QStringLiteral("\r\n"))}}));
    exibirLog(QStringLiteral("Processando retorno..."), ui::clBlack);
    for (const QString& linha : linhasDe(consultaLote(numeroLote))) {
        const int a = linha.indexOf(QLatin1Char('|'));
        const int b = a < 0 ? -1 : linha.indexOf(QLatin1Char('|'), a + 1);
        // The key is the second field. In "123|key|..." with a 44-digit key, a is 3 and b is 48,
        // so 44 characters are taken from position 4.
        const QString chave = b < 0 ? QString() : linha.mid(a + 1, b - a - 1);
        const QString sep = delimitador.isEmpty() ? QStringLiteral("|") : delimitador;
        // A line that is malformed or belongs to another document is logged and skipped, so it
        // neither stops the lot nor changes a wrong note.
        if (!core::FormatoChaveAcesso(chave) || !enviadas.contains(chave) || linha.split(sep).size() < kCamposMinimos) {
            exibirLog(QStringLiteral("Linha de retorno ignorada: ") + linha.left(120), ui::clBlack);
            continue;
        }
        // An exception from here on ends the loop; notes whose lines were not reached stay in
        // processing.
        tratarRetornoEnvio(enviadas.value(chave), chave, retorno, false, forma.descricao, linha);
        atualizarSituacaoNFe(retorno, true);
        exibirRetornoDocumento(retorno, QStringLiteral("NFe"));
    }
}

void TF_eDoc::enviarNFe(const QString& id_nota, const QString& chave, TRetornoManager& retorno) {
    exibirLog(QStringLiteral("Envio NFe..."), ui::clBlack);
    QStringList lote;
    // Sends a lot of one note, used for the EPEC resend. It takes the same steps as enviarLoteNFe,
    // but adds ignorarmodo=true and has no undo: a failure leaves the note in processing.
    const double numeroLote = gerarNumeroLote(lote);
    lote << QStringLiteral("Formato=tx2");
    const double id = id_nota.toDouble();
    setarSituacaoNFeProcessamento(id);
    TNFe nfe;
    nfe.id_nota = int(id);
    montarTX2NFe(nfe);
    lote << nfe.NFe << QStringLiteral("ignorarmodo=true");
    exibirLog(QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"), ui::clBlack);
    validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/nfe/envia"), {{QStringLiteral("arquivo"), lote.join(QStringLiteral("\r\n"))}}));
    exibirLog(QStringLiteral("Processando retorno..."), ui::clBlack);
    const QStringList linhas = linhasDe(consultaLote(numeroLote));
    // Reads the first line without matching its key, as the lot holds a single note. An empty
    // reply reaches the parser as an empty line and raises an error.
    tratarRetornoEnvio(id, chave, retorno, false, retornaFormaEmissao().descricao, linhas.isEmpty() ? QString() : linhas.first());
    atualizarSituacaoNFe(retorno, false);
    exibirRetornoDocumento(retorno, QStringLiteral("NFe"));
}

void TF_eDoc::resolverNFe(double id_nota, const QString& chave, TRetornoManager& retorno) {
    try {
        exibirLog(QStringLiteral("Consultando NFe ..."), ui::clBlack);
        try {
            retorno = consultarNFe(chave, id_nota);
        } catch (const edoc::EDocumentoNaoRecebido&) {
            // Its build failed or the program stopped before the post: it was never sent. A note
            // with an authorisation protocol was received once and is not typed again.
            const QStringList nota = db::selectValue(BaseDeDados().connection(),
                                                     QStringLiteral("SELECT numero_documento || '|' || NVL(protocolo, ' ') FROM palun_nfe.nota_fiscal"
                                                                    " WHERE id_nota_fiscal = :1"),
                                                     {id_nota})
                                         .toString()
                                         .split(QLatin1Char('|'));
            // NVL turns a missing protocol into a blank, so "123| " has an empty second part after
            // trimming and the note goes back to typing. With a protocol, the exception ends in
            // the log below and the status is left as it is.
            if (!nota.value(1).trimmed().isEmpty())
                throw core::Exception(QStringLiteral("NFe ") + nota.value(0) +
                                      QStringLiteral(" já autorizada não consta no Manager eDoc: continua em processamento."));
            setarSituacaoNFeDigitacao(id_nota);
            setarFormaEmissao(id_nota, 1);
            exibirLog(edoc::textoDocumentoNaoRecebido(QStringLiteral("NFe"), nota.value(0)), ui::clRed);
            return;
        }
        const QString s = retorno.situacao.trimmed().toUpper();
        // Only an undecided result needs the resolve request. Other statuses, such as 'A' or 'C',
        // go straight to the update below. The full words are tested because the parser keeps
        // those it has no rule for.
        if (s == QLatin1String("P") || s.isEmpty() || s == QLatin1String("REGISTRADA") || s == QLatin1String("ENVIADA") ||
            s == QLatin1String("RECEBIDA")) {
            exibirLog(QStringLiteral("Setando parâmetros ..."), ui::clBlack);
            exibirLog(QStringLiteral("Resolvendo NFe..."), ui::clBlack);
            try {
                postaManager(QStringLiteral("resolve"), chave);
            } catch (const core::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                // Only the manager's own refusal puts the note back in typing: without a reply the
                // document may well be authorised.
                if (falhaDeTransporte(e)) throw;
                const QString msg = textoDoErro(e);
                // For these two messages the document is not discarded and the emission type
                // stays; the note returns to typing all the same. In the other cases the discard
                // runs first, so its failure keeps the note in processing.
                if (!msg.contains(QLatin1String("EspdManNFeHandleNotFoundException")) && !msg.toUpper().contains(QLatin1String("CERTIFICADO VENCIDO"))) {
                    descartarNFe(chave);
                    setarFormaEmissao(id_nota, 1);
                }
                setarSituacaoNFeDigitacao(id_nota);
                throw;
            }
            // After a successful resolve the earlier reply is out of date, so retorno is refilled
            // by a new query by key.
            tratarRetornoEnvio(id_nota, chave, retorno, true, retornaFormaEmissao().descricao, QString());
        }
        exibirLog(QStringLiteral("Processando retorno..."), ui::clBlack);
        atualizarSituacaoNFe(retorno, true);
        exibirRetornoDocumento(retorno, QStringLiteral("NFe"));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Errors end in the log instead of reaching the caller, so resolverNFeFacade goes on to
        // the next note. EAbort is the exception and stops the whole run.
        if (falhaDeTransporte(e))
            exibirLog(QStringLiteral("Manager eDoc não respondeu; a NFe continua em processamento."), ui::clRed);
        exibirLog(textoDoErro(e), ui::clRed);
    }
}

// ---- the flows of the buttons ----

void TF_eDoc::enviarNFeFacade(db::DataSet& notas) {
    if (!validarSelecaoNFe(QStringLiteral("E"))) return;
    RichProgresso->Clear();
    const bool romaneio = TabSheetRomaneio->TabVisible() && PageControl1->ActivePage() == TabSheetRomaneio;
    try {
        if (romaneio) {
            // Payment authorisations are checked before the lot goes out: a failure here jumps to
            // the handler and no note is sent. Billing and card capture come after the send, so
            // they are skipped when it raises an error.
            validarPreAutorizacoesSupplierPay();
            verificarPreAutorizacaoCartao();
        }
        TRetornoManager retorno;
        enviarLoteNFe(notas, retorno);
        if (romaneio) {
            enviarFaturamentoSupplierPay();
            solicitarBoletosSupplierPay();
            capturarTransacoesCartao();
        }
        exibirLog(QString(), ui::clBlack);
        gerarBoletosAposEnvio(notas);
        if (romaneio) {
            enviarArquivosExpedicao(notas);
            EnviarEmailTransportadora(notas);
        }
        remarcarSelecionadas(notas);
        if (utilizaSistemaMonitoramento) enviarViagensMonitoramento();
        if (utilizaIntegracaoSafeTrace) enviarRomaneiosSafeTrace();
        consultas::Consulta monitoramento(QStringLiteral("Q_ValidaMonitoramentoInegracao"), QStringList{QStringLiteral("SELECT COALESCE(utiliza_monitoramento_viagem, 0) utiliza_monitoramento_viagem, layout_integracao"
                                                     "  FROM palun_ven.parametros WHERE codigo_empresa = :codigo_empresa")});
        db::Query* ativa = queryAtiva();
        // The company comes from the current row of the active tab; without a tab, 0 is used.
        monitoramento.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(ativa ? ativa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : 0);
        monitoramento.Open();
        if (!monitoramento.IsEmpty() && monitoramento.Fields(0).AsInteger() == 1) {
            const QString layout = monitoramento.Fields(1).AsString();
            if (layout == QLatin1String("T") || layout == QLatin1String("A")) enviarIntegracaoMonitoramento();
        }
    } catch (const core::EAbort&) {
        remarcarSelecionadas(notas);
        throw;
    } catch (const std::exception& e) {
        // The selection is marked again on the error paths too, so the user finds it as after a
        // normal send.
        remarcarSelecionadas(notas);
        exibirLog(QString(), ui::clRed);
        exibirLog(textoDoErro(e), ui::clRed);
    }
}

void TF_eDoc::resolverNFeFacade(db::DataSet& notas) {
    RichProgresso->Clear();
    const short codigo = retornaFormaEmissao().codigo;
    // Refused before the selection is validated, so no note is touched while another emission type
    // is active.
    if (codigo != 1 && codigo != 3) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), ui::mtWarning, ui::mbOK);
        return;
    }
    if (!validarSelecaoNFe(QStringLiteral("R"))) return;
    try {
        QSet<qint64> selecionadas;
        consultas::Consulta chaves(QStringLiteral("Q_Selecionadas"), QStringList{QStringLiteral("SELECT numero FROM palun.clausula_in WHERE chave = 1")});
        chaves.Open();
        // Ids are rounded to integers on both sides, so the comparison does not depend on exact
        // floating-point equality.
        for (chaves.First(); !chaves.Eof(); chaves.Next()) selecionadas.insert(qRound64(chaves.Fields(0).AsFloat()));
        QList<double> resolvidas;
        for (notas.First(); !notas.Eof(); notas.Next()) {
            const double id = notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            if (!selecionadas.contains(qRound64(id))) continue;
            // Collected before the attempt, so the billing cancellation at the end runs for notes
            // whose resolve failed as well.
            resolvidas << id;
            const QString chave = notas.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed();
            if (!chave.isEmpty()) {
                TRetornoManager retorno;
                resolverNFe(id, chave, retorno);
            } else {
                exibirLog(QStringLiteral("Resolvendo NFe..."), ui::clBlack);
                // Without a key there is nothing to ask the manager about, so the note goes
                // straight back to typing. Unlike resolverNFe, a failure here is not absorbed and
                // ends the loop.
                setarSituacaoNFeDigitacao(id);
                exibirLog(QStringLiteral("NFe Resolvida!!"), ui::clBlack);
            }
            exibirLog(QString(), ui::clBlack);
        }
        remarcarSelecionadas(Q_NFeSelecionada);
        enviarFaturamentoSupplierPay();
        solicitarBoletosSupplierPay();
        capturarTransacoesCartao();
        // Runs after the pending billing, slips and card captures, once per selected note whatever
        // its outcome.
        for (double id : resolvidas) cancelarFaturamentoSupplierPay(id);
    } catch (const core::EAbort&) {
        remarcarSelecionadas(Q_NFeSelecionada);
        throw;
    } catch (const std::exception& e) {
        remarcarSelecionadas(Q_NFeSelecionada);
        exibirLog(textoDoErro(e), ui::clRed);
    }
}
