#pragma once
// The trip-monitoring service over SOAP 1.1 (document/literal) at "/SiviraFullWebService.asmx":
// ImportarViagem and CancelarViagem answered with the scripted trip id and message, or a fault.
// A call whose password is not the peer's, whose SOAPAction is not the peer's namespace + "/" +
// the operation, or whose operation element is not in that namespace is answered with a client
// fault; the request log keeps the password masked ("***").
#include "fakes/SoapPeer.h"

namespace fakes {

class RavexSoapPeer : public SoapPeer {
public:
    // An empty `senha` takes any password (the demo's peer, which holds no secret of its own).
    explicit RavexSoapPeer(QString senha, QString ns = QStringLiteral("urn:SiviraFullWebService"));
    // The replies of the next calls of each operation; an empty message leaves "Mensagem" out.
    void respondeImportar(int id, const QString& mensagem);
    void respondeCancelar(int id, const QString& mensagem);
    // The next calls of both operations answer a server fault with this text.
    void falha(const QString& texto);
    // The reply of `operacao` with raw content inside its result element.
    void respondeBruto(const char* operacao, const QByteArray& conteudo);
    // The namespace the peer answers in; the service's address is also its namespace.
    const QString& ns() const { return ns_; }

protected:
    void maskBody(Request& request) const override;
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    void responde(const char* operacao, int status, const QByteArray& envelope);
    QString senha_, ns_;
};

}  // namespace fakes
