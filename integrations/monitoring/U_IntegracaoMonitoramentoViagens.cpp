#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"

#include "platform/ui/StdControls.h"

#include <QVBoxLayout>

TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens = nullptr;

TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(QWidget* owner)
    : ui::Form(owner, QStringLiteral("F_IntegracaoMonitoramentoViagens")) {
    setCaption(QStringLiteral("Integração Monioramento de Viagem"));
    auto* corpo = new QVBoxLayout(this);
    memoRetorno = new ui::Memo(this, QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    btn_Envia = new ui::Button(this, QStringLiteral("btn_Envia"), QStringLiteral("Envia"));
    btn_Envia->OnClick = [this](QObject* s) { btn_EnviaClick(s); };
    corpo->addWidget(memoRetorno, 1);
    corpo->addWidget(btn_Envia);
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(520, 360);
}

TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() {
    if (F_IntegracaoMonitoramentoViagens == this) F_IntegracaoMonitoramentoViagens = nullptr;
}

QString TF_IntegracaoMonitoramentoViagens::textoIndisponivel() {
    return QStringLiteral("Integração de monitoramento não disponível nesta versão do sistema.");
}

void TF_IntegracaoMonitoramentoViagens::FormShow(QObject*) { memoRetorno->Clear(); }

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick(QObject*) {
    vViagemFaturada = false;
    memoRetorno->setText(textoIndisponivel());
}
