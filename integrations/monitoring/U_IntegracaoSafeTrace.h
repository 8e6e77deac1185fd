#pragma once
// The traceability service's send of a loading list's orders. The contract so far: the service's
// client comes with the traceability integration; until then the send calls nothing, stores
// nothing and raises "Falha no envio do XML. Erro: integração não disponível.".
#include <QString>

class QColor;
namespace ui {
class RichLog;
}

// Raises core::Exception on any failure.
void EnviaRomaneioSafeTrace(QString& retorno, bool regerar, double codigoEmpresa, double sequencialRomaneio);
// As exibirLogMonitoramento.
void exibirLogSafeTrace(ui::RichLog* edit, const QString& texto, const QColor& cor);
