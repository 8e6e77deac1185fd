#pragma once
// The ERP's XML status service (SOAP, RPC/encoded, interface IQTW at
// "/XmlDbWS.dll/soap/IQTW"): ConsultaNotasDestinadas answers the documents the test gives,
// as NFeStruct records of the namespace "urn:U_QTW".
#include "fakes/SoapPeer.h"

namespace fakes {

class QtwPeer : public SoapPeer {
public:
    QtwPeer();

    struct Documento {
        QString chave, situacao;
    };
    // The documents every ConsultaNotasDestinadas answers (none: an empty array).
    void notasDestinadas(const QList<Documento>& documentos);
    // The installation host the service is reached at (the base URL).
    QString host() const { return baseUrl(); }
};

}  // namespace fakes
