// The trade bill of the bank-slip form: one page per title of the invoices in key 8, each page
// with both copies, the bill's value and its words; a title of the invoice's order takes the
// invoice total.
#include "platform/report/Report.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "tests/printing/NotaImpressa.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// Each test gets its own rows and form: one customer, an order, an invoice of 3000.50 for that
// order and two titles of 1500.25. The invoice's number under key 8 in clausula_in is what selects
// it for printing.
class Duplicata : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        for (const char* s : {
                 "INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, endereco, numero, bairro, cidade, uf, "
                 "cep, inscricao_estadual) VALUES (97010, 97010, 'Açougue Bom Corte Ltda', '12345678000195', 'Av. Rui Barbosa', '45', "
                 "'Vila Nova', 'Assis', 'SP', '19800100', '190123456110')",
                 "INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (97010, 'Duplicata', 'CO')",
                 "INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido) VALUES (97010, 1, 4410)",
                 "INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, codigo_cliente, sequencial_pedido, "
                 "valor_total, data_emissao) VALUES (97010, 1, 4471, 97010, 97010, 3000.50, TO_DATE('20/11/2026','DD/MM/YYYY'))",
                 "INSERT INTO palun.clausula_in (chave, numero) VALUES (8, 97010)",
             })
            sql(QString::fromUtf8(s));
        // These two titles name the invoice and no order, so their own value is printed. The test
        // of a title tied to the order adds its own row the other way round.
        titulo(97011, "4471/1", 1500.25, "20/12/2026", 97010, {});
        titulo(97012, "4471/2", 1500.25, "20/01/2027", 97010, {});
        form.reset(ui::CreateForm<TF_eDocImpressaoBoleto>());
    }
    void TearDown() override {
        // The form goes before the database, because its query still belongs to it; the base class
        // is taken down last. This is the reverse of the set-up.
        form.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // Writes the title and then its link. The link names the invoice, the order or both; an empty
    // QVariant is stored as NULL. Dates are given as day/month/year and converted explicitly, so
    // the session's date format does not matter.
    void titulo(int seq, const char* numero, double valor, const char* vencimento, const QVariant& nota, const QVariant& pedido) {
        sql(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, "
                           "numero_titulo, valor, data_emissao, data_vencimento, id_especie_cobranca, desconto) "
                           "VALUES (:1, 1, 97010, :2, :3, TO_DATE('20/11/2026','DD/MM/YYYY'), TO_DATE(:4,'DD/MM/YYYY'), 97010, 0)"),
            {seq, QString::fromLatin1(numero), valor, QString::fromLatin1(vencimento)});
        sql(QStringLiteral("INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, "
                           "sequencial_pedido) VALUES (:1, :2, :3)"),
            {seq, nota, pedido});
    }
    // The bill as pdftotext reads it, pages split at their form feeds.
    QStringList paginas() {
        // Closed and opened again so the query sees rows a test has added or deleted since the
        // form was created.
        form->Q_Duplicata.Close();
        form->Q_Duplicata.Open();
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("duplicata.pdf"));
        form->ppRpDuplicata.PrintTo(report::Device::PdfFile, arquivo);
        const QString pasta = qEnvironmentVariable("PALUN_SCREENSHOTS");
        if (!pasta.isEmpty()) {
            QDir().mkpath(pasta);
            // QFile::copy does not overwrite, so the copy of an earlier run has to be removed
            // first or it would stay in the folder.
            QFile::remove(QDir(pasta).filePath(QStringLiteral("duplicata.pdf")));
            QFile::copy(arquivo, QDir(pasta).filePath(QStringLiteral("duplicata.pdf")));
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        // A failure comes back as a single page with a marker text, so the page counts expected by
        // the tests do not match.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("<pdftotext falhou>")};
        QStringList r = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        // The form feed after the last page leaves an empty piece at the end of the split. Without
        // this a bill of two pages would count as three.
        if (!r.isEmpty() && r.last().trimmed().isEmpty()) r.removeLast();
        return r;
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_eDocImpressaoBoleto, screen::Liberador> form;
};

TEST_F(Duplicata, NotaComDoisTitulosDuasPaginasComAsDuasVias) {
    const QStringList p = paginas();
    ASSERT_EQ(p.size(), 2);
    for (const QString& pagina : p) {
        EXPECT_TRUE(pagina.contains(QStringLiteral("1ª Via"))) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains(QStringLiteral("2ª Via"))) << pagina.toStdString();
        // Two per page, one for each copy: a copy without the amount in words fails even if the
        // other is right.
        EXPECT_EQ(pagina.count(QStringLiteral("**mil e quinhentos reais e vinte e cinco centavos**")), 2) << pagina.toStdString();
    }
    EXPECT_TRUE(p[0].contains(QStringLiteral("4471/1")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("4471/2")));
    testing_printing::confereGolden(QStringLiteral("duplicata"), p.join(QStringLiteral("\f")));
}

// A title of the invoice's order that names no invoice: the bill is of the invoice total.
TEST_F(Duplicata, TituloDoPedidoValeOTotalDaNota) {
    // The 999.99 is chosen to differ from the invoice's 3000.50, so the page shows which of the
    // two was used.
    titulo(97013, "4471/P", 999.99, "20/02/2027", {}, 97010);
    const QStringList p = paginas();
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(p[2].contains(QStringLiteral("4471/P")));
    EXPECT_EQ(p[2].count(QStringLiteral("3.000,50")), 4);  // invoice total and bill value, both copies
    EXPECT_TRUE(p[2].contains(QStringLiteral("**três mil reais e cinquenta centavos**"))) << p[2].toStdString();
}

// The demo's two invoices of two titles each: four pages by customer name, each value in its words.
TEST_F(Duplicata, NotasDaDemonstracao) {
    // Clears the set-up's invoice from the key so that its two titles do not add pages to the four
    // expected.
    sql(QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 8"));
    sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) SELECT 8, sequencial_nota_saida FROM palun_mat.nota_saida "
                       "WHERE nota_saida IN (4501, 4502) AND codigo_empresa = 1"));
    const QStringList p = paginas();
    ASSERT_EQ(p.size(), 4);
    const char* const titulos[] = {"4502/1", "4502/2", "4501/1", "4501/2"};
    // 1577.88 and 1577.87 differ by one cent, so exchanged pages show in the words as well as in
    // the title numbers. A comma follows the thousands here, while the round 1500 of the set-up is
    // written "mil e quinhentos".
    const char* const extensos[] = {"mil, quinhentos e setenta e sete reais e oitenta e oito centavos",
                                    "mil, quinhentos e setenta e sete reais e oitenta e sete centavos",
                                    "dois mil, quatrocentos e dez reais e vinte centavos",
                                    "dois mil, quatrocentos e dez reais e vinte centavos"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(p[i].contains(QLatin1String(titulos[i]))) << p[i].toStdString();
        EXPECT_EQ(p[i].count(QStringLiteral("**") + QString::fromUtf8(extensos[i]) + QStringLiteral("**")), 2) << p[i].toStdString();
    }
}

// Invoices outside the key print nothing.
TEST_F(Duplicata, ForaDaChaveNadaImprime) {
    // The invoice and its titles stay in the tables; taking the key away must be enough to leave
    // the query empty.
    sql(QStringLiteral("DELETE FROM palun.clausula_in WHERE chave = 8"));
    form->Q_Duplicata.Open();
    EXPECT_TRUE(form->Q_Duplicata.IsEmpty());
}

}  // namespace
