/*
 * Edits one invoice layout: its description through a bound field, and its report template through
 * a modal designer. Opening the designer saves pending edits, builds a new report, attaches sample
 * data from the latest invoice and receipt, and loads the stored template into it. Each save in
 * the designer comes back through DesignerSalva, which posts the text to ppQ_Reports; the
 * AfterPost handler then sends and commits it. CurrentReport and ppQ_Reports are shared by these
 * steps, so LoadReport must run before any save.
 */
#include "printing/documents/U_LayoutNotaFiscalDetalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_ConsultasNotaLayout.h"
#include "frame/forms/U_EditorTemplate.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

TF_LayoutNotaFiscalDetalhe* F_LayoutNotaFiscalDetalhe = nullptr;

namespace {

// The same names attach the data in AtualizaQuerysReport and detach it in DestroiFonteDados, so
// both must keep using these constants.
const QString kPipelineNota = QStringLiteral("RBpp_NotaFiscal");
const QString kPipelineItens = QStringLiteral("RBpp_ItemNota");
const QString kPipelineRetencao = QStringLiteral("RBpp_Imprime_Comprovante_Retencao");

std::unique_ptr<db::Query> consulta(const QString& nome, const QString& sql) {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(nome, sql);
    return q;
}

}  // namespace

QString ImpressoraPadraoLayout() {
    return core::Settings().value(QStringLiteral("Impressao/ImpressoraLayout"), QStringLiteral("Epson LX-300")).toString();
}

TF_LayoutNotaFiscalDetalhe::TF_LayoutNotaFiscalDetalhe(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_LayoutNotaFiscalDetalhe")) {
    setCaption(QStringLiteral("Detalhes Layout Nota Fiscal"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    DBEdit1 = new ui::DBEdit(corpo, QStringLiteral("DBEdit1"));
    DBEdit1->setDataField(QStringLiteral("DESCRICAO"));
    DBEdit1->setCharCase(ui::TEditCharCase::ecUpperCase);
    DBEdit1->setMaxLength(40);
    auto* rotulo = new ui::Label(corpo, QStringLiteral("Label1"), QStringLiteral("&Descrição"));
    rotulo->setFocusControl(DBEdit1);
    B_AbrirArquivo = new ui::SpeedButton(corpo, QStringLiteral("B_AbrirArquivo"), QStringLiteral("&Layout"));
    g->addWidget(rotulo, 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(B_AbrirArquivo, 0, 2);
    g->setColumnStretch(1, 1);
    Corpo->addWidget(corpo, 1);
    FirstTabField = DBEdit1;
    B_AbrirArquivo->OnClick = [this](QObject* s) { B_AbrirArquivoClick(s); };

    ppUpd_Reports = std::make_unique<db::UpdateSql>(QStringLiteral("ppUpd_Reports"));
    ppUpd_Reports->ModifySQL().setText(QStringLiteral(
        "UPDATE PALUN_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = :LAYOUT WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL"));
    ppQ_Reports = consulta(QStringLiteral("ppQ_Reports"), QStringLiteral(
        "SELECT * FROM PALUN_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = :NOME AND ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL"));
    // With cached updates a Post stays in memory until ApplyUpdates sends it through
    // ppUpd_Reports, whose statement touches only the LAYOUT column.
    ppQ_Reports->setCachedUpdates(true);
    ppQ_Reports->setUpdateObject(ppUpd_Reports.get());
    ppQ_Reports->AfterPost = [this](db::DataSet& d) { ppQ_ReportsAfterPost(d); };
    Q_NotaFiscal = consulta(QStringLiteral("Q_NotaFiscal"), SqlNotaFiscalLayout());
    Q_ItemNota = consulta(QStringLiteral("Q_ItemNota"), SqlItemNotaLayout());
    DS_NotaFiscal = std::make_unique<db::DataSource>(QStringLiteral("DS_NotaFiscal"), Q_NotaFiscal.get());
    DS_ItemNota = std::make_unique<db::DataSource>(QStringLiteral("DS_ItemNota"), Q_ItemNota.get());
    Q_Imprime_Comprovante_Retencao = consulta(QStringLiteral("Q_Imprime_Comprovante_Retencao"), SqlComprovanteRetencaoLayout());
    DS_Imprime_Comprovante_Retencao =
        std::make_unique<db::DataSource>(QStringLiteral("DS_Imprime_Comprovante_Retencao"), Q_Imprime_Comprovante_Retencao.get());
    resize(460, 150);
}

TF_LayoutNotaFiscalDetalhe::~TF_LayoutNotaFiscalDetalhe() {
    if (F_LayoutNotaFiscalDetalhe == this) F_LayoutNotaFiscalDetalhe = nullptr;
    // The report was given the queries by reference as pipelines, so it is released while they
    // still exist.
    CurrentReport.reset();
}

void TF_LayoutNotaFiscalDetalhe::FormShow(QObject* Sender) {
    if (MainTable) {
        // The data source is created once and pointed at MainTable again on each show, since the
        // caller may have passed another table.
        if (!fonteLayout_) fonteLayout_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Layout"));
        fonteLayout_->setDataSet(MainTable);
        DBEdit1->setDataSource(fonteLayout_.get());
    }
    TF_DetailGrid5::FormShow(Sender);
}

void TF_LayoutNotaFiscalDetalhe::FormClose(QObject* Sender, ui::TCloseAction& Action) { TF_DetailGrid5::FormClose(Sender, Action); }

void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick(QObject*) {
    const db::DataSetState estado = MainTable->State();
    // LoadReport looks the row up in the database by id and description, so a new or renamed
    // layout has to be saved first or it would not be found. Edit then puts the row back into
    // editing, letting the user carry on after the designer closes.
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert) {
        ExecutaOnExit();
        Grava();
        MainTable->Edit();
    }
    // The text is trimmed before the test, so a description made only of spaces is refused as
    // well.
    if (MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    DesignReport();
}

void TF_LayoutNotaFiscalDetalhe::DesignReport() {
    LoadReport();
    // No transaction is held while the user designs: each save is one short transaction.
    auto* editor = ui::CreateForm<TF_EditorTemplate>(this);
    // Runs on every way out, an exception from the designer included: RB_Designer is cleared
    // before the editor it points to is freed.
    struct Libera {
        TF_LayoutNotaFiscalDetalhe* f;
        TF_EditorTemplate* e;
        ~Libera() {
            f->RB_Designer = nullptr;
            ui::Free(e);
        }
    } libera{this, editor};
    RB_Designer = editor;
    editor->centre();
    editor->setReport(CurrentReport.get());
    editor->OnSalva = [this](const QString& t) { DesignerSalva(t); };
    editor->ShowModal();
}

void TF_LayoutNotaFiscalDetalhe::LoadReport() {
    // The order matters: the pipelines are attached to the report created here, and the queries
    // are closed before they get new parameters. The template is loaded last, into a report that
    // already has its data.
    NewReport();
    DestroiFonteDados();
    AtualizaQuerysReport();
    const QString descricao = MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString();
    ppQ_Reports->Close();
    ppQ_Reports->ParamByName(QStringLiteral("NOME")).setAsString(descricao);
    // Two layouts may share a name: the row being edited is the one read and written.
    ppQ_Reports->ParamByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).setValue(MainTable->FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).Value());
    ppQ_Reports->Open();
    CurrentReport->name = descricao;
    // A layout never designed has a null LAYOUT; the report then stays blank, carrying only the
    // description as its name.
    if (!ppQ_Reports->IsEmpty() && !ppQ_Reports->FieldByName(QStringLiteral("LAYOUT")).IsNull()) {
        CurrentReport->loadFromText(QString::fromUtf8(ppQ_Reports->FieldByName(QStringLiteral("LAYOUT")).AsBytes()));
        if (CurrentReport->name.isEmpty()) CurrentReport->name = descricao;
    }
}

void TF_LayoutNotaFiscalDetalhe::NewReport() {
    CurrentReport = std::make_unique<report::Report>();
    CurrentReport->printerName = ImpressoraPadraoLayout();
}

void TF_LayoutNotaFiscalDetalhe::AtualizaQuerysReport() {
    // The preview shows the latest invoice whose category prints on this layout, if any.
    const double id = MainTable->FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).AsFloat();
    // The latest invoice is the one with the highest id: with 120 and 135 on this layout, 135 is
    // shown. When none matches, MAX gives null and NVL turns it into 0, so the queries below still
    // open with a valid number.
    consultas::Consulta ultima(QStringLiteral("Q_UltimaNota"), QStringLiteral(
        "SELECT NVL(MAX(NF.ID_NOTA_FISCAL), 0) ID FROM PALUN_NFE.NOTA_FISCAL NF JOIN PALUN_VEN.CATEGORIA_PEDIDO CP "
        "ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA WHERE CP.ID_LAYOUT_NOTA_FISCAL = :ID"));
    ultima.ParamByName(QStringLiteral("ID")).setAsFloat(id);
    ultima.Open();
    const double nota = ultima.FieldByName(QStringLiteral("ID")).AsFloat();
    for (db::Query* q : {Q_NotaFiscal.get(), Q_ItemNota.get()}) {
        q->Close();
        q->ParamByName(QStringLiteral("id_nota_fiscal")).setAsFloat(nota);
        q->Open();
    }
    CurrentReport->addPipeline(kPipelineNota, *Q_NotaFiscal);
    CurrentReport->addPipeline(kPipelineItens, *Q_ItemNota);
    // The receipt likewise: the latest one issued.
    consultas::Consulta comprovante(QStringLiteral("Q_UltimoComprovante"), QStringLiteral(
        "SELECT NVL(MAX(ID_RELACIONAMENTO_RETENCAO_IVA), 0) ID FROM PALUN_FIS.COMPROVANTE_RETENCAO_IVA"));
    comprovante.Open();
    Q_Imprime_Comprovante_Retencao->Close();
    Q_Imprime_Comprovante_Retencao->ParamByName(QStringLiteral("ID_RELACIONAMENTO_RETENCAO_IVA"))
        .setAsFloat(comprovante.FieldByName(QStringLiteral("ID")).AsFloat());
    Q_Imprime_Comprovante_Retencao->Open();
    CurrentReport->addPipeline(kPipelineRetencao, *Q_Imprime_Comprovante_Retencao);
}

void TF_LayoutNotaFiscalDetalhe::DestroiFonteDados() {
    // LoadReport calls this on a report just created, where there may be nothing to remove;
    // closing the queries is what readies them for new parameters.
    if (CurrentReport)
        for (const QString& p : {kPipelineNota, kPipelineItens, kPipelineRetencao}) CurrentReport->removePipeline(p);
    Q_NotaFiscal->Close();
    Q_ItemNota->Close();
    Q_Imprime_Comprovante_Retencao->Close();
}

void TF_LayoutNotaFiscalDetalhe::DesignerSalva(const QString& Template) {
    QString texto = Template;
    // A template without a name takes the description, and the report is written out again so that
    // the stored text carries the name too. Otherwise the designer's text is stored as received.
    if (CurrentReport->name.isEmpty()) {
        CurrentReport->name = MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString();
        texto = CurrentReport->saveToText();
    }
    // Saving only updates the row LoadReport found; it never inserts one.
    if (ppQ_Reports->IsEmpty()) throw core::Exception(QStringLiteral("Layout não encontrado: ") + CurrentReport->name);
    db::Database& base = ppQ_Reports->database();
    if (!base.InTransaction()) base.StartTransaction();
    // Post triggers ppQ_ReportsAfterPost, so a failure while sending or committing also lands
    // here. The rollback undoes the database side, CancelUpdates drops the cached change, and the
    // error goes on to the caller.
    try {
        ppQ_Reports->Edit();
        ppQ_Reports->FieldByName(QStringLiteral("LAYOUT")).setAsBytes(texto.toUtf8());
        ppQ_Reports->Post();
    } catch (...) {
        if (base.InTransaction()) base.Rollback();
        ppQ_Reports->CancelUpdates();
        throw;
    }
}

void TF_LayoutNotaFiscalDetalhe::ppQ_ReportsAfterPost(db::DataSet& DataSet) {
    auto& q = static_cast<db::Query&>(DataSet);
    // The cached change is sent first, then committed, and only then cleared from the cache. If
    // either of the first two fails, the change is still pending and DesignerSalva can cancel it.
    q.ApplyUpdates();
    db::Database& base = q.database();
    if (base.InTransaction()) base.Commit();
    q.CommitUpdates();
}
