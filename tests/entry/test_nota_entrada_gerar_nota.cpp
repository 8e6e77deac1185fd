// "&Gerar Nota Entrada" on the tab "Importação XML": the checks of the ticked document against
// the authority's situation, its manifest, its stored XML's layout, the company's invoices and
// the suppliers, and the hand-over to the import form.
#include "test_nota_entrada_documentos_fixture.h"

#include "tests/support/NotasEntrada.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace testing_entry {
namespace {

using testing_importacao::kChaveCte300;
using testing_importacao::kCte300;

// Builds a 44-character key from a fixed 25-digit prefix and n padded with zeros to 19 places, so
// n = 1 gives the prefix, eighteen zeros and a 1. The last digit is simply that of n, not a
// computed check digit.
QString chaveGerarNota(int n) { return QStringLiteral("3526032030405000017055001%1").arg(n, 19, 10, QLatin1Char('0')); }

// Adds to the shared fixture one document that is ready for import and the click under test. Each
// test seeds its rows first, then opens the tab, ticks a key and calls gera(), because the click
// works on the list the tab has loaded.
class GerarNota : public DocumentosDestinados {
protected:
    // The quinoa NF-e 4.00 of the shared fixtures, stored, downloaded and acknowledged.
    void quinoa() {
        // The id and key given here must be the ones passed to xmlGuardado below, as they tie the
        // listed row to its stored XML. No supplier is registered, so quinoa() alone still ends in
        // a refusal.
        documentoDestinado({.id = 10, .chave = QLatin1String(kChaveQuinoa), .cnpj = QStringLiteral("34128745000152"),
                            .nome = QStringLiteral("Alimentos Ltda."), .xml = QStringLiteral("S"), .ciencia = QStringLiteral("S")});
        xmlGuardado(10, QLatin1String(kChaveQuinoa), documento("nfe400", kQuinoa));
    }
    void gera() { screen::click(lista->b_importa_nota); }
};

// Covers both wrong counts: a click with nothing ticked gives one log line and no dialog, while
// two ticked documents give a dialog and the same text in the log.
TEST_F(GerarNota, TwoTickedAuthorisedDocumentsAreRefused) {
    documentoDestinado({.id = 1, .chave = chaveGerarNota(1), .xml = QStringLiteral("S")});
    documentoDestinado({.id = 2, .chave = chaveGerarNota(2), .xml = QStringLiteral("S")});
    abreAbaXml();
    gera();
    EXPECT_EQ(log(), QStringList{QStringLiteral("Nenhuma nota foi selecionada para gerar a entrada!")});
    marca(chaveGerarNota(1));
    marca(chaveGerarNota(2));
    // Registered before the click because the dialog opens while the click is still being handled.
    dialogs().expect(QStringLiteral("Não é permitido selecionar mais que 1 nota simultaneamente!"));
    gera();
    EXPECT_EQ(log().last(), QStringLiteral("Não é permitido selecionar mais que 1 nota simultaneamente!"));
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr);
}

// Each refusal: its red lines, no import form left, the document still listed.
TEST_F(GerarNota, EachRefusalIsItsRedLines) {
    // The keys are locals because the lambdas in the table capture them by reference, so they must
    // live as long as the table does.
    const QString cte = QLatin1String(kChaveCte300);
    const QString k310 = QLatin1String(kChaveNfe310);
    const QString kq = QLatin1String(kChaveQuinoa);
    const struct Caso {
        const char* nome;
        std::function<void()> prepara;  // before the search
        std::function<void()> depois;   // after the search, before the click
        QString chave;
        QStringList linhas;
    } casos[] = {
        {"sem XML", [&] { documentoDestinado({.id = 1, .chave = chaveGerarNota(1)}); }, {}, chaveGerarNota(1),
         {QStringLiteral("XML não encontrado! Chave de acesso: ") + chaveGerarNota(1), QStringLiteral("Não foi gerado Entrada para a Chave de acesso: ") + chaveGerarNota(1),
          QString()}},
        {"desconhecimento",
         [&] {
             // The XML is flagged as present so that the click gets past the check of the first
             // case and the manifest event is what stops it.
             documentoDestinado({.id = 1, .chave = chaveGerarNota(1), .xml = QStringLiteral("S")});
             evento(chaveGerarNota(1), QStringLiteral("DO"));
         },
         {}, chaveGerarNota(1),
         {QStringLiteral("Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da Operação\", \"Operação não "
                         "realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: ") +
              chaveGerarNota(1),
          QStringLiteral("Não foi gerado Entrada para a Chave de acesso: ") + chaveGerarNota(1), QString()}},
        {"XML não guardado", [&] { documentoDestinado({.id = 1, .chave = chaveGerarNota(1), .xml = QStringLiteral("S")}); }, {}, chaveGerarNota(1),
         {QStringLiteral("Erro ao importar XML da Chave de Acesso: ") + chaveGerarNota(1) + QStringLiteral(" não encontrada!")}},
        {"NF-e 3.10",
         [&] {
             // The XML is stored under the same id and key as the row, so loading succeeds and the
             // refusal comes from the layout version.
             documentoDestinado({.id = 1, .chave = k310, .xml = QStringLiteral("S")});
             xmlGuardado(1, k310, documento("nfe310", kNfe310));
         },
         {}, k310,
         {QStringLiteral("Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! Chave de Acesso: ") + k310,
          QStringLiteral("Erro ao importar XML: Operation aborted - Chave de Acesso: ") + k310}},
        {"CT-e 2.00",
         [&] {
             documentoDestinado({.id = 1, .chave = cte, .especie = QStringLiteral("CTE"), .xml = QStringLiteral("S")});
             QByteArray xml = cteProc(documento("cte200", "cte_v200.xml"), kChaveCte300);
             // Only the wrapper's version is changed. The search text must match what cteProc
             // writes exactly: if it did not, replace would change nothing and the case would run
             // with a 3.00 wrapper.
             xml.replace("<cteProc versao=\"3.00\"", "<cteProc versao=\"2.00\"");
             xmlGuardado(1, cte, xml);
         },
         {}, cte,
         {QStringLiteral("Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe!"),
          QStringLiteral("Erro ao importar XML: Operation aborted - Chave de Acesso: ") + cte}},
        {"nota da empresa", [&] { quinoa(); },
         [&] { testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = 47428, .situacao = QStringLiteral("A"), .chave = kq}); }, kq,
         {QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema"), QString(),
          QStringLiteral("Documento: 47428"), QStringLiteral("Data de Entrada: 02/03/2026"), QStringLiteral("Chave de Acesso: ") + kq}},
        {"fornecedor", [&] { quinoa(); }, {}, kq, {QStringLiteral("Fornecedor não cadastrado! Chave de Acesso: ") + kq}},
        {"20.000 itens",
         [&] {
             // The same row as in quinoa(), written out because its stored XML has to differ. The
             // supplier is missing here too, yet only the size line is expected, so the size limit
             // is applied before the supplier check.
             documentoDestinado({.id = 10, .chave = kq, .cnpj = QStringLiteral("34128745000152"), .nome = QStringLiteral("Alimentos Ltda."),
                                 .xml = QStringLiteral("S"), .ciencia = QStringLiteral("S")});
             // The expected text rounds the size up to whole KB by adding 1023 before dividing by
             // 1024: 5,242,881 bytes, one over the limit, would read 5121 KB rather than 5120.
             xmlGuardado(10, kq, testing_importacao::comItens(documento("nfe400", kQuinoa), 20000));
         },
         {}, kq,
         {QStringLiteral("Erro ao importar XML: O documento tem %1 KB, mais que os 5120 KB aceitos para um XML de documento fiscal. "
                         "Nada foi importado. - Chave de Acesso: ")
                  .arg((testing_importacao::comItens(documento("nfe400", kQuinoa), 20000).size() + 1023) / 1024) +
              kq}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share ids and keys, so each starts from emptied tables. The "DO" event, for
        // instance, would otherwise still apply to the same key in the case after it, and the
        // invoice 9100 would block the later quinoa cases.
        sql(QStringLiteral("DELETE FROM palun_fis.mde_consultaretorno"));
        sql(QStringLiteral("DELETE FROM palun_fis.mde_xmlnfe"));
        sql(QStringLiteral("DELETE FROM palun_nfe.historico_manifesto"));
        sql(QStringLiteral("DELETE FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = 9100"));
        c.prepara();
        abreAbaXml();
        // Most cases leave this step empty, and calling an empty std::function throws. Where it is
        // set, it changes the database after the list was loaded, so the click has to look up
        // existing invoices itself.
        if (c.depois) c.depois();
        marca(c.chave);
        gera();
        // Compares the whole log, so an extra line, a missing blank line or a changed order fails
        // the case.
        EXPECT_EQ(log(), c.linhas);
        EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Cleared so that an error from one case is not reported again under the name of the next.
        errors.clear();
        // Drops the form, so the next case loads its list from its own rows and starts with an
        // empty log.
        lista.reset();
    }
}

// The authority cancelled the document since it was listed: the row is marked cancelled.
TEST_F(GerarNota, ADocumentCancelledAtTheAuthorityIsMarkedSo) {
    documentoDestinado({.id = 1, .chave = chaveGerarNota(1), .xml = QStringLiteral("S")});
    abreAbaXml();
    // Changed behind the open list, which still shows the earlier situation. The click must
    // therefore read the table again, and it then replaces the code '3' with the word checked
    // below.
    sql(QStringLiteral("UPDATE palun_fis.mde_consultaretorno SET situacao_nfe = '3' WHERE id_mdeconsultaretorno = 1"));
    marca(chaveGerarNota(1));
    const QString aviso = QStringLiteral("Essa NF-e foi cancelada na SEFAZ! Chave de acesso: ") + chaveGerarNota(1);
    dialogs().expect(aviso);
    gera();
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao_nfe FROM palun_fis.mde_consultaretorno WHERE id_mdeconsultaretorno = 1")),
              QStringLiteral("CANCELADA"));
    EXPECT_EQ(log(), (QStringList{aviso, QStringLiteral("Não foi gerado Entrada para a Chave de acesso: ") + chaveGerarNota(1), QString()}));
    // Moves the dataset to the document's row, and stops the test if it is absent, since the field
    // would otherwise be read from another row.
    ASSERT_TRUE(xmlq().Locate(QStringLiteral("CHAVE"), chaveGerarNota(1)));
    EXPECT_EQ(xmlq().FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("CANCELADA"));
}

TEST_F(GerarNota, TheDocumentGoesToTheImportFormWithItsCompanyKeyAndSupplier) {
    // The CNPJ equals the one quinoa() gives the document, which is what separates this test from
    // the "fornecedor" refusal. The code 9001 is expected back in the import form.
    fornecedor(9001, QStringLiteral("34128745000152"), QStringLiteral("Alimentos Naturais Ltda"), QStringLiteral("RJ"));
    quinoa();
    abreAbaXml();
    marca(QLatin1String(kChaveQuinoa));
    // Read from the company table, so the check holds whatever state the fixture gives company 1.
    const QString uf = valor(QStringLiteral("SELECT uf FROM palun_fis.empresa WHERE codigo_empresa = 1"));
    // The handler runs inside gera(), while the import form is open, so it sees the values handed
    // over before the form was shown. It must close the form itself through B_Sair for the click
    // to return.
    modal().expect(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"), [&uf](ui::Form& f) {
        auto& i = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f);
        EXPECT_EQ(i.CodigoEmpresa, 1);
        EXPECT_EQ(i.UfEmpresa, uf);
        EXPECT_EQ(i.nChaveAcesso, QLatin1String(kChaveQuinoa));
        EXPECT_EQ(i.nEspecie, QStringLiteral("NFE"));
        EXPECT_EQ(i.codigo_fornecedor, 9001);
        EXPECT_EQ(i.CNPJEmitente, QStringLiteral("34128745000152"));
        ASSERT_NE(i.DocXML, nullptr);
        screen::click(i.B_Sair);
    });
    gera();
    // Proves that the form did open; without this the checks inside the handler could be skipped
    // unnoticed.
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr);
    // The search that follows a document that did not fail clears the panel.
    EXPECT_TRUE(log().isEmpty()) << log().join(QLatin1Char('\n')).toStdString();

    // The pop-up's "Importa XML" does the same with the ticked document.
    marca(QLatin1String(kChaveQuinoa));
    // The first expectation has been used up, so the second opening needs its own. The document is
    // ticked again because the list was searched anew after the first import form closed.
    modal().expect(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"), [](ui::Form& f) {
        EXPECT_EQ(static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f).nChaveAcesso, QLatin1String(kChaveQuinoa));
        screen::click(static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f).B_Sair);
    });
    lista->ImportaXML1->Click();
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace testing_entry
