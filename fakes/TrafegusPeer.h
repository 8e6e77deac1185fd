#pragma once
// The Trafegus trip-monitoring service as the trip-monitoring screen speaks to it: registry
// look-ups by key (GET /<kind>/<key>), registrations (POST /<kind>), the trip (POST /viagem)
// and its status (PUT /viagem/<id>/status); a known record's update (PUT /<kind>/<key or code>).
// Every request must carry the application header "X-App-Trafegus" and, when the peer was given
// a user, basic authentication with that user and password; the log masks credentials.
#include "fakes/FakeServer.h"

#include <QMap>

#include <mutex>

namespace fakes {

class TrafegusPeer : public FakeServer {
public:
    explicit TrafegusPeer(QByteArray appCode, QString usuario = {}, QString senha = {});

    // A record Trafegus already knows: its look-up answers {"codigo": code}.
    void conhece(const QString& tipo, const QString& chave, int codigo);
    // The next registration of the kind answers this code (0: refused with an "error" member).
    void registra(const QString& tipo, int codigo);
    // The trip's reply: the code, or (0) a refusal with a "mensagem" array.
    void viagem(int codigo);
    // The status of the trip's effect and cancel replies (201 by default).
    void statusViagem(int status);

    // "veiculo", "motorista", "ajudante", "transportador".
    static const QStringList& tipos();

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;

private:
    QByteArray appCode_;
    QByteArray autorizacao_;  // the expected Authorization header; empty: not checked
    std::mutex mutex_;
    QMap<QString, int> conhecidos_;  // "tipo/chave"
    QMap<QString, int> proximos_;
    int viagem_ = 0;
    int statusViagem_ = 201;
};

}  // namespace fakes
