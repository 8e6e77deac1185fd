#pragma once
// The Pathfind route and cargo service as the trip-monitoring screen speaks to it: the JSON
// log-in answering "token", the loading confirmation, the release (request, query, revert) of a
// route, and the route planner (routes of a window, the orders of a route, the cancel of a plan).
// Every route but the log-in's wants the bearer token; the log masks the log-in's "uuid" and the
// token.
#include "fakes/FakeServer.h"
#include "platform/net/Json.h"

#include <QList>
#include <QMap>

#include <mutex>

namespace fakes {

class PathfindPeer : public FakeServer {
public:
    // Routes (the resources' stored_procedure of the tests and the demo):
    //   POST /auth/login                                    {"token": ...}
    //   POST /cargo/loading-confirmation                    the confirmation's status
    //   POST /routes/<id>/release, GET /routes/<id>/release the release and its query ({"status"})
    //   POST /routes/<id>/release/revert                    {"status"}
    //   GET  /planner/routes?pDataInicial=..&pDataFinal=..  {"success", "id", "data": [routes]}
    //   GET  /planner/routes/<id>/items                     {"success", "id", "data": [{"pedido"}]}
    //   PUT  /planner/plans/<n>/routes/cancel, /planner/plans/<n>/orders/cancel
    PathfindPeer(QString operador, QString usuario, QString uuid, QString token = QStringLiteral("token-pathfind"));

    static constexpr const char* kLogin = "/auth/login";
    static constexpr const char* kConfirmacao = "/cargo/loading-confirmation";
    static constexpr const char* kLiberacao = "/routes/:idRoute/release";
    static constexpr const char* kReversao = "/routes/:idRoute/release/revert";
    static constexpr const char* kRotas = "/planner/routes?";
    static constexpr const char* kItensRota = "/planner/routes/:id_rota/items";
    static constexpr const char* kCancelaRota = "/planner/plans/:roteiro_integracao_ravex/routes/cancel";
    static constexpr const char* kCancelaPedidos = "/planner/plans/:roteiro_integracao_ravex/orders/cancel";

    QString token() const { return token_; }
    // The status the next confirmations answer (200 by default).
    void confirmacao(int status);
    // The status the next release requests answer (202 by default).
    void liberacao(int status);
    // The "status" the release query answers ("DONE" by default; "PENDING" while the service works).
    void consulta(const QString& status);
    // The "status" the revert answers ("REVERTED" by default).
    void reversao(const QString& status);

    struct PedidoRota {
        net::Json numero;             // as the reply writes it (a number, or a text to test bad input)
        net::Json ordemCarregamento;  // null: left to the order before it
    };
    struct Rota {
        QString id;
        QString placa;
        net::Json distancia;  // "distanciaAjustadaemMetros"
        QList<PedidoRota> pedidos;
        int statusItens = 200;  // another status answers {"success": false}
    };
    // The routes of every window asked for, in order; an empty list answers an empty "data".
    void rotas(const QList<Rota>& rotas);
    // The route planner's replies as text (a bench's large plan); replaces the scripted routes.
    void rotasTexto(const QByteArray& rotas, const QMap<QString, QByteArray>& itensPorRota);
    // Whether the plan's route and order cancels succeed ({"success": true}).
    void cancelamento(bool rotaAceita, bool pedidosAceitos);

    // The replies of a scripted plan, as the service writes them.
    static QByteArray textoRotas(const QList<Rota>& rotas);
    static QByteArray textoItens(const Rota& rota);

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;
    void maskBody(Request& request) const override;

private:
    QString operador_, usuario_, uuid_, token_;
    mutable std::mutex mutex_;
    int confirmacao_ = 200;
    int liberacao_ = 202;
    QString consulta_ = QStringLiteral("DONE");
    QString reversao_ = QStringLiteral("REVERTED");
    QByteArray rotas_ = R"({"success":true,"id":"plan-0","data":[]})";
    QMap<QString, QByteArray> itens_;
    QMap<QString, int> statusItens_;
    bool rotaAceita_ = true, pedidosAceitos_ = true;
};

}  // namespace fakes
