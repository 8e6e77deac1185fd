// Values stored into a column take the column's type as the server converts
// them: through real INSERT and UPDATE statements on the server's schema.
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>

using core::TDateTime;
using db::Variant;
using testing_support::TestDatabase;

namespace {

// The placeholder takes both the column name and the closing parenthesis of the list: "NUMERO ) "
// completes "( CHAVE , %1", so a column passed without its parenthesis gives broken SQL.
const QString kInsere = QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN ( CHAVE , %1 VALUES ( :CHAVE , :DADOS )");

// Each test gets its own fixture object and so its own connection. Several tests read a table
// without a WHERE clause or create a table of the same name, so they count on finding no rows or
// tables left by another test.
class ImplicitConversion : public ::testing::Test {
protected:
    void SetUp() override { conn_ = tdb_.connect(); }

    int exec(const QString& sql, const QList<Variant>& values = {}) { return db::execSql(*conn_, sql, values); }
    Variant value(const QString& sql, const QList<Variant>& values = {}) { return db::selectValue(*conn_, sql, values); }
    int rows(int chave) { return value(QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN WHERE CHAVE = :C"), {chave}).toInt(); }
    // Returns a copy of the error so that a test can look at both code and message. When the
    // statement succeeds, the failure is recorded here and an error with code 0 comes back, which
    // lets the caller go on to its remaining cases. An exception of another type passes through.
    core::EDatabaseError errorOf(const QString& sql, const QList<Variant>& values = {}) {
        try {
            exec(sql, values);
        } catch (const core::EDatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "no error: " << sql.toStdString();
        return core::EDatabaseError(0, QString());
    }

    // Declared before the connection so that it is destroyed after it: members go in reverse
    // order.
    TestDatabase tdb_;
    std::unique_ptr<db::Connection> conn_;
};

// The expected value picks the comparison: null, date, text, and a number for the rest. The type
// is checked as well as the value, because a Variant converts freely and would hide a value stored
// with the wrong type.
void expectStored(const Variant& got, const Variant& want) {
    if (core::VarIsNull(want)) {
        EXPECT_TRUE(core::VarIsNull(got)) << got.toString().toStdString();
    } else if (core::VarIsDate(want)) {
        // An ASSERT leaves this helper, not the calling test, so the date is not read out of
        // something that holds none, while the test carries on with its next check.
        ASSERT_TRUE(core::VarIsDate(got)) << got.toString().toStdString();
        EXPECT_EQ(got.value<TDateTime>().toDateTime(), want.value<TDateTime>().toDateTime());
    } else if (want.typeId() == QMetaType::QString) {
        EXPECT_EQ(got.typeId(), QMetaType::QString);
        EXPECT_EQ(got.toString(), want.toString());
    } else {
        EXPECT_NE(got.typeId(), QMetaType::QString) << "stored as text: " << got.toString().toStdString();
        EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
    }
}

Variant date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return core::VarFromDateTime(TDateTime::fromParts(y, m, d, h, mi, s));
}

// Numbers are accepted as text with a comma or a point and with blanks around them, while a number
// going into a text column is written with a comma and no zero before it: 0.5 becomes ",5". An
// empty string is stored as null. Dates in text are read day first, with or without a time.
TEST_F(ImplicitConversion, ScratchKeyInsertStoresTheColumnsType) {
    struct Case {
        const char* column;  // as the scratch key routine writes it
        Variant dados;
        Variant stored;
    } cases[] = {
        {"NUMERO ) ", QStringLiteral("12,5"), 12.5},
        {"NUMERO ) ", QStringLiteral("12.5"), 12.5},
        {"NUMERO ) ", QStringLiteral(" -3 "), -3},
        {"NUMERO ) ", 7, 7},
        {"NUMERO ) ", QString(), Variant()},
        {"DATA )", QStringLiteral("16/12/2026"), date(2026, 12, 16)},
        {"DATA )", QStringLiteral("16/12/2026 14:30:00"), date(2026, 12, 16, 14, 30)},
        {"DATA )", date(2026, 1, 2), date(2026, 1, 2)},
        {"CARACTER ) ", QStringLiteral("abc"), QStringLiteral("abc")},
        {"CARACTER ) ", 12.5, QStringLiteral("12,5")},
        {"CARACTER ) ", 0.5, QStringLiteral(",5")},
        {"CARACTER ) ", 42, QStringLiteral("42")},
    };
    // Every case writes under a key of its own, so the read below finds that case's row and no
    // other.
    int chave = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.dados.toString().toStdString());
        ++chave;
        exec(kInsere.arg(QLatin1String(c.column)), {chave, c.dados});
        // Takes the part before the first blank, turning "NUMERO ) " back into the bare column
        // name for the SELECT.
        const QString column = QString::fromLatin1(c.column).section(QLatin1Char(' '), 0, 0);
        expectStored(value(QStringLiteral("SELECT %1 FROM PALUN.CLAUSULA_IN WHERE CHAVE = :C").arg(column), {chave}), c.stored);
    }
}

// The date here is the result of a server function, not a bound value, so its conversion to text
// happens inside the statement. The text has the day alone: 14:30 is dropped.
TEST_F(ImplicitConversion, DatesMadeByTheServerStoreAsTextWithoutTime) {
    exec(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, TO_DATE('16/12/2026 14:30', 'DD/MM/YYYY HH24:MI'))"));
    EXPECT_EQ(value(QStringLiteral("SELECT CARACTER FROM PALUN.CLAUSULA_IN")).toString(), QStringLiteral("16/12/2026"));
}

// Two rows share key 1, so one UPDATE has to convert three computed values on both and report 2
// rows. The bound "1," joined to '5' gives "1,5", stored as 1.5, and SUBSTR from position 2 leaves
// "01/03/2026", stored as 1 March.
TEST_F(ImplicitConversion, UpdateConvertsAnyExpressionOnEveryRow) {
    exec(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
    EXPECT_EQ(exec(QStringLiteral("UPDATE PALUN.CLAUSULA_IN C SET C.NUMERO = :P || '5', DATA = SUBSTR('x01/03/2026', 2), "
                                  "CARACTER = NUMERO / 4 WHERE CHAVE = 1"),
                   {QStringLiteral("1,")}),
              2);
    expectStored(value(QStringLiteral("SELECT MIN(NUMERO) FROM PALUN.CLAUSULA_IN")), 1.5);
    expectStored(value(QStringLiteral("SELECT DATA FROM PALUN.CLAUSULA_IN FETCH FIRST 1 ROWS ONLY")), date(2026, 3, 1));
    // The right side of SET sees the row as it was before the update: 1 / 4 gives ",25" and 2 / 4
    // gives ",5". Had the new NUMERO of 1.5 been used, both rows would hold ",375".
    expectStored(value(QStringLiteral("SELECT MIN(CARACTER) FROM PALUN.CLAUSULA_IN")), QStringLiteral(",25"));
    expectStored(value(QStringLiteral("SELECT MAX(CARACTER) FROM PALUN.CLAUSULA_IN")), QStringLiteral(",5"));
}

// With no column list, the place of each value decides its type. The key itself arrives as the
// text "3" and must be stored as a number for the WHERE clauses below to find it, and 99 becomes
// text because the fourth column is CARACTER.
TEST_F(ImplicitConversion, InsertWithoutColumnListGoesByPosition) {
    exec(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN VALUES (:C, :N, :D, :T)"),
         {QStringLiteral("3"), QStringLiteral("1,25"), QStringLiteral("01/02/2026"), 99});
    expectStored(value(QStringLiteral("SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 3")), 1.25);
    expectStored(value(QStringLiteral("SELECT DATA FROM PALUN.CLAUSULA_IN WHERE CHAVE = 3")), date(2026, 2, 1));
    expectStored(value(QStringLiteral("SELECT CARACTER FROM PALUN.CLAUSULA_IN WHERE CHAVE = 3")), QStringLiteral("99"));
}

// Each statement must raise the code that belongs to its kind of failure: a bad number, a day out
// of range, letters where a day should be, mixed types, or a text too long. "1.234,5" is refused
// because a number in text may not carry a thousands separator.
TEST_F(ImplicitConversion, ValuesThatDoNotFitRaiseAndStoreNothing) {
    struct Case {
        const char* sql;
        Variant value;
        int code;
        const char* message;  // start of the text, when it matters
    } cases[] = {
        {"INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :V)", QStringLiteral("12,5x"), 1722,
         "ORA-01722: invalid number"},
        {"INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :V)", QStringLiteral("1.234,5"), 1722, ""},
        {"INSERT INTO PALUN.CLAUSULA_IN (CHAVE, DATA) VALUES (1, :V)", QStringLiteral("32/12/2026"), 1847, ""},
        {"INSERT INTO PALUN.CLAUSULA_IN (CHAVE, DATA) VALUES (1, :V)", QStringLiteral("amanhã"), 1858, ""},
        {"INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, NVL(:V, SYSDATE))", Variant(), 932, ""},
        {"INSERT INTO PALUN.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, RPAD('x', 4001, :V))", QStringLiteral("y"), 12899,
         "ORA-12899: value too large for column \"PALUN\".\"CLAUSULA_IN\".\"CARACTER\" (actual: 4001, maximum: 4000)"},
        {"INSERT INTO PALUN.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, :V)", QString(4001, QLatin1Char('y')), 12899,
         "ORA-12899: value too large for column \"PALUN\".\"CLAUSULA_IN\".\"CARACTER\" (actual: 4001, maximum: 4000)"},
        {"INSERT INTO PALUN.DIREITO_USUARIO (USUARIO, NO_INSERT) VALUES (:V, 0)", QString(31, QChar(0x00E7)), 12899,
         "ORA-12899: value too large for column \"PALUN\".\"DIREITO_USUARIO\".\"USUARIO\" (actual: 31, maximum: 30)"},
        {"UPDATE PALUN.CLAUSULA_IN SET NUMERO = :V WHERE CHAVE = 2", QStringLiteral("dez"), 1722, ""},
    };
    // Gives the UPDATE case a row to fail on. With no row matching CHAVE = 2 nothing would be
    // converted and no error raised.
    exec(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 10)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        // On the server RPAD stops at 4,000 characters, as Oracle's does; its "too long" names no column.
        const bool server = testing_support::onPostgres();
        if (server && sql.contains(QLatin1String("RPAD"))) continue;
        const auto e = errorOf(sql, {c.value});
        EXPECT_EQ(e.ErrorCode(), c.code) << e.Message().toStdString();
        // The code is compared on either database, but the text of 12899 is left out on the
        // server. Cases with an empty message pass this check by themselves, as any text starts
        // with an empty one.
        if (!server || c.code != 12899) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
    }
    // Every failing INSERT into this table uses key 1, so a count of zero shows that none left a
    // row behind.
    EXPECT_EQ(rows(1), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PALUN.DIREITO_USUARIO WHERE NO_INSERT = 0 AND USUARIO LIKE 'ç%'")).toInt(), 0);
    // The refused UPDATE must leave the value of 10 as it was.
    EXPECT_EQ(value(QStringLiteral("SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 2")).toInt(), 10);
    // The length counts characters: thirty accented letters fit in thirty.
    exec(QStringLiteral("INSERT INTO PALUN.DIREITO_USUARIO (USUARIO, NO_INSERT) VALUES (:V, 0)"), {QString(30, QChar(0x00E7))});
}

// Rounding comes first and the precision check after it. For NUMBER(5,2) that leaves three digits
// before the decimal point: -999.994 becomes -999.99 and fits, while 1000 has four and raises
// 1438. Halves go away from zero on the decimal value, so '2,5' becomes 3 and '1,005' becomes
// 1.01, although the nearest double to 1.005 lies slightly below it.
TEST_F(ImplicitConversion, NumbersAreRoundedToTheScaleAndCheckedAgainstThePrecision) {
    exec(QStringLiteral("CREATE TABLE PALUN.TESTE_CONVERSAO (ID NUMBER(10), VALOR NUMBER(5,2), OBS CLOB, FOTO BLOB)"));
    exec(QStringLiteral("INSERT INTO PALUN.TESTE_CONVERSAO (ID, VALOR) VALUES ('2,5', '1,005')"));
    expectStored(value(QStringLiteral("SELECT ID FROM PALUN.TESTE_CONVERSAO")), 3);
    expectStored(value(QStringLiteral("SELECT VALOR FROM PALUN.TESTE_CONVERSAO")), 1.01);
    // Both updates need the row inserted above: a value is checked only when a row receives it.
    // The second one has eleven digits for a NUMBER(10).
    EXPECT_EQ(errorOf(QStringLiteral("UPDATE PALUN.TESTE_CONVERSAO SET VALOR = 1000")).ErrorCode(), 1438);
    EXPECT_EQ(errorOf(QStringLiteral("UPDATE PALUN.TESTE_CONVERSAO SET ID = 12345678901")).ErrorCode(), 1438);
    exec(QStringLiteral("UPDATE PALUN.TESTE_CONVERSAO SET VALOR = -999.994"));
    expectStored(value(QStringLiteral("SELECT VALOR FROM PALUN.TESTE_CONVERSAO")), -999.99);
    // Large objects keep what they are given.
    const QString longText(5000, QLatin1Char('z'));
    // 5000 characters are more than the 4000 a text column takes in the tests above, which shows
    // that no such limit is applied to the CLOB.
    exec(QStringLiteral("UPDATE PALUN.TESTE_CONVERSAO SET OBS = :O, FOTO = :F"), {longText, QByteArray("\x01\x02", 2)});
    EXPECT_EQ(value(QStringLiteral("SELECT OBS FROM PALUN.TESTE_CONVERSAO")).toString(), longText);
    EXPECT_EQ(value(QStringLiteral("SELECT FOTO FROM PALUN.TESTE_CONVERSAO")).toByteArray(), QByteArray("\x01\x02", 2));
}

// Rows an INSERT ... SELECT writes are rounded as the rows of an INSERT ... VALUES, whatever the
// query's shape: aliases, expressions, a union, a query in parentheses, a CTE of its own.
TEST_F(ImplicitConversion, RowsOfAnInsertSelectAreRoundedToTheScale) {
    // The cases run in order on one table, and the last reads the row with ID 1 written by the
    // first: 11.25 / 3 gives 3.75 under ID 11. In the second case the alias X matches no column,
    // and the third lists the columns in reverse, so values must be matched by position in the
    // list.
    exec(QStringLiteral("CREATE TABLE PALUN.TESTE_CONVERSAO (ID NUMBER(10), VALOR NUMBER(15,2), TEXTO VARCHAR2(10))"));
    const struct {
        const char* sql;
        double id, valor;
    } casos[] = {
        {"INSERT INTO PALUN.TESTE_CONVERSAO (ID, VALOR) SELECT 1, 11.246565 FROM DUAL", 1, 11.25},
        {"INSERT INTO PALUN.TESTE_CONVERSAO (ID, VALOR) SELECT 2 X, :V * 3 VALOR FROM DUAL", 2, 11.25},
        {"INSERT INTO PALUN.TESTE_CONVERSAO (VALOR, ID) (SELECT 0.005, 3 FROM DUAL)", 3, 0.01},
        {"INSERT INTO PALUN.TESTE_CONVERSAO (ID, VALOR) SELECT 4, 1.004 FROM DUAL UNION ALL SELECT 5, 1.005 FROM DUAL", 5, 1.01},
        {"INSERT INTO PALUN.TESTE_CONVERSAO (ID, VALOR) WITH A AS (SELECT 6 I, -2.675 V FROM DUAL) SELECT I, V FROM A", 6, -2.68},
        {"INSERT INTO PALUN.TESTE_CONVERSAO (ID, VALOR) SELECT T.ID + 10, T.VALOR / 3 FROM PALUN.TESTE_CONVERSAO T WHERE T.ID = 1",
         11, 3.75},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        // Only the statement that names :V gets a bound value: 3.748855 * 3 is 11.246565, the same
        // amount the first case writes as a literal.
        exec(QString::fromUtf8(c.sql), QString::fromUtf8(c.sql).contains(QLatin1String(":V")) ? QList<Variant>{3.748855}
                                                                                               : QList<Variant>{});
        expectStored(value(QStringLiteral("SELECT VALOR FROM PALUN.TESTE_CONVERSAO WHERE ID = :1"), {c.id}), c.valor);
    }
    // The loop looked only at the second half of the union. This reads the first half, where 1.004
    // rounds down.
    expectStored(value(QStringLiteral("SELECT VALOR FROM PALUN.TESTE_CONVERSAO WHERE ID = 4")), 1.00);
    // Text and precision follow the column as well.
    exec(QStringLiteral("INSERT INTO PALUN.TESTE_CONVERSAO (ID, TEXTO) SELECT 7, 12 FROM DUAL"));
    expectStored(value(QStringLiteral("SELECT TEXTO FROM PALUN.TESTE_CONVERSAO WHERE ID = 7")), QStringLiteral("12"));
    // 1E14 has fifteen digits before the decimal point, and NUMBER(15,2) leaves room for thirteen.
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO PALUN.TESTE_CONVERSAO (ID, VALOR) SELECT 8, 1E14 FROM DUAL")).ErrorCode(), 1438);
}

// One INSERT text runs against two tables of the same name whose columns differ in type. The
// translated statement is cached by its text, so it must not fix the types at translation: 1.5 is
// a number for the first table's NUMBER column and has to become "1,5" for the second one's
// VARCHAR2.
TEST_F(ImplicitConversion, TablesCreatedOrAlteredAreSeenAtOnce) {
    const QString insert = QStringLiteral("INSERT INTO PALUN.TESTE_CONVERSAO VALUES (:A, :B)");
    exec(QStringLiteral("CREATE TABLE PALUN.TESTE_CONVERSAO (A NUMBER, B NUMBER)"));
    exec(insert, {QStringLiteral("1,5"), 2});
    exec(QStringLiteral("DROP TABLE PALUN.TESTE_CONVERSAO"));
    exec(QStringLiteral("CREATE TABLE PALUN.TESTE_CONVERSAO (A VARCHAR2(10), B DATE)"));
    exec(insert, {1.5, QStringLiteral("05/06/2026")});  // the same text, now translated from the cache
    expectStored(value(QStringLiteral("SELECT A FROM PALUN.TESTE_CONVERSAO")), QStringLiteral("1,5"));
    expectStored(value(QStringLiteral("SELECT B FROM PALUN.TESTE_CONVERSAO")), date(2026, 6, 5));
    exec(QStringLiteral("ALTER TABLE PALUN.TESTE_CONVERSAO ADD C VARCHAR2(2)"));
    // The new column takes part at once: 123 becomes a text of three characters, one more than
    // VARCHAR2(2) holds.
    EXPECT_EQ(errorOf(QStringLiteral("INSERT INTO PALUN.TESTE_CONVERSAO VALUES ('x', NULL, 123)")).ErrorCode(), 12899);
    // Changed by another session: seen by this one's next statement.
    auto other = tdb_.connect();
    db::execSql(*other, QStringLiteral("DROP TABLE PALUN.TESTE_CONVERSAO"));
    db::execSql(*other, QStringLiteral("CREATE TABLE PALUN.TESTE_CONVERSAO (A NUMBER, B VARCHAR2(10), C DATE)"));
    // The other session has exchanged the types, with A now a number and B a text. Column types
    // remembered from before would store "2,5" as text in A and refuse 2.5 as a date in B.
    exec(QStringLiteral("INSERT INTO PALUN.TESTE_CONVERSAO VALUES (:A, :B, :C)"),
         {QStringLiteral("2,5"), 2.5, QStringLiteral("05/06/2026")});
    expectStored(value(QStringLiteral("SELECT A FROM PALUN.TESTE_CONVERSAO")), 2.5);
    expectStored(value(QStringLiteral("SELECT B FROM PALUN.TESTE_CONVERSAO")), QStringLiteral("2,5"));
    expectStored(value(QStringLiteral("SELECT C FROM PALUN.TESTE_CONVERSAO")), date(2026, 6, 5));
}

// The INSERT is wrapped in BEGIN and END, so the bound value reaches it through the block and must
// still be converted for its column.
TEST_F(ImplicitConversion, StatementsInsideBlocksConvertToo) {
    exec(QStringLiteral("BEGIN INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, :N); END;"), {QStringLiteral("2,5")});
    expectStored(value(QStringLiteral("SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 9")), 2.5);
}

// Compares the translated SQL itself, without a connection. ORA_STORE receives the value, the
// table and either a position counted from 0 or a column name, but no type, so the text stays
// valid when the table changes.
TEST(StoreTranslation, PositionsWithoutAColumnListAndSelectsByTheirColumns) {
    // Makes the statements below be translated here, not taken from what earlier tests left in the
    // cache.
    db::dialect::clearCache();
    // A literal NULL is left unwrapped but still counts as a position: :D, the third value, is
    // stored with index 2.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN VALUES (1, NULL, :D, 'a' || 'b')"))->sql,
              "INSERT INTO \"PALUN.CLAUSULA_IN\" VALUES (ORA_STORE(1, 'PALUN.CLAUSULA_IN', 0), NULL, "
              "ORA_STORE(?1, 'PALUN.CLAUSULA_IN', 2), ORA_STORE(ORA_CONCAT('a', 'b'), 'PALUN.CLAUSULA_IN', 3))");
    // A SELECT without a column list is passed on with its values unwrapped.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN SELECT 1, '2' FROM DUAL"))->sql,
              "INSERT INTO \"PALUN.CLAUSULA_IN\" SELECT 1, '2' FROM DUAL");
    // With a column list the whole query goes into a CTE with columns C1 and C2, and the outer
    // SELECT wraps those. The query inside stays untouched, whatever its shape.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, '2' FROM DUAL"))->sql,
              "INSERT INTO \"PALUN.CLAUSULA_IN\" (CHAVE, NUMERO) WITH ORA_LINHAS (C1, C2) AS (SELECT 1, '2' FROM DUAL) "
              "SELECT ORA_STORE(C1, 'PALUN.CLAUSULA_IN', 'CHAVE'), ORA_STORE(C2, 'PALUN.CLAUSULA_IN', 'NUMERO') FROM ORA_LINHAS");
    // A quoted name keeps its case in the lookup ('Nome'), a subquery is wrapped as one value, and
    // the comparison in WHERE is left alone.
    EXPECT_EQ(db::dialect::translate(QStringLiteral("UPDATE T SET \"Nome\" = 'a', B = (SELECT 1 FROM DUAL) WHERE X = 1"))->sql,
              "UPDATE T SET \"Nome\" = ORA_STORE('a', 'T', 'Nome'), B = ORA_STORE((SELECT 1 FROM DUAL), 'T', 'B') "
              "WHERE X = 1");
}

}  // namespace
