// The list's tab "Multi CTe": a freight document imported in one step, every refusal and error
// written into the document's own error column, and the way to its manifest row or invoice.
#include "test_nota_entrada_documentos_fixture.h"

#include "platform/ui/Application.h"
#include "tests/support/NotasEntrada.h"

namespace testing_entry {
namespace {

using testing_importacao::kChaveCte300;
using testing_importacao::cte300;
using testing_importacao::kCte300;

// The key as a QString, the form that SQL parameters, the search box and the expected messages
// take. The feed's row, the manifest row and the wrapped XML share this one value, which is what
// lets the tests find all of them, and the resulting invoice, by key.
const QString kCte = QLatin1String(kChaveCte300);

// SetUp prepares the master data and parameters of a feed that can import. A test then adds the
// manifest row and the feed's document, opens the tab with abreAba(), clicks the import button and
// reads the result back from the database and from the refreshed query.
class MultiCTe : public DocumentosDestinados {
protected:
    // The base fixture is set up before rows are added. configura() comes last because it points
    // the parameters at category 881 and account 3101, which the lines above it create.
    void SetUp() override {
        DocumentosDestinados::SetUp();
        freteCTe(881, QStringLiteral("Fretes Multi CTe"), 0, QStringLiteral("FRETE"));
        // Gives material 9201 an active stock row in warehouse 1. It is the material expected on
        // the imported invoice's item in the layout 4.00 test.
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (9201, 1, 1)"));
        // The row's key is 93101 while its account number is 3101. The feed's parameter holds the
        // number 3101, so the two must not be mixed up when this data is changed.
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo) "
                           "VALUES (93101, 1, 3101, 'Fretes sobre compras', 1)"));
        configura();
    }
    // The feed's parameters; the fixture's CT-e was issued on 06/01/2012: the automatic taxes start that day.
    void configura() {
        // The complementary category stays at 0 on purpose: the refusal case for a complementary
        // document without a category needs no preparation of its own because of it.
        sql(QStringLiteral("UPDATE palun_ven.parametros SET ativar_integracao_multi_cte = 1, multicte_categoria = 881, "
                           "multicte_comp_categoria = 0, multicte_conta_contabil = 3101, multicte_objeto_custo = 10 WHERE codigo_empresa = 1"));
        // Midnight of the issue day is the same value documentoFrete() stores as cte_data_emissao,
        // so a document issued exactly at the start is accepted. The refusal case moves the start
        // to 07/01/2012 08:00 to fall after it.
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = TO_DATE('06/01/2012', 'DD/MM/YYYY')"));
    }
    // Serves both feed tables, which take the same columns apart from the name of their id. The
    // protocol is the handle by which erro() later finds the row, and the document starts with no
    // error text.
    void documentoFrete(const char* tabela, int id, int protocolo, const db::Variant& xml) {
        // The names are wrapped so that their characters are compared; comparing the two const
        // char pointers directly would compare addresses.
        const bool principal = QLatin1String(tabela) == QLatin1String("item_multicte");
        sql(QStringLiteral("INSERT INTO palun_ven.%1 (%2, protocolo_integracao, cte_numero, cte_serie, cte_chave_acesso, cte_data_emissao, "
                           "cte_situacao, cte_xml, cte_finalizado) VALUES (:1, :2, 4, '1', :3, TO_DATE('06/01/2012', 'DD/MM/YYYY'), 'A', :4, 0)")
                .arg(QLatin1String(tabela), principal ? QStringLiteral("id_item_multicte") : QStringLiteral("id_multicte_complementar")),
            {id, protocolo, kCte, xml});
    }
    QString xml300() { return QString::fromUtf8(cteProc(cte300(), kChaveCte300)); }
    // Returns void because ASSERT_TRUE leaves the function it stands in and cannot do so from one
    // that returns a value. The tab is made current before the search, since the same search
    // controls serve the other tabs too.
    void abreAba() {
        abreLista();
        ASSERT_TRUE(lista->tsMultiCte->TabVisible());
        lista->pgPrincipal->setCurrentWidget(lista->tsMultiCte);
        lista->ComboCampo->setItemIndex(1);
        lista->Word_Search->setText(kCte);  // whatever the period
        screen::click(lista->btnLocaliza);
    }
    db::Query& cteq() { return *lista->Q_MultiCTE; }
    // NVL turns a missing text into "-", so a test can state that nothing was written, as the
    // layout 4.00 test does. The row is picked by protocol, not by id, and the table is a
    // parameter because the refusal must land in the document's own table.
    QString erro(const char* tabela, int protocolo) {
        return valor(QStringLiteral("SELECT NVL(cte_log_erros, '-') FROM palun_ven.%1 WHERE protocolo_integracao = :1").arg(QLatin1String(tabela)),
                     {protocolo});
    }
};

// Runs one import per case. Everything is rebuilt to a state that could import, one condition is
// then spoilt, and the same exact text is expected in the table and in the refreshed tab.
TEST_F(MultiCTe, EachRefusalIsWrittenIntoTheRowsOwnTable) {
    const struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* tabela;
        QString erro;
    } casos[] = {
        {"impostos desligados", [&] { sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL")); }, "item_multicte",
         QStringLiteral("É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte")},
        {"emissão anterior",
         [&] { sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = TO_DATE('07/01/2012 08:00', 'DD/MM/YYYY HH24:MI')")); },
         "item_multicte", QStringLiteral("Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático")},
        {"sem categoria", [&] { sql(QStringLiteral("UPDATE palun_ven.parametros SET multicte_categoria = NULL WHERE codigo_empresa = 1")); },
         "item_multicte",
         QStringLiteral("Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo "
                        "de Vendas -> Aba \"Multi CTe\" -> \"Categoria CTe\".")},
        {"complementar sem categoria", {}, "multicte_complementar",
         QStringLiteral("Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo "
                        "de Vendas -> Aba \"Multi CTe\" -> \"Categoria CTe\".")},
        {"sem objeto de custo", [&] { sql(QStringLiteral("UPDATE palun_ven.parametros SET multicte_objeto_custo = NULL WHERE codigo_empresa = 1")); },
         "item_multicte",
         QStringLiteral("Não foi configurado um \"Objeto de Custo\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo de "
                        "Vendas -> Aba \"Multi CTe\" -> Distribuição Financeira -> \"Objeto de Custo\".")},
        {"sem XML", [&] { sql(QStringLiteral("UPDATE palun_ven.item_multicte SET cte_xml = NULL")); }, "item_multicte",
         QStringLiteral("Erro ao importar XML do CTe: Chave de Acesso: ") + kCte + QStringLiteral(" não encontrada!")},
        {"CT-e 2.00",
         [&] {
             // The older document is wrapped by the same helper, whose root tag says 3.00; the
             // replacement makes the wrapper say 2.00 as well. The key stays that of the row, so
             // the layout is what differs.
             QByteArray x = cteProc(documento("cte200", "cte_v200.xml"), kChaveCte300);
             x.replace("<cteProc versao=\"3.00\"", "<cteProc versao=\"2.00\"");
             sql(QStringLiteral("UPDATE palun_ven.item_multicte SET cte_xml = :1"), {QString::fromUtf8(x)});
         },
         "item_multicte", QStringLiteral("Erro ao importar XML: Operation aborted - Chave de Acesso: ") + kCte},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All cases use id 1 and protocol 77, so the rows of the previous case have to go before
        // new ones are inserted.
        sql(QStringLiteral("DELETE FROM palun_ven.item_multicte"));
        sql(QStringLiteral("DELETE FROM palun_ven.multicte_complementar"));
        sql(QStringLiteral("DELETE FROM palun_fis.mde_consultaretorno"));
        // Puts back what the previous case changed. Without it the start date of 07/01/2012 from
        // the second case would still stand in the third, which is about the category.
        configura();
        documentoDestinado({.id = 1, .chave = kCte, .especie = QStringLiteral("CTE"), .xml = QStringLiteral("S")});
        const bool principal = QLatin1String(c.tabela) == QLatin1String("item_multicte");
        documentoFrete(c.tabela, 1, 77, xml300());
        // Runs after the insert because the cases without XML and with layout 2.00 update the row
        // just stored. The test for an empty function matters: the complementary case has none,
        // and calling an empty std::function throws.
        if (c.prepara) c.prepara();
        abreAba();
        ASSERT_EQ(cteq().RecordCount(), 1);
        // TIPO tells which of the two tables the row came from, so the case is known to exercise
        // the intended one before the import starts.
        EXPECT_EQ(cteq().FieldByName(QStringLiteral("TIPO")).AsString(),
                  principal ? QStringLiteral("MultiCTe") : QStringLiteral("MultiCTe Complementar"));
        screen::click(lista->btnImportarMultiCTE);
        EXPECT_EQ(erro(c.tabela, 77), c.erro);
        // The refreshed tab shows it; no message box, nothing reached the error window.
        EXPECT_EQ(cteq().FieldByName(QStringLiteral("CTE_LOG_ERROS")).AsString(), c.erro);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(lista->pnlGerandoNota->isVisible());
        // The flag must be down after a refusal as well as after a completed import; the tests
        // below check the latter.
        EXPECT_FALSE(vImportacaoMultiCTe);
        errors.clear();
        // Destroys the form so that the next case opens a new list rather than reusing one that
        // still shows this case's row.
        lista.reset();
    }
}

TEST_F(MultiCTe, ALayout300DocumentBecomesAnInvoiceWithTheFeedsAccountAndCostObjectAndTheCloseGoesToTheRow) {
    documentoDestinado({.id = 1, .chave = kCte, .especie = QStringLiteral("CTE"), .xml = QStringLiteral("S")});
    documentoFrete("item_multicte", 1, 77, xml300());
    // An older text is stored first, so the exact comparison below proves that the import replaces
    // it instead of appending to it.
    sql(QStringLiteral("UPDATE palun_ven.item_multicte SET cte_log_erros = 'tentativa anterior'"));
    abreAba();
    screen::snapshot(lista.get(), QStringLiteral("nota_entrada_multicte"));
    screen::click(lista->btnImportarMultiCTE);
    // The carrier is registered in SC while its key was issued in RS: the invoice is saved, its
    // close refuses, and the row's error text says so in place of the earlier one.
    EXPECT_EQ(erro("item_multicte", 77).trimmed(),
              QStringLiteral("Multi CTe importado com inconsistências: A nota foi importada e permaneceu aberta: Divergencia entre Chave de "
                             "Acesso e Informação Digitada na Nota: \r\n   Estado inválido\r\nPor Favor Corrija a Informação e Tente "
                             "Novamente!"));
    // MAX without a match still returns a row, holding NULL, so the empty check that follows is
    // what proves an invoice was saved under this key.
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE chave_acesso_nfe = :1"), {kCte});
    ASSERT_FALSE(nota.isEmpty());
    // The entry date is the document's issue date, 06/01/2012, and not the day of the import;
    // category 881 comes from the feed's parameter.
    EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(data_entrada, 'DD/MM/YYYY') || '|' || sequencial_categoria_entrada FROM palun_mat.nota_entrada "
                                   "WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("06/01/2012|881"));
    // The parameter's account 3101 arrives in codigo_empenho and its cost object 10 in
    // codigo_objeto_custo.
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_empenho || '|' || codigo_objeto_custo FROM palun_mat.objeto_custo_item_entrada "
                                   "WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("3101|10"));
    // The document stays, now with its invoice.
    ASSERT_EQ(cteq().RecordCount(), 1);
    // No new search is made here, so the invoice number shows that the import itself refreshed the
    // tab.
    EXPECT_EQ(cteq().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString(), nota);
    EXPECT_FALSE(vImportacaoMultiCTe);
    // The error window's handler is back.
    errors.clear();
    // Throws through the application's guard and expects the text in errors. A handler left behind
    // by the import would take the exception and leave that list empty.
    ui::Application::instance().guard([] { throw core::Exception(QStringLiteral("depois da importação")); });
    EXPECT_EQ(errors, QStringList{QStringLiteral("depois da importação")});
    errors.clear();
}

// A layout 4.00 document goes through the form of CT-e 2.00, given its text, unattended.
TEST_F(MultiCTe, ALayout400DocumentBecomesAnInvoiceThroughTheOlderForm) {
    documentoDestinado({.id = 1, .chave = kCte, .especie = QStringLiteral("CTE"), .xml = QStringLiteral("S")});
    QString x = xml300();
    // Changes the version in the root tag and nothing else, so the content is still that of the
    // 3.00 document used above.
    x.replace(QStringLiteral("<cteProc versao=\"3.00\""), QStringLiteral("<cteProc versao=\"4.00\""));
    documentoFrete("item_multicte", 1, 77, x);
    // That form takes the line's codes from the entry-tax rules.
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, "
                       "uf_origem, uf_destino, codigo_natureza_operacao, codigo_situacao_tributaria, aliquota, aliquota_reducao, "
                       "formato_icms_st_retido) VALUES (881, 881, 'SC', 'SP', 2353, '090', 12, 0, '2')"));
    // With the ICMS rule above and the PIS/COFINS rule below, this gives category 881 a complete
    // set. The ICMS rule covers SC to SP and supplies the operation code 2353 that the item is
    // checked for.
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, "
                       "codigo_situacao_tributaria, aliquota) VALUES (881, 881, '049', 0)"));
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_piscofins (id_parametro_imp_ent_piscofins, "
                       "sequencial_categoria_entrada, codigo_situacao_tributaria, aliquota_pis, aliquota_cofins) VALUES (881, 881, '70', 0, 0)"));
    abreAba();
    screen::click(lista->btnImportarMultiCTE);
    // The "-" stands for no text at all: unlike the 3.00 document above, this one leaves no
    // inconsistency behind.
    EXPECT_EQ(erro("item_multicte", 77), QStringLiteral("-"));
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE chave_acesso_nfe = :1"), {kCte});
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT especie || '|' || TO_CHAR(data_entrada, 'DD/MM/YYYY') || '|' || sequencial_categoria_entrada || '|' || "
                                   "importada FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("CTe|06/01/2012|881|1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_material || '|' || codigo_natureza_operacao FROM palun_mat.item_entrada "
                                   "WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("9201|2353"));
    EXPECT_FALSE(vImportacaoMultiCTe);
    EXPECT_FALSE(ImportacaoAutomatica);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Covers both destinations of the button for one document: first while no invoice has its key,
// then once a closed invoice does.
TEST_F(MultiCTe, PositioningGoesToTheManifestRowOrTheInvoice) {
    documentoDestinado({.id = 1, .chave = kCte, .especie = QStringLiteral("CTE"), .xml = QStringLiteral("S")});
    documentoFrete("item_multicte", 1, 77, xml300());
    abreAba();
    // Field, operator and text are set to values that have nothing to do with the key. The row can
    // then be found on the other tab only through the selected document, and the three checks
    // after the click show that the user's own search is put back.
    lista->ComboCampo->setItemIndex(4);
    lista->ComboOperador->setItemIndex(0);
    lista->Word_Search->setText(QStringLiteral("KERBER"));
    ASSERT_TRUE(cteq().Active());
    screen::click(lista->btnPosicinarInconcistencia);
    EXPECT_EQ(lista->pgPrincipal->ActivePage(), lista->tsImportacaoXML);
    EXPECT_EQ(coluna(xmlq(), "CHAVE"), QStringList{kCte});
    EXPECT_EQ(lista->ComboCampo->ItemIndex(), 4);
    EXPECT_EQ(lista->ComboOperador->ItemIndex(), 0);
    EXPECT_EQ(lista->Word_Search->Text(), QStringLiteral("KERBER"));

    // A closed invoice of the key: shown on the invoices' tab, the detail not opened.
    testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = 4, .situacao = QStringLiteral("F"), .chave = kCte});
    // The search is repeated because the tab's rows were read before the invoice existed;
    // afterwards the row carries the invoice's status F.
    lista->pgPrincipal->setCurrentWidget(lista->tsMultiCte);
    lista->ComboCampo->setItemIndex(1);
    lista->Word_Search->setText(kCte);
    screen::click(lista->btnLocaliza);
    ASSERT_EQ(cteq().FieldByName(QStringLiteral("SITUACAO_NOTA_ENTRADA")).AsString(), QStringLiteral("F"));
    // The search text is emptied so that invoice 9100 can be reached only from the selected row,
    // not from a key left in the box.
    lista->Word_Search->setText({});
    screen::click(lista->btnPosicinarInconcistencia);
    EXPECT_EQ(lista->pgPrincipal->ActivePage(), lista->tsNotasEntrada);
    EXPECT_EQ(coluna(q(), "SEQUENCIAL_NOTA_ENTRADA"), QStringList{QStringLiteral("9100")});
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace testing_entry
