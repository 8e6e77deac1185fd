/*
 * Shows a report's pages on screen and sends reports to the printer or to a PDF file.
 * ExecutaPreview creates the window and Execute lends it the report for one modal showing;
 * FormShow sets the zoom and focuses the page box, and entering that box generates the document
 * and hands it to the viewer. The viewer redraws through refresh, which calls OnPageChange so that
 * the window can update the page box and the status line. Printing runs through ImprimeRelatorio,
 * whose dialog and printer are two replaceable functions kept for the whole program.
 */
#include "frame/forms/U_Preview.h"

#include "frame/forms/NumEdit.h"
#include "platform/core/ScopeGuard.h"
#include "platform/report/Devices.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

TF_Preview* F_Preview = nullptr;

namespace {

constexpr int kEspaco = 30;  // around the page, in screen pixels
constexpr double kDpiTela = 96;
// Parallel to the zoom list from its fourth entry on: AdrockComboBox1Change subtracts 3 from the
// item index, so a new percentage has to be put at the same place in both.
const int kPercentuais[] = {10, 25, 50, 75, 100, 150};

}  // namespace

// ---- viewer ----

TppViewer::TppViewer(QWidget* parent, const QString& name) : QScrollArea(parent) {
    setObjectName(name);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);  // the button shadow
    setFocusPolicy(Qt::NoFocus);
    pagina_ = new QLabel;
    pagina_->setObjectName(QStringLiteral("Pagina"));
    // The margin is part of the label's own size, which is why refresh adds kEspaco twice to the
    // picture's width and height.
    pagina_->setContentsMargins(kEspaco, kEspaco, kEspaco, kEspaco);
    pagina_->setAlignment(Qt::AlignCenter);
    setWidget(pagina_);
    // refresh sizes the label itself; were it resizable, the scroll area would override that size.
    setWidgetResizable(false);
}

// Starts at page 1, or at 0 when the document is empty. refresh runs in both cases, so an empty
// document also clears the previous picture and updates the status.
void TppViewer::setDocument(report::Document doc) {
    doc_ = std::move(doc);
    page_ = doc_.pages.empty() ? 0 : 1;
    refresh();
}

// The early return also protects the clamp, whose upper bound must not be below 1. Asking for the
// page already shown draws nothing and does not call OnPageChange, so a caller that needs the page
// box rewritten must do that itself.
void TppViewer::GotoPage(int page) {
    if (doc_.pages.empty()) return;
    page = std::clamp(page, 1, PageCount());
    if (page == page_) return;
    page_ = page;
    refresh();
}

void TppViewer::setZoomSetting(ZoomSetting z) {
    zoomSetting_ = z;
    refresh();
}

// A percentage below 1 is raised to 1, which keeps the scale above zero for the drawing.
void TppViewer::setZoomPercentage(int percent) {
    zoomSetting_ = ZoomSetting::Percentage;
    percent_ = std::max(1, percent);
    refresh();
}

// At 100 percent this gives 96 / 25.4, about 3.78 pixels per millimetre. Without a page there is
// nothing to fit, so the percentage is used whatever the setting.
double TppViewer::scale() const {
    const double porMm100 = kDpiTela / 25.4;
    if (page_ == 0 || zoomSetting_ == ZoomSetting::Percentage) return porMm100 * percent_ / 100.0;
    const report::Page& p = doc_.pages[size_t(page_ - 1)];
    // The viewport is the room left beside the scroll bars. With 861 pixels of width and a page
    // 210 wide, the scale is (861 - 60 - 1) / 210, about 3.81, which ZoomPercentage reports as
    // 101. The lower limit of 1 keeps the scale positive in a window smaller than the margins.
    const QSize area = viewport()->size();
    // A pixel less than the room, so that rounding brings no scroll bar.
    const double largura = std::max(1.0, double(area.width() - 2 * kEspaco - 1)) / p.width;
    if (zoomSetting_ == ZoomSetting::PageWidth) return largura;
    const double altura = std::max(1.0, double(area.height() - 2 * kEspaco - 1)) / p.height;
    // The smaller scale wins, so that the page fits in both directions.
    return std::min(largura, altura);
}

// Undoes the conversion made in scale, so a fitted zoom can also be told as a rounded percentage.
int TppViewer::ZoomPercentage() const { return qRound(scale() * 25.4 / kDpiTela * 100.0); }

QString TppViewer::Status() const {
    if (page_ == 0) return QStringLiteral("Nenhuma página");
    return QStringLiteral("Página %1 de %2").arg(page_).arg(PageCount());
}

// Only the two fitted settings depend on the room. The scroll area also gets this event when a
// scroll bar appears or goes, so the page is then fitted again to the new width.
void TppViewer::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    if (zoomSetting_ != ZoomSetting::Percentage) refresh();
}

// The one place that draws: page, zoom and size changes all end here. It reads page_ as a valid
// 1-based number or 0, which setDocument and GotoPage keep true.
void TppViewer::refresh() {
    if (page_ == 0) {
        pagina_->setPixmap({});
        pagina_->resize(viewport()->size());
    } else {
        const report::Page& p = doc_.pages[size_t(page_ - 1)];
        // Pixels per millimetre times 25.4 gives dots per inch: 96 at 100 percent, 144 at 150
        // percent.
        const double dpi = scale() * 25.4;
        QImage img = report::renderPage(p, dpi);
        QPixmap pix = QPixmap::fromImage(img);
        // One image pixel counts as one widget pixel, so the label size computed below from the
        // image matches the picture.
        pix.setDevicePixelRatio(1);
        pagina_->setPixmap(pix);
        pagina_->resize(img.width() + 2 * kEspaco, img.height() + 2 * kEspaco);
    }
    // Called after a zoom or a resize too, not just after a change of page; the handler must not
    // cause another refresh.
    if (OnPageChange) OnPageChange();
}

// ---- window ----

TF_Preview::TF_Preview(QWidget* owner) : ui::Form(owner, QStringLiteral("F_Preview")) {
    setCaption(QStringLiteral("Visualização"));
    setClientSize(900, 700);
    setWindowState(Qt::WindowMaximized);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new ui::ToolBar(this, QStringLiteral("ToolBar1"));
    ToolBar1->setButtonSize(70, 40);
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    B_Sair->setHint(QStringLiteral("Fechar a janela"));
    ToolBar1->add(B_Sair);
    B_Imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    ToolBar1->add(B_Imprime);
    B_Salvar = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Salvar"), QStringLiteral("Sal&var"));
    B_Salvar->setHint(QStringLiteral("Salvar o relatório em arquivo"));
    B_Salvar->setVisible(false);
    ToolBar1->add(B_Salvar);
    ToolBar1->addSeparator(QStringLiteral("ToolButton1"));

    GroupBox1 = new ui::GroupBox(ToolBar1, QStringLiteral("GroupBox1"), QStringLiteral("Paginação"));
    auto* paginacao = new QHBoxLayout(GroupBox1);
    paginacao->setContentsMargins(4, 2, 4, 2);
    // The paging buttons take no focus, so after a click the page box keeps it and its scrolling
    // keys go on working.
    auto botao = [&](const char* nome, const QString& seta, const QString& hint) {
        auto* b = new ui::SpeedButton(GroupBox1, QLatin1String(nome), seta);
        b->setHint(hint);
        b->setFixedSize(26, 22);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SpeedButton3 = botao("SpeedButton3", QStringLiteral("|◀"), QStringLiteral("Primeira página"));
    SpeedButton4 = botao("SpeedButton4", QStringLiteral("◀"), QStringLiteral("Página anterior"));
    NumEdit1 = new TNumEdit(GroupBox1, QStringLiteral("NumEdit1"));
    NumEdit1->setHint(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(TNumEdit::taCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(false);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(50);
    SpeedButton5 = botao("SpeedButton5", QStringLiteral("▶"), QStringLiteral("Próxima página"));
    SpeedButton6 = botao("SpeedButton6", QStringLiteral("▶|"), QStringLiteral("Última página"));
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        paginacao->addWidget(w);
    ToolBar1->add(GroupBox1);

    GroupBox2 = new ui::GroupBox(ToolBar1, QStringLiteral("GroupBox2"), QStringLiteral("Zoom"));
    auto* zoom = new QHBoxLayout(GroupBox2);
    zoom->setContentsMargins(4, 2, 4, 2);
    AdrockComboBox1 = new ui::ComboBox(GroupBox2, QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setStyle(ui::csDropDownList);
    // The order is a contract: AdrockComboBox1Change decides by the index and ZoomInicial is an
    // index into this list.
    AdrockComboBox1->setItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    zoom->addWidget(AdrockComboBox1);
    ToolBar1->add(GroupBox2);
    layout->addWidget(ToolBar1);

    ppViewer1 = new TppViewer(this, QStringLiteral("ppViewer1"));
    layout->addWidget(ppViewer1, 1);
    L_Status = new ui::Label(this, QStringLiteral("L_Status"));
    L_Status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(L_Status);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Imprime1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    IrParaPagina1 = new ui::MenuItem(PopupMenu1, QStringLiteral("IrParaPagina1"), QStringLiteral("Ir para página ..."),
                                     QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    setTabOrder(NumEdit1, AdrockComboBox1);

    OnShow = [this](QObject* s) { FormShow(s); };
    NumEdit1->OnEnter = [this](QObject* s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](QObject* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { NumEdit1KeyDown(s, k, m); };
    AdrockComboBox1->OnChange = [this](QObject* s) { AdrockComboBox1Change(s); };
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    B_Salvar->OnClick = [this](QObject* s) { B_SalvarClick(s); };
    // The menu entries click the toolbar buttons or focus the boxes, so each action has a single
    // implementation behind its shortcut and its button.
    Imprime1->OnClick = [this](QObject*) { B_Imprime->Click(); };
    IrParaPagina1->OnClick = [this](QObject*) { NumEdit1->SetFocus(); };
    Zoom1->OnClick = [this](QObject*) { AdrockComboBox1->SetFocus(); };
    Sair1->OnClick = [this](QObject*) { B_Sair->Click(); };
    SpeedButton3->OnClick = [this](QObject*) { ppViewer1->FirstPage(); };
    SpeedButton4->OnClick = [this](QObject*) { ppViewer1->PriorPage(); };
    SpeedButton5->OnClick = [this](QObject*) { ppViewer1->NextPage(); };
    SpeedButton6->OnClick = [this](QObject*) { ppViewer1->LastPage(); };
    // mostraPagina writes to NumEdit1 and L_Status, so both have to exist before the viewer can
    // report a page.
    ppViewer1->OnPageChange = [this] { mostraPagina(); };
}

void TF_Preview::Execute(report::Report& Report) {
    report_ = &Report;
    // The report belongs to the caller. The pointer is cleared even when ShowModal throws, and the
    // handlers test it before use.
    const auto solta = core::onScopeExit([&r = report_] { r = nullptr; });
    ShowModal();
}

void TF_Preview::FormShow(QObject*) {
    // Cleared at each showing, so a window shown again renders its report anew.
    Executed = false;
    AdrockComboBox1->setItemIndex(ZoomInicial);
    // The zoom reaches the viewer before the document does, so the first drawing already has it.
    // This call also tries to focus the page box, which may by itself start the rendering.
    AdrockComboBox1Change(AdrockComboBox1);
    // The page box takes the focus first; entering it renders the report.
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // Covers the case where setting the focus brought no enter event; when it did, Executed is
    // already true and the report is not generated twice.
    if (!Executed) NumEdit1Enter(NumEdit1);
}

void TF_Preview::NumEdit1Enter(QObject*) {
    if (Executed || !report_) return;
    // Set before generating, so entering the box again neither starts a second run nor retries a
    // report that failed. The counter therefore includes a failed attempt.
    Executed = true;
    ++renderizacoes_;
    // A failing report reaches the error window; the preview stays open.
    ui::Application::instance().guard([this] { ppViewer1->setDocument(report_->generate()); });
}

// Leaving the box confirms the number typed in it, just as Enter does.
void TF_Preview::NumEdit1Exit(QObject*) { vaiParaPaginaDigitada(); }

void TF_Preview::vaiParaPaginaDigitada() {
    ppViewer1->GotoPage(int(NumEdit1->Value()));
    // Needed although the viewer calls back on a page change: with page 5 of 5 shown and 99 typed,
    // GotoPage clamps to 5 and returns without a refresh, and only this call puts the 5 back in
    // the box.
    mostraPagina();
}

void TF_Preview::mostraPagina() {
    // With no pages the box keeps its number, and the status line alone tells that there are none.
    if (ppViewer1->AbsolutePageNo() > 0) NumEdit1->setValue(ppViewer1->AbsolutePageNo());
    L_Status->setCaption(ppViewer1->Status());
}

// The page box holds the focus, so its keys drive the viewer. A handled key is set to 0 so that
// the box does not act on it as well; other keys leave through the default branch unchanged and
// can be typed.
void TF_Preview::NumEdit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift) {
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    const bool ctrl = Shift & Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: vaiParaPaginaDigitada(); break;
    case Qt::Key_PageUp:
        // Scrolls ten single steps while there is room above; the scroll bar itself limits the
        // value to its range. At the top it turns to the previous page and lands at its foot, so
        // that reading continues upwards. On the first page nothing happens.
        if (v->value() > v->minimum()) v->setValue(v->value() - 10 * v->singleStep());
        else if (ppViewer1->AbsolutePageNo() > 1) {
            ppViewer1->PriorPage();
            v->setValue(v->maximum());
        }
        break;
    case Qt::Key_PageDown:
        // The mirror of PageUp: at the foot it turns to the top of the next page. When the page
        // fits whole, value and maximum are equal, so the key turns pages directly.
        if (v->value() < v->maximum()) v->setValue(v->value() + 10 * v->singleStep());
        else if (ppViewer1->AbsolutePageNo() < ppViewer1->PageCount()) {
            ppViewer1->NextPage();
            v->setValue(v->minimum());
        }
        break;
    case Qt::Key_End:
        // With Ctrl the key moves through the report, without it only within the page shown.
        if (ctrl) ppViewer1->LastPage();
        else v->setValue(v->maximum());
        break;
    case Qt::Key_Home:
        if (ctrl) ppViewer1->FirstPage();
        else v->setValue(v->minimum());
        break;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); break;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); break;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); break;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); break;
    default: return;
    }
    Key = 0;
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    // Entries 0 to 2 are named settings and the rest index kPercentuais: "75%" is entry 6, and 6 -
    // 3 = 3 finds 75. With nothing selected the index is outside both ranges and the zoom stays.
    const int i = AdrockComboBox1->ItemIndex();
    if (i == 0) ppViewer1->setZoomSetting(TppViewer::ZoomSetting::PageWidth);
    else if (i == 1) ppViewer1->setZoomSetting(TppViewer::ZoomSetting::WholePage);
    else if (i == 2) ppViewer1->setZoomPercentage(100);
    else if (i >= 3 && i < 3 + int(std::size(kPercentuais))) ppViewer1->setZoomPercentage(kPercentuais[i - 3]);
    // Gives the keyboard back to the page box, so the arrow keys scroll the page instead of
    // changing the zoom entry.
    if (NumEdit1->CanFocus()) NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick(QObject*) {
    if (report_) ImprimeRelatorio(*report_, true);
}

void TF_Preview::B_SairClick(QObject*) { Close(); }

void TF_Preview::B_SalvarClick(QObject*) {
    ui::FileRequest pedido;
    pedido.title = QStringLiteral("Salvar relatório");
    pedido.filter = QStringLiteral("Arquivo PDF (*.pdf)|*.pdf");
    pedido.defaultExt = QStringLiteral("pdf");
    pedido.fileName = report_ ? report_->name + QStringLiteral(".pdf") : QString();
    QString arquivo;
    if (!ui::dialogs().SaveFile(pedido, arquivo)) return;
    // Writes the document already in the viewer, so the file holds the pages as shown and the
    // report is not generated again.
    report::printToPdf(ppViewer1->document(), arquivo, report_ ? report_->name : QString());
}

// ---- printing and the screen device ----

namespace {

// The default behind TPrintDialog::Execute. The fields go into the system dialog and come back
// only when it is accepted, so a cancel leaves them as they were.
bool executaDialogoDoSistema(TPrintDialog& d) {
    QPrinter printer;
    if (!d.PrinterName.isEmpty()) printer.setPrinterName(d.PrinterName);
    printer.setCopyCount(std::max(1, d.Copies));
    QPrintDialog dialogo(&printer);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, d.PageNumbers);
    if (dialogo.exec() != QDialog::Accepted) return false;
    d.PrinterName = printer.printerName();
    d.Copies = printer.copyCount();
    // QPrinter gives 0 for both ends when no range was chosen, which stands for the whole
    // document.
    d.FromPage = printer.fromPage();
    d.ToPage = printer.toPage();
    return true;
}

void imprimeNaImpressora(report::Report& r) { r.PrintTo(report::Device::Printer); }

ExecutaPrintDialogFn& dialogoImpressao() {
    // Created at the first call, so it is ready whatever the start-up order of other globals. The
    // reference lets DefineExecutaPrintDialog exchange the function in place.
    static ExecutaPrintDialogFn f = executaDialogoDoSistema;
    return f;
}

ImpressoraFn& impressora() {
    static ImpressoraFn f = imprimeNaImpressora;
    return f;
}

}  // namespace

TPrintDialog::TPrintDialog(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

bool TPrintDialog::Execute() { return dialogoImpressao()(*this); }

// Returns the function in use until now, so the caller can put it back later. An empty one
// restores the system dialog, so the slot does not stay empty.
ExecutaPrintDialogFn DefineExecutaPrintDialog(ExecutaPrintDialogFn Executa) {
    ExecutaPrintDialogFn anterior = std::move(dialogoImpressao());
    dialogoImpressao() = Executa ? std::move(Executa) : ExecutaPrintDialogFn(executaDialogoDoSistema);
    return anterior;
}

// Same contract as DefineExecutaPrintDialog: the previous function comes back and an empty one
// restores the real printer.
ImpressoraFn DefineImpressora(ImpressoraFn Impressora) {
    ImpressoraFn anterior = std::move(impressora());
    impressora() = Impressora ? std::move(Impressora) : ImpressoraFn(imprimeNaImpressora);
    return anterior;
}

// The dialog opens with the report's own printer and copies, and the choices are written back, so
// they are still there for its next print. A cancel returns before the report is touched.
bool ImprimeRelatorio(report::Report& Relatorio, bool ComDialogo) {
    if (ComDialogo) {
        TPrintDialog d;
        d.PrinterName = Relatorio.printerName;
        d.Copies = Relatorio.copies;
        if (!d.Execute()) return false;
        Relatorio.printerName = d.PrinterName;
        Relatorio.copies = d.Copies;
        // 0 to 0 when the dialog offered no range. Without the dialog the range already in the
        // report stays in force.
        Relatorio.fromPage = d.PageNumbers ? d.FromPage : 0;
        Relatorio.toPage = d.PageNumbers ? d.ToPage : 0;
    }
    // The printer's turn only: the report keeps its own device for its next print.
    const report::Device proprio = Relatorio.device;
    Relatorio.device = report::Device::Printer;
    try {
        impressora()(Relatorio);
    } catch (...) {
        // The device is restored on both ways out; otherwise a failed print would leave the report
        // bound to the printer. The error still goes on to the caller.
        Relatorio.device = proprio;
        throw;
    }
    Relatorio.device = proprio;
    return true;
}

void ExecutaPreview(report::Report& Relatorio, int ZoomInicial, bool OfereceArquivo) {
    // Released also when the report fails.
    F_Preview = ui::CreateForm<TF_Preview>();
    // The global is emptied before the window is freed, so nobody can reach a released window
    // through F_Preview.
    const auto janela = core::onScopeExit([] { ui::Free(std::exchange(F_Preview, nullptr)); });
    // Both settings must precede Execute: FormShow reads ZoomInicial while the window is being
    // shown.
    F_Preview->ZoomInicial = ZoomInicial;
    F_Preview->B_Salvar->setVisible(OfereceArquivo);
    F_Preview->Execute(Relatorio);
}

void InstalaPreviewRelatorios() {
    // Reports sent to the screen open with the defaults: fitted to the page width and without the
    // save button.
    report::setScreenDevice([](report::Report& r) { ExecutaPreview(r); });
}
