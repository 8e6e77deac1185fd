// The dictionary views the screens read, on both engines for the same schema: on the embedded
// engine their rows come from the DDL the applier replayed, on PostgreSQL from the server's
// catalogue. The same rows, and the same answers to the screens' statements.
#include "PgCase.h"

#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "server/Server.h"

namespace {

// Binds the values by position, counting from 0, so in a text with :DONO and then :TABELA the
// first value goes to :DONO. Each row becomes one string, its cells passed through pgcase::shown
// and joined by "|", so that rows of both engines compare as plain text.
QStringList dictionaryRows(db::Connection& c, const QString& sql, const QList<core::Variant>& values = {}) {
    auto st = c.prepare(sql);
    for (qsizetype i = 0; i < values.size(); ++i) st->bind(int(i), values[i]);
    st->execute();
    QStringList out;
    while (st->fetch()) {
        QStringList row;
        for (int k = 0; k < st->columnCount(); ++k) row << pgcase::shown(st->value(k));
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// One database per engine serves the whole suite, because both are filled once in SetUpTestSuite
// and the tests only read them. Each test opens its own two connections.
class PgDictionary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With no cluster both pointers stay null. SetUp therefore has to reach
        // PALUN_NEEDS_CLUSTER() before it touches server_.
        if (!testing_support::PgDatabase::available()) return;
        server::install();
        server_ = new testing_support::PgDatabase;
        auto c = db::postgres::PostgresConnection::open(server_->address(), QString(), testing_support::PgDatabase::adminPassword());
        server::pgschema::apply(*c);
        embedded_ = new testing_support::TestDatabase;
    }
    static void TearDownTestSuite() {
        // Deleting a null pointer does nothing, so this also holds when SetUpTestSuite returned
        // early.
        delete server_;
        delete embedded_;
        server_ = nullptr;
        embedded_ = nullptr;
    }
    void SetUp() override {
        PALUN_NEEDS_CLUSTER();
        pg_ = server_->connect();
        local_ = embedded_->connect();
    }

    static testing_support::PgDatabase* server_;
    static testing_support::TestDatabase* embedded_;
    // These belong to the fixture object of one test, so they are gone before TearDownTestSuite
    // deletes the databases they are connected to.
    std::unique_ptr<db::Connection> pg_, local_;
};
testing_support::PgDatabase* PgDictionary::server_ = nullptr;
testing_support::TestDatabase* PgDictionary::embedded_ = nullptr;

TEST_F(PgDictionary, AllTabColumnsHasTheSameRowsOnBothEngines) {
    const QString all = QStringLiteral("SELECT OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_ID FROM ALL_TAB_COLUMNS "
                                       "ORDER BY OWNER, TABLE_NAME, COLUMN_ID");
    const QStringList server = dictionaryRows(*pg_, all), embedded = dictionaryRows(*local_, all);
    // Two empty lists would be equal, so the comparison below means something only once the
    // embedded side is known to be filled.
    ASSERT_GT(embedded.size(), 3000);
    EXPECT_EQ(server.size(), embedded.size());
    // The first rows that differ, if any.
    int shown = 0;
    // Runs to the end of the longer list: QStringList::value gives an empty string past the end,
    // so a row that one side lacks shows up as a difference. One extra row in the middle shifts
    // all that follow, hence the stop after ten.
    for (qsizetype i = 0; i < std::max(server.size(), embedded.size()) && shown < 10; ++i) {
        const QString s = server.value(i), e = embedded.value(i);
        if (s == e) continue;
        ADD_FAILURE() << "row " << i << ": server " << s.toStdString() << " / embedded " << e.toStdString();
        ++shown;
    }
}

// The screens' statements over the dictionary (the NF-e's column check, the bar-code setup's
// field lookup and list, the CT-e's column list), with the answer on both engines.
TEST_F(PgDictionary, TheScreensQueriesAnswerTheSameOnBothEngines) {
    // A null expected asks only for equal answers that are not empty. An empty text is not null:
    // the field NADA must give no row at all on either engine.
    const struct {
        const char* what;
        const char* sql;
        QList<core::Variant> values;
        const char* expected;  // the rows joined by ";"
    } cases[] = {
        {"a table's columns", "SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :DONO AND TABLE_NAME = :TABELA",
         {QStringLiteral("PALUN_FIN"), QStringLiteral("TITULO_PAGAR_MODALIDADE")}, nullptr},
        {"an unknown table", "SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :DONO AND TABLE_NAME = :TABELA",
         {QStringLiteral("PALUN_FIN"), QStringLiteral("NAO_EXISTE")}, "0"},
        {"a column of the modality", "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'PALUN_FIN' AND "
         "TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' AND COLUMN_NAME = :NOME_CAMPO", {QStringLiteral("PIX_QRCODE")}, "PIX_QRCODE"},
        {"a field that is none", "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'PALUN_FIN' AND "
         "TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' AND COLUMN_NAME = :NOME_CAMPO", {QStringLiteral("NADA")}, ""},
        {"the fields in order", "SELECT COLUMN_NAME \"Nome do Campo\" FROM ALL_TAB_COLUMNS WHERE OWNER = 'PALUN_FIN' "
         "AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' ORDER BY COLUMN_ID", {}, nullptr},
        {"in lower case", "SELECT column_name FROM all_tab_columns WHERE owner = 'PALUN_FIS' AND table_name = 'CTE' "
         "ORDER BY column_id", {}, nullptr},
        {"a type", "SELECT DATA_TYPE || ':' || COLUMN_ID FROM ALL_TAB_COLUMNS WHERE OWNER = 'PALUN_FIN' AND "
         "TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' AND COLUMN_NAME = 'OBSERVACAO_PAGFOR'", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString server = dictionaryRows(*pg_, QString::fromUtf8(c.sql), c.values).join(QLatin1Char(';'));
        const QString embedded = dictionaryRows(*local_, QString::fromUtf8(c.sql), c.values).join(QLatin1Char(';'));
        EXPECT_EQ(server, embedded);
        // Checking the server's answer is enough, as the line above has already compared it with
        // the embedded one.
        if (c.expected) EXPECT_EQ(server, QString::fromUtf8(c.expected));
        else EXPECT_FALSE(server.isEmpty());
    }
}

}  // namespace
