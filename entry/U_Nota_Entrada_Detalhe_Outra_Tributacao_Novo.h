#pragma once
// Another or withheld tax of an invoice (IRRF, INSS, FUNRURAL...): its type, retention code,
// base, rate and value. It edits the detail's query of the other taxes.
#include "frame/forms/C_DetailGrid2.h"

namespace db {
class DataSource;
}
namespace ui {
class DBCheckBox;
class DBEdit;
class DBText;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::Panel *Panel1, *PanelCodigoRetencao, *Panel3;
    ui::DBEdit *DBEdit4, *DBEdit5, *DBEdit1, *DBEdit2, *DBEdit3;
    ui::SpeedButton *b_imposto, *b_CodigoRetencao;
    ui::DBText *DBText3, *DBText1;
    ui::DBCheckBox* chkLiberadoImposto;
    double baseCalculo_Old = 0, baseCalculo_New = 0, aliquota_Old = 0, aliquota_New = 0;

    void FormShow(QObject* Sender) override;
    void DBEdit4Exit(QObject* Sender);
    void b_impostoClick(QObject* Sender);
    void DBEdit5Exit(QObject* Sender);
    void b_CodigoRetencaoClick(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void chkLiberadoImpostoClick(QObject* Sender);

private:
    void saidaValor(ui::DBEdit* edit, double& antigo, double& novo);
    bool emEdicaoLinha() const;
};

extern TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo* F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
