#pragma once
// One attachment of a payable title, edited through the record calls on the title detail's
// Q_TituloPagarAnexos. The chosen file is read when chosen (bounded by the attachments' limit)
// and its bytes wait in conteudoAnexado until the save writes them; arquivoAnexado keeps its path.
// Only the file name without its folder, cleaned of unsafe characters, is kept in the row.
#include "frame/forms/C_DetailGrid5.h"

#include <QByteArray>

namespace ui {
class DBEdit;
class DBMemo;
class SpeedButton;
}  // namespace ui

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Anexos() override;

    ui::DBEdit* DBEdit1;  // NOME_ARQUIVO, read-only
    ui::SpeedButton* SpeedButton1;
    ui::DBMemo* DBMemo1;  // DESCRICAO
    QString arquivoAnexado;
    QByteArray conteudoAnexado;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void SpeedButton1Click(QObject* Sender);
};

extern TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos;
