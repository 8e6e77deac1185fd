/*
 * Answers the checkout routes from maps held in memory, whose values are ready JSON text. The
 * constructor binds each route to a handler, and the handlers that need a link id or order number
 * take it from the path through segmento. Links are built by the create route, while payments and
 * orders go back exactly as the setters stored them. Setters and handlers share this state under
 * mutex_, which is not recursive: a handler holding it must not call a public method that locks it
 * again.
 */
#include "fakes/CheckoutPeer.h"

#include "platform/net/Json.h"

namespace fakes {

namespace {
// One path segment, as the client percent-encodes it (the path arrives decoded).
const QString kId = QStringLiteral("([^/]+)");

// The leading slash makes section 0 empty, so in "/links/lnk-1/payments" section 1 is "links", 2
// the id and 3 "payments".
QString segmento(const Request& r, int n) { return r.path.section(QLatin1Char('/'), n, n); }
}  // namespace

CheckoutPeer::CheckoutPeer(QString clientId, QString clientSecret)
    : clientId_(std::move(clientId)), clientSecret_(std::move(clientSecret)) {
    on("POST", QStringLiteral("/token"), [this](const Request&) {
        std::lock_guard lock(mutex_);
        // Counts token replies, not distinct tokens: the same token_ is handed out until token()
        // replaces it. The counter is atomic because tokensEmitidos() reads it without the lock.
        ++emitidos_;
        net::Json j = net::Json::object();
        j["access_token"] = net::utf8(token_);
        j["token_type"] = "bearer";
        j["expires_in"] = expiresIn_;
        return Reply::json(201, net::dump(j));
    });
    on("POST", QStringLiteral("/links"), [this](const Request& r) { return criaLink(r); });
    on("PUT", QStringLiteral("/links/") + kId, [this](const Request& r) { return alteraLink(r); });
    on("GET", QStringLiteral("/links/") + kId, [this](const Request& r) { return leLink(r); });
    on("DELETE", QStringLiteral("/links/") + kId, [this](const Request& r) { return excluiLink(r); });
    on("GET", QStringLiteral("/links/") + kId + QStringLiteral("/payments"), [this](const Request& r) { return pagamentos(r); });
    on("GET", QStringLiteral("/orders/") + kId, [this](const Request& r) { return pedido(r); });
    on("PUT", QStringLiteral("/orders/") + kId + QStringLiteral("/(capture|void)"), [this](const Request& r) { return transacao(r); });
}

// admit() compares with the new token at once, so a client still sending the former one gets 401.
// The validity is only reported in the token reply; no clock here ends a token.
void CheckoutPeer::token(const QString& token, int expiresIn) {
    std::lock_guard lock(mutex_);
    token_ = token;
    expiresIn_ = expiresIn;
}

QString CheckoutPeer::tokenAtual() const {
    std::lock_guard lock(mutex_);
    return token_;
}

void CheckoutPeer::validadeLink(const QString& iso) {
    std::lock_guard lock(mutex_);
    validade_ = iso;
}

void CheckoutPeer::pagamentosLink(const QString& idLink, const QByteArray& json) {
    std::lock_guard lock(mutex_);
    pagamentosLink_[idLink] = json;
}

void CheckoutPeer::pagamentoPedido(const QString& orderNumber, const QByteArray& json) {
    std::lock_guard lock(mutex_);
    pagamentoPedido_[orderNumber] = json;
}

void CheckoutPeer::statusTransacao(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

bool CheckoutPeer::linkExiste(const QString& idLink) const {
    std::lock_guard lock(mutex_);
    return links_.contains(idLink);
}

bool CheckoutPeer::admit(const RawRequest& request, Reply& refusal) {
    // The colon stays when the secret is empty: "palun-demo" without a secret is encoded as
    // "palun-demo:".
    const QByteArray basic = "Basic " + (clientId_ + QLatin1Char(':') + clientSecret_).toUtf8().toBase64();
    QByteArray esperado;
    {
        std::lock_guard lock(mutex_);
        esperado = request.logged.path == QLatin1String("/token") ? basic : "Bearer " + token_.toUtf8();
    }
    // The header name matches in any case, but the value must match exactly, scheme and single
    // space included.
    for (const auto& [name, value] : request.headers)
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value == esperado) return true;
    refusal = Reply::json(401, R"({"message":"Unauthorized"})");
    return false;
}

// An empty secret is skipped because an empty pattern has no text of its own to mask.
void CheckoutPeer::maskBody(Request& request) const {
    // A token reply never comes back in a request; a body that names the secret has it masked.
    if (!clientSecret_.isEmpty()) request.body.replace(clientSecret_.toUtf8(), "***");
}

Reply CheckoutPeer::criaLink(const Request& r) {
    net::Json corpo;
    try {
        corpo = net::parseObject(r.body);
    } catch (const std::exception&) {
        return Reply::json(400, R"({"message":"Invalid JSON"})");
    }
    std::lock_guard lock(mutex_);
    // Taken after the body has parsed, so a rejected request uses up no number. The counter only
    // grows: deleting lnk-1 does not free its id.
    const QString id = QStringLiteral("lnk-%1").arg(proximoLink_++);
    net::Json link = net::Json::object();
    link["id"] = net::utf8(id);
    link["shortUrl"] = "https://cielo.link/" + net::utf8(id);
    link["name"] = corpo.value("name", "");
    link["price"] = corpo.value("price", "0");
    // Written into the stored text, so a later validadeLink() leaves existing links as they are.
    if (!validade_.isEmpty()) link["expirationDate"] = net::utf8(validade_);
    links_[id] = net::dump(link);
    return Reply::json(201, links_[id]);
}

Reply CheckoutPeer::alteraLink(const Request& r) {
    const QString id = segmento(r, 2);
    std::lock_guard lock(mutex_);
    if (!links_.contains(id)) return Reply::json(404, {});
    net::Json link = net::parseObject(links_[id]);
    try {
        const net::Json corpo = net::parseObject(r.body);
        if (corpo.contains("price")) link["price"] = corpo["price"];
        if (corpo.contains("name")) link["name"] = corpo["name"];
    } catch (const std::exception&) {
        return Reply::json(400, R"({"message":"Invalid JSON"})");
    }
    // Reached only when the body parsed; after a 400 the stored link is unchanged.
    links_[id] = net::dump(link);
    return Reply::json(200, links_[id]);
}

Reply CheckoutPeer::leLink(const Request& r) {
    std::lock_guard lock(mutex_);
    const QString id = segmento(r, 2);
    return links_.contains(id) ? Reply::json(200, links_[id]) : Reply::json(404, {});
}

Reply CheckoutPeer::excluiLink(const Request& r) {
    std::lock_guard lock(mutex_);
    return links_.remove(segmento(r, 2)) ? Reply::json(204, {}) : Reply::json(404, {});
}

Reply CheckoutPeer::pagamentos(const Request& r) {
    std::lock_guard lock(mutex_);
    const QString id = segmento(r, 2);
    // Looked up before the link itself, so a scripted reply is served even for a link that was
    // deleted or never created.
    if (pagamentosLink_.contains(id)) return Reply::json(200, pagamentosLink_[id]);
    if (!links_.contains(id)) return Reply::json(404, {});
    return Reply::json(200, R"({"orders":[]})");
}

Reply CheckoutPeer::pedido(const Request& r) {
    std::lock_guard lock(mutex_);
    const QString n = segmento(r, 2);
    return pagamentoPedido_.contains(n) ? Reply::json(200, pagamentoPedido_[n]) : Reply::json(404, {});
}

// Capture and void share this answer; the path's last segment is not read. The stored order reply
// is left alone, so a later read of the order shows the same payment as before.
Reply CheckoutPeer::transacao(const Request& r) {
    std::lock_guard lock(mutex_);
    const QString n = segmento(r, 2);
    if (!pagamentoPedido_.contains(n)) return Reply::json(404, {});
    net::Json j = net::Json::object();
    j["status"] = status_;
    j["reasonCode"] = 0;
    return Reply::json(200, net::dump(j));
}

}  // namespace fakes
