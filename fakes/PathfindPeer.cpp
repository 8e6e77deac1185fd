/*
 * Plays the route service from replies scripted by the test. The setters store a status, a text or
 * a ready JSON body, and the handlers set up in the constructor read them, both under mutex_, so a
 * script can change while requests arrive. Requests other than the log-in must pass admit with the
 * token that the log-in hands out. The log-in handler depends on maskBody, which replaces the uuid
 * by a mark of right or wrong. Posting a release or a cancel changes no state; what the next call
 * answers is up to the script.
 */
#include "fakes/PathfindPeer.h"

namespace fakes {

namespace {

// What the log-in's "uuid" becomes in the log: matched or not, never the value.
constexpr const char* kUuidCerto = "***";
constexpr const char* kUuidErrado = "*** (inválido)";

// The path starts with "/", so part 0 is empty: in "/planner/routes/R1/items" part 3 is "R1". A
// part past the end gives an empty string.
QString parteDoCaminho(const Request& r, int n) { return r.path.split(QLatin1Char('/')).value(n); }

}  // namespace

// The handlers capture this, so the peer must stay alive and in place while they can run.
PathfindPeer::PathfindPeer(QString operador, QString usuario, QString uuid, QString token)
    : operador_(std::move(operador)), usuario_(std::move(usuario)), uuid_(std::move(uuid)), token_(std::move(token)) {
    on("POST", QString::fromLatin1(kLogin), [this](const Request& r) {
        net::Json corpo;
        try {
            corpo = net::parseObject(r.body);
        } catch (const std::exception&) {
            return Reply::json(400, R"({"message":"Invalid JSON"})");
        }
        // The uuid is compared with the mask, not with uuid_, since maskBody has to have judged
        // and replaced it by now. A body without a uuid reads as empty here and is refused.
        if (corpo.value("operationCode", "") != net::utf8(operador_) || corpo.value("userCode", "") != net::utf8(usuario_) ||
            corpo.value("uuid", "") != kUuidCerto)
            return Reply::json(401, R"({"message":"Invalid credentials"})");
        net::Json resposta = net::Json::object();
        resposta["token"] = net::utf8(token_);
        return Reply::json(200, net::dump(resposta));
    });
    // Accepts just an array of one element whose idRoute is a string. The id is not compared with
    // the scripted routes, so an unknown one gets the scripted status too.
    on("POST", QString::fromLatin1(kConfirmacao), [this](const Request& r) {
        try {
            const net::Json corpo = net::Json::parse(r.body.toStdString());
            if (!corpo.is_array() || corpo.size() != 1 || !corpo[0].value("idRoute", net::Json()).is_string())
                return Reply::json(400, R"({"message":"Invalid loading"})");
        } catch (const std::exception&) {
            return Reply::json(400, R"({"message":"Invalid JSON"})");
        }
        std::lock_guard lock(mutex_);
        // The text follows the status: 200 confirms, and any other scripted status goes out with
        // "Route not found".
        return Reply::json(confirmacao_, confirmacao_ == 200 ? R"({"message":"Loading confirmed"})" : R"({"message":"Route not found"})");
    });
    on("POST", QStringLiteral("/routes/[^/]+/release"), [this](const Request&) {
        std::lock_guard lock(mutex_);
        return Reply::json(liberacao_, liberacao_ == 202 ? R"({"message":"Release accepted"})" : R"({"message":"Release not queued"})");
    });
    // The answer comes from consulta() whatever the route and whether or not a release was posted,
    // so a test moves it from "PENDING" to "DONE" itself.
    on("GET", QStringLiteral("/routes/[^/]+/release"), [this](const Request&) {
        std::lock_guard lock(mutex_);
        net::Json resposta = net::Json::object();
        resposta["status"] = net::utf8(consulta_);
        return Reply::json(200, net::dump(resposta));
    });
    on("POST", QStringLiteral("/routes/[^/]+/release/revert"), [this](const Request&) {
        std::lock_guard lock(mutex_);
        net::Json resposta = net::Json::object();
        resposta["status"] = net::utf8(reversao_);
        return Reply::json(200, net::dump(resposta));
    });
    // Both ends of the window must be present and not empty, in any order. The dates are neither
    // parsed nor used to filter, so every window gets the same routes.
    on("GET", QStringLiteral("/planner/routes"), [this](const Request& r) {
        bool inicio = false, fim = false;
        for (const auto& [nome, valor] : r.params) {
            inicio = inicio || (nome == QLatin1String("pDataInicial") && !valor.isEmpty());
            fim = fim || (nome == QLatin1String("pDataFinal") && !valor.isEmpty());
        }
        if (!inicio || !fim) return Reply::json(400, R"({"success":false,"message":"Window missing"})");
        std::lock_guard lock(mutex_);
        return Reply::json(200, rotas_);
    });
    on("GET", QStringLiteral("/planner/routes/[^/]+/items"), [this](const Request& r) {
        const QString id = parteDoCaminho(r, 3);
        std::lock_guard lock(mutex_);
        // The scripted status is tested before the items, because rotas() stores a body even for a
        // route that has to fail. A route with neither answers 404.
        const int status = statusItens_.value(id, 200);
        if (status != 200) return Reply::json(status, R"({"success":false,"message":"Route items unavailable"})");
        const auto it = itens_.constFind(id);
        if (it == itens_.constEnd()) return Reply::json(404, R"({"success":false,"message":"Route not found"})");
        return Reply::json(200, *it);
    });
    // A refused cancel also answers 200, so the caller has to read "success" to tell the two
    // apart. The plan number in the text is part 3 of the path: 12 in
    // "/planner/plans/12/routes/cancel".
    on("PUT", QStringLiteral("/planner/plans/[0-9]+/routes/cancel"), [this](const Request& r) {
        std::lock_guard lock(mutex_);
        if (!rotaAceita_) return Reply::json(200, R"({"success":false,"data":"Plan locked"})");
        return Reply::json(200, "{\"success\":true,\"data\":\"Rotas do plano " + parteDoCaminho(r, 3).toUtf8() + " canceladas\"}");
    });
    on("PUT", QStringLiteral("/planner/plans/[0-9]+/orders/cancel"), [this](const Request& r) {
        std::lock_guard lock(mutex_);
        if (!pedidosAceitos_) return Reply::json(200, R"({"success":false,"data":"Orders locked"})");
        return Reply::json(200, "{\"success\":true,\"data\":\"Pedidos do plano " + parteDoCaminho(r, 3).toUtf8() + " cancelados\"}");
    });
}

void PathfindPeer::confirmacao(int status) {
    std::lock_guard lock(mutex_);
    confirmacao_ = status;
}

void PathfindPeer::liberacao(int status) {
    std::lock_guard lock(mutex_);
    liberacao_ = status;
}

void PathfindPeer::consulta(const QString& status) {
    std::lock_guard lock(mutex_);
    consulta_ = status;
}

void PathfindPeer::reversao(const QString& status) {
    std::lock_guard lock(mutex_);
    reversao_ = status;
}

// distancia is copied as the JSON value it is, so a test can send a text or null where a number is
// expected. No routes gives an empty "data" array.
QByteArray PathfindPeer::textoRotas(const QList<Rota>& rotas) {
    net::Json data = net::Json::array();
    for (const Rota& r : rotas) {
        net::Json rota = net::Json::object();
        rota["id"] = net::utf8(r.id);
        net::Json veiculo = net::Json::object();
        veiculo["Placa"] = net::utf8(r.placa);
        rota["veiculo"] = veiculo;
        rota["distanciaAjustadaemMetros"] = r.distancia;
        data.push_back(rota);
    }
    net::Json resposta = net::Json::object();
    resposta["success"] = true;
    resposta["id"] = "plan-1";
    resposta["data"] = data;
    return net::dump(resposta);
}

QByteArray PathfindPeer::textoItens(const Rota& rota) {
    net::Json data = net::Json::array();
    for (const PedidoRota& p : rota.pedidos) {
        net::Json pedido = net::Json::object();
        pedido["numero"] = p.numero;
        pedido["ordemCarregamento"] = p.ordemCarregamento;
        net::Json item = net::Json::object();
        item["pedido"] = pedido;
        data.push_back(item);
    }
    net::Json resposta = net::Json::object();
    resposta["success"] = true;
    resposta["id"] = net::utf8(rota.id);
    resposta["data"] = data;
    return net::dump(resposta);
}

// The item bodies are built before the lock, then the three members are replaced together, so a
// request can't see new routes with old items. Items are kept by id, so of two routes with the
// same id the later one's stay.
void PathfindPeer::rotas(const QList<Rota>& rotas) {
    QMap<QString, QByteArray> itens;
    QMap<QString, int> status;
    for (const Rota& r : rotas) {
        itens[r.id] = textoItens(r);
        // Only a status other than 200 is stored, since the items handler takes 200 when the id is
        // absent.
        if (r.statusItens != 200) status[r.id] = r.statusItens;
    }
    std::lock_guard lock(mutex_);
    rotas_ = textoRotas(rotas);
    itens_ = itens;
    statusItens_ = status;
}

// The statuses are cleared so that a failure scripted earlier by rotas() doesn't hide the new
// items of the same route.
void PathfindPeer::rotasTexto(const QByteArray& rotas, const QMap<QString, QByteArray>& itensPorRota) {
    std::lock_guard lock(mutex_);
    rotas_ = rotas;
    itens_ = itensPorRota;
    statusItens_.clear();
}

void PathfindPeer::cancelamento(bool rotaAceita, bool pedidosAceitos) {
    std::lock_guard lock(mutex_);
    rotaAceita_ = rotaAceita;
    pedidosAceitos_ = pedidosAceitos;
}

// The log-in passes without a token because it is where the client gets one. The header's name
// matches in any case, but its value must be exactly "Bearer ", with one blank, and the token.
// refusal is written only when the answer is false.
bool PathfindPeer::admit(const RawRequest& request, Reply& refusal) {
    if (request.logged.path == QLatin1String(kLogin)) return true;
    for (const auto& [name, value] : request.headers)
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value == "Bearer " + token_.toUtf8()) return true;
    refusal = Reply::json(401, R"({"message":"Unauthorized"})");
    return false;
}

// Does more than mask the log: it also decides whether the uuid is right, and the log-in handler
// reads that result. Changing either mark or skipping this step would change who can log in.
void PathfindPeer::maskBody(Request& request) const {
    if (request.path != QLatin1String(kLogin)) return;
    try {
        // The body is written anew from the parsed JSON, so its spacing may differ from what was
        // sent. A missing uuid is not added, which leaves the refusal to the log-in handler.
        net::Json corpo = net::parseObject(request.body);
        // Without a uuid of its own (the demo) the peer takes any.
        if (corpo.contains("uuid"))
            corpo["uuid"] = (uuid_.isEmpty() ? corpo["uuid"].is_string() && !corpo["uuid"].get<std::string>().empty()
                                             : corpo["uuid"] == net::utf8(uuid_))
                                ? kUuidCerto
                                : kUuidErrado;
        request.body = net::dump(corpo);
    } catch (const std::exception&) {
        // A body that can't be parsed has no field to replace, so the known uuid is blotted out
        // wherever it stands in the raw text. With an empty uuid_ there is nothing to search for.
        if (!uuid_.isEmpty()) request.body.replace(uuid_.toUtf8(), "***");
    }
}

}  // namespace fakes
