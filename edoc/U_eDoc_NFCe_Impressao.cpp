// The coupon's papers at the manager: the print by the terminal's print form, the preview, the
// e-mail, the recovery of its authorised XML and the contingency motives of the terminal.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"

#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Print, preview, e-mail and XML recovery go through the manager's HTTP interface on IdHTTP1, with
// the reply passed to validaException before it is used. The PDF routes share baixarPDFCupom,
// which leaves a file in the temporary folder that the caller then opens or prints. The terminal's
// settings come from parametroNFCe, and FORMA_IMPRESSAO decides which print route runs. Progress
// is told to the operator through RegistrarLogNFCe, framed by this separator.
const QString kSeparadorImpressao = QString(40, QLatin1Char('-'));

}  // namespace

// GET `caminho` (an address of a PDF at the manager), refused on the manager's exception, and
// downloaded into the temporary folder as key + ".pdf".
QString TF_eDoc::baixarPDFCupom(const QString& caminho, const QString& chave) {
    // The PDF takes two requests: the first answers with an address as text, the second downloads
    // the file from it.
    const QString endereco = IdHTTP1.get(caminho).trimmed();
    // Has to come before the download, because on a refusal the reply is the manager's exception
    // and not an address.
    validaException(endereco);
    const QString arquivo = GetNomeDiretorioTemp() + NomeArquivoSeguro(chave + QStringLiteral(".pdf"));
    IdHTTP1.baixarPDF(endereco, arquivo);
    return arquivo;
}

// Returns the manager's reply only for the 'E' and 'P' reprints. A blank key, the PDF routes and a
// form other than E, L or P give an empty string, so an empty result is not a failure; failures
// leave as exceptions.
QString TF_eDoc::ImprimirNFe_NFCeManagerEdoc(double, const QString& chave, TTipoEnvioNFCe TipoEnvio, const QString& tipoImpressao) {
    QString resultado;
    if (chave.trimmed().isEmpty()) return resultado;
    // The encoded key serves the addresses; the file name and the printmanager post take the key
    // as it was passed.
    const QString chaveUrl = QString::fromLatin1(net::percentEncode(chave.trimmed()));
    try {
        if (TipoEnvio != teNFCE) {
            AbreArquivoOuRecusa(baixarPDFCupom(QStringLiteral("/ManagerAPIWeb/nfe/imprime?chavenota=") + chaveUrl + QStringLiteral("&url=1&ModoImpressao=PDF"),
                                       chave));
            return resultado;
        }
        // 'L' prints the PDF here for the first copy and the reprint alike, adding the second-copy
        // text when tipoImpressao is "R". 'E' and 'P' act here only on "R".
        const QString forma = parametroNFCe("FORMA_IMPRESSAO").trimmed().toUpper();
        const bool reimpressao = tipoImpressao == QLatin1String("R");
        if (forma == QLatin1String("E") && reimpressao) {
            // With no printer configured the Impressora parameter is left out of the request
            // altogether, not sent empty.
            const QString impressora = parametroNFCe("NFCE_IMPRESSORA").trimmed();
            resultado = IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") + chaveUrl + QStringLiteral("&Url=0&ModoImpressao=impressora") +
                                    (impressora.isEmpty() ? QString() : QStringLiteral("&Impressora=") + QString::fromLatin1(net::percentEncode(impressora))) +
                                    QStringLiteral("&quantidade=1&TextoLivre=SEGUNDA%20VIA"));
            validaException(resultado);
        } else if (forma == QLatin1String("L")) {
            ImprimeArquivoOuRecusa(baixarPDFCupom(QStringLiteral("/ManagerAPIWeb/nfce/imprime?chavenota=") + chaveUrl +
                                              (reimpressao ? QStringLiteral("&url=1&TextoLivre=SEGUNDA%20VIA") : QStringLiteral("&url=1")),
                                          chave));
        } else if (forma == QLatin1String("P") && reimpressao) {
            resultado = IdHTTP1.postLista(QStringLiteral("/ManagerAPIWeb/printmanager"),
                                          QList<QPair<QString, QString>>{{QStringLiteral("chave"), chave},
                                                                         {QStringLiteral("Visao"), QStringLiteral("TspdNFCe")},
                                                                         {QStringLiteral("sincronizadopm"), QStringLiteral("0")},
                                                                         {QStringLiteral("cnpj"), parametroNFCe("CNPJ")},
                                                                         {QStringLiteral("grupo"), parametroNFCe("EDOC_GRUPO")}});
            validaException(resultado);
        }
        // 'E' and 'P' print the first copy themselves on the authorisation.
    } catch (const core::EAbort&) {
        // An EAbort keeps its type on the way out; other standard exceptions are rewrapped as
        // core::Exception with their text read as UTF-8.
        throw;
    } catch (const std::exception& e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
    return resultado;
}

void TF_eDoc::ImprimirNFCe(const QString& chave_acesso, ui::RichLog*) {
    RegistrarLogNFCe(kSeparadorImpressao, nullptr, 0);
    RegistrarLogNFCe(QStringLiteral("  Imprimindo..."), nullptr, 0);
    // The "R" marks a reprint, which is what makes the forms 'E' and 'P' print at all in the
    // method called.
    ImprimirNFe_NFCeManagerEdoc(0, chave_acesso, teNFCE, QStringLiteral("R"));
}

void TF_eDoc::PreviewNFCe(const QString& chave_acesso, ui::RichLog* mmFita) {
    RegistrarLogNFCe(kSeparadorImpressao, mmFita, 0);
    RegistrarLogNFCe(QStringLiteral("  Gerando PDF..."), mmFita, 0);
    // The PDF of the key's own model.
    const QString chave = chave_acesso.trimmed();
    // The model is digits 21 and 22 of the access key, hence offset 20 counted from zero. A key
    // holding 65 there goes to the nfce address; any other, or one too short, goes to the nfe
    // address.
    const bool nfce = chave.mid(20, 2) == QLatin1String("65");
    const QString chaveUrl = QString::fromLatin1(net::percentEncode(chave));
    const QString caminho = nfce ? QStringLiteral("/ManagerAPIWeb/nfce/imprime?chavenota=") + chaveUrl + QStringLiteral("&url=1")
                                 : QStringLiteral("/ManagerAPIWeb/nfe/imprime?chavenota=") + chaveUrl + QStringLiteral("&url=1&ModoImpressao=PDF");
    AbreArquivoOuRecusa(baixarPDFCupom(caminho, chave));
    RegistrarLogNFCe(kSeparadorImpressao, mmFita, 0);
}

// ---- e-mail ----

QString TF_eDoc::enviarEmailManagerNFCe(const QString& Emails, const QString& chave, TTipoEnvioNFCe TipoEnvio) {
    // Several addresses may go, each an address; nothing in them adds a line to the request.
    return enviaEmailManager(QStringLiteral("/ManagerAPIWeb/") + (TipoEnvio == TeNFE ? QStringLiteral("nfe") : QStringLiteral("nfce")) +
                                 QStringLiteral("/email"),
                             QStringLiteral("EmailDestinatario"), Emails, QStringLiteral("consumidor"), {{QStringLiteral("ChaveNota"), chave}});
}

void TF_eDoc::EnviarEmailNFCe(double, const QString& Emails, const QString& Chave_Acesso, ui::RichLog* mmFita, TTipoEnvioNFCe TipoEnvio) {
    // With no address nothing is sent and nothing is logged.
    if (Emails.isEmpty()) return;
    RegistrarLogNFCe(kSeparadorImpressao, mmFita, 0);
    RegistrarLogNFCe(QStringLiteral("Enviando e-mail..."), mmFita, 0);
    QString resposta;
    auto fecha = [&] {
        RegistrarLogNFCe(QStringLiteral("   ") + resposta, mmFita, 0);
        RegistrarLogNFCe(QStringLiteral("   E-mail enviado para: ") + Emails, mmFita, 0);
        RegistrarLogNFCe(kSeparadorImpressao, mmFita, 0);
    };
    try {
        resposta = enviarEmailManagerNFCe(Emails, Chave_Acesso, TipoEnvio);
        validaException(resposta);
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
}

// ---- the authorised XML ----

QString TF_eDoc::consultarXMLNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio) {
    // The type picks both the path and the view, which have to agree. The filter is encoded as a
    // whole because it holds spaces and equals signs, and the descending handle puts the newest
    // record first. The key enters the filter as it comes, so the caller checks its format
    // beforehand.
    const bool nfe = TipoEnvio == TeNFE;
    return IdHTTP1.get(QStringLiteral("/ManagerAPIWeb/") + (nfe ? QStringLiteral("nfe") : QStringLiteral("nfce")) +
                       QStringLiteral("/consulta?&Campos=xmldestinatario&Visao=") + (nfe ? QStringLiteral("TspdNFe") : QStringLiteral("TspdNFCe")) +
                       QStringLiteral("&Filtro=") + QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chave + QStringLiteral(" and situacao=AUTORIZADA"))) +
                       QStringLiteral("&Limite=100&Inicio=0&Ordem=handle%20desc"));
}

QString TF_eDoc::extrairXMLRetorno(const QString& resposta) {
    // The manager's wrapper goes only when the text opens with it; the XML inside stays as it came.
    const QString texto = resposta.trimmed();
    // Without the wrapper the reply goes back untouched, its outer blanks included; the trimmed
    // copy serves the test and the unwrapping.
    if (!texto.startsWith(QLatin1String("<![CDATA["))) return resposta;
    // Nine is the length of the opening marker tested above.
    QString xml = texto.mid(9);
    // The longer ending is tried first because it also ends in the shorter one. In the other order
    // the word \linedelimiter would stay at the end of the XML.
    for (const QString& fim : {QStringLiteral("\\linedelimiter]]>"), QStringLiteral("]]>")})
        if (xml.endsWith(fim)) {
            xml.chop(fim.size());
            break;
        }
    return xml;
}

void TF_eDoc::RecuperarXMLNFCe(const QString& chave_acesso, ui::RichLog* mmFita, double id_Cupom, TTipoEnvioNFCe TipoEnvio) {
    const QString chave = chave_acesso.trimmed();
    // A missing key is logged and ends quietly, while a malformed one raises. The format check
    // must precede the query, since the key becomes part of the manager's filter and of the file
    // name.
    if (chave.isEmpty()) {
        RegistrarLogNFCe(QStringLiteral("Não existe chave gerada para recuperar o xml."), nullptr, 0);
        return;
    }
    if (!core::FormatoChaveAcesso(chave)) throw core::Exception(QStringLiteral("Chave de acesso inválida no cupom %1.").arg(id_Cupom, 0, 'f', 0));
    RegistrarLogNFCe(kSeparadorImpressao, mmFita, 0);
    RegistrarLogNFCe(QStringLiteral("Recuperando o xml..."), mmFita, 0);
    const QString resposta = consultarXMLNFCe(chave, TipoEnvio);
    validaException(resposta);
    const QString xml = extrairXMLRetorno(resposta);
    if (xml.trimmed().isEmpty()) {
        RegistrarLogNFCe(QStringLiteral("  Não foi possível recuperar o xml."), mmFita, 0);
    } else {
        const QString arquivo = GetNomeDiretorioTemp() + NomeArquivoSeguro(chave + QStringLiteral(".xml"));
        // Written before the question, so the file stays in the temporary folder even when the
        // operator chooses not to view it.
        core::writePrivateFile(arquivo, xml.toUtf8());
        RegistrarLogNFCe(QStringLiteral("   Arquivo xml gerado em: ") + arquivo, mmFita, 0);
        if (ui::MessageDlg(QStringLiteral("Deseja visualizar o arquivo XML referente ao cupom nº ") + QString::number(id_Cupom, 'f', 0) +
                               QStringLiteral("?"),
                           ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            AbreArquivoOuRecusa(arquivo);
    }
    RegistrarLogNFCe(kSeparadorImpressao, mmFita, 0);
}

// ---- contingency motives ----

void TF_eDoc::CarregarMotivosContingenciaNFCe(QComboBox* Combo) {
    // Items are appended to what the combo already holds. Pieces are trimmed and blank ones
    // dropped: "a; ;b" adds a and b.
    if (!Combo) return;
    if (!Q_Parametros_NFCe_DBE.Active()) Q_Parametros_NFCe_DBE.Open();
    for (const QString& parte : parametroNFCe("EDOC_MOTIVOS_CONTINGENCIA").split(QLatin1Char(';'))) {
        const QString motivo = parte.trimmed();
        if (!motivo.isEmpty()) Combo->addItem(motivo);
    }
    // Qt selects the first item added to an empty combo; -1 clears that, so no motive counts as
    // chosen until the operator picks one.
    Combo->setCurrentIndex(-1);
}
