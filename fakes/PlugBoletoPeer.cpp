/*
 * Plays a boleto service in memory: a boleto is registered, consulted by id, sent to print in a
 * lot and fetched as a PDF. Registering makes the id that the consult looks up, and printing makes
 * the protocol that the download needs, so the calls build on one another through situacoes_ and
 * protocolos_. The handlers and the test's accessors share these under m_. admit checks three
 * headers, and situacao and proximoRegistro let a test script other outcomes.
 */
#include "fakes/PlugBoletoPeer.h"

#include <nlohmann/json.hpp>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps keys in the order they were added, so the replies are written in the order
// the code builds them.
QByteArray texto(const Json& j) { return QByteArray::fromStdString(j.dump()); }

}  // namespace

PlugBoletoPeer::PlugBoletoPeer(QString cnpjSh, QString token, QString cnpjCedente)
    : cnpjSh_(std::move(cnpjSh)), token_(std::move(token)), cnpjCedente_(std::move(cnpjCedente)) {
    on("POST", QStringLiteral("/api/v1/boletos/lote"), [this](const Request& r) { return registra(r); });
    on("GET", QStringLiteral("/api/v1/boletos"), [this](const Request& r) { return consulta(r); });
    on("POST", QStringLiteral("/api/v1/boletos/impressao/lote"), [this](const Request& r) { return imprime(r); });
    on("GET", QStringLiteral("/api/v1/boletos/impressao/lote/[^/]+"), [this](const Request& r) { return baixa(r); });
}

// The three headers must all equal the values given to the constructor; names match in any case,
// values exactly. A missing header reads as empty, and each refusal is counted in recusados_.
bool PlugBoletoPeer::admit(const RawRequest& request, Reply& refusal) {
    auto valor = [&](const char* nome) {
        for (const auto& [n, v] : request.headers)
            if (n.compare(nome, Qt::CaseInsensitive) == 0) return QString::fromUtf8(v);
        return QString();
    };
    if (valor("cnpj-sh") == cnpjSh_ && valor("token-sh") == token_ && valor("cnpj-cedente") == cnpjCedente_) return true;
    ++recusados_;
    refusal = Reply::json(401, R"({"_status":"erro","_mensagem":"Não autorizado"})");
    return false;
}

void PlugBoletoPeer::proximoRegistro(int status, const QByteArray& corpo) {
    queue("POST", QStringLiteral("/api/v1/boletos/lote"), Reply::json(status, corpo));
}

// The outer "_status" stays "sucesso" although the boleto failed: the error is in "_falha" and
// "_sucesso" is empty, in the same envelope that registra answers. A client has to look at both
// lists.
QByteArray PlugBoletoPeer::falhaRegistro(const QString& erro) {
    Json erros = Json::object();
    erros["titulo"] = erro.toStdString();
    Json falha = Json::object();
    falha["_erro"] = Json::object();
    falha["_erro"]["erros"] = erros;
    Json dados = Json::object();
    dados["_sucesso"] = Json::array();
    dados["_falha"] = Json::array();
    dados["_falha"].push_back(falha);
    Json j = Json::object();
    j["_status"] = "sucesso";
    j["_dados"] = dados;
    return texto(j);
}

// Adds the id if it is new, so consulta can answer for a boleto that was not registered here.
void PlugBoletoPeer::situacao(const QString& id, const QString& s, const QString& motivo) {
    std::lock_guard<std::mutex> l(m_);
    situacoes_[id] = {s, motivo};
}

QStringList PlugBoletoPeer::registrados() const {
    std::lock_guard<std::mutex> l(m_);
    return registrados_;
}

QList<QStringList> PlugBoletoPeer::impressoes() const {
    std::lock_guard<std::mutex> l(m_);
    return impressoes_;
}

Reply PlugBoletoPeer::registra(const Request& r) {
    // With exceptions off, a bad text gives a discarded value, which is no array, so it falls into
    // the same 400 as a wrong shape.
    const Json corpo = Json::parse(r.body.toStdString(), nullptr, false);
    if (!corpo.is_array() || corpo.size() != 1 || !corpo[0].is_object())
        return Reply::json(400, R"({"_status":"erro","_mensagem":"Corpo inválido"})");
    std::lock_guard<std::mutex> l(m_);
    // The number is the count so far plus one, padded to six digits: the first is "PB000001", the
    // twelfth "PB000012". Count and append stay under one lock so that two requests can't get the
    // same id.
    const QString id = QStringLiteral("PB%1").arg(registrados_.size() + 1, 6, 10, QLatin1Char('0'));
    registrados_ << id;
    // The boleto is stored as EMITIDO while the reply says SALVO, so the next consult already
    // shows it moved on. This replaces a situation set for the id before, so a scripted one must
    // be set after registering.
    situacoes_.insert(id, {QStringLiteral("EMITIDO"), QString()});
    Json sucesso = Json::object();
    sucesso["idintegracao"] = id.toStdString();
    sucesso["situacao"] = "SALVO";
    Json dados = Json::object();
    dados["_sucesso"] = Json::array();
    dados["_sucesso"].push_back(sucesso);
    dados["_falha"] = Json::array();
    Json j = Json::object();
    j["_status"] = "sucesso";
    j["_dados"] = dados;
    return Reply::json(200, texto(j));
}

// Takes a list such as "IdIntegracao=PB000001,PB000002", split at the commas. If the parameter is
// repeated the last one counts, and without it the list is empty.
Reply PlugBoletoPeer::consulta(const Request& r) {
    QStringList ids;
    for (const QString& par : r.query.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        if (par.startsWith(QLatin1String("IdIntegracao="), Qt::CaseInsensitive))
            ids = par.mid(int(qstrlen("IdIntegracao="))).split(QLatin1Char(','), Qt::SkipEmptyParts);
    Json dados = Json::array();
    std::lock_guard<std::mutex> l(m_);
    for (const QString& id : ids) {
        // Unknown ids are left out of "_dados" rather than refused, so the reply may hold fewer
        // boletos than were asked for, or none. The test also keeps the lookup below from adding
        // an entry.
        if (!situacoes_.contains(id)) continue;
        const auto& [s, motivo] = situacoes_[id];
        Json b = Json::object();
        b["idintegracao"] = id.toStdString();
        b["situacao"] = s.toStdString();
        b["motivo"] = motivo.toStdString();
        dados.push_back(b);
    }
    Json j = Json::object();
    j["_status"] = "sucesso";
    j["_dados"] = dados;
    return Reply::json(200, texto(j));
}

Reply PlugBoletoPeer::imprime(const Request& r) {
    const Json corpo = Json::parse(r.body.toStdString(), nullptr, false);
    if (!corpo.is_object() || !corpo.contains("Boletos") || !corpo["Boletos"].is_array())
        return Reply::json(400, R"({"_status":"erro","_mensagem":"Corpo inválido"})");
    QStringList ids;
    // An id that is not a string is kept as its JSON text, so the number 12 becomes "12".
    for (const Json& b : corpo["Boletos"]) ids << QString::fromStdString(b.is_string() ? b.get<std::string>() : b.dump());
    std::lock_guard<std::mutex> l(m_);
    // The lot is recorded before the failure test, so failed prints count in the protocol number:
    // if the first lot fails, the second gets "PROT2".
    impressoes_ << ids;
    if (falha_) return Reply::json(200, R"({"_status":"erro","_dados":{"situacao":"FALHA"}})");
    const QString protocolo = QStringLiteral("PROT%1").arg(impressoes_.size());
    protocolos_[protocolo] = ids;
    Json j = Json::object();
    j["_status"] = "sucesso";
    j["_dados"] = Json::object();
    j["_dados"]["protocolo"] = protocolo.toStdString();
    return Reply::json(200, texto(j));
}

Reply PlugBoletoPeer::baixa(const Request& r) {
    const QString protocolo = r.path.section(QLatin1Char('/'), -1);
    std::lock_guard<std::mutex> l(m_);
    if (!protocolos_.contains(protocolo)) return Reply::json(404, R"({"_status":"erro","_mensagem":"Protocolo não encontrado"})");
    // The delay is one counter for all protocols: at 2, the next two downloads answer 202 and the
    // third gets the PDF. An unknown protocol is refused above and uses none of it.
    if (atrasos_ > 0) {
        --atrasos_;
        return Reply::json(202, R"({"_status":"processando"})");
    }
    // The content is a short text between PDF markers, not a page to show. It lists the lot's ids,
    // so a test can tell which boletos the download belongs to.
    return Reply{200, "%PDF-1.4\n% boletos " + protocolos_[protocolo].join(QLatin1Char(',')).toUtf8() + "\n%%EOF\n", "application/pdf", {}};
}

}  // namespace fakes
