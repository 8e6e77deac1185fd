#include "edoc/U_eDocValidaNumeroNota.h"

#include "platform/core/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>

TF_eDocValidaNumeroNota* F_eDocValidaNumeroNota = nullptr;

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(QWidget* owner) : TFilter5(owner, QStringLiteral("F_eDocValidaNumeroNota")) {
    setCaption(QStringLiteral("Formulário de Confirmação"));
    SpeedButton2->setCaption(QStringLiteral("&OK"));
    SpeedButton1->setCaption(QStringLiteral("&Cancela"));
    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Informe o Número da Nota"));
    auto* linha = new QHBoxLayout(GroupBox1);
    Label1 = new ui::Label(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Número"));
    Edit1 = new ui::Edit(GroupBox1, QStringLiteral("Edit1"));
    Label1->setFocusControl(Edit1);
    linha->addWidget(Label1);
    linha->addWidget(Edit1, 1);
    Corpo->addWidget(GroupBox1);
    OnShow = [this](QObject*) { Edit1->setFocus(); };
    resize(320, 130);
}

void TF_eDocValidaNumeroNota::SpeedButton2Click(QObject* Sender) {
    const QString digitado = Edit1->Text().trimmed();
    if (digitado.isEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário informar o número da Nota!"), ui::mtError, ui::mbOK);
        Edit1->setFocus();
        return;
    }
    // "000123" and "123" are the same form; text that is no number never matches.
    double numero = 0;
    if (!core::TryStrToFloat(digitado, numero) || numero != v_numero_nota) {
        ui::MessageDlg(QStringLiteral("O Número de Documento informado (%1) não corresponde com a Sequencia correta de Numeração das Notas (%2). "
                                      "Por favor, verifique!")
                           .arg(digitado, core::FormatFloat(QStringLiteral("0"), v_numero_nota)),
                       ui::mtError, ui::mbOK);
        Edit1->setFocus();
        return;
    }
    TFilter5::SpeedButton2Click(Sender);
}
