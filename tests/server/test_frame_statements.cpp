// The frame's own statements, as the library sends them, run on the embedded server.
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/ServerHooks.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;
using db::Variant;

namespace {

// One row of the lookup table in the first test. The binds follow the order in which each
// parameter first appears in the text, because first() binds by index and never looks at the
// parameter names.
struct Case {
    const char* sql;
    QList<Variant> binds;  // by position of the statement's distinct parameters
    Variant expected;      // first column of the first row; invalid = no row expected
};

// gtest builds a new fixture object for each test, so each starts from its own TestDatabase with
// the demo data, a session of user COMPRAS and company 2. Expectations on USER, Get_Empresa and
// SYSDATE rest on this setup.
class FrameStatements : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed instant makes SYSDATE comparable to a literal. The hook is not tied to a
        // connection, so TearDown has to clear it or the frozen time would outlive this fixture.
        db::setServerClock([] { return core::TDateTime::fromParts(2026, 12, 16, 14, 30, 0); });
        conn_ = db_.connect(QStringLiteral("COMPRAS"));
        db::execSql(*conn_, QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;"), {2.0});
    }
    void TearDown() override { db::setServerClock({}); }

    // Returns the first column of the first row. An invalid Variant means that no row came back,
    // which is different from a row whose value is null.
    Variant first(const QString& sql, const QList<Variant>& binds) {
        auto st = conn_->prepare(sql);
        for (int i = 0; i < binds.size(); ++i) st->bind(i, binds[i]);
        st->execute();
        return st->fetch() ? st->value(0) : Variant();
    }

    // Declared before conn_ because members are destroyed in reverse order: the connection goes
    // first, then the database it was opened on.
    TestDatabase db_{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> conn_;
};

TEST_F(FrameStatements, LookupsReturnWhatTheRoutinesRelyOn) {
    // The two decode rows cover both branches: a tax value of 0 picks operacao_st_dief_sem, giving
    // 102 for nature 1101, while 12.5 falls through to operacao_st_dief, giving 201 for 2101.
    // Another row binds the company code as the text "2" to check that it still matches the
    // numeric code.
    const Case cases[] = {
        {"select user \"USER\" from dual", {}, QStringLiteral("COMPRAS")},
        {"select PALUN.PKG_PALUN.Get_Empresa EMPRESA from dual", {}, 2.0},
        {"select UPPER(min(name)) NAME from PALUN.parameters", {}, QStringLiteral("FRIGORÍFICO VALE DO PARANAPANEMA")},
        {"select RAZAO_SOCIAL NOME from PALUN_FIS.EMPRESA WHERE Codigo_Empresa=:empresa", {1.0},
         QStringLiteral("Frigorífico Vale do Paranapanema Ltda")},
        {"SELECT RAMO_ATIVIDADE FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA", {2.0},
         QStringLiteral("Abate de bovinos e suínos")},
        {"SELECT RAZAO_SOCIAL FROM PALUN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\nAND (RAMO_ATIVIDADE LIKE 'Abate%')",
         {QStringLiteral("2")}, QStringLiteral("Frigovale Alimentos do Mato Grosso do Sul S.A.")},
        {" select ativa \n   from palun_ven.entidade \n  where id_entidade = :id_entidade ", {-1.0}, Variant()},
        {" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) operacao_st_dief FROM "
         "palun_mat.natureza_operacao o WHERE o.tipo_natureza in ('DE','FE') AND o.codigo_natureza_operacao = "
         ":p_codigo_natureza",
         {0.0, 1101.0}, QStringLiteral("102")},
        {" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) operacao_st_dief FROM "
         "palun_mat.natureza_operacao o WHERE o.tipo_natureza in ('DE','FE') AND o.codigo_natureza_operacao = "
         ":p_codigo_natureza",
         {12.5, 2101.0}, QStringLiteral("201")},
        {"SELECT NVL(palun.pkg_palun.get_NO_INSERT,0) NO_INSERT, NVL(palun.pkg_palun.get_NO_UPDATE,0) NO_UPDATE, "
         "NVL(palun.pkg_palun.get_NO_DELETE,0) NO_DELETE from DUAL",
         {}, 0.0},
        {"Select nvl(cte_permitir_faturar,1) cte_permitir_faturar\n  from palun_rh.funcionario\n where username = TRIM(User) ",
         {}, Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Variant got;
        // A statement that throws ends the test here, since there would be no value to compare;
        // the trace above names the statement.
        ASSERT_NO_THROW(got = first(QString::fromUtf8(c.sql), c.binds));
        if (!c.expected.isValid()) {
            EXPECT_FALSE(got.isValid() && !got.isNull() && c.expected.isValid());
            continue;
        }
        // Numbers are compared as doubles, so the numeric type the driver returns does not matter;
        // everything else is compared as text.
        if (core::VarIsNumeric(c.expected)) EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble());
        else EXPECT_EQ(got.toString(), c.expected.toString());
    }
}

TEST_F(FrameStatements, ServerClockUidAndSequences) {
    auto st = conn_->prepare(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    st->execute();
    ASSERT_TRUE(st->fetch());
    // The quoted alias must keep its mixed case; an unquoted one would be folded to upper case.
    EXPECT_EQ(st->column(0).name, QStringLiteral("Data"));
    EXPECT_EQ(st->column(0).type, db::FieldType::DateTime);
    EXPECT_EQ(st->value(0).value<core::TDateTime>().toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(14, 30)));

    EXPECT_GT(first(QStringLiteral("select uid \"CODIGO_USER\" from dual"), {}).toInt(), 0);
    double a = first(QStringLiteral("SELECT palun_mat.seq_material.NEXTVAL SEQUENCIAL FROM DUAL"), {}).toDouble();
    double b = first(QStringLiteral("SELECT palun_mat.seq_material.NEXTVAL SEQUENCIAL FROM DUAL"), {}).toDouble();
    // Only the step between two calls is checked, so the test does not depend on where the
    // sequence starts.
    EXPECT_EQ(b, a + 1);
    EXPECT_THROW(first(QStringLiteral("SELECT PALUN_MAT.NAO_EXISTE.NEXTVAL SEQUENCIAL FROM DUAL"), {}), core::EDatabaseError);
}

TEST_F(FrameStatements, HandOverRowsReadInOrderAndDeleted) {
    const char* ins = "INSERT INTO palun.palun_session (name, c_value, n_value) VALUES (:1, :2, :3)";
    // Inserted with n_value 2 before 1, so that reading in insertion order would fail the check on
    // names.
    db::execSql(*conn_, QString::fromUtf8(ins), {QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("/tmp/x.db"), 2});
    db::execSql(*conn_, QString::fromUtf8(ins), {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1});
    db::execSql(*conn_, QString::fromUtf8(ins), {QStringLiteral("OUTRA"), QStringLiteral("x"), 0});
    auto st = conn_->prepare(QStringLiteral("select * from palun.palun_session where name like '*BDE*%' order by n_value"));
    st->execute();
    QStringList names;
    while (st->fetch()) names << st->value(0).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("*BDE*SERVER NAME")}));
    // The asterisks are literal characters in LIKE and only the percent sign is a wildcard. Two
    // rows go and OUTRA stays, which is the single row counted next.
    EXPECT_EQ(db::execSql(*conn_, QStringLiteral("delete palun.palun_session where name like '*BDE*%'")), 2);
    EXPECT_EQ(first(QStringLiteral("select count(*) from palun.palun_session"), {}).toInt(), 1);
}

TEST_F(FrameStatements, ScratchKeysAndAuditBlock) {
    // Both rows share key 7, one filling the numeric column and the other the text column, so
    // counting and deleting by key must each find 2.
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"), {7, 12.5});
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )"),
                {7, QStringLiteral("A")});
    EXPECT_EQ(first(QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN WHERE CHAVE = 7"), {}).toInt(), 2);
    EXPECT_EQ(db::execSql(*conn_, QStringLiteral("DELETE PALUN.CLAUSULA_IN WHERE CHAVE = :Chave"), {7}), 2);

    const QString audit = QStringLiteral(
        "begin\n begin\n  insert into PALUN.LOG_PALUN (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
        "    values (USER, sysdate, :form, :action, :log ); \n  commit;\n EXCEPTION WHEN others THEN\n   null;\n end;\nend;");
    conn_->startTransaction();
    // The block swallows its own errors, so a failed insert would raise nothing here. The fetch
    // after the rollback is what proves that the row was written.
    db::execSql(*conn_, audit, {QStringLiteral("F_Teste"), QStringLiteral("Inclusão"), QStringLiteral("texto")});
    conn_->rollback();  // the block committed by itself
    auto st = conn_->prepare(QStringLiteral("SELECT USUARIO, DATA, FORM FROM PALUN.LOG_PALUN"));
    st->execute();
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->value(0).toString(), QStringLiteral("COMPRAS"));
    EXPECT_EQ(st->value(1).value<core::TDateTime>().toDate(), QDate(2026, 12, 16));
    EXPECT_EQ(st->value(2).toString(), QStringLiteral("F_Teste"));
}

TEST_F(FrameStatements, ErrorTranslationForTheErrorWindow) {
    Variant text = first(QStringLiteral("select palun.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                         {QStringLiteral("ORA-00001: unique constraint (PALUN_FIS.PK_EMPRESA) violated")});
    EXPECT_FALSE(text.toString().isEmpty());
    // The translated wording is left open: it must only be non-empty and no longer begin with the
    // raw error code. A text without such a code must come back unchanged, as checked next.
    EXPECT_FALSE(text.toString().startsWith(QLatin1String("ORA-00001"))) << text.toString().toStdString();
    Variant same = first(QStringLiteral("select palun.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual"),
                         {QStringLiteral("Texto qualquer")});
    EXPECT_EQ(same.toString(), QStringLiteral("Texto qualquer"));
}

}  // namespace
