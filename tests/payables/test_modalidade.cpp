// The payment modality form driven as a user does: the paying bank typed, the payment form
// chosen from the bank's list, slips typed or read, PIX keys, the save and the supplier update.
#include "tests/payables/test_modalidade_fixture.h"

#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/serial/ComLed.h"
#include "platform/serial/PacketSplitter.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/CtrlGrid.h"

#include <QApplication>
#include <QSignalSpy>

#include <pty.h>
#include <unistd.h>

#include <climits>

namespace {

using testing_payables::TelaModalidade;
using F = TF_Titulo_Pagar_Detalhe_Modalidade;

using testing_payables::codigoBarras;
using testing_payables::linhaDigitavel;
// The free field of a slip: 25 digits, the last part of the 44 of a bar code (bank 3, currency 1,
// check digit 1, due factor 4, amount 10). Its running digits let a cut at a wrong place show.
const QString kLivre = QStringLiteral("1234567890123456789012345");

// The other tests reach controls by their object name, so a name used twice would make it unclear
// which one they drive. Widgets without a name, and those that are not a ui::Control, are not
// counted.
TEST_F(TelaModalidade, EveryNamedControlIsNamedOnce) {
    abre();
    QMap<QString, int> vezes;
    for (QWidget* c : form->findChildren<QWidget*>())
        if (!c->objectName().isEmpty() && dynamic_cast<ui::Control*>(c)) ++vezes[c->objectName()];
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

// One new row goes through the banks in turn, so each step also proves that the tab of the bank
// before is hidden again.
TEST_F(TelaModalidade, EachBankShowsItsOwnTabOnly) {
    abre();
    struct Caso {
        int banco;
        const char* aba;
    };
    const Caso casos[] = {{1, "TabBrasil"},   {33, "TabSantander"}, {41, "tabBanrisul"}, {237, "TabBradescoCNAB240"},
                          {341, "TabItau"},   {356, "TabReal"},     {399, "TabHSBC"},    {409, "TabUnibanco"},
                          {422, "tabSafra"},  {637, "tabSofisa"},   {745, "TabCitibank"}, {756, "TbSSicoob"}};
    novo([&](F& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.aba);
            banco_(f, c.banco);
            for (int i = 0; i < f.PageControl1->PageCount(); ++i) {
                ui::TabSheet* p = f.PageControl1->Pages(i);
                // Both directions are checked: the bank's tab must be visible and each other page
                // hidden.
                EXPECT_EQ(p->TabVisible(), p->objectName() == QLatin1String(c.aba)) << p->objectName().toStdString();
            }
            EXPECT_EQ(f.PageControl1->ActivePage()->objectName(), QLatin1String(c.aba));
            screen::snapshot(&f, QStringLiteral("modalidade_") + QLatin1String(c.aba));
        }
        // Bradesco's other file layout has its own tab.
        sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 400' WHERE CODIGO_BANCO = 237"));
        // The bank is typed again so that the form meets the layout just changed in the database:
        // 237 now shows TabBradesco instead of TabBradescoCNAB240.
        banco_(f, 237);
        EXPECT_TRUE(abaVisivel(f, "TabBradesco"));
        EXPECT_FALSE(abaVisivel(f, "TabBradescoCNAB240"));
        screen::snapshot(&f, QStringLiteral("modalidade_TabBradesco"));
        // A bank without electronic payment is refused and hides every tab.
        sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = NULL WHERE CODIGO_BANCO = 104"));
        dialogs().expect(QStringLiteral("Banco não Localizado! Por favor, verifique!"));
        // Bank 104 gets the same message as a code that does not exist, and the refusal must also
        // take away the tab left by 237.
        substitui(f.DBEdit2, QStringLiteral("104"));
        EXPECT_TRUE(f.DBEdit2->hasFocus());
        for (int i = 0; i < f.PageControl1->PageCount(); ++i) EXPECT_FALSE(f.PageControl1->Pages(i)->TabVisible());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}


// Bank x code -> sub-tab, payee panels, defaults: each row chosen as a user does (the list of
// the bank's tab, or the stored code arranged again for the banks whose lists come later).
TEST_F(TelaModalidade, TheArrangementFollowsTheBankAndTheCode) {
    // Supplier 1 gets a full account at bank 237, so the payee defaults have something to bring;
    // with an empty supplier, the case in which code 10 clears the account would pass without any
    // clearing.
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET CODIGO_BANCO = 237, CODIGO_AGENCIA = '2245', DIGITO_AGENCIA = '1', "
                       "CONTA_CORRENTE_FORNECEDOR = 88120, DIGITO_CONTA_CORRENTE = '4' WHERE CODIGO_FORNECEDOR = 1"));
    abre();
    struct Caso {
        const char* nome;
        int banco;
        int item;            // item of the bank's list; -1: the code is written and the tab arranged again
        const char* codigo;
        const char* ativa;
        std::function<void(TelaModalidade&, F&)> confere;
    };
    const Caso casos[] = {
        {"BB 10 clears the payee account", 1, 5, "10", "TabCreditoCCBB",
         [](TelaModalidade& t, F& f) {
             for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                   "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
                 EXPECT_TRUE(t.campo(c).IsNull()) << c;
             EXPECT_FALSE(w(f, "dbeCodBancoForn")->isEnabled());
             EXPECT_FALSE(w(f, "dbCcFornBB")->isEnabled());
         }},
        {"BB 01 sets payee bank 1", 1, 0, "01", "TabCreditoCCBB",
         [](TelaModalidade& t, F& f) {
             // Code 01 puts the paying bank itself here, over the 237 of the supplier.
             EXPECT_EQ(t.campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 1);
             EXPECT_TRUE(w(f, "dbeCodBancoForn")->isEnabled());
             EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("20"));
             // isVisibleTo also counts the parents between the box and the form, while isHidden,
             // used in other checks, asks only about the widget itself and so works on a page that
             // is not in front.
             EXPECT_FALSE(w(f, "ckPagFGTSBB")->isVisibleTo(&f));
         }},
        {"BB 18 DARF Simples: its revenue code and no payee", 1, 11, "18", "TabTributoBB",
         [](TelaModalidade& t, F& f) {
             // Choosing DARF Simples writes its revenue code as well as the purpose, and the
             // hidden payee panel takes the payee's data with it, so no unseen name is saved.
             EXPECT_EQ(t.campo("CODIGO_RECEITA_TRIBUTO").AsString(), QStringLiteral("6106"));
             EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("98"));
             EXPECT_TRUE(w(f, "pnlFavorecidoBB")->isHidden());
             // The name the defaults had written is gone with the hidden payee panel.
             EXPECT_TRUE(t.campo("RAZAO_SOCIAL_FAVORECIDO").IsNull());
             EXPECT_TRUE(t.campo("CNPJ_CPF_FAVORECIDO").IsNull());
             EXPECT_FALSE(w(f, "pnlReceitaTributoBB")->isHidden());
             EXPECT_EQ(w<ui::Label>(f, "lblExercicioBB")->Caption(), QStringLiteral("Exercício (MMAAAA)"));
             EXPECT_FALSE(abaVisivel(f, "TabCreditoCCBB"));
         }},
        {"BB 11 with FGTS box visible", 1, 8, "11", "TabDupBancariaBB",
         [](TelaModalidade& t, F& f) {
             EXPECT_FALSE(w(f, "ckPagFGTSBB")->isHidden());
             EXPECT_FALSE(w(f, "pnlFavorecidoBB")->isHidden());
             // For code 11 the outer payee panel stays and just the inner one with the payee's
             // data is hidden, so each is asked by itself.
             EXPECT_TRUE(w(f, "pnlDadosFavorecidoBB")->isHidden());
             EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("98"));
         }},
        {"Santander 03 shows the note panel", 33, -1, "03", "TabCreditoCCSantander",
         [](TelaModalidade&, F& f) {
             EXPECT_FALSE(w(f, "pnlObservacao")->isHidden());
             EXPECT_FALSE(w(f, "pnlTipoContaSantander")->isHidden());
             EXPECT_TRUE(w(f, "pnlFGTSSantander")->isHidden());
         }},
        {"Santander 30 hides the note panel", 33, -1, "30", "TabDupBancariaSantander",
         [](TelaModalidade&, F& f) { EXPECT_TRUE(w(f, "pnlObservacao")->isHidden()); }},
        {"Santander 16 tax caption", 33, -1, "16", "TabTributoSantander",
         [](TelaModalidade&, F& f) {
             EXPECT_TRUE(w<ui::TabSheet>(f, "TabTributoSantander")->Caption().startsWith(QStringLiteral("Tributos e Impostos SEM código de barras - ")));
             EXPECT_TRUE(w(f, "pnlFavorecidoSantander")->isHidden());
         }},
        {"Itau 17 hides reference and payment code", 341, -1, "17", "TabTributoItau",
         [](TelaModalidade&, F& f) {
             EXPECT_TRUE(w(f, "pnlNumReferenciaItau")->isHidden());
             EXPECT_TRUE(w(f, "pnlCodigoPagamento")->isHidden());
         }},
        {"Itau 16 shows reference and payment code", 341, -1, "16", "TabTributoItau",
         [](TelaModalidade&, F& f) {
             EXPECT_FALSE(w(f, "pnlNumReferenciaItau")->isHidden());
             EXPECT_FALSE(w(f, "pnlCodigoPagamento")->isHidden());
             EXPECT_EQ(w<ui::Label>(f, "lblExercicioItau")->Caption(), QStringLiteral("Exercício (DDMMAAAA)"));
         }},
        {"Bradesco CNAB 240 17 hides reference and payment code", 237, -1, "17", "TabTributoBradesco",
         [](TelaModalidade&, F& f) {
             EXPECT_TRUE(w(f, "pnlNumReferenciaBradesco")->isHidden());
             EXPECT_TRUE(w(f, "pnlCodigoPagamentoBradesco")->isHidden());
         }},
        {"Bradesco CNAB 240 16 shows them", 237, -1, "16", "TabTributoBradesco",
         [](TelaModalidade&, F& f) {
             EXPECT_FALSE(w(f, "pnlNumReferenciaBradesco")->isHidden());
             EXPECT_FALSE(w(f, "pnlCodigoPagamentoBradesco")->isHidden());
             EXPECT_TRUE(w(f, "pnlDadosFavorecidoBradesco")->isHidden());
         }},
        {"Bradesco CNAB 240 45 is the PIX tab", 237, -1, "45", "TabPix",
         [](TelaModalidade& t, F& f) {
             // In the PIX tab of this bank the key can be typed from the start while the QR code
             // memo is off.
             EXPECT_TRUE(f.DBM_chave_pix->isEnabled());
             EXPECT_FALSE(f.DBM_pix_qrcode->isEnabled());
             EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("01"));
         }},
        {"Real 16 enables the reference, DARF caption", 356, 5, "16", "TabTributoReal",
         [](TelaModalidade& t, F& f) {
             EXPECT_TRUE(w(f, "dbeReferenciaTributo")->isEnabled());
             EXPECT_EQ(t.campo("FINALIDADE_DOC").AsString(), QStringLiteral("22"));
             EXPECT_TRUE(t.campo("RAZAO_SOCIAL_FAVORECIDO").IsNull());
         }},
        {"Real 01 sets bank 356", 356, 0, "01", "TabCreditoCCReal",
         [](TelaModalidade& t, F& f) {
             // The payee's bank is forced to 356 and its edit disabled, so the two banks cannot
             // come apart in a credit in account.
             EXPECT_EQ(t.campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 356);
             EXPECT_FALSE(w(f, "dbeCodBancoFornReal")->isEnabled());
         }},
        {"Unibanco 07 GPS", 409, 8, "07", "TabTributoUnb",
         [](TelaModalidade& t, F& f) {
             EXPECT_FALSE(w(f, "psqCodPagGPSUnb")->isHidden());
             EXPECT_FALSE(w(f, "pnlTipoDocumentoTribUnb")->isHidden());
             EXPECT_EQ(t.campo("TIPO_CONTRIBUINTE").AsString(), QStringLiteral("1"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novo([&](F& f) {
            banco_(f, c.banco);
            if (c.item >= 0) {
                // Only banks 1, 356 and 409 have cases with an item, so the last branch means 409;
                // a case with an item for another bank needs its own list here.
                ui::ComboBox* lista = c.banco == 1 ? static_cast<ui::ComboBox*>(f.dbFormaLancamento)
                                    : c.banco == 356 ? static_cast<ui::ComboBox*>(f.dbFormaLancamentoReal)
                                                     : static_cast<ui::ComboBox*>(f.dbFormaLancamentoUnb);
                escolhe(lista, c.item);
            } else {
                // With item -1 the code goes straight into the row, and the page control's change
                // handler is called by hand to arrange the sub-tab from it.
                campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(c.codigo));
                f.PageControl1Change(f.PageControl1);
            }
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QLatin1String(c.codigo));
            auto* ativa = w<ui::TabSheet>(f, c.ativa);
            EXPECT_TRUE(ativa->TabVisible());
            // Being visible is not enough: the sub-tab must also be the active page of the page
            // control that holds it.
            EXPECT_EQ(ativa->pageControl()->ActivePage(), ativa);
            c.confere(*this, f);
            screen::snapshot(&f, QStringLiteral("modalidade_%1_%2").arg(c.banco).arg(QLatin1String(c.codigo)));
            sai(f);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Emptied so that an error is counted for the case that caused it and not again for the
        // next.
        errors.clear();
    }
}

TEST_F(TelaModalidade, APayeeOtherThanTheSupplierBringsItsOwnAccount) {
    // Supplier 2 is the title's payee, with its own bank account.
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET CODIGO_BANCO = 237, CODIGO_AGENCIA = '2245', CONTA_CORRENTE_FORNECEDOR = 88120 "
                       "WHERE CODIGO_FORNECEDOR = 1"));
    // Supplier 2 differs from supplier 1 in bank, branch and account, so a value shows whose
    // account was brought. Its branch is stored as '0912' and comes back as 912 in the row.
    sql(QStringLiteral("UPDATE PALUN_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = '0912', DIGITO_AGENCIA = '3', "
                       "CONTA_CORRENTE = '55012', DIGITO_CONTA_CORRENTE = '8' WHERE CODIGO_FORNECEDOR = 2"));
    // The payee is set before the list opens, as the list's row carries the payee's name that the
    // form's field is compared with.
    sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 2 WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo});
    abre();
    novo([&](F& f) {
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 2);  // DOC/TED
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        EXPECT_EQ(campo("CODIGO_AGENCIA_FORNECEDOR").AsString(), QStringLiteral("912"));
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR").AsString(), QStringLiteral("55012"));
        EXPECT_EQ(campo("DIGITO_CONTA_FORNECEDOR").AsString(), QStringLiteral("8"));
        EXPECT_EQ(campo("RAZAO_SOCIAL_FAVORECIDO").AsString(), lista->Q_TituloPagar->FieldByName(QStringLiteral("RAZAO_FAVORECIDO")).AsString());
        // Its account cannot be changed here, nor written back to the supplier.
        EXPECT_TRUE(w<ui::DBEdit>(f, "dbCcFornBB")->ReadOnly());
        EXPECT_FALSE(f.B_AtualizaCadForn->isEnabled());
        EXPECT_FALSE(w(f, "psqBancoBB1")->isEnabled());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The paying bank typed and left by Tab or by Enter, the only field on show before it: the bank is
// named, its tab shown and the focus moves into it; an unknown code is refused and keeps the focus.
TEST_F(TelaModalidade, TabOrEnterOnThePayingBankBringsItsTab) {
    abre();
    const int teclas[] = {Qt::Key_Tab, Qt::Key_Return};
    for (const int tecla : teclas) {
        SCOPED_TRACE(tecla);
        novo([&](F& f) {
            ASSERT_TRUE(screen::focus(f.DBEdit2));
            dialogs().expect(QStringLiteral("Banco não Localizado! Por favor, verifique!"));
            // 998 is the unknown code: the refusal keeps the focus in the edit, where the text is
            // then selected and replaced by 237.
            screen::type(f.DBEdit2, QStringLiteral("998"));
            screen::press(tecla);
            EXPECT_TRUE(f.DBEdit2->hasFocus());
            f.DBEdit2->selectAll();
            screen::type(f.DBEdit2, QStringLiteral("237"));
            screen::press(tecla);
            EXPECT_EQ(f.DBText2->text(), QStringLiteral("Banco Bradesco S.A."));
            EXPECT_TRUE(abaVisivel(f, "TabBradescoCNAB240"));
            // Which control gets the focus is left open; it must exist and lie somewhere inside
            // the bank's tab. The null check comes first because the failure text uses the widget.
            QWidget* foco = QApplication::focusWidget();
            ASSERT_TRUE(foco);
            EXPECT_TRUE(w(f, "TabBradescoCNAB240")->isAncestorOf(foco)) << foco->objectName().toStdString();
            sai(f);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The slip's value read from its code is what is paid when no amount was typed; a typed amount
// stays. The grid shows the slip's value with its cents.
TEST_F(TelaModalidade, TheSlipsValueIsPaidUnlessAnAmountWasTyped) {
    abre();
    // The ten digits of the amount are cents: 0000035000 is 350.00.
    const QString cb = codigoBarras(QStringLiteral("237"), QStringLiteral("1000"), QStringLiteral("0000035000"), kLivre);
    struct Caso {
        double digitado;
        double pago;
    };
    // An amount of 0 counts as not typed and is replaced by the slip's 350; 200 stays, although
    // VALOR_DOCUMENTO still becomes 350.
    const Caso casos[] = {{0, 350}, {200, 200}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        novo([&](F& f) {
            banco_(f, 1);
            escolhe(f.dbFormaLancamento, 7);  // "31"
            screen::typeAndLeave(w(f, "dbtCodBancoFornBB"), QStringLiteral("237"));
            // The amount has to be in the row before the code is read, because Enter is the moment
            // when the slip's value is taken over or not.
            campo("VALOR").setAsFloat(c.digitado);
            screen::type(f.edtCodBarBB, cb);
            screen::press(Qt::Key_Return);
            EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 350);
            EXPECT_DOUBLE_EQ(campo("VALOR").AsFloat(), c.pago);
            ASSERT_TRUE(f.Q_Grid->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("VALOR_DOCUMENTO")));
            EXPECT_EQ(f.Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).AsString(), QStringLiteral("350,00"));
            f.edtCodBarBB->Clear();
            sai(f);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A slip of Bradesco paid through Banco do Brasil: the payee bank brings its default type and
// layout; the bar code is cut on Enter, the typed line on leaving the edit.
TEST_F(TelaModalidade, ASlipIsCutByTheLayoutOfItsBarCodeType) {
    abre();
    const QString cb = codigoBarras(QStringLiteral("237"), QStringLiteral("1000"), QStringLiteral("0000012345"), kLivre);
    const QString ld = linhaDigitavel(cb);
    // The positions cut out further down hold only for these lengths, so the test stops here if a
    // helper returns another one.
    ASSERT_EQ(cb.size(), 44);
    ASSERT_EQ(ld.size(), 47);
    novo([&](F& f) {
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 7);  // "31"
        // The payee bank comes before the code, since it brings the bar code type by which Enter
        // cuts; the six rows of the field grid are there from then on.
        screen::typeAndLeave(w(f, "dbtCodBancoFornBB"), QStringLiteral("237"));
        EXPECT_EQ(w<ui::Label>(f, "lblBancoForn")->Caption(), QStringLiteral("Banco Bradesco S.A."));
        EXPECT_EQ(w<ui::Label>(f, "lblTipoCodBarBB")->Caption(), QStringLiteral("Boleto de Cobrança"));
        ASSERT_TRUE(f.Q_Grid->Active());
        EXPECT_EQ(f.Q_Grid->RecordCount(), 6);

        // Too short for a "31" slip: Enter checks the code before it cuts anything.
        dialogs().expect(QStringLiteral("Dígito verificador do Código de Barras não confere!"));
        screen::type(f.edtCodBarBB, cb.left(10));
        screen::press(Qt::Key_Return);
        EXPECT_TRUE(f.edtCodBarBB->hasFocus());
        EXPECT_TRUE(campo("VALOR_DOCUMENTO").IsNull());
        EXPECT_TRUE(campo("CAMPO_LIVRE").IsNull());

        f.edtCodBarBB->Clear();
        screen::type(f.edtCodBarBB, cb);
        screen::press(Qt::Key_Return);
        // The pieces by position: 0 to 2 the bank 237, 4 the check digit, 5 to 8 the factor 1000,
        // 9 to 18 the amount 0000012345, that is 123.45, and 19 to 43 the free field.
        EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 123.45);
        EXPECT_EQ(campo("FATOR_VENCIMENTO").AsInteger(), 1000);
        EXPECT_EQ(campo("CODIGO_BANCO").AsInteger(), 237);
        EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), kLivre);
        EXPECT_EQ(campo("DIGITO_CODIGO_BARRA").AsString(), cb.mid(4, 1));
        ASSERT_TRUE(f.Q_Grid->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("VALOR_DOCUMENTO")));
        EXPECT_EQ(f.Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO")).AsString(), QStringLiteral("123,45"));
        screen::snapshot(&f, QStringLiteral("modalidade_boleto_bb"));

        // The typed line: three rows of the free field concatenate in their order.
        screen::click(f.rgTipoLayoutBB->Buttons(1));
        EXPECT_EQ(w<ui::Label>(f, "lblCodBarBB")->Caption(), QStringLiteral("Linha Digitável"));
        f.edtCodBarBB->Clear();
        screen::typeAndLeave(f.edtCodBarBB, ld);
        // The typed line carries the free field in three pieces: 5 digits from position 4, 10 from
        // 10 and 10 from 21, together 25. The digits at 9, 20 and 31 are the check digits of the
        // three fields and stay out.
        EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), ld.mid(4, 5) + ld.mid(10, 10) + ld.mid(21, 10));
        EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 123.45);
        EXPECT_EQ(campo("FATOR_VENCIMENTO").AsInteger(), 1000);

        // A typed line with a wrong field digit is refused on leaving and cuts nothing.
        QString errado = ld;
        // Position 9 is the check digit of the first field. Swapping 0 for 1, or anything else for
        // 0, gives a wrong digit whatever the right one is.
        errado[9] = errado[9] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        // The good line has filled this field; it is emptied so that NULL after the refusal proves
        // that nothing was cut.
        campo("CAMPO_LIVRE").Clear();
        f.edtCodBarBB->Clear();
        dialogs().expect(QStringLiteral("Dac´s da Linha Digitável não conferem!"));
        screen::typeAndLeave(f.edtCodBarBB, errado);
        EXPECT_TRUE(f.edtCodBarBB->hasFocus());
        EXPECT_TRUE(campo("CAMPO_LIVRE").IsNull());
        // The refused line has to go before the form is left, because leaving the edit checks it
        // again.
        f.edtCodBarBB->Clear();
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A payment code whose slips are not checked: the amount is read from digits only, so a sign
// or an exponent is refused like a letter and the columns keep what they had.
TEST_F(TelaModalidade, AnAmountPieceThatIsNoNumberLeavesTheSlipColumnsAsTheyWere) {
    abre();
    const QString cb = codigoBarras(QStringLiteral("237"), QStringLiteral("1000"), QStringLiteral("0000012345"), kLivre);
    // Each piece has ten characters, so the code keeps its 44 and just the amount is bad. A
    // lenient conversion would take three of them: 00000001e8 as 100000000, and the signed ones as
    // -12345 and 12345.
    const QString pecas[] = {QStringLiteral("00ABC12345"), QStringLiteral("-000012345"), QStringLiteral("00000001e8"),
                             QStringLiteral("+000012345")};
    novo([&](F& f) {
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 7);
        screen::typeAndLeave(w(f, "dbtCodBancoFornBB"), QStringLiteral("237"));
        // The slip tab and its layout come from item 7; only then is the code in the row changed
        // to 01, so that a bad amount gets as far as the cutting.
        campo("MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("01"));
        screen::focus(f.edtCodBarBB);
        screen::type(f.edtCodBarBB, cb);
        screen::press(Qt::Key_Return);
        // A good code comes first, so that the column holds 123.45 to be kept; without it the loop
        // would compare with nothing.
        ASSERT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 123.45);
        for (const QString& peca : pecas) {
            QString ruim = cb;
            // The amount starts at position 9, after bank, currency, check digit and factor (3 + 1
            // + 1 + 4).
            ruim.replace(9, 10, peca);
            f.edtCodBarBB->Clear();
            screen::type(f.edtCodBarBB, ruim);
            screen::press(Qt::Key_Return);
            EXPECT_DOUBLE_EQ(campo("VALOR_DOCUMENTO").AsFloat(), 123.45) << peca.toStdString();
            EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), kLivre);
        }
        f.edtCodBarBB->Clear();
        sai(f);
    });
    // Each refused piece leaves one message, in the order of pecas, that quotes the piece. The
    // count is asserted first because the loop indexes errors by the pieces.
    ASSERT_EQ(errors.size(), std::size(pecas));
    for (size_t i = 0; i < std::size(pecas); ++i)
        EXPECT_TRUE(errors.at(int(i)).contains(pecas[i])) << errors.at(int(i)).toStdString();
}

TEST_F(TelaModalidade, AValueCorrectedInTheFieldGridReachesTheSavedRow) {
    abre();
    const QString cb = codigoBarras(QStringLiteral("237"), QStringLiteral("1000"), QStringLiteral("0000012345"), kLivre);
    novo([&](F& f) {
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 7);
        screen::typeAndLeave(w(f, "dbtCodBancoFornBB"), QStringLiteral("237"));
        screen::type(f.edtCodBarBB, cb);
        screen::press(Qt::Key_Return);
        // The edit beside the grid writes to the grid's current record, so the cursor must stand
        // on the factor before 2000 is typed.
        ASSERT_TRUE(f.Q_Grid->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("FATOR_VENCIMENTO")));
        substitui(w(f, "dbeCampoBoletoBB"), QStringLiteral("2000"));
        // The correction must pass from the grid to the title's row at once, since the save stores
        // that row.
        EXPECT_EQ(campo("FATOR_VENCIMENTO").AsInteger(), 2000);
        f.edtCodBarBB->Clear();
        screen::click(f.B_Grava);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The corrected factor, the amount as read, the code of item 7 and the payee bank typed,
    // joined in this order; the amount comes with a decimal comma.
    EXPECT_EQ(valor(QStringLiteral("SELECT FATOR_VENCIMENTO || '|' || VALOR_DOCUMENTO || '|' || MODALIDADE_PAGAMENTO || '|' || "
                                   "CODIGO_BANCO_FORNECEDOR FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
                    {kTitulo}),
              QStringLiteral("2000|123,45|31|237"));
}

// A pseudo-terminal pair stands in for the reader: the test writes on the master side.
class Pty {
public:
    // openpty opens both ends and writes the path of the slave into nome. A failure is only noted
    // in ok, since a constructor cannot use ASSERT; a test must look at ok before it uses the
    // pair.
    Pty() {
        char nome[256] = {};
        ok = openpty(&master, &slave, nome, nullptr, nullptr) == 0;
        name = QString::fromLocal8Bit(nome);
    }
    // The object owns both descriptors; -1 marks an end that was not opened.
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    // A short write is reported here, where its cause can be seen; the ASSERT leaves this
    // function, not the calling test.
    void write(const QByteArray& bytes) const { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }
    bool ok = false;
    int master = -1, slave = -1;
    QString name;
};

// Every reader lamp of the form and the label beside it.
const std::pair<const char*, const char*> kLeitores[] = {
    {"ComLed1", "lblCodBarBrd"},       {"ComLed2", "lblCodBarHSBC"},
    {"ComLed3", "lblCodBarBrasil"},    {"ComLed4", "lblCodBarraReal"},
    {"ComLed5", "lblCodBarraUnb"},     {"ComLed6", "lblCodBarraCtb"},
    {"ComLed7", "lblCodBarraItau"},    {"ComLed8", "lblCodBarraSantander"},
    {"ComLed9", "Label235"},           {"ComLed10", "Label263"},
    {"ComLed11", "Label269"},          {"ComLed12", "lblSofisaLeitorCodBarraDesativado"},
    {"ComLed13", "lblBanrisulLeitorCodBarraDesativado"}, {"ComLed14", "lblSafraLeitorCodBarraDesativado"},
    {"ComLedSicoob", "LblCodBarSicoob"}, {"ComLedCtoSicoob", "LblCodBarCtoSicoob"},
};

// The modality form with a reader on this station. The pair is opened for each test, but the form
// knows of it only after configura; without that call there is no reader.
class LeitorModalidade : public TelaModalidade {
protected:
    // Has to run before the form opens, which is when the port is read. The row is found by
    // company 1 and by the station, the client machine's name in capitals. The number of stop bits
    // is a double because it can be 1.5.
    void configura(const QString& porta, double paradas = 1) {
        sql(QStringLiteral("INSERT INTO PALUN_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, "
                           "BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) "
                           "VALUES (1, :1, :2, 9600, 8, :3, 'Nenhum', 'Nenhum')"),
            {NomeMaquinaCliente().toUpper(), porta, paradas});
    }
    Pty pty;
};

TEST_F(LeitorModalidade, AReadCodeLandsTrimmedInTheEditOfTheTabShown) {
    ASSERT_TRUE(pty.ok);
    configura(pty.name);
    abre();
    novo([&](F& f) {
        ASSERT_TRUE(f.ComPortLeitor->Connected());
        for (const auto& [lampada, rotulo] : kLeitores) {
            EXPECT_TRUE(w<serial::ComLed>(f, lampada)->Lit()) << lampada;
            EXPECT_EQ(w<ui::Label>(f, rotulo)->Caption(), QStringLiteral("Leitor CodBar ativado")) << rotulo;
        }
        // The spy counts the packets, and its wait also runs the event loop in which the form
        // receives the bytes.
        QSignalSpy pacotes(f.ComDataPacketLeitor, &serial::PacketSplitter::packet);
        // No paying bank yet: the reader says so.
        dialogs().expect(QStringLiteral("Informe o Banco da Modalidade para Ler o Codbar!"));
        // A line end closes a packet. The code is not put anywhere here: without a paying bank
        // there is no tab to take it.
        pty.write("123\r\n");
        ASSERT_TRUE(pacotes.wait(5000));
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 7);
        // One code in two writes, with blanks and a control character around it.
        pty.write("  23791100000000012345\x02");
        pty.write("1234567890123456789012345  \r\n");
        ASSERT_TRUE(pacotes.wait(5000));
        // Two writes make one packet, as no line end came between them. The blanks at both ends
        // and the \x02 where the two pieces meet are gone.
        EXPECT_EQ(f.edtCodBarBB->Text(), QStringLiteral("237911000000000123451234567890123456789012345"));
        // A line of 10 KB without its end is dropped with the rest of that line.
        pty.write(QByteArray(10 * 1024, '9'));
        // The first line end closes the line that is too long; 34191 after it is a packet of its
        // own. After 123 and the long code it is expected as the third, with no packet for the
        // dropped line.
        pty.write("\r\n34191\r\n");
        while (pacotes.count() < 3) ASSERT_TRUE(pacotes.wait(5000));
        EXPECT_EQ(pacotes.last().at(0).toString(), QStringLiteral("34191"));
        EXPECT_EQ(f.edtCodBarBB->Text(), QStringLiteral("34191"));
        f.edtCodBarBB->Clear();
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

TEST_F(LeitorModalidade, WithoutAReaderConfiguredThePortStaysClosedSilently) {
    abre();
    novo([&](F& f) {
        // configura was not called, so no row names a port for this station and the form leaves it
        // closed.
        EXPECT_FALSE(f.ComPortLeitor->Connected());
        // Dark lamps; only the Bradesco slip's label says the reader is off until the port changes.
        for (const auto& [lampada, rotulo] : kLeitores) {
            EXPECT_FALSE(w<serial::ComLed>(f, lampada)->Lit()) << lampada;
            EXPECT_EQ(w<ui::Label>(f, rotulo)->Caption(), QLatin1String(rotulo) == QLatin1String("lblCodBarBrd")
                                                              ? QStringLiteral("Leitor CodBar desativado")
                                                              : QStringLiteral("Leitor CodBar"))
                << rotulo;
        }
        EXPECT_TRUE(dialogs().messages().isEmpty());
        sai(f);
    });
}

TEST_F(LeitorModalidade, OneAndAHalfStopBitsEndInTheFormsOwnMessage) {
    ASSERT_TRUE(pty.ok);
    configura(pty.name, 1.5);
    abre();
    // The port itself exists, so what fails is the setting of 1.5 stop bits. The message comes
    // while the form opens and must therefore be registered before novo.
    dialogs().expect(QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!"));
    novo([&](F& f) {
        EXPECT_FALSE(f.ComPortLeitor->Connected());
        // The form works without the reader.
        banco_(f, 1);
        EXPECT_TRUE(f.TabBrasil->TabVisible());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TelaModalidade, PixKeysFollowTheirTypesRules) {
    abre();
    novo([&](F& f) {
        banco_(f, 341);
        campo("MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("45"));
        f.PageControl1Change(f.PageControl1);
        ASSERT_TRUE(abaVisivel(f, "tbPIX"));
        EXPECT_FALSE(f.memoQRCode->isEnabled());
        // Selects what is there before typing, so each text replaces the last one; the focus comes
        // first because a click on the key type has taken it away.
        auto retipa = [&](const QString& texto) {
            screen::focus(f.memoChave);
            f.memoChave->selectAll();
            screen::type(f.memoChave, texto);
        };
        // E-mail needs "@"; the key is stored upper-cased.
        screen::click(f.cxTipoChave->Buttons(1));
        EXPECT_EQ(f.memoChave->MaxLength(), 77);
        dialogs().expect(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto"));
        retipa(QStringLiteral("compras.frigorifico"));
        screen::leave();
        EXPECT_TRUE(f.memoChave->hasFocus());
        retipa(QStringLiteral("a@b"));
        screen::leave();
        // The refused text had no @ and was held back in the memo; a@b passes and is stored as
        // A@B, with 02 for the second key type.
        EXPECT_EQ(campo("CHAVE_PIX").AsString(), QStringLiteral("A@B"));
        EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("02"));
        // Changing the type empties the key (Itaú); CPF/CNPJ has 11 or 14 characters, digits only.
        screen::click(f.cxTipoChave->Buttons(2));
        EXPECT_TRUE(f.memoChave->Text().isEmpty());
        EXPECT_EQ(f.memoChave->MaxLength(), 14);
        dialogs().expect(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!"));
        // Fifteen characters are typed; the dots and the dash are dropped and 12 digits remain,
        // which is neither 11 nor 14, so leaving is refused.
        retipa(QStringLiteral("123.456.789-012"));
        EXPECT_EQ(f.memoChave->Text(), QStringLiteral("123456789012"));
        screen::leave();
        EXPECT_TRUE(f.memoChave->hasFocus());
        retipa(QStringLiteral("20304050000170"));
        screen::leave();
        EXPECT_EQ(campo("CHAVE_PIX").AsString(), QStringLiteral("20304050000170"));
        // A phone gets "+55" before its first digit; its own plus sign is not taken.
        screen::click(f.cxTipoChave->Buttons(0));
        retipa(QStringLiteral("+659"));
        // From +659 the plus is dropped and 659 gets +55 in front. The key is then stored as it
        // stands; a number this short is accepted.
        EXPECT_EQ(f.memoChave->Text(), QStringLiteral("+55659"));
        screen::leave();
        EXPECT_EQ(campo("CHAVE_PIX").AsString(), QStringLiteral("+55659"));
        screen::snapshot(&f, QStringLiteral("modalidade_pix_itau"));
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Banrisul's own save checks, with whole-code membership of "45".
TEST_F(TelaModalidade, BanrisulPixIsCheckedOnSave) {
    abre();
    struct Caso {
        const char* nome;
        const char* codigo;
        int canal;      // item of the clearing channel, -1 none
        int tipoChave;  // item of the key type, -1 none
        const char* chave;
        const char* mensagem;  // nullptr: saved
    };
    // Code 4 is a part of 45 and would pass a search for text inside text, so it must be refused
    // like 01. The last two cases are saved: bank data as key type needs no key, and TED is open
    // to code 45.
    const Caso casos[] = {
        {"PIX channel with another code", "01", 2, -1, "", "Somente é permitido PIX para Forma de Lançamento"},
        {"PIX channel with a code inside 45", "4", 2, -1, "", "Somente é permitido PIX para Forma de Lançamento"},
        {"PIX channel without a code", "", 2, -1, "", "Somente é permitido PIX para Forma de Lançamento"},
        {"45 without key type", "45", 2, -1, "", "é obrigatório o campo \"Tipo PIX\" prenchido"},
        {"45 phone without key", "45", 2, 0, "", "é obrigatório o campo \"CHAVE PIX\" prenchido"},
        {"45 with bank data and no key", "45", 2, 4, "", nullptr},
        {"TED with 45", "45", 1, 1, "a@b", nullptr},
    };
    // Counted here and compared with the table at the end: the two cases without a message make 2
    // rows, and a refused one that was stored all the same would make more.
    int gravados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novo([&](F& f) {
            banco_(f, 41);
            campo("MODALIDADE_PAGAMENTO").setAsString(QLatin1String(c.codigo));
            f.PageControl1Change(f.PageControl1);
            // The controls are enabled by hand here and below so that a combination can be entered
            // even when the form's arrangement would not offer it; what is tested is the check on
            // save.
            f.rgpBanrisulCamaraCompensacao->setEnabled(true);
            // A code of no group shows no sub-tab: its channel is the stored row's.
            const bool visivel = f.rgpBanrisulCamaraCompensacao->isVisibleTo(&f);
            // Choosing PIX for another code is refused at once, and again by the save.
            if (visivel && c.canal == 2 && QLatin1String(c.codigo) != QLatin1String("45"))
                dialogs().expect(QStringLiteral("Somente é permitido PIX para Forma de Lançamento"));
            if (c.canal >= 0 && visivel) screen::click(f.rgpBanrisulCamaraCompensacao->Buttons(c.canal));
            // With the sub-tab hidden the group cannot be clicked, so the channel's code goes into
            // the row: item 0 is 700, 1 is 018, 2 is 009.
            if (c.canal >= 0 && !visivel)
                campo("CODIGO_COMPENSACAO").setAsString(QStringList{QStringLiteral("700"), QStringLiteral("018"), QStringLiteral("009")}.at(c.canal));
            f.ckb_Banrisul_tipo_chave_pix->setEnabled(true);
            f.edt_Banrisul_chave_pix->setEnabled(true);
            f.edt_Banrisul_chave_pix->setReadOnly(false);
            w(f, "pnlBanrisulPix")->setEnabled(true);
            if (c.tipoChave >= 0) screen::click(f.ckb_Banrisul_tipo_chave_pix->Buttons(c.tipoChave));
            if (*c.chave) {
                screen::type(f.edt_Banrisul_chave_pix, QLatin1String(c.chave));
                screen::leave();
            }
            if (c.mensagem) {
                dialogs().expect(QString::fromUtf8(c.mensagem));
                screen::click(f.B_Grava);
                // Still in Insert means that the refused row was not posted and the form stays
                // open for sai.
                EXPECT_EQ(q->State(), db::DataSetState::Insert);
                EXPECT_TRUE(dialogs().allAnswered());
                EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral(".:: Opção Não Disponível ::."));
                sai(f);
            } else {
                // A saved form closes by itself, so sai is not called here.
                screen::click(f.B_Grava);
                ++gravados;
            }
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        errors.clear();
        // Also empties the message log, so that last() in the next case can only find a message of
        // that case.
        dialogs().clear();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :1"), {kTitulo}),
              QString::number(gravados));
}

TEST_F(TelaModalidade, TheSupplierUpdateIsCommitted) {
    abre();
    novo([&](F& f) {
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 2);  // DOC/TED
        substitui(w(f, "dbeCodBancoForn"), QStringLiteral("341"));
        substitui(w(f, "dbAgFornBB"), QStringLiteral("912"));
        substitui(w(f, "dbDigAgFornBB"), QStringLiteral("3"));
        substitui(w(f, "dbCcFornBB"), QStringLiteral("55012"));
        substitui(w(f, "dbDigCcFornBB"), QStringLiteral("8"));
        EXPECT_EQ(campo("BANCO_CREDITO").AsString(), QStringLiteral("Itaú Unibanco S.A."));
        // Anything but Yes changes nothing.
        dialogs().expect(QStringLiteral("no cadastro do fornecedor?"), ui::IDNO);
        screen::click(f.B_AtualizaCadForn);
        EXPECT_EQ(valor(QStringLiteral("SELECT NVL(CODIGO_BANCO, 0) FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 1")), QStringLiteral("0"));
        // Two dialogs follow one click, the question and the confirmation, and they are expected
        // in this order.
        dialogs().expect(QStringLiteral("no cadastro do fornecedor?"), ui::IDYES).expect(QStringLiteral("Dados atualizados!"));
        screen::click(f.B_AtualizaCadForn);
        // The update is finished when the click returns; an open transaction would leave it to a
        // later commit or rollback.
        EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Stored for good, although the modality itself was not saved.
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO || '|' || CODIGO_AGENCIA || '|' || DIGITO_AGENCIA || '|' || CONTA_CORRENTE_FORNECEDOR "
                                   "|| '|' || DIGITO_CONTA_CORRENTE FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 1")),
              QStringLiteral("341|912|3|55012|8"));
    // The modality form was left without saving and has no row, so the supplier's data was stored
    // independently of it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_PAGAR_MODALIDADE")), QStringLiteral("0"));
}

// The payee bank of a slip brings its bank's default bar-code type only when it changes.
TEST_F(TelaModalidade, ANewPayeeBankBringsItsDefaultBarCodeType) {
    // Both types are looked up, not written as fixed ids. A missing row would read as 0, so the
    // two asserts stop the test before it compares with nothing.
    const double padrao237 = valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND "
                                                  "CODIGO_BARRA_PADRAO = 1")).toDouble();
    const double outro237 = valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM PALUN_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND "
                                                 "CODIGO_BARRA_PADRAO = 0")).toDouble();
    ASSERT_GT(padrao237, 0);
    ASSERT_GT(outro237, 0);
    abre();
    novo([&](F& f) {
        banco_(f, 1);
        escolhe(f.dbFormaLancamento, 7);
        substitui(w(f, "dbtCodBancoFornBB"), QStringLiteral("237"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsFloat(), padrao237);
        EXPECT_EQ(f.NovoCodBanco, 237);
        // A type chosen by hand survives leaving an unchanged bank.
        substitui(w(f, "dbtTipoCodBarBB"), QString::number(outro237));
        EXPECT_EQ(w<ui::Label>(f, "lblTipoCodBarBB")->Caption(), QStringLiteral("Título de Terceiro"));
        // The same bank is typed and left again. NovoCodBanco already holds 237, so this counts as
        // no change and the type chosen by hand stays.
        substitui(w(f, "dbtCodBancoFornBB"), QStringLiteral("237"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsFloat(), outro237);
        // A bank without a default keeps the type, but becomes the bank last applied.
        substitui(w(f, "dbtCodBancoFornBB"), QStringLiteral("341"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsFloat(), outro237);
        // 341 is remembered although it brought no type; that is why the return to 237 counts as a
        // change and brings its default again.
        EXPECT_EQ(f.NovoCodBanco, 341);
        EXPECT_TRUE(w<ui::Label>(f, "lblTipoCodBarBB")->Caption().isEmpty());
        // Back to 237: its default again.
        substitui(w(f, "dbtCodBancoFornBB"), QStringLiteral("237"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsFloat(), padrao237);
        // Without a payee bank the type is refused, and the warning takes the user to the bank.
        campo("CODIGO_BANCO_FORNECEDOR").Clear();
        dialogs().expect(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
        screen::focus(w(f, "dbtTipoCodBarBB"));
        screen::leave();
        EXPECT_TRUE(w(f, "dbtCodBancoFornBB")->hasFocus());
        // Leaving the bank still empty warns once more and lets the user go on.
        dialogs().expect(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
        screen::leave();
        EXPECT_FALSE(w(f, "dbtCodBancoFornBB")->hasFocus());
        EXPECT_FALSE(w(f, "dbtTipoCodBarBB")->hasFocus());
        // The bank is filled again before the form is left, as no third warning is expected.
        campo("CODIGO_BANCO_FORNECEDOR").setAsFloat(237);
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs().allAnswered());
}

// Bradesco's file-layout tab and HSBC: the choice writes the code and arranges the sub-tab.
// A data radio group is left as any control: leaving the DDA account type proposes the document
// type and goes on to it.
TEST_F(TelaModalidade, LeavingARadioGroupRunsItsExit) {
    // DBComboBox1 belongs to the tab of the CNAB 400 layout, so the layout is changed before the
    // bank is typed.
    sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 400' WHERE CODIGO_BANCO = 237"));
    abre();
    novo([&](F& f) {
        banco_(f, 237);
        escolhe(f.DBComboBox1, 7);  // DDA
        ASSERT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("30"));
        auto* dda = w<ui::TabSheet>(f, "TabDDA");
        ASSERT_EQ(dda->pageControl()->ActivePage(), dda);
        // Emptied so that the value found after leaving can only come from the exit, not from the
        // choice of DDA.
        campo("TIPO_DOCUMENTO").Clear();
        auto* conta = w<ui::DBRadioGroup>(f, "cxDBRadioGroup10");
        screen::click(conta->Buttons(1));
        ASSERT_TRUE(conta->Buttons(1)->hasFocus());
        // Clicking a button of the group writes no document type yet; that waits until the focus
        // leaves the group.
        EXPECT_TRUE(campo("TIPO_DOCUMENTO").IsNull());
        // The focus is sent to DBEdit115 but ends in the document type group, because the exit of
        // the account type moves it on. It may sit on the group itself or on one of its buttons,
        // and both are accepted.
        screen::focus(w(f, "DBEdit115"));
        EXPECT_EQ(campo("TIPO_DOCUMENTO").AsString(), QStringLiteral("01"));
        auto* documento = w(f, "cxDBRadioGroup18");
        EXPECT_TRUE(documento == QApplication::focusWidget() || documento->isAncestorOf(QApplication::focusWidget()));
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TelaModalidade, BradescoAndHsbcChoicesArrangeTheirSubTabs) {
    sql(QStringLiteral("UPDATE PALUN_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 400' WHERE CODIGO_BANCO = 237"));
    abre();
    novo([&](F& f) {
        banco_(f, 237);
        ASSERT_TRUE(abaVisivel(f, "TabBradesco"));
        // Item 2 of the list writes 03, item 4 further down 07; the list's position and the code
        // are not the same number.
        escolhe(f.DBComboBox1, 2);  // DOC
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("03"));
        auto* doc = w<ui::TabSheet>(f, "TabSheet_doc");
        EXPECT_EQ(doc->pageControl()->ActivePage(), doc);
        EXPECT_EQ(doc->Caption(), QStringLiteral("DOC - Documento de Ordem de Crédito"));
        EXPECT_FALSE(abaVisivel(f, "TabSheet_cc"));
        auto* tipo = w<ui::DBRadioGroup>(f, "AdrockRadioGroup2");
        screen::click(tipo->Buttons(1));  // D (Mesma Titularidade)
        // Type D swaps the two groups: AdrockRadioGroup3 goes and AdrockRadioGroup4 comes. The
        // later TED choice must bring the first one back.
        EXPECT_TRUE(w(f, "AdrockRadioGroup3")->isHidden());
        EXPECT_FALSE(w(f, "AdrockRadioGroup4")->isHidden());
        // TED CIP on a new row: "C" as DOC/TED type, the amount read-only.
        escolhe(f.DBComboBox1, 4);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("07"));
        EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), QStringLiteral("C"));
        EXPECT_TRUE(w<ui::DBEdit>(f, "DBEdit1")->ReadOnly());
        EXPECT_FALSE(w(f, "AdrockRadioGroup3")->isHidden());
        screen::snapshot(&f, QStringLiteral("modalidade_bradesco_ted"));
        sai(f);
    });
    novo([&](F& f) {
        banco_(f, 399);
        escolhe(f.DBComboBox2, 6);  // slips of HSBC
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("30"));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 399);
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("1"));
        EXPECT_EQ(w<ui::Label>(f, "Label21")->Caption(), QStringLiteral("HSBC Bank Brasil S.A."));
        // Slips of other banks empty a bank 399 the earlier choice put there.
        escolhe(f.DBComboBox2, 7);
        EXPECT_TRUE(campo("CODIGO_BANCO_FORNECEDOR").IsNull());
        // Federal taxes: the social-security items shown, the purpose read-only.
        escolhe(f.DBComboBox2, 5);
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("95"));
        EXPECT_FALSE(w(f, "DBEdit11")->isHidden());
        EXPECT_TRUE(w<ui::DBRadioGroup>(f, "AdrockDBRadioGroup12")->ReadOnly());
        EXPECT_TRUE(w<ui::DBEdit>(f, "DBEdit8")->ReadOnly());
        screen::snapshot(&f, QStringLiteral("modalidade_hsbc_34"));
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A new row's payee keeps the person type of its number when the clerk changes the payment form:
// a CNPJ stays a legal person, a CPF a natural one.
TEST_F(TelaModalidade, ThePaymentFormLeavesThePayeesPersonTypeAsItsNumberSays) {
    struct Caso {
        const char* nome;
        int banco;
        const char* lista;
        int item;
    };
    const Caso casos[] = {{"Banco do Brasil", 1, "dbFormaLancamento", 1},   {"Bradesco", 237, "DBCBFormaLancamentoBradesco", 1},
                          {"Itaú", 341, "dbFormaLancamentoItau", 1},     {"Real", 356, "dbFormaLancamentoReal", 1},
                          {"Unibanco", 409, "dbFormaLancamentoUnb", 1},   {"Citibank", 745, "dbFormaLancamentoCtb", 1}};
    abre();
    for (const char* numero : {"20304050000170", "52998224725"}) {
        // The length tells the kind of number: 14 digits are a CNPJ, hence J, and the 11 of a CPF
        // give F.
        const QString esperado = QLatin1String(numero).size() == 14 ? QStringLiteral("J") : QStringLiteral("F");
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " " + numero);
            novo([&](F& f) {
                banco_(f, c.banco);
                // The number is in the row before the list is touched, since the test is whether
                // the choice overwrites the person type that goes with it.
                campo("CNPJ_CPF_FAVORECIDO").setAsString(QLatin1String(numero));
                // Item 0 first and then another one, so that the payment form really changes on a
                // row that already has one.
                escolhe(w<ui::ComboBox>(f, c.lista), 0);
                escolhe(w<ui::ComboBox>(f, c.lista), c.item);
                EXPECT_EQ(campo("TIPO_PESSOA_FAVORECIDO").AsString(), esperado);
                if (c.banco == 1) screen::snapshot(&f, QStringLiteral("modalidade_credito_em_conta_bb"));
                sai(f);
            });
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A credit in account: every label of the payee's account sits just left of its own edit, on its
// row, and the bank's search button beside the bank's code.
TEST_F(TelaModalidade, TheAccountLabelsSitBesideTheirEdits) {
    struct Caso {
        int banco;
        const char* codigoBanco;
        const char* pesquisa;
        const char* edits[4];
    };
    const Caso casos[] = {
        {1, "dbeCodBancoForn", "psqBancoBB1", {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"}},
        {33, "dbeCodBancoFornSantander", "psqBancoSantander1",
         {"dbAgFornSantander", "dbDigAgFornSantander", "dbCcFornSantander", "dbDigCcFornSantander"}},
        {237, "dbeCodBancoFornBradesco", "psqBancoBradesco",
         {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco"}},
        {341, "dbeCodBancoFornItau", "psqBancoItau1", {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau"}},
    };
    const char* rotulos[] = {"Agência", "Dígito", "Conta", "Dígito"};
    // The rectangle of a widget in the form's coordinates. The labels and edits can have different
    // parents, so their own positions could not be compared.
    auto caixa = [](QWidget* w, QWidget* f) { return QRect(w->mapTo(f, QPoint(0, 0)), w->size()); };
    abre();
    novo([&](F& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.banco);
            banco_(f, c.banco);
            // Positions are measured from here on, so the layout has to be finished first.
            screen::settle();
            QWidget* banco = w(f, c.codigoBanco);
            ASSERT_TRUE(banco->isVisible());
            EXPECT_LE(caixa(w(f, c.pesquisa), &f).left() - caixa(banco, &f).right(), 12);
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(c.edits[i]);
                const QRect e = caixa(w(f, c.edits[i]), &f);
                // The nearest visible label to the left on the edit's row.
                const ui::Label* vizinho = nullptr;
                // Starts at the largest int so that the first label that fits is taken; later ones
                // win only when they are nearer.
                int distancia = INT_MAX;
                for (ui::Label* l : f.findChildren<ui::Label*>()) {
                    if (!l->isVisible()) continue;
                    const QRect r = caixa(l, &f);
                    // A label qualifies when it ends at or before the edit's left edge and its
                    // middle lies between the edit's top and bottom. With an edit at 200, labels
                    // ending at 120 and 190 are 80 and 10 away, and the second is kept.
                    if (r.right() > e.left() || r.center().y() < e.top() || r.center().y() > e.bottom()) continue;
                    if (e.left() - r.right() < distancia) {
                        distancia = e.left() - r.right();
                        vizinho = l;
                    }
                }
                // The branch and the account with their digits are one row.
                EXPECT_EQ(e.center().y(), caixa(w(f, c.edits[0]), &f).center().y());
                ASSERT_NE(vizinho, nullptr);
                EXPECT_EQ(vizinho->Caption(), QString::fromUtf8(rotulos[i]));
                // The nearest label may still be far off; more than 16 pixels would mean that it
                // is not beside the edit.
                EXPECT_LE(distancia, 16);
            }
        }
        screen::snapshot(&f, QStringLiteral("modalidade_credito_em_conta"));
        sai(f);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
