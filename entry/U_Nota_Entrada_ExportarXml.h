#pragma once
// Copies the stored XML of ticked purchase invoices into the company's base path: one folder per
// company tax number and entry month, one file per invoice, existing files kept.
#include "frame/forms/C_DetailGrid5.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DateEdit;
class DBGrid;
class DBLookupComboBox;
class Label;
}  // namespace ui

class TF_Nota_Entrada_ExportarXml : public TF_DetailGrid5 {
public:
    explicit TF_Nota_Entrada_ExportarXml(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_ExportarXml() override;

    ui::DBLookupComboBox* Combo_Empresa;
    ui::DateEdit* DataInicialEd;
    ui::DateEdit* DataFinalEd;
    ui::Label* lbCaminho;
    ui::DBGrid* grd_NotasEntrada;
    ui::DBGrid* view_NotasEntrada;  // the grid's view: the same control
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::Label* lbLegendaAbertas;
    ui::Label* lbLegendaAdvertencias;
    ui::Label* lbLegendaDivergentes;
    ui::Label* lbLegendaCanceladas;
    ui::Label* lbLegendaDenegadas;
    ui::Label* lbLegendaFechadas;

    db::Query* Q_Empresa;
    db::Query* Q_Nota_Entrada;
    // The company selected in the purchase-invoice list, that AtualizaDados brings back.
    double EmpresaLista = 0;

    void AtualizaDados();
    void Combo_EmpresaCloseUp(QObject* Sender);
    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;

private:
    void abreNotas();
    QColor corDaSituacao(const QString& situacao) const;
    std::unique_ptr<db::Query> q_empresa_, q_nota_;
    std::unique_ptr<db::DataSource> ds_empresa_, ds_nota_;
};

extern TF_Nota_Entrada_ExportarXml* F_Nota_Entrada_ExportarXml;
