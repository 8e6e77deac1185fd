/*
 * Wraps scripted trip ids, messages and faults in SOAP envelopes and registers them with answer()
 * under the quoted SOAPAction of their operation. The password is judged in maskBody(), which
 * hides it and, when it is wrong, swaps the SOAPAction for a marker that the constructor has tied
 * to a client fault. admit() lets that marker pass and holds other calls to the peer's namespace,
 * so the masking has to come before it.
 */
#include "fakes/RavexSoapPeer.h"

namespace fakes {

namespace {

// The ampersand goes first; otherwise the one in "&lt;" would be escaped again. "a<b&c" becomes
// "a&lt;b&amp;c".
QByteArray escapaRavex(QString t) {
    return t.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).toUtf8();
}

}  // namespace

RavexSoapPeer::RavexSoapPeer(QString senha, QString ns)
    : SoapPeer(QStringLiteral("/SiviraFullWebService.asmx")), senha_(std::move(senha)), ns_(std::move(ns)) {
    // Both operations start with a success for trip 57, so a test scripts only what it wants
    // different.
    respondeImportar(57, QStringLiteral("Viagem importada com sucesso"));
    respondeCancelar(57, QStringLiteral("Viagem cancelada"));
    // A wrong password (masked as "???") meets the service's refusal, whatever was scripted.
    answer("\"senha-invalida\"", 500, fault("soap:Client", "Login ou senha inválidos"));
}

void RavexSoapPeer::responde(const char* operacao, int status, const QByteArray& envelope) {
    answer("\"" + ns_.toUtf8() + "/" + operacao + "\"", status, envelope);
}

// The content goes in unescaped so that it can carry elements; callers that pass free text escape
// it first.
void RavexSoapPeer::respondeBruto(const char* operacao, const QByteArray& conteudo) {
    const QByteArray op(operacao);
    responde(operacao, 200,
             "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
             "<soap:Body><" + op + "Response xmlns=\"" + ns_.toUtf8() + "\"><" + op + "Result>" + conteudo + "</" + op +
                 "Result></" + op + "Response></soap:Body></soap:Envelope>");
}

void RavexSoapPeer::respondeImportar(int id, const QString& mensagem) {
    respondeBruto("ImportarViagem", "<Id>" + QByteArray::number(id) + "</Id>" +
                                        (mensagem.isEmpty() ? QByteArray() : "<Mensagem>" + escapaRavex(mensagem) + "</Mensagem>"));
}

void RavexSoapPeer::respondeCancelar(int id, const QString& mensagem) {
    respondeBruto("CancelarViagem", "<Id>" + QByteArray::number(id) + "</Id>" +
                                        (mensagem.isEmpty() ? QByteArray() : "<Mensagem>" + escapaRavex(mensagem) + "</Mensagem>"));
}

void RavexSoapPeer::falha(const QString& texto) {
    for (const char* op : {"ImportarViagem", "CancelarViagem"}) responde(op, 500, fault("soap:Server", escapaRavex(texto)));
}

bool RavexSoapPeer::admit(const RawRequest& request, Reply& refusal) {
    const QByteArray acao = request.logged.header("SOAPAction");
    const QByteArray prefixo = "\"" + ns_.toUtf8() + "/";
    if (acao == "\"senha-invalida\"") return true;  // answered with the service's refusal
    // Cuts the namespace and the closing quote away: with the namespace "urn:X",
    // "urn:X/CancelarViagem" in quotes gives CancelarViagem. Any other form gives an empty name,
    // which ends in the fault below.
    const QByteArray operacao = acao.startsWith(prefixo) && acao.endsWith('"') ? acao.mid(prefixo.size(), acao.size() - prefixo.size() - 1)
                                                                                : QByteArray();
    const QByteArray& corpo = request.logged.body;
    // The element is looked for with a prefix first and then without. The space after the name
    // keeps a longer name from matching and means an attribute has to follow.
    const int elemento = operacao.isEmpty() ? -1 : corpo.indexOf(":" + operacao + " ") >= 0 ? corpo.indexOf(":" + operacao + " ")
                                                                                                : corpo.indexOf("<" + operacao + " ");
    const int fim = elemento < 0 ? -1 : corpo.indexOf('>', elemento);
    // The namespace must be declared in the operation's own start tag, as only the text up to its
    // ">" is searched.
    if (fim > elemento && corpo.mid(elemento, fim - elemento).contains("=\"" + ns_.toUtf8() + "\"")) return true;
    refusal = Reply{500, fault("soap:Client", "Server did not recognize the value of HTTP Header SOAPAction: " + acao), "text/xml; charset=utf-8", {}};
    return false;
}

void RavexSoapPeer::maskBody(Request& request) const {
    // The password sits near the start; the trip behind it may be large.
    const int inicio = request.body.indexOf("<Senha");
    // Searching for ">" separately allows attributes on the Senha tag. Each -1 carries through to
    // the last index, so one test covers every missing piece.
    const int abre = inicio < 0 ? -1 : request.body.indexOf('>', inicio);
    const int fecha = abre < 0 ? -1 : request.body.indexOf("</Senha>", abre);
    if (fecha < 0) return;
    // The comparison has to come before the replacement, which overwrites the text it reads.
    const bool confere = senha_.isEmpty() || QString::fromUtf8(request.body.mid(abre + 1, fecha - abre - 1)) == senha_;
    request.body.replace(abre + 1, fecha - abre - 1, confere ? "***" : "???");
    // The swapped header carries the verdict on to the reply, so the answers scripted for the two
    // operations stay as they were.
    if (!confere)
        for (auto& h : request.headers)
            if (h.first.compare("SOAPAction", Qt::CaseInsensitive) == 0) h.second = "\"senha-invalida\"";
}

}  // namespace fakes
