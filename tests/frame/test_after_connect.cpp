// The data module's own log-in: role, language settings and company, in this order.
#include "RecordingConnection.h"
#include "frame/Exports.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/ServerHooks.h"

#include <gtest/gtest.h>

using testing_frame::RecordingConnection;
using testing_frame::Roteiro;

namespace {

const QString kSenha = QStringLiteral("ROED3LUYU7VVHYOBRL3PNN0529939");

class AfterConnect : public ::testing::Test {
protected:
    // The password variable and the connector are in place before the library starts. Each
    // connection the library opens gets the same script, so the test reads in roteiro_ whatever
    // any of them sent.
    void SetUp() override {
        qputenv("PALUN_DATABASE_ROLEPASSWORD", kSenha.toLatin1());
        roteiro_->senhaDaFuncao = kSenha;
        anterior_ = db::setConnector([r = roteiro_](const QString&, const QString&, const QString&) {
            return std::make_unique<RecordingConnection>(r);
        });
        InicializaBiblioteca();
    }
    // The library is shut down while the recording connector is still installed; only then do the
    // former connector and the environment come back, so that the next test starts without this
    // one's settings.
    void TearDown() override {
        LibExit();
        db::setConnector(std::move(anterior_));
        qunsetenv("PALUN_DATABASE_ROLEPASSWORD");
    }
    db::Database& base() { return DataModule_Library->Database1; }
    QStringList textos() const {
        QStringList t;
        for (const auto& e : roteiro_->executados) t << e.sql;
        return t;
    }

    std::shared_ptr<Roteiro> roteiro_ = std::make_shared<Roteiro>();
    db::Connector anterior_;  // the server's, when a test before this one installed it
};

TEST_F(AfterConnect, SetsRoleThenLanguageThenCompanyFromDefaultCompany) {
    // A number is used as it stands (7 gives 7, 12 gives 12); a missing, empty or non-numeric
    // value falls back to company 1.
    const struct {
        const char* valor;  // nullptr: no DEFAULT COMPANY line
        double empresa;
    } casos[] = {{"7", 7}, {nullptr, 1}, {"abc", 1}, {"", 1}, {"12", 12}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(missing)");
        // Both steps are needed in each round: clearing leaves only this round's statements, so
        // the company call is at index 2, and closing makes Open log in again with the new
        // parameters.
        roteiro_->executados.clear();
        base().Close();
        QStringList params{QStringLiteral("USER NAME=demo")};
        if (c.valor) params << QStringLiteral("DEFAULT COMPANY=") + QString::fromUtf8(c.valor);
        base().setParams(params);
        base().Open();
        ASSERT_TRUE(base().Connected());
        ASSERT_EQ(textos(), (QStringList{QStringLiteral("SET ROLE PALUN_USER IDENTIFIED BY ") + kSenha,
                                         QStringLiteral("BEGIN PALUN.SET_NLS_PARAMETERS; END;"),
                                         QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;")}));
        const auto& setEmpresa = roteiro_->executados[2];
        // The statement writes :empresa, but the recorded values are keyed by the upper-case name.
        // Type and value are both checked, since a whole number such as 7 must still travel as a
        // double.
        EXPECT_EQ(setEmpresa.tipos.value(QStringLiteral("EMPRESA")), db::FieldType::Float);
        EXPECT_EQ(setEmpresa.valores.value(QStringLiteral("EMPRESA")).typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(setEmpresa.valores.value(QStringLiteral("EMPRESA")).toDouble(), c.empresa);
    }
}

// A wrong password is sent and refused, which leaves one recorded statement and no language or
// company step after it. An empty one, or one that is not a plain word, is refused before anything
// is sent, so the count is 0. The variable is changed after SetUp, so the log-in has to read it
// when the database opens.
TEST_F(AfterConnect, WrongOrUnusableRolePasswordFailsTheLogIn) {
    const struct {
        const char* caso;
        QByteArray senha;
        bool enviada;  // reaches the server at all
    } casos[] = {{"wrong", "OTHERPASSWORD123", true},
                 {"empty", "", false},
                 {"not a plain word", "ABC; DROP TABLE X", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        roteiro_->executados.clear();
        qputenv("PALUN_DATABASE_ROLEPASSWORD", c.senha);
        try {
            base().Open();
            ADD_FAILURE() << "log-in succeeded";
        } catch (const core::EDatabaseError& e) {
            // Every text contains the empty string, so the leak check makes sense only for a
            // password with characters in it.
            if (!c.senha.isEmpty()) {
                EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.senha))) << "the password leaked";
            }
        }
        EXPECT_FALSE(base().Connected());
        EXPECT_EQ(roteiro_->executados.size(), c.enviada ? 1 : 0);
    }
}

TEST_F(AfterConnect, SetEmpresaBindsTheCompanyAsFloat) {
    base().setParams({});
    base().Open();
    // Drops the log-in's own statements, so the single one left comes from the direct SetEmpresa
    // call.
    roteiro_->executados.clear();
    DataModule_Library->SetEmpresa(5);
    ASSERT_EQ(roteiro_->executados.size(), 1);
    EXPECT_EQ(roteiro_->executados[0].sql, QStringLiteral("BEGIN PALUN.PKG_PALUN.SET_EMPRESA(:empresa); END;"));
    EXPECT_DOUBLE_EQ(roteiro_->executados[0].valores.value(QStringLiteral("EMPRESA")).toDouble(), 5.0);
}

TEST_F(AfterConnect, AttachingTheHostHandleRunsNoLogInSteps) {
    // The script gives these rows to any select, so the one row answers the read of the session
    // table. Its name loses the *BDE* prefix and joins its value, giving the parameter DEFAULT
    // COMPANY=4.
    roteiro_->colunas = {{QStringLiteral("NAME")}, {QStringLiteral("C_VALUE")}, {QStringLiteral("N_VALUE")}};
    roteiro_->linhas = {{QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("4"), 1}};
    RecordingConnection host(roteiro_);
    DBSync(nullptr, &host, nullptr);
    // The exact list is the point: the settings are read and then deleted through the host's
    // connection, with no SET ROLE, language or company statement, unlike a log-in through Open.
    ASSERT_EQ(textos(), (QStringList{
                            QStringLiteral("select * from palun.palun_session where name like '*BDE*%' order by n_value"),
                            QStringLiteral("delete palun.palun_session where name like '*BDE*%'")}));
    EXPECT_EQ(base().Params(), QStringList{QStringLiteral("DEFAULT COMPANY=4")});
}

}  // namespace
