/*
 * Answers one SOAP operation with a scripted text and reads the arguments of the calls received.
 * The constructor scripts the successful reply, so the peer can be used at once; responde chooses
 * another text, envelope wraps it, and the result is registered under the one action. maskBody
 * hides the password in a request, and chamadas parses the logged requests afresh each time it is
 * called.
 */
#include "fakes/AtmPeer.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace fakes {

namespace {

const QByteArray kAcao = "\"urn:ATMWebSvr#averbaCTe20\"";

QString protocolo(const char* numero) {
    return QStringLiteral("<PROTOCOLO><DATA>18/12/2026</DATA><HORA>10:15:30</HORA><PROTOCOLONUMERO>%1</PROTOCOLONUMERO></PROTOCOLO>")
        .arg(QLatin1String(numero));
}

const QString kDocumento =
    QStringLiteral("<NUMDOC>103</NUMDOC><SERIEDOC>1</SERIEDOC><FILIALDOC>0001</FILIALDOC><CNPJEMISSOR>11222333000181</CNPJEMISSOR>");

QString escapa(QString t) {
    // The ampersand must go first: replaced last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    return t.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

}  // namespace

AtmPeer::AtmPeer() : SoapPeer(QStringLiteral("/index.soap")) { responde(Resposta::Averbado); }

// The inner XML travels as an escaped string, so a client gets text from the envelope and has to
// parse that text a second time.
QByteArray AtmPeer::envelope(const QString& texto) {
    const QString env =
        QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
                       " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                       " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>"
                       "<ns1:averbaCTe20Response xmlns:ns1=\"urn:ATMWebSvr\"><return xsi:type=\"xsd:string\">") +
        escapa(texto) + QStringLiteral("</return></ns1:averbaCTe20Response></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    // The bytes must be Latin-1 to match the encoding declared in the prolog.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + env.toLatin1();
}

void AtmPeer::responde(Resposta resposta, const QString& codigo) {
    QString texto;
    switch (resposta) {
    case Resposta::Averbado:
        texto = QStringLiteral("<Response><AVERBADO>") + kDocumento + protocolo("06513200000000000001") + QStringLiteral("</AVERBADO></Response>");
        break;
    case Resposta::Teste:
        texto = QStringLiteral("<Response><TESTE>") + kDocumento + protocolo("00000000000000000099") + QStringLiteral("</TESTE></Response>");
        break;
    case Resposta::Erro:
        texto = QStringLiteral("<Response><ERRO>") + kDocumento + QStringLiteral("<ERRODETALHE><CODIGO>") + codigo +
                QStringLiteral("</CODIGO><VALORENVIADO>198730.00</VALORENVIADO><VALORESPERADO>150000.00</VALORESPERADO><LIMITE>150000.00</LIMITE>"
                               "<DESCCOMPLETA>Valor da mercadoria acima do limite da apólice</DESCCOMPLETA></ERRODETALHE></ERRO></Response>");
        break;
    case Resposta::JaAverbado:
        // The earlier protocol sits inside ERRODETALHE, not beside the document's fields as in a
        // success.
        texto = QStringLiteral("<Response><ERRO>") + kDocumento +
                QStringLiteral("<ERRODETALHE><CODIGO>001</CODIGO><DESCCOMPLETA>Documento já averbado</DESCCOMPLETA>") +
                protocolo("06513200000000000777") + QStringLiteral("</ERRODETALHE></ERRO></Response>");
        break;
    case Resposta::NaoXml:
        texto = QStringLiteral("Serviço indisponível no momento");
        break;
    }
    // Errors and non-XML text are also sent with HTTP 200; the outcome shows only in the returned
    // text.
    answer(kAcao, 200, envelope(texto));
}

void AtmPeer::maskBody(Request& request) const {
    // The value stops at the next "<", so an escaped password is covered whole and the match
    // cannot run into another element.
    static const QRegularExpression senha(QStringLiteral("(<senha\\b[^>]*>)[^<]*(</senha>)"));
    // Latin-1 maps each byte to one character and back, so the rest of the body stays unchanged.
    QString corpo = QString::fromLatin1(request.body);
    corpo.replace(senha, QStringLiteral("\\1***\\2"));
    request.body = corpo.toLatin1();
}

QList<AtmPeer::Chamada> AtmPeer::chamadas() const {
    QList<Chamada> lista;
    for (const Request& r : requests()) {
        if (r.method != "POST") continue;
        Chamada c;
        QXmlStreamReader leitor(r.body);
        int profundidade = 0;
        QString campo;
        while (!leitor.atEnd()) {
            leitor.readNext();
            if (leitor.isStartElement()) {
                ++profundidade;
                // Envelope, Body, the operation, then its parts.
                if (profundidade == 3) c.operacao = leitor.name().toString();
                if (profundidade == 4) campo = leitor.name().toString();
            } else if (leitor.isEndElement()) {
                // The field name is not cleared here; text between two arguments comes at depth 3
                // and is therefore not collected.
                --profundidade;
            } else if (leitor.isCharacters() && profundidade == 4) {
                // The reader may deliver one element's text in several pieces, for example around
                // CDATA, hence the appending below.
                const QString t = leitor.text().toString();
                if (campo == QLatin1String("usuario")) c.usuario += t;
                else if (campo == QLatin1String("senha")) c.senha += t;
                else if (campo == QLatin1String("codatm")) c.codatm += t;
                else if (campo == QLatin1String("xmlCTe")) c.xml += t;
            }
        }
        // A parse error also ends the loop, so a malformed body still yields an entry with
        // whatever was read before it.
        lista << c;
    }
    return lista;
}

}  // namespace fakes
