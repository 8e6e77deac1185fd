/*
 * Shows the recorded accounting inconsistencies in a read-only grid and prints them from the same
 * query. The constructor builds the grid, the statement and the report layout; FormCreate then
 * works out the company and period texts. The print button hands the report to ImprimeRelatorio,
 * and the BeforePrint event copies those texts into the header labels. The labels therefore have
 * to exist before printing, and the texts may be set at any moment up to it.
 */
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Format.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/Grid.h"
#include "frame/U_Consultas.h"

namespace {

struct Coluna {
    const char* campo;
    QString titulo;
    int largura;
};

// Grid columns in display order. The first entry matters beyond its position, because the
// constructor attaches the row count to Columns(0).
const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", QStringLiteral("Empresa"), 60}, {"DATA", QStringLiteral("Data"), 150},
    {"CHAVE", QStringLiteral("Chave"), 120},           {"ESPECIE", QStringLiteral("Espécie"), 70},
    {"DOCUMENTO", QStringLiteral("Documento"), 90},    {"DESCRICAO", QStringLiteral("Descrição"), 320},
};

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_ProcessarContabilizacaoInconsistencia")) {
    setCaption(QStringLiteral("Inconsistências Contábeis"));
    setClientSize(780, 420);

    B_Imprime = CriaBotao(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"));
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };

    cxGrid1 = new ui::DBGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(&DS_Inconsistencia);
    cxGrid1->setReadOnly(true);
    for (const Coluna& c : kColunas) cxGrid1->addColumn(QLatin1String(c.campo), c.titulo, c.largura);
    cxGrid1->Columns(0).setSummary(ui::SummaryKind::Count, QStringLiteral("Total:,0"));
    Corpo->addWidget(cxGrid1, 1);

    // The grid shows descricao, the first 250 characters of the error text, while i.* still brings
    // the whole descricao_erro, which the report prints. Renaming either field means changing
    // kColunas or the report's column table as well.
    consultas::Prepara(Q_Inconsistencia, {
        QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from palun_fis.inconsistencia_contabilizacao i"),
        QStringLiteral(" order by i.data, i.especie"),
    });

    MontaRelatorio();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    const Variant empresa = EmpresaAtual();
    // A Null company is looked up as 0, because the Variant cannot be converted to a number in
    // that state.
    sEmpresaContabil = NomeEmpresa(core::VarIsNull(empresa) ? 0 : core::VarToFloat(empresa));
    // The day comes from the server, not from the workstation's clock, and is used for both ends
    // of the period.
    const QString hoje = core::FormatDateTime(core::DefaultFormatSettings().ShortDateFormat, DataHoraServidor());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) { ImprimeRelatorio(Relatorio, false); }

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report&) {
    // MontaRelatorio creates both labels with empty text, so a print without this step would show
    // the two captions with nothing beside them.
    pplbEmpresa->caption = sEmpresaContabil;
    pplbPeriodo->caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
    using namespace report;
    Relatorio.paper = Paper::a4();
    Relatorio.addPipeline(QStringLiteral("DS_Inconsistencia"), Q_Inconsistencia);
    Relatorio.dataPipeline = QStringLiteral("DS_Inconsistencia");
    const double largura = Relatorio.paper.printableWidth();
    // Returns the label by reference so that a caller can go on to style it or keep its address.
    // The height is 5 unless changed afterwards, as the title does.
    auto rotulo = [](Band& b, const QString& nome, const QString& texto, double left, double top, double width) -> Label& {
        Label& l = b.add<Label>(nome, texto);
        l.left = left, l.top = top, l.width = width, l.height = 5;
        return l;
    };

    Band& cabecalho = Relatorio.band(BandKind::PageHeader);
    cabecalho.height = 30;
    Label& titulo = rotulo(cabecalho, QStringLiteral("ppLabel1"), QStringLiteral("Relação Inconsistências Contabilização"), 0, 0, largura);
    titulo.font.setPointSizeF(13);
    titulo.font.setBold(true);
    titulo.alignment = Qt::AlignHCenter | Qt::AlignTop;
    titulo.height = 7;
    rotulo(cabecalho, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 0, 10, 20).font.setBold(true);
    // The address is kept for RelatorioBeforePrint; the label belongs to the report's band, so the
    // form must not free it.
    pplbEmpresa = &rotulo(cabecalho, QStringLiteral("pplbEmpresa"), {}, 20, 10, 120);
    rotulo(cabecalho, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 0, 16, 20).font.setBold(true);
    pplbPeriodo = &rotulo(cabecalho, QStringLiteral("pplbPeriodo"), {}, 20, 16, 120);
    // Hides the Coluna of the unnamed namespace inside this method: the report needs a left
    // position and a width for each column, the grid only a width.
    struct Coluna {
        const char* campo;
        QString titulo;
        double left, width;
    };
    // Each column starts 1 unit after the previous one ends: 0 + 15 = 15, so the next is at 16,
    // and 84 + 22 = 106 puts the description at 107. The description takes what is left of the
    // line, so on a printable width of 190 it would get 83. Widening one column means moving those
    // after it.
    const Coluna colunas[] = {
        {"CODIGO_EMPRESA", QStringLiteral("Empresa"), 0, 15}, {"ESPECIE", QStringLiteral("Espécie"), 16, 15},
        {"DATA", QStringLiteral("Data"), 32, 20},           {"CHAVE", QStringLiteral("Chave"), 53, 30},
        {"DOCUMENTO", QStringLiteral("Documento"), 84, 22}, {"DESCRICAO_ERRO", QStringLiteral("Descrição"), 107, largura - 107},
    };
    // The titles start at 24 and are 5 high, so the rule at 29 runs right under them and still
    // fits the band's height of 30.
    Line& linha = cabecalho.add<Line>(QStringLiteral("ppLine1"));
    linha.top = 29, linha.width = largura, linha.position = LinePosition::Top;
    Band& detalhe = Relatorio.band(BandKind::Detail);
    detalhe.height = 5;
    for (const Coluna& c : colunas) {
        rotulo(cabecalho, QStringLiteral("ppTitulo_%1").arg(QLatin1String(c.campo)), c.titulo, c.left, 24, c.width).font.setBold(true);
        TextComponent* t = nullptr;
        // The description is the only field that can be longer than its column, so it gets a memo
        // in place of a single-line text. Both kinds are handled through TextComponent for the
        // shared placement below.
        if (QLatin1String(c.campo) == QLatin1String("DESCRICAO_ERRO")) {
            t = &detalhe.add<DBMemo>(QStringLiteral("ppDBMemo1"), QLatin1String(c.campo));
        } else {
            t = &detalhe.add<DBText>(QStringLiteral("ppDB_%1").arg(QLatin1String(c.campo)), QLatin1String(c.campo));
        }
        t->left = c.left, t->top = 0.5, t->width = c.width, t->height = 4;
    }

    Band& rodape = Relatorio.band(BandKind::PageFooter);
    rodape.height = 8;
    Line& linhaRodape = rodape.add<Line>(QStringLiteral("ppLine2"));
    linhaRodape.width = largura;
    rotulo(rodape, QStringLiteral("ppLabel4"), QStringLiteral("Emissão:"), 0, 2, 16);
    auto& data = rodape.add<SystemVariable>(QStringLiteral("ppSystemVariable1"), SystemValue::PrintDateTime);
    data.left = 16, data.top = 2, data.width = 40, data.height = 5;
    // Measured from the right edge: the caption runs from largura - 30 to largura - 18, where the
    // page number begins and fills the last 18 units.
    rotulo(rodape, QStringLiteral("ppLabel5"), QStringLiteral("Pag.:"), largura - 30, 2, 12);
    auto& pagina = rodape.add<SystemVariable>(QStringLiteral("ppSystemVariable2"), SystemValue::PageNumber);
    pagina.left = largura - 18, pagina.top = 2, pagina.width = 18, pagina.height = 5;
    pagina.alignment = Qt::AlignRight | Qt::AlignTop;

    // Capturing this is sound because Relatorio is a member and ends with the form.
    Relatorio.BeforePrint = [this](Report& r) { RelatorioBeforePrint(r); };
}

