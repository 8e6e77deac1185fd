/*
 * Draws the pages of a job with a painter, on screen and into a PDF through the same
 * desenhaPagina, so both share one geometry and differ only in resolution. The form owns a copy of
 * the job and the current page number; the sheet widget reads both by reference and repaints when
 * mostraPagina changes the page. Printing goes back to the TRDprint the job came from, which must
 * outlive the form.
 */
#include "platform/dotmatrix/Preview.h"

#include "platform/core/Exceptions.h"
#include "platform/dotmatrix/Pagina.h"
#include "platform/ui/Bars.h"
#include "platform/ui/StdControls.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dotmatrix {

namespace {

constexpr double kTela = 96;  // dots per inch of the preview's sheet

QFont fonteFixa(TFontes fontes, double cpp, double lpp, double resolucao) {
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setStyleHint(QFont::Monospace);
    // The letters take 80% of the row height: 300 dpi at 6 lines per inch gives 50 * 0.8 = 40
    // pixels. The lower bound is there because Qt needs a pixel size above zero.
    fonte.setPixelSize(std::max(1, int(resolucao / lpp * 0.8)));
    fonte.setBold(fontes & negrito);
    fonte.setItalic(fontes & italico);
    fonte.setUnderline(fontes & sublinhado);
    // Stretched so that one character takes exactly one column of its pitch.
    const QFontMetricsF metricas(fonte);
    const double largura = metricas.horizontalAdvance(QLatin1Char('M'));
    // At 300 dpi and 10 cpi a column is 30 pixels, so an M of 24 pixels gives a stretch of 125.
    // Size and weight have to be set before measuring, as they change the width. The clamp is the
    // range Qt accepts.
    if (largura > 0) fonte.setStretch(std::clamp(int(100 * (resolucao / cpp) / largura), 1, 4000));
    return fonte;
}

// The sheet of paper in the scroll area. It keeps references to the form's job and page number
// rather than copies, so a repaint shows the page current at that moment, and the form's members
// must live as long as the widget.
class Folha : public QWidget {
public:
    Folha(const Job& job, const int& pagina, QWidget* parent) : QWidget(parent), job_(job), pagina_(pagina) {
        const QSizeF papel = tamanhoDoPapel(job.formato);
        // One pixel more each way leaves room for the border line at the right and bottom edges.
        setFixedSize(int(papel.width() * kTela) + 1, int(papel.height() * kTela) + 1);
        setObjectName(QStringLiteral("Folha"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        desenhaPagina(painter, job_, pagina_, kTela);
    }

private:
    const Job& job_;
    const int& pagina_;
};

}  // namespace

// The default format gives 80 / 10 = 8 by 66 / 6 = 11 inches.
QSizeF tamanhoDoPapel(const Formato& formato) {
    const double lpp = formato.lpp == Oito ? 8 : 6;
    return {formato.colunas / caracteresPorPolegada(formato.fonte), formato.linhas / lpp};
}

// A page number out of range draws nothing, which covers the sheet of a job without pages.
void desenhaPagina(QPainter& painter, const Job& job, int pagina, double resolucao) {
    if (pagina < 0 || pagina >= int(job.paginas.size())) return;
    const Formato& f = job.formato;
    const double lpp = f.lpp == Oito ? 8 : 6;
    const double coluna = resolucao / caracteresPorPolegada(f.fonte);
    const double linha = resolucao / lpp;
    painter.setPen(Qt::black);
    for (const Linha& l : linhasDaPagina(job.paginas[size_t(pagina)], f)) {
        for (const Texto& t : l.textos) {
            // The pitch of the text's own fonts sets only the width of its letters; its starting
            // column is measured in the default pitch, as on the printer.
            const double cpp = caracteresPorPolegada(t.fontes, f.fonte);
            painter.setFont(fonteFixa(t.fontes, cpp, lpp, resolucao));
            // drawText takes the baseline, set here at 80% of the row: at 96 dpi and 6 lines per
            // inch a row is 16 pixels and the first baseline lies at 12.8.
            const QPointF base((t.coluna - 1) * coluna, (l.numero - 1) * linha + linha * 0.8);
            painter.drawText(base, textoImpresso(t.texto, f));
        }
    }
}

void gravaPdf(const Job& job, const QString& arquivo) {
    QPdfWriter pdf(arquivo);
    const QSizeF papel = tamanhoDoPapel(job.formato);
    // Page size, margins and resolution are set before the painter begins so that they hold for
    // the first page. ExactMatch keeps the form's own size instead of a similar standard one, and
    // zero margins put the origin at the paper's corner.
    pdf.setPageSize(QPageSize(papel, QPageSize::Inch, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setTitle(job.titulo);
    QPainter painter;
    if (!painter.begin(&pdf)) throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
    for (int p = 0; p < int(job.paginas.size()); ++p) {
        // Beginning the painter already opened the first page, so a new one is needed only between
        // pages.
        if (p > 0) pdf.newPage();
        // This must equal the resolution set on the writer, or the drawing would not fit the page.
        desenhaPagina(painter, job, p, 300);
    }
    painter.end();
}

TF_PreviewMatricial::TF_PreviewMatricial(TRDprint& origem, Job job, QWidget* owner)
    : ui::Form(owner, QStringLiteral("F_PreviewMatricial")), origem_(origem), job_(std::move(job)) {
    // The parameter was moved into job_ above, so from here on only the member may be read.
    setCaption(job_.titulo.isEmpty() ? QStringLiteral("Visualização da impressão") : job_.titulo);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new ui::ToolBar(this, QStringLiteral("ToolBar1"));
    B_Imprime = new ui::SpeedButton(barra, QStringLiteral("B_Imprime"), QStringLiteral("&Imprimir"));
    B_Pdf = new ui::SpeedButton(barra, QStringLiteral("B_Pdf"), QStringLiteral("&PDF"));
    B_Anterior = new ui::SpeedButton(barra, QStringLiteral("B_Anterior"), QStringLiteral("&Anterior"));
    B_Proxima = new ui::SpeedButton(barra, QStringLiteral("B_Proxima"), QStringLiteral("Pró&xima"));
    B_Fechar = new ui::SpeedButton(barra, QStringLiteral("B_Fechar"), QStringLiteral("&Fechar"));
    L_Pagina = new ui::Label(barra, QStringLiteral("L_Pagina"));
    for (QWidget* w : std::initializer_list<QWidget*>{B_Imprime, B_Pdf, B_Anterior, B_Proxima, B_Fechar, L_Pagina})
        barra->add(w);
    layout->addWidget(barra);
    auto* rolagem = new QScrollArea(this);
    rolagem->setBackgroundRole(QPalette::Dark);
    folha_ = new Folha(job_, pagina_, rolagem);
    rolagem->setWidget(folha_);
    layout->addWidget(rolagem, 1);

    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Pdf->OnClick = [this](QObject* s) { B_PdfClick(s); };
    B_Anterior->OnClick = [this](QObject*) { mostraPagina(pagina_ - 1); };
    B_Proxima->OnClick = [this](QObject*) { mostraPagina(pagina_ + 1); };
    B_Fechar->OnClick = [this](QObject*) { setModalResult(ui::mrCancel); };
    setKeyPreview(true);
    // Keys handled here are set to 0 to mark them as consumed; any other key leaves through the
    // return unchanged.
    OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_PageDown) mostraPagina(pagina_ + 1);
        else if (key == Qt::Key_PageUp) mostraPagina(pagina_ - 1);
        else if (key == Qt::Key_Escape) setModalResult(ui::mrCancel);
        else return;
        key = 0;
    };
    resize(std::min(folha_->width() + 60, 1100), 700);
    // Comes last because it uses the label, the buttons and the sheet created above.
    mostraPagina(0);
}

// Requests past either end stay on the nearest page, so callers may pass pagina_ - 1 or + 1
// unchecked. With no pages the index stays 0 and both buttons are disabled. pagina_ has to change
// before update, since the sheet reads it while painting.
void TF_PreviewMatricial::mostraPagina(int pagina) {
    const int total = int(job_.paginas.size());
    pagina_ = std::clamp(pagina, 0, std::max(0, total - 1));
    L_Pagina->setCaption(QStringLiteral("Página %1 de %2").arg(pagina_ + 1).arg(total));
    B_Anterior->setEnabled(pagina_ > 0);
    B_Proxima->setEnabled(pagina_ + 1 < total);
    folha_->update();
}

// When imprime raises, the modal result is not set, so the form does not close as if the job had
// been printed.
void TF_PreviewMatricial::B_ImprimeClick(QObject*) {
    origem_.imprime(job_);
    setModalResult(ui::mrOk);
}

// Saving sets no modal result, so the job can still be printed afterwards; a cancelled dialog
// writes nothing.
void TF_PreviewMatricial::B_PdfClick(QObject*) {
    ui::FileRequest pedido{QStringLiteral("Salvar a impressão em PDF"), QStringLiteral("PDF (*.pdf)|*.pdf"), {},
                           QStringLiteral("impressao.pdf"), QStringLiteral("pdf")};
    QString arquivo;
    if (!ui::dialogs().SaveFile(pedido, arquivo)) return;
    gravaPdf(job_, arquivo);
}

void mostraPreview(TRDprint& origem, const Job& job) {
    TF_PreviewMatricial preview(origem, job);
    preview.ShowModal();
}

}  // namespace dotmatrix
