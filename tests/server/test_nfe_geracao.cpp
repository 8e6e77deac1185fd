// PALUN_NFE.PKG_NOTA_FISCAL.GERAR_NFE and PKG_ITEM_NOTA.GERAR_ITEM_NFE: the company's own NF-e record
// of a supplies entry note staged from it (a new record, or the linked one rewritten by the rules of
// each mode), one item at a time, and every other origin refused with nothing changed.
#include "tests/support/NotasEntrada.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"

#include "tests/support/Errors.h"

#include <QRegularExpression>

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

// What the text for the manager reads: the key of the document with its own code, the times, the
// emitter's city and regime and the addressee's indicator; a regeneration keeps the key.
TEST_F(GeracaoNfe, TheStagingWritesTheKeyAndTheHeaderTheTextReads) {
    sql(QStringLiteral("UPDATE palun_fis.empresa SET regime_tributario = 1 WHERE codigo_empresa = 1"));
    gera(0);
    const QString chave = core::VarToStr(valor(QStringLiteral("SELECT palun_mat.chave_acesso_nfe(9150, 'E') FROM dual")));
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(campo("chave_acesso"), chave);
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1"));
    // The code is the key's own eight digits 36 to 43, never the nine of the note's sequential.
    EXPECT_EQ(campo("codigo_chave").rightJustified(8, QLatin1Char('0')), chave.mid(35, 8));
    EXPECT_EQ(campo("codigo_chave"), QStringLiteral("9150"));
    const QRegularExpression dataHora(QStringLiteral("^2026-03-02T\\d\\d:\\d\\d:\\d\\d-03:00$"));
    EXPECT_TRUE(dataHora.match(campo("data_hora_emissao")).hasMatch()) << campo("data_hora_emissao").toStdString();
    EXPECT_TRUE(dataHora.match(campo("data_hora_saida_entrada")).hasMatch()) << campo("data_hora_saida_entrada").toStdString();
    EXPECT_EQ(campo("crt_emit"), QStringLiteral("1"));
    EXPECT_EQ(campo("codigo_municipio_emit"),
              core::VarToStr(valor(QStringLiteral("SELECT c.codigo_ibge FROM palun_fis.empresa e JOIN palun_fin.cep p ON p.cep = e.cep "
                                                  "JOIN palun_fin.cidade c ON c.id_cidade = p.codigo_cidade WHERE e.codigo_empresa = 1"))));
    EXPECT_FALSE(campo("codigo_municipio_emit").isEmpty());
    EXPECT_TRUE(campo("data_hora_contingencia").isEmpty());

    // The addressee's indicator by the staged registration: a contributor, exempt, or none.
    struct Indicador {
        const char* ie;
        const char* indicador;
    };
    for (const Indicador k : {Indicador{"535123456117", "1"}, Indicador{"ISENTO", "2"}}) {
        SCOPED_TRACE(k.ie);
        sql(QStringLiteral("UPDATE palun_ven.entidade SET rg_inscricao = :1, tipo_pessoa = 'J' "
                           "WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1)"),
            {QLatin1String(k.ie)});
        gera(0);
        EXPECT_EQ(campo("indicador_ie_dest"), QLatin1String(k.indicador));
    }

    // The regeneration keeps the key, its code and its times even when the note's date moved.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET chave_acesso = '35260311222333000181550010000012344000091504', "
                       "forma_emissao = 4, data_hora_emissao = '2026-03-02T08:00:00-03:00' WHERE id_nota_fiscal = :1"),
        {id()});
    sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET data_emissao = TO_DATE('2026-04-01', 'YYYY-MM-DD') WHERE sequencial_nota_entrada = 9150"));
    gera(1);
    EXPECT_EQ(campo("chave_acesso"), QStringLiteral("35260311222333000181550010000012344000091504"));
    EXPECT_EQ(campo("data_hora_emissao"), QStringLiteral("2026-03-02T08:00:00-03:00"));
    // Staged again, the document's key is taken anew, with the normal type and the new month.
    gera(0);
    EXPECT_EQ(campo("chave_acesso").mid(2, 4), QStringLiteral("2604"));
    EXPECT_EQ(campo("chave_acesso").mid(34, 1), QStringLiteral("1"));
    EXPECT_TRUE(campo("data_hora_emissao").startsWith(QStringLiteral("2026-04-01T")));
}

// SETARFORMAEMISSAO: a note no one has registered gets its key rebuilt with the type (and the
// moment of the contingency); a registered one keeps its key.
TEST_F(GeracaoNfe, TheEmissionTypeRebuildsTheKeyOfANoteNoOneRegistered) {
    gera(0);
    const QString normal = campo("chave_acesso");
    ASSERT_EQ(normal.size(), 44);
    auto forma = [&](int tipo, const char* motivo) {
        sql(QStringLiteral("BEGIN palun_nfe.pkg_nota_fiscal.setarformaemissao(:1, :2, :3); END;"), {id(), tipo, QString::fromUtf8(motivo)});
    };
    auto digitoValido = [](const QString& k) {
        int soma = 0, peso = 2;
        for (int i = 42; i >= 0; --i) {
            soma += k[i].digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        return k[43].digitValue() == (r <= 1 ? 0 : 11 - r);
    };
    const QRegularExpression momento(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d-03:00$"));
    for (const int tipo : {5, 4}) {
        SCOPED_TRACE(tipo);
        forma(tipo, "Falha de comunicação com a SEFAZ");
        const QString chave = campo("chave_acesso");
        EXPECT_EQ(chave.left(34), normal.left(34));
        EXPECT_EQ(chave.mid(34, 1), QString::number(tipo));
        EXPECT_EQ(chave.mid(35, 8), normal.mid(35, 8));
        EXPECT_TRUE(digitoValido(chave)) << chave.toStdString();
        EXPECT_EQ(campo("forma_emissao"), QString::number(tipo));
        EXPECT_TRUE(momento.match(campo("data_hora_contingencia")).hasMatch()) << campo("data_hora_contingencia").toStdString();
        EXPECT_EQ(campo("justificativa_contingencia"), QStringLiteral("Falha de comunicação com a SEFAZ"));
    }
    // Back to normal: the key of the normal type again, no moment, no motive.
    forma(1, "");
    EXPECT_EQ(campo("chave_acesso"), normal);
    EXPECT_TRUE(campo("data_hora_contingencia").isEmpty());
    EXPECT_TRUE(campo("justificativa_contingencia").isEmpty());

    // Registered in contingency (in processing, or its DANFE printed): the key and its moment stay.
    forma(4, "Falha de comunicação com a SEFAZ");
    const QString epec = campo("chave_acesso");
    const QString desde = campo("data_hora_contingencia");
    struct Registrada {
        const char* situacao;
        int danfe;
    };
    for (const Registrada k : {Registrada{"P", 0}, Registrada{"D", 1}, Registrada{"A", 0}}) {
        SCOPED_TRACE(k.situacao);
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = :1, danfe_impresso = :2 WHERE id_nota_fiscal = :3"),
            {QLatin1String(k.situacao), k.danfe, id()});
        forma(5, "Outra justificativa de contingência");
        EXPECT_EQ(campo("chave_acesso"), epec);
        EXPECT_EQ(campo("data_hora_contingencia"), desde);
    }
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
