/*
 * Lets the user pick a format and a path, then has the report screen's export methods write the
 * file. The dialog writes nothing itself: FormCreate makes the TF_Print_Form5 held in the global
 * F_Print_Form5, B_LocalizaClick calls its methods, and FormDestroy releases it. The caller sets
 * Q_Registro and ppRelatorio beforehand, and both must still exist when the user saves.
 */
#include "frame/forms/U_RelatorioExportar.h"

#include "frame/forms/U_Print_Form.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* owner)
    : TF_Consult_Form5(owner, QStringLiteral("F_RelatorioExportar")) {
    setCaption(QStringLiteral("Exportar"));
    setClientSize(460, 150);
    B_Localiza->setCaption(QStringLiteral("&Salvar"));
    B_Localiza->setHint(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    auto* campos = new QGridLayout;
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Formato"));
    cxComboFormaExportar = new ui::ComboBox(this, QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->setStyle(ui::csDropDownList);
    // B_LocalizaClick compares the chosen text with "PDF", so renaming that item here without
    // changing the test there would send the choice to the spreadsheet branch.
    cxComboFormaExportar->setItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Caminho"));
    caminho = new ui::Edit(this, QStringLiteral("caminho"));
    b_arquivo = new ui::SpeedButton(this, QStringLiteral("b_arquivo"), QStringLiteral("..."));
    b_arquivo->setFixedSize(24, 22);
    campos->addWidget(Label1, 0, 0);
    campos->addWidget(cxComboFormaExportar, 0, 1);
    campos->addWidget(Label2, 1, 0);
    campos->addWidget(caminho, 1, 1);
    campos->addWidget(b_arquivo, 1, 2);
    campos->setColumnStretch(1, 1);
    Corpo->addLayout(campos);
    Corpo->addStretch(1);

    b_arquivo->OnClick = [this](QObject* s) { b_arquivoClick(s); };
}

void TF_RelatorioExportar::FormCreate(QObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    F_Print_Form5 = ui::CreateForm<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender) {
    // The global is cleared before the form is freed, so it never points at a form being
    // destroyed.
    ui::Free(std::exchange(F_Print_Form5, nullptr));
    TF_Consult_Form5::FormDestroy(Sender);
}

void TF_RelatorioExportar::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // Each showing starts again on "Excel", whatever was chosen the time before.
    cxComboFormaExportar->setItemIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    ui::FileRequest pedido;
    pedido.title = QStringLiteral("Salvar como");
    pedido.defaultExt = QStringLiteral("xlsx");
    pedido.fileName = caminho->Text();
    QString escolhido;
    // The path typed so far is offered as the initial name and changes only when SaveFile returns
    // true.
    if (ui::dialogs().SaveFile(pedido, escolhido)) caminho->setText(escolhido);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->Text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                       ui::mtInformation, ui::mbOK);
        caminho->SetFocus();
        return;
    }
    // The extension is added here for PDF, so "vendas" is written as "vendas.pdf", while the
    // spreadsheet path is passed as it stands. A format whose source pointer is null writes
    // nothing.
    if (cxComboFormaExportar->Text() == QLatin1String("PDF")) {
        if (ppRelatorio) F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->Text() + QStringLiteral(".pdf"));
    } else if (Q_Registro) {
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->Text());
    }
}
