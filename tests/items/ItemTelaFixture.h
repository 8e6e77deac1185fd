#pragma once
// The item screen opened on a stored item from the invoice list and detail, driven as the clerk
// does (type, leave, click), with entry taxes typed by hand.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/StdControls.h"
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include <QLineEdit>

#include <functional>

namespace testing_item {

class TelaItem : public testing_detalhe::DetalheNotaEntrada {
protected:
    // Typed by hand: no automatic entry taxes lock the tax fields.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(banco->conn(), s, v); }
    // Opens the stored item on the item screen and runs step on it.
    void naTela(double nota, double item, const std::function<void(TF_Nota_Entrada_Detalhe_Item_Novo&, db::Query&)>& step) {
        if (!F_Nota_Entrada_Novo) abreLista();
        posiciona(nota);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            ASSERT_TRUE(d.Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item));
            bool mostrou = false;
            modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
                mostrou = true;
                step(static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f), *d.Q_Item_Entrada);
                if (f.isVisible()) {
                    if (d.Q_Item_Entrada->UpdatesPending() || RegistroAlterado(d.Q_Item_Entrada.get()))
                        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
                    screen::click(static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f).B_Sair);
                }
            });
            screen::click(d.b_modifica_item);
            EXPECT_TRUE(mostrou);
            if (d.MainTable->UpdatesPending() || RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
            screen::click(d.B_Sair);
        });
    }
    // Types over what the field shows, then leaves it.
    static void digita(QWidget* campo, const QString& texto) {
        for (QWidget* p = campo->parentWidget(); p; p = p->parentWidget())
            if (auto* aba = qobject_cast<ui::TabSheet*>(p); aba && aba->pageControl()) aba->pageControl()->setActivePage(aba);
        ASSERT_TRUE(screen::focus(campo)) << campo->objectName().toStdString();
        if (auto* e = qobject_cast<QLineEdit*>(campo)) e->selectAll();
        if (texto.isEmpty())
            screen::press(Qt::Key_Delete);  // typing nothing over a selection would leave it
        else
            screen::type(campo, texto);
        screen::leave();
    }
    static double v(db::Query& q, const char* c) { return q.FieldByName(QLatin1String(c)).AsFloat(); }
};

}  // namespace testing_item
