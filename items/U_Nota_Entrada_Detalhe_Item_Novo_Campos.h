/*
 * Lays out label-and-control pairs in a QGridLayout and records the data-bound controls it creates
 * in a vector owned by the caller. campo and codigo create a control, bind it to a field name and
 * pass it to poe, which keeps the running cell position; liberado does the same from outside for
 * an edit with a check box. A caller adds the fields in reading order and calls fim last, because
 * the stretch goes after the final position.
 */
#pragma once
// The item screen's captioned-field grids, shared by the files that lay out its tabs.
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <vector>

namespace itens_layout {

// A grid of captioned fields, filled left to right, so many pairs to a row.
class Campos {
public:
    // Installs the grid as the layout of pai, so pai must not have a layout yet. The vector is
    // kept by reference and must outlive this object.
    Campos(QWidget* pai, int porLinha, std::vector<QWidget*>& controles)
        : pai_(pai), porLinha_(porLinha), controles_(controles) {
        grade_ = new QGridLayout(pai);
        grade_->setContentsMargins(4, 4, 4, 4);
        grade_->setHorizontalSpacing(6);
        grade_->setVerticalSpacing(3);
    }
    template <class T>
    T* campo(const QString& caption, const QString& nome, const QString& field, int largura = 90) {
        auto* c = new T(pai_, nome);
        c->setDataField(field);
        // A width of zero or less leaves the control to be sized by the grid.
        if (largura > 0) c->setFixedWidth(largura);
        controles_.push_back(c);
        poe(caption, c);
        return c;
    }
    // A code field with its search button and description.
    ui::DBEdit* codigo(const QString& caption, const QString& nome, const QString& field, ui::SpeedButton** botao,
                       const QString& nomeBotao, ui::DBText** texto, const QString& campoTexto) {
        // Edit, button and description share one host widget, so poe can place them as a single
        // cell.
        auto* caixa = new QWidget(pai_);
        auto* l = new QHBoxLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        auto* e = new ui::DBEdit(caixa, nome);
        e->setDataField(field);
        e->setFixedWidth(70);
        controles_.push_back(e);
        *botao = new ui::SpeedButton(caixa, nomeBotao, QStringLiteral("..."));
        (*botao)->setHint(QStringLiteral("Pesquisa (F3)"));
        (*botao)->setFixedSize(24, 22);
        e->setSearchButton(*botao);
        l->addWidget(e);
        l->addWidget(*botao);
        // A null texto leaves out the description, and campoTexto is then not used.
        if (texto) {
            *texto = new ui::DBText(caixa, nome + QStringLiteral("Descricao"));
            (*texto)->setDataField(campoTexto);
            (*texto)->setMinimumWidth(160);
            controles_.push_back(*texto);
            l->addWidget(*texto, 1);
        }
        poe(caption, caixa, 2);
        return e;
    }
    // Each pair takes two grid columns, the label in the even one and the control in the odd one.
    // With three pairs to a row and two already placed, a control of width 2 would need 4, so it
    // moves to the next row: label in column 0, control over columns 1 to 3, next label in column
    // 4.
    void poe(const QString& caption, QWidget* w, int largura = 1) {
        if (coluna_ + largura > porLinha_) {
            ++linha_;
            coluna_ = 0;
        }
        rotulo_ = new ui::Label(pai_, {}, caption);
        grade_->addWidget(rotulo_, linha_, coluna_ * 2);
        grade_->addWidget(w, linha_, coluna_ * 2 + 1, 1, largura * 2 - 1);
        coluna_ += largura;
    }
    // The label of the pair placed last, or null before the first one; fetch it before adding
    // another field.
    ui::Label* rotulo() const { return rotulo_; }
    // The row below the last field and the column after the last pair absorb spare space, which
    // keeps the fields packed at the top left.
    void fim() { grade_->setRowStretch(linha_ + 1, 1); grade_->setColumnStretch(porLinha_ * 2, 1); }

private:
    QWidget* pai_;
    int porLinha_;
    std::vector<QWidget*>& controles_;
    QGridLayout* grade_;
    int linha_ = 0, coluna_ = 0;
    ui::Label* rotulo_ = nullptr;
};

// A data-aware box checked "1", unchecked "0".
inline ui::DBCheckBox* caixa(std::vector<QWidget*>& controles, QWidget* dono, const QString& nome, const QString& field,
                             const QString& caption = {}) {
    auto* b = new ui::DBCheckBox(dono, nome, caption);
    b->setDataField(field);
    b->setValueChecked(QStringLiteral("1"));
    b->setValueUnchecked(QStringLiteral("0"));
    controles.push_back(b);
    return b;
}

// A value edit with its liberation box beside it ("1" typed by the user).
inline ui::DBEdit* liberado(Campos& c, std::vector<QWidget*>& controles, const QString& caption, const QString& nome,
                            const QString& field, ui::DBCheckBox** box, const QString& nomeBox, const QString& fieldBox,
                            QWidget* dono) {
    // The edit and its box go into one host widget so that they count as one pair in the grid.
    auto* w = new QWidget(dono);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto* e = new ui::DBEdit(w, nome);
    e->setDataField(field);
    e->setFixedWidth(90);
    controles.push_back(e);
    *box = caixa(controles, w, nomeBox, fieldBox);
    (*box)->setHint(QStringLiteral("Alterar o valor do imposto"));
    h->addWidget(e);
    h->addWidget(*box);
    c.poe(caption, w);
    return e;
}

}  // namespace itens_layout
