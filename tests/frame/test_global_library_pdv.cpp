// The point of sale's shared connection: made on its first use with the session's log-in, a
// connection of its own that the host's open write never holds up, refused to other threads,
// and gone with the library.
#include "frame/U_Global_Library_PDV.h"
#include "tests/support/frame/LibraryOnDatabase.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each test gets its own library on the test database, with the role password in the environment
// from before the library is made until after it is gone. No test may ask for the shared
// connection before calling parametros, because its first use logs in with whatever Database1
// holds at that moment.
class ConexaoPDV : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
    }
    void TearDown() override {
        banco.reset();
        qunsetenv("PALUN_DATABASE_ROLEPASSWORD");
    }
    // Only the password varies. A wrong one goes unnoticed here and shows up when Global_Library
    // first connects.
    void parametros(const QString& senha) {
        DataModule_Library->Database1.setParams({QStringLiteral("SERVER NAME=") + banco->path(), QStringLiteral("USER NAME=COMPRAS"),
                                                 QStringLiteral("PASSWORD=") + senha});
    }
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
};

TEST_F(ConexaoPDV, IsMadeOnFirstUseWithTheSessionsLogInAndGoesWithTheLibrary) {
    parametros(testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
    // Asking whether the library exists must not create it, so this comes before the first
    // Global_Library call.
    EXPECT_FALSE(Global_LibraryCriada());
    TGlobal_Library& g = Global_Library();
    EXPECT_TRUE(Global_LibraryCriada());
    EXPECT_EQ(&Global_Library(), &g);
    // Two names for one connection object, compared by address.
    EXPECT_EQ(&g.SQLconectionThreads, &g.DBXConnection);
    EXPECT_EQ(g.DBXConnection.DatabaseName(), QStringLiteral("DBXConnection"));
    EXPECT_NE(&g.conexao(), &banco->conn());
    // The role is enabled: the library's tables read.
    EXPECT_GT(db::selectValue(g.conexao(), QStringLiteral("select count(*) from palun_mat.material")).toInt(), 0);

    // The object g refers to goes with this call, so from here on only the flag is asked.
    FinalizaBiblioteca();
    EXPECT_FALSE(Global_LibraryCriada());
}

TEST_F(ConexaoPDV, AFailedLogInLeavesNoConnectionBehind) {
    parametros(QStringLiteral("errada"));
    EXPECT_THROW(Global_Library(), std::exception);
    // A half-made object left here would be handed out by the next call as if it had logged in.
    EXPECT_FALSE(Global_LibraryCriada());
}

TEST_F(ConexaoPDV, WritesAndCommitsWhileTheHostHoldsAWriteTransaction) {
    parametros(testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
    // Both parent rows go in before startTransaction, so the rollback further down does not
    // concern them.
    db::execSql(banco->conn(), QStringLiteral("insert into palun_mat.integracao_api (id_integracao_api, nome, url) values (28001, 'PDV', 'http://x')"));
    db::execSql(banco->conn(), QStringLiteral("insert into palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) "
                                              "values (28001, 28001, 'Cupom')"));
    banco->conn().startTransaction();
    // Setting the name to itself changes no data but is still a write, so the host's transaction
    // is really open.
    db::execSql(banco->conn(), QStringLiteral("update palun_mat.material set nome = nome"));

    db::Connection& c = Global_Library().conexao();
    db::execSql(c, QStringLiteral("begin insert into palun_mat.integracao_log (id_integracao_log, id_integracao_recurso, situacao, "
                                  "resolve_integracao) values (28001, 28001, 'Cupom enviado', 0); commit; end;"));
    // The host rolls back before the count. A log row written through its transaction would vanish
    // with it; a count of 1 shows the shared connection committed on its own.
    banco->conn().rollback();
    EXPECT_EQ(banco->conta(QStringLiteral("select count(*) from palun_mat.integracao_log where id_integracao_log = 28001")), 1);
}

TEST_F(ConexaoPDV, AnotherThreadIsRefused) {
    parametros(testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
    TGlobal_Library& g = Global_Library();
    QString erroAcesso, erroConexao;
    // The exceptions are caught inside the thread, since one that escaped it would end the whole
    // program.
    std::thread outra([&] {
        try {
            Global_Library();
        } catch (const core::Exception& e) {
            erroAcesso = e.Message();
        }
        try {
            // g was obtained on the creating thread, so this tests the refusal of conexao itself,
            // apart from that of Global_Library.
            g.conexao();
        } catch (const core::Exception& e) {
            erroConexao = e.Message();
        }
    });
    outra.join();
    EXPECT_EQ(erroAcesso, QStringLiteral("Conexão do PDV usada fora da thread que a criou."));
    EXPECT_EQ(erroConexao, erroAcesso);
    EXPECT_NO_THROW(g.conexao());
}

}  // namespace
