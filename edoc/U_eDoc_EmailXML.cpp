// An NF-e mailed to its addressee's billing addresses by the manager, and the XML of one NF-e
// or NFS-e saved to a folder.
#include "edoc/TX2.h"
#include "edoc/U_eDoc.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace edoc_email_xml {

// The bytes into `arquivo` through a temporary name: nothing half-written remains.
void gravaArquivo(const QString& arquivo, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file that takes the final name only on commit. If opening,
    // writing or committing fails, or fewer bytes are written than given, the error is raised and
    // a file already there under that name stays as it was.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + saida.errorString());
}

}  // namespace edoc_email_xml

// Posts one mail request, with the address field ahead of the others, and returns the manager's
// reply unchecked; the caller has to pass it to validaException.
QString TF_eDoc::enviaEmailManager(const QString& servico, const QString& campoEmail, const QString& enderecos,
                                  const QString& parte, const QList<QPair<QString, QString>>& outros) {
    QList<QPair<QString, QString>> campos{{campoEmail, edoc::emailTX2(enderecos, parte)}};
    campos += outros;
    return IdHTTP1.postLista(servico, campos);
}

// Sends one request per billing address, with the service, the field name and the log wording
// taken from `e`, so one loop can serve different documents. `campos` is a function and runs again
// for each valid address; an error in it or in the sending leaves the loop, and the remaining
// addresses get nothing.
void TF_eDoc::enviaEmailsFaturamento(const EmailFaturamento& e, double id_entidade, const QString& destinatario,
                                     const QString& numero, const std::function<QList<QPair<QString, QString>>()>& campos) {
    exibirLog(QStringLiteral("Configurando envio de email..."), ui::clBlack);
    exibirLog(QStringLiteral("Carregando parâmetros..."), ui::clBlack);
    const QStringList emails = emailsFaturamento(id_entidade);
    // Having no address is not an error: a red line is logged and the caller goes on.
    if (emails.isEmpty()) {
        exibirLog(e.semEmail + destinatario + e.rotulo + numero, ui::clRed);
        return;
    }
    for (const QString& email : emails) {
        // A bad entry is logged and skipped, so it does not hold back the others: with one bad and
        // one good entry, one mail goes out.
        if (!edoc::listaEmails(email)) {
            exibirLog(QStringLiteral("Endereço de email inválido ignorado: ") + edoc::valorTX2(email) + e.rotulo + numero, ui::clRed);
            continue;
        }
        const QList<QPair<QString, QString>> outros = campos();
        exibirLog(QStringLiteral("Enviando email..."), ui::clBlack);
        const QString retorno = enviaEmailManager(e.servico, e.campoEmail, email, QStringLiteral("destinatário"), outros);
        exibirLog(QStringLiteral("Recuperando retorno..."), ui::clBlack);
        // Checked before the green line, so success is not logged for a reply that was refused.
        validaException(retorno);
        // Works on a copy because remove() changes the string in place. A reply "OK,Enviado" for
        // note 123 is logged as "Enviado! Nota: 123 ! Destinatário :" and the name.
        exibirLog(QString(retorno).remove(QStringLiteral("OK,")) + e.confirmacao + numero + QStringLiteral(" ! Destinatário :") +
                      destinatario,
                  ui::clGreen);
    }
}

// Mails one NF-e, and apart from an abort turns any error into a red log line. The caller
// therefore gets no sign of a failure and can go on with its next note.
void TF_eDoc::enviarEmailNFe(const QString& chave, const QString& destinatario, const QString& numero, double id_entidade) {
    try {
        // The key is checked before the addresses are even read, so a malformed one sends no mail.
        edoc::exigeChaveAcesso(chave.trimmed());
        const QString assunto = QStringLiteral("NOTA FISCAL ELETRÔNICA : ") + numero;
        const QString texto = QStringLiteral("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica");
        // The copy addresses are empty, so they are left out.
        enviaEmailsFaturamento({QStringLiteral("/ManagerAPIWeb/nfe/email"), QStringLiteral("EmailDestinatario"),
                                QStringLiteral("Não  existe email cadastrado para destinatário: "), QStringLiteral(", nota :"),
                                QStringLiteral("! Nota: ")},
                               id_entidade, destinatario, numero, [&]() -> QList<QPair<QString, QString>> {
                                   return {{QStringLiteral("ChaveNota"), chave.trimmed()},
                                           {QStringLiteral("Assunto"), assunto},
                                           {QStringLiteral("Texto"), texto},
                                           {QStringLiteral("AnexaPDF"), QStringLiteral("1")}};
                               });
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The buttons come back on here because the error goes no further than this handler.
        habilitarBotoes(true, true);
        exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

// Saves the XML of one document into `pasta`. On the NFS-e tab it goes by `id_nota` and ignores
// `chave`; on the other tabs it is the reverse.
void TF_eDoc::exportarXMLDocumento(const QString& chave, const QString& pasta, double id_nota) {
    try {
        exibirLog(QStringLiteral("Recuperando XML"), ui::clBlack);
        // The NFS-e request reads the city and the CNPJ from the parameters, so they have to be
        // open first.
        if (!Q_Parametros.Active()) abreParametros();
        if (abaNFSeAtiva()) {
            db::Query& nota = abreCancelamento(id_nota);
            if (nota.IsEmpty()) throw core::Exception(QStringLiteral("Nota fiscal não encontrada: ") + QString::number(qRound64(id_nota)));
            // A null issue date is sent as empty text instead of being formatted as a date.
            const QString emissao = nota.FieldByName(QStringLiteral("DATA_EMISSAO")).IsNull()
                                        ? QString()
                                        : core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), nota.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime());
            const QString numero = nota.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString().trimmed();
            // The service takes ranges, so start and end are the same date and the same number:
            // 123 to 123 asks for that invoice alone. The reply is used as the address of the
            // file, not as its content.
            const QString endereco = IdHTTP1.postLista(QStringLiteral("/ManagerAPIWeb/nfse/exportaxml"),
                                                       QList<QPair<QString, QString>>{{QStringLiteral("DtInicial"), emissao},
                                                                                      {QStringLiteral("DtFinal"), emissao},
                                                                                      {QStringLiteral("NInicial"), numero},
                                                                                      {QStringLiteral("NFinal"), numero},
                                                                                      {QStringLiteral("Tipo"), QStringLiteral("EMISSAO")},
                                                                                      {QStringLiteral("NomeCidade"), valorParametro("CIDADE")},
                                                                                      {QStringLiteral("URL"), QStringLiteral("1")},
                                                                                      {QStringLiteral("CNPJ"), valorParametro("CNPJ")}});
            // Has to come before the download, or an error text would be taken for an address.
            validaException(endereco);
            // The signed XML as the manager serves it, in the folder under the invoice's number.
            IdHTTP1.baixarArquivo(endereco.trimmed(), QDir(pasta).filePath(numero + QStringLiteral(".xml")), edoc::ClienteManager::TipoArquivo::XML);
            return;
        }
        const QString k = chave.trimmed();
        edoc::exigeChaveAcesso(k);
        // Kept as bytes, since the XML is signed and must reach the file exactly as received; the
        // text version on the next line serves only the error check.
        const QByteArray xml = IdHTTP1.getBytes(QStringLiteral("/ManagerAPIWeb/nfe/xml?ChaveNota=") + k);
        validaException(QString::fromUtf8(xml));
        // Accepts a "<" after any white space, or right after the UTF-8 byte order mark, which
        // trimmed() does not remove. Plain text or an empty reply is refused before a file is
        // created.
        if (!xml.trimmed().startsWith('<') && !xml.startsWith("\xEF\xBB\xBF<"))
            throw core::Exception(QStringLiteral("O Manager eDoc não devolveu o XML da nota."));
        edoc_email_xml::gravaArquivo(QDir(pasta).filePath(k + QStringLiteral(".xml")), xml);
    } catch (const core::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The user sees the message here and the same text is then raised again, so the caller
        // learns of the failure and can stop, but need not show it a second time. The original
        // error type is lost on the way.
        const QString texto = QStringLiteral("Problemas ao exportar XML!\n") + QString::fromUtf8(e.what());
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        habilitarBotoes(true, true);
        throw core::Exception(texto);
    }
}
