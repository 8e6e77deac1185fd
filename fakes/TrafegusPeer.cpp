/*
 * Plays a registry and trip service from state the test sets beforehand. The constructor installs
 * the look-up, update and registration routes for each kind, then the two trip routes; admit
 * checks the credentials. The handlers and the setters share the maps and trip values under one
 * mutex. A registration does not add to the known records, so a later look-up finds only what
 * conhece stored.
 */
#include "fakes/TrafegusPeer.h"

#include <QRegularExpression>

namespace fakes {

const QStringList& TrafegusPeer::tipos() {
    static const QStringList t{QStringLiteral("veiculo"), QStringLiteral("motorista"), QStringLiteral("ajudante"),
                               QStringLiteral("transportador")};
    return t;
}

TrafegusPeer::TrafegusPeer(QByteArray appCode, QString usuario, QString senha) : appCode_(std::move(appCode)) {
    // User "u" with password "p" gives "Basic dTpw". Without a user the string stays empty, which
    // admit reads as no check.
    if (!usuario.isEmpty()) autorizacao_ = "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
    for (const QString& tipo : tipos()) {
        on("GET", QStringLiteral("/%1/(.*)").arg(tipo), [this, tipo](const Request& r) {
            // Skips both slashes and the kind: in "/veiculo/ABC1234" the key starts at 7 + 2 = 9.
            const QString chave = r.path.mid(tipo.size() + 2);
            std::lock_guard<std::mutex> trava(mutex_);
            const auto it = conhecidos_.constFind(tipo + QLatin1Char('/') + chave);
            if (it == conhecidos_.constEnd()) return Reply::json(200, R"({"codigo":"","mensagem":["Não encontrado"]})");
            return Reply::json(200, QByteArrayLiteral("{\"codigo\":\"") + QByteArray::number(*it) + "\"}");
        });
        // The update of a known record answers its code; an unknown one is not found.
        on("PUT", QStringLiteral("/%1/(.*)").arg(tipo), [this, tipo](const Request& r) {
            const QString chave = r.path.mid(tipo.size() + 2);
            std::lock_guard<std::mutex> trava(mutex_);
            int codigo = 0;
            // The reference may be the key or the code: with "veiculo/ABC1234" stored as 12, both
            // "ABC1234" and "12" find it. The slash in the prefix keeps the code match within one
            // kind. The loop runs to the end, so the last match in key order wins, and a code of 0
            // or less counts as not found.
            for (auto it = conhecidos_.constBegin(); it != conhecidos_.constEnd(); ++it)
                if (it.key() == tipo + QLatin1Char('/') + chave ||
                    (it.key().startsWith(tipo + QLatin1Char('/')) && QString::number(*it) == chave))
                    codigo = *it;
            if (codigo <= 0) return Reply::json(404, R"({"mensagem":["Não encontrado"]})");
            const QByteArray membro = tipo == QLatin1String("ajudante") ? "codigo_embarcador" : "codigo";
            return Reply::json(200, "{\"" + membro + "\":\"" + QByteArray::number(codigo) + "\"}");
        });
        on("POST", QStringLiteral("/%1").arg(tipo), [this, tipo](const Request&) {
            std::lock_guard<std::mutex> trava(mutex_);
            // take removes the code, so each scripted one serves a single registration. With none
            // pending it yields 0, which is the refusal below; a second registra before the post
            // replaces the first.
            const int codigo = proximos_.take(tipo);
            if (codigo <= 0) return Reply::json(200, R"({"error":"Cadastro recusado"})");
            const QByteArray membro = tipo == QLatin1String("ajudante") ? "codigo_embarcador" : "codigo_" + tipo.toUtf8();
            return Reply::json(200, "{\"" + membro + "\":\"" + QByteArray::number(codigo) + "\"}");
        });
    }
    on("POST", QStringLiteral("/viagem"), [this](const Request&) {
        std::lock_guard<std::mutex> trava(mutex_);
        // Unlike a registration code, the trip code is not used up: it answers each post until
        // viagem changes it.
        if (viagem_ <= 0) return Reply::json(200, R"({"mensagem":["Viagem sem notas fiscais"]})");
        return Reply::json(200, QByteArrayLiteral("{\"viagem\":[{\"cod_viagem\":\"") + QByteArray::number(viagem_) + "\"}]}");
    });
    on("PUT", QStringLiteral("/viagem/[0-9]+/status"), [this](const Request&) {
        std::lock_guard<std::mutex> trava(mutex_);
        return Reply::json(statusViagem_, R"({"mensagem":["Status alterado"]})");
    });
}

void TrafegusPeer::conhece(const QString& tipo, const QString& chave, int codigo) {
    std::lock_guard<std::mutex> trava(mutex_);
    conhecidos_[tipo + QLatin1Char('/') + chave] = codigo;
}

void TrafegusPeer::registra(const QString& tipo, int codigo) {
    std::lock_guard<std::mutex> trava(mutex_);
    proximos_[tipo] = codigo;
}

void TrafegusPeer::viagem(int codigo) {
    std::lock_guard<std::mutex> trava(mutex_);
    viagem_ = codigo;
}

void TrafegusPeer::statusViagem(int status) {
    std::lock_guard<std::mutex> trava(mutex_);
    statusViagem_ = status;
}

bool TrafegusPeer::admit(const RawRequest& request, Reply& refusal) {
    // An empty application code refuses every request, even one that sends the header empty.
    if (appCode_.isEmpty() || request.logged.header("X-App-Trafegus") != appCode_) {
        refusal = Reply::json(401, R"({"mensagem":["Aplicação não autorizada"]})");
        return false;
    }
    if (autorizacao_.isEmpty()) return true;
    // Reads the raw headers because the logged copy has its credentials masked. The name matches
    // in any case, the value only exactly.
    for (const auto& [nome, valor] : request.headers)
        if (nome.compare("Authorization", Qt::CaseInsensitive) == 0 && valor == autorizacao_) return true;
    refusal = Reply::json(401, R"({"mensagem":["Usuário ou senha inválidos"]})");
    return false;
}

}  // namespace fakes
