#pragma once
// A history note on an asset the invoice's items were charged to. It edits the detail's
// equipment-history query.
#include "frame/forms/C_DetailGrid2.h"

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBMemo;
class DBText;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::DBEdit* DBEdit4;
    ui::SpeedButton* b_equipamento;
    ui::DBText* DBText5;
    ui::DBMemo* DBMemo1;

    void DBEdit4Exit(QObject* Sender);
    void b_equipamentoClick(QObject* Sender);
};

extern TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo;
