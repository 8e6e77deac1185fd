/*
 * Builds a dialog on the shared tool-bar frame whose two buttons both just call Close; neither
 * handler sets a modal result to tell OK from Cancel.
 */
#include "frame/forms/C_Filter.h"

#include "frame/forms/C_TeclaEnter.h"

TFilter::TFilter(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("Filter"));
    Corpo = MontaToolBarFrame(*this, MedidasFilter);
    const BotoesOkCancela b = MontaFilter(*this, QStringLiteral("B_OK"), QStringLiteral("B_Cancela"));
    B_OK = b.ok;
    B_Cancela = b.cancela;
    // The lambdas call virtual handlers, so a descendant's override runs on the click.
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
}

void TFilter::B_OKClick(QObject*) { Close(); }

void TFilter::B_CancelaClick(QObject*) { Close(); }

void TFilter::FormKeyPress(QObject*, QChar& Key) { TrataEnter(*this, Key, {}); }
