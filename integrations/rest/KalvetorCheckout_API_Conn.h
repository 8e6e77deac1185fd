#pragma once
// The checkout REST client: sends one JSON body to a resource of an API found by its id, with
// basic or bearer authentication, and records each call in palun_mat.integracao_log on a
// connection of its own. The connection logs in on first use with the session's parameters.
// RequestJson never raises: the result is "OK" or the error object's text.
#include "integrations/rest/Integracao_Tabelas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"

#include <QObject>

enum class TAutenticacao { BASIC, OAUTH2 };

class TKalvetorCheckoutConn : public QObject {
    Q_OBJECT
public:
    // Does not connect.
    explicit TKalvetorCheckoutConn(QObject* owner = nullptr);
    ~TKalvetorCheckoutConn() override;

    db::Database FDConnection;
    net::HttpClient RESTClient;
    db::Query TDadosAPI;
    db::Query TIntegracaoRecurso;

    // The open connection, logged in on the first call; raises when no source gives a log-in.
    db::Connection& conexao();
    void FDConnectionBeforeConnect(db::Database& database);
    void FDConnectionAfterConnect(db::Database& database);

    bool RecursoHabilitado(const QString& AIdAPI, const QString& ANomeRecurso);
    // Raises EConvertError when AIdAPI is not an integer.
    QString RetornaNomeServico(const QString& AIdAPI, const QString& ANomeRecurso);
    static QString RetornaOperacao(const QString& AOperacao);
    static net::Json RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao);

    QString RequestJson(const QString& AIdAPI, const QString& AOperacao, const QString& AServico, const QString& ARecurso,
                        const QString& Aid_integracao, const net::Json& AJson, const QString& AParametro,
                        int& AStatusCode, QString& AJsonRetorno, const QString& AMetodoLog,
                        TAutenticacao AAutenticacao, bool AVerificaVigencia, bool ADataVigente);

    double ProximoValorSequencia(const QString& ASequencia);
    // What a 404 without body on an authorisation no longer valid stands for: an expired payment.
    static net::Json RetornaJsonLinkExpirado();

private:
    static integracao::TTipoOperacao RetornaTipoOperacao(const QString& AOperacao);
    static QString RetornaJsonErro(const QString& mensagem);
    // Every call a new row; nothing superseded; any error here is swallowed.
    void GravaLogIntegracao(const QString& AIdAPI, const QString& ARecurso, const QString& prefixo,
                            const QString& jsonRetorno, const QString& jsonEnvio, const QString& chave,
                            int statusCode, integracao::TTipoOperacao metodoLog);
};
