#include "integrations/monitoring/U_IntegracaoSafeTrace.h"

#include "integrations/monitoring/U_IntegracaoMonitoramento.h"
#include "platform/core/Exceptions.h"

void EnviaRomaneioSafeTrace(QString&, bool, double, double) {
    throw core::Exception(QStringLiteral("Falha no envio do XML. Erro: integração não disponível."));
}

void exibirLogSafeTrace(ui::RichLog* edit, const QString& texto, const QColor& cor) { exibirLogMonitoramento(edit, texto, cor); }
