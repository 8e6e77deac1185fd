/*
 * Turns Enter into a move to the next grid column or the next control, choosing by the type of the
 * focused control and the rule passed in; Key stays untouched when a memo is to make its new line.
 */
#include "frame/forms/C_TeclaEnter.h"

#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool ehMemo(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w); }

}  // namespace

void TrataEnter(ui::Form& form, QChar& Key, const RegraEnter& regra) {
    if (Key != QLatin1Char('\r')) return;
    QWidget* ativo = form.ActiveControl();
    if (auto* grade = qobject_cast<ui::DBGrid*>(ativo); grade && regra.grade == RegraEnter::Grade::ProximaColuna) {
        grade->SelectNextColumn(true);
        Key = QChar();
        return;
    }
    if (ehMemo(ativo) && regra.memo == RegraEnter::Memo::NovaLinha) return;
    // Cleared before the move, so Enter counts as consumed even if SelectNext throws or no control
    // has the focus.
    Key = QChar();
    if (regra.tolerante) {
        if (!ativo) return;
        try {
            form.SelectNext(ativo, true, true);
        } catch (...) {
        }
        return;
    }
    form.SelectNext(ativo, true, true);
}
