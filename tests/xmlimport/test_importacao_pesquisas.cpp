// The search lists of the import form, kind by kind, over the current line's codes; the
// remittance note of a line; the category search; the divergence report.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"
#include "tests/support/NotasEntrada.h"
#include "xmlimport/ImportacaoGravacao.h"

#include <QStringEncoder>

namespace {

using namespace testing_importacao;

// Drives the import form's search dialogs, remittance lookup and divergence preview, and checks
// that the XML text is stored unchanged. The seeded rows come mostly in pairs, one that a search
// must offer and one that it must leave out. A modal window blocks its caller, so each test
// registers a handler with modal().expect() first, then triggers the window, and uses allRun() to
// prove that the handler ran. Results are copied into locals inside the handler and checked after
// the window is gone. The last tests feed altered documents to the form, in other encodings or
// with a misplaced element.
class PesquisasImportacao : public CategoriaAlimentos {
protected:
    // The base set-up has to run first, because the statements below build on material 9101, which
    // it provides; an UPDATE that finds no row would pass silently.
    void SetUp() override {
        CategoriaAlimentos::SetUp();
        material(9109, QStringLiteral("Quinoa fora de linha"), QStringLiteral("UN"));
        // Situation B is what keeps 9109 out of the material search; otherwise it is an ordinary
        // material.
        sql(QStringLiteral("UPDATE palun_mat.material SET situacao = 'B' WHERE codigo_material = 9109"));
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado) VALUES (9101, 2)"));
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado) VALUES (9101, 3)"));  // another company's
        // Accounts of the material's group and the cost objects of the session's employee.
        sql(QStringLiteral("UPDATE palun_mat.material SET codigo_familia = 1, codigo_grupo = 4 WHERE codigo_material = 9101"));
        sql(QStringLiteral("INSERT INTO palun_ger.grupo_empenho VALUES (1, 'Consumo', 'D')"));
        sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao, ativo, codigo_grupo_empenho) VALUES (500, 'Insumos', 1, 1)"));
        sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao, ativo, codigo_grupo_empenho) VALUES (501, 'Outra', 1, 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.grupo VALUES (1, 4, 'Cereais', 500, 0)"));
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (500, 1, 500, 'Insumos')"));
        sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (600, 'Linha de cereais', 1)"));
        // Both cost objects are granted to the same employee below, so the ativo column is the one
        // difference that can keep 601 off the list.
        sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (601, 'Encerrado', 0)"));
        // The employee's code is looked up by user name, so the test does not depend on the number
        // given to that employee.
        sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo_funcionario SELECT 600, codigo_funcionario FROM palun_rh.funcionario "
                           "WHERE username = 'COMPRAS'"));
        sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo_funcionario SELECT 601, codigo_funcionario FROM palun_rh.funcionario "
                           "WHERE username = 'COMPRAS'"));
        // An outgoing storage remittance of material 9101 to the supplier as a client.
        sql(QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social) VALUES (9001, 9001, 'Alimentos')"));
        // These rows form one chain: category 50 is flagged as storage remittance, order 6991 uses
        // it, outgoing invoice 8001 with number 555 belongs to that order, and its item leads
        // through product 3001 to material 9101. A search offers 555, while the line stores 8001.
        sql(QStringLiteral("INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, remessa_armazenagem) VALUES (50, 1)"));
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_categoria_pedido) VALUES (6991, 1, 50)"));
        sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, "
                           "codigo_cliente, situacao, data_saida) VALUES (8001, 1, 555, 6991, 9001, 'I', SYSDATE)"));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (3001, 9101, 'Quinoa')"));
        sql(QStringLiteral("INSERT INTO palun_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto) VALUES (8001, 3001)"));
    }
    // The list a kind offers (first column of every row) and its captions; the first row chosen.
    struct Lista {
        QStringList colunas, codigos;
        QString escolhido;
    };
    // Runs one search from start to end. The handler fills l by reference while montaPesquisa() is
    // still waiting for the dialog, so the list is complete by the time the chosen code is
    // returned.
    Lista pesquisa(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, int tipo) {
        Lista l;
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
            // The cast is unchecked and relies on the form name given to expect() matching this
            // class.
            auto& p = static_cast<TF_PesquisaGlobal5&>(form);
            for (int i = 0; i < p.Query->FieldCount(); ++i)
                if (p.Query->Fields(i).Visible()) l.colunas << p.Query->Fields(i).FieldName();
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) l.codigos << p.Query->Fields(0).AsString();
            // The loop above ends past the last row. Going back to the first makes OK choose the
            // row whose code is codigos[0].
            p.Query->First();
            screen::click(p.B_OK);
        });
        l.escolhido = f.montaPesquisa(tipo);
        // Without this check a search that opened no dialog would just return empty lists.
        EXPECT_TRUE(modal().allRun());
        return l;
    }
};

// Runs the kinds one after the other on the same form, with the current line and its cost row
// fixed beforehand, so that the lists that depend on them have known content.
TEST_F(PesquisasImportacao, EveryKindListsWhatTheLineMayTake) {
    auto& f = abre();
    confirma(f, QStringLiteral("700"));
    // The searches read the codes of the current record, so the cursor has to stand on the line of
    // material 9101, the one the seeded rows belong to.
    f.RxMemoryData->First();  // the line of material 9101
    f.RxMDistribuicaoCusto->Append();
    f.RxMDistribuicaoCusto->FieldByName(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("9101"));
    f.RxMDistribuicaoCusto->FieldByName(QStringLiteral("CodigoContaContabil")).setAsFloat(500);
    f.RxMDistribuicaoCusto->FieldByName(QStringLiteral("Valor")).setAsFloat(10);  // a row with an account needs one
    f.RxMDistribuicaoCusto->Post();
    const struct {
        int tipo;
        QStringList colunas;
        // The check differs by kind: an exact list where the content is fully known, and a
        // contains() test for materials and suppliers, whose lists may hold other rows.
        std::function<void(const QStringList&)> confere;
    } casos[] = {
        {tpMaterial, {"Código Material", "Código Produto", "Descrição"},
         [](const QStringList& c) {
             EXPECT_TRUE(c.contains(QStringLiteral("9101")));
             EXPECT_FALSE(c.contains(QStringLiteral("9109")));  // not released
         }},
        {tpCFOP, {"Código", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, QStringList{"2101"}); }},
        {tpICMS, {"Código", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, (QStringList{"000", "020", "040", "051", "090"})); }},
        {tpIPI, {"Código", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, (QStringList{"000", "003", "049"})); }},
        {tpPISCOFINS, {"Código", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, (QStringList{"50", "70", "73"})); }},
        {tpAlmoxarifado, {"Código", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, QStringList{"2"}); }},
        {tpFornecedor, {"Código", "Razão Social"}, [](const QStringList& c) { EXPECT_TRUE(c.contains(QStringLiteral("9001"))); }},
        {tpUnidade, {"Código", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, QStringList{"UN"}); }},
        {tpContaContabil, {"Conta Contábil", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, QStringList{"500"}); }},
        {tpObjetoCusto, {"Código", "Descrição"}, [](const QStringList& c) { EXPECT_EQ(c, QStringList{"600"}); }},
        {tpNotaRemessa, {"Nota Saída", "Data Saída"}, [](const QStringList& c) { EXPECT_EQ(c, QStringList{"555"}); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        const Lista l = pesquisa(f, c.tipo);
        EXPECT_EQ(l.colunas, c.colunas);
        c.confere(l.codigos);
        // value(0) gives an empty string for an empty list, where at(0) would abort the run, so an
        // empty search is reported as a plain mismatch.
        EXPECT_EQ(l.escolhido, l.codigos.value(0));
    }
    EXPECT_EQ(f.montaPesquisa(11), QString());  // no such kind: no dialog
}

// Typing a note number on the line looks up the outgoing invoice at once. A match fills
// SequencialNotaSaida, an unknown number is refused by an exception, and clearing the number
// clears the link.
TEST_F(PesquisasImportacao, ARemittanceNoteMustBeTheSuppliersOfTheLinesMaterial) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET realizar_apontamento_ret_rem = 1 WHERE "
                       "sequencial_categoria_entrada = 700"));
    auto& f = abre();
    confirma(f, QStringLiteral("700"));
    EXPECT_TRUE(f.cxGrid1DBBandedTableView1NotaRemessa->Visible());
    f.RxMemoryData->First();
    // The record has to be in edit state before its fields can be set; Cancel() at the end drops
    // the changes, so nothing is posted.
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("NotaRemessa")).setAsInteger(555);
    EXPECT_EQ(f.linha(QStringLiteral("SequencialNotaSaida")).AsInteger(), 8001);
    try {
        f.linha(QStringLiteral("NotaRemessa")).setAsInteger(556);
        // Reached when the assignment did not throw, which makes a silently accepted number fail
        // the test.
        ADD_FAILURE() << "an unknown note passed";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nota Remessa inválido ou não localizada."));
    }
    // The refused 556 has not replaced the earlier value, so number and link still belong
    // together.
    EXPECT_EQ(f.linha(QStringLiteral("NotaRemessa")).AsInteger(), 555);
    f.linha(QStringLiteral("NotaRemessa")).Clear();
    EXPECT_TRUE(f.linha(QStringLiteral("SequencialNotaSaida")).IsNull());
    f.RxMemoryData->Cancel();
}

TEST_F(PesquisasImportacao, TheCategorySearchFillsTheFieldAndConfirmsIt) {
    auto& f = abre();
    modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(form);
        // The cursor is put on category 700 by its code, so the choice does not depend on the
        // order of the rows.
        ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 700));
        screen::click(p.B_OK);
    });
    // F3 goes to the focused control, so the category field needs the focus before the key is
    // pressed.
    screen::focus(f.edt_CategoriaEntrada);
    screen::press(Qt::Key_F3);
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(f.edt_CategoriaEntrada->Text(), QStringLiteral("700"));
    EXPECT_EQ(f.lblCategoria->Caption(), QStringLiteral("Compra de alimentos"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Choosing in the search is enough: the six lines are built without confirma() being called.
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 6);
}

// Three divergences are stored: one of today for company 1, one two days old for the same company,
// and one of today for company 2. The first alone may appear in the report.
TEST_F(PesquisasImportacao, TodaysDivergencesOfTheCompanyArePreviewed) {
    sql(QStringLiteral("INSERT INTO palun_mat.divergencias_sefaz VALUES (539, 'Duplicidade de NF-e com diferença na chave')"));
    sql(QStringLiteral("INSERT INTO palun_mat.divergencia_xml VALUES (SYSDATE, 'COMPRAS', '35180834128745000152550010000474281920007498', 1, 539)"));
    sql(QStringLiteral("INSERT INTO palun_mat.divergencia_xml VALUES (SYSDATE - 2, 'COMPRAS', '35180834128745000152550010000476861118934859', 1, 539)"));
    sql(QStringLiteral("INSERT INTO palun_mat.divergencia_xml VALUES (SYSDATE, 'COMPRAS', '42211275277525000178550030000276771368212013', 2, 539)"));
    auto& f = abre();
    QStringList textos;
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& form) {
        auto& p = static_cast<TF_Preview&>(form);
        screen::settle();
        ASSERT_TRUE(screen::focus(p.NumEdit1));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(10)).toStdString();
        const report::Document& d = p.ppViewer1->document();
        ASSERT_GE(d.pageCount(), 1);
        // The page texts are copied out here because the document belongs to the preview, and the
        // checks run after that window has closed.
        textos = d.pages.at(0).texts();
        screen::snapshot(&form, QStringLiteral("importacao-xml-divergencias"));
        // Closing the preview ends its modal run and lets B_NovoClick() return.
        form.Close();
    });
    f.B_NovoClick(f.B_Novo);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(textos.contains(QStringLiteral("RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Usuário: COMPRAS")));
    EXPECT_TRUE(textos.contains(QStringLiteral("35180834128745000152550010000474281920007498")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Duplicidade de NF-e com diferença na chave")));
    EXPECT_FALSE(textos.contains(QStringLiteral("35180834128745000152550010000476861118934859")));  // not today
    EXPECT_FALSE(textos.contains(QStringLiteral("42211275277525000178550030000276771368212013")));  // another company
}

TEST_F(PesquisasImportacao, TheDocumentsTextIsKeptWithTheInvoiceWhateverItsSize) {
    auto& f = abre();
    // Creates invoice 9100, the row from which the stored text is read back below.
    testing_support::grava(banco->conn(), {.sequencial = 9100});
    f.gravaArquivoXML(9100);
    // A real NF-e of more than 5,000 characters, stored as its own bytes.
    const QByteArray original = documento("nfe400", kQuinoa);
    // Guards the premise: with a shorter sample document the test would pass without trying the
    // long case.
    ASSERT_GT(original.size(), 5000);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT arquivo_xml FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = 9100"))
                  .toString()
                  .toUtf8(),
              original);
    // A short text is kept too.
    importacao::gravaArquivoXML(QByteArray("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>"), 9100, true);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE arquivo_xml LIKE '<nfeProc%'")), 1);
}

// A document in another encoding than UTF-8 reads its fields right and is stored as it came:
// the stored text, written back in the document's encoding, is the file's bytes.
TEST_F(PesquisasImportacao, ADocumentInAnotherEncodingIsStoredAsItsOwnBytes) {
    // One invoice serves both cases, and each pass overwrites the text stored by the one before.
    testing_support::grava(banco->conn(), {.sequencial = 9100});
    QString texto = QString::fromUtf8(documento("nfe400", kQuinoa));
    // The tag <xProd> is 7 characters long, so the text lands just inside the first product name.
    // Its ã is one byte in Latin-1 and two in UTF-8, so a wrong decoding shows up in the name.
    texto.insert(texto.indexOf(QStringLiteral("<xProd>")) + 7, QStringLiteral("Pão de mel "));
    const struct {
        const char* nome;
        QStringConverter::Encoding codificacao;
        QByteArray declaracao;
        bool bom;
    } casos[] = {
        {"Latin-1", QStringConverter::Latin1, "ISO-8859-1", false},
        {"UTF-16 with its mark", QStringConverter::Utf16LE, "UTF-16", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QString declarado = texto;
        // The declaration has to agree with the bytes produced below, because a parser decodes by
        // it. UTF-16 alone does not name the byte order; the mark at the start does.
        declarado.replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"%1\"").arg(QLatin1String(c.declaracao)));
        QStringEncoder codifica(c.codificacao, c.bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const QByteArray bytes = codifica.encode(declarado);
        auto& f = cria(bytes, QStringLiteral("NFE"));
        screen::show(f);
        screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
        confirma(f, QStringLiteral("700"));
        EXPECT_TRUE(coluna(QStringLiteral("ProdutoDescricao")).join(QLatin1Char('|')).contains(QStringLiteral("Pão de mel ")));
        f.gravaArquivoXML(9100);
        const QString guardado =
            db::selectValue(banco->conn(), QStringLiteral("SELECT arquivo_xml FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = 9100")).toString();
        EXPECT_TRUE(guardado.contains(QStringLiteral("<xProd>Pão de mel ")));
        // A second encoder is needed because the byte order mark is written at the start of an
        // encoder's output. Reusing codifica would leave it out, and the comparison would fail for
        // UTF-16.
        QStringEncoder volta(c.codificacao, c.bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        EXPECT_EQ(QByteArray(volta.encode(guardado)), bytes);
        // The window is released and the pointer cleared before the next case creates a form in
        // its place.
        ui::Free(form);
        form = nullptr;
    }
}

}  // namespace

namespace {

using namespace testing_importacao;

// An own suite on the plain category set-up, without the rows seeded for the searches.
class ElementoNoLugarDoTexto : public CategoriaAlimentos {};

// An element where the layout puts a text, read only when the category maps the lines: the
// clerk reads in Portuguese which element is wrong, and no line is left half-built.
TEST_F(ElementoNoLugarDoTexto, TheMappingSaysWhichElementIsWrongAndBuildsNoLine) {
    QByteArray xml = documento("nfe400", kQuinoa);
    // The document stays well-formed, so it opens normally and the fault shows when the category
    // is confirmed. The search text must match the sample byte for byte; otherwise nothing is
    // replaced and no error comes.
    xml.replace("<xProd>QUINOA 100G (2X50G)</xProd>", "<xProd><b>QUINOA</b> 100G (2X50G)</xProd>");
    auto& f = cria(xml, QStringLiteral("NFE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("09032026"));
    confirma(f, QStringLiteral("700"));
    // ASSERT stops the test here if there is no message, since front() on an empty list is
    // undefined.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front(), QStringLiteral("Documento XML inválido: o elemento xProd do XML deveria trazer só um valor, e traz outros elementos."));
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());
}

}  // namespace
