/*
 * Composes scripted SOAP replies and registers each under the SOAPAction of its operation. The
 * insere, busca and cancela methods build a result from retorno and mensagens and pass it to
 * respondeBruto for the envelope, while falha registers a fault under the same action. The token
 * check works through the action too: maskBody rewrites it on a wrong token, so the base must mask
 * a request before it looks up the reply.
 */
#include "fakes/ApisulPeer.h"

namespace fakes {

ApisulPeer::ApisulPeer(int token, QString ns, QString nsContrato)
    : SoapPeer(QStringLiteral("/ApisulLog.Integracao.SMP.svc")), token_(token), ns_(std::move(ns)), nsContrato_(std::move(nsContrato)) {
    insereAceita(1001, 2026, {{1, QStringLiteral("SMP incluída com sucesso")}});
    buscaAceita(1001, 2026, QStringLiteral("Em viagem"));
    cancelaAceita(true);
    // No operation has this action. It reaches a request only through maskBody, and the quotes
    // belong to the key.
    answer("\"token-invalido\"", 500, fault("s:Client", "Token inválido"));
}

QByteArray ApisulPeer::mensagens(const char* nome, const Mensagens& lista) const {
    const QByteArray mr = contrato("ApisulLog.Modelo.Retorno");
    // An empty list still yields its element, self-closed, so a client finds it present but
    // without messages.
    if (lista.isEmpty()) return QByteArray("<") + nome + " xmlns=\"" + mr + "\"/>";
    QByteArray out = QByteArray("<") + nome + " xmlns=\"" + mr + "\">";
    for (const auto& [codigo, texto] : lista)
        out += "<RetornoMensagem><Codigo>" + QByteArray::number(codigo) + "</Codigo><Mensagem>" + textoXml(texto) +
               "</Mensagem></RetornoMensagem>";
    return out + "</" + nome + ">";
}

// The members of RetornoModelo, in its namespace.
QByteArray ApisulPeer::retorno(bool ok, const Mensagens& erros) const {
    return mensagens("MensagensErro", erros) + "<TransacaoOk xmlns=\"" + contrato("ApisulLog.Modelo.Retorno") + "\">" +
           (ok ? "true" : "false") + "</TransacaoOk>";
}

void ApisulPeer::respondeBruto(const char* operacao, const QByteArray& conteudo) {
    const QByteArray op(operacao);
    answer("\"" + ns_.toUtf8() + "ISMP/" + op + "\"", 200,
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" + op + "Response xmlns=\"" +
               ns_.toUtf8() + "\"><" + op + "Result xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" + conteudo + "</" +
               op + "Result></" + op + "Response></s:Body></s:Envelope>");
}

void ApisulPeer::insereAceita(int numero, int ano, const Mensagens& sucessos, const Mensagens& avisos) {
    const QByteArray r = contrato("ApisulLog.Integracao.Modelo.Retorno");
    // The id joins year and number: 2026 and 1001 give 2026 * 1000000 + 1001 = 2026001001. The
    // multiplication is done in 64 bits, because a later year such as 2148 would overflow an int.
    respondeBruto("InsereSMP", retorno(true, {}) + mensagens("MensagensAviso", avisos) + mensagens("MensagensSucesso", sucessos) +
                                   "<AnoSMP xmlns=\"" + r + "\">" + QByteArray::number(ano) + "</AnoSMP><IdSMP xmlns=\"" + r +
                                   "\">" + QByteArray::number(qint64(ano) * 1000000 + numero) + "</IdSMP><NumeroSMP xmlns=\"" +
                                   r + "\">" + QByteArray::number(numero) + "</NumeroSMP>");
}

void ApisulPeer::insereRecusa(const Mensagens& erros) {
    // A refusal is still an HTTP 200 reply; TransacaoOk is false and the year, id and number
    // elements are absent.
    respondeBruto("InsereSMP", retorno(false, erros) + mensagens("MensagensAviso", {}) + mensagens("MensagensSucesso", {}));
}

void ApisulPeer::buscaAceita(int numero, int ano, const QString& status) {
    const QByteArray r = contrato("ApisulLog.Integracao.Modelo.Retorno");
    const QByteArray m = contrato("ApisulLog.Integracao.Modelo");
    respondeBruto("BuscaSMP", retorno(true, {}) + "<SMP xmlns=\"" + r + "\"><AnoSMP xmlns=\"" + m + "\">" + QByteArray::number(ano) +
                                  "</AnoSMP><NumeroSMP xmlns=\"" + m + "\">" + QByteArray::number(numero) +
                                  "</NumeroSMP><Status xmlns=\"" + m + "\">" + textoXml(status) + "</Status></SMP>");
}

void ApisulPeer::buscaRecusa(const Mensagens& erros) { respondeBruto("BuscaSMP", retorno(false, erros)); }

void ApisulPeer::cancelaAceita(bool cancelada) {
    respondeBruto("CancelaSMP", retorno(true, {}) + "<SMPCancelada xmlns=\"" + contrato("ApisulLog.Integracao.Modelo.Retorno") + "\">" +
                                    (cancelada ? "true" : "false") + "</SMPCancelada>");
}

void ApisulPeer::cancelaRecusa(const Mensagens& erros) { respondeBruto("CancelaSMP", retorno(false, erros)); }

void ApisulPeer::falha(const char* operacao, const QString& texto) {
    answer("\"" + ns_.toUtf8() + "ISMP/" + operacao + "\"", 500, fault("s:Server", textoXml(texto)));
}

void ApisulPeer::maskBody(Request& request) const {
    // Each search starts where the previous one ended, and a -1 is carried down to the single test
    // on fecha.
    const int inicio = request.body.indexOf("<token");
    const int abre = inicio < 0 ? -1 : request.body.indexOf('>', inicio);
    const int fecha = abre < 0 ? -1 : request.body.indexOf("</token>", abre);
    if (fecha < 0) return;
    bool numero = false;
    // The flag is needed because toInt gives 0 for text that is no number, which would otherwise
    // match a token of 0.
    const int recebido = request.body.mid(abre + 1, fecha - abre - 1).trimmed().toInt(&numero);
    const bool confere = numero && recebido == token_;
    request.body.replace(abre + 1, fecha - abre - 1, confere ? "***" : "???");
    // The body no longer shows the token, so the action header carries the verdict to the choice
    // of reply.
    if (!confere)
        for (auto& h : request.headers)
            if (h.first.compare("SOAPAction", Qt::CaseInsensitive) == 0) h.second = "\"token-invalido\"";
}

}  // namespace fakes
