#pragma once
// The attachments of a purchase invoice and of the payable titles that pay it, read-only; a click
// on a file opens it. The caller sets Q_NotaEntradaAnexos's SEQUENCIAL_NOTA_ENTRADA, opens it and
// shows the dialog only when it has rows.
#include "frame/forms/C_Form.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

namespace anexos_nota_entrada {
// The invoice's own attachments (TIPO "N") and those of its titles (TIPO "T"): TIPO, ORIGEM,
// DESCRICAO, NOME_ARQUIVO, ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, ID_ANEXO for
// :SEQUENCIAL_NOTA_ENTRADA; the file's bytes are not read.
QString Consulta();
// Reads the attachment's bytes by kind and id, writes them into the session's private folder under
// the file-name part of its stored name and opens the file; false when nothing was found or the
// file could not be opened. A file that cannot be written raises.
bool AbreAnexo(const QString& tipo, const QVariant& id);
}  // namespace anexos_nota_entrada

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() override;

    db::Query* Q_NotaEntradaAnexos;
    db::DataSource* DS_NotaEntradaAnexos;
    ui::DBGrid* cxGridAnexosNota;

    // A click on the current row's file link.
    void NOME_ARQUIVOPropertiesStartClick();

private:
    std::unique_ptr<db::Query> q_;
    std::unique_ptr<db::DataSource> ds_;
};

extern TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada* F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada;
