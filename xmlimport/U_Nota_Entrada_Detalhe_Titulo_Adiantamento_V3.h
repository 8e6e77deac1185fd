#pragma once
// The supplier group's open advance titles of an imported document: the ones selected go into
// the import's payable titles as advance rows (the save links them to the new invoice).
#include "frame/forms/C_Form.h"

namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
class SpeedButton;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 : public TF_Single_Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3() override;

    double rVALOR_TOTAL = 0;  // the document's total

    ui::SpeedButton* btnAdicionaVencimento;
    ui::DBGrid* DBGrid1;

    void FormShow(QObject* Sender) override;
    void btnAdicionaVencimentoClick(QObject* Sender);

private:
    double totalValorAbertoSelecionado();
};

extern TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3* F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3;
