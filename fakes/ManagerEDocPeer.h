#pragma once
// The outside document manager (Manager eDoc) as far as the system uses it: paths under
// "/ManagerAPIWeb/", plain-text replies with fields split by the delimiter ("|"), and the
// cookie "ManagerAPIWeb=cnpj=…&grupo=…&usuario=…&senha=…;" with percent-encoded values
// (a request without the expected cookie is answered 401 with an empty body).
//
// NF-e: POST "nfe/envia" with the field "arquivo"; "Documento=dfe" asks for the
// synchronisation of the documents addressed to the company, answered with the scripted
// reply of the route (by default "137|Nenhum documento localizado").
#include "fakes/FakeServer.h"

#include <atomic>

namespace fakes {

class ManagerEDocPeer : public FakeServer {
public:
    ManagerEDocPeer(QString cnpj, QString grupo, QString usuario, QString senha);

    // The scripted reply of an NF-e operation ("envia", …); `queued` answers only the next call.
    void answerNFe(const QString& operation, const QByteArray& text, bool queued = false);
    int refusedLogins() const { return refused_; }

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    QString cnpj_, grupo_, usuario_, senha_;
    std::atomic<int> refused_{0};
};

}  // namespace fakes
