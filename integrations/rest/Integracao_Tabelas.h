#pragma once
// The operation codes and status texts that every writer of the integration log uses,
// and the error object the REST clients return in place of a missing reply.
#include "platform/net/Json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace integracao {

enum class TTipoOperacao { Inclusao, Alteracao, Consulta, Exclusao, Patch };

// Only the first character counts: "I", "U", "G", "D", anything else a patch.
TTipoOperacao RetornaTipoOperacao(const QString& AOperacao);
// "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH".
QString TextoOperacao(TTipoOperacao tipo);
// The log's identifier: the text, after the caller's prefix and a blank when there is one.
QString IdentificadorOperacao(const QString& prefixo, TTipoOperacao tipo);
// The verb a REST client sends for the kind.
QByteArray VerboOperacao(TTipoOperacao tipo);

// Codes put in place of an HTTP status.
inline constexpr int kStatusConexaoRecusada = 10061;
inline constexpr int kStatusFalhaSemResposta = 999;
inline constexpr int kStatusErro = 404;

// Which writer reads the status table: the REST clients know the refused connection,
// the trip-monitoring screen knows the failure before any reply.
enum class TEscritorLog { ClienteRest, Monitoramento };

struct TSituacaoIntegracao {
    QString situacao;        // integracao_log.situacao
    QString ultimaMensagem;  // integracao_recurso.ultima_mensagem; empty when not written
    int pendente = 1;        // integracao_log.resolve_integracao
};
TSituacaoIntegracao SituacaoDoStatus(int status, TEscritorLog escritor = TEscritorLog::ClienteRest);

// {"errorCode": "404", "status": "Erro", "message": mensagem}
net::Json RetornaJsonErro(const QString& mensagem);

// The word of the operation the REST clients put in their heads: "delete", "insert" or "update".
QString RetornaOperacao(const QString& AOperacao);
// {"documento", "operacao", "id_integracao" as the number Aid_integracao is}; EConvertError when
// Aid_integracao is not a number: the document would not be JSON.
net::Json RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao);
// The select lines of the REST clients: the API's "url" with one trailing "/" removed (after
// "api.nome,"), and the resource's columns (alias r).
QStringList LinhasUrlApi();
QStringList LinhasColunasRecurso();
// The log's timestamp_log and the resource's ponteiro_integracao: now as "dd/mm/yyyy hh:nn:ss".
QString CarimboLog();

}  // namespace integracao
