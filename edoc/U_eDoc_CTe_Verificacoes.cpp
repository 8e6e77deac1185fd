// Small CT-e helpers of the manager: the category flag of CT-e issued outside the system, the vehicles
// of the check DACTE, and what the buttons allow when CT-e are ticked in either grid.
#include "edoc/U_eDoc.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Field.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"

// Returns the flag of the CT-e's category. The inner join yields no row for a CT-e without a
// category, and that gives 0, the same as a null flag or an unknown CT-e.
double TF_eDoc::documentoEmitidoForaSistema(double IdCte) {
    auto q = consultas::Nova("Q_DocumentoEmitidoForaSistema",
                            {QStringLiteral("SELECT COALESCE(cat.documento_emitido_fora_sistema, 0) FROM palun_fis.cte c"),
                             QStringLiteral("  JOIN palun_fis.categoria_cte cat ON cat.id_categoria_cte = c.id_categoria_cte"),
                             QStringLiteral(" WHERE c.id_cte = :ID_CTE")});
    q->ParamByName(QStringLiteral("ID_CTE")).setAsFloat(IdCte);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
}

// Gives the SEL column of each grid its handler, whatever the letter case of the field name. The
// method pointer is captured by value because the loop variable is gone by the time the user ticks
// a row.
void TF_eDoc::ligaSelecaoCTe() {
    for (auto [grade, tratador] : {std::pair{cxGridDBTCTeAvulso, &TF_eDoc::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged},
                                   std::pair{cxGridDBTViagem, &TF_eDoc::cxGridDBTViagemSelPropertiesEditValueChanged}})
        for (int i = 0; i < grade->ColumnCount(); ++i)
            if (grade->Columns(i).FieldName().compare(QLatin1String("SEL"), Qt::CaseInsensitive) == 0)
                grade->Columns(i).OnEditValueChanged = [this, tratador](ui::GridColumn&) { (this->*tratador)(nullptr); };
}

void TF_eDoc::cxGridDBTViagemSelPropertiesEditValueChanged(QObject*) { selecaoCTeAlterada(Q_Viagem, true); }

void TF_eDoc::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(QObject*) { selecaoCTeAlterada(Q_Cte, false); }

void TF_eDoc::selecaoCTeAlterada(db::Query& grade, bool viagem) {
    // The grid stays on the row the user ticked.
    const db::Bookmark atual = grade.GetBookmark();
    // The old list is emptied before the ticked rows are marked again, so a row just unticked does
    // not stay in it.
    LimpaClausulaIn(1);
    if (viagem)
        marcarSelecaoCTeViagem();
    else
        marcarSelecaoCTeAvulso();
    grade.GotoBookmark(atual);
    Q_CTeSelecionado.Close();
    // Reopened to read the new selection. With several CT-e ticked, the last row alone decides
    // which buttons are available.
    Q_CTeSelecionado.Open();
    Q_CTeSelecionado.Last();
    const QString especie = Q_CTeSelecionado.IsEmpty() ? QString() : Q_CTeSelecionado.FieldByName(QStringLiteral("ESPECIE")).AsString().trimmed();
    if (especie == QLatin1String("CTe")) {
        habilitarBotoes(true, true);
    } else if (especie == QLatin1String("CT")) {
        // A paper document is only printed.
        btnImprime->setEnabled(true);
        btnPreview->setEnabled(true);
        for (QWidget* b : std::initializer_list<QWidget*>{btnEnvia, btnResolve, btnCancela, btnEncerra, btnReenvia, btnExporta, btnInutiliza,
                                                          btnDocumentos, BtnCertificados})
            b->setEnabled(false);
        btnTermoCompromisso->setVisible(false);
    } else {
        // Reached when nothing is ticked, as well as for any other species.
        habilitarBotoes(false, false);
    }
    // Must come after the branches above, since the paper one disables btnCancela: a CT-e issued
    // outside the system can be cancelled here whatever its species.
    if (!Q_CTeSelecionado.IsEmpty() && Q_CTeSelecionado.FieldByName(QStringLiteral("DOCUMENTO_EMITIDO_FORA_SISTEMA")).AsInteger() == 1)
        btnCancela->setEnabled(true);
}

// Runs before each detail band and reloads the vehicles for the CT-e being printed; without it the
// band would repeat those of the previous one.
void TF_eDoc::ppDetailBand4BeforePrint(report::Band&) {
    Q_DacteTransportador.Close();
    Q_DacteTransportador.ParamByName(QStringLiteral("id_cte")).setValue(Q_DacteConferencia.FieldByName(QStringLiteral("ID_CTE")).Value());
    Q_DacteTransportador.Open();
}
