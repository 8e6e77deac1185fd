#pragma once
// One slip field layout row of a bar-code type: which column of the payment modality receives
// which cut of the bar code or of the typed line, and in which order.
#include "frame/forms/C_DetailGrid2.h"

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBRadioGroup;
}  // namespace ui

// The name is a column of PALUN_FIN.TITULO_PAGAR_MODALIDADE as the catalogue spells it (exact
// comparison); false also when the catalogue cannot be read.
bool CampoModalidadeValido(const QString& NomeCampo);

class TF_Config_Boleto : public TF_DetailGrid2 {
public:
    // Rows is the type form's data source of its layout rows.
    TF_Config_Boleto(QWidget* owner, db::DataSource* Linhas);

    ui::DBEdit* DBEdit1;  // ORDEM
    ui::DBEdit* DBEdit2;  // NOME_CAMPO
    ui::SpeedButton* B_Campo;
    ui::DBEdit* DBEdit3;  // DESCRICAO
    ui::DBEdit* DBEdit4;  // POSICAO
    ui::DBEdit* DBEdit5;  // TAMANHO
    ui::DBRadioGroup* rgTipo;

    void FormShow(QObject* Sender) override;
    void DBEdit2Exit(QObject* Sender);
    void B_CampoClick(QObject* Sender);
};
