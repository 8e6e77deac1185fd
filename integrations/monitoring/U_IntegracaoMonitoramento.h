#pragma once
// The trip-monitoring service's send and cancellation of a loading list's trip (layout "R"), and the
// log line of both. Numbers go out with a point whatever the process locale; the process settings
// are never touched. The stored request copy carries an empty "Senha".
#include <QString>

class QColor;
namespace ui {
class RichLog;
}

// codigoRetorno above 0: the service took the trip and the loading list shows it (when gravar);
// mensagem is the service's answer or the error. Raises only what the parameter query raises.
void EnviaViagemMonitoramento(QString& xmlEnvio, QString& xmlRetorno, int& codigoRetorno, double codigoEmpresa,
                              double sequencialRomaneio, bool gravar, QString& mensagem);
void CancelaViagemMonitoramento(int idViagem, const QString& identificador, const QString& cnpj, double codigoEmpresa,
                                QString& xmlRetorno, int& codigoRetorno, bool gravar, QString& mensagem);
// A line in the colour, bold unless black; the log takes the focus when it can.
void exibirLogMonitoramento(ui::RichLog* edit, const QString& texto, const QColor& cor);
