/*
 * Lays out a printed listing from the visible columns of a data grid. The constructor prepares the
 * header and detail bands, and CriaRelatorio collects title, field, width and alignments per
 * column and hands them over with those bands.
 */
#include "frame/forms/U_Listagem.h"

#include "frame/forms/U_ListagemColunas.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"

TF_Listagem* F_Listagem = nullptr;

namespace {

bool numerico(const db::Field* f) {
    return f && (f->DataType() == db::FieldType::Integer || f->DataType() == db::FieldType::Float);
}

}  // namespace

TF_Listagem::TF_Listagem() : TF_Relatorio_Default(QStringLiteral("F_Listagem")) {
    QRShape1->visible = false;
    QRShape2->visible = false;
    QRBand2->height = Du(49);
    QRImage1->height = Du(41);
    ColumnHeaderBand1 = &band(report::BandKind::ColumnHeader);
    ColumnHeaderBand1->name = QStringLiteral("ColumnHeaderBand1");
    ColumnHeaderBand1->background = QColor(192, 192, 192);
    // This height and the detail band's 14 are given again to MontaColunasListagem in
    // CriaRelatorio, so they must be changed together.
    ColumnHeaderBand1->height = Du(18);
    DetailBand1 = &band(report::BandKind::Detail);
    DetailBand1->name = QStringLiteral("DetailBand1");
    DetailBand1->background = Qt::white;
    DetailBand1->height = Du(14);
}

void TF_Listagem::CriaRelatorio(ui::DBGrid& Grid) {
    if (!LigaDadosListagem(*this, Grid)) return;
    std::vector<ColunaListagem> colunas;
    for (int i = 0; i < Grid.ColumnCount(); ++i) {
        ui::GridColumn& c = Grid.Columns(i);
        if (!c.Visible()) continue;
        // Titles as the grid draws them (left); values as the column shows them.
        int valor = int(c.Alignment() & Qt::AlignHorizontal_Mask);
        // A column without a horizontal alignment of its own follows its field: numbers go right,
        // and everything else, a missing field included, goes left.
        if (!valor) valor = numerico(c.Field()) ? Qt::AlignRight : Qt::AlignLeft;
        colunas.push_back({TituloColunaGrade(c), c.FieldName(), c.Width(), Qt::AlignLeft, valor});
    }
    MontaColunasListagem(*this, {ColumnHeaderBand1, DetailBand1, 18, 14}, colunas);
}

void MostraListagem(ui::DBGrid& Grid, const QString& Titulo) { MostraListagemDe(F_Listagem, Grid, Titulo); }
