// The steps the send and resolve flows call for the integrations (card payments, supplier
// payment, the slip service, trip monitoring) until their own units come: each says it is not there
// and changes nothing.
#include "edoc/U_eDoc.h"

#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/ui/Control.h"

namespace {

QString indisponivelNaVersao(const char* nome) { return QLatin1String(nome) + QStringLiteral(": não disponível nesta versão do sistema."); }

// While the manager's window is visible the trip monitoring writes its lines into the manager's log.
const bool logMonitoramentoNoGerenciador = [] {
    monitoramento::logGerenciador() = [](const QString& texto, const QColor& cor) {
        if (!F_eDoc || !F_eDoc->isVisible()) return false;
        F_eDoc->exibirLog(texto, cor);
        return true;
    };
    return true;
}();

}  // namespace

void TF_eDoc::verificarPreAutorizacaoCartao() { exibirLog(indisponivelNaVersao("verificarPreAutorizacaoCartao"), ui::clBlack); }
void TF_eDoc::capturarTransacoesCartao() { exibirLog(indisponivelNaVersao("capturarTransacoesCartao"), ui::clBlack); }
void TF_eDoc::validarPreAutorizacoesSupplierPay() { exibirLog(indisponivelNaVersao("validarPreAutorizacoesSupplierPay"), ui::clBlack); }
void TF_eDoc::enviarFaturamentoSupplierPay() { exibirLog(indisponivelNaVersao("enviarFaturamentoSupplierPay"), ui::clBlack); }
void TF_eDoc::solicitarBoletosSupplierPay() { exibirLog(indisponivelNaVersao("solicitarBoletosSupplierPay"), ui::clBlack); }
void TF_eDoc::cancelarFaturamentoSupplierPay(double) { exibirLog(indisponivelNaVersao("cancelarFaturamentoSupplierPay"), ui::clBlack); }
void TF_eDoc::enviarViagensMonitoramento() { exibirLog(indisponivelNaVersao("enviarViagensMonitoramento"), ui::clBlack); }
void TF_eDoc::enviarRomaneiosSafeTrace() { exibirLog(indisponivelNaVersao("enviarRomaneiosSafeTrace"), ui::clBlack); }
void TF_eDoc::enviarIntegracaoMonitoramento() { iniciarMonitoramentoViagem(); }
void TF_eDoc::gerarBoletosPlugBoleto() { exibirLog(indisponivelNaVersao("gerarBoletosPlugBoleto"), ui::clRed); }
