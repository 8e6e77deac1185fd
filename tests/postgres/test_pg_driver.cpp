// The PostgreSQL connection behind db::Connection, on a database of the throwaway cluster.
#include "PgCase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/Query.h"
#include "platform/db/ReadScope.h"
#include "platform/db/ServerHooks.h"
#include "tests/support/EnlaceLento.h"

#include <QUrl>
#include <QUrlQuery>

#include <functional>

using core::Variant;
using pgcase::shown;

namespace {

// The quotes keep NOTA and PK_NOTA in upper case, while PostgreSQL folds the unquoted schema and
// column names to lower case. Texts sent raw must therefore write palun_mat."NOTA"; the tests'
// unquoted PALUN_MAT.NOTA depends on the connection to find the same table.
const char* const kSchema =
    "CREATE SCHEMA palun; CREATE SCHEMA palun_mat;"
    "CREATE TABLE palun_mat.\"NOTA\" (seq NUMERIC(10) NOT NULL, valor NUMERIC(15,2), quantidade DOUBLE PRECISION,"
    " data TIMESTAMP(0), obs VARCHAR(20), imagem BYTEA, CONSTRAINT \"PK_NOTA\" PRIMARY KEY (seq));";

// Each test gets a database of its own with an empty NOTA, so tests may count all its rows, change
// its columns or leave rows behind without disturbing one another.
class PgDriver : public ::testing::Test {
protected:
    void SetUp() override {
        PALUN_NEEDS_CLUSTER();
        database_ = std::make_unique<testing_support::PgDatabase>();
        database_->run(QString::fromLatin1(kSchema));
        conn_ = database_->connect();
    }

    // Left-out arguments are bound as Null. The text is the same on each call, which the tests of
    // kept statements rely on, and a refusal reaches the caller as EDatabaseError. Outside a
    // transaction the row is committed at once.
    void insert(int seq, const Variant& valor = {}, const Variant& obs = {}) {
        db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, OBS) VALUES (:S, :V, :O)"),
                    {seq, valor, obs});
    }

    // Members are destroyed in reverse order, so conn_ closes its session before database_ goes
    // away. Swapping the two lines would turn that round.
    std::unique_ptr<testing_support::PgDatabase> database_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_F(PgDriver, TheEngineIsChosenByTheServerName) {
    EXPECT_EQ(conn_->driverName(), "POSTGRES");
    EXPECT_TRUE(db::postgres::isAddress(QStringLiteral("postgresql://db.local/palun")));
    EXPECT_TRUE(db::postgres::isAddress(QStringLiteral("host=db.local dbname=palun")));
    EXPECT_FALSE(db::postgres::isAddress(QStringLiteral("/var/lib/palun/palun.db")));
    EXPECT_FALSE(db::postgres::isAddress(QStringLiteral("palun.db")));

    // The same choice made through the component the screens use: the address goes in as SERVER
    // NAME, and nothing else in the parameters says which engine is meant.
    db::Database base(QStringLiteral("PgBase"));
    base.setParams({QStringLiteral("SERVER NAME=") + database_->address(), QStringLiteral("USER NAME=") +
                    testing_support::PgDatabase::adminUser(), QStringLiteral("PASSWORD=") +
                    testing_support::PgDatabase::adminPassword()});
    base.Open();
    EXPECT_EQ(base.connection().driverName(), "POSTGRES");
    // The login uses the name as it is given, but the session and SELECT USER both report it in
    // upper case, as Oracle does.
    EXPECT_EQ(base.connection().session().userName, testing_support::PgDatabase::adminUser().toUpper());
    EXPECT_EQ(db::selectValue(base.connection(), QStringLiteral("SELECT USER FROM DUAL")).toString(),
              testing_support::PgDatabase::adminUser().toUpper());
}

// An action's reads are answered again only while nothing was written: writes, commits and
// rollbacks on the server count, queries do not.
TEST_F(PgDriver, WritesAndTransactionEndsAreCountedForTheActionsReads) {
    // Written before the first stamp is taken, so that this insert is not mistaken for one of the
    // writes measured below.
    insert(1, 10);
    quint64 antes = db::writeStamp();
    db::selectValue(*conn_, QStringLiteral("SELECT VALOR FROM PALUN_MAT.NOTA WHERE SEQ = 1"));
    EXPECT_EQ(db::writeStamp(), antes) << "a query";
    db::execSql(*conn_, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 11 WHERE SEQ = 1"));
    EXPECT_GT(db::writeStamp(), antes) << "an update";
    antes = db::writeStamp();
    // Nothing is written between the two calls: the commit alone has to move the stamp. The checks
    // ask only for a greater stamp, not for a step of one.
    conn_->startTransaction();
    conn_->commit();
    EXPECT_GT(db::writeStamp(), antes) << "a commit";
    antes = db::writeStamp();
    db::execSql(*conn_, QStringLiteral("COMMIT"));
    EXPECT_GT(db::writeStamp(), antes) << "a COMMIT text";
}

TEST_F(PgDriver, ValuesGoInAndComeBackWithTheirTypes) {
    const core::TDateTime when = core::TDateTime::fromParts(2026, 3, 15, 14, 30, 5);
    // The bytes are given with their length, 3, because the first one is zero and a constructor
    // that looks for the end of a C string would stop there. They come back as 0001ff.
    db::execSql(*conn_,
                QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, QUANTIDADE, DATA, OBS, IMAGEM) "
                               "VALUES (:S, :V, :Q, :D, :O, :I)"),
                {1, 1234.5, 0.1, core::VarFromDateTime(when), QStringLiteral("Açúcar"), QByteArray("\x00\x01\xff", 3)});
    insert(2, Variant(), QString());  // '' is Null
    auto st = conn_->prepare(QStringLiteral("SELECT SEQ, VALOR, QUANTIDADE, DATA, OBS, IMAGEM, VALOR * 2 DOBRO, \"OBS\" \"Obs\" "
                                            "FROM PALUN_MAT.NOTA ORDER BY SEQ"));
    // Known at prepare, as the screens read them.
    ASSERT_EQ(st->columnCount(), 8);
    // What the table's declaration turns into: NUMERIC(10) has no decimals and is an Integer of
    // precision 10, NUMERIC(15,2) a Float with 15 and 2, VARCHAR(20) a String of size 20. The
    // computed DOBRO has no declared precision and reports 0. An unquoted alias comes back in
    // upper case, while the quoted "Obs" keeps its letters.
    const struct {
        const char* name;
        db::FieldType type;
        int size, precision, scale;
    } columns[] = {
        {"SEQ", db::FieldType::Integer, 0, 10, 0},   {"VALOR", db::FieldType::Float, 0, 15, 2},
        {"QUANTIDADE", db::FieldType::Float, 0, 0, 0}, {"DATA", db::FieldType::DateTime, 0, 0, 0},
        {"OBS", db::FieldType::String, 20, 0, 0},    {"IMAGEM", db::FieldType::Blob, 0, 0, 0},
        {"DOBRO", db::FieldType::Float, 0, 0, 0},    {"Obs", db::FieldType::String, 20, 0, 0},
    };
    // Runs before execute, so all of this has to come from the prepare alone.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(columns[i].name);
        EXPECT_EQ(st->column(i).name, QLatin1String(columns[i].name));
        EXPECT_EQ(st->column(i).type, columns[i].type);
        EXPECT_EQ(st->column(i).size, columns[i].size);
        EXPECT_EQ(st->column(i).precision, columns[i].precision);
        EXPECT_EQ(st->column(i).scale, columns[i].scale);
    }
    st->execute();
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(shown(st->value(0)), "1");
    EXPECT_EQ(shown(st->value(1)), "1234.5");
    EXPECT_EQ(shown(st->value(2)), "0.1");
    EXPECT_EQ(shown(st->value(3)), "2026-03-15 14:30:05");
    EXPECT_EQ(shown(st->value(4)), QStringLiteral("Açúcar"));
    EXPECT_EQ(shown(st->value(5)), "0001ff");
    EXPECT_EQ(shown(st->value(6)), "2469");
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(shown(st->value(4)), "<null>");
    // Asked while st is still open on the same session. The answer 1 is the second row, whose
    // empty text was stored as Null, and the fetch after it still finds the end of the first list.
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE OBS IS NULL")).toInt(), 1);
    EXPECT_FALSE(st->fetch());
}

// Numbers read as the server's text says them: integers without a point, the nearest double
// otherwise (as strtod reads the text), through a row read and one value at a time alike.
TEST_F(PgDriver, NumbersAndDatesReadAsTheirTextSays) {
    // The texts as the server itself writes them.
    database_->run(QStringLiteral(
        "CREATE VIEW palun_mat.\"NUMEROS\" AS SELECT x, x::text AS t, d, to_char(d, 'YYYY-MM-DD HH24:MI:SS') AS dt FROM ("
        " SELECT CAST(g * 1.37 - 5000 AS numeric(15,2)) x, TIMESTAMP '0001-01-01' + g * INTERVAL '3 days 7 hours 59 min 39 s' d"
        " FROM generate_series(1, 3000) g"
        " UNION ALL SELECT CAST(g * 7919 AS numeric(18)) - 99999999, NULL FROM generate_series(1, 50) g"
        " UNION ALL SELECT 123456789012.123456, NULL UNION ALL SELECT -0.000001, NULL"
        " UNION ALL SELECT 1234567890123456789, NULL UNION ALL SELECT -123456789012345678, NULL"
        " UNION ALL SELECT 0, NULL UNION ALL SELECT 10.50, NULL) v"));
    auto st = conn_->prepare(QStringLiteral("SELECT X, T, D, DT FROM PALUN_MAT.NUMEROS"));
    st->execute();
    int rows = 0;
    // Used again for each row, so readRow has to overwrite all four cells, a Null date included,
    // or a value of the row before would be compared.
    Variant row[4];
    while (st->fetch()) {
        ++rows;
        st->readRow(row);
        const QByteArray text = row[1].toString().toUtf8();
        SCOPED_TRACE(text.toStdString());
        // The limit counts characters, sign included. 1234567890123456789 and -123456789012345678
        // both have 19 and are expected as doubles. So is a whole amount written with decimals: g
        // = 100 gives 137 - 5000, whose text is -4863.00. A text such as -99992080 is expected as
        // a LongLong.
        const bool integral = !text.contains('.') && text.size() <= 18;
        if (integral) {
            EXPECT_EQ(row[0].typeId(), QMetaType::LongLong);
            EXPECT_EQ(row[0].toLongLong(), text.toLongLong());
        } else {
            EXPECT_EQ(row[0].typeId(), QMetaType::Double);
            // An exact comparison is right here: both sides must be the double nearest to the same
            // text, so even a difference in the last bit is an error.
            EXPECT_EQ(row[0].toDouble(), std::strtod(text.constData(), nullptr));
        }
        EXPECT_EQ(st->value(0), row[0]);
        // Only the 3000 rows of the first SELECT have a date; in the others D and DT are Null.
        if (!core::VarIsNull(row[2])) {
            EXPECT_EQ(shown(row[2]), row[3].toString());
        }
        EXPECT_EQ(shown(st->value(2)), shown(row[2]));
    }
    // 3000 rows with dates, 50 whole numbers and 6 single values.
    EXPECT_EQ(rows, 3056);
}

TEST_F(PgDriver, ServerErrorsComeAsTheOracleCodesTheScreensTranslate) {
    // Makes the first case a duplicate of SEQ 1 and gives the UPDATE case a row whose OBS can
    // overflow.
    insert(1);
    // The text is compared as a beginning only, so the overflow case fixes just its code. A
    // routine of a package is reported under the name with two underscores, PKG_NADA__FUNCAO, and
    // an unknown schema gives the same 942 as an unknown table.
    const struct {
        const char* sql;
        int code;
        const char* text;
    } cases[] = {
        {"INSERT INTO PALUN_MAT.NOTA (SEQ) VALUES (1)", 1, "ORA-00001: unique constraint (PALUN_MAT.PK_NOTA) violated"},
        {"INSERT INTO PALUN_MAT.NOTA (VALOR) VALUES (1)", 1400, "ORA-01400: cannot insert NULL into (\"PALUN_MAT\".\"NOTA\".\"SEQ\")"},
        {"SELECT XPTO FROM PALUN_MAT.NOTA", 904, "ORA-00904: \"XPTO\": invalid identifier"},
        {"SELECT N.XPTO FROM PALUN_MAT.NOTA N", 904, "ORA-00904: \"XPTO\": invalid identifier"},
        {"SELECT PALUN.PKG_NADA.FUNCAO(1) FROM DUAL", 904, "ORA-00904: \"PALUN.PKG_NADA__FUNCAO\": invalid identifier"},
        {"SELECT 1 FROM PALUN_MAT.NADA", 942, "ORA-00942: table or view does not exist"},
        {"SELECT 1 / 0 FROM DUAL", 1476, "ORA-01476: divisor is equal to zero"},
        {"UPDATE PALUN_MAT.NOTA SET OBS = 'texto longo demais para a coluna' WHERE SEQ = 1", 12899, "ORA-12899"},
        {"SELECT 1 FROM NADA.TABELA", 942, "ORA-00942: table or view does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            // Prepare, execute and fetch share one try because the refusal may come from each of
            // them: an unknown column can be found while preparing, a division by zero only when a
            // row is computed.
            auto st = conn_->prepare(QString::fromUtf8(c.sql));
            st->execute();
            while (st->fetch()) {
            }
            ADD_FAILURE() << "no error";
        } catch (const core::EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.text))) << e.Message().toStdString();
        }
    }
}

TEST_F(PgDriver, ALockWaitEndsInTheRefusalTheFrameHandles) {
    insert(1);
    auto other = database_->connect();
    // The update below stays uncommitted, so its lock on row 1 lasts until other->commit() and the
    // two attempts in between run into it.
    other->startTransaction();
    db::execSql(*other, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 1 WHERE SEQ = 1"));
    auto raw = db::postgres::PostgresConnection::open(database_->address(), QString(), testing_support::PgDatabase::adminPassword());
    // PostgreSQL takes this as milliseconds. Without a limit the UPDATE below would wait for a
    // commit that this same thread only makes later, and the test would never end. execRaw is also
    // why the session is opened as a PostgresConnection.
    raw->execRaw("SET lock_timeout = 200");
    try {
        db::execSql(*raw, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 2 WHERE SEQ = 1"));
        ADD_FAILURE() << "the row was not locked";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 54) << e.Message().toStdString();
    }
    // FOR UPDATE NOWAIT is refused at once, and FOR UPDATE in a transaction holds its rows.
    try {
        db::selectValue(*raw, QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ = 1 FOR UPDATE NOWAIT"));
        ADD_FAILURE() << "the row was not locked";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 54) << e.Message().toStdString();
    }
    other->commit();
    // The same session that was refused twice writes now, so neither refusal spoiled it. The
    // result 1 is the number of rows changed.
    EXPECT_EQ(db::execSql(*raw, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 2 WHERE SEQ = 1")), 1);
    conn_->startTransaction();
    auto locked = conn_->prepare(QStringLiteral("SELECT VALOR FROM PALUN_MAT.NOTA WHERE SEQ = 1 FOR UPDATE"));
    locked->execute();
    ASSERT_TRUE(locked->fetch());
    EXPECT_EQ(locked->value(0).toInt(), 2);
    // The SELECT wrote nothing; what stops this update is the row lock taken by FOR UPDATE, held
    // until the commit below.
    EXPECT_THROW(db::execSql(*raw, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 3 WHERE SEQ = 1")), core::EDatabaseError);
    conn_->commit();
    // The commit ends the transaction the list was opened in, and reading on must give a plain end
    // of the list instead of an error.
    EXPECT_FALSE(locked->fetch());
    EXPECT_EQ(db::execSql(*raw, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 3 WHERE SEQ = 1")), 1);
}

TEST_F(PgDriver, ARefusedLoginNamesNoPassword) {
    const QString secret = QStringLiteral("Segredo-Que-Nao-Aparece-42");
    const QString address = database_->address();
    QUrl withPassword(address);
    withPassword.setUserName(testing_support::PgDatabase::adminUser());
    withPassword.setPassword(secret);
    // The password travels by three ways: as an argument, inside the URL and among the keywords.
    // The two cases in which the server refuses the login give 1017, the two that reach no server
    // give 12541.
    const struct {
        const char* what;
        QString server, password;
        int code;
    } cases[] = {
        {"wrong password", address, secret, 1017},
        {"password in the address", withPassword.toString(), QString(), 1017},
        {"malformed keywords", QStringLiteral("host=/nada dbname=x password=") + secret + QStringLiteral(" lixo"), QString(), 12541},
        {"no server there", QStringLiteral("postgresql:///x?host=/nada/aqui&password=") + secret, QString(), 12541},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            db::connect(c.server, testing_support::PgDatabase::adminUser(), c.password);
            ADD_FAILURE() << "logged in";
        } catch (const core::EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(secret)) << e.Message().toStdString();
            // Looks for the first word alone as well, so that a message quoting only a part of the
            // password, cut at some character, is caught too.
            EXPECT_FALSE(e.Message().contains(QStringLiteral("Segredo"))) << e.Message().toStdString();
        }
    }
    // The location a session reports carries no password either.
    withPassword.setPassword(testing_support::PgDatabase::adminPassword());
    auto c = db::connect(withPassword.toString(), QString(), QString());
    EXPECT_FALSE(c->location().contains(testing_support::PgDatabase::adminPassword())) << c->location().toStdString();
}

TEST_F(PgDriver, ALongListIsReadInBatchesThroughACursor) {
    // Written as Oracle divides, with decimals: G / 100 is 0.01 for the first row. The values add
    // up to 5000050000 / 100 = 50000500, the total checked below; a division of integers would
    // give 49951000.
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR) SELECT G, G / 100 FROM GENERATE_SERIES(1, 100000) G"));
    // Asks on conn_ itself, since PG_CURSORS shows a session only its own cursors. The second LIKE
    // leaves out this very count, whose text contains the pattern it searches for.
    auto open = [&] {
        return db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PG_CURSORS WHERE STATEMENT LIKE '%SEQ, VALOR FROM%' "
                                                      "AND STATEMENT NOT LIKE '%PG_CURSORS%'"))
            .toInt();
    };
    auto st = conn_->prepare(QStringLiteral("SELECT SEQ, VALOR FROM PALUN_MAT.NOTA ORDER BY SEQ"));
    st->execute();
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->value(0).toInt(), 1);
    EXPECT_EQ(open(), 1);  // the rest is still on the server
    int rows = 1;
    double total = st->value(1).toDouble();
    while (st->fetch()) {
        ++rows;
        total += st->value(1).toDouble();
        // A look at the middle of the list: a batch that was lost, repeated or out of order before
        // this point would put another SEQ here.
        if (rows == 50000) {
            EXPECT_EQ(st->value(0).toInt(), 50000);
        }
    }
    EXPECT_EQ(rows, 100000);
    EXPECT_NEAR(total, 50000500.0, 1e-3);
    // st still exists at this point, so reaching the end of the rows must close the cursor without
    // waiting for the statement to be destroyed.
    EXPECT_EQ(open(), 0);
}

// The session counts each round trip it waits for, as a link between it and the server sees
// them: lookups, a list read in batches, writes in a transaction, a refused statement and the
// commit; asking costs none.
TEST_F(PgDriver, TheSessionCountsTheRoundTripsTheLinkSees) {
    // The cluster's host is a directory, and PostgreSQL names its socket there .s.PGSQL. followed
    // by the port, 5432 unless the address says otherwise. The link forwards to that socket.
    const QUrlQuery cluster(QUrl(database_->address()));
    EnlaceLento link(cluster.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded) + QStringLiteral("/.s.PGSQL.") +
                     (cluster.hasQueryItem(QStringLiteral("port")) ? cluster.queryItemValue(QStringLiteral("port")) : QStringLiteral("5432")));
    QUrl through(database_->address());
    QUrlQuery q(through);
    q.removeAllQueryItems(QStringLiteral("host"));
    q.addQueryItem(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    q.addQueryItem(QStringLiteral("port"), QString::number(link.port()));
    through.setQuery(q);
    auto c = db::connect(through.toString(), QString(), testing_support::PgDatabase::adminPassword());
    // Fills the table through the same session but before the first count is taken, so neither
    // this nor the login belongs to a case.
    db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR) SELECT G, G FROM GENERATE_SERIES(1, 5000) G"));
    // The second lookup repeats the first one's text with another value, so it may travel
    // differently from a first run; the two counters have to agree in both.
    const struct {
        const char* what;
        std::function<void()> work;
    } cases[] = {
        {"a lookup", [&] { db::selectValue(*c, QStringLiteral("SELECT VALOR FROM PALUN_MAT.NOTA WHERE SEQ = :S"), {7}); }},
        {"the same lookup again", [&] { db::selectValue(*c, QStringLiteral("SELECT VALOR FROM PALUN_MAT.NOTA WHERE SEQ = :S"), {8}); }},
        {"a list in batches",
         [&] {
             auto st = c->prepare(QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA ORDER BY SEQ"));
             st->execute();
             int rows = 0;
             while (st->fetch()) ++rows;
             EXPECT_EQ(rows, 5000);
         }},
        {"writes, a refusal and the commit",
         [&] {
             c->startTransaction();
             db::execSql(*c, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'a' WHERE SEQ = 1"));
             // SEQ 1 exists, so this is refused in the middle of the transaction. The update
             // before it and the one after it must both survive, which gives the 2 counted at the
             // end of the test.
             EXPECT_THROW(db::execSql(*c, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ) VALUES (1)")), core::EDatabaseError);
             db::execSql(*c, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'b' WHERE SEQ = 2"));
             c->commit();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The session's counter and the link's are both read before the work and both after it. A
        // statement on c placed between these lines would fall into only one of the differences.
        const db::RoundTrips before = c->roundTrips();
        const long long seen = link.idasEVoltas();
        k.work();
        const db::RoundTrips after = c->roundTrips();
        EXPECT_GT(after.count, before.count);
        EXPECT_EQ(qint64(after.count - before.count), link.idasEVoltas() - seen);
        EXPECT_GT(after.waitedNs, before.waitedNs);
        // Read a second time with no work in between: the count must not have moved.
        EXPECT_EQ(c->roundTrips().count, after.count);
    }
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE OBS IS NOT NULL")).toInt(), 2);
}

// A list read part way holds its cursor while the same session does other work: what that work
// writes is committed as it would be without the list (another session sees it at once), and
// the list goes on to its last row, also past the session's own transaction and its rollback.
TEST_F(PgDriver, AListReadPartWayLeavesTheSessionFreeForOtherWork) {
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR) SELECT G, G FROM GENERATE_SERIES(1, 10000) G"));
    // A second session sees only what is committed, so its counts tell whether the work on conn_
    // was committed or is still pending.
    auto side = conn_->openSibling(QString(), testing_support::PgDatabase::adminPassword());
    auto count = [&](const char* where) {
        return db::selectValue(*side, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE ") + QLatin1String(where)).toInt();
    };
    const struct {
        const char* what;
        std::function<void()> work;
        std::function<void()> check;
    } cases[] = {
        {"a write", [&] { db::execSql(*conn_, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'w' WHERE SEQ = 1")); },
         [&] { EXPECT_EQ(count("OBS = 'w'"), 1); }},
        {"a lookup", [&] { EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT VALOR FROM PALUN_MAT.NOTA WHERE SEQ = 7")).toInt(), 7); },
         [] {}},
        {"a transaction rolled back",
         [&] {
             conn_->startTransaction();
             db::execSql(*conn_, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'r' WHERE SEQ = 2"));
             conn_->rollback();
         },
         [&] { EXPECT_EQ(count("OBS = 'r'"), 0); }},
        {"a transaction committed",
         [&] {
             conn_->startTransaction();
             db::execSql(*conn_, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'c' WHERE SEQ = 3"));
             conn_->commit();
         },
         [&] { EXPECT_EQ(count("OBS = 'c'"), 1); }},
        {"a table lock and COMMIT",
         [&] {
             // No startTransaction comes before this, yet the lock and the update stay pending
             // until the COMMIT text: the other session counts 0 first and 1 afterwards. EXCLUSIVE
             // mode shuts out writers but not readers, so that first count does not wait.
             db::execSql(*conn_, QStringLiteral("LOCK TABLE PALUN_MAT.NOTA IN EXCLUSIVE MODE"));
             db::execSql(*conn_, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'l' WHERE SEQ = 4"));
             EXPECT_EQ(count("OBS = 'l'"), 0);
             db::execSql(*conn_, QStringLiteral("COMMIT"));
         },
         [&] { EXPECT_EQ(count("OBS = 'l'"), 1); }},
        {"a failed statement", [&] { EXPECT_THROW(insert(5), core::EDatabaseError); }, [] {}},
        {"a failed read", [&] { EXPECT_THROW(db::selectValue(*conn_, QStringLiteral("SELECT 1 / 0 FROM DUAL")), core::EDatabaseError); },
         [] {}},
    };
    for (const auto& c : cases) {
        for (int stop : {50, 3000}) {  // in the first batch, and between batches
            SCOPED_TRACE(std::string(c.what) + " after row " + std::to_string(stop));
            // Each case runs twice, once for each stop. Clearing OBS removes the mark of the run
            // before, so a count of 1 can come only from the work about to be done.
            db::execSql(*conn_, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = NULL"));
            auto list = conn_->prepare(QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA ORDER BY SEQ"));
            list->execute();
            int rows = 0;
            while (rows < stop && list->fetch()) ASSERT_EQ(list->value(0).toInt(), ++rows);
            // The list is still open here, and check looks from the other session before the rest
            // is read: a write held back until the end of the list would be counted as 0.
            c.work();
            c.check();
            while (list->fetch()) ASSERT_EQ(list->value(0).toInt(), ++rows);
            // All the rows come, in order and with no gap, although the work in the middle changed
            // the table or ended a transaction of its own.
            EXPECT_EQ(rows, 10000);
            // Nothing of the list is left open on the server.
            EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PG_CURSORS WHERE NAME LIKE 'palun%' AND STATEMENT NOT LIKE '%PG_CURSORS%'")).toInt(), 0);
        }
    }
    // The session ends every read: a writer elsewhere may lock the table at once.
    auto list = conn_->prepare(QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ < 10 ORDER BY SEQ"));
    list->execute();
    while (list->fetch()) {
    }
    auto raw = db::postgres::PostgresConnection::open(database_->address(), QString(), testing_support::PgDatabase::adminPassword());
    // Turns a lock left behind into an error after 200 milliseconds instead of a test that hangs.
    raw->execRaw("SET lock_timeout = 200");
    // ACCESS EXCLUSIVE conflicts even with the light lock a plain SELECT holds until its
    // transaction ends. Taking it shows that conn_ has no transaction open after the list,
    // although list itself still exists.
    EXPECT_NO_THROW(raw->execRaw("BEGIN; LOCK TABLE palun_mat.\"NOTA\" IN ACCESS EXCLUSIVE MODE; COMMIT"));
}

// What a routine called by a query writes is committed once its rows are read, as when the
// query ran alone.
TEST_F(PgDriver, AQuerysRoutineWritesAreCommittedWhenItsRowsAreRead) {
    // Each call inserts a row, so a query that merely selects from this function writes. Were the
    // session to roll back the transaction of a read, or leave it open, these rows would be
    // missing for other sessions.
    database_->run(QStringLiteral(
        "CREATE FUNCTION palun_mat.marca(n numeric) RETURNS numeric LANGUAGE sql AS "
        "$$ INSERT INTO palun_mat.\"NOTA\" (seq) VALUES (n) RETURNING seq $$"));
    auto side = conn_->openSibling(QString(), testing_support::PgDatabase::adminPassword());
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT PALUN_MAT.MARCA(41) FROM DUAL")).toInt(), 41);
    EXPECT_EQ(db::selectValue(*side, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE SEQ = 41")).toInt(), 1);
    // Calls the function for 100 to 399, which makes 300 inserts in one read. They must be visible
    // to the side session as soon as the last row is fetched.
    auto st = conn_->prepare(QStringLiteral("SELECT PALUN_MAT.MARCA(G) FROM GENERATE_SERIES(100, 399) G"));
    st->execute();
    int rows = 0;
    while (st->fetch()) ++rows;
    EXPECT_EQ(rows, 300);
    EXPECT_EQ(db::selectValue(*side, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE SEQ >= 100")).toInt(), 300);
}

// A read refused in its first batch, alone on the session: the refusal, and nothing left of it.
TEST_F(PgDriver, AReadRefusedInItsFirstBatchLeavesNothingOpen) {
    // The first text divides by zero at G = 50; the second cannot convert even its first row,
    // whose text is x1.
    for (const char* sql : {"SELECT 1 / (G - 50) X FROM GENERATE_SERIES(1, 300) G", "SELECT TO_NUMBER('x' || G) FROM GENERATE_SERIES(1, 3) G"}) {
        SCOPED_TRACE(sql);
        auto st = conn_->prepare(QString::fromLatin1(sql));
        EXPECT_THROW(
            {
                st->execute();
                while (st->fetch()) {
                }
            },
            core::EDatabaseError);
        // A write that must succeed and be committed right after the refusal. It is deleted again
        // below so that the second text can insert the same SEQ and count 1 as well.
        insert(7);
        EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA")).toInt(), 1);
        db::execSql(*conn_, QStringLiteral("DELETE FROM PALUN_MAT.NOTA"));
        auto raw = db::postgres::PostgresConnection::open(database_->address(), QString(), testing_support::PgDatabase::adminPassword());
        // A session left "idle in transaction" also counts as not idle, so a transaction that
        // outlived the refused read would show here. The asking session leaves itself out by its
        // pid.
        EXPECT_EQ(raw->rawValue("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'palun' AND state <> 'idle' "
                                "AND pid <> pg_backend_pid() AND datname = current_database()"),
                  "0");
    }
}

// A row that fails in a batch read ahead fails the read there; the session (and a transaction
// it is in) goes on.
TEST_F(PgDriver, AFailureInALaterBatchFailsTheReadAndTheSessionGoesOn) {
    for (bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "alone");
        if (transaction) conn_->startTransaction();
        // The first pass leaves row 1 committed and the second adds row 2 inside its transaction,
        // hence the counts 1 and 2 at the end.
        insert(transaction ? 2 : 1);
        auto other = conn_->prepare(QStringLiteral("SELECT G FROM GENERATE_SERIES(1, 5000) G"));
        other->execute();
        // Stops half way, so that this list is open on the same session while the other read
        // fails.
        for (int i = 0; i < 2500; ++i) ASSERT_TRUE(other->fetch());
        // The divisor is zero at G = 4500, so at most 4499 rows can come before the error. Rows
        // that share a batch with the failing one may be lost with it, which is why the check
        // below asks only for fewer than 4500.
        auto failing = conn_->prepare(QStringLiteral("SELECT 1 / (G - 4500) X FROM GENERATE_SERIES(1, 6000) G"));
        failing->execute();
        int rows = 0;
        try {
            while (failing->fetch()) ++rows;
            ADD_FAILURE() << "no error";
        } catch (const core::EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), 1476) << e.Message().toStdString();
        }
        EXPECT_LT(rows, 4500);
        // Goes on counting from the 2500 already read: the remaining 2500 must still come after
        // the error of the other list, also inside the transaction, which PostgreSQL by itself
        // would refuse to continue after an error.
        int rest = 2500;
        while (other->fetch()) ++rest;
        EXPECT_EQ(rest, 5000);
        if (transaction) conn_->commit();
        EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA")).toInt(), transaction ? 2 : 1);
    }
}

TEST_F(PgDriver, AFailedStatementLeavesTheTransactionAsItWas) {
    conn_->startTransaction();
    insert(1);
    // PostgreSQL on its own aborts the whole transaction at the first error. The final list "1,2"
    // shows that here only the failed statement is undone: row 1 was written before the three
    // refusals, row 2 after them.
    EXPECT_THROW(insert(1), core::EDatabaseError);
    // Refused at prepare, or by a row of a later batch: the transaction goes on.
    EXPECT_THROW(conn_->prepare(QStringLiteral("SELECT XPTO FROM PALUN_MAT.NOTA")), core::EDatabaseError);
    // The zero divisor comes at G = 150, so the first fetch must succeed and the error appears
    // only while reading on.
    auto failing = conn_->prepare(QStringLiteral("SELECT 1 / (G - 150) X FROM GENERATE_SERIES(1, 300) G"));
    failing->execute();
    ASSERT_TRUE(failing->fetch());
    try {
        while (failing->fetch()) {
        }
        ADD_FAILURE() << "no error";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1476) << e.Message().toStdString();
    }
    insert(2);
    conn_->commit();
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT LISTAGG(SEQ, ',') WITHIN GROUP (ORDER BY SEQ) FROM PALUN_MAT.NOTA")).toString(),
              "1,2");
}

// Runs of one write given together: a few hundred to a round trip, rows of other kinds of values
// (a Null, a text with the decimal comma) among them; a refused run fails them and leaves the
// transaction as it was, with the refusal its run alone gives.
TEST_F(PgDriver, RunsGivenTogetherTravelTogether) {
    auto st = conn_->prepare(QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, OBS) VALUES (:S, :V, :O)"));
    // Of the 1200 rows, 171 have a Null VALOR (the multiples of 7), 206 a text such as "5,25" (the
    // other multiples of 5) and 823 a number. COUNT(VALOR) is thus 1029. The sum is 1.5 * 493883 +
    // 123775 + 206 * 0.25 = 864651. The greatest OBS is n999, not n1200, because texts compare
    // character by character.
    std::vector<std::vector<Variant>> rows;
    for (int i = 1; i <= 1200; ++i)
        rows.push_back({i, i % 7 == 0 ? Variant() : i % 5 == 0 ? Variant(QStringLiteral("%1,25").arg(i)) : Variant(i * 1.5),
                        QStringLiteral("n%1").arg(i)});
    conn_->startTransaction();
    // Taken after startTransaction, so the trips compared below belong to executeRows alone. A
    // trip for each row would come to 1200.
    const db::RoundTrips before = conn_->roundTrips();
    EXPECT_EQ(st->executeRows(rows), 1200);
    EXPECT_LE(conn_->roundTrips().count - before.count, 9u);  // each kind of row apart, 500 runs a trip at most
    conn_->commit();
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) || '/' || COUNT(VALOR) || '/' || SUM(VALOR) || '/' || MAX(OBS) "
                                                     "FROM PALUN_MAT.NOTA"))
                  .toString(),
              QStringLiteral("1200/1029/864651/n999"));

    conn_->startTransaction();
    insert(5000);
    try {
        // SEQ 7 is already there from the first part. The row 5001 before it must vanish together
        // with it and 5002 must not go in, while 5000, written earlier in the transaction, stays.
        // That leaves "5000,5003".
        st->executeRows({{5001, 1, QStringLiteral("a")}, {7, 1, QStringLiteral("b")}, {5002, 1, QStringLiteral("c")}});
        ADD_FAILURE() << "not refused";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1) << e.Message().toStdString();
    }
    insert(5003);
    conn_->commit();
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT LISTAGG(SEQ, ',') WITHIN GROUP (ORDER BY SEQ) FROM PALUN_MAT.NOTA "
                                                     "WHERE SEQ >= 5000"))
                  .toString(),
              "5000,5003");
}

// Reads opened together in a transaction travel in one round trip: lookups that read few rows
// before, a list that read many; each query then gives its own rows. A refused one fails them
// all and leaves the transaction as it was.
TEST_F(PgDriver, ReadsOpenedTogetherTravelTogether) {
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR) SELECT G, G FROM GENERATE_SERIES(1, 3000) G"));
    db::Database base(QStringLiteral("Data_Base_Juntas"));
    // Lends conn_ to the component, so the queries found by this database name run on the test's
    // own session, inside its transaction and in its count of round trips.
    base.attach(conn_.get());
    const auto consulta = [](const QString& sql, int v) {
        auto q = std::make_unique<db::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base_Juntas"));
        q->SQL().setText(sql);
        q->ParamByName(QStringLiteral("V")).setValue(v);
        return q;
    };
    // Starts with First, so it counts from the first row wherever the query stood before.
    const auto linhas = [](db::Query& q) {
        int n = 0;
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) ++n;
        return n;
    };
    const QString poucas = QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ <= :V ORDER BY SEQ");
    const QString muitas = QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA WHERE SEQ > :V ORDER BY SEQ");
    const QString soma = QStringLiteral("SELECT SUM(VALOR) FROM PALUN_MAT.NOTA WHERE SEQ <= :V");
    // The three reads below only prepare the ground. Their Query objects die at the end of each
    // line, so what is learned about a text, few rows or many, has to stay with the session for
    // the new queries made afterwards.
    conn_->startTransaction();
    EXPECT_EQ(linhas(*consulta(poucas, 3)), 3);
    EXPECT_EQ(linhas(*consulta(muitas, 10)), 2990);
    EXPECT_EQ(linhas(*consulta(soma, 1)), 1);
    auto a = consulta(poucas, 5), b = consulta(muitas, 500), c = consulta(soma, 10);
    // Counted around OpenTogether alone: one trip has to carry the opening of all three reads.
    const db::RoundTrips antes = conn_->roundTrips();
    db::Query::OpenTogether({a.get(), b.get(), c.get()});
    EXPECT_EQ(conn_->roundTrips().count - antes.count, 1u);
    // Each query must get the rows of its own text and value: 1 to 5, then 501 to 3000, then the
    // sum of 1 to 10, which is 55. Answers mixed up between them would change these numbers.
    EXPECT_EQ(linhas(*a), 5);
    EXPECT_EQ(linhas(*b), 2500);
    EXPECT_EQ(c->Fields(0).AsInteger(), 55);

    // Divides by zero at the row with SEQ 5. The other query of the pair is a good one, and the
    // call still has to throw.
    auto recusada = consulta(QStringLiteral("SELECT 1 / (SEQ - :V) FROM PALUN_MAT.NOTA WHERE SEQ <= 10"), 5);
    auto d = consulta(poucas, 2);
    try {
        db::Query::OpenTogether({d.get(), recusada.get()});
        ADD_FAILURE() << "not refused";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1476) << e.Message().toStdString();
    }
    // Goes through only if the refusal did not abort the transaction. With the commit it makes
    // 3001 of the 3000 rows.
    insert(5000);
    conn_->commit();
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA")).toInt(), 3001);
}

// A text that leaves a parameter's type open (:X IS NULL, TRUNC(:D), NVL(:O, ...)) is typed by
// its values; each Null parameter takes the kind its own place in the text accepts, whatever the
// other Nulls of the statement need.
TEST_F(PgDriver, EachNullParameterIsTypedByItsOwnPlace) {
    const core::TDateTime dia = core::TDateTime::fromParts(2026, 3, 15, 14, 30, 5);
    db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ, VALOR, DATA, OBS) VALUES (1, 10, :D, 'A')"),
                {core::VarFromDateTime(dia)});
    insert(2, 20, QStringLiteral("B"));
    // Each of the three names stands at two places, one of which (IS NULL) says nothing about the
    // type. TRUNC cuts the time off, so a date of the 15th at midnight matches the row of
    // 14:30:05. The second row has no date and drops out as soon as :D has a value.
    const QString conta = QStringLiteral(
        "SELECT COUNT(*) FROM PALUN_MAT.NOTA WHERE (:D IS NULL OR DATA >= TRUNC(:D)) AND (:O IS NULL OR OBS = :O) "
        "AND (:V IS NULL OR VALOR = :V)");
    // With all three Null each condition is true and both rows count. In the last case the date
    // keeps only row 1 and the text only row 2, so nothing is left.
    const struct {
        const char* caso;
        Variant data, obs, valor;
        int linhas;
    } casos[] = {
        {"all Null", Variant(), Variant(), Variant(), 2},
        {"a date", core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 15)), Variant(), Variant(), 1},
        {"a text", Variant(), QStringLiteral("B"), Variant(), 1},
        {"a number", Variant(), Variant(), 10, 1},
        {"an empty text is Null", Variant(), QString(), Variant(), 2},
        {"a date and a text", core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 15)), QStringLiteral("B"), Variant(), 0},
    };
    // Prepared once and bound anew for each case: the same parameter is Null in one run and a date
    // or a number in the next, so a type settled by an earlier run must not stick.
    auto st = conn_->prepare(conta);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        st->bind(QStringLiteral("D"), c.data);
        st->bind(QStringLiteral("O"), c.obs);
        st->bind(QStringLiteral("V"), c.valor);
        st->execute();
        ASSERT_TRUE(st->fetch());
        EXPECT_EQ(st->value(0).toInt(), c.linhas);
        // The same values through a statement prepared afresh. There are three values for six
        // places, since a repeated name takes one value, in the order in which the names first
        // appear.
        EXPECT_EQ(db::selectValue(*conn_, conta, {c.data, c.obs, c.valor}).toInt(), c.linhas) << "a new statement";
    }
    // A save: a Null date through TRUNC and a Null text through NVL in one statement.
    db::execSql(*conn_,
                QStringLiteral("UPDATE PALUN_MAT.NOTA SET DATA = TRUNC(:D), OBS = NVL(:O, OBS), VALOR = NVL(:V, VALOR) "
                               "WHERE SEQ = :S"),
                {Variant(), Variant(), Variant(), 1});
    auto lido = conn_->prepare(QStringLiteral("SELECT DATA, OBS, VALOR FROM PALUN_MAT.NOTA WHERE SEQ = 1"));
    lido->execute();
    ASSERT_TRUE(lido->fetch());
    EXPECT_TRUE(core::VarIsNull(lido->value(0)));
    EXPECT_EQ(lido->value(1).toString(), "A");
    EXPECT_EQ(lido->value(2).toInt(), 10);
}

TEST_F(PgDriver, TransactionsAndSideSessions) {
    insert(1);
    auto side = conn_->openSibling(QString(), testing_support::PgDatabase::adminPassword());
    EXPECT_EQ(side->driverName(), "POSTGRES");
    conn_->startTransaction();
    EXPECT_TRUE(conn_->inTransaction());
    insert(2);
    auto count = [](db::Connection& c) { return db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA")).toInt(); };
    EXPECT_EQ(count(*side), 1);  // not committed yet
    // A cursor opened in the transaction keeps its rows after the rollback.
    auto st = conn_->prepare(QStringLiteral("SELECT SEQ FROM PALUN_MAT.NOTA ORDER BY SEQ"));
    st->execute();
    ASSERT_TRUE(st->fetch());
    conn_->rollback();
    EXPECT_FALSE(conn_->inTransaction());
    // Row 1 was fetched before the rollback and stays readable. Row 2 is delivered too, although
    // the rollback removed it from the table: the cursor shows the rows as they were when it was
    // opened.
    EXPECT_EQ(st->value(0).toInt(), 1);
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->value(0).toInt(), 2);
    EXPECT_FALSE(st->fetch());
    EXPECT_EQ(count(*conn_), 1);

    // A server routine's COMMIT ends the work so far and opens the next transaction.
    conn_->startTransaction();
    insert(3);
    conn_->serverCommit();
    EXPECT_TRUE(conn_->inTransaction());
    // Rows 1 and 3 are committed. Row 4 is written in the transaction that serverCommit opened, so
    // the rollback below takes away only that one and the count stays 2.
    EXPECT_EQ(count(*side), 2);
    insert(4);
    conn_->rollback();
    EXPECT_EQ(count(*side), 2);
}

// A text run again is run by the statement the server keeps for it, a query that read few rows
// without a cursor: the rows are the same, and one that now reads many reads every one of them,
// then again through a cursor, in a transaction and alone.
TEST_F(PgDriver, AQueryThatReadFewRowsReadsThemAllWhenTheyBecomeMany) {
    // A cursor left waiting keeps its session "idle in transaction", which another session can
    // see. A new session is opened for the question because conn_, while asking it, would itself
    // be active.
    auto cursors = [&] {
        auto side = db::postgres::PostgresConnection::open(database_->address(), QString(), testing_support::PgDatabase::adminPassword());
        return side->rawValue("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'idle in transaction' "
                              "AND datname = current_database()")
            .toInt();
    };
    for (bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "alone");
        // The 0 or 1 put into MODO makes the text differ between the two passes, so the second
        // pass also begins with a text the session has not run before.
        const QString text = QStringLiteral("SELECT SEQ, %1 MODO FROM PALUN_MAT.NOTA WHERE SEQ <= :N ORDER BY SEQ").arg(int(transaction));
        db::execSql(*conn_, QStringLiteral("DELETE FROM PALUN_MAT.NOTA"));
        for (int i = 1; i <= 3; ++i) insert(i);
        if (transaction) conn_->startTransaction();
        // Prepares a new statement on each call. What carries over from one call to the next is
        // tied to the text, not to the statement object.
        auto read = [&](int n) {
            auto st = conn_->prepare(text);
            st->bind(0, n);
            st->execute();
            QList<int> rows;
            while (st->fetch()) rows << st->value(0).toInt();
            return rows;
        };
        // Repeated so that the text is known for reading few rows before the table grows.
        for (int run = 0; run < 3; ++run) EXPECT_EQ(read(2), (QList<int>{1, 2})) << run;
        db::execSql(*conn_, QStringLiteral("INSERT INTO PALUN_MAT.NOTA (SEQ) SELECT G FROM GENERATE_SERIES(4, 5000) G"));
        // The critical run: the text read two rows until now and suddenly has 5000. Stopping at
        // what a short read expects would lose the rest without an error.
        const QList<int> all = read(9999);
        ASSERT_EQ(all.size(), 5000);
        EXPECT_EQ(all.back(), 5000);
        // Now a list: its rows come in batches again, the rest waiting on the server.
        auto st = conn_->prepare(text);
        st->bind(0, 9999);
        st->execute();
        ASSERT_TRUE(st->fetch());
        EXPECT_EQ(cursors(), 1) << "a transaction holds the cursor";
        int rows = 1;
        while (st->fetch()) ++rows;
        EXPECT_EQ(rows, 5000);
        if (transaction) conn_->commit();
        // Alone, reading to the end has to be enough to close the transaction that held the
        // cursor. In the other pass the commit just above does it.
        EXPECT_EQ(cursors(), 0);
    }
}

// A refused run of a kept statement, and a cursor read to its end just before it, leave the
// transaction as it was: the same text runs again, and the commit keeps what went through.
TEST_F(PgDriver, ARefusedRunOfAKeptStatementLeavesTheTransactionAsItWas) {
    conn_->startTransaction();
    for (int i = 1; i <= 3; ++i) insert(i, i * 10);
    // The refused insert and the good one share one text. In round 0 the count is 3, SEQ 2 is
    // refused and 4 goes in; in round 1 the count is 4 and 5 goes in.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // read to its end in its first batch: its CLOSE waits for the next statement
        EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA")).toInt(), 3 + round);
        try {
            insert(2);
            ADD_FAILURE() << "no error";
        } catch (const core::EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), 1) << e.Message().toStdString();
        }
        insert(4 + round, 40);
    }
    conn_->commit();
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT LISTAGG(SEQ, ',') WITHIN GROUP (ORDER BY SEQ) FROM PALUN_MAT.NOTA")).toString(),
              "1,2,3,4,5");
    auto side = db::postgres::PostgresConnection::open(database_->address(), QString(), testing_support::PgDatabase::adminPassword());
    // Zero means that the commit really ended the transaction on the server and that nothing sent
    // late, such as a waiting CLOSE, opened another one.
    EXPECT_EQ(side->rawValue("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'idle in transaction' "
                             "AND datname = current_database()")
                  .toInt(),
              0);
}

// What the session keeps of a text follows the table: a column added by this session or retyped
// by another reads as the table now has it; a few hundred texts later the first runs as well.
TEST_F(PgDriver, KeptTextsFollowAChangeOfTheTable) {
    insert(1, 10, QStringLiteral("um"));
    const QString text = QStringLiteral("SELECT * FROM PALUN_MAT.NOTA WHERE SEQ = :S");
    // Puts the column names beside the values, so a stale description of the columns shows up even
    // where the values alone would look right.
    auto row = [&] {
        auto st = conn_->prepare(text);
        st->bind(0, 1);
        st->execute();
        QStringList cells;
        if (st->fetch()) {
            for (int i = 0; i < st->columnCount(); ++i) cells << st->column(i).name + QLatin1Char('=') + shown(st->value(i));
        }
        return cells.join(QLatin1Char(' '));
    };
    const QString before = row();
    EXPECT_EQ(row(), before);
    db::execSql(*conn_, QStringLiteral("ALTER TABLE PALUN_MAT.NOTA ADD EXTRA NUMBER(3)"));
    db::execSql(*conn_, QStringLiteral("UPDATE PALUN_MAT.NOTA SET EXTRA = 7"));
    // Compared twice because the two runs can take different ways: the first meets the changed
    // table, the second may use what the session has kept since then.
    EXPECT_EQ(row(), before + QStringLiteral(" EXTRA=7"));
    EXPECT_EQ(row(), before + QStringLiteral(" EXTRA=7"));
    auto side = db::postgres::PostgresConnection::open(database_->address(), QString(), testing_support::PgDatabase::adminPassword());
    // Made by another session, so no statement on conn_ announces it. The 7 becomes 7x, which
    // cannot be read as the number the column held before.
    side->execRaw("ALTER TABLE palun_mat.\"NOTA\" ALTER COLUMN extra TYPE varchar(5) USING extra::text || 'x'");
    EXPECT_EQ(row(), before + QStringLiteral(" EXTRA=7x"));
    EXPECT_EQ(row(), before + QStringLiteral(" EXTRA=7x"));
    // 450 different texts, each run twice so that it counts as run again. For SEQ 1 the text
    // numbered i gives i + 1, so a mix-up between kept statements would show as a wrong number.
    for (int i = 0; i < 450; ++i)
        for (int run = 0; run < 2; ++run)
            ASSERT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT SEQ + %1 FROM PALUN_MAT.NOTA WHERE SEQ = :S").arg(i), {1}).toInt(), i + 1);
    EXPECT_EQ(row(), before + QStringLiteral(" EXTRA=7x"));
}

// Changes of the schema one after another, with no statement between them (as the schema
// runner ends its scripts), after a text the session kept: what it kept is dropped once, and the
// statements after them parse what they need again.
TEST_F(PgDriver, KeptStatementsAreDroppedOnceAfterChangesOneAfterAnother) {
    // execRaw and rawValue belong to the PostgreSQL class. This is the session of conn_ itself, as
    // it must be: pg_prepared_statements lists only the asking session's statements.
    auto* pg = dynamic_cast<db::postgres::PostgresConnection*>(conn_.get());
    ASSERT_NE(pg, nullptr);
    conn_->startTransaction();
    insert(1, 10);
    insert(2, 20);  // run again: kept on the server
    // The names kept at this moment are read now and written into the text as a fixed list. Asked
    // again later, it counts only those old statements, not the ones parsed since. Two fixed names
    // are left out of the list.
    const std::string keptBefore =
        "SELECT COUNT(*) FROM pg_prepared_statements WHERE name IN (SELECT unnest(string_to_array('" +
        pg->rawValue("SELECT string_agg(name, ',') FROM pg_prepared_statements WHERE name NOT IN ('palun_sp', 'palun_rel')")
            .toStdString() +
        "', ',')))";
    // Without something kept beforehand, the zero at the end would prove nothing.
    ASSERT_GT(pg->rawValue(keptBefore).toInt(), 0);
    pg->execRaw("CREATE TABLE palun_mat.\"A\" (a NUMERIC(3))");
    pg->execRaw("CREATE TABLE palun_mat.\"B\" (b NUMERIC(3))");
    // The old statement for this text is to be dropped by now, so the insert has to be parsed
    // again, inside the same open transaction. The commit and the count of 4 show that this
    // worked.
    insert(3, 30);
    insert(4, 40);
    conn_->commit();
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA")).toInt(), 4);
    EXPECT_EQ(pg->rawValue(keptBefore).toInt(), 0);
}

TEST_F(PgDriver, LockTableHoldsUntilTheTransactionEnds) {
    insert(1);
    auto other = db::postgres::PostgresConnection::open(database_->address(), QString(), testing_support::PgDatabase::adminPassword());
    // Makes the blocked update below give up after 200 milliseconds; the lock is released only by
    // a commit later in this same thread.
    other->execRaw("SET lock_timeout = 200");
    conn_->startTransaction();
    db::execSql(*conn_, QStringLiteral("LOCK TABLE PALUN_MAT.NOTA IN EXCLUSIVE MODE NOWAIT"));
    // The table has one row that nobody has written in this transaction, so what stops the update
    // is the table lock and not a row lock.
    EXPECT_THROW(db::execSql(*other, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 3")), core::EDatabaseError);
    conn_->commit();
    EXPECT_EQ(db::execSql(*other, QStringLiteral("UPDATE PALUN_MAT.NOTA SET VALOR = 3")), 1);
}

// A session whose server process is gone (the server restarted, the link dropped) reports the
// lost link the frame shows, in Portuguese with libpq's words, whatever it was running.
TEST_F(PgDriver, ALostLinkIsReportedAsTheEndOfTheChannel) {
    insert(1);
    const struct {
        const char* what;
        std::function<void(db::Connection&)> work;
    } cases[] = {
        {"a lookup", [](db::Connection& c) { db::selectValue(c, QStringLiteral("SELECT VALOR FROM PALUN_MAT.NOTA WHERE SEQ = :S"), {1}); }},
        {"a write", [](db::Connection& c) { db::execSql(c, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'a' WHERE SEQ = :S"), {1}); }},
        {"a write in a transaction",
         [](db::Connection& c) {
             c.startTransaction();
             db::execSql(c, QStringLiteral("UPDATE PALUN_MAT.NOTA SET OBS = 'b' WHERE SEQ = :S"), {1});
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new session for each case, because the one before it has lost its server process and
        // cannot be used again.
        auto c = database_->connect();
        const Variant pid = db::selectValue(*c, QStringLiteral("SELECT PG_BACKEND_PID() FROM DUAL"));
        // Sent through conn_, which stays alive. The session c asked for its own process number
        // first, as it is the one to be ended, and learns of the loss only when work uses it.
        db::selectValue(*conn_, QStringLiteral("SELECT PG_TERMINATE_BACKEND(:P) FROM DUAL"), {pid});
        try {
            k.work(*c);
            ADD_FAILURE() << "no error";
        } catch (const core::EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), 3113) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação"))) << e.Message().toStdString();
            // The loss must have a code of its own instead of falling into the general internal
            // error, and the message must not end in empty brackets where the details would stand.
            EXPECT_FALSE(e.Message().contains(QStringLiteral("ORA-00600"))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QStringLiteral("[]"))) << e.Message().toStdString();
        }
    }
}

}  // namespace
