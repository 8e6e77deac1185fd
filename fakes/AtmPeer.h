#pragma once
// The insurer's cargo-insurance registration service (ATM) over SOAP 1.1, RPC/encoded in
// ISO-8859-1, at "/index.soap": averbaCTe20 answered with the scripted reply (registered, test
// environment, an error with its code, "001" already registered with its protocol, or text that
// is not XML). Every call's arguments are kept, the password masked (also in the request log).
#include "fakes/SoapPeer.h"

#include <QList>
#include <QStringList>

namespace fakes {

class AtmPeer : public SoapPeer {
public:
    enum class Resposta { Averbado, Teste, Erro, JaAverbado, NaoXml };
    AtmPeer();
    // The reply of the next calls; `codigo` is the error's code (Erro).
    void responde(Resposta resposta, const QString& codigo = QStringLiteral("002"));
    struct Chamada {
        QString operacao, usuario, senha, codatm, xml;  // senha is "***"
    };
    QList<Chamada> chamadas() const;
    // The reply envelope of averbaCTe20 around `texto`, in ISO-8859-1.
    static QByteArray envelope(const QString& texto);

protected:
    void maskBody(Request& request) const override;
};

}  // namespace fakes
