// LISTAGG ... WITHIN GROUP (ORDER BY ...): its translation for both engines, and what the
// embedded engine answers over the rows of a scratch table.
#include "tests/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>

namespace {

using db::dialect::Target;

TEST(DialectListagg, TranslatedForBothEngines) {
    db::dialect::clearCache();
    // For the embedded engine each sort key becomes three arguments: the key in parentheses, 'A'
    // or 'D' for the direction, 'F' or 'L' for where nulls go. Without a NULLS clause the
    // direction decides: DATA DESC gives 'D', 'F' and a plain CHAVE gives 'A', 'L', while NUMERO
    // NULLS FIRST gives 'A', 'F'. A missing separator is passed as NULL so that the keys keep
    // their positions. The Postgres form casts the value to text, which STRING_AGG needs, and
    // spells out the null order.
    const struct {
        const char* oracle;
        Target target;
        const char* traduzido;
    } casos[] = {
        {"SELECT LISTAGG(NUMERO, ', ') WITHIN GROUP (ORDER BY DATA DESC) X FROM PALUN.CLAUSULA_IN", Target::Sqlite,
         "SELECT ORA_LISTAGG(NUMERO, ', ', (DATA), 'D', 'F') X FROM \"PALUN.CLAUSULA_IN\" CLAUSULA_IN"},
        {"SELECT LISTAGG(CARACTER) WITHIN GROUP (ORDER BY NUMERO NULLS FIRST, CARACTER) X FROM PALUN.CLAUSULA_IN GROUP BY CHAVE",
         Target::Sqlite,
         "SELECT ORA_LISTAGG(CARACTER, NULL, (NUMERO), 'A', 'F', (CARACTER), 'A', 'L') X FROM \"PALUN.CLAUSULA_IN\" CLAUSULA_IN "
         "GROUP BY CHAVE"},
        {"SELECT LISTAGG(DISTINCT CHAVE, ',') WITHIN GROUP (ORDER BY CHAVE) X FROM PALUN.CLAUSULA_IN", Target::Sqlite,
         "SELECT ORA_LISTAGG_DISTINCT(CHAVE, ',', (CHAVE), 'A', 'L') X FROM \"PALUN.CLAUSULA_IN\" CLAUSULA_IN"},
        {"SELECT LISTAGG(NUMERO, '-') WITHIN GROUP (ORDER BY NUMERO) X FROM PALUN.CLAUSULA_IN", Target::Postgres,
         "SELECT STRING_AGG(CAST(NUMERO AS VARCHAR), '-' ORDER BY NUMERO ASC NULLS LAST) X FROM PALUN.\"CLAUSULA_IN\" CLAUSULA_IN"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(db::dialect::translate(QString::fromUtf8(c.oracle), c.target)->sql, c.traduzido);
    }
    // LISTAGG without its WITHIN GROUP clause is refused during translation, before any engine
    // sees it.
    EXPECT_THROW(db::dialect::translate(QStringLiteral("SELECT LISTAGG(NUMERO, ',') X FROM PALUN.CLAUSULA_IN")), core::EDatabaseError);
}

TEST(DialectListagg, TheGroupsValuesInTheirOrder) {
    testing_support::TestDatabase tdb;
    auto conn = tdb.connect();
    // Key, number, text. Group 1 has a row without a number and one without a text, to show nulls
    // among the sort keys and among the values; group 2 has 10 and 9, which sort differently as
    // text and as numbers.
    const char* linhas[][3] = {{"1", "3", "c"}, {"1", "1", "a"}, {"1", "", "z"}, {"1", "2", ""}, {"2", "10", "x"}, {"2", "9", "y"}};
    // An empty number is bound as null, since converting "" would give 0 and sort first; the empty
    // text is bound as it is and is expected to count as null.
    for (const auto& l : linhas)
        db::execSql(*conn, QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:1, :2, :3)"),
                    {QString::fromLatin1(l[0]).toInt(), *l[1] ? db::Variant(QString::fromLatin1(l[1]).toDouble()) : db::Variant(),
                     QString::fromLatin1(l[2])});
    // By NUMERO, group 1 reads a, the empty text, c and then z, whose number is null: "a,c,z",
    // with no doubled comma for the skipped value. Ordered by CARACTER with nulls first, the
    // numbers come out as 2, 1, 3, and the null number of z is dropped. They are bound as doubles
    // but must be written without decimals.
    const struct {
        const char* nome;
        const char* consulta;
        const char* esperado;
    } casos[] = {
        {"by number, nulls last, the null value left out", "LISTAGG(CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO)", "a,c,z"},
        {"descending, nulls first", "LISTAGG(CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO DESC)", "z,c,a"},
        {"numbers as the server writes them", "LISTAGG(NUMERO, '; ') WITHIN GROUP (ORDER BY CARACTER NULLS FIRST)", "2; 1; 3"},
        {"without separator", "LISTAGG(CARACTER) WITHIN GROUP (ORDER BY CARACTER DESC)", "zca"},
        {"numbers compared as numbers", "LISTAGG(NUMERO, '<') WITHIN GROUP (ORDER BY NUMERO)", "9<10"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the "9<10" case reads group 2. The QByteArray makes this a comparison of contents;
        // two plain char pointers would compare addresses.
        const int chave = QByteArray(c.esperado) == "9<10" ? 2 : 1;
        EXPECT_EQ(db::selectValue(*conn, QStringLiteral("SELECT %1 FROM PALUN.CLAUSULA_IN WHERE CHAVE = :1").arg(QLatin1String(c.consulta)),
                                  {chave})
                      .toString(),
                  QString::fromLatin1(c.esperado));
    }
    // Six rows hold just two keys, so DISTINCT leaves "2,1" over the whole table.
    EXPECT_EQ(db::selectValue(*conn, QStringLiteral("SELECT LISTAGG(DISTINCT CHAVE, ',') WITHIN GROUP (ORDER BY CHAVE DESC) "
                                                    "FROM PALUN.CLAUSULA_IN"))
                  .toString(),
              QStringLiteral("2,1"));
    // One text per group; a group without values gives null.
    EXPECT_EQ(db::selectValue(*conn, QStringLiteral("SELECT LISTAGG(CHAVE || ':' || N, ' ') WITHIN GROUP (ORDER BY CHAVE) FROM "
                                                    "(SELECT CHAVE, LISTAGG(CARACTER, '') WITHIN GROUP (ORDER BY NUMERO) N "
                                                    "FROM PALUN.CLAUSULA_IN GROUP BY CHAVE)"))
                  .toString(),
              QStringLiteral("1:acz 2:yx"));
    // No row has key 3, but an aggregate without GROUP BY still returns one row, and its value
    // must be null rather than an empty text.
    EXPECT_TRUE(db::selectValue(*conn, QStringLiteral("SELECT LISTAGG(CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO) FROM PALUN.CLAUSULA_IN "
                                                      "WHERE CHAVE = 3"))
                    .isNull());
}

}  // namespace
