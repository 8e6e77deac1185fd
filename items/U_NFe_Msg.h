#pragma once
// The requested notes that got no text records for the outside NF-e emitter, with a hint on
// the usual cause (a CEP that is not registered).
#include "platform/ui/Form.h"

#include <QString>

#include <array>

namespace ui {
class Button;
class GroupBox;
class Memo;
class StringGrid;
}  // namespace ui

// Rows of (sequential, "Nota: ...", "Série: ...", "Destinatário: ...").
using TMatrizNotas = std::array<std::array<QString, 4>, 200>;

class TF_NFe_Msg : public ui::Form {
public:
    explicit TF_NFe_Msg(QWidget* owner = nullptr);

    ui::StringGrid* StringGrid1;
    ui::GroupBox* Panel_Dica;
    ui::Memo* Memo_Dica;
    ui::Button *BitBtn_Dica, *BitBtn_Ok;

    // rows between 1 and 200; the sequential column is not shown.
    void preencher_grid(const TMatrizNotas& matriz, int rows);
    void BitBtn_OkClick(QObject* Sender);
    void BitBtn_DicaClick(QObject* Sender);
    void FormShow(QObject* Sender);
};
