#pragma once
// The trip-monitoring service's send and cancellation of a loading list's trip, and the log line
// of both. The contract so far: the service's client comes with the trip-monitoring integration;
// until then nothing is called, nothing is stored, and both answer codigoRetorno -1 with
// "Integração de monitoramento não disponível nesta versão.".
#include <QString>

class QColor;
namespace ui {
class RichLog;
}

// codigoRetorno above 0: the service took the trip; mensagem is the service's answer or the error.
void EnviaViagemMonitoramento(QString& xmlEnvio, QString& xmlRetorno, int& codigoRetorno, double codigoEmpresa,
                              double sequencialRomaneio, bool gravar, QString& mensagem);
void CancelaViagemMonitoramento(int idViagem, const QString& identificador, const QString& cnpj, double codigoEmpresa,
                                QString& xmlRetorno, int& codigoRetorno, bool gravar, QString& mensagem);
// A line in the colour, bold unless black; the log takes the focus when it can.
void exibirLogMonitoramento(ui::RichLog* edit, const QString& texto, const QColor& cor);
