// The data module logging in by itself on the embedded server.
#include "frame/Exports.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/core/Exceptions.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// SetUp prepares the library and the log-in parameters but does not open the database. Each test
// first sets the role password and then calls Open, since the outcome of the log-in is what is
// tested.
class LogIn : public ::testing::Test {
protected:
    void SetUp() override {
        server::install();
        InicializaBiblioteca();
        login_ = {QStringLiteral("SERVER NAME=") + database_.path(), QStringLiteral("USER NAME=COMPRAS"),
                  QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))};
        base().setParams(login_);
    }
    void TearDown() override {
        LibExit();
        qunsetenv("PALUN_DATABASE_ROLEPASSWORD");
    }
    static void setRolePassword(const QString& p) { qputenv("PALUN_DATABASE_ROLEPASSWORD", p.toLatin1()); }
    db::Database& base() { return DataModule_Library->Database1; }
    // Asks the database session itself, so the answer shows what reached the server and not what
    // the data module remembers.
    double empresa() {
        return db::selectValue(base().connection(), QStringLiteral("select palun.pkg_palun.get_empresa from dual")).toDouble();
    }

    // As a member it exists before SetUp asks for its path and outlives the LibExit in TearDown.
    testing_support::TestDatabase database_;
    QStringList login_;
};

TEST_F(LogIn, RightRolePasswordEnablesTheRoleAndSetsTheDefaultCompany) {
    setRolePassword(testing_support::TestDatabase::secrets().rolePassword);
    // "3" is taken as company 3; "abc" is not a number and falls back to company 1.
    for (const auto& [valor, esperada] : {std::pair{"3", 3.0}, std::pair{"abc", 1.0}}) {
        SCOPED_TRACE(valor);
        // The default company is applied at log-in, so each round closes and opens again.
        base().Close();
        base().setParams(login_ + QStringList{QStringLiteral("DEFAULT COMPANY=") + QLatin1String(valor)});
        base().Open();
        EXPECT_TRUE(base().connection().session().roleEnabled);
        EXPECT_EQ(empresa(), esperada);
    }
    // The company can also change on the open session, without a new log-in.
    DataModule_Library->SetEmpresa(2);
    EXPECT_EQ(empresa(), 2.0);
}

TEST_F(LogIn, WrongRolePasswordRaisesAndLeavesTheDatabaseClosed) {
    setRolePassword(QStringLiteral("WRONGROLEPASSWORD0000000000000"));
    try {
        base().Open();
        // Without this line an Open that succeeded would skip the catch and its check on the error
        // code.
        FAIL() << "log-in succeeded";
    } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1979);
    }
    // The user's own password was right here, so a failure over the role alone must also close the
    // connection.
    EXPECT_FALSE(base().Connected());
}

}  // namespace
