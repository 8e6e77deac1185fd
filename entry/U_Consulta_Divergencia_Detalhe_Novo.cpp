/*
 * Lists an invoice's pending divergences in a read-only grid and supplies the grid set-up and row
 * colours as free functions that other forms can use. The query feeds DS_Compra, which feeds the
 * grid, and MontaGradeDivergencias installs PintaDivergencia as the style callback. The invoice
 * comes in through the query's SEQUENCIAL_NOTA_ENTRADA parameter.
 */
#include "entry/U_Consulta_Divergencia_Detalhe_Novo.h"

#include "frame/U_Consultas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"

TF_Consulta_Divergencia_Detalhe_Novo* F_Consulta_Divergencia_Detalhe_Novo = nullptr;

namespace {
// The hexadecimal form runs blue, green, red, while QColor takes red first: 6A is the blue part
// and 0A the red.
const QColor kAzulEscuro(0x0A, 0x24, 0x6A);  // the row colour $006A240A
}

bool PintaLinhaAtual(const ui::GridRow& Linha, db::Query& Consulta, ui::CellStyle& Estilo) {
    // A closed query has no current row, so it is tested before its bookmark is read.
    if (!Consulta.Active() || Linha.bookmark() != Consulta.GetBookmark()) return false;
    Estilo.fontColor = ui::clWhite;
    Estilo.color = kAzulEscuro;
    return true;
}

void PintaDivergencia(const ui::GridRow& Linha, db::Query& Consulta, ui::CellStyle& Estilo) {
    // The current row is settled first and keeps its white text, even when its divergence is
    // mandatory.
    if (Linha.isGroup() || PintaLinhaAtual(Linha, Consulta, Estilo)) return;
    // TIPO is read from the painted row, not from the query, which stands on the current row while
    // the others are drawn.
    Estilo.fontColor = Linha.value(QStringLiteral("TIPO")).toString() == QLatin1String("O") ? ui::clRed : ui::clBlack;
}

void MontaGradeDivergencias(ui::DBGrid& Grade, db::DataSource& Fonte, db::Query& Consulta) {
    Grade.setDataSource(&Fonte);
    Grade.setReadOnly(true);
    Grade.addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 50);
    Grade.addColumn(QStringLiteral("OCORRENCIA"), QStringLiteral("Ocorrência"), 380);
    Grade.addColumn(QStringLiteral("VALOR_A"), QStringLiteral("Valor A"), 100);
    Grade.addColumn(QStringLiteral("VALOR_B"), QStringLiteral("Valor B"), 100);
    // The callback keeps a reference to Consulta, so the query must live as long as the grid can
    // still paint.
    Grade.OnGetCellStyle = [&Consulta](const ui::GridRow& r, ui::GridColumn*, ui::CellStyle& e) { PintaDivergencia(r, Consulta, e); };
}

TF_Consulta_Divergencia_Detalhe_Novo::TF_Consulta_Divergencia_Detalhe_Novo(QWidget* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Consulta_Divergencia_Detalhe_Novo")) {
    setCaption(QStringLiteral("Detalhes Divergências"));
    setClientSize(640, 320);
    // NOT EXISTS drops a divergence as soon as one occurrence item points to it, whatever that
    // item's own state.
    Q_Compra = std::make_unique<consultas::Consulta>(QStringLiteral("Q_Compra"), QStringList{
        QStringLiteral("SELECT"),
        QStringLiteral("DESCRICAO OCORRENCIA,"),
        QStringLiteral("VALOR_A,"),
        QStringLiteral("VALOR_B,"),
        QStringLiteral("TIPO"),
        QStringLiteral("FROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA D"),
        QStringLiteral("WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("AND SITUACAO <> 'R'"),
        QStringLiteral("AND NOT EXISTS (SELECT 1 FROM PALUN_MAT.NOTA_ENTRADA_OCORR_ITEM OI"),
        QStringLiteral("WHERE OI.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA)"),
    });
    DS_Compra = std::make_unique<db::DataSource>(QStringLiteral("DS_Compra"), Q_Compra.get());
    grdDivergencias = new ui::DBGrid(this, QStringLiteral("grdDivergencias"));
    MontaGradeDivergencias(*grdDivergencias, *DS_Compra, *Q_Compra);
    Corpo->addWidget(grdDivergencias, 1);
}

// The grid is a child widget, destroyed by the base class after DS_Compra and Q_Compra are gone.
// Detaching it here keeps it from reaching a dead source.
TF_Consulta_Divergencia_Detalhe_Novo::~TF_Consulta_Divergencia_Detalhe_Novo() { grdDivergencias->setDataSource(nullptr); }

void TF_Consulta_Divergencia_Detalhe_Novo::FormShow(QObject* Sender) {
    TF_Single_Form::FormShow(Sender);
    if (grdDivergencias->isEnabled()) grdDivergencias->setFocus();
}
