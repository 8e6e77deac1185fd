/*
 * Sends a JSON document to a web service whose address and credentials come from the database, and
 * records the outcome in a log table when the resource is configured there. The constructor
 * prepares the three queries, hooks their events and logs in last, on a separately named
 * connection. RequestJson is the main path: it finds the API, sends the request, checks the reply
 * and calls GravaLogIntegracao on success as well as from its error handlers. The queries and the
 * HTTP client are members reopened or reset by each call, so one object handles one call at a
 * time.
 */
#include "integrations/rest/Webhooks_API_Conn.h"

#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"

#include <atomic>

namespace {

using integracao::TTipoOperacao;

// Datasets find their connection by name, so two live objects need different names. The atomic
// counter gives Conexao_Webhooks_1, then Conexao_Webhooks_2, and does not reuse a number while the
// program runs.
QString nomeUnico() {
    static std::atomic<int> proximo{1};
    return QStringLiteral("Conexao_Webhooks_%1").arg(proximo++);
}

// What the reply is read with: a Portuguese "mensagem" stands for "message".
QString mensagemDaResposta(const net::Json& resposta) {
    // With both members present "message" wins.
    if (resposta.contains("message")) return net::memberText(resposta, "message");
    return net::memberText(resposta, "mensagem");
}

// Raised by RequestJson when a reply lacks the expected words; it is also logged as
// mensagem_retorno, beside the untouched reply.
const QString kForaDoPadrao = QStringLiteral(
    "Atenção Json fora do padrão esperado pelo Kalvetor ERP! Campos esperados: status e message, por favor verifique!");

// The first column of the first row of a query on Data_Base, `padrao` without a row.
QString primeiroTexto(const QStringList& linhas, const QList<QPair<QString, core::Variant>>& valores, const QString& padrao) {
    consultas::Consulta q(QString(), linhas);
    for (const auto& [nome, valor] : valores) q.ParamByName(nome).setValue(valor);
    q.Open();
    // `padrao` covers only the absence of a row: a row whose first column is null gives that
    // column's text instead.
    return q.IsEmpty() ? padrao : q.Fields(0).AsString();
}

}  // namespace

TConexao::TConexao(QObject* owner) : QObject(owner), Conexao(nomeUnico()) {
    setObjectName(QStringLiteral("Conexao"));
    // Read from the already named connection and given to all three queries, so they run in this
    // object's session and not in the main one.
    const QString base = Conexao.DatabaseName();
    TDadosAPI.setName(QStringLiteral("TDadosAPI"));
    TDadosAPI.setDatabaseName(base);
    // The lines of LinhasUrlApi must supply the url and usuario columns, which RequestJson reads
    // and this list does not name. Only the column side is upper-cased in the condition, so the
    // parameter has to arrive in upper case.
    TDadosAPI.SQL().setLines(QStringList{QStringLiteral("select api.id_integracao_api,"), QStringLiteral("       api.nome,")} +
                             integracao::LinhasUrlApi() + QStringList{
        QStringLiteral("       trim(api.senha) senha"),
        QStringLiteral("  from palun_mat.integracao_api api"),
        QStringLiteral(" where UPPER(nome) = :nome_api"),
    });

    // One resource of the API the name resolved to, its service compared exactly.
    TIntegracaoRecurso.setName(QStringLiteral("TIntegracaoRecurso"));
    TIntegracaoRecurso.setDatabaseName(base);
    // The conditions follow LinhasColunasRecurso directly, so those lines must end with the table
    // under the alias r. Letter case does not matter for either name, and among duplicates the
    // lowest id is taken.
    TIntegracaoRecurso.SQL().setLines(integracao::LinhasColunasRecurso() + QStringList{
        QStringLiteral(" where r.id_integracao_api = :id_integracao_api"),
        QStringLiteral("   and upper(r.nome_recurso) = upper( :nome_recurso )"),
        QStringLiteral("   and upper(r.stored_procedure) = upper( :stored_procedure )"),
        QStringLiteral(" order by r.id_integracao_recurso"),
        QStringLiteral(" fetch first 1 rows only"),
    });
    Upd_IntegracaoRecurso.ModifySQL().setLines({
        QStringLiteral("update palun_mat.integracao_recurso"),
        QStringLiteral("   set ponteiro_integracao = :ponteiro_integracao,"),
        QStringLiteral("       ultima_mensagem     = :ultima_mensagem"),
        QStringLiteral(" where id_integracao_recurso = :old_id_integracao_recurso"),
    });
    TIntegracaoRecurso.setUpdateObject(&Upd_IntegracaoRecurso);
    // With cached updates a Post changes only the cache; the AfterPost handler below is what
    // carries the row to the database.
    TIntegracaoRecurso.setCachedUpdates(true);
    TIntegracaoRecurso.AfterPost = [this](db::DataSet& d) { TIntegracaoRecursoAfterPost(d); };

    TIntegracaoLog.setName(QStringLiteral("TIntegracaoLog"));
    TIntegracaoLog.setDatabaseName(base);
    // Selects the still pending rows (resolve_integracao = 1) of one resource, operation and key
    // that are older than the log id being written.
    TIntegracaoLog.SQL().setLines({
        QStringLiteral("select il.id_integracao_log, il.id_integracao_recurso, il.timestamp_log, il.identificador,"),
        QStringLiteral("       il.chave, il.situacao, il.json_envio, il.json_retorno, il.mensagem_retorno,"),
        QStringLiteral("       il.resolve_integracao, il.id_resolve_integracao"),
        QStringLiteral("  from palun_mat.integracao_log il"),
        QStringLiteral(" where il.id_integracao_recurso = :id_integracao_recurso"),
        QStringLiteral("   and il.id_integracao_log     < :id_integracao_log"),
        QStringLiteral("   and il.identificador         = :identificador"),
        QStringLiteral("   and il.resolve_integracao    = 1"),
        QStringLiteral("   and il.chave                 = :chave"),
        QStringLiteral(" order by il.id_integracao_log"),
    });
    Upd_IntegracaoLog.InsertSQL().setLines({
        QStringLiteral("insert into palun_mat.integracao_log"),
        QStringLiteral("  (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,"),
        QStringLiteral("   json_envio, json_retorno, mensagem_retorno, resolve_integracao, id_resolve_integracao)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_integracao_log, :id_integracao_recurso, :timestamp_log, :identificador, :chave, :situacao,"),
        QStringLiteral("   :json_envio, :json_retorno, :mensagem_retorno, :resolve_integracao, :id_resolve_integracao)"),
    });
    // Only the two resolution columns are written, so superseding an old row leaves its JSON,
    // situation and timestamp as first recorded.
    Upd_IntegracaoLog.ModifySQL().setLines({
        QStringLiteral("update palun_mat.integracao_log"),
        QStringLiteral("   set resolve_integracao    = :resolve_integracao,"),
        QStringLiteral("       id_resolve_integracao = :id_resolve_integracao"),
        QStringLiteral(" where id_integracao_log = :old_id_integracao_log"),
    });
    TIntegracaoLog.setUpdateObject(&Upd_IntegracaoLog);
    TIntegracaoLog.setCachedUpdates(true);
    TIntegracaoLog.AfterPost = [this](db::DataSet& d) { TIntegracaoLogAfterPost(d); };

    // Must be set before DataModuleCreate, whose Open fires this event; otherwise the first
    // session would work without the role.
    Conexao.AfterConnect = [this](db::Database& d) { ConexaoAfterConnect(d); };
    DataModuleCreate();
}

TConexao::~TConexao() {
    // The handler captures this object, so it is detached before the connection is closed and the
    // members are destroyed.
    Conexao.AfterConnect = nullptr;
    Conexao.Close();
}

void TConexao::DataModuleCreate() {
    const db::Database& principal = BaseDeDados();
    // The login is copied from the main connection at construction; a later change there does not
    // reach this object.
    Conexao.setParams({
        QStringLiteral("SERVER NAME=") + principal.paramValue(QStringLiteral("SERVER NAME")),
        QStringLiteral("USER NAME=") + principal.paramValue(QStringLiteral("USER NAME")),
        QStringLiteral("PASSWORD=") + principal.paramValue(QStringLiteral("PASSWORD")),
    });
    Conexao.Open();
}

// Hooked to the connect event instead of being called after Open, because an enabled role belongs
// to the session and a reconnect needs it again.
void TConexao::ConexaoAfterConnect(db::Database& database) { TDataModule_Library::HabilitaFuncao(database.connection()); }

void TConexao::TIntegracaoRecursoAfterPost(db::DataSet& dataSet) {
    dataSet.ApplyUpdates();
    dataSet.CommitUpdates();
}

// Runs once per Post, so a call that supersedes two rows comes through here three times: two
// updates and one insert.
void TConexao::TIntegracaoLogAfterPost(db::DataSet& dataSet) {
    dataSet.ApplyUpdates();
    dataSet.CommitUpdates();
}

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) {
    return RecursoIntegracaoConfigurado(ANomeApi, ANomeRecurso);
}

// Matches APIs whose name contains ANomeApi, a looser test than the whole-name comparison in
// RequestJson. Without a row the resource name itself is returned and then serves as the service
// path.
QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) {
    return primeiroTexto({QStringLiteral("select ir.stored_procedure Servico"),
                          QStringLiteral(" from palun_mat.integracao_recurso ir"),
                          QStringLiteral(" ,    palun_mat.integracao_api     ia"),
                          QStringLiteral("where upper(ir.nome_recurso) = upper(:NomeRecurso)"),
                          QStringLiteral("  and ir.id_integracao_api   = ia.id_integracao_api"),
                          QStringLiteral("  and upper(ia.nome)         like ('%'||upper(:nomeApi)||'%')"),
                          QStringLiteral("  and ia.url                 is not null")},
                         {{QStringLiteral("NomeRecurso"), ANomeRecurso}, {QStringLiteral("nomeApi"), ANomeApi}}, ANomeRecurso);
}

QString TConexao::RetornaOperacao(const QString& AOperacao) { return integracao::RetornaOperacao(AOperacao); }

net::Json TConexao::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao) {
    return integracao::RetornaHeadJson(ADocumento, AOperacao, Aid_integracao);
}

// The reverse lookup of RetornaNomeServico, but bound to one API id. When several resources share
// the service, the lowest id decides, as in the query of TIntegracaoRecurso.
QString TConexao::RetornaNomeRecurso(double AIdApi, const QString& AServico) {
    return primeiroTexto({QStringLiteral("select ir.nome_recurso Recurso"),
                          QStringLiteral(" from palun_mat.integracao_recurso ir"),
                          QStringLiteral(" ,    palun_mat.integracao_api     ia"),
                          QStringLiteral("where upper(ir.stored_procedure) = upper(:NomeServico)"),
                          QStringLiteral("  and ir.id_integracao_api   = ia.id_integracao_api"),
                          QStringLiteral("  and ia.id_integracao_api   = :id_integracao_api"),
                          QStringLiteral("  and ia.url                 is not null"),
                          QStringLiteral("order by ir.id_integracao_recurso")},
                         {{QStringLiteral("NomeServico"), AServico}, {QStringLiteral("id_integracao_api"), AIdApi}}, AServico);
}

// Finds the resource, draws the new log id, closes the earlier pending rows with it, adds the new
// row and, when nothing was pending, stamps the resource. Each Post is written at once by the
// AfterPost handlers.
void TConexao::GravaLogIntegracao(const QString& AServico, TTipoOperacao tipo, const QString& prefixo, double idApi,
                                  int statusCode, const QString& chave, const QString& jsonEnvio,
                                  const QString& jsonRetorno, const QString& mensagem) {
    const QString identificador = integracao::IdentificadorOperacao(prefixo, tipo);
    const integracao::TSituacaoIntegracao situacao = integracao::SituacaoDoStatus(statusCode);
    // Tests for null, not empty: the default argument puts the reply in both columns, while an
    // empty but non-null message is stored as it is.
    const QString mensagemRetorno = mensagem.isNull() ? jsonRetorno : mensagem;

    TIntegracaoRecurso.Close();
    TIntegracaoRecurso.ParamByName(QStringLiteral("id_integracao_api")).setAsFloat(idApi);
    TIntegracaoRecurso.ParamByName(QStringLiteral("nome_recurso")).setAsString(RetornaNomeRecurso(idApi, AServico));
    TIntegracaoRecurso.ParamByName(QStringLiteral("stored_procedure")).setAsString(AServico.toUpper());
    TIntegracaoRecurso.Open();
    // A service without a configured resource leaves no log row and raises nothing, so the HTTP
    // result still reaches the caller.
    if (TIntegracaoRecurso.IsEmpty()) return;
    const double idRecurso = TIntegracaoRecurso.FieldByName(QStringLiteral("id_integracao_recurso")).AsFloat();

    // Drawn before the insert because the older rows must point to it and the select uses it as
    // its upper bound.
    const double idLog = ProximaSequencia(QStringLiteral("palun_mat.sq_integracao_log"));

    // Earlier pending calls of the same resource, operation and key are superseded by this one.
    TIntegracaoLog.Close();
    TIntegracaoLog.ParamByName(QStringLiteral("id_integracao_recurso")).setAsFloat(idRecurso);
    TIntegracaoLog.ParamByName(QStringLiteral("id_integracao_log")).setAsFloat(idLog);
    TIntegracaoLog.ParamByName(QStringLiteral("identificador")).setAsString(identificador);
    TIntegracaoLog.ParamByName(QStringLiteral("chave")).setAsString(chave);
    TIntegracaoLog.Open();
    int superados = 0;
    // With pending rows 40 and 41 and idLog 57, both get id_resolve_integracao 57 and
    // resolve_integracao 0, so the next call no longer selects them.
    for (TIntegracaoLog.First(); !TIntegracaoLog.Eof(); TIntegracaoLog.Next()) {
        TIntegracaoLog.Edit();
        TIntegracaoLog.FieldByName(QStringLiteral("id_resolve_integracao")).setAsFloat(idLog);
        TIntegracaoLog.FieldByName(QStringLiteral("resolve_integracao")).setAsInteger(0);
        TIntegracaoLog.Post();
        ++superados;
    }

    TIntegracaoLog.Append();
    TIntegracaoLog.FieldByName(QStringLiteral("id_integracao_log")).setAsFloat(idLog);
    TIntegracaoLog.FieldByName(QStringLiteral("id_integracao_recurso")).setAsFloat(idRecurso);
    TIntegracaoLog.FieldByName(QStringLiteral("timestamp_log")).setAsString(integracao::CarimboLog());
    TIntegracaoLog.FieldByName(QStringLiteral("identificador")).setAsString(identificador);
    TIntegracaoLog.FieldByName(QStringLiteral("chave")).setAsString(chave);
    TIntegracaoLog.FieldByName(QStringLiteral("situacao")).setAsString(situacao.situacao);
    TIntegracaoLog.FieldByName(QStringLiteral("json_envio")).setAsString(jsonEnvio);
    TIntegracaoLog.FieldByName(QStringLiteral("json_retorno")).setAsString(jsonRetorno);
    TIntegracaoLog.FieldByName(QStringLiteral("mensagem_retorno")).setAsString(mensagemRetorno);
    // This is the column the next call with the same key searches for 1, so the value decides
    // whether that call will supersede this row.
    TIntegracaoLog.FieldByName(QStringLiteral("resolve_integracao")).setAsInteger(situacao.pendente);
    TIntegracaoLog.Post();

    // A call that settles earlier pending rows leaves the resource's stamp and last message alone;
    // only one that superseded nothing moves them.
    if (superados == 0) {
        TIntegracaoRecurso.Edit();
        TIntegracaoRecurso.FieldByName(QStringLiteral("ponteiro_integracao")).setAsString(integracao::CarimboLog());
        TIntegracaoRecurso.FieldByName(QStringLiteral("ultima_mensagem")).setAsString(situacao.ultimaMensagem);
        TIntegracaoRecurso.Post();
    }
}

// AOperacao chooses the HTTP verb and AMetodoLog the operation written to the log; they may
// differ, as when a deletion is sent as an "I" document. HTTP error statuses come back as the
// returned text, while connection failures, malformed replies and, with AJsonRetorno "N", a status
// other than "OK" are raised as core::Exception.
QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const net::Json& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno) {
    const QByteArray corpo = net::dump(AJson);
    const QString envio = QString::fromUtf8(corpo);
    const TTipoOperacao verbo = integracao::RetornaTipoOperacao(AOperacao);
    const TTipoOperacao metodoLog = integracao::RetornaTipoOperacao(AMetodoLog);

    TDadosAPI.Close();
    TDadosAPI.ParamByName(QStringLiteral("nome_api")).setAsString(ANomeApi.toUpper());
    TDadosAPI.Open();
    // Leaves before anything is sent: no log row is written and AStatusCode keeps the value the
    // caller gave it.
    if (TDadosAPI.IsEmpty() || TDadosAPI.FieldByName(QStringLiteral("url")).IsNull())
        return QString::fromUtf8(net::dump(integracao::RetornaJsonErro(QStringLiteral("URL API não informado."))));
    const double idApi = TDadosAPI.FieldByName(QStringLiteral("id_integracao_api")).AsFloat();

    // Set on every call because the client is shared and the previous call may have used another
    // API.
    idHTTP.setBasicAuth(TDadosAPI.FieldByName(QStringLiteral("usuario")).AsString(),
                        TDadosAPI.FieldByName(QStringLiteral("senha")).AsString());
    idHTTP.setAccept("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    idHTTP.setUserAgent("Mozilla/3.0 (compatible; Indy Library)");
    // Redirects are not followed, so the document and the credentials are not carried on to
    // another address.
    idHTTP.setFollowRedirects(false);

    net::HttpRequest pedido;
    pedido.method = integracao::VerboOperacao(verbo);
    pedido.url = TDadosAPI.FieldByName(QStringLiteral("url")).AsString() + QLatin1Char('/') + AServico;
    pedido.body = corpo;
    pedido.contentType = "application/json; charset=UTF-8";
    // Sends error statuses to the EHttpStatus handler, so the lines after send deal only with
    // accepted replies.
    pedido.raiseForStatus = true;

    QString guardada;  // the reply kept aside when it is out of pattern
    bool foraDoPadrao = false;
    try {
        const net::HttpReply resposta = idHTTP.send(pedido);
        AStatusCode = resposta.status;
        const QString texto = QString::fromUtf8(resposta.body);
        // The raw text is searched, not the parsed members, so the words count wherever they
        // stand: {"status":"OK","message":""} passes even though its message is empty.
        const bool temMensagem = texto.contains(QLatin1String("message")) || texto.contains(QLatin1String("\"mensagem\""));
        if (!texto.contains(QLatin1String("status")) || !temMensagem) {
            guardada = texto;
            foraDoPadrao = true;
            // Caught further down in this same method; the flag makes that handler log the
            // server's reply instead of an error document built here.
            throw core::Exception(kForaDoPadrao);
        }
        // The reply is logged as it came; "mensagem" only stands for "message" when read.
        GravaLogIntegracao(AServico, metodoLog, QString(), idApi, AStatusCode, Aid_integracao, envio, texto);
        // Any value but "N" gives the caller the whole reply, whatever its status says; "N"
        // reduces it to "OK" or an exception.
        if (AJsonRetorno != QLatin1String("N")) return texto;
        const net::Json json = net::parseObject(resposta.body);
        if (!json.contains("status")) return texto;
        const QString status = net::memberText(json, "status");
        // The call is already logged under its HTTP status. This exception reaches the general
        // handler, which adds a second row with kStatusErro and supersedes the first if that was
        // pending.
        if (status != QLatin1String("OK")) throw core::Exception(mensagemDaResposta(json));
        return status;
    } catch (const net::EHttpStatus& e) {
        AStatusCode = e.code();
        const QString corpoErro = QString::fromUtf8(e.body());
        // Only a 403 with a blank body gets a text made here, so that the caller has something to
        // show; other bodies pass unchanged.
        const QString resultado =
            e.code() == 403 && corpoErro.trimmed().isEmpty()
                ? QString::fromUtf8(net::dump(integracao::RetornaJsonErro(QStringLiteral("403 : Permissão negada"))))
                : corpoErro;
        // The server's own text is what tells the user and the support what went wrong: kept in the log.
        GravaLogIntegracao(AServico, metodoLog, QString(), idApi, AStatusCode, Aid_integracao, envio, corpoErro);
        return resultado;
    } catch (const std::exception& e) {
        // Both casts may give null: the first singles out connection failures, the second gives
        // access to the QString message.
        const auto* conexao = dynamic_cast<const net::EHttpConnection*>(&e);
        const auto* nosso = dynamic_cast<const core::Exception*>(&e);
        const QString mensagem = nosso ? nosso->Message() : QString::fromUtf8(e.what());
        const QString resultado =
            foraDoPadrao ? guardada : QString::fromUtf8(net::dump(integracao::RetornaJsonErro(mensagem)));
        // A refused connection gets its own status in the log. AStatusCode is not set here, so
        // without a reply it still holds the caller's value.
        const int status = conexao && conexao->kind() == net::EHttpConnection::Kind::Refused
                               ? integracao::kStatusConexaoRecusada
                               : integracao::kStatusErro;
        // Out of pattern, json_retorno keeps the server's reply and mensagem_retorno the
        // explanation; otherwise both hold the error document.
        GravaLogIntegracao(AServico, metodoLog, QString(), idApi, status, Aid_integracao, envio, resultado,
                           foraDoPadrao ? mensagem : resultado);
        // Whatever the original type, callers receive a core::Exception, and only after the row is
        // logged.
        throw core::Exception(mensagem);
    }
}
