// A server table function read with TABLE(...): its select with the arguments in place; any
// other TABLE(...) still refused by name.
#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>

using db::dialect::translate;

namespace {

// The lookup installed here answers by full name and argument count with a select whose :1 and :2
// stand for the call's arguments; a null string means the function is not known. TearDown removes
// it so that other tests do not see these functions.
class TableFunctionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::dialect::setTableFunctionLookup([](const QString& name, int argCount) {
            if (name == QLatin1String("PALUN.PKG.LISTA") && argCount == 2)
                return QStringLiteral("SELECT ID, NOME FROM PALUN.T WHERE ID >= :1 AND GRUPO = :2 AND ID <> :1");
            if (name == QLatin1String("PALUN.PKG.TUDO") && argCount == 1)
                return QStringLiteral("SELECT L.ID FROM TABLE(PALUN.PKG.LISTA(:1, 'A')) L");
            return QString();
        });
    }
    void TearDown() override { db::dialect::setTableFunctionLookup({}); }
    // Gives the refusal's message, or an empty string when the text was translated, so an accepted
    // statement fails the caller's check.
    static QString refusal(const QString& sql) {
        try {
            translate(sql);
        } catch (const core::EDatabaseError& e) {
            return e.Message();
        }
        return {};
    }
};

TEST_F(TableFunctionTest, TheFunctionsSelectIsReadWithItsArgumentsInPlace) {
    const auto t = translate(QStringLiteral("SELECT P.NOME FROM TABLE(PALUN.PKG.LISTA(:INICIO, NVL(:GRUPO, 'B'))) P WHERE P.ID > 0"));
    const QString sql = QString::fromStdString(t->sql);
    // The body uses :1 twice, yet INICIO is listed once, in order of first appearance.
    EXPECT_EQ(t->paramNames, (QStringList{QStringLiteral("INICIO"), QStringLiteral("GRUPO")}));
    EXPECT_FALSE(sql.contains(QLatin1String("TABLE(")));
    EXPECT_TRUE(sql.contains(QLatin1String("PALUN.T"))) << sql.toStdString();
    // The whole NVL expression replaces :2, which the body uses once, so its literal appears once.
    EXPECT_EQ(sql.count(QLatin1String("'B'")), 1) << sql.toStdString();
    // A body that reads another table function.
    const auto nested = translate(QStringLiteral("SELECT COUNT(*) FROM TABLE(PALUN.PKG.TUDO(7)) X"));
    // 'A' is only in the body of TUDO, as an argument to LISTA, so finding it shows that the inner
    // call was expanded too.
    EXPECT_TRUE(QString::fromStdString(nested->sql).contains(QLatin1String("'A'")));
}

TEST_F(TableFunctionTest, AnyOtherCollectionStaysRefused) {
    const QString recusa = QStringLiteral("TABLE(...) de coleção não suportado");
    // An unknown name, the known LISTA with one and with three arguments instead of two, and a
    // bind variable that names no function: the lookup has no select for these.
    for (const char* sql : {"SELECT * FROM TABLE(PALUN.PKG.OUTRA(1)) X", "SELECT * FROM TABLE(PALUN.PKG.LISTA(1)) X",
                            "SELECT * FROM TABLE(PALUN.PKG.LISTA(1, 2, 3)) X", "SELECT * FROM TABLE(:COLECAO) X"})
        EXPECT_TRUE(refusal(QString::fromLatin1(sql)).contains(recusa)) << sql;
}

}  // namespace
