#pragma once
// The recipient-manifest events of one access key, newest first, with the authority's answer of
// the selected event. Nothing is written back.
#include "frame/forms/C_DetailGrid5.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class DBMemo;
class Panel;
}  // namespace ui

class TF_HistoricoManifesto : public TF_DetailGrid5 {
public:
    explicit TF_HistoricoManifesto(QWidget* owner = nullptr);
    ~TF_HistoricoManifesto() override;

    db::Query* Q_Historico;
    db::DataSource* DS_Historico;
    ui::DBGrid* grd_Historico;
    ui::DBGrid* view_Historico;  // the grid's view: the same control
    ui::Panel* pnRetorno;
    ui::DBMemo* DBMemo1;

    QString sEspecie;
    QString empresa;
    QString chave;

    // Opens the history of the key (the parameter `chave`).
    void Abre(const QString& Chave);
    void B_GravaClick(QObject* Sender) override;

private:
    std::unique_ptr<db::Query> q_historico_;
    std::unique_ptr<db::DataSource> ds_historico_;
};

extern TF_HistoricoManifesto* F_HistoricoManifesto;
