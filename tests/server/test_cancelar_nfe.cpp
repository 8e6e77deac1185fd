// PALUN_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE: a printed note or one whose cancellation is in flight at
// the authority is cancelled once, with the justification and the user the session set; the exit
// note's receivables that received nothing go, the received ones stay; other situations refuse.
#include "server/Registry.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include "tests/support/Errors.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

using testing_support::errorCode;

namespace {

void chamaProcedimentoCancNfe(db::Connection& c, const char* name, QList<db::Variant> args) {
    const auto* p = server::Registry::instance().procedure(QLatin1String(name), static_cast<int>(args.size()));
    ASSERT_NE(p, nullptr) << name;
    server::CallContext cc{c};
    (*p)(cc, args);
}

void cancelaNfe(db::Connection& c, int id, const char* justificativa, int reimprime = 0) {
    chamaProcedimentoCancNfe(c, "PALUN_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE",
                             {id, reimprime, QString::fromUtf8(justificativa),
                              db::selectValue(c, QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")), QString(), db::Variant(), db::Variant()});
}

QString linhaCancNfe(db::Connection& c, int id) {
    return core::VarToStr(db::selectValue(
        c,
        QStringLiteral("SELECT situacao || '|' || NVL(usuario_cancelamento, '-') || '|' || NVL(justificativa_cancelamento, '-') || '|' || "
                       "NVL2(data_cancelamento, 'data', '-') FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"),
        {id}));
}

class CancelarNfe : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        // Notes 30001 ('P'), 30002 ('A'), 30003 ('A', cancelled on its form only), and one per refused situation.
        const std::pair<int, const char*> notas[] = {{30001, "P"}, {30002, "A"}, {30003, "A"}, {30004, "C"},
                                                     {30005, "D"}, {30006, "G"}, {30007, "I"}};
        for (const auto& [id, situacao] : notas)
            db::execSql(*c, QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, data_emissao) "
                                           "VALUES (:1, 1, :2, TRUNC(SYSDATE) - 1)"),
                        {id, QString::fromLatin1(situacao)});
        // 30001's exit note with one title untouched and one partly received; 30002's with one untouched.
        db::execSql(*c, QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal) "
                                       "VALUES (30001, 1, 30001, 30001)"));
        db::execSql(*c, QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, id_nota_fiscal) "
                                       "VALUES (30002, 1, 30002, 30002)"));
        const std::tuple<int, double, int> titulos[] = {{30001, 0.0, 30001}, {30002, 10.0, 30001}, {30003, 0.0, 30002}};
        for (const auto& [titulo, recebido, saida] : titulos) {
            db::execSql(*c, QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, "
                                           "valor, valor_recebido) VALUES (:1, 1, :1, 500, :2)"),
                        {titulo, recebido});
            db::execSql(*c, QStringLiteral("INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, "
                                           "sequencial_nota_saida) VALUES (:1, :2)"),
                        {titulo, saida});
        }
    }
    int contaCancNfe(const QString& sql) { return db::selectValue(*c, sql).toInt(); }

    TestDatabase tdb;
    std::unique_ptr<db::Connection> c;
};

TEST_F(CancelarNfe, CancelsOnceWithTheSessionsUserAndKeepsTheReceivedTitles) {
    chamaProcedimentoCancNfe(*c, "PALUN.PKG_PALUN.SET_USUARIO", {QStringLiteral(" fulano ")});
    cancelaNfe(*c, 30001, "  Erro na emissão da nota  ");
    EXPECT_EQ(linhaCancNfe(*c, 30001), QStringLiteral("C|FULANO|Erro na emissão da nota|data"));
    // Only the untouched title of 30001 went, with its link; 30002's title is not touched.
    EXPECT_EQ(contaCancNfe(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber IN (30001, 30002, 30003)")), 2);
    EXPECT_EQ(contaCancNfe(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber = 30001")), 0);
    EXPECT_EQ(contaCancNfe(QStringLiteral("SELECT COUNT(*) FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_nota_saida = 30001")), 1);
    EXPECT_EQ(contaCancNfe(QStringLiteral("SELECT COUNT(*) FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_nota_saida = 30002")), 1);

    // A second call on the cancelled note refuses and changes nothing.
    EXPECT_EQ(errorCode([&] { cancelaNfe(*c, 30001, "Outra justificativa longa"); }), 20002);
    EXPECT_EQ(linhaCancNfe(*c, 30001), QStringLiteral("C|FULANO|Erro na emissão da nota|data"));

    // Without a user set by the session, the login user is recorded.
    auto outra = tdb.connect();
    cancelaNfe(*outra, 30002, "Pedido cancelado pelo cliente");
    const QString login = core::VarToStr(db::selectValue(*outra, QStringLiteral("SELECT TRIM(USER) FROM DUAL")));
    ASSERT_FALSE(login.isEmpty());
    EXPECT_EQ(linhaCancNfe(*outra, 30002), QStringLiteral("C|%1|Pedido cancelado pelo cliente|data").arg(login));
    EXPECT_EQ(contaCancNfe(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber WHERE sequencial_titulo_receber = 30003")), 0);
}

TEST_F(CancelarNfe, RefusesOtherSituationsShortJustificationsAndUnknownNotes) {
    for (int id : {30004, 30005, 30006, 30007, 39999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(errorCode([&] { cancelaNfe(*c, id, "Justificativa bem longa"); }), 20002);
    }
    EXPECT_EQ(linhaCancNfe(*c, 30005), QStringLiteral("D|-|-|-"));
    EXPECT_EQ(errorCode([&] { cancelaNfe(*c, 30001, "Curta demais"); }), 20002);
    EXPECT_EQ(linhaCancNfe(*c, 30001), QStringLiteral("P|-|-|-"));
    EXPECT_EQ(contaCancNfe(QStringLiteral("SELECT COUNT(*) FROM palun_fin.titulo_receber")), 3);

    // A form-only cancellation sends the printed note back to typing and keeps its receivables.
    cancelaNfe(*c, 30003, "Formulário amassado na impressora", 1);
    EXPECT_EQ(linhaCancNfe(*c, 30003), QStringLiteral("D|-|-|-"));
}

}  // namespace
