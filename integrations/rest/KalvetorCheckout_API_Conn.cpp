/*
 * Sends a JSON request to an API configured in the database and logs the outcome there.
 * RequestJson reads the API's address and credentials, sends the body and hands both texts and the
 * status to GravaLogIntegracao, which finds the resource and writes the log row. The queries, the
 * sequence and the log share one connection, opened on demand by conexao(), which therefore has to
 * run before any of them is used. The queries and the HTTP client are members reused from call to
 * call, so each use closes or resets them first.
 */
#include "integrations/rest/KalvetorCheckout_API_Conn.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/net/TransportPolicy.h"

#include <QDateTime>
#include <QUrl>

#include <atomic>

namespace {

// The queries are tied to their connection by this name, so two clients alive at once must not
// have the same one. The counter is atomic, which keeps the names distinct even when clients are
// created on different threads.
QString nomeUnicoCheckout() {
    static std::atomic<int> proximo{1};
    return QStringLiteral("KalvetorCheckoutConn_%1").arg(proximo++);
}

const QString kSemConexao = QStringLiteral("Não foi possível conectar ao banco de dados.");

// Plain http only for the local fakes; anything else must be TLS (verified by the client).
bool enderecoPermitido(const QString& url) { return net::secretTransport(url, false) != net::SecretTransport::Refused; }

// The library's own exceptions carry their text as a QString, which is taken directly. Any other
// exception only has the bytes of what(), read here as UTF-8.
QString erroCalculado(const std::exception& e) {
    if (const auto* nosso = dynamic_cast<const core::Exception*>(&e)) return nosso->Message();
    return QString::fromUtf8(e.what());
}

}  // namespace

TKalvetorCheckoutConn::TKalvetorCheckoutConn(QObject* owner) : QObject(owner), FDConnection(nomeUnicoCheckout()) {
    setObjectName(QStringLiteral("KalvetorCheckoutConn"));
    // Both queries are given the connection's generated name, so they run on this object's own
    // log-in and not on the one the rest of the program uses.
    const QString base = FDConnection.DatabaseName();
    TDadosAPI.setName(QStringLiteral("TDadosAPI"));
    TDadosAPI.setDatabaseName(base);
    TDadosAPI.SQL().setLines(QStringList{QStringLiteral("select api.id_integracao_api,"), QStringLiteral("       api.nome,")} +
                             integracao::LinhasUrlApi() + QStringList{
        QStringLiteral("       trim(api.senha) senha,"),
        QStringLiteral("       trim(api.token) token"),
        QStringLiteral("  from palun_mat.integracao_api api"),
        QStringLiteral(" where api.id_integracao_api = :id_integracao_api"),
    });
    // The name is compared without regard to case, so several rows may match. The order and the
    // one-row limit make the lowest id the one that is logged against.
    TIntegracaoRecurso.setName(QStringLiteral("TIntegracaoRecurso"));
    TIntegracaoRecurso.setDatabaseName(base);
    TIntegracaoRecurso.SQL().setLines(integracao::LinhasColunasRecurso() + QStringList{
        QStringLiteral(" where upper(r.nome_recurso) = upper( :nome_recurso )"),
        QStringLiteral("   and r.id_integracao_api = :id_integracao_api"),
        QStringLiteral(" order by r.id_integracao_recurso"),
        QStringLiteral(" fetch first 1 rows only"),
    });
    // Only the step after connecting is hooked. The one before it is called by conexao(), so
    // opening FDConnection by another way would leave its log-in parameters unset.
    FDConnection.AfterConnect = [this](db::Database& d) { FDConnectionAfterConnect(d); };
}

TKalvetorCheckoutConn::~TKalvetorCheckoutConn() {
    // The handler captures this object, so it is removed before the connection is closed and the
    // members are destroyed.
    FDConnection.AfterConnect = nullptr;
    FDConnection.Close();
}

db::Connection& TKalvetorCheckoutConn::conexao() {
    // Also covers a connection that was closed in the meantime: the parameters are copied again
    // from the current source before it is reopened.
    if (!FDConnection.Connected()) {
        FDConnectionBeforeConnect(FDConnection);
        FDConnection.Open();
    }
    return FDConnection.connection();
}

void TKalvetorCheckoutConn::FDConnectionBeforeConnect(db::Database& database) {
    // No application-server session exists here: the shared database, then the shared object.
    // A source without a server name (a handle attached with no log-in) gives none.
    auto comLogin = [](const db::Database& d) { return !d.paramValue(QStringLiteral("SERVER NAME")).isEmpty(); };
    // The shared database comes first and the global library's connection is tried only when the
    // first is absent or has no server name. Global_LibraryCriada() is asked before
    // Global_Library(), so the object is touched only once it exists. With neither source the call
    // raises and nothing is opened.
    const db::Database* origem = nullptr;
    if (DataModule_Library && comLogin(DataModule_Library->Database1)) origem = &DataModule_Library->Database1;
    else if (Global_LibraryCriada() && comLogin(Global_Library().DBXConnection)) origem = &Global_Library().DBXConnection;
    if (!origem) throw core::Exception(kSemConexao);
    database.setParams({
        QStringLiteral("SERVER NAME=") + origem->paramValue(QStringLiteral("SERVER NAME")),
        QStringLiteral("USER NAME=") + origem->paramValue(QStringLiteral("USER NAME")),
        QStringLiteral("PASSWORD=") + origem->paramValue(QStringLiteral("PASSWORD")),
    });
}

// Runs at each log-in, before conexao() returns, so the statements of this class find the session
// already prepared. An error here reaches whoever asked for the connection.
void TKalvetorCheckoutConn::FDConnectionAfterConnect(db::Database& database) {
    db::Connection& c = database.connection();
    TDataModule_Library::HabilitaFuncao(c);
    c.prepare(QStringLiteral(" BEGIN PALUN.SET_NLS_PARAMETERS; END;"))->execute();
}

bool TKalvetorCheckoutConn::RecursoHabilitado(const QString& AIdAPI, const QString& ANomeRecurso) {
    // The id is converted before the connection is asked for, so a text that is not an integer
    // raises without a log-in.
    const int id = core::StrToInt(AIdAPI.trimmed());
    // A null value stands for no matching row. A resource whose API has no url counts as not
    // enabled, even though its own row exists.
    return !core::VarIsNull(db::selectValue(conexao(),
                            QStringLiteral("select 1"
                                           " from palun_mat.integracao_recurso ir"
                                           " ,    palun_mat.integracao_api     ia"
                                           " where upper(ir.nome_recurso) = upper(:1)"
                                           "  and ir.id_integracao_api   = ia.id_integracao_api"
                                           "  and ia.id_integracao_api   = :2"
                                           "  and ia.url                 is not null"),
                            {ANomeRecurso, id}));
                ;
}

QString TKalvetorCheckoutConn::RetornaNomeServico(const QString& AIdAPI, const QString& ANomeRecurso) {
    const int id = core::StrToInt(AIdAPI.trimmed());
    const core::Variant v = db::selectValue(conexao(),
                                            QStringLiteral("select ir.stored_procedure Servico"
                                                           " from palun_mat.integracao_recurso ir"
                                                           " ,    palun_mat.integracao_api     ia"
                                                           " where upper(ir.nome_recurso) = upper(:1)"
                                                           "  and ir.id_integracao_api   = ia.id_integracao_api"
                                                           "  and ia.id_integracao_api   = :2"
                                                           "  and ia.url                 is not null"
                                                           " order by ir.id_integracao_recurso"),
                                            {ANomeRecurso, id});
    // The resource's own name serves as the service both when no row matches and when the row
    // found has no stored_procedure, so the caller gets a usable path in either case.
    return core::VarIsNull(v) ? ANomeRecurso : v.toString();
}

QString TKalvetorCheckoutConn::RetornaOperacao(const QString& AOperacao) { return integracao::RetornaOperacao(AOperacao); }

net::Json TKalvetorCheckoutConn::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                                 const QString& Aid_integracao) {
    return integracao::RetornaHeadJson(ADocumento, AOperacao, Aid_integracao);
}

integracao::TTipoOperacao TKalvetorCheckoutConn::RetornaTipoOperacao(const QString& AOperacao) {
    return integracao::RetornaTipoOperacao(AOperacao);
}

QString TKalvetorCheckoutConn::RetornaJsonErro(const QString& mensagem) {
    return QString::fromUtf8(net::dump(integracao::RetornaJsonErro(mensagem)));
}

net::Json TKalvetorCheckoutConn::RetornaJsonLinkExpirado() {
    // Read once, so the three createdDate members hold the same instant.
    const std::string agora =
        net::utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z'));
    // Built from the inside out, because each object is put into its parent by value: the payment,
    // then the order, then the outer object. The $id numbers run the other way, from 1 outside to
    // 3 inside. Price and number of payments are texts, not numbers.
    net::Json pagamento = net::Json::object();
    pagamento["$id"] = "3";
    pagamento["price"] = "0";
    pagamento["numberOfPayments"] = "1";
    pagamento["createdDate"] = agora;
    pagamento["status"] = "EXPIRED";
    net::Json pedido = net::Json::object();
    pedido["$id"] = "2";
    pedido["orderNumber"] = "";
    pedido["createdDate"] = agora;
    pedido["payment"] = pagamento;
    net::Json j = net::Json::object();
    j["$id"] = "1";
    j["productId"] = "";
    j["createdDate"] = agora;
    j["orders"] = net::Json::array({pedido});
    return j;
}

double TKalvetorCheckoutConn::ProximoValorSequencia(const QString& ASequencia) {
    // ProximaSequencia is given only the database's name, so the connection has to be open before
    // the call.
    conexao();
    return ProximaSequencia(ASequencia, FDConnection.DatabaseName());
}

void TKalvetorCheckoutConn::GravaLogIntegracao(const QString& AIdAPI, const QString& ARecurso, const QString& prefixo,
                                               const QString& jsonRetorno, const QString& jsonEnvio, const QString& chave,
                                               int statusCode, integracao::TTipoOperacao metodoLog) {
    // An empty resource name is the caller's way to send without a log row.
    if (ARecurso.isEmpty()) return;
    try {
        // The default writer applies, so 10061 is read as a refused connection and 999 as an
        // unknown error.
        const integracao::TSituacaoIntegracao situacao = integracao::SituacaoDoStatus(statusCode);
        // The query is closed before its parameters change, as an earlier call that failed may
        // have left it open.
        TIntegracaoRecurso.Close();
        conexao();
        TIntegracaoRecurso.ParamByName(QStringLiteral("nome_recurso")).setAsString(ARecurso);
        TIntegracaoRecurso.ParamByName(QStringLiteral("id_integracao_api")).setAsInteger(core::StrToInt(AIdAPI.trimmed()));
        TIntegracaoRecurso.Open();
        // A resource not registered for this API leaves no trace in the log.
        if (TIntegracaoRecurso.IsEmpty()) return;
        const double idRecurso = TIntegracaoRecurso.FieldByName(QStringLiteral("id_integracao_recurso")).AsFloat();
        TIntegracaoRecurso.Close();
        // Taken before the transaction starts. If the writes fail later, the number is lost and
        // the log's ids show a gap.
        const double idLog = ProximoValorSequencia(QStringLiteral("palun_mat.sq_integracao_log"));
        db::Connection& c = conexao();
        // The row and the resource's stamp are written together, in one commit.
        c.startTransaction();
        try {
        db::execSql(c,
                    QStringLiteral("insert into palun_mat.integracao_log"
                                   " (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,"
                                   "  resolve_integracao)"
                                   " values (:1, :2, :3, :4, :5, :6, :7)"),
                    {idLog, idRecurso, integracao::CarimboLog(), integracao::IdentificadorOperacao(prefixo, metodoLog), chave,
                     situacao.situacao, situacao.pendente});
        // The row is inserted without its long texts, which are filled in here by the id just
        // used. The reply goes into two columns, json_retorno and mensagem_retorno.
        db::execSql(c,
                    QStringLiteral("update palun_mat.integracao_log"
                                   "   set json_envio = :1, "
                                   "       json_retorno = :2, "
                                   "       mensagem_retorno = :3 "
                                   " where id_integracao_log = :4"),
                    {jsonEnvio, jsonRetorno, jsonRetorno, idLog});
        db::execSql(c,
                    QStringLiteral("update palun_mat.integracao_recurso set ponteiro_integracao = :1, ultima_mensagem = :2"
                                   " where id_integracao_recurso = :3"),
                    {integracao::CarimboLog(), situacao.ultimaMensagem, idRecurso});
            c.commit();
        } catch (...) {
            // The check keeps a rollback from being tried when a failed commit has already ended
            // the transaction, which could hide the first error. The rethrow then goes to the
            // outer handler, which drops it.
            if (c.inTransaction()) c.rollback();
            throw;
        }
    } catch (const std::exception&) {
        // The call's outcome never depends on its log.
    }
}

QString TKalvetorCheckoutConn::RequestJson(const QString& AIdAPI, const QString& AOperacao, const QString& AServico,
                                           const QString& ARecurso, const QString& Aid_integracao, const net::Json& AJson,
                                           const QString& AParametro, int& AStatusCode, QString& AJsonRetorno,
                                           const QString& AMetodoLog, TAutenticacao AAutenticacao,
                                           bool AVerificaVigencia, bool ADataVigente) {
    // Cleared at once, so a failure before the reply does not leave the caller with the text of an
    // earlier call.
    AJsonRetorno.clear();
    // Two codes are read separately: AOperacao picks the HTTP verb, AMetodoLog the word in the
    // log. With "I" and "U" a POST is sent and "ALTERAÇÃO" is logged.
    const integracao::TTipoOperacao verbo = RetornaTipoOperacao(AOperacao);
    const integracao::TTipoOperacao metodoLog = RetornaTipoOperacao(AMetodoLog);
    // A null JSON is sent as {} and not as the word null. The body goes out with every verb, GET
    // and DELETE included.
    const QByteArray corpo = net::dump(AJson.is_null() ? net::Json::object() : AJson);
    const QString envio = QString::fromUtf8(corpo);
    // Until a reply arrives the log uses the status the caller passed in. If that is 0 and the
    // API's row cannot be read, the log says "ERRO DESCONHECIDO".
    int statusLog = AStatusCode;
    // Captures by reference, so statusLog is taken as it stands when the failure happens and must
    // be set before the call. The error text is both what is logged and what RequestJson returns.
    auto falha = [&](const QString& mensagem) {
        const QString resultado = RetornaJsonErro(mensagem);
        GravaLogIntegracao(AIdAPI, ARecurso, QString(), resultado, envio, Aid_integracao, statusLog, metodoLog);
        return resultado;
    };

    QString url, usuario, senha, token;
    try {
        // No row for the id is not an error at this point: the four texts stay empty and the url
        // check below turns that into a 500.
        TDadosAPI.Close();
        conexao();
        TDadosAPI.ParamByName(QStringLiteral("id_integracao_api")).setAsInteger(core::StrToInt(AIdAPI.trimmed()));
        TDadosAPI.Open();
        if (!TDadosAPI.IsEmpty()) {
            url = TDadosAPI.FieldByName(QStringLiteral("url")).AsString();
            usuario = TDadosAPI.FieldByName(QStringLiteral("usuario")).AsString();
            senha = TDadosAPI.FieldByName(QStringLiteral("senha")).AsString();
            token = TDadosAPI.FieldByName(QStringLiteral("token")).AsString();
        }
        TDadosAPI.Close();
    } catch (const std::exception& e) {
        return falha(erroCalculado(e));
    }
    // Checked before the credentials are given to the client, so a refused address ends the call
    // without anything being sent.
    if (url.isEmpty() || !enderecoPermitido(url)) {
        AStatusCode = statusLog = 500;
        const QString mensagem =
            url.isEmpty() ? QStringLiteral("URL API não informado.") : QStringLiteral("Endereço da API deve usar https.");
        // The caller's reply text gets the error object too. On a connection failure it stays
        // empty, and on an HTTP error it holds the server's body.
        AJsonRetorno = RetornaJsonErro(mensagem);
        return falha(mensagem);
    }

    // The client outlives the call, so the credentials of the previous API are removed before one
    // of the two kinds is set.
    RESTClient.clearCredentials();
    if (AAutenticacao == TAutenticacao::BASIC) RESTClient.setBasicAuth(usuario, senha);
    else RESTClient.setBearerToken(token);
    RESTClient.setFollowRedirects(true);
    RESTClient.setAccept("application/json");

    net::HttpRequest pedido;
    pedido.method = integracao::VerboOperacao(verbo);
    pedido.url = url + QLatin1Char('/') + (AParametro.isEmpty() ? AServico : AServico + QLatin1Char('/') + AParametro);
    pedido.body = corpo;
    pedido.contentType = "application/json";

    QString resposta;
    try {
        const net::HttpReply r = RESTClient.send(pedido);
        resposta = QString::fromUtf8(r.body);
        AJsonRetorno = resposta;
        AStatusCode = statusLog = r.status;
        // From 300 on the call has failed, with one exception: a 404 with an empty body, when the
        // caller asked for the validity check and the date is no longer valid.
        if (r.status > 299) {
            if (!(AVerificaVigencia && resposta.isEmpty() && r.status == 404 && !ADataVigente))
                return falha(QStringLiteral("Erro ao executar ") + resposta);
            // In that case the result is "OK" and the caller gets the expired payment, while
            // AStatusCode stays 404. The log keeps what really came back: an empty reply and, for
            // 404, "Integração Pendente (Cliente)".
            AJsonRetorno = QString::fromUtf8(net::dump(RetornaJsonLinkExpirado()));
        }
    } catch (const net::EHttpConnection& e) {
        // Only the log learns of the refusal. AStatusCode keeps the caller's value, since no HTTP
        // status was received.
        if (e.kind() == net::EHttpConnection::Kind::Refused) statusLog = integracao::kStatusConexaoRecusada;
        return falha(QStringLiteral("Erro ao executar "));
    } catch (const std::exception& e) {
        return falha(QStringLiteral("Erro ao executar ") + erroCalculado(e));
    }
    GravaLogIntegracao(AIdAPI, ARecurso, QString(), resposta, envio, Aid_integracao, statusLog, metodoLog);
    return QStringLiteral("OK");
}
