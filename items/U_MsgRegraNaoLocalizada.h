#pragma once
// Which entry-tax rules were not found for the item being typed, and the keys searched with.
#include "platform/ui/Form.h"

namespace ui {
class Button;
class GroupBox;
class Label;
}  // namespace ui

class TF_MsgRegraNaoLocalizada : public ui::Form {
public:
    explicit TF_MsgRegraNaoLocalizada(QWidget* owner);

    // Shows the box of each missing rule and the message, modally.
    void ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS);

    ui::GroupBox *GroupBoxItem, *GroupBoxICMS, *GroupBoxIPI, *GroupBoxPISCOFINS;
    ui::Label *LabelProduto, *LabelCategoria, *LabelDataEntrada;
    ui::Label *LabelUFOrigem, *LabelUFDestino, *LabelNatureza, *LabelEnquadramentoICMS, *LabelNCMICMS;
    ui::Label *LabelFornecedorIPI, *LabelNCMIPI;
    ui::Label *LabelFornecedorPISCOFINS, *LabelNCMPISCOFINS, *LabelEnquadramentoPISCOFINS;
    ui::Button* BtnOK;
};

// The texts of the invoice's establishment nature and classification.
QString DescricaoNaturezaEstabelecimento(int Natureza);
QString DescricaoEnquadramento(int Enquadramento);
