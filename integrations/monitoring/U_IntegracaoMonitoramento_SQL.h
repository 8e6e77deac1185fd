#pragma once
// The trip upload's five statements: the company's parameters, the trip header, its deliveries,
// a delivery's invoices and an invoice's items.
#include <QString>

namespace soap {
class HttpRio;
}

namespace monitoramento_sql {

const QString& parametros();
const QString& viagem();
const QString& entregas();
const QString& notas();
const QString& itens();

// The trip send of EnviaViagemMonitoramento over the given SOAP client (a bench's transport in
// the same process, so that the wire's round trip stays out), storing nothing.
void enviaViagemPor(soap::HttpRio& rio, double codigoEmpresa, double sequencialRomaneio, QString& xmlEnvio, int& codigoRetorno,
                    QString& mensagem);

}  // namespace monitoramento_sql
