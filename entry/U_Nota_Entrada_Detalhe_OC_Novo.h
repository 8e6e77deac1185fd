#pragma once
// The invoices delivered against one purchase-order item: the order item's values on top, read
// from the invoice detail's order-item query, and below every invoice linked to the order with
// the item's quantity and value summed. Nothing is written.
#include "frame/forms/C_DetailGrid5.h"

#include "platform/core/Variant.h"
#include "platform/ui/GridColumn.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class DBText;
class GroupBox;
}  // namespace ui

// A column of the order-item grids: field, caption, width and display format (nullptr: the field's).
struct ColunaItemOrdem {
    const char *campo, *titulo;
    int largura;
    const char* formato;
};
// Adds the columns to a grid or to a grid's level.
template <class Grade>
void AdicionaColunasItemOrdem(Grade& grade, std::initializer_list<ColunaItemOrdem> colunas) {
    for (const ColunaItemOrdem& c : colunas) {
        ui::GridColumn& coluna = grade.addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        if (c.formato) coluna.setDisplayFormat(QLatin1String(c.formato));
    }
}

class TF_Nota_Entrada_Detalhe_OC_Novo : public TF_DetailGrid5 {
public:
    explicit TF_Nota_Entrada_Detalhe_OC_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_OC_Novo() override;

    // The order item shown on top (the detail's DS_ItensOrdemCompra).
    void LigaDados(db::DataSource* fonte);
    // The invoices of the order item.
    void AbreNotas(const core::Variant& Ano, const core::Variant& Numero, const core::Variant& Material);

    ui::Panel* pnTopo;
    ui::Label* DBText3;  // "Material": code and name, set by the caller
    // The order item's values, in the order of the panel.
    std::vector<ui::DBText*> Valores;
    ui::DBText* DBTextValor(const QString& Campo) const;
    ui::GroupBox* gbNotas;
    ui::DBGrid* view_HistoricoOC;
    db::Query* Q_Notas;
    db::DataSource* DS_Notas;

private:
    std::unique_ptr<db::Query> q_notas_;
    std::unique_ptr<db::DataSource> ds_notas_;
};

extern TF_Nota_Entrada_Detalhe_OC_Novo* F_Nota_Entrada_Detalhe_OC_Novo;
