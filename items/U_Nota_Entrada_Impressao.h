#pragma once
// The print options of an invoice: the customer, the rural property and the carrier, written into
// the invoice row of the list (through its data source) and saved on OK. The billing method of
// the configuration shapes the dialog: "METODO_A" the cooperative's properties, "METODO_C" no
// customer, any other method no property.
#include "frame/forms/C_Filter.h"

#include <optional>

namespace db {
class DataSet;
class DataSource;
}  // namespace db
namespace ui {
class DBEdit;
class DBText;
class Edit;
class Label;
class SpeedButton;
}  // namespace ui

class TF_Nota_Entrada_Impressao : public TFilter {
public:
    // nota: the list's data source on its invoice row.
    TF_Nota_Entrada_Impressao(QWidget* owner, db::DataSource* nota);
    ~TF_Nota_Entrada_Impressao() override;

    ui::Label* LabelCliente;
    ui::DBEdit* DBEditCliente;  // CODIGO_CLIENTE
    ui::SpeedButton* b_Cliente;
    ui::DBText* DBTextCliente;  // RAZAO_SOCIAL_CLIENTE
    ui::Label* LabelPropriedade;
    ui::Edit* Edit_Propriedade;
    ui::SpeedButton* b_propriedade;
    ui::Label* Lb_Propriedade;
    ui::Label* LabelTransportadora;
    ui::DBEdit* DBEditTransportadora;  // SEQUENCIAL_TRANSPORTADORA
    ui::SpeedButton* b_transportadora;
    ui::Label* Lb_Transportadora;
    QString calculo_faturamento;
    // The property chosen on OK, for the numbering forms to address; none when the box was blank.
    std::optional<double> PropriedadeEscolhida;

    void FormShow(QObject* Sender);
    void b_ClienteClick(QObject* Sender);
    void DBEditClienteExit(QObject* Sender);
    void b_propriedadeClick(QObject* Sender);
    void Edit_PropriedadeExit(QObject* Sender);
    void b_transportadoraClick(QObject* Sender);
    void DBEditTransportadoraExit(QObject* Sender);
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;

private:
    db::DataSet& nota() const;
    db::DataSource* nota_;
};

extern TF_Nota_Entrada_Impressao* F_Nota_Entrada_Impressao;
