// The translation cache: by exact text, shared between threads, cleared on demand
// and when the routine lookup changes.
#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>
#include <thread>

using db::dialect::translate;

namespace {

// The cache and the routine lookup outlive a single test, so each test starts from an empty cache
// and TearDown takes away any lookup it installed; otherwise a later test could translate names
// with a leftover routine.
class DialectCacheTest : public ::testing::Test {
protected:
    void SetUp() override { db::dialect::clearCache(); }
    void TearDown() override { db::dialect::setRoutineLookup({}); }
};

TEST_F(DialectCacheTest, SameTextSameTranslationUntilCleared) {
    const QString sql = QStringLiteral("select situacao from palun_mat.nota_entrada where sequencial_nota_entrada = :s");
    const auto first = translate(sql);
    // This compares the returned pointers, not the SQL, so it holds only when the second call
    // hands back the very same object.
    EXPECT_EQ(translate(sql), first);
    EXPECT_NE(translate(sql + QLatin1Char(' ')), first);  // the exact text is the key
    db::dialect::clearCache();
    const auto again = translate(sql);
    // `first` is still held and is read again below, so a result has to outlive the removal of its
    // cache entry.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->sql, first->sql);
}

TEST_F(DialectCacheTest, RunTimeTextChangedAfterwardsIsTranslatedAgain) {
    QString sql = QStringLiteral("select situacao from palun_mat.nota_entrada where codigo_empresa = ");
    sql += QLatin1Char('1');
    const QString kept = sql;  // shares the buffer, as a dataset keeps its text
    EXPECT_EQ(translate(sql), translate(kept));
    // Writing through the index detaches `sql` from the shared buffer, so `kept` still ends in 1
    // and both texts must find their own translation.
    sql[sql.size() - 1] = QLatin1Char('2');
    EXPECT_EQ(translate(sql)->sql, "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA WHERE CODIGO_EMPRESA = 2");
    EXPECT_EQ(translate(kept)->sql, "SELECT SITUACAO FROM \"PALUN_MAT.NOTA_ENTRADA\" NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1");
}

TEST_F(DialectCacheTest, RoutineLookupChangeIsSeenAtOnce) {
    const QString sql = QStringLiteral("select palun.pkg_palun.get_empresa e from dual");
    EXPECT_EQ(translate(sql)->sql, "SELECT PKG_PALUN.GET_EMPRESA E FROM DUAL");  // a column when no routine is known
    db::dialect::setRoutineLookup([](const QString& n) { return n == QLatin1String("PALUN.PKG_PALUN.GET_EMPRESA"); });
    // The text was already translated under the old lookup and nothing here clears the cache, so a
    // stale entry would still give the column form.
    EXPECT_EQ(translate(sql)->sql, "SELECT PALUN__PKG_PALUN__GET_EMPRESA() E FROM DUAL");
}

TEST_F(DialectCacheTest, RolePasswordsAndRefusalsAreNotKept) {
    const QString role = QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY SEGREDO");
    // Both results are alive during the comparison, so different addresses mean two separate
    // translations.
    EXPECT_NE(translate(role), translate(role));
    const QString bad = QStringLiteral("select a from t where rownum = 1");
    EXPECT_THROW(translate(bad), core::EDatabaseError);
    // The second call must throw as well: a refusal may not leave an entry that a repeat would
    // return.
    EXPECT_THROW(translate(bad), core::EDatabaseError);
}

TEST_F(DialectCacheTest, ThreadsShareOneCache) {
    QStringList texts;
    for (int i = 0; i < 40; ++i)
        texts << QStringLiteral("select nvl(valor_total, %1) || 'x' v from palun_mat.nota_entrada where codigo_empresa = "
                                ":e order by 1")
                     .arg(i);
    std::vector<std::string> expected;
    for (const QString& t : texts) expected.push_back(translate(t)->sql);
    // The expected texts come from one thread; clearing afterwards makes the threads start cold
    // and compete to fill the cache.
    db::dialect::clearCache();
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < 8; ++n) {
        threads.emplace_back([&, n] {
            for (int round = 0; round < 50; ++round) {
                // 7 and 40 share no factor, so 50 rounds take every thread through all 40 texts,
                // each from its own offset: thread 0 reads text 2 in round 6, thread 2 in round 0.
                const int i = (round * 7 + n) % texts.size();
                if (translate(texts[i])->sql != expected[i]) ++mismatches;
                // Thread 0 empties the cache in rounds 0, 10, 20, 30 and 40 while the others may
                // be holding or reading results.
                if (n == 0 && round % 10 == 0) db::dialect::clearCache();
            }
        });
    }
    // The threads use this function's locals by reference, so they must end before the counter is
    // read and the locals go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
