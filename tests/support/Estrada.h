#pragma once
// Steps of the main road typed alike by more than one walk (the road test, the workstations of
// the concurrency tests): an edit retyped, a tab, a choice, an item of the invoice, a title's slip.
// Header only: its users see the screens' folders, the support library does not.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"

#include <QLineEdit>
#include <QTabBar>

#include <functional>

namespace estrada {

// Types over what the edit holds, then leaves it.
inline void digita(QWidget* edit, const QString& texto) {
    ASSERT_TRUE(screen::focus(edit));
    if (auto* e = qobject_cast<QLineEdit*>(edit)) e->selectAll();
    screen::type(edit, texto);
    screen::leave();
}

// A tab brought forward as a click on it does.
inline void aba(ui::PageControl* paginas, ui::TabSheet* aba) {
    paginas->tabBar()->setCurrentIndex(paginas->indexOf(aba));
    screen::settle();
}

// An item of a list of choices, picked as a click on it does.
inline void escolhe(ui::ComboBox* lista, const QString& item) {
    const int i = lista->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    ASSERT_TRUE(screen::focus(lista));
    lista->setCurrentIndex(i);
    emit lista->activated(i);
}

// A new invoice's header: supplier 1's paper invoice NF, series 1, of category 9 (supplies), its
// document number, emission date and total as typed.
inline void cabecalho(TF_Nota_Entrada_Detalhe_Novo& d, const QString& numero, const QString& emissao, const QString& total) {
    digita(d.DBEdit28, QStringLiteral("9"));
    digita(d.DBEdit1, QStringLiteral("1"));
    digita(d.DBEdtModeloDocumento, QStringLiteral("01"));
    digita(d.DBEdit2, QStringLiteral("NF"));
    digita(d.DBEdit3, QStringLiteral("1"));
    digita(d.DBEdit4, numero);
    digita(d.dbDataEmissao, emissao);
    digita(d.DBEdit7, total);
}

// One item on the item screen: the material by its code, the quantity and the unit value; then
// `antes` (a picture) and Grava. `erros` is what reached the exception handler, for a failure.
inline void item(ui::ScriptedModalRunner& modal, TF_Nota_Entrada_Detalhe_Novo& d, const QString& material,
                 const QString& quantidade, const QString& valor, const QStringList& erros,
                 const std::function<void(TF_Nota_Entrada_Detalhe_Item_Novo&)>& antes = {}) {
    bool mostrou = false;
    modal.expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
        mostrou = true;
        auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
        digita(t.DBEdit1, material);
        digita(t.DBEdit13, quantidade);
        digita(t.DBEdit3, valor);
        if (antes) antes(t);
        screen::click(t.B_Grava);
        EXPECT_FALSE(t.isVisible()) << "item " << material.toStdString() << ": " << erros.join(QStringLiteral(" | ")).toStdString();
    });
    screen::click(d.b_add_item);
    EXPECT_TRUE(mostrou) << "no item screen";
}

// On a title's modality: a slip of another bank paid through Bradesco, for `valor`, keyed in by
// its typed line (Grava is the caller's).
inline void boletoOutroBanco(TF_Titulo_Pagar_Detalhe_Modalidade& m, const QString& linha, const QString& valor) {
    digita(m.DBEdit2, QStringLiteral("237"));
    escolhe(m.DBCBFormaLancamentoBradesco, QStringLiteral("Pagamento de Títulos de Outros Bancos"));
    // The title is not stored yet: the clerk types the amount the slip pays.
    digita(screen::find<QWidget>(&m, QStringLiteral("dbeValorBradesco")), valor);
    digita(screen::find<QWidget>(&m, QStringLiteral("dbtCodBancoFornBradesco")), QStringLiteral("237"));
    screen::click(m.rgTipoLayoutBradesco->Buttons(1));
    digita(m.edtCodBarBradesco, linha);
}

// Which forms a title's step showed.
struct TituloMostrado {
    bool titulo = false, modalidade = false;
};

// From the invoice's financial tab: a new payable title due on `vencimento`, paid by the slip
// above for `valor`; `fotoModalidade` and `fotoTitulo` run before each form's Grava.
inline TituloMostrado tituloComBoleto(ui::ScriptedModalRunner& modal, TF_Nota_Entrada_Detalhe_Novo& d, const QString& vencimento,
                                      const QString& linha, const QString& valor, const QStringList& erros,
                                      const std::function<void(QWidget&)>& fotoModalidade = {},
                                      const std::function<void(QWidget&)>& fotoTitulo = {}) {
    TituloMostrado mostrado;
    aba(d.PageControl1, d.TabSheetCusto);
    modal.expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& tf) {
        mostrado.titulo = true;
        auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(tf);
        digita(t.DBDateEdit3, vencimento);
        digita(t.DBDateEdit2, vencimento);
        aba(t.PageControl1, t.TabSheet4);
        modal.expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& mf) {
            mostrado.modalidade = true;
            auto& m = static_cast<TF_Titulo_Pagar_Detalhe_Modalidade&>(mf);
            boletoOutroBanco(m, linha, valor);
            if (fotoModalidade) fotoModalidade(m);
            screen::click(m.B_Grava);
            EXPECT_FALSE(m.isVisible()) << "modality: " << erros.join(QStringLiteral(" | ")).toStdString();
        });
        screen::click(t.SpeedButton1);
        if (fotoTitulo) fotoTitulo(t);
        screen::click(t.B_Grava);
        EXPECT_FALSE(t.isVisible()) << "title: " << erros.join(QStringLiteral(" | ")).toStdString();
    });
    screen::click(d.b_add_vencimento);
    return mostrado;
}

}  // namespace estrada
