#pragma once
// The full observation of an occurrence, read-only; the caller adds the text and shows it.
#include "frame/forms/C_Form5.h"

namespace ui {
class Memo;
}

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Ocorrencia() override;
    ui::Memo* mObservacao;
};

extern TF_Titulo_Pagar_Ocorrencia* F_Titulo_Pagar_Ocorrencia;
