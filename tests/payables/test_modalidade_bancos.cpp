// The modality form's later tabs as a user drives them: the banks whose payment codes come from
// the database (their sub-tab per code and the reset of a new row), the fixed payment-form lists
// of Citibank, Itaú, Santander and Bradesco CNAB 240, Banrisul's PIX clearing channel, Citibank's
// branch, the DDA bank, and the social-security payment codes.
#include "tests/payables/test_modalidade_fixture.h"

#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/db/MemTable.h"

namespace {

using testing_payables::TelaModalidade;
using F = TF_Titulo_Pagar_Detalhe_Modalidade;

// The tests here share one order: rows are seeded with sql(), abre() follows, then novo() runs a
// lambda on the open form. Inside it banco_() picks the paying bank first, because each bank has
// its own payment-code list, and sai(f) ends the visit. Form errors gather in errors and expected
// messages in dialogs(), so both can be checked once the lambda has returned.
class BancosModalidade : public TelaModalidade {
protected:
    // The payment code chosen in the bank's lookup list.
    static void codigo(ui::DBLookupComboBox* lista, const char* c) {
        // The key is looked up as text, so "01" keeps its leading zero, and a code absent from the
        // list gives a negative index. ASSERT_GE then leaves only this helper: the test itself
        // runs on with the previous choice, so a check of MODALIDADE_PAGAMENTO afterwards still
        // has its use.
        const int i = lista->indexOfKey(db::Variant(QLatin1String(c)));
        ASSERT_GE(i, 0) << c;
        escolhe(lista, i);
    }
    // The item is found by its exact text in F::ItensFormaLancamento and then chosen by position,
    // which relies on the combo box holding the same items in the same order. A text that differs
    // by one blank or tab is not found and fails here.
    static void forma(ui::ComboBox* lista, int banco, const QString& texto) {
        const int i = int(F::ItensFormaLancamento(banco).indexOf(texto));
        ASSERT_GE(i, 0) << texto.toStdString();
        escolhe(lista, i);
    }
    // ActivePage() can be null, for instance when no page is in front, so a caller that can't rule
    // this out has to assert the pointer before reading the page's name.
    static ui::TabSheet* ativa(F& f, const char* paginas) { return w<ui::PageControl>(f, paginas)->ActivePage(); }
};

// Per bank and code: the sub-tab in front and what a new row is reset to.
TEST_F(BancosModalidade, TheFourBanksListsShowAndResetByCode) {
    // The supplier gets a bank and a PIX key before the form opens, so each null found later in
    // CODIGO_BANCO_FORNECEDOR or CHAVE_PIX means that the payment code kept the value out, not
    // that the supplier had none.
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET CODIGO_BANCO = 341, TIPO_CHAVE = '03', CHAVE_PIX = '20304050000170' "
                       "WHERE CODIGO_FORNECEDOR = 1"));
    abre();
    struct Caso {
        const char* nome;
        int banco;
        std::vector<const char*> codigos;  // chosen in order
        const char* paginas;
        const char* aba;
        // The case's own checks run after the common ones, while the form is still open. The test
        // object comes in as a parameter, so the lambdas in the table need no capture.
        std::function<void(BancosModalidade&, F&)> confere;
    };
    const std::vector<Caso> casos = {
        {"Banrisul 30 then 01 forgets the slip's bar-code type", 41, {"30", "01"}, "pgcBanrisul", "tabBanrisulCredito",
         [](BancosModalidade& t, F& f) {
             // The loop below writes 77 into this field before the first code is chosen. Null here
             // therefore shows that going from 30 to 01 emptied it; the next case goes from 01 to
             // 41 with the same 77 and still finds it.
             EXPECT_TRUE(t.campo("ID_TIPO_CODBAR").IsNull());
             EXPECT_TRUE(w<ui::Label>(f, "LblTipoCodigoBarraBanrisul")->Caption().isEmpty());
             EXPECT_EQ(t.campo("FINALIDADE_TED").AsString(), QStringLiteral("5"));
             EXPECT_EQ(t.campo("INDICATIVO_FORMA_PAGAMENTO").AsString(), QStringLiteral("01"));
             EXPECT_TRUE(t.campo("CODIGO_COMPENSACAO").IsNull());
             // An enabled group goes with an empty CODIGO_COMPENSACAO: under 01 the channel is
             // left to the user. Under 41 and 10 the row gets 018 and the group is disabled, so
             // value and lock have to change together.
             EXPECT_TRUE(f.rgpBanrisulCamaraCompensacao->isEnabled());
         }},
        {"Banrisul 01 then 41 keeps it", 41, {"01", "41"}, "pgcBanrisul", "tabBanrisulCredito",
         [](BancosModalidade& t, F& f) {
             EXPECT_EQ(t.campo("ID_TIPO_CODBAR").AsInteger(), 77);
             EXPECT_EQ(t.campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("018"));
             EXPECT_FALSE(f.rgpBanrisulCamaraCompensacao->isEnabled());
         }},
        {"Banrisul 10 goes by TED", 41, {"10"}, "pgcBanrisul", "tabBanrisulCredito",
         [](BancosModalidade& t, F& f) {
             EXPECT_EQ(t.campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("018"));
             EXPECT_FALSE(f.rgpBanrisulCamaraCompensacao->isEnabled());
         }},
        {"Banrisul 45 takes the supplier's key", 41, {"45"}, "pgcBanrisul", "tabBanrisulCredito",
         [](BancosModalidade& t, F& f) {
             EXPECT_EQ(t.campo("CHAVE_PIX").AsString(), QStringLiteral("20304050000170"));
             EXPECT_EQ(t.campo("TIPO_CHAVE").AsString(), QStringLiteral("03"));
             // The seeded supplier has bank 341, yet the row holds no bank: with code 45 the payee
             // is identified by the key and its type, and the bank is left empty.
             EXPECT_TRUE(t.campo("CODIGO_BANCO_FORNECEDOR").IsNull());
             EXPECT_EQ(t.campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("009"));
             EXPECT_TRUE(w(f, "pnlBanrisulPix")->isEnabled());
             // A key other than the bank data locks the account.
             EXPECT_TRUE(w<ui::DBEdit>(f, "edtBanrisulContaCorrenteFornecedor")->ReadOnly());
         }},
        {"Banrisul 17 hides the reference and payment code", 41, {"17"}, "pgcBanrisul", "tabBanrisulTributo",
         [](BancosModalidade& t, F& f) {
             // isHidden() reads the widget's own flag, whereas isVisible() also depends on its
             // parents. The check therefore tells whether the code hid this field, even if a page
             // around it were not in front.
             EXPECT_TRUE(w(f, "edtBanrisulTributoReferencia")->isHidden());
             EXPECT_TRUE(w(f, "edtBanrisulTributoCodPagamento")->isHidden());
             EXPECT_TRUE(w(f, "PnlBanrisulFavorecido")->isHidden());
             // Caption and length limit belong together: MMAAAA has 6 characters and DDMMAAAA has
             // 8, so code 17 must give 6 and code 16 must give 8. Changing one without the other
             // would cut the date short or accept too many digits.
             EXPECT_EQ(w<ui::Label>(f, "lblBanrisulTributoExercicio")->Caption(), QStringLiteral("Exercício (MMAAAA)"));
             EXPECT_EQ(w<ui::DBEdit>(f, "edtBanrisulTributoExercicio")->maxLength(), 6);
             EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("3"));
         }},
        {"Banrisul 16 shows them", 41, {"16"}, "pgcBanrisul", "tabBanrisulTributo",
         [](BancosModalidade&, F& f) {
             EXPECT_FALSE(w(f, "edtBanrisulTributoReferencia")->isHidden());
             EXPECT_FALSE(w(f, "btnBanrisulTributoCodPagamento")->isHidden());
             EXPECT_EQ(w<ui::Label>(f, "lblBanrisulTributoExercicio")->Caption(), QStringLiteral("Exercício (DDMMAAAA)"));
             EXPECT_EQ(w<ui::DBEdit>(f, "edtBanrisulTributoExercicio")->maxLength(), 8);
         }},
        {"Safra CHQ is an administrative cheque", 422, {"CHQ"}, "pgcSafra", "tabSafraContaCorrente",
         [](BancosModalidade& t, F& f) {
             EXPECT_TRUE(w(f, "pnlSafraCamaraCompensacao")->isHidden());
             // The cheque and the TED share this tab. For CHQ the tab takes another caption and
             // loses its clearing-channel panel, so both have to be set by the code and not once
             // for the tab.
             EXPECT_EQ(w<ui::TabSheet>(f, "tabSafraContaCorrente")->Caption(), QStringLiteral("Cheque Administrativo"));
             EXPECT_EQ(t.campo("TIPO_DOCUMENTO").AsString(), QStringLiteral("OUT"));
             EXPECT_EQ(t.campo("INDICATIVO_FORMA_PAGAMENTO").AsString(), QStringLiteral("01"));
         }},
        {"Safra TED", 422, {"TED"}, "pgcSafra", "tabSafraContaCorrente",
         [](BancosModalidade&, F& f) {
             // ItemIndex counts from 0, so 1 is the second choice. TED settles the channel by
             // itself, hence the group shows it but cannot be changed.
             EXPECT_EQ(f.rgpSafraCamaraCompensacao->ItemIndex(), 1);
             EXPECT_FALSE(f.rgpSafraCamaraCompensacao->isEnabled());
         }},
        {"Sofisa 50 is a transfer", 637, {"50"}, "pgcSofisa", "tabSofisaCredito",
         [](BancosModalidade& t, F& f) {
             EXPECT_TRUE(t.campo("CODIGO_COMPENSACAO").IsNull());
             EXPECT_TRUE(f.rgpSofisaCamaraCompensacao->isEnabled());
             EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("20"));
         }},
        {"Sofisa 47 is the QR code", 637, {"47"}, "pgcSofisa", "tabSofisaPIX",
         [](BancosModalidade& t, F& f) {
             // Only one of the two PIX edits is open at a time. The supplier's seeded key must not
             // reach the row either, as a QR code payment is made without it.
             EXPECT_FALSE(f.edt_Sofisa_chave_pix->isEnabled());
             EXPECT_TRUE(f.edt_sofisa_pix_qrcode->isEnabled());
             EXPECT_TRUE(t.campo("CHAVE_PIX").IsNull());
         }},
        {"Sicoob 03 by DOC", 756, {"03"}, "PgCSicoob", "TbSCreditoCCSicoob",
         [](BancosModalidade& t, F& f) {
             EXPECT_EQ(t.campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("700"));
             EXPECT_FALSE(f.rgpSicoobCamaraCompensacao->isEnabled());
         }},
        {"Sicoob 30 slip", 756, {"30"}, "PgCSicoob", "TbSDupBancariaSicoob",
         [](BancosModalidade& t, F&) { EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("3")); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novo([&](F& f) {
            banco_(f, c.banco);
            // The 77 is only a marker. It is written after the bank and before the first code, so
            // that nothing but the choice of codes stands between it and the checks.
            campo("ID_TIPO_CODBAR").setAsFloat(77);
            // Any bank other than 41, 422 and 637 falls through to Sicoob's list. A case for a
            // further bank needs its own branch here, or its codes would be sought in the wrong
            // list.
            ui::DBLookupComboBox* lista = c.banco == 41    ? f.cmbBanrisulModalidade
                                          : c.banco == 422 ? f.cmbSafraModalidade
                                          : c.banco == 637 ? f.cmbSofisaModalidade
                                                           : f.DBLkC_ModalidadeSicoob;
            for (const char* k : c.codigos) codigo(lista, k);
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QLatin1String(c.codigos.back()));
            EXPECT_FALSE(campo("DESCRICAO_MODALIDADE").AsString().isEmpty());
            // The page is dereferenced on the next lines, so null has to stop the case here. The
            // assertion leaves the lambda only, and sai(f) is then not reached.
            ASSERT_NE(ativa(f, c.paginas), nullptr);
            EXPECT_EQ(ativa(f, c.paginas)->objectName(), QLatin1String(c.aba));
            EXPECT_TRUE(ativa(f, c.paginas)->TabVisible());
            c.confere(*this, f);
            // The picture's name is made of the bank and the last code, as in
            // modalidade_lista_41_01. Two cases ending in the same code of the same bank would
            // share one name.
            screen::snapshot(&f, QStringLiteral("modalidade_lista_%1_%2").arg(c.banco).arg(QLatin1String(c.codigos.back())));
            sai(f);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // The list is emptied after each case, so an error is reported under the case that caused
        // it and not again under those that follow.
        errors.clear();
    }
    // An existing Sicoob row by DOC, opened for change: its channel is set, nothing is reset.
    sql(QStringLiteral("INSERT INTO PALUN_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, "
                       "MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE, FINALIDADE_TED) VALUES (501, :1, 10, '03', 756, '10')"),
        {kTitulo});
    // The row was inserted by a statement of its own, so the open dataset does not hold it yet.
    // Closing and opening it reads the row in, and AlteraRegistro below works on that dataset.
    q->Close();
    q->Open();
    // The form opens inside AlteraRegistro, so what to do with it must be queued beforehand. The
    // inserted row has no CODIGO_COMPENSACAO, hence the 700 found here was set on opening, while
    // FINALIDADE_TED keeps the stored 10.
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](ui::Form& form) {
        auto& f = static_cast<F&>(form);
        EXPECT_EQ(campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("700"));
        EXPECT_EQ(campo("FINALIDADE_TED").AsString(), QStringLiteral("10"));
        EXPECT_FALSE(f.rgpSicoobCamaraCompensacao->isEnabled());
        sai(f);
    });
    form->AlteraRegistro(*q);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Every item of the four fixed lists gives its code.
TEST_F(BancosModalidade, EachItemOfTheFixedListsGivesItsCode) {
    abre();
    struct Lista {
        int banco;
        // The combo box is fetched through a function because every bank is tried on a form opened
        // by its own novo() call. A pointer to the widget cannot be kept in the table, as no form
        // exists yet when the table is built.
        std::function<ui::ComboBox*(F&)> lista;
        std::vector<const char*> codigos;
    };
    // The order of the codes is the order of the items, because item i is compared with
    // codigos[i]. Position and code are not the same thing: Itaú's item 3 gives "05" and
    // Bradesco's item 0 gives "99". An item added to a list needs its code at the same place here.
    const Lista listas[] = {
        {745, [](F& f) -> ui::ComboBox* { return f.dbFormaLancamentoCtb; }, {"071", "072", "073", "081", "083"}},
        {341, [](F& f) -> ui::ComboBox* { return f.dbFormaLancamentoItau; },
         {"01", "02", "03", "05", "06", "07", "10", "13", "16", "17", "18", "19", "22", "25", "27", "28", "30", "31", "41", "43", "60", "45", "47"}},
        {33, [](F& f) -> ui::ComboBox* { return f.dbFormaLancamentoSantander; },
         {"01", "03", "05", "10", "11", "16", "17", "18", "20", "22", "23", "24", "25", "26", "27", "30", "31", "35"}},
        {1, [](F& f) -> ui::ComboBox* { return f.dbFormaLancamento; },
         {"01", "02", "03", "04", "05", "10", "30", "31", "11", "16", "17", "18", "21", "22", "23", "24"}},
        {356, [](F& f) -> ui::ComboBox* { return f.dbFormaLancamentoReal; },
         {"01", "02", "03", "10", "11", "16", "17", "18", "20", "22", "23", "24", "25", "26", "27", "30", "31", "41", "43"}},
        {409, [](F& f) -> ui::ComboBox* { return f.dbFormaLancamentoUnb; }, {"01", "02", "03", "04", "30", "31", "05", "06", "07"}},
        {399, [](F& f) -> ui::ComboBox* { return f.DBComboBox2; }, {"01", "02", "03", "05", "07", "34", "30", "31"}},
        {237, [](F& f) -> ui::ComboBox* { return f.DBCBFormaLancamentoBradesco; },
         {"99", "04", "02", "01", "05", "50", "71", "72", "03", "40", "73", "70", "30", "10", "20", "11", "31", "47", "45", "43", "41",
          "44", "16", "18", "21", "27", "23", "22", "24", "17", "19", "25", "26"}},
    };
    for (const Lista& l : listas) {
        SCOPED_TRACE(l.banco);
        novo([&](F& f) {
            banco_(f, l.banco);
            ui::ComboBox* lista = l.lista(f);
            // HSBC's list ends in a blank item that changes nothing.
            ASSERT_EQ(lista->count(), int(l.codigos.size()) + (l.banco == 399 ? 1 : 0));
            // The loop runs over the codes and not over the items, so the ninth item of HSBC's
            // list, which has eight codes, is counted above but not chosen.
            for (int i = 0; i < int(l.codigos.size()); ++i) {
                // Santander's first item, code "01", raises a message that must be queued before
                // the choice is made. A fragment of its text is enough for the match.
                if (l.banco == 33 && i == 0) dialogs().expect(QStringLiteral("possua uma conta no Banco Santander"));
                escolhe(lista, i);
                EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QLatin1String(l.codigos[size_t(i)])) << i;
                EXPECT_EQ(campo("DESCRICAO_MODALIDADE").AsString(), lista->itemText(i));
            }
            sai(f);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        errors.clear();
    }
    // Bradesco's texts keep their tab characters, three of them after a blank.
    const QStringList bradesco = F::ItensFormaLancamento(237);
    EXPECT_TRUE(bradesco.contains(QStringLiteral("TED - Outra Titularidade \t")));
    EXPECT_TRUE(bradesco.contains(QStringLiteral("Pix Transferência")));
    // With the 33 items listed for Bradesco above, this means 29 texts with a tab character and
    // four without. The tabs matter because forma() compares whole texts and the chosen text goes
    // unchanged into DESCRICAO_MODALIDADE.
    EXPECT_EQ(bradesco.filter(QStringLiteral("\t")).size(), bradesco.size() - 4);
}

// Within each form the order of the choices is part of the test: a later choice is checked against
// what the earlier one left in the row, so moving or dropping a step changes what the following
// checks prove.
TEST_F(BancosModalidade, WhatTheFixedListsClearOrFill) {
    // The supplier's bank is deliberately not 33, which is what brings up Santander's message, and
    // the key is there for Itaú's PIX transfer to copy. The title's note, written next, is what
    // Santander's tax item objects to.
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET CODIGO_BANCO = 341, TIPO_CHAVE = '02', CHAVE_PIX = 'PIX@EMBALAGENS.COM.BR' "
                       "WHERE CODIGO_FORNECEDOR = 1"));
    sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET OBSERVACAO_PAGFOR = 'Pagar só após conferência' WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
        {kTitulo});
    abre();
    // Santander: its own account only, the branch and account of the other bank gone with it.
    novo([&](F& f) {
        banco_(f, 33);
        // Branch and account are filled in by hand so that the nulls expected further down show a
        // real clearing. The transfer to other banks comes first and leaves the supplier's bank
        // 341 in place with channel 700.
        campo("CODIGO_AGENCIA_FORNECEDOR").setAsString(QStringLiteral("912"));
        campo("CONTA_CORRENTE_FORNECEDOR").setAsString(QStringLiteral("55012"));
        forma(f.dbFormaLancamentoSantander, 33, QStringLiteral("Transferências para outros bancos (DOC, TED CIP e TED STR)"));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        EXPECT_EQ(campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("700"));
        dialogs().expect(QStringLiteral("É necessário que o fornecedor, possua uma conta no Banco Santander"));
        forma(f.dbFormaLancamentoSantander, 33, QStringLiteral("Crédito em Conta Corrente"));
        EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral(".:: Somente Transferência Bancária ::."));
        // Choosing the credit in account turns the payee's bank from 341 into 33. Branch 912 and
        // account 55012 belonged to the former bank, so they must go with it, and the channel
        // changes from 700 to 000.
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 33);
        EXPECT_TRUE(campo("CODIGO_AGENCIA_FORNECEDOR").IsNull());
        EXPECT_TRUE(campo("CONTA_CORRENTE_FORNECEDOR").IsNull());
        EXPECT_EQ(campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("000"));
        // The electronic-payment note does not go with a tax.
        dialogs().expect(QStringLiteral("O Título possui observação Pagamento Eletrônico"));
        forma(f.dbFormaLancamentoSantander, 33, QStringLiteral("Tributo - DARF Normal"));
        forma(f.dbFormaLancamentoSantander, 33, QStringLiteral("Caixa \"Autenticação\""));
        sai(f);
    });
    // Itaú: the PIX transfer takes the supplier's key and hides the credit sub-tab.
    novo([&](F& f) {
        banco_(f, 341);
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("DARF NORMAL"));
        campo("CODIGO_PARAMETRO_PAG_INSS").setAsFloat(2100);
        // Choosing the item that is already chosen must not wipe what was entered for it, so 2100
        // stays. Only the move to a different code, GPS, empties the field.
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("DARF NORMAL"));
        EXPECT_EQ(campo("CODIGO_PARAMETRO_PAG_INSS").AsInteger(), 2100);
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("GPS - GUIA DA PREVIDÊNCIA SOCIAL"));
        EXPECT_TRUE(campo("CODIGO_PARAMETRO_PAG_INSS").IsNull());
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("PIX TRANSFERÊNCIA"));
        EXPECT_EQ(campo("CHAVE_PIX").AsString(), QStringLiteral("PIX@EMBALAGENS.COM.BR"));
        EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("02"));
        EXPECT_TRUE(campo("CODIGO_BANCO_FORNECEDOR").IsNull());
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("20"));
        EXPECT_FALSE(abaVisivel(f, "TabCreditoCCItau"));
        EXPECT_EQ(ativa(f, "pgFormaLancItau")->objectName(), QStringLiteral("tbPIX"));
        // The QR code is chosen right after the transfer on the same row, so the key and type that
        // the transfer copied from the supplier are there to be removed.
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("PIX QR-CODE"));
        EXPECT_TRUE(campo("CHAVE_PIX").IsNull());
        EXPECT_TRUE(campo("TIPO_CHAVE").IsNull());
        screen::snapshot(&f, QStringLiteral("modalidade_itau_pix_qrcode"));
        sai(f);
    });
    // Citibank: only the administrative cheque keeps its branch, whose name shows.
    novo([&](F& f) {
        banco_(f, 745);
        forma(f.dbFormaLancamentoCtb, 745, QStringLiteral("Cheque administrativo"));
        EXPECT_FALSE(w(f, "pnlFilialCCCtb")->isHidden());
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& p) {
            auto& s = static_cast<TF_PesquisaGlobal&>(p);
            // The number is that of the rows the branch search returns, so a branch added to the
            // test data changes it. Locate then moves the query to the row that B_OK takes over.
            EXPECT_EQ(s.Query->RecordCount(), 11);
            ASSERT_TRUE(s.Query->Locate(QStringLiteral("Código"), QStringLiteral("010")));
            screen::click(s.B_OK);
        });
        screen::click(w(f, "psqFilialCitiBank"));
        EXPECT_EQ(campo("CODIGO_FILIAL").AsString(), QStringLiteral("010"));
        screen::focus(w(f, "dbeFilialCitiBank"));
        screen::leave();
        EXPECT_EQ(w<ui::Label>(f, "lblFilialCitiBank")->Caption(), QStringLiteral("CURITUBA"));
        // Another code is typed over 010. The label must not go on showing CURITUBA beside a
        // branch it does not belong to.
        substitui(w(f, "dbeFilialCitiBank"), QStringLiteral("002"));
        EXPECT_TRUE(w<ui::Label>(f, "lblFilialCitiBank")->Caption().isEmpty());
        // The row still holds branch 002 when the payment form changes. It has to be emptied along
        // with hiding the panel, or a branch nobody can see would be saved.
        forma(f.dbFormaLancamentoCtb, 745, QStringLiteral("DOC COMPE"));
        EXPECT_TRUE(campo("CODIGO_FILIAL").IsNull());
        EXPECT_TRUE(w(f, "pnlFilialCCCtb")->isHidden());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Banrisul's clearing channel PIX only for the PIX code; the key type decides the account.
TEST_F(BancosModalidade, BanrisulsPixChannelAndKeyType) {
    abre();
    novo([&](F& f) {
        banco_(f, 41);
        codigo(f.cmbBanrisulModalidade, "01");
        // A key type is put in the row first, so that the null after the refused click shows the
        // refusal itself cleared it.
        campo("TIPO_CHAVE").setAsString(QStringLiteral("02"));
        dialogs().expect(QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
        screen::click(f.rgpBanrisulCamaraCompensacao->Buttons(2));
        EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral(".:: Opção Não Disponível ::."));
        EXPECT_TRUE(campo("TIPO_CHAVE").IsNull());
        // The refused click left the focus on the paying bank, whose exit arranges the tab again.
        screen::focus(f.cmbBanrisulModalidade);
        codigo(f.cmbBanrisulModalidade, "45");
        // The two clicks check both directions: the random key closes the branch edit and the bank
        // search, and choosing the bank data opens them again, so the lock must be worked out anew
        // at each change of type.
        screen::click(f.ckb_Banrisul_tipo_chave_pix->Buttons(3));  // Chave Aleatória
        EXPECT_TRUE(w<ui::DBEdit>(f, "edtBanrisulAgenciaFornecedor")->ReadOnly());
        EXPECT_FALSE(w(f, "btnBanrisulBancoFornecedor")->isEnabled());
        screen::click(f.ckb_Banrisul_tipo_chave_pix->Buttons(4));  // Dados Bancários
        EXPECT_FALSE(w<ui::DBEdit>(f, "edtBanrisulAgenciaFornecedor")->ReadOnly());
        EXPECT_TRUE(w(f, "btnBanrisulBancoFornecedor")->isEnabled());
        EXPECT_EQ(f.edt_Banrisul_chave_pix->MaxLength(), 40);
        screen::snapshot(&f, QStringLiteral("modalidade_banrisul_pix"));
        sai(f);
    });
    // Bradesco keeps the key when its type changes, only shortening what may be typed.
    novo([&](F& f) {
        banco_(f, 237);
        forma(f.DBCBFormaLancamentoBradesco, 237, QStringLiteral("Pix Transferência"));
        screen::click(f.cxDBRG_tipo_chave_pix->Buttons(1));
        screen::focus(f.DBM_chave_pix);
        // The key is typed in small letters and read back in capitals. Its 7 characters fit the
        // limit of 14 that the next type brings, so the same text must still be there after the
        // change.
        screen::type(f.DBM_chave_pix, QStringLiteral("a@b.com"));
        screen::leave();
        screen::click(f.cxDBRG_tipo_chave_pix->Buttons(2));
        EXPECT_EQ(f.DBM_chave_pix->Text(), QStringLiteral("A@B.COM"));
        EXPECT_EQ(f.DBM_chave_pix->MaxLength(), 14);
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The payment code of a tax: searched, looked up on leaving, F3 only with its button there.
TEST_F(BancosModalidade, SocialSecurityPaymentCodes) {
    // Id 31 and code 2100 differ on purpose: a mix-up of the two fields would show in the checks
    // below.
    sql(QStringLiteral("INSERT INTO PALUN_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO) VALUES "
                       "(31, 2100, 'Empresas em Geral - CNPJ')"));
    abre();
    novo([&](F& f) {
        banco_(f, 341);
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("DARF NORMAL"));
        auto* edit = w(f, "dbtCodigoPagamentoItau");
        ASSERT_FALSE(edit->isHidden());
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& p) {
            auto& s = static_cast<TF_PesquisaGlobal&>(p);
            // The code is sought as a number here, whereas the branch search above seeks the text
            // "010", in which the leading zeros count.
            ASSERT_TRUE(s.Query->Locate(QStringLiteral("Código"), 2100));
            screen::click(s.B_OK);
        });
        // F3 goes to the widget that has the focus, so the edit must be entered first.
        screen::focus(edit);
        screen::press(Qt::Key_F3);
        EXPECT_EQ(campo("CODIGO_PARAMETRO_PAG_INSS").AsInteger(), 2100);
        EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 31);
        EXPECT_EQ(campo("DESCRICAO_PARAMETRO_PAG_INSS").AsString(), QStringLiteral("Empresas em Geral - CNPJ"));
        // An unknown code: the message, id and description emptied, the code left to mend.
        dialogs().expect(QStringLiteral("Código de Pagamento não localizado!"));
        substitui(edit, QStringLiteral("9999"));
        EXPECT_EQ(campo("CODIGO_PARAMETRO_PAG_INSS").AsInteger(), 9999);
        EXPECT_TRUE(campo("ID_PARAMETRO_PAGAMENTO_INSS").IsNull());
        EXPECT_TRUE(campo("DESCRICAO_PARAMETRO_PAG_INSS").IsNull());
        // GPS "17": the payment-code panel hidden.
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("GPS - GUIA DA PREVIDÊNCIA SOCIAL"));
        EXPECT_TRUE(w(f, "pnlCodigoPagamento")->isHidden());
        // A code that cannot be looked up at all keeps no id of another code beside it; the error is shown.
        forma(f.dbFormaLancamentoItau, 341, QStringLiteral("DARF NORMAL"));
        // GPS emptied the payment code, so DARF is chosen again and 2100 typed anew. The assertion
        // makes sure that id 31 is back in the row; without it the null expected at the end would
        // prove nothing.
        substitui(edit, QStringLiteral("2100"));
        ASSERT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 31);
        // The code is written straight into the row, leaving id 31 beside 2101. The lookup that
        // should replace it runs on leaving the edit, and by then its table is gone.
        campo("CODIGO_PARAMETRO_PAG_INSS").setAsFloat(2101);
        // On the server the tables are the administrator's: no login of the system drops them.
        if (testing_support::onPostgres())
            banco->comoAdministrador(QStringLiteral("DROP TABLE palun_rh.\"PARAMETRO_PAGAMENTO_INSS\""));
        else
            sql(QStringLiteral("DROP TABLE PALUN_RH.PARAMETRO_PAGAMENTO_INSS"));
        screen::focus(edit);
        screen::leave();
        EXPECT_TRUE(campo("ID_PARAMETRO_PAGAMENTO_INSS").IsNull());
        EXPECT_TRUE(campo("DESCRICAO_PARAMETRO_PAG_INSS").IsNull());
        // Exactly one error belongs to this step. It is removed at once because the list is
        // expected to be empty at the end of the test.
        EXPECT_EQ(errors.size(), 1);
        errors.clear();
        sai(f);
    });
    // Unibanco's GPS codes: all 74 at once; a pick fills the revenue code only.
    novo([&](F& f) {
        banco_(f, 409);
        escolhe(f.dbFormaLancamentoUnb, 8);  // "07"
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& p) {
            auto& s = static_cast<TF_PesquisaGlobal&>(p);
            // The social-security parameter table was dropped in the block before, so these 74
            // codes cannot come from it. The block therefore has to work without that table, and
            // anything here that came to need it would fail.
            EXPECT_EQ(s.Query->RecordCount(), 74);
            ASSERT_TRUE(s.Query->Locate(QStringLiteral("Código"), 1007));
            screen::click(s.B_OK);
        });
        screen::click(w(f, "psqCodPagGPSUnb"));
        EXPECT_EQ(campo("CODIGO_RECEITA_TRIBUTO").AsString(), QStringLiteral("1007"));
        EXPECT_TRUE(campo("TIPO_DOCUMENTO").IsNull());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Bradesco's DDA tab: the slip fields of another bank by the payee's bank.
TEST_F(BancosModalidade, TheDdaBankShowsTheOtherBanksSlipFields) {
    // The layout is stored before the form opens. With CNAB 400 Bradesco's payment form is chosen
    // in DBComboBox1, not in the list the other tests use for this bank.
    sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 400' WHERE CODIGO_BANCO = 237"));
    abre();
    novo([&](F& f) {
        banco_(f, 237);
        escolhe(f.DBComboBox1, 7);  // DDA
        // The empty bank comes last on purpose: the panel was shown for bank 1 just before, so its
        // absence proves that it was hidden again and not merely never shown.
        for (const auto& [banco, visivel] : std::initializer_list<std::pair<const char*, bool>>{{"237", false}, {"1", true}, {"", false}}) {
            if (*banco) {
                substitui(w(f, "DBEdit115"), QLatin1String(banco));
            } else {
                // There is no text to type for an empty bank, so the old one is selected and
                // deleted by key, and the field is left as a user would leave it.
                screen::focus(w(f, "DBEdit115"));
                w<QLineEdit>(f, "DBEdit115")->selectAll();
                screen::press(Qt::Key_Backspace);
                screen::leave();
            }
            EXPECT_EQ(!w(f, "Panel14")->isHidden(), visivel) << banco;
        }
        // The loop ended with an empty bank, so bank 1 is entered once more before its name is
        // checked.
        substitui(w(f, "DBEdit115"), QStringLiteral("1"));
        EXPECT_EQ(campo("BANCO_CREDITO").AsString(), QStringLiteral("Banco do Brasil S.A."));
        screen::snapshot(&f, QStringLiteral("modalidade_bradesco_dda"));
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

// The bar-code type of a Banrisul slip searched among the payee bank's types.
TEST_F(BancosModalidade, ABarCodeTypeIsSearchedAmongThePayeeBanksTypes) {
    // The expected number is read from the table, so it follows the data. It must be above 0,
    // because an empty search would otherwise agree with an empty table.
    const int tipos = valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237")).toInt();
    ASSERT_GT(tipos, 0);
    abre();
    novo([&](F& f) {
        banco_(f, 41);
        codigo(f.cmbBanrisulModalidade, "31");
        // The paying bank is 41 and the payee's bank is 237. The latter has to be entered before
        // the search opens, since the number of rows found is compared with the types of 237
        // alone.
        substitui(w(f, "edtBanrisulBancoFornecedorTT"), QStringLiteral("237"));
        EXPECT_EQ(w<ui::Label>(f, "LblBancoFornBanrisul")->Caption(), QStringLiteral("Banco Bradesco S.A."));
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& p) {
            auto& s = static_cast<TF_PesquisaGlobal&>(p);
            EXPECT_EQ(s.Query->RecordCount(), tipos);
            ASSERT_TRUE(s.Query->Locate(QStringLiteral("Descrição"), QStringLiteral("Título de Terceiro")));
            screen::click(s.B_OK);
        });
        screen::click(w(f, "btnBanrisulTipoCodigoBarra"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsString(),
                  valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND DESCRICAO = 'Título de Terceiro'")));
        EXPECT_EQ(w<ui::Label>(f, "LblTipoCodigoBarraBanrisul")->Caption(), QStringLiteral("Título de Terceiro"));
        screen::snapshot(&f, QStringLiteral("modalidade_banrisul_boleto"));
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
