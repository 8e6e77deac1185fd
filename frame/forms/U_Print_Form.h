#pragma once
// Report screens: the user sets the report's options, then previews or prints it. The bases
// give the tool bar, run the descendant's two handlers behind a guard against a second click
// (the two buttons also block each other) and move the focus with Enter. The second
// generation also exports a report's rows to a spreadsheet or the report to a PDF file.
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

namespace db {
class DataSet;
}
namespace report {
class Report;
}
namespace ui {
class Translator;
}
class TPrintDialog;

// What both bases share: the buttons, the guard and the Enter key.
class PrintFormBase : public ui::Form {
public:
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton *B_Visualiza, *B_Imprime, *B_Sair;
    TPrintDialog* PrintDialog1;

    // Empty here: each report screen connects its own handlers to the two buttons.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    // Keeps the handlers connected to the two buttons and puts the guard in their place.
    virtual void FormCreate(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    // A handler is running.
    bool Clicado() const { return BotaoClicado; }

protected:
    PrintFormBase(QWidget* owner, const QString& name, const QStringList& hints, bool enterNoMemo);
    QVBoxLayout* Corpo;

private:
    void VisualizaProtegido(QObject* Sender);
    void ImprimeProtegido(QObject* Sender);
    void protegido(const ui::NotifyEvent& evento, QObject* Sender);
    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho, EventoImprimeFilho;
    bool enterNoMemo_;
};

class TF_Print_Form : public PrintFormBase {
public:
    explicit TF_Print_Form(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Print_Form"));
    // The two buttons follow the user's print right on this form.
    virtual void FormShow(QObject* Sender);
};

class TF_Print_Form5 : public PrintFormBase {
public:
    explicit TF_Print_Form5(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Print_Form5"));

    ui::SpeedButton *B_Exportar, *B_Envia;  // hidden here, for descendants
    ui::Translator* siLang_F_Print_Form5;

    // The preview window on the report, released afterwards (also on failure).
    void Preview(QObject* Sender, report::Report& Report);
    // The export dialog on the query and the report, shown modally.
    void exportar_relatorio(db::DataSet* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
    // The rows into a sheet "Relatório": field labels on row 0, floats and integers as numbers,
    // dates as dates, anything else as its display text; then offers to open the file.
    void exportar_excel2(db::DataSet& Q_Registro, const QString& caminho);
    // The report into a PDF file, asking before replacing one.
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // The first NumeroTotalColunas fields (0: all), values read back from their texts as numbers
    // or dates where they read so; asks before replacing the file.
    void exportar_excel(db::DataSet& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // Hands the file to the desktop; a warning when nothing could open it.
    void AbreArquivoExportado(const QString& caminho);
};

extern TF_Print_Form5* F_Print_Form5;
