#pragma once
// One occurrence of a payable title, edited through the record calls on the title detail's
// Q_HistoricoOcorrencia (its checks run as that query's before-post inside this dialog's save).
// The kind's complement decides what the complement editor takes.
#include "frame/forms/C_DetailGrid2.h"

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
class MaskEdit;
class SpeedButton;
}  // namespace ui

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Ocorrencia() override;

    ui::DBDateEdit* DBDateEdit1;  // DATA
    ui::DBEdit* DBEdit1;          // ID_OCORRENCIA_PAGAR
    ui::SpeedButton* SpeedButton1;
    ui::DBText* DBText1;             // DESCRICAO_OCORRENCIA
    ui::MaskEdit* edtComplemento;    // copied into COMPLEMENTO as it changes
    ui::DBMemo* DBMemo1;             // OBSERVACAO

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void SpeedButton1Click(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void edtComplementoChange(QObject* Sender);
};

extern TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia;
