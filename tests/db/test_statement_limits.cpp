// Hostile or outsized statement texts: each is refused with a clear error (never a crash, a
// hang, a silently shortened statement or a success for text that was not run), and texts
// just inside the limits still run as written.
#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"
#include "platform/db/Filter.h"
#include "platform/db/SqliteDriver.h"

#include <QTemporaryDir>
#include "tests/support/Errors.h"

#include <gtest/gtest.h>

using db::dialect::translate;

using testing_support::errorCode;

namespace {

// Puts depth opening parentheses before inner and as many closing ones after it, so nested(2, "7")
// gives ((7)). The result is balanced at any depth, so a refusal is about the nesting and not
// about a missing parenthesis.
QString nested(int depth, const QString& inner = QStringLiteral("1")) {
    return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
}

class StatementLimits : public ::testing::Test {
protected:
    // The ASSERT matters here: a fatal failure in SetUp makes GoogleTest skip the test body, so no
    // test runs without its database. DUAL is created by hand because the statements under test
    // select from it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        conn_ = db::sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("t.db")));
        db::execSql(*conn_, QStringLiteral("CREATE TABLE DUAL (DUMMY VARCHAR2(1))"));
        db::execSql(*conn_, QStringLiteral("INSERT INTO DUAL (DUMMY) VALUES ('X')"));
        db::execSql(*conn_, QStringLiteral("CREATE TABLE T (ID NUMBER(10), NOME VARCHAR2(40))"));
        // All three rows share NOME 'n', so a DELETE cut short after that condition would empty
        // the table instead of missing a row or two.
        for (int id = 1; id <= 3; ++id)
            db::execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:1, 'n')"), {id});
    }
    int rows() { return db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }

    // Declared before conn_ and so destroyed after it: the connection closes its file before the
    // directory is removed.
    QTemporaryDir dir_;
    std::unique_ptr<db::sqlite::SqliteConnection> conn_;
};

TEST_F(StatementLimits, RefusedTextsRunNothing) {
    struct Refused {
        const char* name;
        QString sql;
        int code;
    };
    // A QString knows its length, so the NUL sits in the middle of the text like any other
    // character. A reader that stopped at it would see a complete DELETE matching every row,
    // without the ID condition.
    const QChar nul(u'\0');
    // SQLite takes [..] and `..` as quoted names, so a UNION hidden between them could be read as
    // a name by one parser and as SQL by another. The pairs joined by a semicolon must fail as a
    // whole, their first statement included.
    const Refused cases[] = {
        {"NUL before a condition", QStringLiteral("DELETE FROM T WHERE NOME = 'n'") + nul + QStringLiteral(" AND ID = 1"), 911},
        {"NUL inside a literal", QStringLiteral("DELETE FROM T WHERE NOME = 'n") + nul + QStringLiteral("'"), 911},
        {"square brackets", QStringLiteral("SELECT 1 FROM DUAL WHERE [a) UNION SELECT NOME FROM T --] = 1"), 911},
        {"closing bracket", QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1]"), 911},
        {"backtick", QStringLiteral("SELECT 1 FROM DUAL WHERE `a) UNION SELECT NOME FROM T --` = 1"), 911},
        {"select then delete", QStringLiteral("SELECT 1 FROM DUAL; DELETE FROM T"), 933},
        {"commit then delete", QStringLiteral("COMMIT; DELETE FROM T"), 933},
        {"rollback then delete", QStringLiteral("ROLLBACK; DELETE FROM T"), 933},
        {"lock then delete", QStringLiteral("LOCK TABLE T IN EXCLUSIVE MODE; DELETE FROM T"), 933},
        {"delete then delete", QStringLiteral("DELETE FROM T WHERE ID = 1; DELETE FROM T"), 933},
        {"role then delete", QStringLiteral("SET ROLE R IDENTIFIED BY \"x\"; DELETE FROM T"), 933},
        {"deep parentheses", QStringLiteral("DELETE FROM T WHERE ID = ") + nested(5000), 22813},
        {"number of 100,000 digits", QStringLiteral("SELECT ") + QString(100000, QLatin1Char('9')) + QStringLiteral(" FROM DUAL"), 1426},
        {"number past the largest", QStringLiteral("SELECT 1e999 FROM DUAL"), 1426},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // Prepare and execute share the lambda, so a case passes whichever of the two steps raises
        // the error.
        EXPECT_EQ(errorCode([&] { conn_->prepare(c.sql)->execute(); }), c.code);
        // A full DELETE would leave 0 rows and the one with ID = 1 would leave 2, so 3 also shows
        // that the first half of a pair did not run.
        EXPECT_EQ(rows(), 3);
        EXPECT_FALSE(conn_->inTransaction());
    }
    // Uses the same connection after all the refusals: a plain select must still go through.
    EXPECT_EQ(errorCode([&] { conn_->prepare(QStringLiteral("SELECT 1 FROM DUAL"))->execute(); }), -1);  // the lock went
}

TEST_F(StatementLimits, TextsInsideTheLimitsRunAsWritten) {
    struct Accepted {
        const char* name;
        QString sql;
        QString value;
    };
    // The tiny number is 400 zeros and a 1 after the point, 1e-401, below what a double can hold;
    // it must count as small and not as out of range. 1e300 / 1e299 keeps both operands large
    // while the quotient is 10.
    const Accepted cases[] = {
        {"brackets and backticks in literals", QStringLiteral("SELECT '[a]`b`' FROM DUAL"), QStringLiteral("[a]`b`")},
        {"brackets in a quoted name", QStringLiteral("SELECT DUMMY \"[x]\" FROM DUAL"), QStringLiteral("X")},
        {"one closing semicolon", QStringLiteral("SELECT 'a;b' FROM DUAL;"), QStringLiteral("a;b")},
        {"a semicolon in a comment", QStringLiteral("SELECT 'c' FROM DUAL -- ; DELETE FROM T"), QStringLiteral("c")},
        {"parentheses 40 deep", QStringLiteral("SELECT ") + nested(40, QStringLiteral("7")) + QStringLiteral(" FROM DUAL"), QStringLiteral("7")},
        {"a large number", QStringLiteral("SELECT 1e300 / 1e299 FROM DUAL"), QStringLiteral("10")},
        {"a tiny number", QStringLiteral("SELECT 0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1 * 0 FROM DUAL"), QStringLiteral("0")},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db::selectValue(*conn_, c.sql).toString(), c.value);
    }
}

TEST_F(StatementLimits, FilterOfADatasetRefusesDeepNesting) {
    // Accepts any column name, so A = 1 cannot fail on an unknown column and the depth decides the
    // outcome.
    const auto resolve = [](const QString&) { return 0; };
    EXPECT_EQ(errorCode([&] { db::FilterExpression::parse(nested(5000, QStringLiteral("A = 1")), QStringLiteral("Q"), resolve); }),
              22813);
    EXPECT_NE(db::FilterExpression::parse(nested(50, QStringLiteral("A = 1")), QStringLiteral("Q"), resolve), nullptr);
}

TEST_F(StatementLimits, NestedCaseAndLongConcatenationsRun) {
    // CASE inside CASE, each level with a || of its own (the engine's parser takes a few dozen levels).
    QString sql = QStringLiteral("'fim'");
    // Each round wraps the text of the round before in one more CASE, whose true branch puts one
    // 'a' in front. Six rounds therefore give aaaaaafim.
    for (int i = 0; i < 6; ++i) sql = QStringLiteral("CASE WHEN 1 = 1 THEN 'a' || %1 ELSE 'b' END").arg(sql);
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT ") + sql + QStringLiteral(" FROM DUAL")).toString(),
              QString(6, QLatin1Char('a')) + QStringLiteral("fim"));
    QString deeper = QStringLiteral("'1' || '2'");
    for (int i = 0; i < 300; ++i) deeper = QStringLiteral("CASE WHEN 1 = 1 THEN %1 END").arg(deeper);
    // Calls translate alone, with no connection involved, so the refusal has to come from the
    // translation and not from the engine.
    EXPECT_EQ(errorCode([&] { translate(QStringLiteral("SELECT ") + deeper + QStringLiteral(" FROM DUAL")); }), 22813);

    // Past the engine's 127 arguments of a call, and past 100 * 100 operands.
    for (int n : {127, 300, 12000}) {
        SCOPED_TRACE(n);
        QStringList parts;
        // Every tenth operand is NULL and must add nothing, while SQLite's own || would turn the
        // whole result into NULL. For n = 127 there are 12 NULLs (positions 9 to 119), which
        // leaves 115 digits.
        for (int i = 0; i < n; ++i) parts << (i % 10 == 9 ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(i % 10));
        QString expected;
        for (int i = 0; i < n; ++i) expected += i % 10 == 9 ? QString() : QString::number(i % 10);
        EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || ")) +
                                              QStringLiteral(" FROM DUAL")).toString(),
                  expected);
    }
}

TEST_F(StatementLimits, TranslationCacheIsBoundedByBytes) {
    // The cache is reached through free functions and not through the connection, so entries of
    // earlier tests in the same process are dropped first.
    db::dialect::clearCache();
    const QString big(256 * 1024, QLatin1Char('x'));
    // The number i makes each text different, so no round can reuse an earlier entry. At two bytes
    // a character each text passes 512 KiB, and the 120 source texts alone come to about 60 MiB,
    // close to the 64 MiB limit before any translated copy is counted.
    for (int i = 0; i < 120; ++i) translate(QStringLiteral("SELECT '%1' || '%2' FROM DUAL").arg(big).arg(i));
    EXPECT_GT(db::dialect::cacheBytes(), 0u);
    EXPECT_LE(db::dialect::cacheBytes(), size_t(64) << 20);
    db::dialect::clearCache();
    EXPECT_EQ(db::dialect::cacheBytes(), 0u);
}

TEST(StatementLimitsRole, QuotedRolePasswordTakesAnyCharacter) {
    // The doubled quote stands for one quote inside the password, and the apostrophe and semicolon
    // there neither open a literal nor end the statement.
    const auto t = translate(QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY \"a'b\"\"c;d\""));
    EXPECT_EQ(t->rolePassword, QStringLiteral("a'b\"c;d"));
}

}  // namespace
