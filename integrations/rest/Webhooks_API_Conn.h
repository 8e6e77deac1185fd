#pragma once
// The webhooks REST client: sends one JSON document to a resource configured in
// palun_mat.integracao_api / integracao_recurso with basic authentication, checks the
// reply's "status" and "message", and records every call in palun_mat.integracao_log.
// The log and the resource's stamp are written on a connection of its own, so they stay
// when the caller rolls its transaction on Data_Base back.
#include "integrations/rest/Integracao_Tabelas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"

#include <QObject>

class TConexao : public QObject {
    Q_OBJECT
public:
    // Logs in with the "SERVER NAME", "USER NAME" and "PASSWORD" of Data_Base and enables
    // the role; a failed log-in raises to the creator.
    explicit TConexao(QObject* owner = nullptr);
    ~TConexao() override;

    db::Database Conexao;
    net::HttpClient idHTTP;
    db::Query TDadosAPI;
    db::Query TIntegracaoRecurso;
    db::Query TIntegracaoLog;
    db::UpdateSql Upd_IntegracaoRecurso;
    db::UpdateSql Upd_IntegracaoLog;

    bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
    QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);
    static QString RetornaOperacao(const QString& AOperacao);
    // Raises EConvertError when Aid_integracao is not a number: the document would not be JSON.
    static net::Json RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao);
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const net::Json& AJson, int& AStatusCode,
                        const QString& AMetodoLog, const QString& AJsonRetorno);

private:
    void DataModuleCreate();
    void ConexaoAfterConnect(db::Database& database);
    void TIntegracaoRecursoAfterPost(db::DataSet& dataSet);
    void TIntegracaoLogAfterPost(db::DataSet& dataSet);
    // The resource name of a service of the API (the service itself when there is none).
    QString RetornaNomeRecurso(double AIdApi, const QString& AServico);
    // Writes the log row; `mensagem` replaces the reply as mensagem_retorno when not null.
    void GravaLogIntegracao(const QString& AServico, integracao::TTipoOperacao tipo, const QString& prefixo,
                            double idApi, int statusCode, const QString& chave, const QString& jsonEnvio,
                            const QString& jsonRetorno, const QString& mensagem = QString());
};
