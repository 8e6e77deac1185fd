/*
 * Builds the read-only memo window, resizable from 480 by 300. Creating one does not set the
 * global pointer; the destructor resets it only if it points at the window being destroyed, so
 * another window's pointer survives.
 */
#include "payables/U_Titulo_Pagar_Ocorrencia.h"

#include "platform/ui/StdControls.h"

TF_Titulo_Pagar_Ocorrencia* F_Titulo_Pagar_Ocorrencia = nullptr;

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_Titulo_Pagar_Ocorrencia")) {
    setCaption(QStringLiteral("Observação"));
    mObservacao = new ui::Memo(this, QStringLiteral("mObservacao"));
    mObservacao->setReadOnly(true);
    mObservacao->Clear();
    Corpo->addWidget(mObservacao, 1);
    resize(480, 300);
}

TF_Titulo_Pagar_Ocorrencia::~TF_Titulo_Pagar_Ocorrencia() {
    if (F_Titulo_Pagar_Ocorrencia == this) F_Titulo_Pagar_Ocorrencia = nullptr;
}
