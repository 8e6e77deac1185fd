/*
 * Serves the REST calls from two route tables whose handlers end in responde() for registrations
 * and updates, or in localiza() for look-ups. Both ask roteiro() for a queued reply first and
 * compose the normal one only when it gives none. The grant adds a token to tokens_, and admit()
 * accepts the other requests only with a token from that list. maskBody() has to run before the
 * grant handler, which judges the mask left in the form and never sees the password. Queues, known
 * records, tokens and the id counter are shared under mutex_.
 */
#include "fakes/RavexPeer.h"

#include <QRegularExpression>

namespace fakes {

namespace {

// The stored path, the grant's route and the exemption in admit() all use this constant, so they
// have to change together.
const QString kToken = QStringLiteral("/api/token");

// The id goes out as a bare JSON number: sucesso(5001) gives "data":5001.
QByteArray sucesso(int id) { return "{\"success\":true,\"data\":" + QByteArray::number(id) + ",\"message\":\"OK\"}"; }

}  // namespace

// Segments starting with a colon are placeholders, and a path ending in a slash takes its id or
// key at the end. Once filled in, each path must match a route of the constructor:
// "/api/pedidos/:id_pedido/itens" with 12 meets "/api/pedidos/[0-9]+/itens". A change to one side
// needs the same change on the other.
QMap<QString, QString> RavexPeer::caminhos() {
    return {
        {QStringLiteral("token"), kToken},
        {QStringLiteral("grupoReferencia"), QStringLiteral("/api/grupos-referencia")},
        {QStringLiteral("estado"), QStringLiteral("/api/estados/:sigla/:pais")},
        {QStringLiteral("cidade"), QStringLiteral("/api/estados/:estadoId/cidades/:nome")},
        {QStringLiteral("pontoReferencia"), QStringLiteral("/api/pontos-referencia")},
        {QStringLiteral("alteraPontoReferencia"), QStringLiteral("/api/pontos-referencia/")},
        {QStringLiteral("produto"), QStringLiteral("/api/produtos")},
        {QStringLiteral("pedido"), QStringLiteral("/api/pedidos")},
        {QStringLiteral("itemPedido"), QStringLiteral("/api/pedidos/:id_pedido/itens")},
        {QStringLiteral("tipoVeiculo"), QStringLiteral("/api/tipos-veiculo")},
        {QStringLiteral("transportadora"), QStringLiteral("/api/transportadoras/")},
        {QStringLiteral("veiculo"), QStringLiteral("/api/veiculos")},
        {QStringLiteral("alteraVeiculo"), QStringLiteral("/api/veiculos/")},
        {QStringLiteral("localizaViagem"), QStringLiteral("/api/viagens-faturadas/identificador/")},
        {QStringLiteral("viagemFaturada"), QStringLiteral("/api/viagens-faturadas")},
        {QStringLiteral("localizaEntrega"),
         QStringLiteral("/api/viagens-faturadas/:id_viagem_monitoramento/entregas/ponto-referencia/:id_integracao_ravex_pedido")},
        {QStringLiteral("entrega"), QStringLiteral("/api/viagens-faturadas/:id_viagem_monitoramento/entregas")},
        {QStringLiteral("notaFiscal"),
         QStringLiteral("/api/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais")},
        {QStringLiteral("itemNotaFiscal"),
         QStringLiteral("/api/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais/"
                        ":id_integracao_monitoramento_nota/itens")},
        {QStringLiteral("cancelamento"), QStringLiteral("/api/viagens-faturadas/:id_viagem_monitoramento/cancelar")}};
}

QList<QPair<QString, QString>> RavexPeer::recursos() {
    const QMap<QString, QString> c = caminhos();
    // The order of the result comes from this list, since the map sorts by its own keys. The
    // second name must be a key of caminhos(); a misspelled one would give an empty path without
    // any error.
    const QList<QPair<const char*, const char*>> nomes = {
        {"Authenticate", "token"},
        {"enviarGrupoReferencia", "grupoReferencia"},
        {"obterEstado", "estado"},
        {"obterCidade", "cidade"},
        {"enviarPontoReferencia", "pontoReferencia"},
        {"alterarPontoReferencia", "alteraPontoReferencia"},
        {"enviarProdutos", "produto"},
        {"enviarPedido", "pedido"},
        {"enviarItensPedido", "itemPedido"},
        {"enviarTipoVeiculo", "tipoVeiculo"},
        {"localizarTransportadora", "transportadora"},
        {"enviarVeiculo", "veiculo"},
        {"alterarVeiculo", "alteraVeiculo"},
        {"localizarViagemFaturadaIdentificador", "localizaViagem"},
        {"enviarViagemFaturada", "viagemFaturada"},
        {"localizarEntrega", "localizaEntrega"},
        {"enviarEntregas", "entrega"},
        {"enviarNotasFiscais", "notaFiscal"},
        {"enviarItensNotasFiscais", "itemNotaFiscal"},
        {"cancelarViagemFaturada", "cancelamento"},
    };
    QList<QPair<QString, QString>> r;
    for (const auto& [nome, tipo] : nomes) r.append({QString::fromUtf8(nome), c.value(QString::fromUtf8(tipo))});
    return r;
}

RavexPeer::RavexPeer(QString usuario, QString senha) : usuario_(std::move(usuario)), senha_(std::move(senha)) {
    on("POST", kToken, [this](const Request& r) {
        QString usuario, senha, grant;
        for (const auto& [nome, valor] : r.form) {
            if (nome == QLatin1String("username")) usuario = valor;
            if (nome == QLatin1String("password")) senha = valor;
            if (nome == QLatin1String("grant_type")) grant = valor;
        }
        // The logged form carries the password masked: "***" only when it was the right one.
        std::lock_guard<std::mutex> trava(mutex_);
        // "***" is what maskBody() leaves for an accepted password, so comparing with senha_ here
        // would refuse every log-in. A missing field stays empty and fails the same test.
        if (grant != QLatin1String("password") || usuario != usuario_ || senha != QLatin1String("***"))
            return Reply::json(400, R"({"error":"invalid_grant","error_description":"Usuário ou senha inválidos"})");
        // Tokens are numbered by the length of the list, "tok-ravex-1" first. None is ever
        // removed, so a number cannot come twice and earlier tokens stay valid after a new grant.
        const QString token = QStringLiteral("tok-ravex-") + QString::number(tokens_.size() + 1);
        tokens_ << token;
        return Reply::json(200, "{\"access_token\":\"" + token.toUtf8() + "\",\"token_type\":\"bearer\",\"expires_in\":7200}");
    });
    struct Rota {
        const char* verbo;
        const char* padrao;
        const char* tipo;
        int grupoId;  // the group of the address id an update answers with (0 none)
    };
    // Only the two updates that answer with the id of their own address capture it and name group
    // 1. The other patterns leave their ids uncaptured, as the reply does not depend on them.
    static const Rota registros[] = {
        {"POST", "/api/grupos-referencia", "grupoReferencia", 0},
        {"POST", "/api/pontos-referencia", "pontoReferencia", 0},
        {"PUT", "/api/pontos-referencia/([0-9]+)", "alteraPontoReferencia", 1},
        {"POST", "/api/produtos", "produto", 0},
        {"POST", "/api/pedidos", "pedido", 0},
        {"POST", "/api/pedidos/[0-9]+/itens", "itemPedido", 0},
        {"POST", "/api/tipos-veiculo", "tipoVeiculo", 0},
        {"POST", "/api/veiculos", "veiculo", 0},
        {"PUT", "/api/veiculos/([0-9]+)", "alteraVeiculo", 1},
        {"POST", "/api/viagens-faturadas", "viagemFaturada", 0},
        {"POST", "/api/viagens-faturadas/[0-9]+/entregas", "entrega", 0},
        {"POST", "/api/viagens-faturadas/[0-9]+/entregas/[0-9]+/notas-fiscais", "notaFiscal", 0},
        {"POST", "/api/viagens-faturadas/[0-9]+/entregas/[0-9]+/notas-fiscais/[0-9]+/itens", "itemNotaFiscal", 0},
        {"PUT", "/api/viagens-faturadas/[0-9]+/cancelar", "cancelamento", 0},
    };
    for (const Rota& rota : registros) {
        const QString padrao = QString::fromLatin1(rota.padrao);
        const QString tipo = QString::fromLatin1(rota.tipo);
        const int grupo = rota.grupoId;
        // The handler outlives this loop, so it keeps its own copies of the pattern, the kind and
        // the group.
        on(rota.verbo, padrao, [this, padrao, tipo, grupo](const Request& r) {
            int idEndereco = 0;
            // The pattern is matched a second time to get at the id: PUT /api/veiculos/42 gives
            // 42. Digits too large for an int give 0.
            if (grupo > 0)
                idEndereco =
                    QRegularExpression(QLatin1Char('^') + padrao + QLatin1Char('$')).match(r.path).captured(grupo).toInt();
            return responde(tipo, idEndereco);
        });
    }
    // Look-ups leave grupoId at 0 because their handler builds the key from the captures itself.
    static const Rota buscas[] = {
        {"GET", "/api/estados/([^/]+)/([^/]+)", "estado", 0},
        {"GET", "/api/estados/([0-9]+)/cidades/(.+)", "cidade", 0},
        {"GET", "/api/transportadoras/(.+)", "transportadora", 0},
        {"GET", "/api/viagens-faturadas/identificador/(.+)", "localizaViagem", 0},
        {"GET", "/api/viagens-faturadas/([0-9]+)/entregas/ponto-referencia/([0-9]*)", "localizaEntrega", 0},
    };
    for (const Rota& rota : buscas) {
        const QString padrao = QString::fromLatin1(rota.padrao);
        const QString tipo = QString::fromLatin1(rota.tipo);
        on(rota.verbo, padrao, [this, padrao, tipo](const Request& r) {
            // The key must come out just as conhece() was given it. "/api/estados/SP/BR" has two
            // captures and gives "SP/BR"; a carrier's path has one and gives that alone. The
            // delivery's point may be empty, so trip 12 without a point gives "12/".
            const QRegularExpressionMatch m = QRegularExpression(QLatin1Char('^') + padrao + QLatin1Char('$')).match(r.path);
            QString chave = m.captured(1);
            if (m.lastCapturedIndex() >= 2) chave += QLatin1Char('/') + m.captured(2);
            return localiza(tipo, chave);
        });
    }
}

// Each kind has its own queue, so scripting "pedido" leaves the replies of "produto" alone.
void RavexPeer::proximo(const QString& tipo, Resultado r) {
    std::lock_guard<std::mutex> trava(mutex_);
    proximos_[tipo].append(r);
}

// Kind and key are joined into one map key, such as "estado|SP/BR". Giving the same pair again
// replaces its id.
void RavexPeer::conhece(const QString& tipo, const QString& chave, int id) {
    std::lock_guard<std::mutex> trava(mutex_);
    conhecidos_[tipo + QLatin1Char('|') + chave] = id;
}

// Sets the counter without looking at ids already handed out, so going back to a lower number
// makes ids repeat.
void RavexPeer::proximoId(int id) {
    std::lock_guard<std::mutex> trava(mutex_);
    id_ = id;
}

// A scripted reply of the kind, when one is queued and it is not a plain success.
bool RavexPeer::roteiro(const QString& tipo, Reply& reply) {
    // The caller must already hold mutex_, as responde() and localiza() do; locking again here
    // would deadlock, since the mutex is not recursive.
    auto it = proximos_.find(tipo);
    if (it == proximos_.end() || it->isEmpty()) return false;
    // The entry leaves the queue even when the result is false. With Sucesso and Recusa queued,
    // the first request gets the normal reply and the second the refusal.
    switch (it->takeFirst()) {
        case Resultado::Sucesso:
            // Hands over to the normal reply, so a look-up still fails here when its record is not
            // known.
            return false;
        case Resultado::Recusa:
            reply = Reply::json(200, R"({"success":false,"message":"Registro recusado pela Ravex"})");
            return true;
        case Resultado::Falha400:
            reply = Reply::json(400, R"({"success":false,"message":"Requisição inválida"})");
            return true;
        case Resultado::Falha500:
            reply = Reply::json(500, R"({"success":false,"message":"Erro interno"})");
            return true;
        case Resultado::NaoJson:
            reply = Reply::text(200, "Serviço em manutenção");
            return true;
        case Resultado::IdInvalido:
            reply = Reply::json(200, R"({"success":true,"data":"abc"})");
            return true;
        // The id goes out as text in both "data" and "id". The caller returns this reply before
        // its own id_++, so the counter has to advance here: 5001 is sent and 5002 comes next.
        // Look-ups and updates scripted this way use up an id too.
        case Resultado::SucessoTexto:
            reply = Reply::json(200, "{\"success\":\"true\",\"data\":\"" + QByteArray::number(id_) + "\",\"id\":\"" +
                                         QByteArray::number(id_) + "\"}");
            ++id_;
            return true;
    }
    // Every enumerator returns inside the switch; this covers a value outside the enumeration.
    return false;
}

// The scripted reply comes first, then the kinds with a shape of their own, and last the plain
// registration. idEndereco matters only to the two updates that echo the id of their address.
Reply RavexPeer::responde(const QString& tipo, int idEndereco) {
    std::lock_guard<std::mutex> trava(mutex_);
    Reply reply;
    if (roteiro(tipo, reply)) return reply;
    if (tipo == QLatin1String("cancelamento"))
        return Reply::json(200, R"({"success":true,"data":null,"message":"Viagem cancelada"})");
    // The two updates differ in shape: a point answers its id inside an object, a vehicle as a
    // bare number.
    if (tipo == QLatin1String("alteraPontoReferencia"))
        return Reply::json(200, "{\"success\":true,\"data\":{\"id\":" + QByteArray::number(idEndereco) + "}}");
    if (tipo == QLatin1String("alteraVeiculo")) return Reply::json(200, sucesso(idEndereco));
    // The old value is sent and then raised, so registrations of any kind get 5001, 5002 and so on
    // from one counter.
    return Reply::json(200, sucesso(id_++));
}

// An unknown key is answered with status 200 and "success" false, so a client has to read the body
// to tell a miss from a hit. The id sent is the one given to conhece(), and the counter stays
// where it is.
Reply RavexPeer::localiza(const QString& tipo, const QString& chave) {
    std::lock_guard<std::mutex> trava(mutex_);
    Reply reply;
    if (roteiro(tipo, reply)) return reply;
    const auto it = conhecidos_.constFind(tipo + QLatin1Char('|') + chave);
    if (it == conhecidos_.constEnd()) return Reply::json(200, R"({"success":false,"message":"Registro não encontrado"})");
    return Reply::json(200, "{\"success\":true,\"data\":{\"id\":" + QByteArray::number(*it) + "}}");
}

bool RavexPeer::admit(const RawRequest& request, Reply& refusal) {
    // The grant is where a token is obtained, so it cannot be asked for one.
    if (request.logged.path == kToken) return true;
    std::lock_guard<std::mutex> trava(mutex_);
    // The token is read from the raw headers because the log carries it masked. The header name
    // matches in any case, but the scheme must be exactly "Bearer " with its space, the 7
    // characters that are cut off.
    for (const auto& [nome, valor] : request.headers)
        if (nome.compare("Authorization", Qt::CaseInsensitive) == 0 && valor.startsWith("Bearer ") &&
            tokens_.contains(QString::fromUtf8(valor.mid(7))))
            return true;
    refusal = Reply::json(401, R"({"success":false,"message":"Token inválido"})");
    return false;
}

void RavexPeer::maskBody(Request& request) const {
    // The right password (any, without one set) becomes "***", any other "***?": the grant tells
    // them apart, the log shows neither.
    for (auto& [nome, valor] : request.form)
        if (nome == QLatin1String("password"))
            valor = senha_.isEmpty() || valor == senha_ ? QStringLiteral("***") : QStringLiteral("***?");
    // The raw body is masked apart from the form, and here a wrong password becomes "***" as well.
    // The captured start or "&" is put back, so "username=a&password=b" becomes
    // "username=a&password=***", while a field whose name merely ends in "password" is left alone.
    static const QRegularExpression senha(QStringLiteral("(^|&)password=[^&]*"));
    request.body = QString::fromUtf8(request.body).replace(senha, QStringLiteral("\\1password=***")).toUtf8();
}

}  // namespace fakes
