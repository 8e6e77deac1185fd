#pragma once
// The one-invoice report of the materials received: the dialog that asks the destination company
// (TF_Rel_Nota_Entrada_Unica) and the page report of the invoice's items with a warehouse
// (TF_Relatorio_Nota_Entrada_Unica), both on the list's invoice row.
#include "frame/forms/U_Print_Form.h"
#include "frame/forms/U_Relatorio_Default.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class Edit;
class Label;
class SpeedButton;
}  // namespace ui

class TF_Relatorio_Nota_Entrada_Unica : public TF_Relatorio_Default {
public:
    // nota: the invoice row the report prints.
    explicit TF_Relatorio_Nota_Entrada_Unica(db::DataSet& nota);
    ~TF_Relatorio_Nota_Entrada_Unica() override;

    void setEmpresaDestino(const QString& codigo) {
        if (codigo != FEmpresaDestinoID) FEmpresaDestinoID = codigo;
    }
    db::Query* Q_Item_Entrada;
    report::Label *NotaEntradaID, *EmpresaOrigemID, *EmpresaDestinoID, *DataEntrada, *DataEmissao, *TotalItens, *TotalGeral;
    void QuickRepBeforePrint() override;

private:
    db::DataSet& nota_;
    QString FEmpresaDestinoID;
    std::unique_ptr<db::Query> q_itens_;
};

class TF_Rel_Nota_Entrada_Unica : public TF_Print_Form {
public:
    TF_Rel_Nota_Entrada_Unica(QWidget* owner, db::DataSource* nota);
    ~TF_Rel_Nota_Entrada_Unica() override;

    ui::Edit *NotaEntradaID, *EmpresaOrigemID, *EmpresaOrigemRazaoSocial, *EmpresaDestinoID, *EmpresaDestinoRazaoSocial;
    ui::SpeedButton* BtnPesquisaEmpresaDestino;
    db::Query* BuscaEmpresa;
    bool EmpresaDestinoOK = false;

    void FormShow(QObject* Sender) override;
    void BtnPesquisaEmpresaDestinoClick(QObject* Sender);
    void EmpresaDestinoIDExit(QObject* Sender);
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override;

private:
    void imprime(bool visualiza);
    db::DataSource* nota_;
    std::unique_ptr<db::Query> busca_;
};
