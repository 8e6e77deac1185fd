#pragma once
// The bank list: the banks of PALUN_FIN.BANCO in a grid, with their record Q_Banco. The bank
// detail and its dialogs edit the current row of Q_Banco through DS_Banco, so the defaults of a
// new bank and the rule of its post live here.
#include "frame/forms/C_EntryGrid2.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db

class TF_Banco_Detalhe;

class TF_Banco : public TF_EntryGrid2 {
public:
    explicit TF_Banco(QWidget* owner = nullptr);
    ~TF_Banco() override;

    ui::DBGrid* DBGrid1;
    db::Query* Q_Banco;
    db::UpdateSql* Upd_Banco;
    db::DataSource* DS_Banco;
    TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void B_PrintClick(QObject* Sender) override;
    void DBGrid1DblClick(QObject* Sender);

    void Q_BancoAfterInsert(db::DataSet& DataSet);
    void Q_BancoBeforePost(db::DataSet& DataSet);

private:
    std::unique_ptr<db::Query> q_banco_;
    std::unique_ptr<db::UpdateSql> upd_banco_;
    std::unique_ptr<db::DataSource> ds_banco_;
};

extern TF_Banco* F_Banco;
