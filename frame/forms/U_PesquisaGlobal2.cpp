/*
 * Adds a search button, an operator list and a starting focus to TPesquisaForm, whose Abre and
 * AplicaCondicao do the searching. The button's click and the Pesquisa override share one handler,
 * so both ways of searching behave alike.
 */
#include "frame/forms/U_PesquisaGlobal2.h"

#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QBoxLayout>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

// This list begins with "Contendo", that of F_PesquisaGlobal5 with "Iniciado": the same position
// means another operator there.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : TPesquisaForm(owner, QStringLiteral("F_PesquisaGlobal2"),
                    {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                     QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                     QStringLiteral(">="), QStringLiteral("<>")},
                    QStringLiteral("&Pesquisar")) {
    Pesquisar1 = MenuPesquisa;
    B_Pesquisa = new ui::SpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->setMinimumWidth(80);
    painel_.linha->addWidget(B_Pesquisa);
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    // Hands the button to the base class, which knows the search button only through this pointer.
    botaoPesquisa_ = B_Pesquisa;
    OnShow = [this](QObject* s) { FormShow(s); };
}

core::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                       pgStyle Style, const ValoresPesquisa& Valores) {
    // Each look-up starts from an empty text: one caller's words never narrow the next one's search.
    Word_Search->Clear();
    return Abre(SQL, ResultField, DefaultField, DefaultOperator, Style, {}, Valores);
}

void TF_PesquisaGlobal2::FormShow(QObject*) {
    // A hidden or disabled text is passed over, and the focus stays where it was.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) { AplicaCondicao(); }
