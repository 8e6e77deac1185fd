// The queries on the session's database: made, bound by name, opened or run, their first value.
#include "LibraryOnDatabase.h"
#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"

#include <gtest/gtest.h>

using testing_frame::LibraryOnDatabase;

namespace {

class Consultas : public ::testing::Test {
protected:
    LibraryOnDatabase lib_;
};

TEST_F(Consultas, AQueryIsOnTheSessionsDatabaseAndItsErrorsCarryItsName) {
    // Building the query sets its database and text but does not open it, which is why Active is
    // still false before Open.
    consultas::Consulta q(QStringLiteral("Q_Teste"), QStringLiteral("SELECT 1 X FROM dual"));
    EXPECT_EQ(q.DatabaseName(), QStringLiteral("Data_Base"));
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("X")).AsInteger(), 1);
    try {
        // The missing field is asked for on an open query, so the error is about the name Y; its
        // message must start with the query's own name, which tells the reader which query failed.
        q.FieldByName(QStringLiteral("Y"));
        FAIL() << "no field Y";
    } catch (const core::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Q_Teste: "))) << e.Message().toStdString();
    }
    // The list form keeps one SQL line per item, hence the count of 2. This query is never opened
    // here: Valor opens it and returns the first column of the first row.
    consultas::Consulta linhas(QStringLiteral("Q_Linhas"), QStringList{QStringLiteral("SELECT 2 X"), QStringLiteral("  FROM dual")});
    EXPECT_EQ(linhas.SQL().Count(), 2);
    EXPECT_EQ(consultas::Valor(linhas), QVariant(2));
}

TEST_F(Consultas, TheValuesAreBoundByNameAndANullStaysNull) {
    // NVL makes a Null visible: a bound Null comes back as 'nulo', and so does an empty text. The
    // number shows that B is bound by its own name and keeps its fraction, as 1.5 + 1 gives 2.5.
    const struct {
        const char* caso;
        QVariant a, b;
        QString texto;
        double numero;
    } casos[] = {
        {"values", QStringLiteral("x"), 41, QStringLiteral("x"), 42},
        {"a Null", QVariant(), 0, QStringLiteral("nulo"), 1},
        {"an empty text is Null", QString(""), 1.5, QStringLiteral("nulo"), 2.5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto q = consultas::Abre(QStringLiteral("SELECT NVL(:A, 'nulo') T, :B + 1 N FROM dual"), {{QStringLiteral("A"), c.a}, {"B", c.b}},
                                 QStringLiteral("Q_Valores"));
        ASSERT_TRUE(q->Active());
        EXPECT_EQ(q->Name(), QStringLiteral("Q_Valores"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("T")).AsString(), c.texto);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("N")).AsFloat(), c.numero);
    }
    // A value whose name is not in the statement is an error, not silently ignored.
    EXPECT_THROW(consultas::Abre(QStringLiteral("SELECT :A FROM dual"), {{"NAO_HA", 1}}), core::EDatabaseError);
}

TEST_F(Consultas, AStatementRunsInTheSession) {
    consultas::Executa(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (:CHAVE, :NUMERO)"),
                       {{"CHAVE", 77}, {"NUMERO", 5}});
    // The same key again, now with a Null number: the counts below are 2 rows for key 77, of which
    // 1 has no number, so the Null was stored as Null and not as 0.
    consultas::Executa(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (:CHAVE, :NUMERO)"),
                       {{"CHAVE", 77}, {"NUMERO", QVariant()}});
    EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.clausula_in where chave = 77")), 2);
    EXPECT_EQ(lib_.conta(QStringLiteral("select count(*) from palun.clausula_in where chave = 77 and numero is null")), 1);
}

TEST_F(Consultas, TheFirstValueOrTheDefaultWithoutARow) {
    // The order makes the first row predictable: 9 is inserted before 3, yet 3 is returned. The
    // second column, chave, plays no part in the result.
    const QString sql = QStringLiteral("SELECT numero, chave FROM palun.clausula_in WHERE chave = :CHAVE ORDER BY numero");
    consultas::Executa(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (78, 9)"));
    consultas::Executa(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (78, 3)"));
    EXPECT_EQ(consultas::Valor(sql, {{"CHAVE", 78}}).toDouble(), 3);
    // Key 79 has no row. Without a default the result is Null; with one, the default comes back as
    // given, here 0.
    EXPECT_TRUE(core::VarIsNull(consultas::Valor(sql, {{"CHAVE", 79}})));
    EXPECT_EQ(consultas::Valor(sql, {{"CHAVE", 79}}, 0), QVariant(0));

    // The overload that takes a query uses the parameters the caller has already set, and gives
    // the same default when no row is found.
    consultas::Consulta q(sql);
    q.ParamByName(QStringLiteral("CHAVE")).setValue(79);
    EXPECT_EQ(consultas::Valor(q, QStringLiteral("nenhum")), QVariant(QStringLiteral("nenhum")));
    EXPECT_TRUE(q.Active());  // left open for the caller
}

TEST_F(Consultas, TheOwnerKeepsTheNewQuery) {
    std::unique_ptr<db::Query> dono;
    db::Query* q = consultas::Cria(dono, QStringLiteral("Q_Primeira"), QStringLiteral("SELECT 1 FROM dual"));
    EXPECT_EQ(q, dono.get());
    // The second call makes the owner hold the new query, so from here on only outra and dono may
    // be used, not q. An empty text leaves the query with no SQL lines, ready for the caller to
    // fill, but already on the session's database.
    db::Query* outra = consultas::Cria(dono, QStringLiteral("Q_Segunda"), QString());
    EXPECT_EQ(outra, dono.get());
    EXPECT_EQ(dono->Name(), QStringLiteral("Q_Segunda"));
    EXPECT_EQ(dono->SQL().Count(), 0);
    EXPECT_EQ(dono->DatabaseName(), QStringLiteral("Data_Base"));
}

TEST_F(Consultas, AConfigurationIsOnOnlyWhenItHoldsOne) {
    // Only the exact value 1 turns a configuration on: Null and 0 are off, and so is 2, so a test
    // for non-zero would not do.
    const struct {
        QVariant valor;
        bool ligada;
    } casos[] = {{QVariant(), false}, {0, false}, {1, true}, {2, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        // The update has no WHERE, so whichever row of the table is read holds the value of this
        // round.
        db::execSql(lib_.conn(), QStringLiteral("update palun.config_palun set documento_nota_entrada = :1"), {c.valor});
        EXPECT_EQ(consultas::ConfiguracaoLigada(QStringLiteral("documento_nota_entrada")), c.ligada);
    }
}

}  // namespace
