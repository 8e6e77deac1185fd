/*
 * Writes a list of documents out as one RPC/encoded envelope and hands it to answer() under the
 * quoted SOAPAction of ConsultaNotasDestinadas.
 */
#include "fakes/QtwPeer.h"

namespace fakes {

// Scripts the empty array at once, so the operation has an answer before a test gives any
// document.
QtwPeer::QtwPeer() : SoapPeer(QStringLiteral("/XmlDbWS.dll/soap/IQTW")) { notasDestinadas({}); }

void QtwPeer::notasDestinadas(const QList<Documento>& documentos) {
    QByteArray itens, registros;
    int id = 0;
    for (const Documento& d : documentos) {
        // Counting from 1, the id ties each href in the array to its record and doubles as nnf:
        // the second document is "#2", id "2" and nnf 2.
        ++id;
        itens += "<item href=\"#" + QByteArray::number(id) + "\"/>";
        registros += "<NS2:NFeStruct id=\"" + QByteArray::number(id) +
                     "\" xsi:type=\"NS2:NFeStruct\" xmlns:NS2=\"urn:U_QTW\"><chave xsi:type=\"xsd:string\">" + d.chave.toUtf8() +
                     "</chave><situacao xsi:type=\"xsd:string\">" + d.situacao.toUtf8() +
                     "</situacao><nnf xsi:type=\"xsd:int\">" + QByteArray::number(id) + "</nnf></NS2:NFeStruct>";
    }
    // The records follow the response element as multi-reference values, outside the array that
    // points at them. The arrayType size must equal the number of items; no documents gives
    // NFeStruct[0].
    const QByteArray envelope =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_QTW-IQTW\" xmlns:NS2=\"urn:U_QTW\">"
        "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:NFeStruct[" + QByteArray::number(documentos.size()) + "]\">" + itens +
        "</return></NS1:ConsultaNotasDestinadasResponse>" + registros + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    answer("\"urn:U_QTW-IQTW#ConsultaNotasDestinadas\"", 200, envelope);
}

}  // namespace fakes
