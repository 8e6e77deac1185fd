// The bank list and the bank detail: a new bank's defaults, the homologation lock, the bank
// code's look-up, the ISPB code and the financial products.
#include "test_bancos_fixture.h"

#include "frame/forms/U_Listagem.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_Preview.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"

namespace testing_payables {
namespace {

// The work on the detail is registered before B_Novo is clicked, because the click opens the modal
// form and the step has to be waiting for it. The saved row is then read from the database by SQL,
// not from the form, so what is checked is what was stored.
TEST_F(TelaBancos, ANewBankIsSavedWithItsDefaults) {
    abreLista();
    screen::snapshot(lista.get(), QStringLiteral("banco-lista"));
    modal().expect(QStringLiteral("F_Banco_Detalhe"), [&](ui::Form&) {
        TF_Banco_Detalhe& d = detalhe();
        EXPECT_TRUE(d.DBEdit1->hasFocus());
        EXPECT_EQ(d.cbLeiaute->Text(), QStringLiteral("CNAB 240"));
        EXPECT_EQ(d.dbeNumeroInicial->Text(), QStringLiteral("1"));
        screen::typeAndLeave(d.DBEdit1, QStringLiteral("422"));
        screen::typeAndLeave(d.DBEdit2, QStringLiteral("Banco Safra S.A."));
        screen::typeAndLeave(d.DBEdit3, QStringLiteral("www.safra.com.br"));
        // The default 1 is selected first so that the typed 0 replaces it instead of joining it.
        // The 0 does not survive the save: the stored numero_inicial_remessa_pagfor is 1 again.
        d.dbeNumeroInicial->selectAll();
        screen::typeAndLeave(d.dbeNumeroInicial, QStringLiteral("0"));
        screen::snapshot(&d, QStringLiteral("banco-detalhe-novo"));
        screen::click(d.B_Grava);
    });
    screen::click(lista->B_Novo);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    auto coluna = [&](const char* c) {
        return texto(QStringLiteral("SELECT %1 FROM palun_fin.banco WHERE codigo_banco = 422").arg(QLatin1String(c)));
    };
    EXPECT_EQ(coluna("nome"), QStringLiteral("Banco Safra S.A."));
    EXPECT_EQ(coluna("ano_quantidade_casas"), QStringLiteral("4"));
    EXPECT_EQ(coluna("leiaute_pagfor"), QStringLiteral("CNAB 240"));
    EXPECT_EQ(coluna("descricao_vencimento"), QStringLiteral("BOM PARA "));
    EXPECT_EQ(coluna("numero_inicial_remessa_pagfor"), QStringLiteral("1"));
    EXPECT_EQ(coluna("banco_correspondente"), QStringLiteral("0"));
    EXPECT_EQ(coluna("tipo_numeracao_boleto"), QStringLiteral("B"));
    EXPECT_EQ(coluna("numero_documento_boleto"), QStringLiteral("T"));
    // Positions and quantities that were not typed here are stored as 0, while the two columns
    // after the loop stay empty.
    for (const char* c : {"linha_valor", "coluna_extenso2_cheque3", "quantidade_cheques", "coluna_ano_cheque2"})
        EXPECT_EQ(coluna(c), QStringLiteral("0")) << c;
    EXPECT_TRUE(coluna("linha_vencimento").isEmpty());
    EXPECT_TRUE(coluna("digito_impressora_cheque").isEmpty());
}

TEST_F(TelaBancos, PrintsTheListOfBanks) {
    abreLista();
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& f) {
        ASSERT_TRUE(F_Listagem);
        EXPECT_EQ(F_Listagem->QRLabel1->caption, QStringLiteral("Listagem Banco"));
        const report::Page& p = static_cast<TF_Preview&>(f).ppViewer1->document().pages.at(0);
        EXPECT_TRUE(p.findText(QStringLiteral("Home Page")));
        EXPECT_TRUE(p.findText(QStringLiteral("Banco Cooperativo Sicoob S.A.")));
        f.setModalResult(ui::mrOk);
    });
    screen::click(lista->B_Print);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// One bank and whether its code, name and correspondent box can be changed in the detail.
struct Trava {
    const char* nome;
    int banco;
    const char* preparo;  // rows that give the bank its homologation, or none
    bool editavel;
};

class TravaHomologacao : public TelaBancos, public ::testing::WithParamInterface<Trava> {};

TEST_P(TravaHomologacao, CodeNameAndCorrespondentOnlyForABankWithoutHomologation) {
    const Trava& t = GetParam();
    // An empty preparo leaves the demo rows as they are. The rows have to be in the database
    // before the detail opens, since the lock is already in force when the step looks at it.
    if (*t.preparo) sql(QString::fromUtf8(t.preparo));
    abreLista();
    alteraBanco(t.banco, [&](TF_Banco_Detalhe& d) {
        EXPECT_EQ(d.DBEdit1->ReadOnly(), !t.editavel);
        EXPECT_EQ(d.DBEdit2->ReadOnly(), !t.editavel);
        EXPECT_EQ(d.DBEdit2->Color(), t.editavel ? ui::clWindow : ui::clMenu);
        EXPECT_EQ(d.DBCheckBox1->isEnabled(), t.editavel);
        EXPECT_FALSE(d.DBEdit3->ReadOnly());
        if (!t.editavel) screen::snapshot(&d, QStringLiteral("banco-detalhe-homologado"));
        screen::click(d.B_Sair);
    });
}

// Bank 1 is locked and 237 and 33 are free by the demo rows alone. Bank 756 is locked by way of
// seq_conta_correspondente: account 7 belongs to its agency 7 and stands as correspondent in the
// homologation of account 2. The agency, the account and the homologation are inserted in the
// order in which they refer to each other.
INSTANTIATE_TEST_SUITE_P(
    Bancos, TravaHomologacao,
    ::testing::Values(
        Trava{"ContaPropriaHomologada", 1, "", false},
        Trava{"CorrespondenteDeContaHomologada", 756,
              "BEGIN INSERT INTO palun_fin.agencia (sequencial_agencia, codigo_banco, numero_agencia) VALUES (7, 756, 3001);"
              " INSERT INTO palun_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta)"
              " VALUES (7, 7, 1, '990');"
              " INSERT INTO palun_fin.homologacao_boleto (id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca,"
              " seq_conta_correspondente, homologado) VALUES (91, 2, 5, 7, 1); END;",
              false},
        Trava{"ContaSemHomologacao", 237, "", true},
        Trava{"SemConta", 33, "", true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TelaBancos, AnExistingBankCodeBringsItsNameAndPage) {
    abreLista();
    modal().expect(QStringLiteral("F_Banco_Detalhe"), [&](ui::Form&) {
        TF_Banco_Detalhe& d = detalhe();
        EXPECT_FALSE(d.DBEdit1->ReadOnly());  // a new bank: all editable
        EXPECT_TRUE(d.DBCheckBox1->isEnabled());
        screen::typeAndLeave(d.DBEdit1, QStringLiteral("341"));
        EXPECT_EQ(d.DBEdit2->Text(), QStringLiteral("Itaú Unibanco S.A."));
        EXPECT_EQ(d.DBEdit3->Text(), QStringLiteral("www.itau.com.br"));
        // Code 999 replaces 341 and is unknown, so the name brought by 341 must go; otherwise the
        // new code would carry another bank's name.
        d.DBEdit1->selectAll();
        screen::typeAndLeave(d.DBEdit1, QStringLiteral("999"));
        EXPECT_TRUE(d.DBEdit2->Text().isEmpty());
        // The row has changed, so leaving asks about saving; No drops it, and the count after the
        // click proves that no bank 999 was stored.
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    screen::click(lista->B_Novo);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.banco WHERE codigo_banco = 999")), 0);
}

TEST_F(TelaBancos, TheIspbCodeTakesDigitsOnlyUpToEight) {
    abreLista();
    alteraBanco(33, [&](TF_Banco_Detalhe& d) {
        d.PageControl1->setActivePage(d.TabPagamentoEletronico);
        d.edtCodigoISPB->selectAll();
        // The letter, the dash and the blank are dropped, leaving 6070119099, and the eighth digit
        // ends the input: 60701190, without the last 99.
        screen::type(d.edtCodigoISPB, QStringLiteral("6a0-7 0119099"));
        EXPECT_EQ(d.edtCodigoISPB->Text(), QStringLiteral("60701190"));
        screen::leave();
        screen::snapshot(&d, QStringLiteral("banco-detalhe-pagamento"));
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

TEST_F(TelaBancos, AFinancialProductIsAddedAndRemovedAtOnce) {
    abreLista();
    alteraBanco(237, [&](TF_Banco_Detalhe& d) {
        d.PageControl1->setActivePage(d.TabProdutos);
        EXPECT_EQ(d.Q_ProdutoFinanceiro->RecordCount(), 2);
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
            auto& f = static_cast<TF_PesquisaGlobal5&>(form);
            EXPECT_EQ(f.Query->RecordCount(), 2);  // only the products the bank does not have
            // B_OK takes the record the search stands on, so the cursor is moved to product 1
            // first.
            ASSERT_TRUE(f.Query->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), 1));
            screen::click(f.B_OK);
        });
        screen::click(d.SpeedButton2);
        EXPECT_EQ(d.Q_ProdutoFinanceiro->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Conta Garantida"));
        // The row is already in the table while the detail is open and B_Grava has not been
        // clicked.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.banco_produto_financeiro WHERE codigo_banco = 237 "
                                       "AND id_produto_financeiro = 1")),
                  1);
        screen::snapshot(&d, QStringLiteral("banco-detalhe-produtos"));
        // The removal works on the current record, so product 3 is located before SpeedButton4 is
        // clicked.
        ASSERT_TRUE(d.Q_ProdutoFinanceiro->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), 3));
        dialogs().expect(QStringLiteral("Deseja excluir o registro ?"), ui::mrYes);
        screen::click(d.SpeedButton4);
        // No transaction may stay open after the removal, or it would still hang on a later
        // commit.
        EXPECT_FALSE(base().InTransaction());
        screen::click(d.B_Sair);
    });
    // Opening the bank again reads its products anew: 2 at first, plus product 1, minus product 3,
    // gives 2.
    alteraBanco(237, [&](TF_Banco_Detalhe& d) {
        EXPECT_FALSE(d.Q_ProdutoFinanceiro->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), 3));
        EXPECT_EQ(d.Q_ProdutoFinanceiro->RecordCount(), 2);
        screen::click(d.B_Sair);
    });
}

}  // namespace
}  // namespace testing_payables
