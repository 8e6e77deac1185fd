#pragma once
// The purchase-invoice list on the demo data, with its detail, driven as a user would.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/NotasEntrada.h"
#include "tests/support/Screen.h"

#include <QDir>

#include <functional>
#include <memory>

namespace testing_detalhe {

// A stored item of supplies (material 4, gallons, in warehouse 1) that passes every posting rule.
inline testing_support::ItemEntrada suprimento(double sequencial, double valor = 50, double quantidade = 2) {
    return {.sequencial = sequencial,
            .material = 4,
            .unidade = QStringLiteral("GL"),
            .quantidade = quantidade,
            .valorUnitario = valor,
            .valorTotal = valor * quantidade,
            .natureza = 1101,
            .situacaoTributaria = QStringLiteral("090"),
            .icms = std::nullopt,
            .baseIcms = std::nullopt,
            .valorIcms = std::nullopt,
            .creditaIcms = 0,
            .almoxarifado = 1,
            .quantidadeConversao = quantidade,
            .quantidadeUnd = quantidade,
            .valorUnitarioItem = valor,
            .valorMercadoria = valor * quantidade,
            .situacaoIpi = QStringLiteral("003"),
            .situacaoPis = QStringLiteral("70"),
            .baseCredito = 0,
            .tipoCredito = 0,
            .icmsDiferido = 0,
            .tributacaoAlteradaManual = 0};
}


class DetalheNotaEntrada : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        db::execSql(banco->conn(), QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"), {});
    }
    void TearDown() override {
        if (F_Nota_Entrada_Novo) {
            TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
            F_Nota_Entrada_Novo = nullptr;
            ui::Free(l);
        }
        banco.reset();
        screen::ScreenTest::TearDown();
    }

    // The list as the host opens it (non-modal), with its detail.
    TF_Nota_Entrada_Novo& abreLista() {
        F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>();
        screen::show(*F_Nota_Entrada_Novo);
        return *F_Nota_Entrada_Novo;
    }
    TF_Nota_Entrada_Novo& lista() { return *F_Nota_Entrada_Novo; }
    TF_Nota_Entrada_Detalhe_Novo& detalhe() { return *F_Nota_Entrada_Detalhe_Novo; }
    db::Query& nota() { return *lista().Q_Nota_Entrada; }

    // A stored invoice of supplier 1 in company 1, entered within the list's period, as the
    // screen saves one of a paper model (no electricity data: both codes 0).
    double notaGravada(int numero, const QString& situacao = QStringLiteral("A")) {
        return testing_support::grava(banco->conn(),
                                      {.sequencial = 9100.0 + numero % 100, .numero = numero, .situacao = situacao});
    }
    // Reopens the list's query and puts it on the invoice.
    void posiciona(double sequencial) {
        for (ui::CheckBox* c : {lista().CkbAbertas, lista().CkbAdvertencia, lista().CkbDivergentes, lista().CkbCanceladas,
                                lista().CkbDenegadas, lista().CkbFechadas, lista().ChkAgAnalise, lista().ChkAnalisado})
            if (!c->Checked()) c->setChecked(true);
        lista().btnLocalizaClick(lista().btnLocaliza);
        ASSERT_TRUE(nota().Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial)) << sequencial;
    }
    // Altera (or Novo) of the list; step drives the detail while it is shown.
    void altera(const std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>& step) { mostra(lista().B_Altera, step); }
    void novo(const std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>& step) { mostra(lista().B_Novo, step); }
    void mostra(QWidget* botao, const std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>& step) {
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& f) {
            mostrou = true;
            ASSERT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
            step(static_cast<TF_Nota_Entrada_Detalhe_Novo&>(f));
        });
        screen::click(botao);
        EXPECT_TRUE(mostrou) << errors.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
    }
    // The remarks stored for the invoice.
    QString textoGravado(double sequencial);
    int conta(const QString& sql, const QList<db::Variant>& valores = {}) { return banco->conta(sql, valores); }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
};

}  // namespace testing_detalhe
