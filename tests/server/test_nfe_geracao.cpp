// PALUN_NFE.PKG_NOTA_FISCAL.GERAR_NFE and PKG_ITEM_NOTA.GERAR_ITEM_NFE: the company's own NF-e record
// of a supplies entry note staged from it (a new record, or the linked one rewritten by the rules of
// each mode), one item at a time, and every other origin refused with nothing changed.
#include "tests/support/NotasEntrada.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"

#include "tests/support/Errors.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

class GeracaoNfe : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        // The supplier's entity on a registered CEP; note 9150 of supplier 1 with two items.
        sql(QStringLiteral("UPDATE palun_ven.entidade SET cep = '19570000', endereco = 'Estrada do Limoeiro', numero = '45' "
                           "WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1)"));
        item(91501, 50, 2);
        item(91502, 7.5, 4);
        testing_support::grava(*c, {.sequencial = 9150, .numero = 1234, .valorTotal = 130, .totalProdutos = 130, .tipoFrete = QStringLiteral("C")},
                               {itens[0], itens[1]});
    }
    void item(double seq, double valor, double quantidade) {
        itens.push_back({.sequencial = seq, .material = 4, .unidade = QStringLiteral("GL"), .quantidade = quantidade, .valorUnitario = valor,
                         .valorTotal = valor * quantidade, .natureza = 1101, .situacaoTributaria = QStringLiteral("090"),
                         .icms = std::nullopt, .baseIcms = std::nullopt, .valorIcms = std::nullopt, .creditaIcms = 0});
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*c, s, v); }
    db::Variant valor(const QString& s, const QList<db::Variant>& v = {}) { return db::selectValue(*c, s, v); }
    int conta(const QString& s, const QList<db::Variant>& v = {}) { return valor(s, v).toInt(); }
    void gera(int modo, const char* origem = "ES") {
        sql(QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.gerar_nfe(9150, :1, :2);"
                           " FOR r IN (SELECT sequencial_item_entrada i FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = 9150) LOOP"
                           "  palun_nfe.pkg_item_nota.gerar_item_nfe(r.i, :1, :2);"
                           " END LOOP; END;"),
            {QString::fromLatin1(origem), modo});
    }
    double id() { return valor(QStringLiteral("SELECT id_nota_fiscal FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = 9150")).toDouble(); }
    QString campo(const char* coluna) {
        return core::VarToStr(valor(QStringLiteral("SELECT %1 FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1").arg(QLatin1String(coluna)), {id()}));
    }

    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c;
    std::vector<testing_support::ItemEntrada> itens;
};

TEST_F(GeracaoNfe, TheStagingCreatesTheRecordLinkedToTheNoteWithItsItems) {
    gera(0);
    ASSERT_GT(id(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1 AND situacao = 'D' AND origem = 'ES' "
                                   "AND numero_documento = 1234 AND sequencial_nota = 9150 AND valor_total = 130 AND cep_dest = '19570000'"),
                    {id()}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1 AND sequencial_item_entrada = 91502 "
                                   "AND quantidade = 4 AND valor_unitario = 7.5 AND total_item = 30 AND cfop = 1101"),
                    {id()}),
              1);
    // Staged again: each item replaced, never doubled.
    gera(0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1"), {id()}), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE sequencial_nota = 9150")), 1);
}

struct CasoGeracao {
    const char* situacao;
    int danfe;
    int modo;
    bool reescrito;
    const char* situacaoDepois;  // empty: refused with ORA-20001
};

// By the record's state and the mode: rewritten (with its situation then), left alone, or refused.
TEST_F(GeracaoNfe, TheRecordIsRewrittenByItsStateAndTheMode) {
    gera(0);
    const double nota = id();
    const CasoGeracao casos[] = {
        {"D", 0, 0, true, "D"},  {"R", 0, 0, true, "D"}, {"D", 1, 0, false, "D"}, {"P", 0, 0, false, "P"}, {"A", 0, 0, false, "A"},
        {"P", 1, 1, true, "P"},  {"R", 0, 1, true, "R"}, {"A", 0, 1, false, ""},  {"G", 0, 1, false, ""},
    };
    double total = 130;
    for (const CasoGeracao& k : casos) {
        SCOPED_TRACE(std::string(k.situacao) + " danfe " + std::to_string(k.danfe) + " modo " + std::to_string(k.modo));
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = :1, danfe_impresso = :2, forma_emissao = 4, serie = '920', "
                           "numero_documento = 1640 WHERE id_nota_fiscal = :3"),
            {QLatin1String(k.situacao), k.danfe, nota});
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET valor_total = :1 WHERE sequencial_nota_entrada = 9150"), {total + 10});
        sql(QStringLiteral("DELETE FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1 AND sequencial_item_entrada = 91501"), {nota});
        if (*k.situacaoDepois == 0) {
            EXPECT_EQ(testing_support::errorCode([&] { gera(k.modo); }), 20001);
        } else {
            gera(k.modo);
        }
        EXPECT_EQ(campo("situacao"), k.situacaoDepois[0] ? QLatin1String(k.situacaoDepois) : QLatin1String(k.situacao));
        EXPECT_EQ(campo("valor_total").toDouble(), k.reescrito ? total + 10 : total);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1"), {nota}), k.reescrito ? 2 : 1);
        if (k.reescrito) total += 10;
        // The regeneration keeps what the access key is made of; the staging takes the document's.
        EXPECT_EQ(campo("forma_emissao"), k.reescrito && k.modo == 0 ? QStringLiteral("1") : QStringLiteral("4"));
        EXPECT_EQ(campo("numero_documento"), k.reescrito && k.modo == 0 ? QStringLiteral("1234") : QStringLiteral("1640"));
    }
}

TEST_F(GeracaoNfe, OtherOriginsAndDocumentsWithoutARecordAreRefusedAndNothingChanges) {
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal"));
    for (const char* origem : {"F", "A", "DE", "DS", "FE", "EC"}) {
        SCOPED_TRACE(origem);
        const core::EDatabaseError e = testing_support::databaseError([&] { gera(1, origem); });
        EXPECT_EQ(e.ErrorCode(), 20001);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Regeração da NFe não disponível para a origem ") + QLatin1String(origem)))
            << e.Message().toStdString();
    }
    // An item that fails after the record was rewritten undoes the whole block: the items are not lost.
    gera(0);
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET valor_total = 999 WHERE sequencial_nota_entrada = 9150"));
    EXPECT_EQ(testing_support::errorCode([&] {
                  sql(QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.gerar_nfe(9150, 'ES', 1); palun_nfe.pkg_item_nota.gerar_item_nfe(999999, 'ES', 1); END;"));
              }),
              20001);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1"), {id()}), 2);
    EXPECT_EQ(campo("valor_total"), QStringLiteral("130"));
    sql(QStringLiteral("DELETE FROM palun_nfe.item_nota WHERE id_nota_fiscal = :1"), {id()});
    sql(QStringLiteral("DELETE FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"), {id()});
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET id_nota_fiscal = NULL WHERE sequencial_nota_entrada = 9150"));
    // The regeneration of a note that has no record yet creates none.
    EXPECT_EQ(testing_support::errorCode([&] { gera(1); }), 20001);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal")), antes);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = 9150 AND id_nota_fiscal IS NULL")), 1);
}

}  // namespace
