// The dialect's PostgreSQL output: the text each construct becomes, and what the real server
// answers for it, beside what the Oracle server answers (the expected value).
#include "PgCase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

using core::Variant;
using db::dialect::Target;
using pgcase::shown;

namespace {

// Tables made through the dialect's DDL, and what the server keeps of its own.
const char* const kServer =
    "CREATE SCHEMA palun; CREATE SCHEMA palun_mat;"
    "CREATE SEQUENCE palun_mat.\"SQ_NOTA\";"
    "CREATE FUNCTION palun.pkg_palun__get_empresa() RETURNS integer LANGUAGE sql AS 'SELECT 7';"
    "CREATE FUNCTION palun.pkg_erro__mensagem_pkg(m text) RETURNS text LANGUAGE sql AS $$SELECT 'Erro: ' || m$$;";

const char* const kTables[] = {
    "CREATE TABLE PALUN_MAT.NOTA (SEQ NUMBER(10) NOT NULL, VALOR NUMBER(15,2), DATA DATE DEFAULT SYSDATE,"
    " OBS VARCHAR2(100 CHAR), TIPO CHAR(1), TEXTO CLOB, IMAGEM BLOB, CONSTRAINT PK_NOTA PRIMARY KEY (SEQ))",
    "CREATE INDEX IX_NOTA_DATA ON PALUN_MAT.NOTA (DATA)",
    "ALTER TABLE PALUN_MAT.NOTA ADD FATOR FLOAT(53)",
};

const char* const kRows[] = {
    "INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS, TIPO) VALUES (1, 10.5, DATE '2026-03-01', 'um', 'A')",
    "INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS, TIPO) VALUES (2, 20, DATE '2026-03-10', NULL, 'B')",
    "INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS, TIPO) VALUES (3, NULL, DATE '2026-03-10', 'três', 'A')",
};

struct Case {
    const char* what;
    const char* oracle;
    const char* postgres;   // the translation, exactly
    const char* expected;   // first column of the first row, as the Oracle server answers it
    QList<Variant> values = {};
};

class PgDialect : public ::testing::Test {
protected:
    void SetUp() override {
        PALUN_NEEDS_CLUSTER();
        db::dialect::setRoutineLookup([](const QString& n) { return n == QLatin1String("PALUN.PKG_PALUN.GET_EMPRESA"); });
        database_ = std::make_unique<testing_support::PgDatabase>();
        database_->run(QString::fromLatin1(kServer));
        conn_ = database_->connect();
        for (const char* ddl : kTables) db::execSql(*conn_, QString::fromUtf8(ddl));
        for (const char* row : kRows) db::execSql(*conn_, QString::fromUtf8(row));
    }
    void TearDown() override { db::dialect::setRoutineLookup({}); }

    void expectCases(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString oracle = QString::fromUtf8(c.oracle);
            EXPECT_EQ(db::dialect::translate(oracle, Target::Postgres)->sql, c.postgres);
            try {
                EXPECT_EQ(shown(db::selectValue(*conn_, oracle, c.values)), QString::fromUtf8(c.expected));
            } catch (const core::EDatabaseError& e) {
                ADD_FAILURE() << e.Message().toStdString();
            }
        }
    }

    std::unique_ptr<testing_support::PgDatabase> database_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_F(PgDialect, DecodeAndNullFunctions) {
    expectCases({
        {"DECODE takes two Nulls as equal", "SELECT DECODE(:V, NULL, 'nulo', 1, 'um', 'outro') X FROM DUAL",
         "SELECT (CASE WHEN ($1) IS NOT DISTINCT FROM (NULL) THEN ('nulo') WHEN ($1) IS NOT DISTINCT FROM (1) THEN ('um') "
         "ELSE ('outro') END) X FROM DUAL",
         "nulo", {Variant()}},
        {"DECODE of a value", "SELECT DECODE(:V, NULL, 'nulo', 1, 'um', 'outro') X FROM DUAL",
         "SELECT (CASE WHEN ($1) IS NOT DISTINCT FROM (NULL) THEN ('nulo') WHEN ($1) IS NOT DISTINCT FROM (1) THEN ('um') "
         "ELSE ('outro') END) X FROM DUAL",
         "um", {1}},
        {"DECODE without a default", "SELECT DECODE(OBS, NULL, 'sem', 'um', 'primeira') FROM PALUN_MAT.NOTA WHERE SEQ = 3",
         "SELECT (CASE WHEN (OBS) IS NOT DISTINCT FROM (NULL) THEN ('sem') WHEN (OBS) IS NOT DISTINCT FROM ('um') THEN "
         "('primeira') END) \"decode(obs,null,'sem','um','primeira')\" FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 3",
         "<null>"},
        {"NVL", "SELECT NVL(VALOR, 0) V FROM PALUN_MAT.NOTA WHERE SEQ = 3",
         "SELECT COALESCE(VALOR, 0) V FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 3", "0"},
        {"NVL2 of a Null", "SELECT NVL2(OBS, 'tem', 'não tem') V FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT (CASE WHEN (OBS) IS NOT NULL THEN ('tem') ELSE ('não tem') END) V FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2",
         "não tem"},
        {"NVL2 of a value", "SELECT NVL2(OBS, 'tem', 'não tem') V FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT (CASE WHEN (OBS) IS NOT NULL THEN ('tem') ELSE ('não tem') END) V FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1",
         "tem"},
        {"'' is Null", "SELECT COUNT(*) N FROM PALUN_MAT.NOTA WHERE OBS = ''",
         "SELECT COUNT(*) N FROM PALUN_MAT.\"NOTA\" NOTA WHERE OBS = NULL", "0"},
    });
}

TEST_F(PgDialect, ConcatenationTakesNullAsEmpty) {
    expectCases({
        {"a Null in the middle", "SELECT 'a' || OBS || 'b' X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT NULLIF(CONCAT('a', OBS, 'b'), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "ab"},
        {"only Nulls give Null", "SELECT OBS || NULL X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT NULLIF(CONCAT(OBS, NULL), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "<null>"},
        {"a number and a parameter", "SELECT 'Nota ' || SEQ || :S X FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT NULLIF(CONCAT('Nota ', SEQ, $1), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "Nota 1/A",
         {QStringLiteral("/A")}},
    });
}

TEST_F(PgDialect, SequencesAndRoutines) {
    expectCases({
        {"NEXTVAL", "SELECT PALUN_MAT.SQ_NOTA.NEXTVAL SEQ FROM DUAL", "SELECT NEXTVAL('PALUN_MAT.\"SQ_NOTA\"') SEQ FROM DUAL", "1"},
        {"again", "SELECT PALUN_MAT.SQ_NOTA.NEXTVAL SEQ FROM DUAL", "SELECT NEXTVAL('PALUN_MAT.\"SQ_NOTA\"') SEQ FROM DUAL", "2"},
        {"CURRVAL", "SELECT palun_mat.sq_nota.currval FROM DUAL",
         "SELECT CURRVAL('PALUN_MAT.\"SQ_NOTA\"') \"currval\" FROM DUAL", "2"},
        {"a routine without parentheses", "select PALUN.PKG_PALUN.Get_Empresa EMPRESA from dual",
         "SELECT PALUN.PKG_PALUN__GET_EMPRESA() EMPRESA FROM DUAL", "7"},
        {"a routine with arguments", "select palun.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual",
         "SELECT PALUN.PKG_ERRO__MENSAGEM_PKG($1) MENSAGEM FROM DUAL", "Erro: falhou", {QStringLiteral("falhou")}},
    });
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ = PALUN.PKG_PALUN.GET_EMPRESA - 6")).toInt(), 1);
}

TEST_F(PgDialect, DatesCountInDays) {
    const core::TDateTime march20 = core::TDateTime::fromParts(2026, 3, 20, 18, 0, 0);
    expectCases({
        {"date minus date is a number of days", "SELECT DATA - DATE '2026-02-27' D FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT DATA - CAST('2026-02-27' AS TIMESTAMP(0)) D FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "2"},
        {"with hours", "SELECT :D - DATA D FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT $1 - DATA D FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "10.75", {core::VarFromDateTime(march20)}},
        {"date plus days", "SELECT DATA + 1.5 D FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT DATA + 1.5 D FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "2026-03-02 12:00:00"},
        {"date minus a bound number of days", "SELECT DATA - :DIAS D FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT DATA - $1 D FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "2026-02-22 00:00:00", {7}},
        {"SYSDATE is a date", "SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE - 3) D FROM DUAL",
         "SELECT TRUNC(CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0))) - TRUNC(CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0)) - 3) D FROM DUAL",
         "3"},
        {"TRUNC of a date", "SELECT TRUNC(:D) D FROM DUAL", "SELECT TRUNC($1) D FROM DUAL", "2026-03-20 00:00:00",
         {core::VarFromDateTime(march20)}},
        {"TRUNC to the month", "SELECT TRUNC(DATA, 'MM') D FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT TRUNC(DATA, 'MM') D FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "2026-03-01 00:00:00"},
        {"TRUNC of a number stays a number", "SELECT TRUNC(VALOR) V FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT TRUNC(VALOR) V FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "10"},
        {"ADD_MONTHS keeps the month's end", "SELECT ADD_MONTHS(DATE '2026-01-31', 1) D FROM DUAL",
         "SELECT ADD_MONTHS(CAST('2026-01-31' AS TIMESTAMP(0)), 1) D FROM DUAL", "2026-02-28 00:00:00"},
        {"LAST_DAY", "SELECT LAST_DAY(DATA) D FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT LAST_DAY(DATA) D FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "2026-03-31 00:00:00"},
        {"a date column's default", "SELECT COUNT(*) N FROM PALUN_MAT.NOTA WHERE DATA IS NOT NULL",
         "SELECT COUNT(*) N FROM PALUN_MAT.\"NOTA\" NOTA WHERE DATA IS NOT NULL", "3"},
    });
}

TEST_F(PgDialect, ClausesAndOperators) {
    expectCases({
        {"a query that names itself is recursive",
         "WITH C(X) AS (SELECT 3 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 23) SELECT SUM(X) S FROM C",
         "WITH RECURSIVE C(X) AS (SELECT 3 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 23) SELECT SUM(X) S FROM C", "273"},
        {"the second of two", "WITH A AS (SELECT 1 N FROM DUAL), B(N) AS (SELECT N FROM A UNION ALL SELECT N + 1 FROM B WHERE N < 4) "
         "SELECT COUNT(*) C FROM B",
         "WITH RECURSIVE A AS (SELECT 1 N FROM DUAL), B(N) AS (SELECT N FROM A UNION ALL SELECT N + 1 FROM B WHERE N < 4) "
         "SELECT COUNT(*) C FROM B", "4"},
        {"one that does not stays as it is", "WITH A AS (SELECT SEQ FROM PALUN_MAT.NOTA) SELECT COUNT(*) C FROM A",
         "WITH A AS (SELECT SEQ FROM PALUN_MAT.\"NOTA\" NOTA) SELECT COUNT(*) C FROM A", "3"},
        {"MINUS", "SELECT SEQ FROM PALUN_MAT.NOTA MINUS SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ < 3",
         "SELECT SEQ FROM PALUN_MAT.\"NOTA\" NOTA EXCEPT SELECT SEQ FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ < 3", "3"},
        {"integers divide exactly", "SELECT 7 / 2 X FROM DUAL", "SELECT 7 * 1.0 / 2 X FROM DUAL", "3.5"},
        {"a column divided", "SELECT SEQ / 4 X FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT SEQ * 1.0 / 4 X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "0.25"},
        {"nulls last going up", "SELECT OBS FROM PALUN_MAT.NOTA ORDER BY OBS",
         "SELECT OBS FROM PALUN_MAT.\"NOTA\" NOTA ORDER BY OBS NULLS LAST", "três"},
        {"nulls first going down", "SELECT OBS FROM PALUN_MAT.NOTA ORDER BY OBS DESC",
         "SELECT OBS FROM PALUN_MAT.\"NOTA\" NOTA ORDER BY OBS DESC NULLS FIRST", "<null>"},
        {"row limits", "SELECT SEQ FROM PALUN_MAT.NOTA ORDER BY SEQ OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY",
         "SELECT SEQ FROM PALUN_MAT.\"NOTA\" NOTA ORDER BY SEQ NULLS LAST LIMIT 1 OFFSET 1", "2"},
        {"an offset alone", "SELECT SEQ FROM PALUN_MAT.NOTA ORDER BY SEQ OFFSET 2 ROWS",
         "SELECT SEQ FROM PALUN_MAT.\"NOTA\" NOTA ORDER BY SEQ NULLS LAST LIMIT ALL OFFSET 2", "3"},
        {"FOR UPDATE is kept", "SELECT VALOR FROM PALUN_MAT.NOTA N WHERE SEQ = :S FOR UPDATE OF N.VALOR NOWAIT",
         "SELECT VALOR FROM PALUN_MAT.\"NOTA\" N WHERE SEQ = $1 FOR UPDATE OF N NOWAIT", "10.5", {1}},
        {"FOR UPDATE WAIT gives way to the lock time-out", "SELECT VALOR FROM PALUN_MAT.NOTA WHERE SEQ = 2 FOR UPDATE WAIT 5",
         "SELECT VALOR FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2 FOR UPDATE", "20"},
        {"TRIM forms", "SELECT TRIM(LEADING '0' FROM '0012') || TRIM('x' FROM 'xax') X FROM DUAL",
         "SELECT NULLIF(CONCAT(NULLIF(LTRIM('0012', '0'), ''), NULLIF(BTRIM('xax', 'x'), '')), '') X FROM DUAL", "12a"},
        {"a text function that comes out empty gives Null", "SELECT NVL(TRIM('   '), 'vazio') X FROM DUAL",
         "SELECT COALESCE(NULLIF(TRIM('   '), ''), 'vazio') X FROM DUAL", "vazio"},
        {"SUBSTR past the end", "SELECT NVL2(SUBSTR('abc', 5), 'texto', 'nulo') X FROM DUAL",
         "SELECT (CASE WHEN (NULLIF(SUBSTR('abc', 5), '')) IS NOT NULL THEN ('texto') ELSE ('nulo') END) X FROM DUAL", "nulo"},
        {"REPLACE with a Null replacement takes the text away", "SELECT REPLACE('a-b-c', '-', '') || REPLACE('xyx', 'y') X FROM DUAL",
         "SELECT NULLIF(CONCAT(NULLIF(REPLACE('a-b-c', '-', COALESCE(NULL, '')), ''), NULLIF(REPLACE('xyx', 'y', ''), '')), '') X "
         "FROM DUAL",
         "abcxx"},
        {"CAST to Oracle types", "SELECT CAST(VALOR AS NUMBER(5)) || CAST(SEQ AS VARCHAR2(3)) X FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT NULLIF(CONCAT(CAST(VALOR AS NUMERIC(5)), CAST(SEQ AS VARCHAR(3))), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1",
         "111"},
        {"GREATEST with a Null is Null", "SELECT NVL(GREATEST(VALOR, 15), -1) X FROM PALUN_MAT.NOTA WHERE SEQ = 3",
         "SELECT COALESCE((CASE WHEN (VALOR) IS NULL OR (15) IS NULL THEN NULL ELSE GREATEST(VALOR, 15) END), -1) X "
         "FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 3",
         "-1"},
        {"LEAST of values", "SELECT LEAST(VALOR, 15) X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT (CASE WHEN (VALOR) IS NULL OR (15) IS NULL THEN NULL ELSE LEAST(VALOR, 15) END) X FROM PALUN_MAT.\"NOTA\" NOTA "
         "WHERE SEQ = 2",
         "15"},
        {"orafce's INSTR", "SELECT INSTR('abcabc', 'c', 1, 2) X FROM DUAL", "SELECT INSTR('abcabc', 'c', 1, 2) X FROM DUAL", "6"},
        {"orafce's SUBSTR from the end", "SELECT SUBSTR('abcdef', -2) X FROM DUAL", "SELECT NULLIF(SUBSTR('abcdef', -2), '') X FROM DUAL", "ef"},
        {"a subquery in FROM without an alias", "SELECT COUNT(*) N FROM (SELECT SEQ FROM PALUN_MAT.NOTA UNION ALL SELECT 9 FROM DUAL)",
         "SELECT COUNT(*) N FROM (SELECT SEQ FROM PALUN_MAT.\"NOTA\" NOTA UNION ALL SELECT 9 FROM DUAL) SUBCONSULTA_1", "4"},
        {"HEXTORAW", "SELECT HEXTORAW('00FF10') X FROM DUAL", "SELECT PG_CATALOG.DECODE('00FF10', 'hex') X FROM DUAL", "00ff10"},
        {"SYS_CONTEXT's user", "SELECT SYS_CONTEXT('USERENV', 'SESSION_USER') X FROM DUAL",
         "SELECT UPPER(SESSION_USER) X FROM DUAL", "PALUN_ADMIN"},
        {"an unaliased expression is named as Oracle names it", "SELECT COUNT(*) FROM PALUN_MAT.NOTA",
         "SELECT COUNT(*) \"count(*)\" FROM PALUN_MAT.\"NOTA\" NOTA", "3"},
    });
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SESSIONID') FROM DUAL")).toLongLong(),
              conn_->session().sessionId);
    EXPECT_THROW(db::dialect::translate(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'IP_ADDRESS') FROM DUAL"), Target::Postgres),
                 core::EDatabaseError);
    auto st = conn_->prepare(QStringLiteral("SELECT COUNT(*), SEQ + 1, 'x' \"Minúsculo\" FROM PALUN_MAT.NOTA GROUP BY SEQ"));
    EXPECT_EQ(st->column(0).name, "COUNT(*)");
    EXPECT_EQ(st->column(1).name, "SEQ+1");
    EXPECT_EQ(st->column(2).name, QStringLiteral("Minúsculo"));
}

TEST_F(PgDialect, ListaggAsTheServerAcceptsIt) {
    expectCases({
        {"LISTAGG in order", "SELECT LISTAGG(OBS, ', ') WITHIN GROUP (ORDER BY SEQ DESC) X FROM PALUN_MAT.NOTA",
         "SELECT STRING_AGG(CAST(OBS AS VARCHAR), ', ' ORDER BY SEQ DESC NULLS FIRST) X FROM PALUN_MAT.\"NOTA\" NOTA",
         "três, um"},
        {"LISTAGG without separator", "SELECT LISTAGG(TIPO) WITHIN GROUP (ORDER BY SEQ) X FROM PALUN_MAT.NOTA",
         "SELECT STRING_AGG(CAST(TIPO AS VARCHAR), '' ORDER BY SEQ ASC NULLS LAST) X FROM PALUN_MAT.\"NOTA\" NOTA", "ABA"},
        {"LISTAGG DISTINCT", "SELECT LISTAGG(DISTINCT TIPO, ',') WITHIN GROUP (ORDER BY TIPO) X FROM PALUN_MAT.NOTA",
         "SELECT NULLIF(ARRAY_TO_STRING(ARRAY_AGG(DISTINCT TIPO ORDER BY TIPO ASC NULLS LAST), ','), '') X "
         "FROM PALUN_MAT.\"NOTA\" NOTA",
         "A,B"},
        {"LISTAGG DISTINCT of numbers in their order", "SELECT LISTAGG(DISTINCT SEQ * 5, ';') WITHIN GROUP (ORDER BY SEQ * 5 DESC) X FROM PALUN_MAT.NOTA",
         "SELECT NULLIF(ARRAY_TO_STRING(ARRAY_AGG(DISTINCT SEQ * 5 ORDER BY SEQ * 5 DESC NULLS FIRST), ';'), '') X "
         "FROM PALUN_MAT.\"NOTA\" NOTA",
         "15;10;5"},
        {"LISTAGG DISTINCT of nothing", "SELECT LISTAGG(DISTINCT OBS, ',') WITHIN GROUP (ORDER BY OBS) X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT NULLIF(ARRAY_TO_STRING(ARRAY_AGG(DISTINCT OBS ORDER BY OBS ASC NULLS LAST), ','), '') X "
         "FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2",
         "<null>"},
    });
    EXPECT_THROW(db::dialect::translate(QStringLiteral("SELECT LISTAGG(DISTINCT OBS, ',') WITHIN GROUP (ORDER BY SEQ) X "
                                                       "FROM PALUN_MAT.NOTA"),
                                        Target::Postgres),
                 core::EDatabaseError);
}

TEST_F(PgDialect, NumberMasksWithTheLocalSeparators) {
    expectCases({
        {"TO_CHAR with D and G", "SELECT TO_CHAR(1234.5, 'FM999G990D00') X FROM DUAL",
         "SELECT TRANSLATE(TO_CHAR(1234.5, 'FM999G990D00'), ',.', '.,') X FROM DUAL", "1.234,50"},
        {"TO_CHAR of a column", "SELECT TO_CHAR(VALOR, '999G990D99') X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT TRANSLATE(TO_CHAR(VALOR, '999G990D99'), ',.', '.,') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "      20,00"},
        {"TO_CHAR of a date is left alone", "SELECT TO_CHAR(DATA, 'DD/MM/YYYY') X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT TO_CHAR(DATA, 'DD/MM/YYYY') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "10/03/2026"},
        {"TO_NUMBER with a mask", "SELECT TO_NUMBER('1.234,56', '9G999D99') X FROM DUAL",
         "SELECT TO_NUMBER(TRANSLATE(CAST('1.234,56' AS TEXT), ',.', '.,'), '9G999D99') X FROM DUAL", "1234.56"},
        {"TO_NUMBER of a decimal comma", "SELECT TO_NUMBER(:T) X FROM DUAL",
         "SELECT CAST(REPLACE(CAST($1 AS TEXT), ',', '.') AS NUMERIC) X FROM DUAL", "12.5", {QStringLiteral("12,5")}},
    });
}

TEST_F(PgDialect, TheDdlBranchWritesTheServersTypes) {
    const struct {
        const char* oracle;
        const char* postgres;
    } cases[] = {
        {"CREATE TABLE PALUN_MAT.T (A NUMBER(15,2) DEFAULT 0 NOT NULL, B VARCHAR2(60 BYTE), C DATE DEFAULT SYSDATE, D CLOB, "
         "E BLOB, F NUMBER, G FLOAT(126), H LONG RAW, CONSTRAINT PK_T PRIMARY KEY (A))",
         "CREATE TABLE PALUN_MAT.\"T\" (A NUMERIC(15,2) DEFAULT 0 NOT NULL, B VARCHAR(60), C TIMESTAMP(0) DEFAULT "
         "(CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP(0))), D TEXT, E BYTEA, F NUMERIC, G DOUBLE PRECISION, H BYTEA, CONSTRAINT PK_T "
         "PRIMARY KEY (A))"},
        {"CREATE UNIQUE INDEX UK_T ON PALUN_MAT.T (B)", "CREATE UNIQUE INDEX \"UK_T\" ON PALUN_MAT.\"T\" (B)"},
        {"ALTER TABLE PALUN_MAT.T ADD I VARCHAR2(10)", "ALTER TABLE PALUN_MAT.\"T\" ADD I VARCHAR(10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(db::dialect::translate(QString::fromUtf8(c.oracle), Target::Postgres)->sql, c.postgres);
        EXPECT_NO_THROW(db::execSql(*conn_, QString::fromUtf8(c.oracle)));
    }
    // The primary key's name as the screens see it in a refusal.
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.T (A, B) VALUES (1, 'x')"));
    try {
        db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.T (A, B) VALUES (2, 'x')"));
        ADD_FAILURE() << "no error";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "ORA-00001: unique constraint (PALUN_MAT.UK_T) violated");
    }
}

}  // namespace
