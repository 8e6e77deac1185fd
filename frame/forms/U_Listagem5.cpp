/*
 * Builds the same kind of printed listing from three sorts of grid view. The CriaRelatorio
 * overloads all end in cria, which receives the underlying grid plus a Vista value, since the grid
 * alone no longer tells which view it came from.
 */
#include "frame/forms/U_Listagem5.h"

#include "frame/forms/U_ListagemColunas.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

enum class Vista { Grade, Tabela, Bandas };

// Numbers go right in every view. Text and dates go left for Grade but right for Tabela and
// Bandas, and a column without a field goes left.
int alinhamento(const db::Field* f, Vista vista) {
    if (!f) return Qt::AlignLeft;
    switch (f->DataType()) {
    case db::FieldType::Integer:
    case db::FieldType::Float: return Qt::AlignRight;
    case db::FieldType::String:
    case db::FieldType::DateTime: return vista == Vista::Grade ? Qt::AlignLeft : Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

void cria(TF_Listagem5& r, ui::DBGrid& grade, Vista vista) {
    if (!LigaDadosListagem(r, grade)) return;
    std::vector<ColunaListagem> colunas;
    for (int i = 0; i < grade.ColumnCount(); ++i) {
        ui::GridColumn& c = grade.Columns(i);
        // Hidden columns are left out for Bandas alone; the other two views print them too.
        if (vista == Vista::Bandas && !c.Visible()) continue;
        const int a = alinhamento(c.Field(), vista);
        // Title and values share one alignment, so a number's title is also set to the right.
        colunas.push_back({TituloColunaGrade(c), c.FieldName(), c.Width(), a, a});
    }
    MontaColunasListagem(r, {r.ColumnHeaderBand1, r.DetailBand1, 20, 17}, colunas);
}

}  // namespace

TF_Listagem5::TF_Listagem5() : TF_Relatorio_Default5(QStringLiteral("F_Listagem5")) {
    QRShape2->visible = false;
    ShapeRodape->visible = false;
    QRBand2->height = Du(66);
    QRImage1->height = Du(61);
    QRLabel1->top = Du(40);
    ColumnHeaderBand1 = &band(report::BandKind::ColumnHeader);
    ColumnHeaderBand1->name = QStringLiteral("ColumnHeaderBand1");
    ColumnHeaderBand1->background = QColor(192, 192, 192);
    // The 20 here and the 17 of the detail band are repeated in cria and must stay equal to the
    // numbers there.
    ColumnHeaderBand1->height = Du(20);
    DetailBand1 = &band(report::BandKind::Detail);
    DetailBand1->name = QStringLiteral("DetailBand1");
    DetailBand1->background = Qt::white;
    DetailBand1->height = Du(17);
}

void TF_Listagem5::CriaRelatorio(ui::DBGrid& Grid) { cria(*this, Grid, Vista::Grade); }
void TF_Listagem5::CriaRelatorio(TcxGridDBTableView cxGridTV) { cria(*this, cxGridTV.Grid, Vista::Tabela); }
void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView cxGridBDTV) { cria(*this, cxGridBDTV.Grid, Vista::Bandas); }

// The views are handed on with their own type and not as plain grids, because that type is what
// separates the alignment and hidden-column rules in CriaRelatorio.
void MostraListagem5(ui::DBGrid& Grid, const QString& Titulo) { MostraListagemDe(F_Listagem5, Grid, Titulo); }
void MostraListagem5(TcxGridDBTableView cxGridTV, const QString& Titulo) { MostraListagemDe(F_Listagem5, cxGridTV, Titulo); }
void MostraListagem5(TcxGridDBBandedTableView cxGridBDTV, const QString& Titulo) { MostraListagemDe(F_Listagem5, cxGridBDTV, Titulo); }
