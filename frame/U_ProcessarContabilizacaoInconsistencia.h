#pragma once
// The accounting inconsistencies that the server recorded for a failed posting, listed
// for the user; made for one error and released afterwards.
#include "frame/forms/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

namespace ui {
class DBGrid;
}  // namespace ui

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

    db::Query Q_Inconsistencia{QStringLiteral("Q_Inconsistencia")};
    db::DataSource DS_Inconsistencia{QStringLiteral("DS_Inconsistencia"), &Q_Inconsistencia};
    ui::SpeedButton* B_Imprime;
    // One row per inconsistency; the footer counts them under the company column.
    ui::DBGrid* cxGrid1;

    // The list on paper: company and period in the header, one line per inconsistency with
    // its whole description.
    report::Report Relatorio{QStringLiteral("Relatorio")};
    report::Label* pplbEmpresa;
    report::Label* pplbPeriodo;

    // Printed in the report header: the session company and today as the period.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint(report::Report& Sender);

private:
    void MontaRelatorio();
};
