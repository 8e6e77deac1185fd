#pragma once
// The entry-tax rules applied to an item, side by side: ICMS, IPI and PIS/COFINS.
#include "platform/ui/Form.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBVerticalGrid;
class GroupBox;
class SpeedButton;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Item_RegrasImposto : public ui::Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_RegrasImposto(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_RegrasImposto() override;

    // Keeps the three rule ids and shows the rules modally (an id of 0 shows an empty grid).
    void ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI, double ID_ParametroPISCOFINS);

    double vID_ParametroICMS = 0, vID_ParametroIPI = 0, vID_ParametroPISCOFINS = 0;
    std::unique_ptr<db::Query> Q_ICMS, Q_IPI, Q_PISCOFINS;
    std::unique_ptr<db::DataSource> DS_ICMS, DS_IPI, DS_PISCOFINS;
    ui::GroupBox *GroupBoxICMS, *GroupBoxIPI, *GroupBoxPISCOFINS;
    ui::DBVerticalGrid *GridICMS, *GridIPI, *GridPISCOFINS;
    ui::SpeedButton* B_Sair;

    void FormShow(QObject* Sender);

protected:
    void resizeEvent(QResizeEvent* e) override;
};

extern TF_Nota_Entrada_Detalhe_Item_RegrasImposto* F_Nota_Entrada_Detalhe_Item_RegrasImposto;
