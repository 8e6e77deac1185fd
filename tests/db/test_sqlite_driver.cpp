#include "platform/core/Exceptions.h"
#include "platform/db/DataSetRows.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;
using core::EDatabaseError;
using core::TDateTime;

namespace {

class SqliteDriver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        conn_ = sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("t.db")));
        execSql(*conn_, QStringLiteral("CREATE TABLE T (ID NUMBER(10) CONSTRAINT PK_T PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, "
                                       "VALOR NUMBER(15,2), DATA DATE, OBS CLOB, FOTO BLOB)"));
    }
    std::unique_ptr<sqlite::SqliteConnection> second() {
        return sqlite::SqliteConnection::open(dir_.filePath(QStringLiteral("t.db")));
    }
    int count(Connection& c) { return selectValue(c, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }

    QTemporaryDir dir_;
    std::unique_ptr<sqlite::SqliteConnection> conn_;
};

TEST_F(SqliteDriver, BindsAndReadsEveryTypeByDeclaredColumn) {
    auto ins = conn_->prepare(QStringLiteral("INSERT INTO T (ID, NOME, VALOR, DATA, OBS, FOTO) VALUES (:id, :nome, :valor, :data, :obs, :foto)"));
    ASSERT_EQ(ins->paramNames(), (QStringList{"ID", "NOME", "VALOR", "DATA", "OBS", "FOTO"}));
    ins->bind(QStringLiteral("ID"), 7);
    ins->bind(QStringLiteral("nome"), QStringLiteral("Açougue Central"));
    ins->bind(QStringLiteral("Valor"), 12.5);
    ins->bind(QStringLiteral("DATA"), core::VarFromDateTime(TDateTime::fromParts(2026, 12, 16, 6, 0)));
    ins->bind(QStringLiteral("OBS"), QString());
    ins->bind(QStringLiteral("FOTO"), QByteArray("\x89PNG", 4));
    ins->execute();
    EXPECT_EQ(ins->rowsAffected(), 1);

    auto sel = conn_->prepare(QStringLiteral("SELECT ID, NOME, VALOR, DATA, OBS, FOTO, VALOR * 2 DOBRO FROM T"));
    sel->execute();
    ASSERT_TRUE(sel->isSelect());
    EXPECT_EQ(sel->column(0).type, FieldType::Integer);
    EXPECT_EQ(sel->column(1).type, FieldType::String);
    EXPECT_EQ(sel->column(1).size, 40);
    EXPECT_EQ(sel->column(2).type, FieldType::Float);
    EXPECT_EQ(sel->column(3).type, FieldType::DateTime);
    EXPECT_EQ(sel->column(4).type, FieldType::Memo);
    EXPECT_EQ(sel->column(5).type, FieldType::Blob);
    EXPECT_EQ(sel->column(6).type, FieldType::Float);  // typed by its first value
    ASSERT_TRUE(sel->fetch());
    EXPECT_EQ(sel->value(0).toLongLong(), 7);
    EXPECT_EQ(sel->value(1).toString(), QStringLiteral("Açougue Central"));
    EXPECT_DOUBLE_EQ(sel->value(2).toDouble(), 12.5);
    EXPECT_EQ(sel->value(3).value<TDateTime>().toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(6, 0)));
    EXPECT_TRUE(core::VarIsNull(sel->value(4)));  // the empty string is Null
    EXPECT_EQ(sel->value(5).toByteArray(), QByteArray("\x89PNG", 4));
    EXPECT_DOUBLE_EQ(sel->value(6).toDouble(), 25.0);
    EXPECT_FALSE(sel->fetch());
}

TEST_F(SqliteDriver, OneNameInSeveralPlacesTakesOneValue) {
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'A')"));
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (2, 'B')"));
    auto sel = conn_->prepare(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = :X OR ID + 1 = :x"));
    EXPECT_EQ(sel->paramNames().size(), 1);
    sel->bind(0, 1);
    sel->execute();
    ASSERT_TRUE(sel->fetch());
    EXPECT_EQ(sel->value(0).toInt(), 1);
}

TEST_F(SqliteDriver, ConstraintErrorsSpeakTheServersCodes) {
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'A')"));
    try {
        execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'B')"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1);
        EXPECT_TRUE(e.Message().contains(QLatin1String("PK_T"))) << e.Message().toStdString();
    }
    try {
        execSql(*conn_, QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1400);
        EXPECT_TRUE(e.Message().contains(QLatin1String("NOME"))) << e.Message().toStdString();
    }
    EXPECT_THROW(execSql(*conn_, QStringLiteral("SELECT X FROM NAO_EXISTE")), EDatabaseError);
}

TEST_F(SqliteDriver, ClientTransactionAndServerCommit) {
    auto other = second();
    conn_->startTransaction();
    EXPECT_TRUE(conn_->inTransaction());
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'A')"));
    EXPECT_EQ(count(*other), 0);
    conn_->serverCommit();  // a routine's COMMIT: the work so far is kept, the transaction goes on
    EXPECT_TRUE(conn_->inTransaction());
    EXPECT_EQ(count(*other), 1);
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (2, 'B')"));
    conn_->rollback();
    EXPECT_FALSE(conn_->inTransaction());
    EXPECT_EQ(count(*conn_), 1);
    // Outside a transaction each statement commits by itself.
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (3, 'C')"));
    EXPECT_EQ(count(*other), 2);
}

TEST(DatabaseParams, ValuesByNameAndAttachedHandleSurvivesClose) {
    QTemporaryDir dir;
    auto conn = sqlite::SqliteConnection::open(dir.filePath(QStringLiteral("a.db")));
    {
        Database data(QStringLiteral("Data_Base"));
        EXPECT_EQ(Database::find(QStringLiteral("DATA_BASE")), &data);
        data.setParams({QStringLiteral("LANGUAGE=2"), QStringLiteral("SERVER NAME=x=y"), QStringLiteral("PASSWORD=")});
        EXPECT_EQ(data.paramValue(QStringLiteral("language")), QStringLiteral("2"));
        EXPECT_EQ(data.paramValue(QStringLiteral("SERVER NAME")), QStringLiteral("x=y"));
        EXPECT_TRUE(data.paramValue(QStringLiteral("USER NAME")).isEmpty());
        data.attach(conn.get());
        EXPECT_TRUE(data.Connected());
        data.Close();
        EXPECT_FALSE(data.Connected());
        EXPECT_THROW(data.connection(), EDatabaseError);
    }
    EXPECT_EQ(Database::find(QStringLiteral("Data_Base")), nullptr);
    EXPECT_EQ(selectValue(*conn, QStringLiteral("SELECT 1 + 1")).toInt(), 2);  // the host's session is still open
}

}  // namespace

namespace {

// Repeats (the slot stays shared with the copy kept), equal lengths that differ,
// ASCII runs around 16 bytes and non-ASCII before and after them.
QStringList mixedTexts() {
    return {QStringLiteral("Frigorífico São João Ltda"), QStringLiteral("AB"),
                               QStringLiteral("Carne 🐄 bovina"), QStringLiteral("Ação"), QString(),
                               QStringLiteral("Ação"), QStringLiteral("Ação"), QStringLiteral("Açao"),
                               QStringLiteral("Fornecedor de carnes 1 Ltda"), QStringLiteral("Fornecedor de carnes 1 Ltda"),
                               QStringLiteral("Fornecedor de carnes 2 Ltda"), QStringLiteral("0123456789abcdef"),
                               QStringLiteral("0123456789abcdefg"), QStringLiteral("Frigorífico Vale do Paranapanema Ltda"),
                               QStringLiteral("Vale do Paranapanema Frigorífico"), QStringLiteral("Carne 🐄 bovina"),
                               QStringLiteral("Carne 🐄 bovinA")};
}

TEST_F(SqliteDriver, ReadRowReusesSlotsWithoutTouchingCopiesTheCallerKept) {
    const QStringList names = mixedTexts();
    for (int i = 0; i < names.size(); ++i)
        execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME, VALOR, OBS) VALUES (:1, 'x', :2, :3)"),
                {i, i * 1.5, names[i]});
    auto sel = conn_->prepare(QStringLiteral("SELECT ID, OBS, VALOR FROM T ORDER BY ID"));
    sel->execute();
    Variant row[3];
    QList<Variant> kept;
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(sel->fetch());
        sel->readRow(row);
        EXPECT_EQ(row[0].toLongLong(), i);
        EXPECT_EQ(row[1].toString(), names[i]);
        EXPECT_EQ(core::VarIsNull(row[1]), names[i].isNull());
        EXPECT_DOUBLE_EQ(row[2].toDouble(), i * 1.5);
        kept << row[1];
    }
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(kept[i].toString(), names[i]);
    EXPECT_FALSE(sel->fetch());
}

// The rows a dataset keeps: each row in its own cells, a repeated text shared, every
// value as the slot read gives it; also after the session wrote and the cursor was drained.
TEST_F(SqliteDriver, ReadCellsGivesTheValuesOfReadRowIntoKeptRows) {
    const QStringList names = mixedTexts();
    for (int i = 0; i < names.size(); ++i)
        execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME, VALOR, DATA, OBS, FOTO) VALUES (:1, 'x', :2, :3, :4, :5)"),
                {i, i % 3 ? Variant(i * 1.5) : Variant(), core::VarFromDateTime(TDateTime(46000.25 + i)), names[i],
                 i % 4 ? Variant(QByteArray(i, 'b')) : Variant()});
    const QString select = QStringLiteral("SELECT ID, OBS, VALOR, DATA, FOTO, NOME || ID FROM T ORDER BY ID");
    for (bool drained : {false, true}) {
        SCOPED_TRACE(drained ? "drained" : "live");
        auto bySlots = conn_->prepare(select), byCells = conn_->prepare(select);
        bySlots->execute();
        byCells->execute();
        if (drained) execSql(*conn_, QStringLiteral("UPDATE T SET NOME = 'y'"));
        std::vector<std::unique_ptr<Cell[]>> rows;
        std::vector<QList<Variant>> expected;
        while (byCells->fetch()) {
            ASSERT_TRUE(bySlots->fetch());
            rows.push_back(std::make_unique<Cell[]>(6));
            byCells->readCells(rows.back().get());
            Variant read[6];
            bySlots->readRow(read);
            expected.emplace_back(read, read + 6);
        }
        EXPECT_FALSE(bySlots->fetch());
        ASSERT_EQ(rows.size(), size_t(names.size()));
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 6; ++c) {
                SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
                EXPECT_EQ(rows[r][c].value(), expected[r][c]);
                EXPECT_EQ(rows[r][c].value().metaType(), expected[r][c].metaType());
                EXPECT_EQ(rows[r][c].isNull(), core::VarIsNull(expected[r][c]));
            }
        EXPECT_EQ(rows[1][1].text(), names[1]);
        EXPECT_EQ(rows[6][1].text().constData(), rows[5][1].text().constData());  // a repeat shares its string
        EXPECT_EQ(rows[9][1].text(), rows[8][1].text());
        EXPECT_EQ(rows[9][5].text(), QStringLiteral("x9"));  // the rows as they were when the cursor started
    }
}

}  // namespace

namespace {

// A column whose texts kept changing still shares the texts of a later run of equal ones.
TEST_F(SqliteDriver, ReadCellsSharesARunOfEqualTextsAfterManyDistinctOnes) {
    conn_->execRaw("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 400) "
                   "INSERT INTO T (ID, NOME) SELECT X, CASE WHEN X <= 100 THEN 'Nome ' || X ELSE 'São Paulo' END FROM C");
    auto sel = conn_->prepare(QStringLiteral("SELECT NOME FROM T ORDER BY ID"));
    sel->execute();
    std::vector<Cell> rows(400);
    for (Cell& c : rows) {
        ASSERT_TRUE(sel->fetchCells(&c));
    }
    EXPECT_FALSE(sel->fetchCells(&rows[0]));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(rows[i].text(), QStringLiteral("Nome %1").arg(i + 1));
    for (int i = 100; i < 400; ++i) EXPECT_EQ(rows[i].text(), QStringLiteral("São Paulo"));
    for (int i = 200; i < 400; ++i) EXPECT_EQ(rows[i].text().constData(), rows[199].text().constData()) << i;
}

// An open cursor keeps the rows it started on when the session writes or rolls back.
TEST_F(SqliteDriver, OpenCursorIsReadToTheEndBeforeTheSessionWrites) {
    for (int i = 1; i <= 3; ++i) execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:1, 'n')"), {i});
    auto sel = conn_->prepare(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    sel->execute();
    ASSERT_TRUE(sel->fetch());
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (4, 'depois')"));  // written outside any dataset
    EXPECT_EQ(sel->value(0).toLongLong(), 1);  // the row it stands on is still there
    QList<qlonglong> rest;
    while (sel->fetch()) rest << sel->value(0).toLongLong();
    EXPECT_EQ(rest, (QList<qlonglong>{2, 3}));
    EXPECT_EQ(count(*conn_), 4);

    // Rows the transaction wrote stay readable through a cursor opened before the rollback.
    conn_->startTransaction();
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (10, 'n'), (11, 'n')"));
    sel->execute();
    ASSERT_TRUE(sel->fetch());
    conn_->rollback();
    int n = 1;
    while (sel->fetch()) ++n;
    EXPECT_EQ(n, 6);
    EXPECT_EQ(count(*conn_), 4);
    // Executed again, it reads the table as it is now.
    sel->execute();
    n = 0;
    while (sel->fetch()) ++n;
    EXPECT_EQ(n, 4);
}

}  // namespace

namespace {

QList<qlonglong> ids(Statement& s) {
    QList<qlonglong> out;
    while (s.fetch()) out << s.value(0).toLongLong();
    return out;
}

// The engine statement of a text is used again by the next prepare of that text once the
// statement that held it is gone, never while it still reads.
TEST_F(SqliteDriver, TheSameTextRunsTwiceWhileTheFirstCursorIsOpen) {
    for (int i = 1; i <= 4; ++i) execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:1, 'n')"), {i});
    const QString text = QStringLiteral("SELECT ID FROM T WHERE ID >= :de ORDER BY ID");
    for (int round = 0; round < 2; ++round) {  // the second round runs on statements kept by the first
        auto first = conn_->prepare(text);
        first->bind(0, 2);
        first->execute();
        ASSERT_TRUE(first->fetch());
        EXPECT_EQ(first->value(0).toLongLong(), 2);
        {
            auto second = conn_->prepare(text);
            second->bind(0, 3);
            second->execute();
            EXPECT_EQ(ids(*second), (QList<qlonglong>{3, 4}));
        }
        auto third = conn_->prepare(text);  // takes the one the second let go, not the first's
        third->bind(0, 4);
        third->execute();
        ASSERT_TRUE(third->fetch());
        EXPECT_EQ(first->value(0).toLongLong(), 2);
        EXPECT_EQ(ids(*first), (QList<qlonglong>{3, 4}));
        EXPECT_EQ(third->value(0).toLongLong(), 4);
        EXPECT_FALSE(third->fetch());
    }
    // Nothing bound to a statement taken again: its parameters are Null, not the last run's.
    auto unbound = conn_->prepare(text);
    unbound->execute();
    EXPECT_TRUE(ids(*unbound).isEmpty());
    // A kept statement holds no read snapshot: another session's write is seen at once.
    auto other = second();
    execSql(*other, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (5, 'n')"));
    auto again = conn_->prepare(text);
    again->bind(0, 5);
    again->execute();
    EXPECT_EQ(ids(*again), (QList<qlonglong>{5}));
}

TEST_F(SqliteDriver, KeptStatementsFollowSchemaChangesOfEitherSession) {
    auto other = second();
    execSql(*conn_, QStringLiteral("CREATE TABLE S (ID NUMBER(10))"));
    execSql(*conn_, QStringLiteral("INSERT INTO S (ID) VALUES (1)"));
    const QString text = QStringLiteral("SELECT * FROM S");
    auto columnsOf = [&](Connection& c) {
        auto s = c.prepare(text);
        s->execute();
        QStringList names;
        for (int i = 0; i < s->columnCount(); ++i) names << s->column(i).name.toUpper();
        EXPECT_TRUE(s->fetch());
        EXPECT_EQ(s->value(0).toLongLong(), 1);
        return names;
    };
    EXPECT_EQ(columnsOf(*conn_), (QStringList{"ID"}));
    // Changed by this session, by the other, then its type changed under the same text.
    execSql(*conn_, QStringLiteral("ALTER TABLE S ADD (NOME VARCHAR2(20))"));
    EXPECT_EQ(columnsOf(*conn_), (QStringList{"ID", "NOME"}));
    execSql(*other, QStringLiteral("ALTER TABLE S ADD (VALOR NUMBER(15,2))"));
    EXPECT_EQ(columnsOf(*conn_), (QStringList{"ID", "NOME", "VALOR"}));
    execSql(*other, QStringLiteral("DROP TABLE S"));
    execSql(*other, QStringLiteral("CREATE TABLE S (ID NUMBER(10), DATA DATE)"));
    execSql(*other, QStringLiteral("INSERT INTO S (ID, DATA) VALUES (1, SYSDATE)"));
    {
        auto s = conn_->prepare(text);
        s->execute();
        ASSERT_EQ(s->columnCount(), 2);
        EXPECT_EQ(s->column(1).type, FieldType::DateTime);
    }
    // A kept statement does not stop the table it reads from being dropped; the text then fails.
    execSql(*conn_, QStringLiteral("DROP TABLE S"));
    EXPECT_THROW(conn_->prepare(text)->execute(), EDatabaseError);
}

// The server's private tables are checked as a statement is prepared: one its own code
// prepared is never used again for a session's statement of the same text.
TEST_F(SqliteDriver, AStatementOfTheServersOwnCodeIsNotTakenBySessionStatements) {
    execSql(*conn_, QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'A')"));
    sqlite::setPrivateTables({QStringLiteral("T")});
    const QString text = QStringLiteral("SELECT NOME FROM T WHERE ID = 1");
    for (int i = 0; i < 2; ++i) {
        {
            const sqlite::PrivateTablesAccess server;
            EXPECT_EQ(selectValue(*conn_, text).toString(), QStringLiteral("A"));
        }
        EXPECT_THROW(selectValue(*conn_, text), EDatabaseError);
    }
    sqlite::setPrivateTables({});
    EXPECT_EQ(selectValue(*conn_, text).toString(), QStringLiteral("A"));
}

TEST(SqliteDriverClose, ClosingTheSessionFinalisesTheStatementsItKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    {
        auto conn = sqlite::SqliteConnection::open(path);
        execSql(*conn, QStringLiteral("CREATE TABLE C (ID NUMBER(10))"));
        for (int i = 0; i < sqlite::SqliteConnection::kPreparedBound + 10; ++i)
            EXPECT_EQ(selectValue(*conn, QStringLiteral("SELECT COUNT(*) + %1 FROM C").arg(i)).toInt(), i);
        EXPECT_EQ(conn->preparedKept(), sqlite::SqliteConnection::kPreparedBound);  // bounded
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    }
    // The last session on the file closed whole: the engine folded its log back and removed it.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

    // A statement may outlive its session (a form freed later than it): it finalises its own.
    std::unique_ptr<Statement> late;
    {
        auto conn = sqlite::SqliteConnection::open(path);
        execSql(*conn, QStringLiteral("INSERT INTO C (ID) VALUES (1), (2)"));
        late = conn->prepare(QStringLiteral("SELECT COUNT(*) FROM C"));
        late->execute();
        auto reading = conn->prepare(QStringLiteral("SELECT ID FROM C"));
        reading->execute();
        ASSERT_TRUE(reading->fetch());
        late.swap(reading);  // the one left is still on a row when the session closes
    }
    late.reset();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

}  // namespace
