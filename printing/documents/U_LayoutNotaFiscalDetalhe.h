#pragma once
// One stored invoice layout: its name and the template editor on the data the invoice printing
// offers under the same pipeline names.
#include "frame/forms/C_DetailGrid5.h"

#include <memory>

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
}  // namespace db
namespace report {
class Report;
}
namespace ui {
class DBEdit;
class SpeedButton;
}  // namespace ui
class TF_EditorTemplate;

class TF_LayoutNotaFiscalDetalhe : public TF_DetailGrid5 {
public:
    explicit TF_LayoutNotaFiscalDetalhe(QWidget* owner = nullptr);
    ~TF_LayoutNotaFiscalDetalhe() override;

    ui::DBEdit* DBEdit1;  // DESCRICAO
    ui::SpeedButton* B_AbrirArquivo;

    // The template's row by name; only LAYOUT is written, by the row's id.
    std::unique_ptr<db::UpdateSql> ppUpd_Reports;
    std::unique_ptr<db::Query> ppQ_Reports;
    // The data offered to the template.
    std::unique_ptr<db::Query> Q_NotaFiscal, Q_ItemNota, Q_Imprime_Comprovante_Retencao;
    std::unique_ptr<db::DataSource> DS_NotaFiscal, DS_ItemNota, DS_Imprime_Comprovante_Retencao;

    std::unique_ptr<report::Report> CurrentReport;
    TF_EditorTemplate* RB_Designer = nullptr;  // while it shows

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_AbrirArquivoClick(QObject* Sender);
    void DesignReport();
    void LoadReport();
    void NewReport();
    void AtualizaQuerysReport();
    void DestroiFonteDados();
    // The editor's save: the template into LAYOUT in a transaction of its own.
    void DesignerSalva(const QString& Template);
    void ppQ_ReportsAfterPost(db::DataSet& DataSet);

private:
    std::unique_ptr<db::DataSource> fonteLayout_;
};

extern TF_LayoutNotaFiscalDetalhe* F_LayoutNotaFiscalDetalhe;

// The printer name a new template starts with.
QString ImpressoraPadraoLayout();
