// The dialect's PostgreSQL output: the text each construct becomes, and what the real server
// answers for it, beside what the Oracle server answers (the expected value).
#include "PgCase.h"

#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerHooks.h"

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

// These are written in Oracle's DDL and go through db::execSql, so building the fixture already
// exercises the DDL translation. The order counts: the index and the ALTER need the table. DATA's
// SYSDATE default is what the fixed-clock test reads back, and FATOR, added last, is the binary
// floating-point column that a later test fills from a text.
const char* const kTables[] = {
    "CREATE TABLE PALUN_MAT.NOTA (SEQ NUMBER(10) NOT NULL, VALOR NUMBER(15,2), DATA DATE DEFAULT SYSDATE,"
    " OBS VARCHAR2(100 CHAR), TIPO CHAR(1), TEXTO CLOB, IMAGEM BLOB, CONSTRAINT PK_NOTA PRIMARY KEY (SEQ))",
    "CREATE INDEX IX_NOTA_DATA ON PALUN_MAT.NOTA (DATA)",
    "ALTER TABLE PALUN_MAT.NOTA ADD FATOR FLOAT(53)",
};

// Expected answers across the suite depend on these exact rows. OBS is Null in row 2 and VALOR in
// row 3, TIPO repeats 'A' so that DISTINCT has something to drop, and rows 2 and 3 share a date. A
// further row here would change the counts of 3 and the LISTAGG results; extra data for one test
// belongs in that test or in kMoreRows.
const char* const kRows[] = {
    "INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS, TIPO) VALUES (1, 10.5, DATE '2026-03-01', 'um', 'A')",
    "INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS, TIPO) VALUES (2, 20, DATE '2026-03-10', NULL, 'B')",
    "INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS, TIPO) VALUES (3, NULL, DATE '2026-03-10', 'três', 'A')",
};

// One statement with two expectations: the text the translator must write and the value the server
// must give back. The answer is compared in the form shown() writes, so a Null is expected as
// "<null>" and a date with its time.
struct Case {
    const char* what;
    const char* oracle;
    const char* postgres;   // the translation, exactly
    const char* expected;   // first column of the first row, as the Oracle server answers it
    // Bound by position. A list holding one empty Variant binds a Null, which is not the same as
    // leaving the list out: the first DECODE case needs the bound Null to reach its 'nulo' branch.
    QList<Variant> values = {};
};

// Builds a new database with the same schema and rows before each test, so a test may insert rows
// or draw sequence values without disturbing the next. The cases that expect NEXTVAL to give 1 and
// then 2 depend on that.
class PgDialect : public ::testing::Test {
protected:
    void SetUp() override {
        // On a skip this returns from SetUp with database_ and conn_ still null. GoogleTest then
        // leaves the test body out but still calls TearDown, which therefore must not touch either
        // of them.
        PALUN_NEEDS_CLUSTER();
        // Without parentheses, PALUN.PKG_PALUN.GET_EMPRESA reads just like a qualified column, so
        // the translator asks this lookup whether the name is a routine. It has to be in place
        // before such a statement is translated. PKG_ERRO.MENSAGEM_PKG is not listed: its case
        // passes arguments, which already mark it as a call.
        db::dialect::setRoutineLookup([](const QString& n) { return n == QLatin1String("PALUN.PKG_PALUN.GET_EMPRESA"); });
        database_ = std::make_unique<testing_support::PgDatabase>();
        // kServer is already PostgreSQL's own SQL, with dollar quoting and LANGUAGE clauses, so it
        // goes through run() and not through db::execSql as the tables do. It comes first because
        // the tables need the palun_mat schema.
        database_->run(QString::fromLatin1(kServer));
        conn_ = database_->connect();
        for (const char* ddl : kTables) db::execSql(*conn_, QString::fromUtf8(ddl));
        for (const char* row : kRows) db::execSql(*conn_, QString::fromUtf8(row));
    }
    // The lookup is set through a free function and not on the connection, so it would outlive the
    // fixture and change how later tests in the same process translate names.
    void TearDown() override { db::dialect::setRoutineLookup({}); }

    // Checks the translated text and the server's answer separately, so a failure tells whether
    // the wording or the behaviour changed. The cases run in order on one session, and some lean
    // on that: CURRVAL gives 2 because the two cases before it drew 1 and 2.
    void expectCases(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString oracle = QString::fromUtf8(c.oracle);
            // EXPECT and not ASSERT, so that a changed translation still gets its answer checked
            // below. The comparison is exact, down to blanks, quotes and the letter case of names.
            EXPECT_EQ(db::dialect::translate(oracle, Target::Postgres)->sql, c.postgres);
            try {
                // The session receives the Oracle text, not the translation compared above, so
                // this also covers the driver's own translation and the binding of the values.
                EXPECT_EQ(shown(db::selectValue(*conn_, oracle, c.values)), QString::fromUtf8(c.expected));
            } catch (const core::EDatabaseError& e) {
                // A refusal counts against its own case, and the loop goes on to the others.
                // Without the catch the first refused statement would end the whole test.
                ADD_FAILURE() << e.Message().toStdString();
            }
        }
    }

    // Declared before conn_ so that it is destroyed after it: members go in reverse order, and the
    // session must be closed before the database it was opened on goes away.
    std::unique_ptr<testing_support::PgDatabase> database_;
    std::unique_ptr<db::Connection> conn_;
};

// A plain = against Null is never true in SQL, yet DECODE pairs Null with Null, hence IS NOT
// DISTINCT FROM. The case without a default reads row 3, whose 'três' matches neither branch, and
// so expects Null.
TEST_F(PgDialect, DecodeAndNullFunctions) {
    // NVL's 0 becomes the quoted '0' because PostgreSQL gives an untyped literal the type of the
    // other argument, so one form serves both number and text columns. An empty text is written as
    // NULL, so OBS = '' counts 0 rows even though row 2 has a Null OBS.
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
         "SELECT COALESCE(VALOR, '0') V FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 3", "0"},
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

// PostgreSQL's || gives Null as soon as one side is Null, while CONCAT skips Nulls: 'a', Null, 'b'
// comes out as 'ab'. CONCAT of nothing but Nulls gives an empty text, which the outer NULLIF turns
// back into the Null that Oracle answers.
TEST_F(PgDialect, ConcatenationTakesNullAsEmpty) {
    expectCases({
        {"a Null in the middle", "SELECT 'a' || OBS || 'b' X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT NULLIF(CONCAT('a', ORA_COMPAT.TO_TEXT(OBS), 'b'), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "ab"},
        {"only Nulls give Null", "SELECT OBS || NULL X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT NULLIF(CONCAT(ORA_COMPAT.TO_TEXT(OBS), NULL), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "<null>"},
        {"a number and a parameter", "SELECT 'Nota ' || SEQ || :S X FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "SELECT NULLIF(CONCAT('Nota ', ORA_COMPAT.TO_TEXT(SEQ), ORA_COMPAT.TO_TEXT($1)), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1", "Nota 1/A",
         {QStringLiteral("/A")}},
    });
}

// The first three cases must keep their order and share a session: PostgreSQL refuses CURRVAL
// until the session has called NEXTVAL on that sequence. A package routine becomes a function of
// its schema with package and name joined by two underscores, matching the functions kServer
// creates.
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
    // The same routine without parentheses, this time inside a condition and not in the select
    // list. It answers 7, so 7 - 6 picks the row with SEQ 1.
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ = PALUN.PKG_PALUN.GET_EMPRESA - 6")).toInt(), 1);
}

TEST_F(PgDialect, DatesCountInDays) {
    // The 18:00 is there to show fractions of a day: from 10 March at midnight to this moment is
    // 10.75 days, and TRUNC must bring it back to midnight.
    const core::TDateTime march20 = core::TDateTime::fromParts(2026, 3, 20, 18, 0, 0);
    // The translation leaves + and - as they are, although PostgreSQL has no built-in operator
    // that adds 1.5 to a timestamp; the sessions must find one on the server. From 27 February to
    // 1 March 2026 is 2 days. The SYSDATE case truncates both sides so that it gives 3 at whatever
    // hour the test runs.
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
         "SELECT TRUNC(ORA_COMPAT.SYSDATE()) - TRUNC(ORA_COMPAT.SYSDATE() - 3) D FROM DUAL",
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

// Covers clauses whose wording or default differs between the servers. PostgreSQL wants RECURSIVE
// once, straight after WITH, even when just the second query names itself. The first case adds the
// numbers 3 to 23: 21 terms averaging 13 make 273.
TEST_F(PgDialect, ClausesAndOperators) {
    // Several answers hinge on a detail of the rewrite. 7 / 2 would give 3 between integers, so
    // the left side is multiplied by 1.0 before the division. GREATEST and LEAST skip Nulls in
    // PostgreSQL, so a CASE tests each argument first. In the CAST case 10.5 rounds to 11, and
    // joined with SEQ 1 it reads 111.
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
         "SELECT NULLIF(CONCAT(ORA_COMPAT.TO_TEXT(CAST(VALOR AS NUMERIC(5))), CAST(SEQ AS VARCHAR(3))), '') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 1",
         "111"},
        {"GREATEST with a Null is Null", "SELECT NVL(GREATEST(VALOR, 15), -1) X FROM PALUN_MAT.NOTA WHERE SEQ = 3",
         "SELECT COALESCE((CASE WHEN (VALOR) IS NULL OR (15) IS NULL THEN NULL ELSE GREATEST(VALOR, 15) END), '-1') X "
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
         "SELECT ORA_COMPAT.ORA_USER() X FROM DUAL", "PALUN_ADMIN"},
        {"SESSIONTIMEZONE is the sessions' offset", "SELECT 'T' || SESSIONTIMEZONE X FROM DUAL",
         "SELECT NULLIF(CONCAT('T', ORA_COMPAT.TO_TEXT(CAST('-03:00' AS VARCHAR))), '') X FROM DUAL", "T-03:00"},
        {"an unaliased expression is named as Oracle names it", "SELECT COUNT(*) FROM PALUN_MAT.NOTA",
         "SELECT COUNT(*) \"count(*)\" FROM PALUN_MAT.\"NOTA\" NOTA", "3"},
    });
    // The id that SQL reports must be the one the session object holds on the C++ side, so that
    // code comparing the two recognises its own session.
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SESSIONID') FROM DUAL")).toLongLong(),
              conn_->session().sessionId);
    // A USERENV parameter the translator does not know is refused during translation, before
    // anything reaches the server, so the caller gets a database error and not a made-up value.
    EXPECT_THROW(db::dialect::translate(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'IP_ADDRESS') FROM DUAL"), Target::Postgres),
                 core::EDatabaseError);
    // Column names are read after prepare alone, without running the statement. The translation
    // names the first column "count(*)" in lower case and the driver hands it back as COUNT(*),
    // while an alias the statement itself quotes in mixed case keeps its letters. Blanks are
    // dropped from an unaliased expression: SEQ + 1 becomes SEQ+1.
    auto st = conn_->prepare(QStringLiteral("SELECT COUNT(*), SEQ + 1, 'x' \"Minúsculo\" FROM PALUN_MAT.NOTA GROUP BY SEQ"));
    EXPECT_EQ(st->column(0).name, "COUNT(*)");
    EXPECT_EQ(st->column(1).name, "SEQ+1");
    EXPECT_EQ(st->column(2).name, QStringLiteral("Minúsculo"));
}

TEST_F(PgDialect, PackageStateOfTheLinksPackagesReachesTheServer) {
    // The value is set on the session object after the connection is open, so the driver has to
    // pass it on before the next statement runs. The key maps to a setting in lower case under the
    // palun. prefix, with each dot written as two underscores and @ as __at__.
    conn_->session().packageState[QStringLiteral("PALUN.PKG_RPL.REPLICATION_MODE@MASTER")] = 1;
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT CURRENT_SETTING('palun.palun__pkg_rpl__replication_mode__at__master') "
                                                     "FROM DUAL")).toString(),
              QStringLiteral("1"));
}

// STRING_AGG takes texts, so the plain form casts its argument. With DISTINCT, PostgreSQL wants
// the ORDER BY expression to be the argument itself, so the values are gathered uncast by
// ARRAY_AGG and joined afterwards.
TEST_F(PgDialect, ListaggAsTheServerAcceptsIt) {
    // Gathering numbers as numbers keeps their order: 15;10;5 going down, where texts would give
    // 5;15;10. ARRAY_TO_STRING leaves Nulls out, so row 2 alone yields an empty text and NULLIF
    // makes it Null. In the first case row 2's Null OBS is skipped too, without leaving a stray
    // separator.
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
    // Ordering distinct texts by another column has no counterpart in PostgreSQL's DISTINCT
    // aggregates, so the translator raises the error itself and does not send text the server
    // would refuse.
    EXPECT_THROW(db::dialect::translate(QStringLiteral("SELECT LISTAGG(DISTINCT OBS, ',') WITHIN GROUP (ORDER BY SEQ) X "
                                                       "FROM PALUN_MAT.NOTA"),
                                        Target::Postgres),
                 core::EDatabaseError);
}

// TRANSLATE swaps both separators in one pass: 1,234.50 becomes 1.234,50. Two REPLACE calls in a
// row would turn the first result back or merge the two signs. TO_NUMBER makes the same swap
// before reading its text.
TEST_F(PgDialect, NumberMasksWithTheLocalSeparators) {
    // For the currency, L is taken out of the mask and R$ is put in after the leading blanks and
    // the sign, so -1.234,50 becomes -R$1.234,50. Date masks get no swap, but RRRR and RR turn
    // into YYYY and YY, while the quoted "rr" inside the mask must stay as it is.
    expectCases({
        {"TO_CHAR with D and G", "SELECT TO_CHAR(1234.5, 'FM999G990D00') X FROM DUAL",
         "SELECT TRANSLATE(TO_CHAR(1234.5, 'FM999G990D00'), ',.', '.,') X FROM DUAL", "1.234,50"},
        {"TO_CHAR of a column", "SELECT TO_CHAR(VALOR, '999G990D99') X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT TRANSLATE(TO_CHAR(VALOR, '999G990D99'), ',.', '.,') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "      20,00"},
        {"TO_CHAR with the currency", "SELECT TO_CHAR(573.75, 'L999G999D00') X FROM DUAL",
         "SELECT REGEXP_REPLACE(TRANSLATE(TO_CHAR(573.75, '999G999D00'), ',.', '.,'), '^( *-?)', '\\1R$') X FROM DUAL",
         "     R$573,75"},
        {"TO_CHAR with the currency of a negative number", "SELECT TO_CHAR(-1234.5, 'FML999G990D00') X FROM DUAL",
         "SELECT REGEXP_REPLACE(TRANSLATE(TO_CHAR(-1234.5, 'FM999G990D00'), ',.', '.,'), '^( *-?)', '\\1R$') X FROM DUAL",
         "-R$1.234,50"},
        {"TO_CHAR of a date is left alone", "SELECT TO_CHAR(DATA, 'DD/MM/YYYY') X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT TO_CHAR(DATA, 'DD/MM/YYYY') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "10/03/2026"},
        {"TO_CHAR of a date with the round year", "SELECT TO_CHAR(DATA + 5, 'DD/MM/RRRR \"rr\" RR') X FROM PALUN_MAT.NOTA WHERE SEQ = 2",
         "SELECT TO_CHAR(DATA + 5, 'DD/MM/YYYY \"rr\" YY') X FROM PALUN_MAT.\"NOTA\" NOTA WHERE SEQ = 2", "15/03/2026 rr 26"},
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
         "(ORA_COMPAT.SYSDATE()), D TEXT, E BYTEA, F NUMERIC, G DOUBLE PRECISION, H BYTEA, CONSTRAINT PK_T "
         "PRIMARY KEY (A))"},
        {"CREATE UNIQUE INDEX UK_T ON PALUN_MAT.T (B)", "CREATE UNIQUE INDEX \"UK_T\" ON PALUN_MAT.\"T\" (B)"},
        {"ALTER TABLE PALUN_MAT.T ADD I VARCHAR2(10)", "ALTER TABLE PALUN_MAT.\"T\" ADD I VARCHAR(10)"},
    };
    // The cases build on each other: the index and the added column need the table the first one
    // creates, and the inserts below need the unique index. Running the statement as well as
    // comparing its text shows that the server accepts what was written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(db::dialect::translate(QString::fromUtf8(c.oracle), Target::Postgres)->sql, c.postgres);
        EXPECT_NO_THROW(db::execSql(*conn_, QString::fromUtf8(c.oracle)));
    }
    // The primary key's name as the screens see it in a refusal.
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.T (A, B) VALUES (1, 'x')"));
    // A differs between the two rows, so the primary key holds and the repeated 'x' in B breaks
    // the unique index UK_T. The driver must turn the server's refusal into Oracle's wording, with
    // the schema in front of the constraint's name.
    try {
        db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.T (A, B) VALUES (2, 'x')"));
        ADD_FAILURE() << "no error";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "ORA-00001: unique constraint (PALUN_MAT.UK_T) violated");
    }
}

// The constructs each engine's own rules would read otherwise, with the same table and rows on
// both: each answer is the Oracle server's.
const char* const kMoreRows[] = {
    "INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS, TIPO, TEXTO) VALUES (4, 0.25, TO_DATE('31/03/2026 17:45', 'DD/MM/YYYY HH24:MI'), "
    "'07', 'C', 'texto longo')",
};

// Adds an embedded database beside the server one and loads both from the same Oracle text, so one
// expected answer can be checked against two engines. Row 4 exists only in this fixture, which
// keeps the row counts of PgDialect's own tests at 3.
class PgDialectBothEngines : public PgDialect {
protected:
    void SetUp() override {
        PgDialect::SetUp();
        // The skip inside the base SetUp returns from that function alone. Without this check the
        // code would go on and use the null conn_ when it inserts kMoreRows.
        if (IsSkipped()) return;
        embedded_ = std::make_unique<testing_support::TestDatabase>();
        local_ = embedded_->connect();
        for (const char* ddl : kTables) db::execSql(*local_, QString::fromUtf8(ddl));
        for (const char* row : kRows) db::execSql(*local_, QString::fromUtf8(row));
        // The base SetUp already put kRows on the server, so this is the one list inserted on both
        // sides. Its row carries what the others lack: a value below one, a text with a leading
        // zero, a time of day and a filled CLOB.
        for (const char* row : kMoreRows) {
            db::execSql(*local_, QString::fromUtf8(row));
            db::execSql(*conn_, QString::fromUtf8(row));
        }
    }

    struct Both {
        const char* what;
        const char* oracle;
        const char* expected;  // as the Oracle server answers, on both engines
        QList<Variant> values = {};
        // Null means both engines must agree. A case that sets it has to write out values first,
        // even as {}, because the fields are filled in order. It records a known difference, so
        // the case fails as soon as the embedded engine starts to answer otherwise.
        const char* embedded = nullptr;  // what the embedded engine answers where it still differs
    };

    // Turns a refusal into an answer that can be compared. Nine characters hold exactly a code
    // such as ORA-01722, so a case can expect an error like any other value, and an unexpected one
    // shows up as a mismatch and does not end the test.
    QString answer(db::Connection& c, const Both& k) {
        try {
            return shown(db::selectValue(c, QString::fromUtf8(k.oracle), k.values));
        } catch (const core::EDatabaseError& e) {
            return e.Message().left(9);  // the ORA code
        }
    }

    // Compares answers alone, not the translated text, and labels each failure with its engine. A
    // statement that draws from a sequence advances it on both sides.
    void expectOnBoth(std::initializer_list<Both> cases) {
        for (const Both& k : cases) {
            SCOPED_TRACE(k.what);
            EXPECT_EQ(answer(*conn_, k), QString::fromUtf8(k.expected)) << "PostgreSQL";
            EXPECT_EQ(answer(*local_, k), QString::fromUtf8(k.embedded ? k.embedded : k.expected)) << "embedded";
        }
    }

    // As in the base class, the database is declared before its connection so that the connection
    // is destroyed first.
    std::unique_ptr<testing_support::TestDatabase> embedded_;
    std::unique_ptr<db::Connection> local_;
};

// PostgreSQL refuses a CASE or COALESCE that mixes text and number, whereas Oracle converts the
// later results to the type of the first. The cases put each type first in turn, on both engines.
TEST_F(PgDialectBothEngines, ResultsTakeTheFirstResultsType) {
    // Adding 1 proves that a result really is a number: NVL(VALOR, '0') + 1 gives 1. When text
    // comes first, the number turns into Oracle's text, so 10.5 reads 10,5, and a stored '07'
    // keeps its zero. The bound 12.5 must not be narrowed to an integer just because DECODE
    // compares it with 0.
    expectOnBoth({
        {"NVL of a number with a text", "SELECT NVL(VALOR, '0') + 1 FROM PALUN_MAT.NOTA WHERE SEQ = 3", "1"},
        {"NVL of a text with a number", "SELECT NVL(OBS, 0) FROM PALUN_MAT.NOTA WHERE SEQ = 2", "0"},
        {"NVL of a text with a number, not Null", "SELECT NVL(OBS, 0) FROM PALUN_MAT.NOTA WHERE SEQ = 4", "07"},
        {"DECODE of a text then a number", "SELECT DECODE(TIPO, 'A', 'primeiro', 2) FROM PALUN_MAT.NOTA WHERE SEQ = 2", "2"},
        {"DECODE of a text then a column of numbers", "SELECT DECODE(TIPO, 'B', 'sem valor', VALOR) FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "10,5"},
        {"DECODE of a number then a text", "SELECT DECODE(TIPO, 'A', 1, '2') + 1 FROM PALUN_MAT.NOTA WHERE SEQ = 2", "3"},
        {"DECODE of a column then whole numbers", "SELECT DECODE(TIPO, 'A', OBS, 0) FROM PALUN_MAT.NOTA WHERE SEQ = 2", "0"},
        {"DECODE of a bound fraction by a whole number", "SELECT DECODE(:V, 0, 'zero', 'outro') FROM DUAL", "outro", {12.5}},
        {"NVL2 of a text and a number", "SELECT NVL2(VALOR, 'com valor', 0) FROM PALUN_MAT.NOTA WHERE SEQ = 3", "0"},
        {"CASE of a text then a number", "SELECT CASE WHEN SEQ > 1 THEN 'maior' ELSE 1 END FROM PALUN_MAT.NOTA WHERE SEQ = 1", "1"},
        // (the Oracle server refuses a CASE of a text and a number: ORA-00932; both engines take it)
        {"CASE of a column then a whole number", "SELECT CASE TIPO WHEN 'B' THEN OBS ELSE 0 END FROM PALUN_MAT.NOTA WHERE SEQ = 4",
         "0"},
        {"a nested CASE keeps its own type", "SELECT CASE WHEN SEQ = 4 THEN CASE WHEN TIPO = 'C' THEN 5 ELSE 6 END ELSE 7 END + 1 "
         "FROM PALUN_MAT.NOTA WHERE SEQ = 4", "6"},
    });
}

// Row 4 holds '07', which equals 7 once read as a number but not as a text. The order case agrees
// on both engines because '07' also sorts before '10' as text. Where no row matches, selectValue
// gives a Null, hence the "<null>" expected from the embedded engine.
TEST_F(PgDialectBothEngines, TextComparedWithANumberIsReadAsANumber) {
    expectOnBoth({
        // (the embedded engine compares them as texts: '07' is not 7 there)
        {"a text column equal to a number", "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE SEQ = 4 AND OBS = 7", "1", {}, "0"},
        {"a number equal to a text column", "SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ = 4 AND 7 = OBS", "4", {}, "<null>"},
        {"in a list of numbers", "SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ > 3 AND OBS IN (5, 6, 7)", "4", {}, "<null>"},
        {"an order", "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE SEQ = 4 AND OBS < 10", "1"},
        {"a text that is no number", "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE OBS = 1", "ORA-01722", {}, "0"},
        {"DECODE of a text column by numbers", "SELECT DECODE(OBS, 7, 'sete', 'outro') FROM PALUN_MAT.NOTA WHERE SEQ = 4", "sete"},
        {"a text with a text stays text", "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE OBS = '7'", "0"},
    });
}

// Oracle's implicit text has a decimal comma, no zero before it and no trailing zeros: 0.25 reads
// ,25, which is why its length is 3, and 20.00 reads 20. A date becomes DD/MM/YYYY and loses its
// time.
TEST_F(PgDialectBothEngines, NumbersAndDatesTurnIntoOraclesText) {
    // The embedded day numbers carry the time as a fraction: 17:45 is 17.75 / 24, or 0.7395833333.
    // In the ADD_MONTHS case the window counts a single row, so 1 - 1 adds no months; what matters
    // is that a computed count is accepted as the number of months.
    expectOnBoth({
        {"a number in a text function", "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE UPPER(VALOR) LIKE '10,%'", "1"},
        {"a number compared with LIKE", "SELECT SEQ FROM PALUN_MAT.NOTA WHERE VALOR LIKE '2%'", "2"},
        {"the length of a number", "SELECT LENGTH(VALOR) FROM PALUN_MAT.NOTA WHERE SEQ = 4", "3"},
        {"months added by an expression", "SELECT ADD_MONTHS(DATA, COUNT(*) OVER (ORDER BY SEQ) - 1) FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "2026-03-01 00:00:00"},
        {"the least of BLOBs", "SELECT NVL2(MIN(IMAGEM), 'algum', 'nenhum') FROM PALUN_MAT.NOTA", "nenhum"},
        {"a number with decimals", "SELECT 'Valor: ' || VALOR FROM PALUN_MAT.NOTA WHERE SEQ = 1", "Valor: 10,5"},
        {"a number below one", "SELECT 'Valor: ' || VALOR FROM PALUN_MAT.NOTA WHERE SEQ = 4", "Valor: ,25"},
        {"a whole number of a decimal column", "SELECT VALOR || '' FROM PALUN_MAT.NOTA WHERE SEQ = 2", "20"},
        {"a negative number", "SELECT 'x' || (0 - VALOR) FROM PALUN_MAT.NOTA WHERE SEQ = 1", "x-10,5"},
        // (the embedded engine reads a stored date as its day number: it prints the number)
        {"a date", "SELECT 'Data: ' || DATA FROM PALUN_MAT.NOTA WHERE SEQ = 4", "Data: 31/03/2026", {}, "Data: 46112,7395833333"},
        {"TO_CHAR without a mask", "SELECT TO_CHAR(VALOR) || '/' || TO_CHAR(DATA) FROM PALUN_MAT.NOTA WHERE SEQ = 1",
         "10,5/01/03/2026", {}, "10,5/46082"},
        {"a date the statement makes", "SELECT 'Data: ' || ADD_MONTHS(DATE '2026-03-31', 1) FROM DUAL", "Data: 30/04/2026"},
        {"a bound number where text is wanted", "SELECT 'n' || :N FROM DUAL", "n1,5", {1.5}},
        {"a CLOB column", "SELECT TEXTO || '!' FROM PALUN_MAT.NOTA WHERE SEQ = 4", "texto longo!"},
    });
}

// TO_DATE of something that is already a date must hand it back with its time: going through a
// DD/MM/YYYY text would lose the 18:00. The name :D appears up to three times but takes one value,
// which must be typed as a date in each place. From 20 March 18:00 back to 1 March is -19.75 days.
TEST_F(PgDialectBothEngines, ToDateOfADateIsThatDate) {
    const core::TDateTime march20 = core::TDateTime::fromParts(2026, 3, 20, 18, 0, 0);
    expectOnBoth({
        {"a bound date the statement also compares", "SELECT TO_DATE(:D) + 2 FROM DUAL WHERE TO_DATE(:D) + 2 >= :D",
         "2026-03-22 18:00:00", {core::VarFromDateTime(march20)}},
        {"days from a bound date", "SELECT DATA - TO_DATE(:D) FROM PALUN_MAT.NOTA WHERE SEQ = 1 AND DATA < :D", "-19.75",
         {core::VarFromDateTime(march20)}},
        {"a date column", "SELECT TO_DATE(DATA) + 1 FROM PALUN_MAT.NOTA WHERE SEQ = 4", "2026-04-01 17:45:00"},
        {"a text without a mask", "SELECT TO_DATE('16/12/2026') FROM DUAL", "2026-12-16 00:00:00"},
    });
}

TEST_F(PgDialectBothEngines, ValuesStoredIntoAnotherTypeConvertAsOracleConverts) {
    // Both engines need these rows before the comparisons below, and row 5 must exist before its
    // UPDATE. Each value is given in a type other than its column's: texts for numbers and a date,
    // numbers and a date for texts.
    for (db::Connection* c : {conn_.get(), local_.get()}) {
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS) VALUES (5, '2,5', '16/12/2026', 1.5)"));
        db::execSql(*c, QStringLiteral("UPDATE PALUN_MAT.NOTA SET FATOR = :F, TIPO = 7 WHERE SEQ = 5"), {QStringLiteral("0,125")});
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, OBS) VALUES (6, DATE '2026-03-31')"));
    }
    // The arithmetic shows that the stored values are true numbers: '2,5' doubled is 5, and
    // '0,125' times 8 is 1.
    expectOnBoth({
        {"a text with a decimal comma into a number", "SELECT VALOR * 2 FROM PALUN_MAT.NOTA WHERE SEQ = 5", "5"},
        {"a DD/MM/YYYY text into a date", "SELECT DATA FROM PALUN_MAT.NOTA WHERE SEQ = 5", "2026-12-16 00:00:00"},
        {"a number into a text", "SELECT OBS FROM PALUN_MAT.NOTA WHERE SEQ = 5", "1,5"},
        {"a bound text into a number", "SELECT FATOR * 8 FROM PALUN_MAT.NOTA WHERE SEQ = 5", "1"},
        {"a whole number into a text", "SELECT TIPO FROM PALUN_MAT.NOTA WHERE SEQ = 5", "7"},
        {"a date into a text", "SELECT OBS FROM PALUN_MAT.NOTA WHERE SEQ = 6", "31/03/2026"},
        {"a text that is no number", "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE SEQ = 5 AND VALOR = 'x'", "ORA-01722", {}, "0"},
    });
    // A decimal comma converts without a mask, but a thousands separator does not: '1.234,5' must
    // be refused on both engines and not stored as some other number.
    for (db::Connection* c : {conn_.get(), local_.get()})
        EXPECT_THROW(db::execSql(*c, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = '1.234,5' WHERE SEQ = 5")), core::EDatabaseError);
}

TEST_F(PgDialectBothEngines, OneSequenceValuePerRow) {
    // Created on the server alone: the embedded database answers for this sequence without any
    // setup here. It is a fresh sequence, so the two cases below draw 1 and 2 on the server.
    database_->run(QStringLiteral("CREATE SCHEMA palun_ven; CREATE SEQUENCE palun_ven.\"SEQ_ENTIDADE\""));
    // Oracle advances a sequence once per row however often NEXTVAL is written, so both
    // differences are 0. Two real draws would give -1 in the first case.
    expectOnBoth({
        {"twice in one row", "SELECT PALUN_VEN.SEQ_ENTIDADE.NEXTVAL - PALUN_VEN.SEQ_ENTIDADE.NEXTVAL FROM DUAL", "0"},
        {"the next row", "SELECT PALUN_VEN.SEQ_ENTIDADE.NEXTVAL - PALUN_VEN.SEQ_ENTIDADE.CURRVAL FROM DUAL", "0"},
    });
    // Following the server's numbers: before is 3 and the insert draws 4 once, storing SEQ 14 and
    // VALOR 4. A second draw would make the difference 9. Adding 10 also keeps SEQ clear of the
    // primary keys 1 to 4 already in the table.
    for (db::Connection* c : {conn_.get(), local_.get()}) {
        SCOPED_TRACE(c == conn_.get() ? "PostgreSQL" : "embedded");
        const qlonglong before = db::selectValue(*c, QStringLiteral("SELECT PALUN_VEN.SEQ_ENTIDADE.NEXTVAL FROM DUAL")).toLongLong();
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, OBS) VALUES (PALUN_VEN.SEQ_ENTIDADE.NEXTVAL + 10, "
                                       "PALUN_VEN.SEQ_ENTIDADE.NEXTVAL, 'seq')"));
        EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT SEQ - VALOR FROM PALUN_MAT.NOTA WHERE OBS = 'seq'")).toInt(), 10);
        EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT VALOR FROM PALUN_MAT.NOTA WHERE OBS = 'seq'")).toLongLong(), before + 1);
    }
    // The first mention draws the value and the later ones become CURRVAL, which is how the row
    // ends up with one number.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("SELECT PALUN_MAT.SQ_NOTA.NEXTVAL A, PALUN_MAT.SQ_NOTA.NEXTVAL B FROM DUAL"),
                                     Target::Postgres)->sql,
              "SELECT NEXTVAL('PALUN_MAT.\"SQ_NOTA\"') A, CURRVAL('PALUN_MAT.\"SQ_NOTA\"') B FROM DUAL");
}

TEST_F(PgDialectBothEngines, SysdateReadsTheClockTheTestsFix) {
    // The 700 milliseconds are deliberate: SYSDATE counts whole seconds, so the expected time is
    // 14:30:00, cut and not rounded up to 14:30:01.
    db::setServerClock([] { return core::TDateTime::fromParts(2026, 12, 16, 14, 30, 0, 700); });
    // Puts the real clock back however the test ends, even by an exception; otherwise a fixed date
    // would leak into later tests in the same process.
    struct Restore {
        ~Restore() { db::setServerClock({}); }
    } restore;
    // From 1 March to 16 December 2026 is 290 days. None of the rows inserted so far carries the
    // fixed moment, so the count in the second case is 0.
    expectOnBoth({
        {"SYSDATE", "SELECT SYSDATE FROM DUAL", "2026-12-16 14:30:00"},
        {"a date column's default", "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE DATA = SYSDATE", "0"},
        {"days since", "SELECT TRUNC(SYSDATE) - DATA FROM PALUN_MAT.NOTA WHERE SEQ = 1", "290"},
    });
    for (db::Connection* c : {conn_.get(), local_.get()}) {
        // DATA is left out so that the column's default fills it. The default lives in the table's
        // definition, not in this statement, and it too has to follow the fixed clock.
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, OBS) VALUES (9, 'agora')"));
        EXPECT_EQ(shown(db::selectValue(*c, QStringLiteral("SELECT DATA FROM PALUN_MAT.NOTA WHERE SEQ = 9"))), "2026-12-16 14:30:00");
    }
    // Without a fixed clock, the server's own.
    db::setServerClock({});
    const double days = db::selectValue(*conn_, QStringLiteral("SELECT SYSDATE - DATE '2026-12-16' FROM DUAL")).toDouble();
    EXPECT_GT(std::abs(days), 0.0);
}

TEST_F(PgDialectBothEngines, ColumnsAsTheStatementNamesThem) {
    // Both names run past the 63 bytes at which PostgreSQL by default cuts an identifier, so the
    // full name has to come from the statement and not from what the server reports. The ORDER BY
    // uses the long alias too and must still find its column.
    const QString alias = QStringLiteral("VALOR_TOTAL_DOS_TITULOS_EM_ABERTO_DA_EMPRESA_E_DO_FORNECEDOR_NO_PERIODO");
    const QString quoted = QStringLiteral("Valor total dos títulos em aberto da empresa e do fornecedor no período");
    for (db::Connection* c : {conn_.get(), local_.get()}) {
        SCOPED_TRACE(c == conn_.get() ? "PostgreSQL" : "embedded");
        auto st = c->prepare(QStringLiteral("SELECT VALOR %1, OBS \"%2\", TEXTO, NVL(VALOR, 0) + SEQ * 1000 - LENGTH(OBS) + "
                                            "LENGTH(TIPO) + LENGTH(TEXTO) FROM PALUN_MAT.NOTA WHERE SEQ = 4 ORDER BY %1")
                                 .arg(alias, quoted));
        st->execute();
        // ASSERT, because the value read at the end needs a current row.
        ASSERT_TRUE(st->fetch());
        EXPECT_EQ(st->column(0).name, alias);
        EXPECT_EQ(st->column(1).name, quoted);
        EXPECT_EQ(st->column(2).type, db::FieldType::Memo);  // a CLOB reads as a memo
        EXPECT_EQ(st->column(3).name, "NVL(VALOR,0)+SEQ*1000-LENGTH(OBS)+LENGTH(TIPO)+LENGTH(TEXTO)");
        EXPECT_EQ(shown(st->value(0)), "0.25");
    }
}

// UID follows the session object. With nothing set on the server side it falls back to the id of
// the role that logged in, looked up here in PG_ROLES.
TEST_F(PgDialectBothEngines, UidIsTheSessionsUser) {
    EXPECT_EQ(db::selectValue(*local_, QStringLiteral("SELECT UID FROM DUAL")).toInt(), local_->session().uid);
    // On the server: the login role's id, or the one the session logged in with.
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT UID FROM DUAL")).toLongLong(),
              db::selectValue(*conn_, QStringLiteral("SELECT CAST(OID AS INTEGER) FROM PG_ROLES WHERE ROLNAME = SESSION_USER")).toLongLong());
    // Changed on an open session, so the driver has to carry the new value to the server before
    // the next statement. It comes after the fallback check, which would otherwise read 42.
    conn_->session().uid = 42;
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT UID FROM DUAL")).toInt(), 42);
}

}  // namespace
