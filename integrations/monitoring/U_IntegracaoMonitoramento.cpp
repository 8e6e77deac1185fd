#include "integrations/monitoring/U_IntegracaoMonitoramento.h"

#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"

#include <QCoreApplication>

namespace {

const QString kMonitoramentoIndisponivel = QStringLiteral("Integração de monitoramento não disponível nesta versão.");

}  // namespace

void EnviaViagemMonitoramento(QString& xmlEnvio, QString& xmlRetorno, int& codigoRetorno, double, double, bool, QString& mensagem) {
    xmlEnvio.clear();
    xmlRetorno.clear();
    codigoRetorno = -1;
    mensagem = kMonitoramentoIndisponivel;
}

void CancelaViagemMonitoramento(int, const QString&, const QString&, double, QString& xmlRetorno, int& codigoRetorno, bool,
                                QString& mensagem) {
    xmlRetorno.clear();
    codigoRetorno = -1;
    mensagem = kMonitoramentoIndisponivel;
}

void exibirLogMonitoramento(ui::RichLog* edit, const QString& texto, const QColor& cor) {
    if (!edit) return;
    edit->addLine(texto, cor, cor != ui::clBlack);
    if (edit->isVisible() && edit->isEnabled()) edit->setFocus();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
