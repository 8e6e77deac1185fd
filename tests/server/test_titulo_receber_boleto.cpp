// The receivable title's slip routines: the next bank number by bank or by account, the updated
// value at a date, the instalment among the invoice's titles and the formatted cedente code.
#include "tests/support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

class TituloReceberBoleto : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        for (const char* s : {
                 "INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (901, 'Por banco', 'B', 41)",
                 "INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, SEQUENCIAL_CONTA_COBRANCA) VALUES (902, 'Por conta', 'C', 902)",
                 "INSERT INTO PALUN_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (903, 'Sem tipo')",
                 "INSERT INTO PALUN_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NUMERO_AGENCIA) VALUES (902, 902, 1)",
                 "INSERT INTO PALUN_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NUMERO_BOLETO, "
                 "NOSSO_NUMERO_FIM) VALUES (902, 902, '1', 999, 999)",
                 "INSERT INTO PALUN_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (903, 902, '2')",
             })
            db::execSql(*c, QString::fromUtf8(s));
        // 1000 due on 10/03/2026, fine 2 %, 1.5 a day late, 10 % off up to 05/03, 100 received.
        titulo(801, "901, NULL", "1000, 2, 1.5, 10, TO_DATE('05/03/2026','DD/MM/YYYY'), TO_DATE('10/03/2026','DD/MM/YYYY'), 100, NULL");
        titulo(802, "902, NULL", "10, 0, 0, 0, NULL, TO_DATE('12/03/2026','DD/MM/YYYY'), 0, NULL");
        titulo(803, "902, 903", "10, 0, 0, 0, NULL, TO_DATE('11/03/2026','DD/MM/YYYY'), 0, NULL");
        titulo(804, "NULL, NULL", "10, 0, 0, 0, NULL, TO_DATE('01/03/2026','DD/MM/YYYY'), 0, TO_DATE('01/03/2026','DD/MM/YYYY')");
        titulo(805, "903, NULL", "10, 0, 0, 0, NULL, TO_DATE('01/03/2026','DD/MM/YYYY'), 0, NULL");
        for (const char* r : {"(801, 70)", "(802, 71)", "(803, 71)", "(804, 71)"})
            db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                                           "SEQUENCIAL_NOTA_SAIDA) VALUES ") + QLatin1String(r));
    }
    void titulo(int seq, const char* banco, const char* valores) {
        db::execSql(*c, QStringLiteral("INSERT INTO PALUN_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_BANCO, "
                                       "SEQUENCIAL_CONTA_CORRENTE, VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_VENCIMENTO, "
                                       "VALOR_RECEBIDO, DATA_BAIXA) VALUES (%1, 1, %2, %3)")
                            .arg(seq)
                            .arg(QLatin1String(banco), QLatin1String(valores)));
    }
    QVariant valor(const QString& expressao) { return db::selectValue(*c, QStringLiteral("SELECT ") + expressao + QStringLiteral(" FROM DUAL")); }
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

TEST_F(TituloReceberBoleto, ValorParcelaECedente) {
    const struct {
        const char* expressao;
        QVariant esperado;
    } casos[] = {
        // Up to the discount date: open less 10 %; on the due date: open; 3 days late: 2 % and 1.5 a day.
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(801, TO_DATE('05/03/2026','DD/MM/YYYY'))", 800.0},
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(801, TO_DATE('10/03/2026','DD/MM/YYYY'))", 900.0},
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(801, TO_DATE('13/03/2026','DD/MM/YYYY'))", 924.5},
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(804, TO_DATE('13/03/2026','DD/MM/YYYY'))", 0.0},  // settled
        {"PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(899, TO_DATE('13/03/2026','DD/MM/YYYY'))", QVariant()},
        // Instalments by due date among the invoice's titles; a title of no invoice is the first.
        {"PALUN_FIN.PARCELA(804)", QStringLiteral("001")},
        {"PALUN_FIN.PARCELA(803)", QStringLiteral("002")},
        {"PALUN_FIN.PARCELA(802)", QStringLiteral("003")},
        {"PALUN_FIN.PARCELA(805)", QStringLiteral("001")},
        {"PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(237, '12.345-6')", QStringLiteral("0000123456")},
        {"PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(1, '123456789012')", QStringLiteral("123456789012")},
        {"PALUN_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(1, NULL)", QVariant()},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.expressao);
        const QVariant v = valor(QLatin1String(k.expressao));
        if (!k.esperado.isValid()) EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else if (k.esperado.typeId() == QMetaType::Double) EXPECT_DOUBLE_EQ(v.toDouble(), k.esperado.toDouble());
        else EXPECT_EQ(v.toString(), k.esperado.toString());
    }
}

}  // namespace
