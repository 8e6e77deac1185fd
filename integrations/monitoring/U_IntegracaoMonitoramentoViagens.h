#pragma once
// The trip-monitoring screen: sends one loading list of one company to the monitoring service
// its parameters name. The manager drives it without showing it: it sets the company and the
// loading list, runs FormShow and the send button, then reads the reply memo and whether the
// trip was accepted. The contract so far: the providers come with the trip-monitoring
// integration; until then the send accepts nothing and says the integration is not available.
// No credentials pass here.
#include "platform/ui/Form.h"

namespace ui {
class Button;
class Memo;
}  // namespace ui

class TF_IntegracaoMonitoramentoViagens : public ui::Form {
public:
    explicit TF_IntegracaoMonitoramentoViagens(QWidget* owner = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    // The service accepted the trip.
    bool vViagemFaturada = false;

    ui::Memo* memoRetorno;
    ui::Button* btn_Envia;

    void FormShow(QObject* Sender);
    // Handles its own errors: the caller's call always returns.
    void btn_EnviaClick(QObject* Sender);

    // The reply of every send while the integration is not there.
    static QString textoIndisponivel();
};

extern TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens;
