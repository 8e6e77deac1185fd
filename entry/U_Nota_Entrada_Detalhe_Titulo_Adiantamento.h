#pragma once
// The supplier's paid advances (and contract titles) that an invoice may take as due dates: the
// titles of the supplier, its head office and branches, in the invoice's company and its head
// offices and branches, with an open value. "Adiciona no Vencimento" links the selected ones.
#include "frame/forms/C_Form.h"
#include "platform/core/Variant.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class SpeedButton;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento : public TF_Single_Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento() override;

    ui::SpeedButton* SpeedButton1;  // "Adiciona no Vencimento"
    ui::DBGrid* DBGrid1;
    std::unique_ptr<db::Query> Q_Titulo_Adiantamento;
    std::unique_ptr<db::DataSource> DS_Titulo_Adiantamento;

    // Opens the titles for the supplier's tax number and the invoice's company.
    void abre(const core::Variant& CGC_FORNECEDOR, const core::Variant& CODIGO_EMPRESA);
    void FormShow(QObject* Sender) override;
    void SpeedButton1Click(QObject* Sender);
    void Q_Titulo_AdiantamentoAfterOpen(db::DataSet& DataSet);

private:
    core::Variant cgc_, empresa_;
};
