// The CT-e's cancellation on the server: the kind and the date recorded on the CT-e the block
// names, anything but a cancellation or a denial refused, an unknown CT-e refused.
#include "tests/support/TestDatabase.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

// Cancels two inserted CT-es with a different kind each, then makes two calls that must raise an
// error. Both rows share one connection and one table of cases.
TEST(PkgCte, CancelarCteRecordsTheKindOnTheNamedCTeOnly) {
    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    auto c = tdb.connect();
    db::execSql(*c, QStringLiteral("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, numero_documento, situacao) VALUES (71, 1, 71, 'A')"));
    db::execSql(*c, QStringLiteral("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, numero_documento, situacao) VALUES (72, 1, 72, 'A')"));
    struct Caso {
        const char* tipo;
        int id;
        bool aceito;
    };
    // Order matters: X is tried on row 71 after that row has taken C, so the check at the end can
    // tell a kept value from an overwritten one. The lower-case g is accepted, and 99 is the id of
    // neither inserted row.
    const Caso casos[] = {{"C", 71, true}, {"g", 72, true}, {"X", 71, false}, {"C", 99, false}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.tipo) + " " + std::to_string(k.id));
        const auto roda = [&] {
            db::execSql(*c, QStringLiteral("BEGIN palun_fis.pkg_cte.cancelar_cte(:1, TO_DATE('17/12/2026', 'DD/MM/YYYY'), :2); END;"),
                        {k.id, QString::fromLatin1(k.tipo)});
        };
        if (!k.aceito) {
            EXPECT_ANY_THROW(roda());
            continue;
        }
        roda();
        // Kind and date are read back as one text. The date mask itself starts with a slash, so C
        // becomes C/17/12/2026, and toUpper makes the expected kind of the g row a G.
        EXPECT_EQ(core::VarToStr(db::selectValue(*c, QStringLiteral("SELECT cancelamento_registrado || TO_CHAR(data_cancelamento_registrado, '/DD/MM/YYYY')"
                                                                      " FROM palun_fis.cte WHERE id_cte = :1"),
                                                 {k.id})),
                  QString::fromLatin1(k.tipo).toUpper() + QStringLiteral("/17/12/2026"));
    }
    // The refused calls changed nothing.
    EXPECT_EQ(core::VarToStr(db::selectValue(*c, QStringLiteral("SELECT cancelamento_registrado FROM palun_fis.cte WHERE id_cte = 71"))),
              QStringLiteral("C"));
}

}  // namespace
