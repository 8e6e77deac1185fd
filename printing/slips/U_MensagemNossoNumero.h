#pragma once
// The warning that an account's range of bank numbers (nosso número) is ending or used up, and
// the check that shows it each time a slip takes a new number. The check never blocks the slip.
#include "frame/forms/C_Form5.h"
#include "platform/core/Variant.h"

namespace ui {
class Label;
}

class TF_MensagemNossoNumero : public TF_Single_Form5 {
public:
    explicit TF_MensagemNossoNumero(QWidget* owner = nullptr);

    ui::Label* lblMensagem;
    ui::Label* Label1;
    // The account whose range the message is about.
    core::Variant SeqNumeroConta;
};

// True when the account's range has no number left for the next slip. Errors of the query or
// of the dialog are swallowed: the result is then what had been decided before them.
bool VerificaFaixaNossoNumero(const core::Variant& CodigoBanco, const core::Variant& SeqNumeroConta);

// The number the next slip of the bank and account will take (the bank's or the account's counter
// plus one, by the bank's numbering kind); -1 when the bank and account are not found.
double ProximoNossoNumero(const core::Variant& CodigoBanco, const core::Variant& SeqNumeroConta);

// The range check's dialog with its text and the account it is about, shown modally and
// released also when showing fails.
void ExibeMensagemNossoNumero(const QString& texto, const core::Variant& SeqNumeroConta);
// ASeIgual when AValor equals AComparar, otherwise ASenao.
core::Variant DecodeVariant(const core::Variant& AValor, const core::Variant& AComparar, const core::Variant& ASeIgual,
                            const core::Variant& ASenao);
