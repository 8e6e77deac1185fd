/*
 * Shows a modest dialog listing notes that got no file, with a hint that can be folded out. The
 * constructor builds the controls and wires the handlers, and preencher_grid copies the caller's
 * rows into the grid. Each showing starts with the hint folded, and the hint button switches both
 * the panel and the window between two fixed heights, 233 and 370.
 */
#include "items/U_NFe_Msg.h"

#include "platform/ui/StdControls.h"
#include "platform/ui/StringGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

TF_NFe_Msg::TF_NFe_Msg(QWidget* owner) : ui::Form(owner, QStringLiteral("F_NFe_Msg")) {
    setCaption(QStringLiteral("Atenção"));
    setPosition(ui::poScreenCenter);
    auto* l = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout();
    auto* figura = new ui::Label(this, QStringLiteral("Image1"));
    figura->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    topo->addWidget(figura);
    topo->addWidget(new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Não foi gerado arquivo NF-e para a(s) nota(s) abaixo:")), 1);
    l->addLayout(topo);
    StringGrid1 = new ui::StringGrid(this, QStringLiteral("StringGrid1"));
    StringGrid1->setColCount(3);
    // With no fixed rows or columns, row 0 already holds a note, so preencher_grid can use the
    // same row index for grid and matrix.
    StringGrid1->setFixedRows(0);
    StringGrid1->setFixedCols(0);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setShowGrid(true);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(StringGrid1, 1);
    Panel_Dica = new ui::GroupBox(this, QStringLiteral("Panel_Dica"), QStringLiteral("Dica"));
    auto* ld = new QVBoxLayout(Panel_Dica);
    Memo_Dica = new ui::Memo(Panel_Dica, QStringLiteral("Memo_Dica"));
    Memo_Dica->setLines({QStringLiteral("Possivelmente as notas acima não foram geradas por ausência de dados obrigatórios para a Nota Fiscal "),
                         QStringLiteral("Eletrônica, por favor, verifique as seguintes situações:"), QString(),
                         QStringLiteral("- No cadastro de Empresa/Cliente/Fornecedor, verifique se o campo CEP está relacionado a um CEP "),
                         QStringLiteral("cadastrado no sistema;"), QString(),
                         QStringLiteral("- No cadastro de CEP verifique se o campo Cidade está preenchido;")});
    Memo_Dica->setReadOnly(true);
    ld->addWidget(Memo_Dica);
    l->addWidget(Panel_Dica);
    auto* botoes = new QHBoxLayout();
    BitBtn_Dica = new ui::Button(this, QStringLiteral("BitBtn_Dica"), QStringLiteral("Dica >>"));
    BitBtn_Ok = new ui::Button(this, QStringLiteral("BitBtn_Ok"), QStringLiteral("OK"));
    botoes->addWidget(BitBtn_Dica);
    botoes->addStretch(1);
    botoes->addWidget(BitBtn_Ok);
    l->addLayout(botoes);
    BitBtn_Dica->OnClick = [this](QObject* s) { BitBtn_DicaClick(s); };
    BitBtn_Ok->OnClick = [this](QObject* s) { BitBtn_OkClick(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    setBorderStyle(ui::bsDialog);
    resize(520, 233);
}

void TF_NFe_Msg::preencher_grid(const TMatrizNotas& matriz, int rows) {
    StringGrid1->setRowCount(rows);
    // The widths add up to 486, inside the form's 520. The horizontal scroll bar is switched off,
    // so wider columns would be cut with no way to reach them.
    const int larguras[] = {100, 60, 326};
    for (int c = 0; c < 3; ++c) StringGrid1->setColWidths(c, larguras[c]);
    // The grid takes column before row, the matrix row before column. The c + 1 skips the
    // sequential in element 0, so grid column 0 gets the note's number. There is no range check:
    // rows must not exceed the matrix's 200.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) StringGrid1->setCells(c, r, matriz[size_t(r)][size_t(c + 1)]);
}

void TF_NFe_Msg::BitBtn_OkClick(QObject*) { Close(); }

void TF_NFe_Msg::BitBtn_DicaClick(QObject*) {
    const bool mostrar = !Panel_Dica->isVisible();
    Panel_Dica->setVisible(mostrar);
    BitBtn_Dica->setCaption(mostrar ? QStringLiteral("Dica <<") : QStringLiteral("Dica >>"));
    // The extra 137 makes room for the panel. FormShow uses the same 233, so both places must
    // change together.
    setFixedHeight(mostrar ? 370 : 233);
}

void TF_NFe_Msg::FormShow(QObject*) {
    if (BitBtn_Dica->CanFocus()) BitBtn_Dica->SetFocus();
    Panel_Dica->setVisible(false);
    setFixedHeight(233);
}
