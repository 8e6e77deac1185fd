// The purchase-invoice list: opening, the search panel and the hand-over of a new invoice.
#include "test_nota_entrada_lista_fixture.h"

#include "frame/forms/U_FiltroGlobal.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace testing_entry {
namespace {

// Drives the invoice list form through its own controls and reads the outcome back from q(), the
// dataset behind the list. The usual path is to store rows with notaGravada, open the form with
// abreLista, set the search panel, click btnLocaliza and check the rows in q(). Rows go in before
// abreLista because opening already runs a search. An expected dialog is registered before the
// action that raises it. The last test goes through the separate filter dialog instead of the
// search panel.
TEST_F(ListaNotasEntrada, OpensWithTheScreensDefaultsAndTheSupplyFlag) {
    notaGravada(9001, 501, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1));
    // Dated inside the default period, so its closed situation "F" is what keeps it out of the
    // opening result.
    notaGravada(9002, 502, QStringLiteral("F"), core::TDateTime::fromParts(2026, 3, 2));
    abreLista();
    EXPECT_EQ(lista->Caption(), QStringLiteral("Notas Entrada"));
    // The opening period is 60 days long: 23 days left in January, 28 in February and 9 in March.
    EXPECT_EQ(lista->DataInicialEd->Date(), QDate(2026, 1, 8));
    EXPECT_EQ(lista->DataFinalEd->Date(), QDate(2026, 3, 9));
    EXPECT_EQ(lista->Combo_Empresa->KeyValue().toInt(), 1);
    EXPECT_EQ(lista->CkbAbertas->Caption(), QStringLiteral("* Abertas"));
    EXPECT_EQ(lista->CkbDivergentes->FontColor(), ui::clRed);
    // Closed invoices are not ticked at show.
    ASSERT_TRUE(q().Active());
    EXPECT_EQ(q().RecordCount(), 1);
    EXPECT_EQ(q().FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), 501);
    EXPECT_EQ(q().FieldByName(QStringLiteral("DESC_SITUACAO")).AsString(), QStringLiteral("ABERTA"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("NOME_CLIENTE_FORNECEDOR")).AsString(),
              QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda"));
    // The flag is database state tied to the form's lifetime: 1 while the form exists, 0 once it
    // is destroyed. The reset has to stand between the two reads.
    EXPECT_EQ(texto(QStringLiteral("select palun_mat.pkg_nota_entrada.get_nota_suprimento from dual")), QStringLiteral("1"));
    lista.reset();
    EXPECT_EQ(texto(QStringLiteral("select palun_mat.pkg_nota_entrada.get_nota_suprimento from dual")), QStringLiteral("0"));
}

// The situation of an invoice with a note of its own reads in words, as every other row's does
// (demo note 9005: issued by the supplier, authorised).
TEST_F(ListaNotasEntrada, AnInvoiceWithANoteShowsItsSituationInWords) {
    notaGravada(9003, 503, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 3));
    // The link is made before the list opens, so the opening search reads it. The row keeps
    // situation "A", which would otherwise read "ABERTA" as in the test above.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 9005 WHERE sequencial_nota_entrada = 9003"));
    abreLista();
    ASSERT_TRUE(q().Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 9003));
    EXPECT_EQ(q().FieldByName(QStringLiteral("DESC_SITUACAO")).AsString(), QStringLiteral("Autorizada"));
}

// The list's column and the invoice's own situation line spell every situation alike.
TEST_F(ListaNotasEntrada, TheListAndTheInvoiceSpellEachSituationAlike) {
    const struct {
        int sequencial;
        const char* situacao;
        const char* texto;
    } casos[] = {{9001, "A", "ABERTA"},    {9002, "D", "DIVERGÊNCIAS"}, {9003, "V", "ADVERTÊNCIAS"}, {9004, "C", "CANCELADA"},
                 {9005, "R", "DENEGADA"},  {9006, "O", "AG. ANÁLISE"},  {9007, "L", "ANALISADO"},    {9008, "F", "FECHADA"}};
    // The document number follows from the key: 9001 gives 600 + 9001 - 9000 = 601, and 9008 gives
    // 608.
    for (const auto& c : casos)
        notaGravada(c.sequencial, 600 + c.sequencial - 9000, QLatin1String(c.situacao), core::TDateTime::fromParts(2026, 3, 1));
    abreLista();
    // A click toggles the box, so one that is already ticked must be skipped or it would be
    // cleared. The other five situations have to appear without any click here.
    for (ui::CheckBox* caixa : {lista->CkbFechadas, lista->CkbCanceladas, lista->CkbDenegadas})
        if (!caixa->Checked()) screen::click(caixa);
    screen::click(lista->btnLocaliza);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        // Moves the dataset to the row that the two checks below read. If the row is absent the
        // assertion ends the whole test, so no other row's text is compared by mistake.
        ASSERT_TRUE(q().Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), c.sequencial));
        EXPECT_EQ(q().FieldByName(QStringLiteral("DESC_SITUACAO")).AsString(), QString::fromUtf8(c.texto));
        EXPECT_EQ(q().FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString(), QString::fromUtf8(c.texto));
    }
}

TEST_F(ListaNotasEntrada, ASwitchedOffConfigurationClosesTheScreen) {
    sql(QStringLiteral("UPDATE palun.config_palun SET ativa_nota_entrada_unificada = 0"));
    // Registered first because the message comes up while the form is being created. The text is a
    // part of the message: it ends in "tela!", while the full message checked below runs on to
    // "Sistema!" with a closing quote and a space.
    dialogs().expect(QStringLiteral("É necessário configurar o sistema para ativar a utilização da tela!"));
    lista.reset(ui::CreateForm<TF_Nota_Entrada_Novo>());
    EXPECT_FALSE(lista->vAtivaCadNotaEntrada);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().messages()[0].type, ui::mtError);
    EXPECT_TRUE(dialogs().messages()[0].text.endsWith(QStringLiteral("Sistema!\" ")));
}

TEST_F(ListaNotasEntrada, AnAccessKeyFindsTheInvoiceOutsideThePeriodAndTheSituation) {
    // An NF-e access key has 44 digits, the last being a check digit over the 43 given here. They
    // carry 2501 for January 2025 and 000000777 for the number, in line with the invoice stored
    // below.
    const QString chave = chaveComDigito(QStringLiteral("3525012030405000017055001000000777100000012"));
    // Hidden twice over from an ordinary search: it is closed, and its date is almost a year
    // before the default period starts.
    notaGravada(9001, 777, QStringLiteral("F"), core::TDateTime::fromParts(2025, 1, 10), chave);
    notaGravada(9002, 778, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1));
    abreLista();
    EXPECT_EQ(q().RecordCount(), 1);
    lista->ComboCampo->setItemIndex(1);
    // The handler is called by hand because the drop-down is never really opened. It sets the
    // operator that suits the chosen field, here "=" and for the issuer's name "Contendo".
    lista->ComboCampoCloseUp(lista->ComboCampo);
    EXPECT_EQ(lista->ComboOperador->Text(), QStringLiteral("="));
    // Typed with the mask's punctuation: only the digits are searched.
    lista->Word_Search->setText(chave.left(2) + QStringLiteral("-") + chave.mid(2, 4) + QStringLiteral(".") + chave.mid(6));
    // The situation box and the date are already disabled once the key is in the text, before any
    // search runs.
    EXPECT_FALSE(lista->CkbAbertas->isEnabled());
    EXPECT_FALSE(lista->DataInicialEd->isEnabled());
    screen::click(lista->btnLocaliza);
    // The count was 1 before the search as well, with 9002 as the row. The key of the row, checked
    // next, shows that the result changed.
    ASSERT_EQ(q().RecordCount(), 1);
    EXPECT_EQ(q().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger(), 9001);
    // The key was bound, not written into the text.
    EXPECT_FALSE(q().SQL().Text().contains(chave));
}

TEST_F(ListaNotasEntrada, ATextWithQuotesIsSearchedLiterally) {
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) "
                       "VALUES (900, 'EMBALAGENS D''ÁVILA LTDA', 'J', '11444777000161', 1)"));
    sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, uf) "
                       "VALUES (900, 900, 'EMBALAGENS D''ÁVILA LTDA', '11444777000161', 'SP')"));
    notaGravada(9001, 801, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1), {}, 900);
    notaGravada(9002, 802, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 2));
    abreLista();
    lista->ComboCampo->setItemIndex(4);
    lista->ComboCampoCloseUp(lista->ComboCampo);
    EXPECT_EQ(lista->ComboOperador->Text(), QStringLiteral("Contendo"));
    struct Caso {
        const char* digitado;
        int linhas;
    };
    // The first text matches the apostrophe and accent in D'ÁVILA. The second gives no rows
    // because it is compared as plain text and its OR never becomes a condition. The lone quote
    // finds the one name that contains it.
    for (const Caso& c : {Caso{"d'ávila", 1}, Caso{"X' OR '1'='1", 0}, Caso{"'", 1}}) {
        SCOPED_TRACE(testing::Message() << c.digitado);
        screen::type(lista->Word_Search, QString::fromUtf8(c.digitado));
        screen::click(lista->btnLocaliza);
        EXPECT_EQ(q().RecordCount(), c.linhas) << c.digitado;
        // Empties the box so that the next text does not join on to this one.
        lista->Word_Search->Clear();
    }
}

// Names are stored as typed, in mixed case and with accents: the search by the issuer's name
// finds them whatever the case and accents typed; Enter in the text searches as the button does.
TEST_F(ListaNotasEntrada, TheIssuersNameIsFoundWhateverTheLetterCaseAndAccents) {
    sql(QStringLiteral("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) "
                       "VALUES (905, 'Química Paulista Ltda', 'J', '11444777000161', 1)"));
    sql(QStringLiteral("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, uf) "
                       "VALUES (905, 905, 'Química Paulista Ltda', '11444777000161', 'SP')"));
    notaGravada(9001, 801, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1), {}, 905);
    // Belongs to the default supplier, Embalagens Paulista Indústria e Comércio Ltda, which shares
    // the words "Paulista" and "Ltda" with supplier 905.
    notaGravada(9002, 802, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 2));
    abreLista();
    lista->ComboCampo->setItemIndex(4);
    lista->ComboCampoCloseUp(lista->ComboCampo);
    struct Caso {
        const char* digitado;
        bool enter;
        int linhas;
    };
    // The text must occur in one piece: "paulista ltda" finds supplier 905 alone, since other
    // words part the two in the default supplier's name. The cases with no match sit between hits,
    // so rows left from an earlier search would show up as a wrong count.
    for (const Caso& c : {Caso{"quim", false, 1}, Caso{"quimica x", true, 0}, Caso{"QUÍMICA", true, 1},
                          Caso{"embalagens x", false, 0}, Caso{"paulista ltda", true, 1}, Caso{"embalagens", false, 1}}) {
        SCOPED_TRACE(c.digitado);
        lista->Word_Search->Clear();
        screen::type(lista->Word_Search, QString::fromUtf8(c.digitado));
        // The key press names no control, so it relies on the typing just before it having left
        // the focus in the search text.
        if (c.enter) screen::press(Qt::Key_Return);
        else screen::click(lista->btnLocaliza);
        EXPECT_EQ(q().RecordCount(), c.linhas);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ListaNotasEntrada, ANonNumericDocumentWarnsAndDoesNotSearch) {
    notaGravada(9001, 501, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1));
    abreLista();
    lista->Word_Search->setText(QStringLiteral("12A"));
    dialogs().expect(QStringLiteral("Conteúdo digitado é inválido para pesquisar o campo \"Documento\"."));
    screen::click(lista->btnLocaliza);
    EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral("Informação"));
    // The row from the opening search is still there, so the refused text did not replace the
    // result.
    EXPECT_EQ(q().RecordCount(), 1);
    lista->Word_Search->setText(QStringLiteral("501"));
    screen::click(lista->btnLocaliza);
    EXPECT_EQ(q().RecordCount(), 1);
    // A number that was not stored must empty the list. The count of 1 for 501 could also come
    // from the opening search, so this is the case that proves the filter works.
    lista->Word_Search->setText(QStringLiteral("502"));
    screen::click(lista->btnLocaliza);
    EXPECT_EQ(q().RecordCount(), 0);
}

TEST_F(ListaNotasEntrada, TheIssuersCodeInEveryCompany) {
    notaGravada(9001, 501, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1));
    notaGravada(9002, 502, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1), {}, 2);
    // Moves the invoice of supplier 1 to company 2, leaving supplier 2's invoice alone in the
    // session's company 1.
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET codigo_empresa = 2 WHERE sequencial_nota_entrada = 9001"));
    abreLista();
    EXPECT_EQ(q().RecordCount(), 1);  // the session's company has only supplier 2's
    // Key 0 stands for every company, which is what lets the search reach the invoice in company
    // 2.
    lista->Combo_Empresa->setKeyValue(0);
    lista->ComboCampo->setItemIndex(2);
    lista->ComboCampoCloseUp(lista->ComboCampo);
    EXPECT_TRUE(lista->btnPesquisaEmitente->isVisible());
    EXPECT_EQ(lista->Word_Search->width(), 50);
    // Leaving the field is what looks the code up and puts the issuer's name in lbEmitente, so the
    // text is typed and left rather than just set.
    screen::typeAndLeave(lista->Word_Search, QStringLiteral("1"));
    EXPECT_EQ(lista->lbEmitente->Caption(), QStringLiteral("Embalagens Paulista Indústria e Comércio Ltda"));
    screen::click(lista->btnLocaliza);
    ASSERT_EQ(q().RecordCount(), 1);
    EXPECT_EQ(q().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 2);
}

TEST_F(ListaNotasEntrada, NovoWithEveryCompanyRefusesAndGoesBackToTheSessionsCompany) {
    abreLista();
    lista->Combo_Empresa->setKeyValue(0);
    dialogs().expect(QStringLiteral("Empresa não foi selecionada."));
    screen::click(lista->B_Novo);
    EXPECT_EQ(dialogs().messages().last().caption, QStringLiteral("Informação"));
    EXPECT_EQ(lista->Combo_Empresa->KeyValue().toInt(), 1);
    // Still browsing means the refusal came before any new record was started.
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
}

TEST_F(ListaNotasEntrada, TheXmlTabSearchesOnceAndKeepsTheRecordButtonsToTheInvoices) {
    abreLista();
    // As a click on the tab does.
    lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
    // Changing the tab is enough to open this query; no search button is clicked.
    EXPECT_TRUE(lista->Q_ImportaXML->Active());
    EXPECT_FALSE(lista->B_Novo->isEnabled());
    lista->pgPrincipal->setCurrentWidget(lista->tsNotasEntrada);
    EXPECT_TRUE(lista->B_Novo->isEnabled());
    screen::snapshot(lista.get(), QStringLiteral("nota_entrada_lista"));
}

}  // namespace
}  // namespace testing_entry

namespace {

using testing_entry::ListaNotasEntrada;

// The filter dialog names a column by the caption the detail shows it under, and lists a
// column without one by its name; the criterion and the sort are written with the names.
TEST_F(ListaNotasEntrada, TheFilterListsTheColumnsByTheirCaptionsAndFiltersByTheirNames) {
    // Stored in the opposite order to the dates, 501 on 2 March and 502 on 1 March, so a sort by
    // entry date has to swap them.
    notaGravada(9001, 501, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 2));
    notaGravada(9002, 502, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 1));
    notaGravada(9003, 503, QStringLiteral("A"), core::TDateTime::fromParts(2026, 3, 3), {}, 2);
    abreLista();
    ASSERT_EQ(q().RecordCount(), 3);
    bool abriu = false;
    // The handler runs while the click on B_Filtro below is still in progress, so it must be
    // registered first. It sets abriu to prove that the dialog really opened, since otherwise its
    // checks would be skipped unnoticed.
    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form& form) {
        abriu = true;
        // A cast to a reference throws std::bad_cast if another kind of form turns up.
        auto& f = dynamic_cast<TF_FiltroGlobal&>(form);
        const QStringList campos = f.ListFieldWhere->Items();
        EXPECT_TRUE(campos.contains(QStringLiteral("Fornecedor")));
        EXPECT_TRUE(campos.contains(QStringLiteral("Valor Total")));
        EXPECT_FALSE(campos.contains(QStringLiteral("CODIGO_FORNECEDOR")));
        EXPECT_TRUE(campos.contains(QStringLiteral("NOME_CLIENTE_FORNECEDOR")));  // no caption: its name
        EXPECT_TRUE(f.ListFieldOrder->Items().contains(QStringLiteral("Entrada")));
        f.ListFieldWhere->setCurrentRow(int(campos.indexOf(QStringLiteral("Fornecedor"))));
        // Answers the prompt for the value that B_Igual raises; the 1 ends up in the criterion
        // checked below.
        dialogs().expectInput(QString(), QStringLiteral("1"));
        screen::click(f.B_Igual);
        EXPECT_EQ(f.MemoWhere->Text().trimmed(), QStringLiteral("\"CODIGO_FORNECEDOR\" = 1"));
        f.PageControl1->setActivePage(f.TabClassificacao);
        f.ListFieldOrder->setCurrentRow(int(f.ListFieldOrder->Items().indexOf(QStringLiteral("Entrada"))));
        screen::click(f.B_adiciona);
        // The chosen sort column is still shown by its caption here; it becomes DATA_ENTRADA once
        // the dialog is confirmed.
        EXPECT_EQ(f.ListFieldOrderSelect->Items(), QStringList{QStringLiteral("Entrada")});
        screen::click(f.B_OK);
    });
    screen::click(lista->B_Filtro);
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("DATA_ENTRADA"));
    QList<int> notas;
    // Walks the rows in dataset order, so one comparison covers both the filter and the sort: 503
    // of supplier 2 is gone, and 502 comes before 501 by date.
    for (q().First(); !q().Eof(); q().Next()) notas << q().FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger();
    EXPECT_EQ(notas, (QList<int>{502, 501}));
}

}  // namespace
