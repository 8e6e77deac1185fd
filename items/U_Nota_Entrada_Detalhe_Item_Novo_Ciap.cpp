// The CIAP credit of an asset item: the box "Gerar CIAP", the credit and instalment edits, the
// instalments the server writes, and the check that they match the credit.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Consultas.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ValueEdits.h"

using namespace apoio_formulario;

namespace {

// Operations A and T both keep CIAP instalments. They differ in freedom: T lets the user choose
// the number and value of the instalments, while the other works with a fixed 48.
bool operacaoRegistra(QChar op) { return op == QLatin1Char('A') || op == QLatin1Char('T'); }

}  // namespace

// Closing first makes the next Open run with the new parameters and pick up rows the server wrote
// in the meantime.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreCiap() {
    Q_CiapBem->Close();
    Q_CiapBem->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    Q_CiapBem->ParamByName(QStringLiteral("DATA_AQUISICAO")).setValue(campoNota(QStringLiteral("DATA_ENTRADA")).Value());
    Q_CiapBem->Open();
}

// Switches the CIAP fields on or off with the box. The first branch needs both a checked box and
// an item in edit; a checked box on an item that is only being viewed falls into the second branch
// and hides the fields too.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbGerarCIAPClick(QObject*) {
    const bool t = vOperacaoControlePatrimonial == QLatin1Char('T');
    ui::GridColumn& valor = cxgCiap->Columns(3);
    if (cbGerarCIAP->Checked() && itemEmEdicao()) {
        for (QWidget* w : {static_cast<QWidget*>(lbValorCredito), static_cast<QWidget*>(DBValorCredito),
                           static_cast<QWidget*>(lblValorOriginalCiap), static_cast<QWidget*>(dbeValorOriginalCiap),
                           static_cast<QWidget*>(bGerarParcelas)})
            w->setVisible(true);
        cxgCiap->setEnabled(true);
        for (QWidget* w : {static_cast<QWidget*>(lblNumeroParcela), static_cast<QWidget*>(cbNumeroParcela),
                           static_cast<QWidget*>(lblValorParcela), static_cast<QWidget*>(edtValorParcela)})
            w->setVisible(t);
        // Without T the number of instalments is not a choice: it is set to 48, the original value
        // is hidden again after the loop above showed it, and the instalment amounts become
        // read-only.
        if (!t) {
            lblValorOriginalCiap->setVisible(false);
            dbeValorOriginalCiap->setVisible(false);
            valor.setReadOnly(true);
            campo(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).setValue(48);
        } else {
            valor.setReadOnly(false);
            // The stored number comes back from the item (the show refreshes it).
            auto guardado = consultas::Abre(QStringLiteral("SELECT NUMERO_PARCELA_CIAP_BEM FROM PALUN_MAT.ITEM_ENTRADA "
                                                "WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"),
                                 {{QStringLiteral("ITEM"), campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()}});
            // An item not yet stored returns no row, and the number is then set to null.
            campo(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).setValue(guardado->IsEmpty() ? core::Variant() : guardado->Fields(0).Value());
        }
        ReabreCiap();
    } else {
        for (QWidget* w : {static_cast<QWidget*>(lbValorCredito), static_cast<QWidget*>(DBValorCredito),
                           static_cast<QWidget*>(lblNumeroParcela), static_cast<QWidget*>(cbNumeroParcela),
                           static_cast<QWidget*>(lblValorOriginalCiap), static_cast<QWidget*>(dbeValorOriginalCiap),
                           static_cast<QWidget*>(lblValorParcela), static_cast<QWidget*>(edtValorParcela),
                           static_cast<QWidget*>(bGerarParcelas)})
            w->setVisible(false);
        edtValorParcela->setValue(0);
        // Hiding the fields does not erase anything by itself. The stored credit is wiped only
        // when the box's Tag is 1 and the item is in edit.
        if (cbGerarCIAP->Tag() == 1 && itemEmEdicao()) {
            campo(QStringLiteral("GERAR_CIAP_BEM")).setValue(0);
            // The credit is read before it is zeroed, so the old and new values describe this
            // change when Base_Depreciacao_Bem runs at the end.
            valorBaseCiapOld = Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")));
            campo(QStringLiteral("VALOR_BASE_CIAP_BEM")).setValue(0);
            valorBaseCiapNew = 0;
            campo(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")).setValue(0);
            campo(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).setValue(0);
            // The zeroed item is saved before its instalments are deleted; the delete commits
            // within its own block.
            GravaItemImediato();
            excluirCiapItem(Numero(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))));
        }
        Q_CiapBem->Close();
        cxgCiap->setEnabled(false);
    }
    if (itemEmEdicao()) Base_Depreciacao_Bem();
}

// Remembers the credit on entry so that DBValorCreditoExit can tell whether it was changed.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBValorCreditoEnter(QObject*) {
    valorBaseCiapOld = Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")));
}

// A credit other than zero with no instalment count gets 48, and a zero credit clears the count. A
// count already chosen is kept.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBValorCreditoExit(QObject*) {
    if (!itemEmEdicao()) return;
    db::Field& parcelas = campo(QStringLiteral("NUMERO_PARCELA_CIAP_BEM"));
    const double credito = Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")));
    if (credito != 0) {
        if (Numero(parcelas) == 0) parcelas.setValue(48);
    } else {
        parcelas.Clear();
    }
    valorBaseCiapNew = credito;
    // At 48 instalments the original value mirrors the credit, the same rule cbNumeroParcelaExit
    // applies.
    if (Numero(parcelas) == 48) campo(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")).setValue(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")).Value());
    // An unchanged credit stops here, so an instalment value typed by the user survives merely
    // passing through the field.
    if (valorBaseCiapNew == valorBaseCiapOld) return;
    // Zero marks the instalment value as not worked out, which makes bGerarParcelasClick calculate
    // it. For T it is filled again at once from the chosen number.
    edtValorParcela->setValue(0);
    Base_Depreciacao_Bem();
    if (vOperacaoControlePatrimonial == QLatin1Char('T')) cbNumeroParcelaChange(cbNumeroParcela);
}

// The position in the list is itself the number of instalments: position 48 with a credit of 12000
// gives 250. Position 0, or -1 for no selection, gives 0 and avoids the division.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbNumeroParcelaChange(QObject*) {
    const int n = cbNumeroParcela->ItemIndex();
    edtValorParcela->setValue(n > 0 ? Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM"))) / n : 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbNumeroParcelaExit(QObject*) {
    if (!itemEmEdicao()) return;
    const bool quarentaOito = Numero(campo(QStringLiteral("NUMERO_PARCELA_CIAP_BEM"))) == 48;
    HabilitaComCor(dbeValorOriginalCiap, !quarentaOito);
    // At 48 the original value is locked and copied from the credit. With another number the field
    // opens, and a value still equal to the credit is taken for such a copy and zeroed.
    if (quarentaOito) {
        campo(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")).setValue(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")).Value());
    } else if (Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM"))) == Numero(campo(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")))) {
        campo(QStringLiteral("VALOR_ORIGINAL_CIAP_BEM")).setValue(0);
    }
}

// Checks the input, saves the item, settles the instalment value and lets the server write the
// rows. The first two checks come before the save, so a refusal there leaves the item unsaved.
void TF_Nota_Entrada_Detalhe_Item_Novo::bGerarParcelasClick(QObject*) {
    if (controle_patrimonial != 1 || !operacaoRegistra(vOperacaoControlePatrimonial)) return;
    // Only T shows the list, so only T is asked for a selection.
    if (cbNumeroParcela->ItemIndex() <= 0 && vOperacaoControlePatrimonial == QLatin1Char('T')) {
        ui::MessageDlg(QStringLiteral("O número de parcelas do CIAP deve ser informado. Por favor verifique!"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    if (Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM"))) <= 0) {
        ui::MessageDlg(QStringLiteral("O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!"), ui::mtError, ui::mbOK);
        core::Abort();
    }
    GravaItemImediato();
    const double parcelas = Numero(campo(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")));
    // A hidden edit may hold a stale value, so it is recalculated just like a zero one.
    // isVisibleTo looks at the edit's own state relative to the form. A credit of 1000 in 48
    // instalments gives 20.833.
    if (edtValorParcela->Value() == 0 || !edtValorParcela->isVisibleTo(this))
        edtValorParcela->setValue(core::SimpleRoundTo(Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM"))) / parcelas, -3));
    // The last instalment takes what the others leave of the credit: it must not go below zero.
    const double credito = Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")));
    // With 1000 in 48 instalments of 20.833, the first 47 take 979.151 and leave 20.849, which
    // passes. At 21.50 they would take 1010.50 and are refused. Rounding both sides to four
    // decimals keeps floating-point residue from deciding the comparison.
    if (core::SimpleRoundTo(edtValorParcela->Value() * (parcelas - 1), -4) > core::SimpleRoundTo(credito, -4)) {
        ui::MessageDlg(QStringLiteral("O Valor Parcela do CIAP (R$ ") + core::FormatFloat(QStringLiteral("#,##0.000"), edtValorParcela->Value()) +
                           QStringLiteral(") em ") + QString::number(static_cast<int>(parcelas)) +
                           QStringLiteral(" parcelas ultrapassa o Valor Crédito do CIAP (R$ ") +
                           core::FormatFloat(QStringLiteral("#,##0.00"), credito) +
                           QStringLiteral(") e a última parcela ficaria negativa. Por favor verifique!"),
                       ui::mtError, ui::mbOK);
        core::Abort();
    }
    consultas::Executa(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(:SEQUENCIAL_ITEM_ENTRADA, "
                           ":NUMERO_PARCELAS, :VALOR_CREDITO, :VALOR_PARCELA); END;"),
            {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()},
             {QStringLiteral("NUMERO_PARCELAS"), parcelas},
             {QStringLiteral("VALOR_CREDITO"), campo(QStringLiteral("VALOR_BASE_CIAP_BEM")).Value()},
             {QStringLiteral("VALOR_PARCELA"), edtValorParcela->Value()}});
    GravaItemImediato();
    ReabreCiap();
    // Puts the first instalment in edit, provided the server returned one.
    if (!Q_CiapBem->IsEmpty()) Q_CiapBem->Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::tsCiapShow(QObject*) {
    // Instalment amounts can be typed only for T and only while the invoice's SITUACAO is not F.
    cxgCiap->Columns(3).setReadOnly(campoNota(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F") ||
                                    vOperacaoControlePatrimonial != QLatin1Char('T'));
}

// Reports only the first mismatch found, in the order no rows, wrong count, wrong sum, and answers
// false instead of aborting, so the caller decides what to stop.
bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSomaParcelaCIAPBem() {
    if (controle_patrimonial != 1 || !operacaoRegistra(vOperacaoControlePatrimonial)) return true;
    ReabreCiap();
    bool resultado = true;
    // validaBaseCiap works as a one-time pass: when it is false this call skips the checks, and
    // the end of the method sets it to true again. The early return above leaves it as it was.
    if (validaBaseCiap && Numero(campo(QStringLiteral("GERAR_CIAP_BEM"))) == 1) {
        const QString veja = QStringLiteral("Por favor, verifique na aba CIAP dentro da aba Patrimônio!");
        if (Q_CiapBem->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("As parcelas do CIAP não foram geradas. ") + QStringLiteral("\r\n") + veja, ui::mtInformation,
                           ui::mbOK);
            resultado = false;
        } else if (Q_CiapBem->RecordCount() != static_cast<int>(Numero(campo(QStringLiteral("NUMERO_PARCELA_CIAP_BEM"))))) {
            ui::MessageDlg(QStringLiteral("A quantidade de parcelas do CIAP não confere com o número de parcelas informado. ") +
                               QStringLiteral("\r\n") + veja,
                           ui::mtInformation, ui::mbOK);
            resultado = false;
        } else {
            // The sum comes ready from the query, read on the row where it stands after opening.
            const double total = Numero(Q_CiapBem->FieldByName(QStringLiteral("TOTAL_PARCELAS")));
            const double credito = Numero(campo(QStringLiteral("VALOR_BASE_CIAP_BEM")));
            // The comparison uses four decimals while the message prints two, so 100.001 against
            // 100.00 is refused although both print as 100.00.
            if (Redonda(total, 4) != Redonda(credito, 4)) {
                ui::MessageDlg(QStringLiteral("A Soma das parcelas do CIAP (R$ ") + core::FormatFloat(QStringLiteral("#,##0.00"), total) +
                                   QStringLiteral(") não confere com o valor do Crédito (R$ ") +
                                   core::FormatFloat(QStringLiteral("#,##0.00"), credito) + QStringLiteral("). ") +
                                   QStringLiteral("\r\n") +
                                   QStringLiteral("Por favor, verifique os valores na aba CIAP dentro da aba Patrimônio!"),
                               ui::mtInformation, ui::mbOK);
                resultado = false;
            }
        }
    }
    validaBaseCiap = true;
    return resultado;
}

// The COMMIT inside the block makes the deletion final at once; cancelling the item's edit
// afterwards does not bring the instalments back.
void TF_Nota_Entrada_Detalhe_Item_Novo::excluirCiapItem(double SequencialItemEntrada) {
    consultas::Executa(QStringLiteral("BEGIN DELETE FROM PALUN_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA; "
                           "COMMIT; END;"),
            {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), SequencialItemEntrada}});
}
