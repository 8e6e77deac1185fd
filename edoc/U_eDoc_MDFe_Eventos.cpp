// The MDF-e answers of Manager eDoc applied to the manifest (situation, XML, protocol and dates),
// the consult, the discard and the cancellation XML of a key.
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/StdControls.h"

#include <QRegularExpression>

namespace {

QString textoErroMDFe(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kCamposConsultaMDFe =
    QStringLiteral("nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtencerramento,nprotenc");

// A key reaches a request only as 44 digits.
void exigeChaveMDFe(const QString& chave) {
    static const QRegularExpression formato(QStringLiteral("^[0-9]{44}$"));
    if (!formato.match(chave).hasMatch()) throw core::Exception(QStringLiteral("Chave de acesso inválida: ") + chave);
}

QString filtroChave(const QString& chave) { return QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chave)); }

// An XML field: a leading CDATA opener and its closer dropped, cut after `fim` when it is there.
QString xmlDoCampo(const QString& texto, const QString& fim, bool exigeFim) {
    QString xml = texto.trimmed();
    if (xml.startsWith(QLatin1String("<![CDATA["))) {
        xml = xml.mid(9);
        if (xml.endsWith(QLatin1String("]]>"))) xml.chop(3);
    }
    const int i = xml.indexOf(fim);
    if (i < 0) return exigeFim ? QString() : xml;
    return xml.left(i + fim.size());
}

}  // namespace

// ---- applying an answer ----

void TF_eDoc::aplicarRetornoMDFe(const TRetornoManager& retorno, bool descartar) {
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
        setarSituacaoMDFeDigitacao(retorno.id_documento);
        descartarMDFe(retorno.chaveAcesso);
    }
}

void TF_eDoc::exibirResultadoMDFe(const TRetornoManager& r) {
    const QString& s = r.situacao;
    const QString inicio = QStringLiteral("MDFe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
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

void TF_eDoc::gravarXMLMDFe(const TRetornoManager& retorno) {
    QString xml = retorno.xmlDestinatario;
    if (xml.isEmpty()) {
        try {
            exigeChaveMDFe(retorno.chaveAcesso);
            xml = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=xml&Visao=TspdMDFe&Filtro=") +
                              filtroChave(retorno.chaveAcesso));
        } catch (const core::EAbort&) {
            throw;
        } catch (const std::exception&) {
            xml.clear();
        }
    }
    // An error in place of the XML never overwrites the one stored.
    if (edoc::contemExcecao(xml)) xml.clear();
    xml = xmlDoCampo(xml, QStringLiteral("</mdfeProc>"), false);
    if (xml.trimmed().isEmpty()) return;
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET xml_autorizado = :1 WHERE id_mdfe = :2; COMMIT; END;"),
                 {xml, retorno.id_documento}, QStringLiteral("Problemas ao setar o XML no MDFe!"));
}

TRetornoManager TF_eDoc::consultarMDFe(const QString& chave, double id_mdfe) {
    configurarParametrosEDoc(core::Variant());
    exigeChaveMDFe(chave);
    const QString resposta =
        IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=") + kCamposConsultaMDFe + QStringLiteral("&Filtro=") + filtroChave(chave));
    validaException(resposta);
    const QString linha = resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts).value(0);
    return lerRetornoConsulta(linha, id_mdfe, edoc::TipoDocumento::MDFe);
}

void TF_eDoc::descartarMDFe(const QString& chave) {
    try {
        exigeChaveMDFe(chave);
        validaException(IdHTTP1.post(QStringLiteral("/ManagerAPIWeb/mdfe/descarta"), {{QStringLiteral("chaveNota"), chave}}));
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!") + textoErroMDFe(e));
    }
}

QString TF_eDoc::obterXMLCancelamentoMDFe(const QString& chave) {
    try {
        exigeChaveMDFe(chave);
        const QString resposta = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe&Filtro=") +
                                             filtroChave(chave));
        validaException(resposta);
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

void TF_eDoc::setarSituacaoMDFeEncerrado(const TRetornoManager& retorno) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET situacao_mdfe = 'E',"
                                " data_encerramento = TO_DATE(:1, 'dd/MM/YYYY HH24:MI:ss'), protocolo_encerramento = :2,"
                                " usuario_encerramento = USER WHERE id_mdfe = :3; COMMIT; END;"),
                 {retorno.dataEncerramento.trimmed(), retorno.protocoloEncerramento.trimmed(), retorno.id_documento},
                 QStringLiteral("Problemas ao setar a MDFe para Encerrada"));
}

void TF_eDoc::setarSituacaoMDFeCancelado(double id_mdfe, const QString& chave_acesso) {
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

void TF_eDoc::setarSituacaoMDFeDigitacao(double id_mdfe) {
    executaBloco(QStringLiteral("BEGIN UPDATE palun_fis.mdfe SET situacao_mdfe = 'D', forma_emissao = 1 WHERE id_mdfe = :1; COMMIT; END;"),
                 {id_mdfe}, QStringLiteral("Problemas ao setar a MDFe em digitação"));
}
