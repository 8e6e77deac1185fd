#pragma once
// The documents of the CT-e the manager listed under key 16: the service contract of a
// subcontracted trip and the payer's declarations (document models filled with the CT-e's data,
// one CT-e at a time under key 17), the freight letters and the trip's fuel report (printed by
// the manager). Each box is offered only when the selection has documents of its kind.
#include "frame/forms/U_Print_Form.h"

#include <memory>

namespace db {
class Query;
}
namespace ui {
class CheckBox;
}
class TF_ImprimeDocumento;

class TF_eDocImpressaoDocumentos : public TF_Print_Form5 {
public:
    explicit TF_eDocImpressaoDocumentos(QWidget* owner = nullptr);
    ~TF_eDocImpressaoDocumentos() override;

    ui::CheckBox *chkCartaFrete, *chkAbastecimento, *chkContrato, *chkDeclaracao;
    std::unique_ptr<db::Query> ppQ_Reports;
    QString Software;  // "OPENOFFICE" or "NENHUM", read at show
    int cont = 0;      // document rows handled in the current run

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender);
    void B_VisualizaClick(QObject* Sender) override;

private:
    // The document models' screen, shown to nobody, that fills and prints each model.
    TF_ImprimeDocumento& modelos();
    std::unique_ptr<TF_ImprimeDocumento, void (*)(TF_ImprimeDocumento*)> modelos_;
};

extern TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos;
