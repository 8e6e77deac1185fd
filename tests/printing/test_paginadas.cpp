// The continued forms: items over several forms with the carried total, asterisks in the boxes
// of every form but the last, the header on each.
#include "frame/Exports.h"
#include "platform/core/Exceptions.h"
#include "tests/printing/NotaImpressa.h"

#include <dlfcn.h>

using namespace testing_printing;

namespace {

// RTLD_DEFAULT searches the symbols loaded in the whole process, so the layouts must be part of it
// and export these names unmangled.
TExportacaoImpressao exportacaoPaginadas(const char* nome) {
    return reinterpret_cast<TExportacaoImpressao>(dlsym(RTLD_DEFAULT, nome));
}

class Paginadas : public ImpressaoNota {
protected:
    // The fixture's three items and n - 3 more of value 1 (none when n is 0).
    void itens(int n) {
        // Drops what an earlier case added, so the cases of a test may ask for fewer items as well
        // as for more.
        sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 93100"));
        if (n == 0) sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        completaItens(n);
    }
    // Also clears the mark, so the next print has to set it again and a test can see that it did.
    void notas(const QString& texto) {
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET OBSERVACOES = :1, USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :2"),
            {texto, kNota});
    }
    // One print through the export on a new object; the set-up of its first use answered (or
    // asked before: the layout's own choice of output stands).
    const dotmatrix::Job& imprime(const char* exp, bool primeiroUso = true) {
        // Cleared first so that entry 0 is the job of this call. The reference returned points
        // into this list and is no longer valid after the next call.
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        if (primeiroUso)
            dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
        else
            rd.Tag = 1;
        exportacaoPaginadas(exp)(nullptr, &rd, kNota);
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(gravada().envios.size(), 1u);
        static dotmatrix::Job vazio;
        return gravada().envios.empty() ? vazio : gravada().envios[0].job;
    }
};

TEST_F(Paginadas, ItemsRunOverTheFormsWithTheCarriedTotal) {
    const QString nota140 = QString(140, QLatin1Char('n'));
    // The continuous form has room for 25 lines of items and notes together. 25 items with no
    // notes fill it, while 24 items and the two lines that 140 characters take make 26 and need a
    // second form.
    const struct {
        const char* nome;
        const char* exportacao;
        int itens;
        const char* notas;  // nullptr: the fixture's 100 characters; "140": 140 characters
        const char* golden;
        size_t paginas;
    } casos[] = {
        {"continuous, 25 items fill one form", "ex_imprime_nota_entrada_duramel_continuo", 25, "", "continuo_25", 1},
        {"continuous, the 26th item on a second form", "ex_imprime_nota_entrada_duramel_continuo", 26, "", "continuo_26", 2},
        {"continuous, 24 items and two note lines", "ex_imprime_nota_entrada_duramel_continuo", 24, "140", "continuo_24_notas", 2},
        {"Orsanta, 25 items", "ex_imprime_nota_entrada_duramel_orsanta", 25, nullptr, "orsanta_25", 2},
        {"Zenvaro, the fixture", "ex_imprime_nota_entrada_duramel_zenvaro", 3, nullptr, "zenvaro", 1},
        {"Quillmore, 33 items", "ex_ImpressaoNotaEntradaQuillmore", 33, nullptr, "quillmore_33", 2},
    };
    // Read once before the loop, because the first case already overwrites the notes.
    const QString notasDaNota =
        texto(QStringLiteral("SELECT OBSERVACOES FROM PALUN_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        itens(c.itens);
        // Puts the invoice's own notes back before each case. A null entry then keeps them, an
        // empty text removes them, and "140" is a key for the long text, not the text itself.
        notas(notasDaNota);
        if (c.notas) notas(QLatin1String(c.notas) == u"140" ? nota140 : QString::fromLatin1(c.notas));
        sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        // Zenvaro's form goes straight to the printer's port.
        const bool porta = QByteArray(c.exportacao).contains("zenvaro");
        const dotmatrix::Job& job = imprime(c.exportacao, !porta);
        EXPECT_EQ(job.paginas.size(), c.paginas);
        confereGolden(QString::fromLatin1(c.golden), dotmatrix::despejo(job));
        EXPECT_EQ(usoInterno(), QStringLiteral("I"));
        if (!gravada().envios.empty()) {
            // Only Zenvaro's job is expected to bypass the spooler; the same flag decides whether
            // a set-up answer was queued.
            EXPECT_EQ(gravada().envios[0].spooler, !porta);
        }
    }
}

TEST_F(Paginadas, QuillmoreCutsTheClientAndItsNameTo60Characters) {
    sql(QStringLiteral("UPDATE PALUN_FIN.CLIENTE SET RAZAO_SOCIAL = :1 WHERE CODIGO_CLIENTE = 1"),
        {QStringLiteral("Distribuidora de Carnes e Derivados do Oeste Paulista Sociedade Limitada")});
    // The same name of 72 characters goes into both tables, so the text is too long whichever of
    // them the layout reads.
    sql(QStringLiteral("UPDATE PALUN_VEN.ENTIDADE SET NOME = :1 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM PALUN_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1)"),
        {QStringLiteral("Distribuidora de Carnes e Derivados do Oeste Paulista Sociedade Limitada")});
    const dotmatrix::Job& job = imprime("ex_ImpressaoNotaEntradaQuillmore");
    ASSERT_EQ(job.paginas.size(), 1u);
    // Stays empty if nothing is printed at that place, and then fails the length check. The 60
    // characters include the "Cliente: " label, so less than 60 is left for the name.
    QString cliente;
    for (const auto& t : job.paginas[0].textos)
        if (t.linha == 83 && t.coluna == 35) cliente = t.texto;
    EXPECT_EQ(cliente.size(), 60);
    EXPECT_TRUE(cliente.startsWith(QStringLiteral("Cliente: "))) << cliente.toStdString();
    confereGolden(QStringLiteral("quillmore"), dotmatrix::despejo(job));
}

TEST_F(Paginadas, AnInvoiceWithoutItemsPrintsItsNotesUnderTheEmptyItemArea) {
    // Removes the fixture's three items too, which leaves the item area empty.
    itens(0);
    const dotmatrix::Job& job = imprime("ex_imprime_nota_entrada_duramel_continuo");
    ASSERT_EQ(job.paginas.size(), 1u);
    QStringList notas;
    for (const auto& t : job.paginas[0].textos)
        if (t.coluna == 11 && t.linha >= 28 && t.linha < 57) notas << QStringLiteral("%1:%2").arg(t.linha).arg(t.texto.left(8));
    EXPECT_EQ(notas, QStringList{QStringLiteral("28:Mercador")});
}

TEST_F(Paginadas, ADatabaseErrorOnTheWayDiscardsTheJobAndLeavesTheInvoiceUnmarked) {
    // N is a value these prints don't write, as a finished one stores I. If it is still there
    // afterwards, the mark was left alone.
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET USO_INTERNO = 'N' WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    // The items query fails after the header was placed (on the server only its administrator
    // drops a table, with the views that read it).
    if (testing_support::onPostgres())
        banco->comoAdministrador(QStringLiteral("DROP TABLE palun_fis.\"CLASSIFICACAO_FISCAL\" CASCADE"));
    else
        sql(QStringLiteral("DROP TABLE PALUN_FIS.CLASSIFICACAO_FISCAL"));
    for (const char* exp : {"ex_imprime_nota_entrada_duramel_continuo", "ex_imprime_nota_entrada_norvessa"}) {
        SCOPED_TRACE(exp);
        // No set-up answer is queued, though a complete continuous print asks for one: the query
        // has to fail before the print gets that far.
        dotmatrix::TRDprint rd;
        EXPECT_THROW(exportacaoPaginadas(exp)(nullptr, &rd, kNota), core::EDatabaseError);
        EXPECT_FALSE(rd.Aberto());
        EXPECT_TRUE(gravada().envios.empty());
        EXPECT_EQ(usoInterno(), QStringLiteral("N"));
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

TEST_F(Paginadas, DuramelsPlantsCompaniesPrintOnTheirOwnSheets) {
    sql(QStringLiteral("INSERT INTO PALUN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (4, 'Duramel Heskova', '77888999000200')"));
    // The exports stay the same and only the invoice's company changes, so the company alone must
    // lead to the other sheet.
    sql(QStringLiteral("UPDATE PALUN_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 4 WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
    for (const char* exp : {"ex_imprime_nota_entrada_duramel_continuo", "ex_imprime_nota_entrada_duramel_orsanta",
                            "ex_imprime_nota_entrada_duramel_zenvaro"}) {
        SCOPED_TRACE(exp);
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        dialogs().expectPrinterSetup({QString(), QStringLiteral("LPT1"), 1, true});
        // Both results are expected together: the company's own sheet is sent, and EAbort then
        // ends the layout that was called. All three exports must give the same golden text, and
        // here even Zenvaro's asks for the set-up.
        EXPECT_THROW(exportacaoPaginadas(exp)(nullptr, &rd, kNota), core::EAbort);
        ASSERT_EQ(gravada().envios.size(), 1u);
        confereGolden(QStringLiteral("heskova"), dotmatrix::despejo(gravada().envios[0].job));
    }
}

// Norvessa: a product area and a service area, each carried over on its own.
class Norvessa : public ImpressaoNota {
protected:
    void SetUp() override {
        ImpressaoNota::SetUp();
        // The fixture's items go, so each form holds only the products and services that the test
        // adds.
        sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        sql(QStringLiteral("INSERT INTO PALUN_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA) "
                           "VALUES (9801, 'Costela bovina resfriada', 'P', 'KG')"));
        // Type S sends this material to the service area, while type P above sends the other to
        // the product area.
        sql(QStringLiteral("INSERT INTO PALUN_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA) "
                           "VALUES (9802, 'Frete de retorno de caixas', 'S', 'UN')"));
        dotmatrix::definePreview([](dotmatrix::TRDprint& origem, const dotmatrix::Job& job) { origem.imprime(job); });
    }
    void TearDown() override {
        // The preview hook is shared by the whole process. It is cleared here so that later tests
        // don't run this one.
        dotmatrix::definePreview({});
        ImpressaoNota::TearDown();
    }
    // The quantity is fixed at 2 and the unit value is half the total, so the line adds up: a
    // total of 101 gives 2 at 50.50. :4 is used twice, which is why five values fill six places.
    void item(int seq, int material, double total) {
        sql(QStringLiteral("INSERT INTO PALUN_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                           "QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, CODIGO_SITUACAO_TRIBUTARIA) "
                           "VALUES (:1, :2, :3, 2, 'KG', :4, :4, :5, 12, '000')"),
            {seq, kNota, material, total / 2, total});
    }
};

TEST_F(Norvessa, ProductsAndServicesRunOverTheFormsEachWithItsCarriedSum) {
    // A form takes ten products, so the eleventh alone opens a second one. In the last case two
    // products would fit, but the fourteen services need the second form as well.
    const struct {
        const char* nome;
        int produtos, servicos;
        const char* golden;
        size_t paginas;
    } casos[] = {
        {"ten products, one form", 10, 0, "norvessa_10", 1},
        {"eleven products, the eleventh on a second form", 11, 0, "norvessa_11", 2},
        {"three products and twelve services, one form", 3, 12, "norvessa_3_12", 1},
        {"the last product waiting for fourteen services goes on", 2, 14, "norvessa_2_14", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        // The tax row goes with the items, because it is inserted again below under the fixed key
        // 94900 for each case that has services.
        sql(QStringLiteral("DELETE FROM PALUN_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"), {kNota});
        // Totals rise by one from 100, so a lost or repeated line changes the sum. With eleven
        // products, the ten on the first form carry over 100 + 101 + ... + 109 = 1045.
        for (int i = 0; i < c.produtos; ++i) item(94000 + i, 9801, 100 + i);
        for (int i = 0; i < c.servicos; ++i) item(94500 + i, 9802, 10 + i);
        if (c.servicos)
            sql(QStringLiteral("INSERT INTO PALUN_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                               "CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (94900, :1, 11, 7.25)"),
                {kNota});
        gravada().envios.clear();
        dotmatrix::TRDprint rd;
        exportacaoPaginadas("ex_imprime_nota_entrada_norvessa")(nullptr, &rd, kNota);
        // Shows that the export itself switched the preview on, as the test sets nothing on rd.
        EXPECT_TRUE(rd.OpcoesPreview.Preview);
        ASSERT_EQ(gravada().envios.size(), 1u);
        EXPECT_EQ(gravada().envios[0].job.paginas.size(), c.paginas);
        confereGolden(QString::fromLatin1(c.golden), dotmatrix::despejo(gravada().envios[0].job));
        EXPECT_EQ(usoInterno(), QStringLiteral("I"));
        EXPECT_TRUE(dialogs().allAnswered());
    }
}

}  // namespace
