#pragma once
// The accounting inconsistencies that the server recorded for a failed posting, listed
// for the user; made for one error and released afterwards.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Form.h"

namespace ui {
class Label;
class SpeedButton;
class StringGrid;
class ToolBar;
}  // namespace ui

class TF_ProcessarContabilizacaoInconsistencia : public ui::Form {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

    db::Query Q_Inconsistencia{QStringLiteral("Q_Inconsistencia")};
    db::DataSource DS_Inconsistencia{QStringLiteral("DS_Inconsistencia"), &Q_Inconsistencia};
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* B_Sair;
    ui::StringGrid* cxGrid1;
    ui::Label* RodapeTotal;  // the row count under the company column

    // The list on paper: company and period in the header, one line per inconsistency with
    // its whole description.
    report::Report Relatorio{QStringLiteral("Relatorio")};
    report::Label* pplbEmpresa;
    report::Label* pplbPeriodo;

    // Printed in the report header: the session company and today as the period.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void RelatorioBeforePrint(report::Report& Sender);

private:
    void PreencheGrade();
    void MontaRelatorio();
};
