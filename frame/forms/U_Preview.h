#pragma once
// The preview window of the reports: the pages of a report handed to it, paging, zoom and
// scrolling by buttons and keys, and printing. The report is rendered once per showing, when
// the page box first takes the focus.
#include "platform/report/Page.h"
#include "platform/ui/Form.h"

#include <QLabel>
#include <QScrollArea>

#include <functional>

namespace report {
class Report;
}
namespace ui {
class ComboBox;
class GroupBox;
class Label;
class MenuItem;
class PopupMenu;
class SpeedButton;
class ToolBar;
}  // namespace ui
class TNumEdit;

// The pages of a laid-out report on screen, one at a time, at a zoom.
class TppViewer : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit TppViewer(QWidget* parent, const QString& name = {});

    void setDocument(report::Document doc);
    const report::Document& document() const { return doc_; }
    int AbsolutePageNo() const { return page_; }  // 1-based; 0 without pages
    int PageCount() const { return doc_.pageCount(); }
    // Pages beyond the report stop at its first or last one.
    void GotoPage(int page);
    void FirstPage() { GotoPage(1); }
    void PriorPage() { GotoPage(page_ - 1); }
    void NextPage() { GotoPage(page_ + 1); }
    void LastPage() { GotoPage(PageCount()); }

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting z);
    int ZoomPercentage() const;  // as shown now
    void setZoomPercentage(int percent);

    QString Status() const;
    // Emitted whenever the page shown or the status changes.
    std::function<void()> OnPageChange;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    double scale() const;  // screen pixels per millimetre
    report::Document doc_;
    int page_ = 0;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    QLabel* pagina_;
};

class TF_Preview : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* owner = nullptr);

    ui::ToolBar* ToolBar1;
    ui::SpeedButton *B_Sair, *B_Imprime;
    // Saves the report to a file, PDF offered first; shown for the page frames' reports.
    ui::SpeedButton* B_Salvar;
    ui::GroupBox* GroupBox1;  // "Paginação"
    ui::SpeedButton *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
    TNumEdit* NumEdit1;
    ui::GroupBox* GroupBox2;  // "Zoom"
    ui::ComboBox* AdrockComboBox1;
    TppViewer* ppViewer1;
    ui::Label* L_Status;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem *Imprime1, *IrParaPagina1, *Zoom1, *Sair1;
    bool Executed = false;
    // The zoom entry chosen at show: 0 ("Largura da Página") unless a caller asks another.
    int ZoomInicial = 0;

    // Shows the report modally; returns when the window closes. The caller keeps the report.
    void Execute(report::Report& Report);

    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void AdrockComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void B_SalvarClick(QObject* Sender);

    // How many times the report was rendered into the viewer by this window.
    int Renderizacoes() const { return renderizacoes_; }

private:
    void mostraPagina();
    void vaiParaPaginaDigitada();
    report::Report* report_ = nullptr;
    int renderizacoes_ = 0;
};

extern TF_Preview* F_Preview;

// The printer dialog: printer and copies, page numbers when enabled. Execute shows the
// system's dialog; tests replace it through DefineExecutaPrintDialog.
class TPrintDialog : public QObject {
    Q_OBJECT
public:
    explicit TPrintDialog(QObject* owner = nullptr, const QString& name = QStringLiteral("PrintDialog1"));
    QString PrinterName;  // empty: the default printer
    int Copies = 1;
    bool PageNumbers = true;  // the page-range choice is offered
    int FromPage = 0, ToPage = 0;
    // False when the user cancelled.
    bool Execute();
};
using ExecutaPrintDialogFn = std::function<bool(TPrintDialog& Dialogo)>;
ExecutaPrintDialogFn DefineExecutaPrintDialog(ExecutaPrintDialogFn Executa);

// Where printed reports go: the chosen printer. Tests replace it; returns the previous one.
using ImpressoraFn = std::function<void(report::Report& Relatorio)>;
ImpressoraFn DefineImpressora(ImpressoraFn Impressora);
// Prints the report on its printer, after the print dialog when asked (false: cancelled there).
bool ImprimeRelatorio(report::Report& Relatorio, bool ComDialogo);

// A preview window created with the application as owner into F_Preview, Execute, released
// afterwards (also when Execute fails). ZoomInicial: the entry of the zoom list at show;
// OfereceArquivo shows the save button.
void ExecutaPreview(report::Report& Relatorio, int ZoomInicial = 0, bool OfereceArquivo = false);
// Installs TF_Preview as the reports' screen device.
void InstalaPreviewRelatorios();
