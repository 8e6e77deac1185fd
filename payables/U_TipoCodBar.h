#pragma once
// One bar-code type of a bank: its description and default flag, edited on the bank detail's
// type row, and the grid of its slip field layout rows, each edited by TF_Config_Boleto and
// saved by that form's own save.
#include "frame/forms/C_DetailGrid2.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class Button;
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBText;
}  // namespace ui

class TF_Config_Boleto;

class TF_TipoCodBar : public TF_DetailGrid2 {
public:
    // Types is the bank detail's data source of its bar-code types.
    TF_TipoCodBar(QWidget* owner, db::DataSource* Tipos);
    ~TF_TipoCodBar() override;

    ui::DBText* DBText3;
    ui::DBEdit* dbDescricaoTipo;
    ui::DBCheckBox* Chk_Padrao;
    ui::DBGrid* grdCfgBoleto;
    ui::Button *bt_Adiciona, *bt_Modifica, *bt_Excluir;

    db::Query* Q_Config_Boleto;
    db::UpdateSql* Upd_Config_Boleto;
    db::DataSource* DS_Config_Boleto;
    TF_Config_Boleto* F_Config_Boleto = nullptr;

    // Deletes the current row of MTable in the deletion frame, the question already answered.
    void ExcluiRegistroConfirmado(db::Query& MTable);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    virtual void FormDestroy(QObject* Sender);
    void ChamaCadastroConfigBoleto(QObject* Sender);
    void Q_Config_BoletoAfterInsert(db::DataSet& DataSet);
    void Q_Config_BoletoBeforePost(db::DataSet& DataSet);

private:
    db::DataSource* tipos_;
    std::unique_ptr<db::Query> q_config_;
    std::unique_ptr<db::UpdateSql> upd_config_;
    std::unique_ptr<db::DataSource> ds_config_;
};

extern TF_TipoCodBar* F_TipoCodBar;
