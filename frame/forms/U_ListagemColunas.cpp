/*
 * Feeds a listing report from a grid: the grid's dataset becomes the report's pipeline, and title
 * labels and data texts are added in pairs to two bands. Binding wraps the report's print events,
 * so a BeforePrint handler that must still run has to be set before the binding. The layout keeps
 * no position of its own; it starts from the last title still in the band.
 */
#include "frame/forms/U_ListagemColunas.h"

#include "platform/db/DataSet.h"
#include "platform/ui/Grid.h"

#include <memory>

namespace {

constexpr double kDeslocamentoPaisagem = 328;  // design units the footer moves in landscape

double direita(const report::Component& c) { return c.left + c.width; }

}  // namespace

bool LigaDadosListagem(MolduraRelatorio& Relatorio, ui::DBGrid& Grid) {
    db::DataSet* dados = Grid.dataSet();
    if (!dados) return false;
    Relatorio.addPipeline(kPipelineListagem, *dados);
    Relatorio.dataPipeline = kPipelineListagem;
    // The grid stays on the row the user was on.
    auto marca = std::make_shared<db::Bookmark>(0);
    // The earlier handler runs after the row is saved, so a move it makes in the dataset is undone
    // as well.
    Relatorio.BeforePrint = [dados, marca, antes = std::move(Relatorio.BeforePrint)](report::Report& r) {
        *marca = dados->Active() && !dados->IsEmpty() ? dados->GetBookmark() : 0;
        if (antes) antes(r);
    };
    Relatorio.AfterPrint = [dados, marca](report::Report&) {
        // 0 stands for no saved row; a row that is gone after printing is not sought.
        if (*marca && dados->BookmarkValid(*marca)) dados->GotoBookmark(*marca);
        *marca = 0;
    };
    return true;
}

QString TituloColunaGrade(const ui::GridColumn& Coluna) {
    if (!Coluna.Caption().isEmpty()) return Coluna.Caption();
    if (db::Field* f = Coluna.Field()) return f->DisplayLabel();
    return Coluna.FieldName();
}

void MontaColunasListagem(MolduraRelatorio& Relatorio, const BandasListagem& Bandas,
                          const std::vector<ColunaListagem>& Colunas) {
    report::Band& titulos = *Bandas.ColumnHeaderBand1;
    report::Band& detalhe = *Bandas.DetailBand1;
    for (const ColunaListagem& c : Colunas) {
        // A first title of width 100 runs from 1 to 101, so the next starts at 111.
        const double left = titulos.components().empty() ? Du(1) : direita(*titulos.components().back()) + Du(10);
        auto& rotulo = titulos.add<report::Label>(QStringLiteral("QRLabel_%1").arg(c.campo), c.titulo);
        rotulo.autoSize = false;
        rotulo.left = left;
        rotulo.width = Du(c.largura);
        rotulo.top = Du(2);
        rotulo.height = Du(Bandas.alturaTitulo - 4);
        rotulo.font.setBold(true);
        rotulo.background = QColor();  // transparent
        rotulo.alignment = c.alinhamentoTitulo | Qt::AlignVCenter;

        auto& dado = detalhe.add<report::DBText>(QStringLiteral("QRDBText_%1").arg(c.campo), c.campo);
        dado.dataPipeline = kPipelineListagem;
        dado.autoSize = false;
        dado.left = rotulo.left;
        dado.width = rotulo.width;
        dado.top = Du(1);
        dado.height = Du(Bandas.alturaDado - 2);
        dado.alignment = c.alinhamentoValor | Qt::AlignVCenter;

        // The orientation test lets the footer move once, at the turn, and not again for later
        // columns.
        if (direita(dado) > Relatorio.paper.printableWidth() &&
            Relatorio.paper.orientation() == report::Orientation::Portrait) {
            Relatorio.paper.setOrientation(report::Orientation::Landscape);
            for (report::Component* r : std::initializer_list<report::Component*>{
                     Relatorio.QRLabel5, Relatorio.QRSysData1, Relatorio.QRLabel6, Relatorio.QRSysData2})
                r->left += Du(kDeslocamentoPaisagem);
        }
        // Measured again because the turn changed the printable width. The loop goes on, so a
        // narrower later column can still take the freed place.
        if (direita(dado) > Relatorio.paper.printableWidth()) {
            titulos.remove(&rotulo);
            detalhe.remove(&dado);
        }
    }
}
