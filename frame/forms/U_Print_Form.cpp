/*
 * Gives report forms their preview, print and exit buttons, and exports datasets to spreadsheets
 * and reports to PDF. PrintFormBase builds the toolbar; at creation it takes the click handlers
 * its descendant connected and puts a shared guard before them, so one action runs at a time. One
 * descendant ties the buttons to a permission, the other adds translated captions and the exports.
 * A spreadsheet export first copies the dataset into memory through leLinhas and then hands that
 * copy to the writer.
 */
#include "frame/forms/U_Print_Form.h"

#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/C_TeclaEnter.h"
#include "frame/forms/U_Preview.h"
#include "frame/forms/U_RelatorioExportar.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeGuard.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/ui/Translator.h"

#include <QFileInfo>

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

// The rows of a dataset as the spreadsheet writer reads them.
class LinhasExportadas : public GradeExportavel {
public:
    int ColunaCount() const override { return int(titulos.size()); }
    QString TituloColuna(int c) const override { return titulos.value(c); }
    int LinhaCount() const override { return int(valores.size()); }
    // Indexes without a check, unlike the titles and texts, which give an empty string when out of
    // range; l and c must stay below the two counts.
    core::Variant Valor(int l, int c) const override { return valores[size_t(l)][size_t(c)]; }
    QString Texto(int l, int c) const override { return textos[size_t(l)].value(c); }

    // The three lists go together: valores and textos have one entry per row, each with as many
    // columns as titulos.
    QStringList titulos;
    std::vector<std::vector<core::Variant>> valores;
    std::vector<QStringList> textos;
};

// Walks the dataset from its first row; it is left after the last one.
template <class Valor>
LinhasExportadas leLinhas(db::DataSet& ds, int colunas, Valor valor) {
    // A closed dataset is opened here and stays open for the caller.
    LinhasExportadas l;
    if (!ds.Active()) ds.Open();
    // Zero or less takes all the fields, and a larger request is cut to what exists: 10 columns
    // asked of 6 fields gives 6.
    const int n = colunas > 0 ? std::min(colunas, ds.FieldCount()) : ds.FieldCount();
    for (int c = 0; c < n; ++c) l.titulos << ds.Fields(c).DisplayLabel();
    ds.First();
    while (!ds.Eof()) {
        std::vector<core::Variant> v;
        QStringList t;
        for (int c = 0; c < n; ++c) {
            db::Field& f = ds.Fields(c);
            t << f.DisplayText();
            // The display text is kept beside the value in any case, so a null value still has a
            // text to be written. The converter is not called for null fields and need not handle
            // them.
            v.push_back(f.IsNull() ? core::Null() : valor(f));
        }
        l.valores.push_back(std::move(v));
        l.textos.push_back(std::move(t));
        ds.Next();
    }
    return l;
}

// True means the caller may write. The question comes only for an existing file, and any answer
// but yes keeps that file.
bool substitui(const QString& caminho) {
    if (!QFileInfo::exists(caminho)) return true;
    return ui::MessageDlg(QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                          ui::mtWarning, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

// ---- both bases ----

PrintFormBase::PrintFormBase(QWidget* owner, const QString& name, const QStringList& hints, bool enterNoMemo)
    : ui::Form(owner, name), enterNoMemo_(enterNoMemo) {
    setCaption(QStringLiteral("Relatorio"));
    setPosition(ui::poScreenCenter);
    setKeyPreview(true);
    setBorderStyle(ui::bsSingle);
    Corpo = MontaToolBarFrame(*this);
    // The hints come by position: preview, print, exit. A shorter list leaves the remaining hints
    // empty.
    B_Visualiza = CriaBotao(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), hints.value(0));
    B_Imprime = CriaBotao(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), hints.value(1));
    ToolBar1->addSeparator(QStringLiteral("ToolButton1"));
    B_Sair = CriaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), hints.value(2));
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->PageNumbers = true;

    // These are the defaults. A descendant may replace them in its constructor, because FormCreate
    // picks up whatever is connected when it runs.
    B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

// Without a handler from the descendant, preview and print do nothing.
void PrintFormBase::B_VisualizaClick(QObject*) {}
void PrintFormBase::B_ImprimeClick(QObject*) {}
void PrintFormBase::B_SairClick(QObject*) { Close(); }

// Must run once, after the descendant's constructor. A second run would store the guarded handlers
// as the descendant's own; a click would then enter protegido twice, and the inner call would
// return without doing anything.
void PrintFormBase::FormCreate(QObject*) {
    ui::Application::instance().processMessages();
    // The descendant connected its handlers in its constructor: they run behind the guard.
    EventoVisualizaFilho = std::move(B_Visualiza->OnClick);
    EventoImprimeFilho = std::move(B_Imprime->OnClick);
    B_Visualiza->OnClick = [this](QObject* s) { VisualizaProtegido(s); };
    B_Imprime->OnClick = [this](QObject* s) { ImprimeProtegido(s); };
    BotaoClicado = false;
}

void PrintFormBase::VisualizaProtegido(QObject* Sender) { protegido(EventoVisualizaFilho, Sender); }
void PrintFormBase::ImprimeProtegido(QObject* Sender) { protegido(EventoImprimeFilho, Sender); }

// BotaoClicado is shared by both buttons, so while a preview is open a click on print is dropped,
// not queued. The active control is cleared first, even for a click that is then dropped.
void PrintFormBase::protegido(const ui::NotifyEvent& evento, QObject* Sender) {
    setActiveControl(nullptr);
    if (BotaoClicado) return;
    BotaoClicado = true;
    // Released also when the handler throws; otherwise both buttons would stay dead until the form
    // is created again.
    const auto libera = core::onScopeExit([&clicado = BotaoClicado] { clicado = false; });
    if (evento) evento(Sender);
}

void PrintFormBase::FormKeyPress(QObject*, QChar& Key) {
    RegraEnter regra;
    // The constructor's flag decides what Enter does inside a memo: a new line for TF_Print_Form5,
    // the next control for TF_Print_Form.
    regra.memo = enterNoMemo_ ? RegraEnter::Memo::NovaLinha : RegraEnter::Memo::ProximoControle;
    TrataEnter(*this, Key, regra);
}

// ---- first generation ----

TF_Print_Form::TF_Print_Form(QWidget* owner, const QString& name)
    : PrintFormBase(owner, name,
                    {QStringLiteral("Exibe o relatório no vídeo"), QStringLiteral("Imprime o relatório"),
                     QStringLiteral("Fecha a tela")},
                    false) {
    OnShow = [this](QObject* s) { FormShow(s); };
}

void TF_Print_Form::FormShow(QObject*) {
    // The permission is looked up under the form's own name, so the name given to the constructor
    // decides it. Preview depends on it as well as printing.
    const bool pode = TemPermissao(QStringLiteral("print"), Name());
    B_Imprime->setEnabled(pode);
    B_Visualiza->setEnabled(pode);
}

// ---- second generation ----

TF_Print_Form5::TF_Print_Form5(QWidget* owner, const QString& name)
    : PrintFormBase(owner, name,
                    {QStringLiteral("Exibir o relatório em vídeo"), QStringLiteral("Imprimir o relatório"),
                     QStringLiteral("Fechar a janela")},
                    true) {
    B_Exportar = CriaBotao(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"));
    B_Envia = CriaBotao(ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    // Hidden until a form that supports exporting or sending makes them visible.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);

    siLang_F_Print_Form5 = new ui::Translator(this, QStringLiteral("siLang_F_Print_Form5"));
    // Both lists hold the same text in Portuguese, Spanish and English, in that order; the
    // component is found by its object name.
    auto traduz = [this](const char* c, const QStringList& caption, const QStringList& hint) {
        siLang_F_Print_Form5->addCaption(QLatin1String(c), caption);
        siLang_F_Print_Form5->addHint(QLatin1String(c), hint);
    };
    traduz("B_Visualiza", {QStringLiteral("&Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("&Preview")},
           {QStringLiteral("Exibir o relatório em vídeo"), QStringLiteral("Mostrar el informe en pantalla"),
            QStringLiteral("Show the report on screen")});
    traduz("B_Imprime", {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")},
           {QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"), QStringLiteral("Print the report")});
    traduz("B_Sair", {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")},
           {QStringLiteral("Fechar a janela"), QStringLiteral("Cerrar la ventana"), QStringLiteral("Close the window")});
    traduz("B_Exportar", {QStringLiteral("E&xportar"), QStringLiteral("E&xportar"), QStringLiteral("E&xport")},
           {QStringLiteral("Exportar"), QStringLiteral("Exportar"), QStringLiteral("Export")});
    traduz("B_Envia", {QStringLiteral("&Envia"), QStringLiteral("&Envía"), QStringLiteral("&Send")},
           {QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar E-mail"), QStringLiteral("Send e-mail")});
    // Without the data module no dispatcher is connected, and the captions set by the constructors
    // remain.
    if (DataModule_Library) siLang_F_Print_Form5->setLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

void TF_Print_Form5::Preview(QObject*, report::Report& Report) { ExecutaPreview(Report); }

void TF_Print_Form5::exportar_relatorio(db::DataSet* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas) {
    F_RelatorioExportar = ui::CreateForm<TF_RelatorioExportar>();
    // The global is emptied before the window is freed. Dataset and report are only lent to it, so
    // they must live until ShowModal returns.
    const auto janela = core::onScopeExit([] { ui::Free(std::exchange(F_RelatorioExportar, nullptr)); });
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->ShowModal();
}

// Takes all columns and lets the field type choose the cell value. It does not ask before
// replacing a file, so a caller that wants the question must put it first.
void TF_Print_Form5::exportar_excel2(db::DataSet& Q_Registro, const QString& caminho) {
    try {
        const LinhasExportadas linhas = leLinhas(Q_Registro, 0, [](db::Field& f) -> core::Variant {
            switch (f.DataType()) {
            case db::FieldType::Float: return f.AsFloat();
            case db::FieldType::Integer: return QVariant::fromValue<qlonglong>(f.AsInteger());
            case db::FieldType::DateTime: return core::VarFromDateTime(f.AsDateTime());
            default: return core::Null();  // written as its display text
            }
        });
        GravaPlanilhaXLSX(linhas, caminho, QStringLiteral("Relatório"));
        if (ui::MessageBox(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                           QStringLiteral(".:: Processo Concluído ::."), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
            AbreArquivoExportado(caminho);
    } catch (const std::exception&) {
        // Reached when reading the dataset fails as well as when writing does; neither error goes
        // on to the caller.
        ui::MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."),
                       ui::mtInformation, ui::mbOK);
    }
}

void TF_Print_Form5::exportar_excel(db::DataSet& Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (!substitui(caminho)) return;
    ui::HourGlass ampulheta;
    // Here the text decides, not the field type: a text field holding "42" becomes the number 42.
    // A number is tried first, then a date, and what is neither goes out as its display text.
    const LinhasExportadas linhas = leLinhas(Q_Registro, NumeroTotalColunas, [](db::Field& f) -> core::Variant {
        const QString t = f.AsString();
        double numero = 0;
        core::TDateTime data;
        if (core::TryStrToFloat(t, numero)) return numero;
        if (core::TryStrToDateTime(t, data)) return core::VarFromDateTime(data);
        return core::Null();
    });
    // An error here leaves the method, unlike in exportar_excel2, so the success message appears
    // only after the file was written.
    GravaPlanilhaXLSX(linhas, caminho);
    ui::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::mtInformation, ui::mbOK);
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho) {
    if (!substitui(caminho)) return;
    // The report runs again for the PDF device; an error goes to the caller and skips the message
    // below.
    ppRelatorio.PrintTo(report::Device::PdfFile, caminho);
    ui::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::mtInformation, ui::mbOK);
}

void TF_Print_Form5::AbreArquivoExportado(const QString& caminho) {
    // The desktop's viewer opens the sheet: what failed is said as it is.
    try {
        // Caught here so that a sheet which was written but could not be opened is not announced
        // by exportar_excel2 as a failed export.
        AbreArquivoOuRecusa(caminho);
    } catch (const core::Exception& e) {
        ui::MessageBox(e.Message(), QStringLiteral(".:: Advertência ::."), ui::MB_ICONWARNING);
    }
}
