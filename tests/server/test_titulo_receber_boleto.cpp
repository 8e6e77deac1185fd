// The receivable title's slip routines: the next bank number by bank or by account, the updated
// value at a date, the instalment among the invoice's titles and the formatted cedente code.
#include "tests/support/CasosFinanceiro.h"
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

class TituloReceberBoleto : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        for (const char* s : casos_fin::linhasBoleto()) db::execSql(*c, QString::fromUtf8(s));
    }
    QString gera(int titulo) {
        db::execSql(*c, QStringLiteral("BEGIN PALUN_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(%1); END;").arg(titulo));
        return db::selectValue(*c, QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM PALUN_FIN.TITULO_RECEBER WHERE "
                                                  "SEQUENCIAL_TITULO_RECEBER = :1"), {titulo}).toString();
    }

    TestDatabase tdb;
    std::unique_ptr<db::Connection> c;
};

TEST_F(TituloReceberBoleto, NossoNumeroPorBancoOuConta) {
    // The bank's counter; the bank's collection account's, or the title's own account's, past the
    // range's end too; a bank with no numbering kind counts by bank.
    EXPECT_EQ(gera(801), QStringLiteral("42"));
    EXPECT_EQ(gera(801), QStringLiteral("43"));
    EXPECT_EQ(gera(802), QStringLiteral("1000"));
    EXPECT_EQ(gera(803), QStringLiteral("1"));
    EXPECT_EQ(gera(805), QStringLiteral("1"));
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT NUMERO_BOLETO FROM PALUN_FIN.BANCO WHERE CODIGO_BANCO = 901")).toInt(), 43);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT NUMERO_BOLETO FROM PALUN_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 902"))
                  .toInt(),
              1000);
    EXPECT_THROW(gera(804), std::exception);  // no bank
    EXPECT_THROW(gera(899), std::exception);  // no title
}

TEST_F(TituloReceberBoleto, ValorParcelaECedente) { casos_fin::confere(*c, casos_fin::tabela("BoletoValorParcelaECedente")); }

}  // namespace
