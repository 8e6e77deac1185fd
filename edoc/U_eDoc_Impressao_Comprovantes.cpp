/*
 * Asks which receipts to produce and whether to print or preview them, leaving the answer in the
 * two check boxes, vVisualiza and the modal result. Each showing resets vVisualiza through
 * FormShow. The print and preview buttons both end in confirma, which closes with OK only when a
 * box is ticked; the exit button closes with Cancel.
 */
#include "edoc/U_eDoc_Impressao_Comprovantes.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QVBoxLayout>

TF_eDoc_Impressao_Comprovantes* F_eDoc_Impressao_Comprovantes = nullptr;

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(QWidget* owner)
    : TF_Print_Form5(owner, QStringLiteral("F_eDoc_Impressao_Comprovantes")) {
    setCaption(QStringLiteral("Impressão Comprovantes"));
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    cbxComprovanteEntrega = new ui::CheckBox(corpo, QStringLiteral("cbxComprovanteEntrega"), QStringLiteral("Comprovante de Entrega"));
    cbxRelacaoCanhotos = new ui::CheckBox(corpo, QStringLiteral("cbxRelacaoCanhotos"), QStringLiteral("Relação de Canhotos"));
    cbxComprovanteEntrega->setChecked(true);
    cbxRelacaoCanhotos->setChecked(true);
    v->addWidget(cbxComprovanteEntrega);
    v->addWidget(cbxRelacaoCanhotos);
    Corpo->addWidget(corpo, 1);
    B_Imprime->setCaption(QStringLiteral("Im&prime"));
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    setClientSize(320, 110);
}

TF_eDoc_Impressao_Comprovantes::~TF_eDoc_Impressao_Comprovantes() {
    // Only the instance the global points at clears it, so destroying another one leaves the
    // pointer as it was.
    if (F_eDoc_Impressao_Comprovantes == this) F_eDoc_Impressao_Comprovantes = nullptr;
}

// Closed any way but by the two buttons, the dialog answers Cancel.
void TF_eDoc_Impressao_Comprovantes::FormShow(QObject*) { vVisualiza = false; }

void TF_eDoc_Impressao_Comprovantes::confirma(bool visualiza) {
    if (!cbxComprovanteEntrega->Checked() && !cbxRelacaoCanhotos->Checked()) {
        ui::MessageDlg(QStringLiteral("Não foi selecionado uma opção para impressão!"), ui::mtWarning, ui::mbOK);
        // Abort leaves by exception, so neither vVisualiza nor the modal result is set and the
        // dialog stays open.
        core::Abort();
    }
    vVisualiza = visualiza;
    setModalResult(ui::mrOk);
}

void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick(QObject*) { confirma(false); }

void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick(QObject* Sender) {
    // The base handler runs first; if it throws, confirma is not reached and the dialog gives no
    // answer.
    TF_Print_Form5::B_VisualizaClick(Sender);
    confirma(true);
}

void TF_eDoc_Impressao_Comprovantes::B_SairClick(QObject*) { setModalResult(ui::mrCancel); }
