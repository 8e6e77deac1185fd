#pragma once
// The CT-e trip expenses of the invoice's supplier not yet distributed: the user ticks some and
// "&Grava" makes one distribution line of the item per ticked expense and marks the expense as
// distributed, all in one transaction. Created, shown and released by the item screen.
#include "frame/forms/C_EntryGrid2.h"

#include <memory>

namespace db {
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class Button;
class ComboBox;
class Edit;
class Label;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Item_Despesa_Novo : public TF_EntryGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo() override;

    std::unique_ptr<db::Query> Q_ViagemDespesa;
    std::unique_ptr<db::UpdateSql> UpdateSQL1;
    std::unique_ptr<db::DataSource> ds_ViagemDespesa;
    ui::SpeedButton *btnGravar, *btnLocalizar;
    ui::ComboBox *ComboCampo, *ComboBox2;
    ui::Edit* edPesquisa;
    ui::DBGrid* grdClientes;
    ui::Label* lblTotal;
    ui::Button *btnMarcarTodosImportar, *btnDesmarcarTodosImportar, *btnInverterTodosImportar;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void btnLocalizarClick(QObject* Sender);
    void AplicaFiltro(const QString& Condicao, const ParametrosFiltro& Valores = {});
    QString Predicado(const QString& operador, const QString& valor);
    void btnMarcarTodosImportarClick(QObject* Sender);
    void btnDesmarcarTodosImportarClick(QObject* Sender);
    void btnInverterTodosImportarClick(QObject* Sender);
    void ds_ViagemDespesaUpdateData(QObject* Sender);
    void Q_ViagemDespesaAfterOpen(db::DataSet& DataSet);
    void btnGravarClick(QObject* Sender);

private:
    // Each row shown in the grid, in grid order, made current, its tick changed by the rule.
    void marca(const std::function<int(int)>& novo);
};

extern TF_Nota_Entrada_Detalhe_Item_Despesa_Novo* F_Nota_Entrada_Detalhe_Item_Despesa_Novo;
