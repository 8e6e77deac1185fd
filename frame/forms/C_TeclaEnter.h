#pragma once
// Enter in the base forms: in a data grid it moves to the next column or to the next
// control, in a memo it makes a new line or moves on, elsewhere it moves to the next control.
#include <QChar>

namespace ui {
class Form;
}

struct RegraEnter {
    enum class Grade { ProximaColuna, ProximoControle } grade = Grade::ProximaColuna;
    enum class Memo { NovaLinha, ProximoControle } memo = Memo::NovaLinha;
    // With no focused control nothing happens, and a failure of the move is ignored.
    bool tolerante = false;
};

// Only Enter is treated; the key is consumed when the form acts on it.
void TrataEnter(ui::Form& form, QChar& Key, const RegraEnter& regra);
