#pragma once
// The Ravex REST API as the trip-monitoring screen speaks to it: the password grant (POST
// /api/token, answering "access_token"), the registry (reference groups and points, products,
// orders and their items, vehicle types, vehicles; states, cities and carriers looked up) and the
// billed trip (the trip, its deliveries, invoices and invoice items, its look-ups and cancel).
// Every request but the grant must carry a bearer token the grant issued. Registrations answer
// {"success": true, "data": id}; look-ups {"success": true, "data": {"id": id}} for what the peer
// knows and "success" false otherwise. The log masks the password (form and header) and tokens.
#include "fakes/FakeServer.h"

#include <QMap>
#include <QStringList>

#include <mutex>

namespace fakes {

class RavexPeer : public FakeServer {
public:
    // Without `senha` the grant takes any password of the user.
    RavexPeer(QString usuario, QString senha);

    enum class Resultado {
        Sucesso,       // "success" true with a new id
        Recusa,        // status 200, "success" false
        Falha400,      // status 400
        Falha500,      // status 500
        NaoJson,       // status 200, a text that is no JSON
        IdInvalido,    // "success" true, an id that is no positive integer
        SucessoTexto,  // "success" "true" (text) with the id as text
    };
    // The next reply of the kind (queued, one per request).
    void proximo(const QString& tipo, Resultado r);
    // A record the look-up of the kind finds under `chave`.
    void conhece(const QString& tipo, const QString& chave, int id);
    // The next id handed out (ids grow by one for every kind).
    void proximoId(int id);

    // Registrations: "grupoReferencia", "pontoReferencia", "produto", "pedido", "itemPedido",
    // "tipoVeiculo", "veiculo", "viagemFaturada", "entrega", "notaFiscal", "itemNotaFiscal";
    // updates "alteraPontoReferencia", "alteraVeiculo", "cancelamento"; look-ups "estado"
    // (key "sigla/pais"), "cidade" ("estadoId/nome"), "transportadora" (CNPJ or CPF),
    // "localizaViagem" (identifier), "localizaEntrega" ("viagem/pontoReferencia").
    // The stored path of each, as the API rows carry it.
    static QMap<QString, QString> caminhos();
    // The resources of a Ravex API row as the screen names them, in order, each with its path.
    static QList<QPair<QString, QString>> recursos();

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;
    void maskBody(Request& request) const override;

private:
    Reply responde(const QString& tipo, int idEndereco = 0);
    Reply localiza(const QString& tipo, const QString& chave);
    bool roteiro(const QString& tipo, Reply& reply);

    QString usuario_, senha_;
    mutable std::mutex mutex_;
    QMap<QString, QList<Resultado>> proximos_;
    QMap<QString, int> conhecidos_;  // "tipo|chave"
    QStringList tokens_;
    int id_ = 5001;
};

}  // namespace fakes
