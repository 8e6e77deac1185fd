#pragma once
// One purchase order delivered with the invoice: found by its document number among the open,
// approved orders of the invoice's supplier family. It edits the detail's delivered-orders
// query; saving can have the server generate the invoice's items from the order.
#include "frame/forms/C_DetailGrid2.h"

#include "platform/core/Variant.h"

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class MenuItem;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Ordem_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Ordem_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Ordem_Novo() override;

    void LigaDados(db::DataSource* fonte);

    ui::DBEdit* DBEdit1;  // NUMERO_ORDEM
    ui::SpeedButton* b_pesquisa;
    ui::Label *Edit1, *Edit2, *Edit4;  // "Data", "Processo Compra", "Valor"
    ui::MenuItem* Enter1;

    void FormShow(QObject* Sender) override;
    void b_pesquisaClick(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    // The items of the order on the link row, when the configuration asks for them.
    void GeraItemEntrada();
    // The header totals taken from every linked order.
    void atualizaDados();
    // Has the server create the invoice's items of one order; rolls back and raises on failure.
    static void geraItensOrdem(const core::Variant& Nota, const core::Variant& Ano, const core::Variant& Ordem);

private:
    bool emEdicaoLinha() const;
    void limpaRotulos();
};

extern TF_Nota_Entrada_Detalhe_Ordem_Novo* F_Nota_Entrada_Detalhe_Ordem_Novo;
