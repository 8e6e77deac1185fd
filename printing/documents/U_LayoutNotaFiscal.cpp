/*
 * Lists the stored invoice layouts in a read-only grid and hands new, edit and delete to one
 * detail form that works on the same MainTable. That detail form is created in FormCreate and
 * freed in FormDestroy, so the button handlers can count on it only between those two. The paper
 * methods stand apart from the list: SetCustomForm registers a size under a name, and
 * SetFormToPrinter later selects it by that name.
 */
#include "printing/documents/U_LayoutNotaFiscal.h"

#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/PaperList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "printing/documents/U_LayoutNotaFiscalDetalhe.h"

TF_LayoutNotaFiscal* F_LayoutNotaFiscal = nullptr;

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(QWidget* owner) : TF_EntryGrid5(owner, QStringLiteral("F_LayoutNotaFiscal")) {
    setCaption(QStringLiteral("Layout Nota Fiscal"));
    MainTable->SQL().setText(QStringLiteral("SELECT * FROM palun_fis.layout_nota_fiscal ORDER BY id_layout_nota_fiscal"));
    UPD_MainTable->InsertSQL().setText(QStringLiteral(
        "INSERT INTO palun_fis.layout_nota_fiscal (id_layout_nota_fiscal, descricao) VALUES (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)"));
    // The list writes only the description; the LAYOUT text goes through the detail form's own
    // query, so a rename here leaves it untouched.
    UPD_MainTable->ModifySQL().setText(QStringLiteral(
        "UPDATE palun_fis.layout_nota_fiscal SET descricao = :DESCRICAO WHERE id_layout_nota_fiscal = :OLD_ID_LAYOUT_NOTA_FISCAL"));
    UPD_MainTable->DeleteSQL().setText(
        QStringLiteral("DELETE FROM palun_fis.layout_nota_fiscal WHERE id_layout_nota_fiscal = :OLD_ID_LAYOUT_NOTA_FISCAL"));
    MainTable->AfterInsert = [this](db::DataSet& d) { MainTableAfterInsert(d); };

    cxGrid1 = new ui::DBGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(DS_MainTable.get());
    cxGrid1->addColumn(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), QStringLiteral("Código"), 80);
    cxGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320);
    cxGrid1->setReadOnly(true);
    cxGrid1->OnDblClick = [this](QObject* s) { B_AlteraClick(s); };
    Corpo->addWidget(cxGrid1, 1);
    Grid = cxGrid1;
    B_Localiza->setVisible(false);
    B_Print->setVisible(false);
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(520, 380);
}

TF_LayoutNotaFiscal::~TF_LayoutNotaFiscal() {
    if (F_LayoutNotaFiscal == this) F_LayoutNotaFiscal = nullptr;
}

void TF_LayoutNotaFiscal::FormCreate(QObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    F_LayoutNotaFiscalDetalhe = ui::CreateForm<TF_LayoutNotaFiscalDetalhe>(this);
}

void TF_LayoutNotaFiscal::FormDestroy(QObject* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    if (F_LayoutNotaFiscalDetalhe) ui::Free(F_LayoutNotaFiscalDetalhe);
    F_LayoutNotaFiscalDetalhe = nullptr;
}

void TF_LayoutNotaFiscal::FormShow(QObject* Sender) {
    TF_EntryGrid5::FormShow(Sender);
    // Closing and reopening runs the SELECT again, so rows changed elsewhere since the last show
    // appear.
    MainTable->Close();
    MainTable->Open();
}

void TF_LayoutNotaFiscal::MainTableAfterInsert(db::DataSet& DataSet) {
    // The key comes from the sequence as soon as the row is inserted, so the detail form can find
    // the layout by it once the row is saved.
    DataSet.FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).setValue(ProximaSequencia(QStringLiteral("PALUN_FIS.SQ_LAYOUT_NOTA_FISCAL")));
}

void TF_LayoutNotaFiscal::B_NovoClick(QObject*) { F_LayoutNotaFiscalDetalhe->NovoRegistro(*MainTable); }

void TF_LayoutNotaFiscal::B_AlteraClick(QObject* Sender) {
    TF_EntryGrid5::B_AlteraClick(Sender);
    // Without a row there is nothing to edit; a double click on the empty grid ends here too.
    if (MainTable->IsEmpty()) return;
    F_LayoutNotaFiscalDetalhe->AlteraRegistro(*MainTable);
}

void TF_LayoutNotaFiscal::B_ExcluiClick(QObject* Sender) {
    TF_EntryGrid5::B_ExcluiClick(Sender);
    if (MainTable->IsEmpty()) return;
    F_LayoutNotaFiscalDetalhe->ExcluiRegistro(*MainTable, true, 0);
}

void TF_LayoutNotaFiscal::SetCustomForm(const QString& FormName, int ax, int ay) {
    // Both sides are checked before anything is registered: 0 or 101 shows the message and aborts.
    // Accepted centimetres are multiplied to millimetres below, so 21 x 28 is registered as 210.0
    // x 280.0.
    if (ax <= 0 || ay <= 0 || ax > 100 || ay > 100) {
        ui::MessageDlg(QStringLiteral("Tamanho de formulário inválido: %1 x %2").arg(ax).arg(ay), ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (report::availablePrinters().isEmpty()) return;
    // Kept inside this application: the spooler's own forms are left alone.
    report::registerPaper(FormName, ax * 10.0, ay * 10.0);
}

void TF_LayoutNotaFiscal::SetFormToPrinter(const QString& FormName) {
    // The name is checked before the printers, so an unregistered one raises the exception even on
    // a machine without a printer.
    if (!report::findPaper(FormName)) throw core::Exception(QStringLiteral("Formulário não cadastrado: ") + FormName);
    if (report::availablePrinters().isEmpty()) return;
    // The jobs of this application take the paper; the queue's own defaults stay as they are.
    report::selectPaper(FormName);
}
