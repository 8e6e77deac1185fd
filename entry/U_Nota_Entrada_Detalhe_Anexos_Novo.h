#pragma once
// One attachment of an invoice: the file chosen and its description. It edits the detail's
// attachments query; the file's bytes go in after the row is posted.
#include "frame/forms/C_DetailGrid5.h"

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBMemo;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Anexos_Novo : public TF_DetailGrid5 {
public:
    explicit TF_Nota_Entrada_Detalhe_Anexos_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Anexos_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::DBEdit* edtArquivo;
    ui::SpeedButton* B_Anexo;
    ui::DBMemo* edtDescricao;
    // The file chosen in this showing and its bytes, read when it was chosen (within the
    // attachments' size limit); empty when none was.
    QString arquivoAnexado;
    QByteArray conteudoAnexado;

    void FormShow(QObject* Sender) override;
    void B_AnexoClick(QObject* Sender);
    void B_NovoClick(QObject* Sender) override;
};

extern TF_Nota_Entrada_Detalhe_Anexos_Novo* F_Nota_Entrada_Detalhe_Anexos_Novo;
