/*
 * Builds the OK and Cancel dialog and turns each button into a modal result, mrOk or mrCancel.
 */
#include "frame/forms/C_Filter5.h"

#include "frame/forms/C_TeclaEnter.h"

TFilter5::TFilter5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setCaption(QStringLiteral("Filter5"));
    Corpo = MontaToolBarFrame(*this, MedidasFilter);
    const BotoesOkCancela b = MontaFilter(*this, QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = b.ok;
    SpeedButton1 = b.cancela;
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
}

// The edit being typed in writes its value before the dialog ends.
void TFilter5::SpeedButton2Click(QObject*) {
    setActiveControl(nullptr);
    setModalResult(ui::mrOk);
}

void TFilter5::SpeedButton1Click(QObject*) {
    // Focus is dropped here too, so the pending edit is written even on Cancel; whoever opened the
    // dialog must go by the modal result, not by unchanged values.
    setActiveControl(nullptr);
    setModalResult(ui::mrCancel);
}

void TFilter5::FormKeyPress(QObject*, QChar& Key) {
    TrataEnter(*this, Key, {RegraEnter::Grade::ProximaColuna, RegraEnter::Memo::ProximoControle, true});
}
