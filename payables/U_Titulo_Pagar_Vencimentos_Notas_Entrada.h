#pragma once
// The payable titles of one purchase invoice: those linked to it directly and named by no due-date
// row, and those its due-date rows name. The caller sets pb_Sequencial_Nota_Entrada and shows it.
#include "frame/forms/C_Form5.h"

#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() override;

    int pb_Sequencial_Nota_Entrada = 0;
    db::Query* Q_VencimentosNotaEntrada;
    db::DataSource* DS_VencimentosNotaEntrada;
    ui::DBGrid* cxGridVencimentos;

    void FormShow(QObject* Sender) override;

private:
    std::unique_ptr<db::Query> q_;
    std::unique_ptr<db::DataSource> ds_;
};

extern TF_Titulo_Pagar_Vencimentos_Notas_Entrada* F_Titulo_Pagar_Vencimentos_Notas_Entrada;
