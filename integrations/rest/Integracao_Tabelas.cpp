/*
 * Turns an operation code into the verb, word and log text that go with it, and a status into the
 * texts and pending flag of the integration log. A code goes through RetornaTipoOperacao first,
 * and the kind it gives is what the verb and text functions switch on. The other functions supply
 * the error and head objects, select fragments and the timestamp. No state is kept between calls,
 * so their order does not matter.
 */
#include "integrations/rest/Integracao_Tabelas.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace integracao {

TTipoOperacao RetornaTipoOperacao(const QString& AOperacao) {
    // The match is case-sensitive: "Insert" gives Inclusao but "insert" gives Patch. Empty text is
    // turned into 0, which matches no case, so at(0) is never asked of an empty string.
    switch (AOperacao.isEmpty() ? 0 : AOperacao.at(0).unicode()) {
    case 'I': return TTipoOperacao::Inclusao;
    case 'U': return TTipoOperacao::Alteracao;
    case 'G': return TTipoOperacao::Consulta;
    case 'D': return TTipoOperacao::Exclusao;
    default: return TTipoOperacao::Patch;
    }
}

QString TextoOperacao(TTipoOperacao tipo) {
    switch (tipo) {
    case TTipoOperacao::Inclusao: return QStringLiteral("INCLUSÃO");
    case TTipoOperacao::Alteracao: return QStringLiteral("ALTERAÇÃO");
    case TTipoOperacao::Consulta: return QStringLiteral("CONSULTA");
    case TTipoOperacao::Exclusao: return QStringLiteral("EXCLUSÃO");
    case TTipoOperacao::Patch: break;
    }
    return QStringLiteral("PATCH");
}

QString IdentificadorOperacao(const QString& prefixo, TTipoOperacao tipo) {
    return prefixo.isEmpty() ? TextoOperacao(tipo) : prefixo + QLatin1Char(' ') + TextoOperacao(tipo);
}

QByteArray VerboOperacao(TTipoOperacao tipo) {
    switch (tipo) {
    case TTipoOperacao::Inclusao: return "POST";
    case TTipoOperacao::Alteracao: return "PUT";
    case TTipoOperacao::Consulta: return "GET";
    case TTipoOperacao::Exclusao: return "DELETE";
    case TTipoOperacao::Patch: break;
    }
    return "PATCH";
}

// The two special codes count only for their own writer: 10061 read as Monitoramento, or 999 read
// as ClienteRest, falls to the last line. A 204 gives pendente 0; whatever is not in 200 to 299
// gives 1.
TSituacaoIntegracao SituacaoDoStatus(int status, TEscritorLog escritor) {
    const QString pendencias = QStringLiteral("Integração com pendências");
    if (status >= 200 && status <= 299) return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (status >= 300 && status <= 414) return {QStringLiteral("Integração Pendente (Cliente)"), pendencias, 1};
    if (status >= 500 && status <= 511) return {QStringLiteral("Integração Pendente (Servidor)"), pendencias, 1};
    if (status == kStatusConexaoRecusada && escritor == TEscritorLog::ClienteRest)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"), 1};
    if (status == kStatusFalhaSemResposta && escritor == TEscritorLog::Monitoramento)
        return {QStringLiteral("Integração Pendente (Falha)"), QString(), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), pendencias, 1};
}

net::Json RetornaJsonErro(const QString& mensagem) {
    net::Json erro = net::Json::object();
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = net::utf8(mensagem);
    return erro;
}

QString RetornaOperacao(const QString& AOperacao) {
    switch (RetornaTipoOperacao(AOperacao)) {
    case TTipoOperacao::Exclusao: return QStringLiteral("delete");
    case TTipoOperacao::Inclusao: return QStringLiteral("insert");
    // Consulta and Patch share this word with Alteracao, so "G" gives "update" here although its
    // verb is GET.
    default: return QStringLiteral("update");
    }
}

net::Json RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao) {
    net::Json head = net::Json::object();
    head["documento"] = net::utf8(ADocumento);
    head["operacao"] = net::utf8(AOperacao);
    try {
        head["id_integracao"] = net::numberFromText(Aid_integracao);
    } catch (const core::EConvertError&) {
        // The converter's error is replaced by one that names the identifier and the document, so
        // the caller can show it as it is.
        throw core::EConvertError(
            QStringLiteral("O identificador '%1' do documento %2 não é numérico; nada foi enviado.").arg(Aid_integracao, ADocumento));
    }
    return head;
}

// The last line ends in a comma, so the caller must add at least one more column. Only one slash
// is cut: an address ending in "//" keeps one.
QStringList LinhasUrlApi() {
    return {
        QStringLiteral("       CASE WHEN substr(api.url, length(api.url), 1) = '/' THEN substr(api.url, 1, length(api.url) - 1)"),
        QStringLiteral("            ELSE api.url END url,"),
        QStringLiteral("       trim(api.usuario) usuario,"),
    };
}

// Stops after the from clause, so the caller's lines can go on with where.
QStringList LinhasColunasRecurso() {
    return {
        QStringLiteral("select r.id_integracao_recurso, r.id_integracao_api, r.nome_recurso, r.stored_procedure,"),
        QStringLiteral("       r.frequencia, r.id_job, r.resolve_automatico, r.ponteiro_integracao, r.ultima_mensagem"),
        QStringLiteral("  from palun_mat.integracao_recurso r"),
    };
}

QString CarimboLog() { return core::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), core::Now()); }

}  // namespace integracao
