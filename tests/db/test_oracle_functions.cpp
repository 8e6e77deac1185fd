/*
 * Runs the Oracle-style SQL functions inside SQLite and compares what each expression yields with
 * the text Oracle users would expect. The fixture opens an in-memory database, fixes the server
 * clock and installs the functions without a connection; its table-driven tests pass expressions
 * through one helper that turns a value or an error into a single string. One test steps a
 * many-row query by hand and holds each row against the direct formatting and parsing routines.
 * The last two tests use connections on a temporary file, because user, uid and session id belong
 * to a connection.
 */
#include "platform/core/Exceptions.h"
#include "platform/db/OracleDate.h"
#include "platform/db/OracleFunctions.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/ServerHooks.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/SqliteErrors.h"
#include "tests/support/ImprimeTexto.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

using core::EDatabaseError;
using core::TDateTime;

namespace oracle_functions_test {

// Both strings are UTF-8 literals. Quotes in the expected text carry meaning: '3' is a text result
// and 3 a number, just as NULL without quotes is the SQL null.
struct Case {
    const char* expr;
    const char* shown;  // 'text', a number, NULL, or the error text
};

// A bare engine session with the built-ins, and the server's clock fixed.
class OracleFunctions : public ::testing::Test {
protected:
    // An ASSERT that fails in here makes gtest skip the test body, so no test runs on a database
    // that did not open.
    void SetUp() override {
        // 15/03/2024 is a Friday, which is why mask D expects 6 with Sunday as 1. The time
        // 10:20:30 is 10*3600 + 20*60 + 30 = 37230 seconds into the day, and the date tests expect
        // exactly that, so the 400 ms must not show up in ORA_SYSDATE. Changing this instant
        // changes many expected values below.
        db::setServerClock([] { return TDateTime::fromParts(2024, 3, 15, 10, 20, 30, 400); });
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // The null connection means there is no session behind the functions; ORA_USER and ORA_UID
        // must cope with that.
        db::sqlite::installOracleFunctions(db_, nullptr);
    }
    void TearDown() override {
        // SQLite refuses to close a database that still has open statements, so whatever is
        // prepared on db_ has to be finalized before this point.
        sqlite3_close(db_);
        // The clock is not tied to db_, so it is taken out here to keep the fixed time from
        // reaching tests that run later in the same process.
        db::setServerClock({});
    }

    // The value of "SELECT expr" as text: 'quoted' for texts, NULL, numbers as %.15g, or the error.
    QString show(const QString& expr) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = ("SELECT " + expr).toUtf8();
        // A failed prepare leaves st null, so there is nothing to finalize on this path. The
        // prefix keeps compile errors apart from run-time ones: a case that expects a bare ORA
        // text, such as DECODE(1, 2), also demands that the error comes when the function runs,
        // not when the SQL is compiled.
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("PREPARE: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        QString out;
        // A SELECT without FROM gives one row, so anything else here is an error raised by the
        // expression. The message is copied before the statement is finalized.
        if (sqlite3_step(st) != SQLITE_ROW) {
            out = QString::fromUtf8(sqlite3_errmsg(db_));
        } else {
            // The type is read before any text conversion, since converting a column can change
            // the type SQLite reports for it.
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_NULL: out = QStringLiteral("NULL"); break;
            case SQLITE_INTEGER: out = QString::number(sqlite3_column_int64(st, 0)); break;
            // Fifteen digits hide the last bits of binary noise, and a whole real prints without a
            // decimal point: 2.0 gives 2. The cases therefore do not tell an integer result from
            // an equal real one.
            case SQLITE_FLOAT: out = QString::number(sqlite3_column_double(st, 0), 'g', 15); break;
            // Texts and blobs both end here in quotes. The byte count is passed so that the string
            // does not stop at an embedded NUL.
            default:
                out = QLatin1Char('\'') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                            sqlite3_column_bytes(st, 0)) + QLatin1Char('\'');
            }
        }
        sqlite3_finalize(st);
        return out;
    }

    // EXPECT lets the remaining cases run after a mismatch, so one run reports every wrong
    // expression in the table.
    void check(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.expr);
            EXPECT_EQ(show(QString::fromUtf8(c.expr)), QString::fromUtf8(c.shown)) << c.expr;
        }
    }

    sqlite3* db_ = nullptr;
};

}  // namespace oracle_functions_test

using oracle_functions_test::OracleFunctions;

// An empty string counts as NULL both as input and as result: NVL('', 'a') takes the default and
// NVL2(1, '', 'b') picks '' and shows NULL. Zero is a value, so NVL(0, 2) stays 0. DECODE differs
// from plain SQL equality in that NULL matches NULL.
TEST_F(OracleFunctions, NullChoiceAndTheEmptyString) {
    // With the number 1 as first search value, '1,0' is read as 1 and matches; with the text '1.0'
    // first, the value 1 becomes '1' and does not. GREATEST goes by its first argument in the same
    // way: GREATEST('10', 9) compares texts, where '9' sorts after '10', while GREATEST(1, '3', 2)
    // compares numbers and turns '3' into 3.
    check({
        {"NVL(NULL, 'a')", "'a'"},
        {"NVL('', 'a')", "'a'"},
        {"NVL('x', 'a')", "'x'"},
        {"NVL(NULL, '')", "NULL"},
        {"NVL(0, 2)", "0"},
        {"NVL2(NULL, 'a', 'b')", "'b'"},
        {"NVL2('', 'a', 'b')", "'b'"},
        {"NVL2(0, 'a', 'b')", "'a'"},
        {"NVL2(1, '', 'b')", "NULL"},
        {"DECODE(NULL, NULL, 'n', 'x')", "'n'"},
        {"DECODE('P', 'I', 'Integral', 'P', 'Parcial')", "'Parcial'"},
        {"DECODE('p', 'P', 'Sim', 'Não')", "'Não'"},
        {"DECODE(3, 1, 'a')", "NULL"},
        {"DECODE(5, 1, 'a', 'def')", "'def'"},
        {"DECODE('', NULL, 'vazio')", "'vazio'"},
        // The first search value sets the comparison: numbers, or texts.
        {"DECODE(1.0, 1, 'um')", "'um'"},
        {"DECODE('1,0', 1, 'um')", "'um'"},
        {"DECODE(2, NULL, 'n', 2.0, 'dois')", "'dois'"},
        {"DECODE(1, '1', 'a', 'b')", "'a'"},
        {"DECODE(1, '1.0', 'a', 'b')", "'b'"},
        {"DECODE('X', 1, 'a')", "ORA-01722: invalid number"},
        {"DECODE(1, 2)", "ORA-00938: not enough arguments for function"},
        {"GREATEST(1, '3', 2)", "3"},
        {"GREATEST(1, NULL, 2)", "NULL"},
        {"GREATEST('10', 9)", "'9'"},
        {"LEAST(3, 1.5)", "1.5"},
        {"LEAST('b', 'a', 'c')", "'a'"},
        {"GREATEST(1, 'x')", "ORA-01722: invalid number"},
    });
}

// MOD takes the sign of the dividend and returns the dividend when the divisor is 0. Several cases
// need decimal rather than binary arithmetic: the double nearest 1.1 is slightly too large, so
// fmod(5.5, 1.1) would leave almost 1.1 instead of 0, and 2.675 and 1.005 are stored slightly low,
// so naive rounding would give 2.67 and 1.00.
TEST_F(OracleFunctions, Arithmetic) {
    // Halves round away from zero, so -2.5 becomes -3. Negative places round to the left of the
    // point, 1234.5678 at -2 giving 1200, and fractional places are cut first, so 0.9 counts as 0.
    // A NULL in either argument gives NULL.
    check({
        {"MOD(7, 3)", "1"},
        {"MOD(-7, 3)", "-1"},
        {"MOD(7, 0)", "7"},
        {"MOD(5.5, 1.1)", "0"},
        {"MOD(10.5, '3')", "1.5"},
        {"MOD(NULL, 2)", "NULL"},
        {"ABS(-2)", "2"},
        {"ABS(-2.5)", "2.5"},
        {"ABS('-3')", "3"},
        {"SIGN(-3.5)", "-1"},
        {"SIGN(0)", "0"},
        {"FLOOR(-1.5)", "-2"},
        {"CEIL(1.2)", "2"},
        {"POWER(2, 10)", "1024"},
        {"POWER(-8, 0.5)", "ORA-01428: argument '-8' is out of range"},
        {"SQRT(16)", "4"},
        {"SQRT(-1)", "ORA-01428: argument '-1' is out of range"},
        {"ABS('x')", "ORA-01722: invalid number"},
        {"ROUND(2.675, 2)", "2.68"},
        {"ROUND(1.005, 2)", "1.01"},
        {"ROUND(-2.5)", "-3"},
        {"ROUND(1234.5678, -2)", "1200"},
        {"ROUND(7)", "7"},
        {"ROUND('2,5')", "3"},
        {"ROUND(2.5, 0.9)", "3"},
        {"ROUND(NULL, 2)", "NULL"},
        {"ROUND(5, NULL)", "NULL"},
        {"TRUNC(2.679, 2)", "2.67"},
        {"TRUNC(-1.5)", "-1"},
        {"TRUNC(1234.5, -2)", "1200"},
        {"TRUNC(45366.75)", "45366"},
    });
}

// The mask decides how a plain number is read: 45000.5 under a date mask is day 45000 at noon,
// 15/03/2023 12:00. Number masks reserve a place for the sign, so '09' prints 1 as ' 01' and
// '999,990.00' fills 11 characters; FM drops that padding. D and G print the comma and the dot of
// the local format, while a literal '.' or ',' in the mask stays as written.
TEST_F(OracleFunctions, ToCharChoosesDateOrNumberByMaskAndArgument) {
    // The plain number 45000 prints as digits when no mask is given, so being a date has to travel
    // with the value itself. The cases check that it survives NVL, DECODE, GREATEST, TRUNC and
    // ADD_MONTHS. For zero, B999 leaves four blanks, and with FM nothing remains, which becomes
    // NULL.
    check({
        {"TO_CHAR(45000.5, 'DD/MM/YYYY HH24:MI')", "'15/03/2023 12:00'"},
        {"TO_CHAR(1234.5, 'FM999G999G990D90')", "'1.234,50'"},
        {"TO_CHAR(1, '09')", "' 01'"},
        {"TO_CHAR(1234.5, '999,990.00')", "'   1,234.50'"},
        {"TO_CHAR('12,5', 'FM990D00')", "'12,50'"},
        {"TO_CHAR('15/03/2024', 'YYYY')", "'2024'"},
        {"TO_CHAR(1.5)", "'1,5'"},
        {"TO_CHAR(0.5)", "',5'"},
        {"TO_CHAR(45000)", "'45000'"},
        {"TO_CHAR(123456789012345678)", "'123456789012345678'"},
        {"TO_CHAR('abc')", "'abc'"},
        {"TO_CHAR('')", "NULL"},
        {"TO_CHAR(NULL, 'DD')", "NULL"},
        {"TO_CHAR(5, NULL)", "NULL"},
        {"TO_CHAR(0, 'B999')", "'    '"},
        {"TO_CHAR(0, 'FMB999')", "NULL"},
        {"TO_CHAR(1, 'XYZ')", "ORA-01821: date format not recognized"},
        {"TO_CHAR('x', '999')", "ORA-01722: invalid number"},
        // A date made by a built-in prints as a date, also without a mask and in ||.
        {"TO_CHAR(ORA_SYSDATE())", "'15/03/2024'"},
        {"TO_CHAR(ORA_SYSDATE(), 'HH24:MI:SS')", "'10:20:30'"},
        {"TO_CHAR(ORA_SYSDATE(), 'D')", "'6'"},
        {"ORA_CONCAT(TRUNC(ORA_SYSDATE()), ' - ', TO_CHAR(1.5, 'FM9990D000'))", "'15/03/2024 - 1,500'"},
        {"TO_CHAR(NVL(NULL, ORA_SYSDATE()))", "'15/03/2024'"},
        {"TO_CHAR(DECODE(1, 1, ORA_SYSDATE()))", "'15/03/2024'"},
        {"TO_CHAR(GREATEST(ORA_SYSDATE(), 0))", "'15/03/2024'"},
        {"ORA_CONCAT(ADD_MONTHS(ORA_DATE_LITERAL('2024-01-31'), 1), '')", "'29/02/2024'"},
        // The formatting service of the layout writer.
        {"TRIM(LPAD(TO_CHAR(12.5, ORA_CONCAT('FM', '99999.99')), LENGTH(TO_CHAR('99999.99'))))", "'12.5'"},
        {"TO_CHAR(TO_DATE('05/03/2024 14:05:09', 'DD/MM/YYYY HH24:MI:SS'), 'HH24MISS')", "'140509'"},
    });
}

// Over many rows a constant mask is read once and a mask that changes by row is read for each;
// either way every row prints (and reads) what the one-value routines do, dates and numbers alike.
TEST_F(OracleFunctions, ToCharMaskKeptAcrossRowsPrintsEachRowAsAlone) {
    // Columns 1 and 3 keep one mask for the whole query, column 2 switches mask with the parity of
    // x, and column 4 changes to a bad mask at x = 59 only. The date text in column 5 has days 1
    // to 28 and minutes equal to x, so it is valid on each row that gets compared.
    const QByteArray sql =
        "WITH r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 60) "
        "SELECT x, TO_CHAR(x * 1.255 - 20, 'FM999G990D00'), TO_CHAR(x, CASE WHEN x % 2 = 0 THEN '0009' ELSE 'FM9D9' END), "
        "TO_CHAR(45000 + x / 7.0, 'DD/MM/YYYY HH24:MI'), TO_CHAR(x, CASE WHEN x = 59 THEN 'XYZ' ELSE '999' END), "
        "TO_DATE(printf('%02d/03/2024 14:%02d:09', x % 28 + 1, x), 'DD/MM/YYYY HH24:MI:SS') FROM r";
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    // SQLite's text pointer lasts only until the next step, so the text is copied into a QString.
    auto column = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)); };
    for (int linha = 1; linha <= 60; ++linha) {
        const int passo = sqlite3_step(st);
        // Rows 1 to 58 must have come through before this one fails. The error ends the query, so
        // row 60 is never asked for.
        if (linha == 59) {
            // The row's own bad mask fails that row.
            EXPECT_EQ(passo, SQLITE_ERROR);
            EXPECT_STREQ(sqlite3_errmsg(db_), "ORA-01821: date format not recognized");
            break;
        }
        ASSERT_EQ(passo, SQLITE_ROW);
        const double x = sqlite3_column_double(st, 0);
        EXPECT_EQ(column(1), db::oracle::formatNumber(x * 1.255 - 20, QStringLiteral("FM999G990D00"))) << linha;
        EXPECT_EQ(column(2), db::oracle::formatNumber(x, linha % 2 == 0 ? QStringLiteral("0009") : QStringLiteral("FM9D9"))) << linha;
        // The same double expression is computed in SQL and here, so the texts can be compared
        // exactly. Multiples of 7 land on midnight: x = 7 gives day 45001, 16/03/2023 00:00.
        EXPECT_EQ(column(3), db::oracle::formatDate(45000 + x / 7.0, QStringLiteral("DD/MM/YYYY HH24:MI"))) << linha;
        EXPECT_EQ(column(4), db::oracle::formatNumber(x, QStringLiteral("999"))) << linha;
        // Rebuilds the text that printf made in the query, with the same zero padding: row 28
        // gives 01/03/2024 14:28:09.
        const QString dia = QStringLiteral("%1/03/2024 14:%2:09").arg(linha % 28 + 1, 2, 10, QLatin1Char('0')).arg(linha, 2, 10, QLatin1Char('0'));
        // The date column is read as its day number, and the comparison tolerates a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(sqlite3_column_double(st, 5), db::oracle::parseDate(dia, QStringLiteral("DD/MM/YYYY HH24:MI:SS"), TDateTime())) << linha;
    }
    // A statement whose step failed still has to be finalized, or TearDown could not close the
    // database.
    sqlite3_finalize(st);
    // Spot values, so that the comparison above is not of one fault with itself.
    check({{"TO_CHAR(1 * 1.255 - 20, 'FM999G990D00')", "'-18,75'"}, {"TO_CHAR(2, '0009')", "' 0002'"}, {"TO_CHAR(3, 'FM9D9')", "'3,'"}});
    // Masks read before by other statements: a bad one fails every time, and a mask that is no
    // number mask prints even a number as a day (day 5 of the calendar).
    for (int vez = 0; vez < 2; ++vez)
        check({{"TO_CHAR(1, 'XYZ')", "ORA-01821: date format not recognized"},
               {"TO_CHAR(ORA_SYSDATE(), '999')", "ORA-01821: date format not recognized"},
               {"TO_CHAR(5, 'DD')", "'04'"},
               {"TO_CHAR(ORA_SYSDATE(), 'DD')", "'15'"},
               {"TO_DATE('05/03/2024', 'DD/MM/YYYY') - TO_DATE('01/03/2024', 'DD/MM/YYYY')", "4"}});
}

// Parts a mask leaves out come from the fixed clock, with the day set to the first: '10:30' under
// HH24:MI becomes 01/03/2024 10:30. The number 45000 passes through as a day number even with a
// mask, whereas 20240131 under YYYYMMDD is read by its digits. Subtracting two dates gives plain
// days.
TEST_F(OracleFunctions, ToDateAndToNumber) {
    // Without a mask TO_NUMBER accepts either comma or dot as the decimal sign and ignores outer
    // blanks, but '1,2,3' fails. With G and D in the mask, the dot groups and the comma is
    // decimal, so '1.234,56' gives 1234.56.
    check({
        {"TO_CHAR(TO_DATE('05/03/2024'), 'DD/MM/YYYY HH24:MI:SS')", "'05/03/2024 00:00:00'"},
        {"TO_CHAR(TO_DATE('05/03/2024 14:30:15'), 'DD/MM/YYYY HH24:MI:SS')", "'05/03/2024 14:30:15'"},
        {"TO_CHAR(TO_DATE('01/01/1500'), 'DD/MM/YYYY')", "'01/01/1500'"},
        {"TO_CHAR(TO_DATE('1/2/49', 'DD/MM/RR'), 'DD/MM/YYYY')", "'01/02/2049'"},
        {"TO_CHAR(TO_DATE(20240131, 'YYYYMMDD'), 'DD/MM/YYYY')", "'31/01/2024'"},
        {"TO_CHAR(TO_DATE('10:30', 'HH24:MI'), 'DD/MM/YYYY HH24:MI')", "'01/03/2024 10:30'"},
        {"TO_DATE(45000.5)", "45000.5"},
        {"TO_DATE(45000, 'DD/MM/YYYY')", "45000"},
        {"TO_DATE(ORA_DATE_LITERAL('2024-03-15'), 'DD/MM/YYYY') - ORA_DATE_LITERAL('2024-03-01')", "14"},
        {"TO_DATE('05/03/2024') + 1 - TO_DATE('05/03/2024')", "1"},
        {"TO_DATE(NULL)", "NULL"},
        {"TO_DATE('')", "NULL"},
        {"TO_DATE('31/02/2024', 'DD/MM/YYYY')", "ORA-01847: day of month must be between 1 and last day of month"},
        {"TO_DATE('01/13/2024', 'DD/MM/YYYY')", "ORA-01843: not a valid month"},
        {"TO_DATE('ab/01/2024')", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"TO_NUMBER('1,5')", "1.5"},
        {"TO_NUMBER('1.5')", "1.5"},
        {"TO_NUMBER(' -12 ')", "-12"},
        {"TO_NUMBER('1.234,56', 'FM9G999D99')", "1234.56"},
        {"TO_NUMBER(SUBSTR('4.00', 1, 1)) > 3", "1"},
        {"TO_NUMBER(ORA_CONCAT('1', '0020'))", "10020"},
        {"TO_NUMBER(12.5)", "12.5"},
        {"TO_NUMBER('')", "NULL"},
        {"TO_NUMBER('abc')", "ORA-01722: invalid number"},
        {"TO_NUMBER('1,2,3')", "ORA-01722: invalid number"},
    });
}

// A unit makes TRUNC work on dates even for a plain number: 45366.5 is noon on 15/03/2024, and
// YYYY takes it to 01/01/2024. Unit D goes back to Sunday, here the 10th. ROUND by MM moves up
// from the 16th, and without a unit noon already rounds to the next day.
TEST_F(OracleFunctions, DatesByUnitAndMonths) {
    // ADD_MONTHS keeps a month's last day on the last day, so 28/02/2023 plus 1 is 31/03/2023, and
    // it cuts 1.7 months to 1. MONTHS_BETWEEN is whole when both dates end their months; otherwise
    // the spare days count as 31sts, so 01/01 to 02/02 is 1 + 1/31 = 1.03225806451613.
    check({
        {"TO_CHAR(TRUNC(ORA_SYSDATE()), 'DD/MM/YYYY HH24:MI:SS')", "'15/03/2024 00:00:00'"},
        {"TO_CHAR(TRUNC(ORA_SYSDATE(), 'MM'), 'DD/MM/YYYY')", "'01/03/2024'"},
        {"TO_CHAR(TRUNC(45366.5, 'YYYY'), 'DD/MM/YYYY')", "'01/01/2024'"},
        {"TO_CHAR(TRUNC('15/03/2024 10:00:00', 'D'), 'DD/MM/YYYY')", "'10/03/2024'"},
        {"TO_CHAR(ROUND(TO_DATE('16/03/2024'), 'MM'), 'DD/MM/YYYY')", "'01/04/2024'"},
        {"TO_CHAR(ROUND(TO_DATE('15/03/2024 12:00:00')), 'DD/MM/YYYY')", "'16/03/2024'"},
        {"TRUNC(ORA_SYSDATE(), 'SS')", "ORA-01899: bad precision specifier"},
        {"TRUNC(NULL, 'MM')", "NULL"},
        {"TO_CHAR(ADD_MONTHS(ORA_DATE_LITERAL('2023-02-28'), 1), 'DD/MM/YYYY')", "'31/03/2023'"},
        {"TO_CHAR(ADD_MONTHS('31/01/2024', 1.7), 'DD/MM/YYYY')", "'29/02/2024'"},
        {"ADD_MONTHS(NULL, 1)", "NULL"},
        {"TO_CHAR(LAST_DAY(ORA_DATE_LITERAL('2024-02-10')), 'DD/MM/YYYY')", "'29/02/2024'"},
        {"MONTHS_BETWEEN(ORA_DATE_LITERAL('2024-03-31'), ORA_DATE_LITERAL('2024-02-29'))", "1"},
        {"MONTHS_BETWEEN(ORA_DATE_LITERAL('2024-02-02'), ORA_DATE_LITERAL('2024-01-01'))", "1.03225806451613"},
        {"TO_CHAR(NEXT_DAY(ORA_DATE_LITERAL('2024-03-15'), 'SEGUNDA-FEIRA'), 'DD/MM/YYYY')", "'18/03/2024'"},
        {"ORA_DATE_LITERAL('2024-02-30')", "ORA-01847: day of month must be between 1 and last day of month"},
        {"ORA_DATE_LITERAL('2024/02/03')", "ORA-01861: literal does not match format string"},
        {"ROUND((ORA_SYSDATE() - TRUNC(ORA_SYSDATE())) * 86400, 6)", "37230"},
    });
}

// Results that come out empty show as NULL. A negative start counts from the end, and INSTR then
// searches backwards: in 'ABCABC' the second B met from the end is at position 2, still counted
// from the left. SUBSTR treats start 0 as 1 and cuts fractions. Padding stops at 32767 characters
// however large the requested length.
TEST_F(OracleFunctions, Text) {
    // REPLACE with a NULL replacement deletes the matches, but TRANSLATE with an empty third
    // argument gives NULL for the whole text; to delete characters there, the third argument must
    // keep at least one. CHR and ASCII use the character code, 231 for 'ç', not its UTF-8 bytes.
    // Numbers turn into text with a comma, so ORA_CONCAT('x', 1.5, 2) is 'x1,52' and LENGTH(1.5)
    // is 3.
    check({
        {"LPAD('7', 3, '0')", "'007'"},
        {"LPAD(7, 3, 0)", "'007'"},
        {"LPAD('abcdef', 3)", "'abc'"},
        {"LPAD('ab', 5)", "'   ab'"},
        {"LPAD('ab', 0)", "NULL"},
        {"LPAD('ab', 5, NULL)", "NULL"},
        {"LPAD(NULL, 5, 'x')", "NULL"},
        {"RPAD('ab', 4, '.')", "'ab..'"},
        {"RPAD(' ', 3)", "'   '"},
        {"LENGTH(RPAD('x', 1000000000))", "32767"},
        {"INSTR('ABCABC', 'B', -1, 2)", "2"},
        {"INSTR('ABCABC', 'BC', -1)", "5"},
        {"INSTR('ABCABC', 'B', 3)", "5"},
        {"INSTR('abc', NULL)", "NULL"},
        {"INSTR('abc', '')", "NULL"},
        {"INSTR('abc', 'b', 1, 0)", "ORA-01428: argument '0' is out of range"},
        {"SUBSTR('abcdef', 0, 3)", "'abc'"},
        {"SUBSTR('abcdef', -2)", "'ef'"},
        {"SUBSTR('abcdef', 7)", "NULL"},
        {"SUBSTR('abcdef', 2, 0)", "NULL"},
        {"SUBSTR('abc', 1.9, 1.9)", "'a'"},
        {"SUBSTR(12345, 2, 2)", "'23'"},
        {"SUBSTR(NULL, 1)", "NULL"},
        {"LENGTH('ação')", "4"},
        {"LENGTH('')", "NULL"},
        {"LENGTH(1.5)", "3"},
        {"UPPER('ação é')", "'AÇÃO É'"},
        {"LOWER('ÁGUA')", "'água'"},
        {"UPPER('')", "NULL"},
        {"INITCAP('joão DA silva')", "'João Da Silva'"},
        {"TRIM('  a b  ')", "'a b'"},
        {"TRIM('   ')", "NULL"},
        {"LTRIM('xxaxx', 'x')", "'axx'"},
        {"RTRIM('xxaxx', 'x')", "'xxa'"},
        {"LTRIM('  a')", "'a'"},
        {"TRIM(ORA_USER())", "NULL"},
        {"ORA_TRIM_LEADING('0', '00120')", "'120'"},
        {"ORA_TRIM_TRAILING('0', 1200)", "'12'"},
        {"ORA_TRIM_BOTH('0', '000')", "NULL"},
        {"ORA_TRIM_BOTH(NULL, 'a')", "NULL"},
        {"ORA_TRIM_LEADING('ab', 'x')", "ORA-30001: trim set should have only one character"},
        {"REPLACE('a.b.c', '.')", "'abc'"},
        {"REPLACE('a.b.c', '.', NULL)", "'abc'"},
        {"REPLACE('a.b', '.', '-')", "'a-b'"},
        {"REPLACE('abc', NULL, 'x')", "'abc'"},
        {"REPLACE('abc', 'abc', '')", "NULL"},
        {"REPLACE(NULL, 'a', 'b')", "NULL"},
        {"TRANSLATE('12.345-6', '0123456789.-', '0123456789')", "'123456'"},
        {"TRANSLATE('12.345-6', '.-', '')", "NULL"},
        {"CHR(65)", "'A'"},
        {"CHR(231)", "'ç'"},
        {"LENGTH(ORA_CONCAT(CHR(13), CHR(10)))", "2"},
        {"ASCII('ç')", "231"},
        {"ASCII('')", "NULL"},
        {"HEXTORAW(NULL)", "NULL"},
        {"HEXTORAW('4A2')", "ORA-01465: invalid hex number"},
        {"HEXTORAW('4G')", "ORA-01465: invalid hex number"},
        {"ORA_CONCAT('a', NULL, 'b')", "'ab'"},
        {"ORA_CONCAT(NULL, '')", "NULL"},
        {"ORA_CONCAT('x', 1.5, 2)", "'x1,52'"},
        {"CONCAT('a', 'b')", "'ab'"},
    });
}

// A missing session yields NULL, not an error, so SQL that mentions the user still runs on a bare
// handle.
TEST_F(OracleFunctions, SessionWithoutConnectionIsNull) {
    check({{"ORA_USER()", "NULL"}, {"ORA_UID()", "NULL"}});
}

// Also follows a function's error out of SQLite and into the exception that callers catch.
TEST(OracleFunctionsSession, UserAndUidComeFromTheSessionAndErrorsCarryTheirCode) {
    // Declared before the connection so that it is destroyed after it: the database file is closed
    // before its directory is removed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto conn = db::sqlite::SqliteConnection::open(dir.filePath(QStringLiteral("s.db")));
    conn->session().userName = QStringLiteral("JOAO");
    conn->session().uid = 42;
    sqlite3* h = conn->handle();
    // Unlike in the fixture, the connection is passed along, which gives ORA_USER and ORA_UID a
    // session to read.
    db::sqlite::installOracleFunctions(h, conn.get());

    sqlite3_stmt* st = nullptr;
    // The failing third column spoils the whole row, so the step returns no row even though the
    // first two columns are fine.
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT ORA_USER(), ORA_UID(), TO_NUMBER('x')", -1, &st, nullptr), SQLITE_OK);
    const int rc = sqlite3_step(st);
    ASSERT_NE(rc, SQLITE_ROW);
    try {
        // The error text belongs to the handle, and later calls on it may replace it, so the
        // translation follows the failed step directly. ORA-01722 must come out as the number
        // 1722.
        db::sqlite::throwSqliteError(h, rc);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1722);
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-01722: invalid number"));
    }
    // st is used again for the next query, so the failed statement has to be released before its
    // pointer is overwritten.
    sqlite3_finalize(st);

    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT ORA_USER(), ORA_UID()", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "JOAO");
    EXPECT_EQ(sqlite3_column_int(st, 1), 42);
    sqlite3_finalize(st);
}

// SYS_CONTEXT('USERENV','SESSIONID'): one number per open connection, the same for its life.
TEST(OracleFunctionsSession, SessionIdIsOwnToEachConnection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto a = db::sqlite::SqliteConnection::open(dir.filePath(QStringLiteral("s.db")));
    auto b = db::sqlite::SqliteConnection::open(dir.filePath(QStringLiteral("s.db")));
    const QString sql = QStringLiteral("SELECT SYS_CONTEXT('USERENV','SESSIONID')");
    // toLongLong gives 0 for text that is not a number, so the check for a positive id also
    // catches a non-numeric result.
    const qint64 idA = db::selectValue(*a, sql).toLongLong();
    EXPECT_GT(idA, 0);
    EXPECT_EQ(db::selectValue(*a, sql).toLongLong(), idA);
    EXPECT_NE(db::selectValue(*b, sql).toLongLong(), idA);
    // The name is set after the connection has already run queries, so the function must read the
    // session at the time of the call. The lower-case names in the query show that case does not
    // matter.
    a->session().userName = QStringLiteral("JOAO");
    EXPECT_EQ(db::selectValue(*a, QStringLiteral("SELECT sys_context('userenv', 'session_user')")).toString(),
              QStringLiteral("JOAO"));
    try {
        // An unsupported parameter must raise an error that names it, instead of returning a NULL
        // that a caller could take for a real answer.
        db::selectValue(*a, QStringLiteral("SELECT SYS_CONTEXT('USERENV','IP_ADDRESS')"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("SYS_CONTEXT('USERENV', 'IP_ADDRESS') não suportado"))) << e.Message().toStdString();
    }
}
