// DBSync on a real session: the hand-over rows, the language, failures.
#include "frame/Exports.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/core/Exceptions.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// One row of palun_session as a test writes it. An invalid QVariant in c_value stores null, and
// n_value decides the order of reading.
struct Linha {
    QString name;
    QVariant c_value;
    double n_value;
};

class HandOver : public ::testing::Test {
protected:
    void SetUp() override { conn_ = database_.connect(); }
    // Runs while conn_ is still open, so the library lets go of the session before the fixture
    // closes it. It also runs after a test that has already called LibExit, so a second call must
    // do no harm.
    void TearDown() override { LibExit(); }

    void insere(const QList<Linha>& linhas) {
        for (const auto& l : linhas)
            db::execSql(*conn_, QStringLiteral("insert into palun.palun_session (name, c_value, n_value) values (:1, :2, :3)"),
                        {l.name, l.c_value, l.n_value});
    }
    // Sorted by name, so expected lists must be written in that order too.
    QStringList restantes() {
        QStringList nomes;
        auto q = conn_->prepare(QStringLiteral("select name from palun.palun_session order by name"));
        q->execute();
        while (q->fetch()) nomes << q->value(0).toString();
        return nomes;
    }
    // Valid only while DataModule_Library exists: after DBSync or InicializaBiblioteca and before
    // LibExit.
    db::Database& base() { return DataModule_Library->Database1; }

    // Declared before conn_ because members are destroyed in reverse order: the connection closes
    // before its database goes.
    testing_support::TestDatabase database_;
    std::unique_ptr<db::Connection> conn_;
};

struct CasoHandOver {
    const char* caso;
    QList<Linha> linhas;
    QStringList params;
    QStringList restantes;
};

TEST_F(HandOver, ReadsRowsInOrderStripsThePrefixAndDeletesOnlyThem) {
    // In the first case the rows are inserted with n_value 2 and then 1, so LANGUAGE comes out
    // ahead of SERVER NAME. "*BDE*USER*BDE* NAME" loses the marker in both places and becomes
    // "USER NAME". "X*BDE*LANGUAGE" has the marker but does not begin with it, so it counts as
    // foreign.
    const QList<CasoHandOver> casos = {
        {"ordered by n_value",
         {{"*BDE*SERVER NAME", "base.db", 2}, {"*BDE*LANGUAGE", "2", 1}},
         {"LANGUAGE=2", "SERVER NAME=base.db"}, {}},
        {"prefix twice",
         {{"*BDE*USER*BDE* NAME", "demo", 1}},
         {"USER NAME=demo"}, {}},
        {"null value ends at the equals sign",
         {{"*BDE*PASSWORD", QVariant(), 1}, {"*BDE*DEFAULT COMPANY", "3", 2}},
         {"PASSWORD=", "DEFAULT COMPANY=3"}, {}},
        {"foreign rows are neither read nor deleted",
         {{"OUTRO", "x", 0}, {"X*BDE*LANGUAGE", "3", 1}, {"*BDE*LANGUAGE", "3", 2}},
         {"LANGUAGE=3"}, {"OUTRO", "X*BDE*LANGUAGE"}},
        {"no rows leave an empty list", {{"OUTRO", "x", 0}}, {}, {"OUTRO"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db::execSql(*conn_, QStringLiteral("delete from palun.palun_session"));
        insere(c.linhas);
        // This first call uses up the rows and leaves the library loaded, which base() on the next
        // line needs.
        DBSync(nullptr, conn_.get(), nullptr);
        base().setParams({QStringLiteral("ANTIGO=1")});  // must be replaced by the next call
        DBSync(nullptr, conn_.get(), nullptr);           // a second call finds no rows
        EXPECT_TRUE(base().Params().isEmpty());
        // Foreign rows survived the calls above; without this they would be inserted twice and
        // restantes() would list them twice.
        db::execSql(*conn_, QStringLiteral("delete from palun.palun_session"));
        insere(c.linhas);
        DBSync(nullptr, conn_.get(), nullptr);
        EXPECT_EQ(base().Params(), c.params);
        EXPECT_EQ(restantes(), c.restantes);
        EXPECT_EQ(base().attached(), conn_.get());
    }
}

TEST_F(HandOver, LanguageComesFromTheRowsWithPortugueseByDefault) {
    const struct {
        QVariant valor;  // invalid: no LANGUAGE row
        int idioma;
    } casos[] = {{QVariant(), 1}, {"abc", 1}, {"2", 2}, {"3", 3}, {"7", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        InicializaBiblioteca();
        // Starts from a language other than the expected one: 2 when 3 is expected, otherwise 3. A
        // DBSync that left the language alone would therefore fail every case.
        DataModule_Library->siLangDispatcher_Main->setActiveLanguage(c.idioma == 3 ? 2 : 3);
        // A row unrelated to the language is always present, so the case without LANGUAGE is still
        // a hand-over with data.
        insere({{"*BDE*USER NAME", "demo", 1}});
        if (c.valor.isValid()) insere({{"*BDE*LANGUAGE", c.valor, 2}});
        DBSync(nullptr, conn_.get(), nullptr);
        // A missing row, the text "abc" and the number 7 all end in 1; 2 and 3 are taken as given.
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.idioma);
    }
}

TEST_F(HandOver, FailureKeepsTheHandleAttachedAndThePreviousParameters) {
    // A good hand-over comes first, so there are earlier parameters that the failing call could
    // wrongly clear.
    insere({{"*BDE*LANGUAGE", "2", 1}});
    DBSync(nullptr, conn_.get(), nullptr);
    ASSERT_EQ(base().Params(), QStringList{"LANGUAGE=2"});
    // On the server no login may drop a table: the administrator does.
    if (testing_support::onPostgres())
        database_.runAsAdministrator(QStringLiteral("DROP TABLE palun.\"PALUN_SESSION\""));
    else
        db::execSql(*conn_, QStringLiteral("drop table palun.palun_session"));
    EXPECT_THROW(DBSync(nullptr, conn_.get(), nullptr), core::EDatabaseError);
    EXPECT_EQ(base().Params(), QStringList{"LANGUAGE=2"});
    EXPECT_EQ(base().attached(), conn_.get());
}

TEST_F(HandOver, LibExitLeavesTheHostSessionOpen) {
    insere({{"*BDE*LANGUAGE", "1", 1}});
    DBSync(nullptr, conn_.get(), nullptr);
    LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    // Reading through conn_ after LibExit proves that the host's session still works; the count of
    // 0 shows that the hand-over row was used up.
    EXPECT_EQ(db::selectValue(*conn_, QStringLiteral("select count(*) from palun.palun_session")).toInt(), 0);
}

}  // namespace
