/*
 * Extends the single form with the consultation buttons, a print dialog and a maximizable window.
 * Only the search button gets a handler here; the details, print and chart buttons are created
 * without one, for each descendant to connect.
 */
#include "frame/forms/C_Consult_Form5.h"

#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_Preview.h"

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner, const QString& name) : TF_Single_Form5(owner, name) {
    B_Sair->setHint(QStringLiteral("Fechar a janela"));
    setBorderIcons(BorderIcons() | ui::biMaximize);
    ToolBar1->addSeparator(QStringLiteral("ToolButton1"));
    B_Localiza = CriaBotao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                           QStringLiteral("Localiza um registro"));
    b_detalhe = CriaBotao(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                          QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = CriaBotao(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = CriaBotao(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                          QStringLiteral("Exibir o gráfico da consulta"));
    // Hidden by default, so a descendant that has a chart must make it visible itself.
    b_grafico->setVisible(false);
    PrintDialog1 = new TPrintDialog(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The call is virtual, so a descendant's override of B_LocalizaClick runs without reconnecting
    // the button.
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) { setActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(ui::GridColumn& Column) { OrdenaConsultaPorColuna(Column, false); }
