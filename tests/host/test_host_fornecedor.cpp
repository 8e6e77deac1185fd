// The demo's supplier register filled from a supplier's NF-e (palun-host --cadastra-fornecedor):
// the emitter as the document names it, and the rows the import's look-up then finds.
#include "host/FornecedorDocumento.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>
#include "TestPaths.h"

namespace {

// The real document of a supplier in Pernambuco, as a fixture holds it.
QByteArray documento() {
    // A fixture that cannot be opened gives an empty array instead of a failure here; for the
    // altered copies, the check in trocado is what then reports it.
    QFile f(testpaths::fixture(QStringLiteral("/nfe400/26180875335849000115550010000016871192213331-nfe.xml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces every occurrence of `de` in a fresh copy of the fixture. The check for `de` matters
// because replace() does nothing when the text is missing: the case would then run on the
// unaltered document and test something other than its name says.
QByteArray trocado(const char* de, const char* para) {
    QByteArray t = documento();
    EXPECT_TRUE(t.contains(de)) << de;
    return t.replace(de, para);
}

TEST(EmitenteDoDocumento, TheEmitterAsTheDocumentNamesIt) {
    // Each altered row changes one element of the fixture, so a different answer comes from that
    // element alone. In "no exterior" only the country code changes, and the expected state goes
    // from PE to EX while the CNPJ stays. In the invalid row the last check digit goes from 5 to
    // 6. The rows are built before the loop, so a failed replacement is reported without the
    // case's name.
    const struct {
        const char* nome;
        QByteArray xml;
        const char* documento;  // empty: refused with `erro`
        const char* uf;
        bool pessoaFisica;
        const char* erro;
    } casos[] = {
        {"cnpj", documento(), "75335849000115", "PE", false, ""},
        {"no exterior", trocado("<cPais>1058</cPais>", "<cPais>0639</cPais>"), "75335849000115", "EX", false, ""},
        {"cpf", trocado("<CNPJ>75335849000115</CNPJ>", "<CPF>12345678909</CPF>"), "12345678909", "PE", true, ""},
        {"cnpj inválido", trocado("<CNPJ>75335849000115</CNPJ>", "<CNPJ>75335849000116</CNPJ>"), "", "", false,
         "O CNPJ do emitente (75335849000116) não é válido."},
        {"sem emitente", QByteArrayLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe/></cteProc>"), "", "", false,
         "O arquivo não é uma NF-e"},
        {"não é XML", QByteArrayLiteral("%PDF-1.4"), "", "", false, "O arquivo não é um XML legível"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // An empty literal starts with its terminating zero, which sends the row to the refusal
        // branch.
        if (*c.documento) {
            const host::EmitenteDocumento e = host::emitenteDoDocumento(c.xml);
            EXPECT_EQ(e.documento, QLatin1String(c.documento));
            EXPECT_EQ(e.uf, QLatin1String(c.uf));
            EXPECT_EQ(e.pessoaFisica, c.pessoaFisica);
            // One name serves all accepted rows, since no replacement touches it.
            EXPECT_EQ(e.nome, QStringLiteral("Teste Produtos Médicos Ltda - ME"));
        } else {
            // ADD_FAILURE records and does not throw, so an accepted document never reaches the
            // catch. An exception outside std::runtime_error leaves the test and fails it.
            try {
                host::emitenteDoDocumento(c.xml);
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& e) {
                // Only the start is compared, so a message may go on with details after the
                // expected words.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.erro))) << e.what();
            }
        }
    }
}

class CadastroFornecedor : public ::testing::Test {
protected:
    // Declared before the connection, so it is destroyed after it: the session ends while its
    // database still exists. Each test has a fixture object of its own.
    testing_support::TestDatabase banco{testing_support::TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c = banco.connect();
    double numero(const QString& sql, const QList<db::Variant>& v = {}) { return db::selectValue(*c, sql, v).toDouble(); }
    // The import's look-up of the emitter's supplier.
    double achadoPelaImportacao(const QString& documento) {
        // Needs both rows, linked by id_entidade. Without a match NVL turns the null minimum into
        // 0, so 0 means "not found"; with several suppliers the lowest code wins.
        return numero(QStringLiteral("SELECT NVL(MIN(f.codigo_fornecedor), 0) FROM palun_mat.fornecedor f, palun_ven.entidade e "
                                     "WHERE f.id_entidade = e.id_entidade AND e.cpf_cnpj = :1"),
                      {documento});
    }
};

TEST_F(CadastroFornecedor, TheEmitterIsAddedOnceAndTheImportFindsIt) {
    const host::EmitenteDocumento e = host::emitenteDoDocumento(documento());
    // Counted before the call, so the test depends on the growth and not on how many entities the
    // demo holds.
    const double entidades = numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.entidade"));
    const host::FornecedorCadastrado f = host::cadastraFornecedor(*c, e);
    EXPECT_TRUE(f.novo);
    // Without this check a code of 0 would equal the look-up's "not found" in the next line.
    EXPECT_GT(f.codigo, 0);
    EXPECT_EQ(achadoPelaImportacao(QStringLiteral("75335849000115")), f.codigo);
    // The columns of both tables are joined into one string, so a single comparison covers the
    // state in each of them, the CNPJ without punctuation, the person type and the city.
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT e.uf || '|' || f.uf || '|' || f.cgc || '|' || e.tipo_pessoa || '|' || e.cidade "
                                                 "FROM palun_mat.fornecedor f JOIN palun_ven.entidade e ON e.id_entidade = f.id_entidade "
                                                 "WHERE f.codigo_fornecedor = :1"),
                              {f.codigo})
                  .toString(),
              QStringLiteral("PE|PE|75335849000115|J|Recife"));
    // Again: the register already has it, and nothing is written.
    const host::FornecedorCadastrado outra = host::cadastraFornecedor(*c, e);
    EXPECT_FALSE(outra.novo);
    EXPECT_EQ(outra.codigo, f.codigo);
    // One more after two calls: the first added the entity, the second added none.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.entidade")), entidades + 1);
}

TEST_F(CadastroFornecedor, AnEntityAlreadyRegisteredBecomesTheSupplier) {
    // The demo's customer Bom Preço, with no supplier row, emits the document.
    host::EmitenteDocumento e = host::emitenteDoDocumento(documento());
    // Only the number changes and the name stays the fixture's, so the entity has to be matched by
    // its CNPJ.
    e.documento = QStringLiteral("73456128000138");
    const double entidades = numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.entidade"));
    const host::FornecedorCadastrado f = host::cadastraFornecedor(*c, e);
    EXPECT_TRUE(f.novo);
    // `novo` is true although no entity was added: it tells of the supplier row.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM palun_ven.entidade")), entidades);
    EXPECT_EQ(achadoPelaImportacao(e.documento), f.codigo);
}

}  // namespace
