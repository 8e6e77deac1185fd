#include "fakes/RavexSoapPeer.h"

#include <QRegularExpression>

namespace fakes {

namespace {

QByteArray escapaRavex(QString t) {
    return t.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).toUtf8();
}

const QRegularExpression& senhaNoCorpo() {
    static const QRegularExpression re(QStringLiteral("(<Senha\\b[^>]*>)([^<]*)(</Senha>)"));
    return re;
}

}  // namespace

RavexSoapPeer::RavexSoapPeer(QString senha, QString ns)
    : SoapPeer(QStringLiteral("/SiviraFullWebService.asmx")), senha_(std::move(senha)), ns_(std::move(ns)) {
    respondeImportar(57, QStringLiteral("Viagem importada com sucesso"));
    respondeCancelar(57, QStringLiteral("Viagem cancelada"));
    // A wrong password (masked as "???") meets the service's refusal, whatever was scripted.
    answer("\"senha-invalida\"", 500, fault("soap:Client", "Login ou senha inválidos"));
}

void RavexSoapPeer::responde(const char* operacao, int status, const QByteArray& envelope) {
    answer("\"" + ns_.toUtf8() + "/" + operacao + "\"", status, envelope);
}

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

void RavexSoapPeer::maskBody(Request& request) const {
    QString corpo = QString::fromUtf8(request.body);
    const QRegularExpressionMatch m = senhaNoCorpo().match(corpo);
    if (!m.hasMatch()) return;
    const bool confere = senha_.isEmpty() || m.captured(2) == senha_;
    corpo.replace(senhaNoCorpo(), confere ? QStringLiteral("\\1***\\3") : QStringLiteral("\\1???\\3"));
    request.body = corpo.toUtf8();
    if (!confere)
        for (auto& h : request.headers)
            if (h.first.compare("SOAPAction", Qt::CaseInsensitive) == 0) h.second = "\"senha-invalida\"";
}

}  // namespace fakes
