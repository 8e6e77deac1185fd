// The invoice detail shown from the list: Novo and Altera, the editing state by situation,
// the header lookups, the tab change, save and new, and the close question.
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Menus.h"

namespace {

using testing_detalhe::DetalheNotaEntrada;

// Selects the edit's text and types over it.
void digita(ui::Edit* edit, const QString& texto) {
    // The focus has to be real, because the tests go on to leave the edit and expect its exit
    // check to run. ASSERT_TRUE returns from this helper alone, not from the test that called it,
    // which is also why the helper returns void.
    ASSERT_TRUE(screen::focus(edit));
    edit->selectAll();
    screen::type(edit, texto);
}

}  // namespace

namespace testing_detalhe {
// A member of the shared fixture, so its definition has to sit in the fixture's own namespace and
// not in the anonymous one. It reads the table, so a remark typed but not yet saved does not show,
// and a null remark comes back as empty text.
QString DetalheNotaEntrada::textoGravado(double sequencial) {
    return db::selectValue(banco->conn(),
                           QStringLiteral("SELECT observacoes FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"),
                           {sequencial})
        .toString();
}
}  // namespace testing_detalhe

namespace {

// A new invoice is the one case where company and category can be chosen; the next test checks
// that both are locked on an existing one.
TEST_F(DetalheNotaEntrada, NovoShowsTheDetailOnANewRowWithTheCompanyAndCategoryOpen) {
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_EQ(nota().State(), db::DataSetState::Insert);
        // auxT tells the two ways in apart: 0 for a new invoice, 1 for an existing one.
        EXPECT_EQ(d.auxT, 0);
        EXPECT_TRUE(d.V_Carrega_CPF_CNPJ);
        EXPECT_TRUE(d.DBEdit5->isEnabled());
        EXPECT_TRUE(d.b_empresa->isEnabled());
        EXPECT_TRUE(d.DBEdit28->isEnabled());
        EXPECT_TRUE(d.b_categoria->isEnabled());
        EXPECT_FALSE(d.DBEdit4->ReadOnly());
        EXPECT_EQ(d.b_conferir_nota->Caption(), QStringLiteral("&Fechar Nota"));
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheetItens);
        EXPECT_EQ(d.DBEdit5->Text(), nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString());
        // Nothing typed yet: Sair leaves without asking.
        screen::click(d.B_Sair);
        EXPECT_FALSE(d.isVisible());
    });
    // Leaving has to end the insert as well, otherwise the list would be left on a half-made row.
    EXPECT_EQ(nota().State(), db::DataSetState::Browse);
}

TEST_F(DetalheNotaEntrada, AlteraShowsTheCurrentInvoiceWithItsIdentityKept) {
    abreLista();
    const double seq = notaGravada(1956);
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_EQ(nota().State(), db::DataSetState::Edit);
        EXPECT_EQ(d.auxT, 1);
        // The number as it was on opening. The audit line written when an invoice is renumbered
        // quotes the old number next to the new one.
        EXPECT_EQ(d.numero_antigo, 1956);
        EXPECT_EQ(d.DBEdit4->Text(), QStringLiteral("1956"));
        EXPECT_FALSE(d.DBEdit5->isEnabled());
        EXPECT_FALSE(d.DBEdit28->isEnabled());
        EXPECT_EQ(d.DBEdit28->Color(), ui::clMenu);
        EXPECT_FALSE(d.DBEdit31->isEnabled() && d.DBEdit4->isEnabled());
        // The company is chosen only on a new invoice: its search does nothing here.
        d.b_empresa->Click();
        EXPECT_EQ(nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 1);
        EXPECT_EQ(d.DBText5->text(), QStringLiteral("Frigorífico Vale do Paranapanema Ltda"));
        EXPECT_EQ(d.DBText1->text(), QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda"));
        screen::click(d.B_Sair);
    });
    // The list must still stand on the invoice that was opened.
    EXPECT_EQ(nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), seq);
}

// One case of the lock test: the stored situation, whether the screen is read-only, and the
// caption of the close button with its '&' shortcut mark.
struct CasoSituacao {
    const char* situacao;
    bool travada;
    const char* botaoFechar;
};

// Adds the parameter to the usual fixture, which TEST_P needs for GetParam.
class SituacaoDaNota : public DetalheNotaEntrada, public ::testing::WithParamInterface<CasoSituacao> {};

// Runs once per row of the table below. Most checks follow travada, but the protocol and save
// buttons depend on the situation itself, because locked situations differ among themselves there.
TEST_P(SituacaoDaNota, LocksTheScreenOnlyForClosedCancelledDeniedAndAnalysis) {
    const CasoSituacao caso = GetParam();
    const QString sit = QString::fromLatin1(caso.situacao);
    const double seq = notaGravada(1956, sit);
    abreLista();
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_EQ(d.DBEdit4->ReadOnly(), caso.travada);
        EXPECT_EQ(d.DBEdit_ChaveAcessoNFe->ReadOnly(), caso.travada);
        EXPECT_EQ(d.pnTopoEsquerdo->isEnabled(), !caso.travada);
        EXPECT_EQ(d.b_fornecedor->isEnabled(), !caso.travada);
        EXPECT_EQ(d.edtPesq->ReadOnly(), caso.travada);
        EXPECT_EQ(d.b_conferir_nota->Caption(), QString::fromLatin1(caso.botaoFechar));
        // The menu item has the button's text without the shortcut mark: "&Fechar Nota" becomes
        // "Fechar Nota".
        EXPECT_EQ(d.FecharNota1->Caption(), QString::fromLatin1(caso.botaoFechar).remove(QLatin1Char('&')));
        // Locked is not enough for the protocol: 'C', 'R' and 'O' are locked too, yet only the
        // closed 'F' enables it.
        EXPECT_EQ(d.btnProtocolo->isEnabled(), sit == QLatin1String("F"));
        // Saving is disabled in analysis alone. 'F', 'C' and 'R' lock the fields but leave the
        // button enabled.
        EXPECT_EQ(d.B_Grava->isEnabled(), sit != QLatin1String("O"));
        // A locked invoice takes no new or deleted item and no typed total or remark; its items can still be looked at.
        EXPECT_EQ(d.b_add_item->isEnabled(), !caso.travada);
        EXPECT_EQ(d.b_exclui_item->isEnabled(), !caso.travada);
        EXPECT_TRUE(d.b_modifica_item->isEnabled());
        EXPECT_EQ(d.DBEdit7->isEnabled(), !caso.travada);
        EXPECT_EQ(d.DBMemo1->isEnabled(), !caso.travada);
        // Of the eight situations, 'D' is the one that asks before leaving, so the answer is
        // queued for that case only.
        if (sit == QLatin1String("D"))
            dialogs().expect(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), ui::mrYes);
        screen::click(d.B_Sair);
    });
}

// 'O' is the odd row: locked like 'F', 'C' and 'R', but its button still says close and not
// reopen. The last argument names each case by its situation letter, so the letters must stay
// unique.
INSTANTIATE_TEST_SUITE_P(Situations, SituacaoDaNota,
                         ::testing::Values(CasoSituacao{"A", false, "&Fechar Nota"}, CasoSituacao{"D", false, "&Fechar Nota"},
                                           CasoSituacao{"V", false, "&Fechar Nota"}, CasoSituacao{"L", false, "&Fechar Nota"},
                                           CasoSituacao{"F", true, "&Reabrir Nota"}, CasoSituacao{"C", true, "&Reabrir Nota"},
                                           CasoSituacao{"R", true, "&Reabrir Nota"}, CasoSituacao{"O", true, "&Fechar Nota"}),
                         [](const auto& info) { return std::string(info.param.situacao); });

// The order of the three shows is the point. The analysis invoice disables the groups, the
// reception's must get back all but the purchase orders, and the plain one must get those back
// too. Opening them in another order would not reveal a lock left over from the previous show.
TEST_F(DetalheNotaEntrada, AShowAfterAnAnalysisGivesBackTheGroupsAndKeepsTheReceptionsLock) {
    const double analise = notaGravada(1961, QStringLiteral("O"));
    const double recepcao = notaGravada(1962);
    // The origin is set afterwards by SQL; 'R' marks the invoice as typed from a reception.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET origem = 'R' WHERE sequencial_nota_entrada = :1"),
                {recepcao});
    const double aberta = notaGravada(1963);
    abreLista();
    posiciona(analise);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_FALSE(d.GroupBox1->isEnabled());
        screen::click(d.B_Sair);
    });
    // An invoice typed from a reception takes no purchase orders here.
    posiciona(recepcao);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_FALSE(d.GroupBox1->isEnabled());
        // This group being enabled shows that the analysis lock was lifted, so the disabled
        // GroupBox1 above comes from the reception's own rule.
        EXPECT_TRUE(d.GroupBoxSituacao->isEnabled());
        screen::click(d.B_Sair);
    });
    posiciona(aberta);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        EXPECT_TRUE(d.GroupBox1->isEnabled());
        screen::click(d.B_Sair);
    });
}

TEST_F(DetalheNotaEntrada, AnUnknownCompanyIsRefusedClearedAndKeepsTheFocusAKnownOneFillsItsName) {
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        dialogs().expect(QStringLiteral("Empresa não permitida ou não cadastrada!"));
        // No company 77 is registered, so leaving the edit runs the check that refuses it.
        digita(d.DBEdit5, QStringLiteral("77"));
        screen::leave();
        EXPECT_EQ(dialogs().messages().last().type, ui::mtError);
        EXPECT_TRUE(d.DBEdit5->hasFocus());
        // The refused code is also cleared from the dataset, so it cannot be saved by a later
        // step.
        EXPECT_TRUE(nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).IsNull());

        digita(d.DBEdit5, QStringLiteral("2"));
        screen::leave();
        EXPECT_FALSE(d.DBEdit5->hasFocus());
        // An accepted code brings the company's name and state into the row along with it.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString(),
                  QStringLiteral("Frigovale Alimentos do Mato Grosso do Sul S.A."));
        EXPECT_EQ(nota().FieldByName(QStringLiteral("UF_EMPRESA")).AsString(), QStringLiteral("MS"));
        // The company typed above counts as a change, so leaving asks; answering no discards the
        // new row.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

TEST_F(DetalheNotaEntrada, F3OnTheCurrencyOpensTheSearchAndTheChoiceFillsTheDescription) {
    abreLista();
    novo([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The callback is registered before F3 and runs while the search window is open. The cast
        // relies on the name given here, which must belong to a TF_PesquisaGlobal.
        modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal&>(f);
            EXPECT_FALSE(p.Panel1->isVisible());  // no typed search
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 2));
            screen::click(p.B_OK);
        });
        // F3 goes to whichever control has the focus, hence the assert before the key press.
        ASSERT_TRUE(screen::focus(d.DBEdit31));
        screen::press(Qt::Key_F3);
        EXPECT_EQ(nota().FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger(), 2);
        // The expected description is looked up from the table for code 2, so the test does not
        // depend on the wording of the seeded currency.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("DESCRICAO_INDICE")).AsString(),
                  BuscaCampo(QStringLiteral("palun_fin.indice"), QStringLiteral("descricao"), QStringLiteral("codigo_indice"),
                             {}, 2).toString());
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

TEST_F(DetalheNotaEntrada, EnteringTheFinancialTabSavesTheHeaderUnlessTheInvoiceIsClosed) {
    abreLista();
    const double seq = notaGravada(1956);
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        screen::type(d.DBMemo1, QStringLiteral("frete a conferir"));
        // Leaving the memo hands the typed text to the dataset before the tab changes.
        screen::leave();
        d.PageControl1->setCurrentWidget(d.TabSheetCusto);  // as the user's click on the tab
        EXPECT_EQ(textoGravado(seq), QStringLiteral("frete a conferir"));
        // The save must put the dataset back in edit, so that the user can go on typing after the
        // tab change.
        EXPECT_EQ(nota().State(), db::DataSetState::Edit);
        // No question is expected here, because the tab change has already stored the remark.
        screen::click(d.B_Sair);
    });

    const double fechada = notaGravada(1960, QStringLiteral("F"));
    posiciona(fechada);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // The memo is disabled on a closed invoice, so the change is made directly on the field.
        nota().FieldByName(QStringLiteral("OBSERVACOES")).setValue(QStringLiteral("não grava"));
        d.PageControl1->setCurrentWidget(d.TabSheetCusto);
        EXPECT_TRUE(textoGravado(fechada).isEmpty());
        // The change was not stored and is still pending, which is why this exit asks while the
        // one above did not.
        dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

TEST_F(DetalheNotaEntrada, TheItemsAndFinancialTabsRunTheServersGenerationWhenConfigured) {
    // Both settings are in place before the list and the detail are opened.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun.config_palun SET gerar_item_entrada = 1, "
                                              "data_sistema_custo_ne = TO_DATE('01/01/2020','DD/MM/YYYY')"), {});
    abreLista();
    const double seq = notaGravada(1956);
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // Moves off the items tab first, because selecting the page that is already active would
        // raise no tab change.
        d.PageControl1->setCurrentWidget(d.TabSheetFrete);
        d.PageControl1->setCurrentWidget(d.TabSheetItens);  // no items: the header is saved, the server asked for them
        EXPECT_EQ(nota().State(), db::DataSetState::Edit);
        d.PageControl1->setCurrentWidget(d.TabSheetCusto);
        EXPECT_TRUE(d.GrCusto->Visible());
        screen::click(d.B_Sair);
    });
    // The server's work leaves nothing on the screen to compare, so the test checks that no error
    // was collected and prints those found if it fails.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetalheNotaEntrada, SavingAChangedNumberWritesOneAuditLineAndClosesTheForm) {
    // The renumbering line expected below is written even with this setting at 0.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun.config_palun SET ativa_log_auditoria = 0"), {});
    abreLista();
    const double seq = notaGravada(1956);
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        // On an existing invoice the number edit is locked; the rules of the header may still renumber it.
        EXPECT_FALSE(d.DBEdit4->isEnabled());
        nota().FieldByName(QStringLiteral("NOTA_ENTRADA")).setValue(1999);
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT nota_entrada FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}),
              1999);
    // The pattern fixes the old number, the new one and the start of the user's part; the final %
    // accepts whatever follows it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.log_palun WHERE form = 'F_Nota_Entrada_Detalhe' AND action = "
                                   "'update' AND observacao LIKE '(Alteração) Numero Antigo da Nota: 1956 - Numero Novo da "
                                   "Nota: 1999 - Usuário: COMPRAS%'")),
              1);

    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) { screen::click(d.B_Grava); });
    // The second save changed nothing, so the count stays at 1. This query filters by form alone
    // and would also catch a line with other wording.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun.log_palun WHERE form = 'F_Nota_Entrada_Detalhe'")), 1);
}

TEST_F(DetalheNotaEntrada, NovoInTheDetailSavesTheInvoiceAndStartsAnother) {
    abreLista();
    const double seq = notaGravada(1956);
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        screen::type(d.DBMemo1, QStringLiteral("conferida"));
        // The button does two things in one click: it stores the open invoice and then starts a
        // new row in the same form, without closing it.
        screen::click(d.B_Novo);
        EXPECT_EQ(nota().State(), db::DataSetState::Insert);
        EXPECT_EQ(d.auxT, 0);
        EXPECT_TRUE(d.DBEdit28->isEnabled());
        // The normal window colour shows that the company edit was unlocked again after the
        // existing invoice.
        EXPECT_EQ(d.DBEdit5->Color(), ui::clWindow);
        screen::click(d.B_Sair);  // the new one is untouched: no question
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(textoGravado(seq), QStringLiteral("conferida"));
}

TEST_F(DetalheNotaEntrada, TheCloseQuestionKeepsTheFormOnCancelAndDiscardsOnNo) {
    abreLista();
    const double seq = notaGravada(1956);
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        screen::type(d.DBMemo1, QStringLiteral("rascunho"));
        // The same question is answered twice. Cancel must keep both the form and the pending
        // edit, or the second exit would have nothing left to ask.
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrCancel);
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(nota().State(), db::DataSetState::Edit);
        dialogs().expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        screen::click(d.B_Sair);
    });
    // Answering no must leave the table untouched and the list on the same invoice.
    EXPECT_TRUE(textoGravado(seq).isEmpty());
    EXPECT_EQ(nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), seq);
}

TEST_F(DetalheNotaEntrada, Screenshots) {
    abreLista();
    posiciona(notaGravada(1956));
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        screen::snapshot(&d, QStringLiteral("nota_entrada_detalhe"));
        screen::click(d.B_Sair);
    });
    // An electricity bill: the lower tabs are shown.
    const double energia = notaGravada(1957);
    // The stored invoice is turned into an electricity bill by its category, document model and
    // kind before it is opened, since the detail shows its tabs by what it reads then.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET sequencial_categoria_entrada = 6, "
                                              "id_modelo_documento_efd = 5, especie = 'NFCEE' WHERE sequencial_nota_entrada = :1"),
                {energia});
    posiciona(energia);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.PageControl1->setActivePage(d.TabSheetCusto);
        d.PageControl2->setActivePage(d.tbsEnergia);
        screen::settle();
        screen::snapshot(&d, QStringLiteral("nota_entrada_detalhe_energia"));
        // The question is queued only if showing the bill has changed the record, so the exit
        // works in both cases.
        if (d.MainTable && RegistroAlterado(d.MainTable)) dialogs().expect(QStringLiteral("Dados alterados"), ui::mrNo);
        screen::click(d.B_Sair);
    });
}

}  // namespace

namespace {

// The purchase-order requester: shown with the approval workflow for categories without
// mandatory orders; an inactive entity is refused, and the save asks for one.
class SolicitanteDaNota : public DetalheNotaEntrada {
protected:
    // The base setup runs first because these statements need its database. They add an active
    // workflow, lift the mandatory order from category 3, and tie the COMPRAS employee to entity
    // 1, so that the test can make the requester inactive by switching that entity off.
    void SetUp() override {
        DetalheNotaEntrada::SetUp();
        db::execSql(banco->conn(), QStringLiteral("INSERT INTO palun_ger.grupo_workflow (id_grupo_workflow, id_tabela_base, ativo) "
                                                  "VALUES (1, 1, 1)"), {});
        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET obrigatorio_ordem_compra = 0 "
                                                  "WHERE sequencial_categoria_entrada = 3"), {});
        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_rh.funcionario SET id_entidade = 1 WHERE username = 'COMPRAS'"), {});
    }
    // The employee code is read from the table instead of fixed here. The test types it as text
    // and later compares it as a number.
    db::Variant funcionario() {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT codigo_funcionario FROM palun_rh.funcionario WHERE username = 'COMPRAS'"));
    }
};

TEST_F(SolicitanteDaNota, TheSaveAsksForTheRequesterAndAnInactiveOneIsRefused) {
    abreLista();
    const double seq = notaGravada(1970);
    posiciona(seq);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        ASSERT_TRUE(d.panel_Solicitante->isVisibleTo(&d));
        // No requester has been entered yet, so the save stops, keeps the form open, returns to
        // the first page and puts the focus on the missing field.
        dialogs().expect(QStringLiteral("Informe o solicitante da ordem de compra!"));
        screen::click(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.DBEdit11->hasFocus());
        EXPECT_EQ(d.PageControl1->ActivePageIndex(), 0);

        // The employee becomes inactive through the entity tied to it in SetUp; the employee's own
        // row is not touched.
        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 1"), {});
        dialogs().expect(QStringLiteral("Atenção! Esse Solicitante encontra-se inativado no Sistema."));
        screen::type(d.DBEdit11, funcionario().toString());
        screen::leave();
        EXPECT_TRUE(d.DBEdit11->hasFocus());
        // The name is filled in even though the requester is refused; what the refusal does is
        // hold the focus on the edit.
        EXPECT_EQ(nota().FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Mariana Souza Lima"));

        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_ven.entidade SET ativa = 1 WHERE id_entidade = 1"), {});
        // The code typed earlier is still in the edit, so once the entity is active again the save
        // goes through without typing it again.
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT codigo_funcionario FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = :1"), {seq}),
              funcionario().toInt());
}

// The same reception, 501, is tried on two invoices: the one that already holds it and another
// one.
TEST_F(DetalheNotaEntrada, AReceptionOfAnotherInvoiceIsRefusedAndKeptOnItsOwn) {
    const db::Variant entidade = db::selectValue(
        banco->conn(), QStringLiteral("SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1"));
    // The reception's own number, 8801, differs from both invoices, 1980 and 1981. The link
    // between it and the first one is the reception id set below.
    db::execSql(banco->conn(), QStringLiteral("INSERT INTO palun_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, "
                                              "id_entidade, numero_nota_entrada, serie) VALUES (501, 1, :1, 8801, '1')"),
                {entidade});
    const double dona = notaGravada(1980);
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET id_recepcao_produto = 501 "
                                              "WHERE sequencial_nota_entrada = :1"), {dona});
    abreLista();
    posiciona(dona);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        d.DBEdit16Exit(d.DBEdit16);  // unchanged on its own invoice: accepted
        EXPECT_EQ(nota().FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).AsInteger(), 501);
        screen::click(d.B_Sair);
    });
    const double outra = notaGravada(1981);
    posiciona(outra);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        nota().FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).setValue(501);
        dialogs().expect(QStringLiteral("Recepção do Produto não informada no Sistema!"));
        // The exit handler warns, clears the field and then aborts with EAbort, which stops
        // whatever called it. It is called directly so that the exception reaches the test.
        EXPECT_THROW(d.DBEdit16Exit(d.DBEdit16), core::EAbort);
        EXPECT_EQ(dialogs().messages().last().type, ui::mtWarning);
        EXPECT_TRUE(nota().FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).IsNull());
        // The refused id was cleared, so the field is back to null as it was on opening and
        // leaving asks nothing.
        screen::click(d.B_Sair);
    });
}

}  // namespace
