#pragma once
// "Valores não retidos por Processos Administrativos/Judiciais": the values of one item's
// social-security withholding ("P" principal, "A" additional) not withheld because a process of
// the invoice's company suspends them. Each row is stored as soon as it is posted or deleted.
#include "frame/forms/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace ui {
class Button;
class DBGrid;
class GridColumn;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Item_Processos : public TF_Single_Form5 {
public:
    TF_Nota_Entrada_Detalhe_Item_Processos(QWidget* AOwner, double pSequencialItemEntrada, const QString& pTipo,
                                           double pCodigoEmpresa);

    double FSequencialItemEntrada;
    QString FTipo;
    double FCodigoEmpresa;

    db::Query qryItemProcesso{QStringLiteral("qryItemProcesso")};
    db::UpdateSql updItemProcesso{QStringLiteral("updItemProcesso")};
    db::DataSource dsItemProcesso{QStringLiteral("dsItemProcesso"), &qryItemProcesso};
    ui::DBGrid* grdProcessosItemEntrada;
    ui::Button *btnAdiciona, *btnExclui;

    // The sum of the rows' values.
    double valorTotalDosProcessos();

    void FormShow(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;
    void btnAdicionaClick(QObject* Sender);
    void btnExcluiClick(QObject* Sender);
    // The "Processo" column's search: the suspensions of the invoice's company.
    void PesquisaProcesso(ui::GridColumn& Column);
    void qryItemProcessoBeforePost(db::DataSet& DataSet);
    void qryItemProcessoNewRecord(db::DataSet& DataSet);
};
