#pragma once
// The divergences a close found for an invoice and that are still to be dealt with (neither
// resolved nor sent to the console), read-only; mandatory ones in red.
#include "frame/forms/C_Form.h"
#include "platform/ui/GridColumn.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}  // namespace ui

class TF_Consulta_Divergencia_Detalhe_Novo : public TF_Single_Form {
public:
    explicit TF_Consulta_Divergencia_Detalhe_Novo(QWidget* owner = nullptr);
    ~TF_Consulta_Divergencia_Detalhe_Novo() override;

    std::unique_ptr<db::Query> Q_Compra;
    std::unique_ptr<db::DataSource> DS_Compra;
    ui::DBGrid* grdDivergencias;

    void FormShow(QObject* Sender) override;
};

extern TF_Consulta_Divergencia_Detalhe_Novo* F_Consulta_Divergencia_Detalhe_Novo;

// The colours of a divergence grid's row of Consulta: red text for a mandatory divergence
// ("O" in TIPO), black otherwise; the current row white on dark blue.
void PintaDivergencia(const ui::GridRow& Linha, db::Query& Consulta, ui::CellStyle& Estilo);
// The query's current row white on the dark blue of these grids: true when Linha is it.
bool PintaLinhaAtual(const ui::GridRow& Linha, db::Query& Consulta, ui::CellStyle& Estilo);
// A divergence grid on Fonte: "Tipo", "Ocorrência", "Valor A", "Valor B", read-only, coloured
// by PintaDivergencia.
void MontaGradeDivergencias(ui::DBGrid& Grade, db::DataSource& Fonte, db::Query& Consulta);
