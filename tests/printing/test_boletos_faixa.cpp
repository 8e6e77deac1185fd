// The nosso-número range check: the end of an account's range against the last number used,
// per bank or per account, and the warning dialog it shows.
#include "printing/slips/U_MensagemNossoNumero.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <memory>

namespace {

class FaixaNossoNumero : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        sql(QStringLiteral("INSERT INTO palun_fin.agencia (sequencial_agencia, codigo_banco, numero_agencia, digito_agencia, nome) "
                           "VALUES (9711, 237, 1234, '5', 'Assis Centro')"));
        sql(QStringLiteral("INSERT INTO palun_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, "
                           "numero_conta, digito_conta, nome) VALUES (9711, 9711, 1, '12345', '0', 'Cobrança')"));
    }
    void TearDown() override {
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
};

TEST_F(FaixaNossoNumero, FimDaFaixaPorBancoEPorConta) {
    const QString fimConta = QStringLiteral(
        "\nNosso-Número: \n Atual  -> %1\n Limite -> 1000\n\nEntre em contato com o Banco Banco Bradesco S.A., para obter uma nova faixa.");
    const struct {
        const char* tipo;  // the bank's numbering: per bank or per account
        double ultimo;
        QVariant fim;
        int flag, quantidade;
        const char* inicio;  // the message's first line, nullptr: no dialog
        bool resultado;
    } casos[] = {
        {"B", 998, 1000, 1, 2, "A faixa de nosso-número atual está acabando!!", false},
        {"B", 998, 1000, 1, 1, nullptr, false},
        {"B", 998, 1000, 0, 5, nullptr, false},
        {"B", 999, 1000, 0, 0, "A faixa de nosso-número acabou!", false},
        {"B", 1000, 1000, 0, 0, "A faixa de nosso-número acabou!", true},
        {"B", 1500, 1000, 1, 10, "A faixa de nosso-número acabou!", true},
        {"C", 999, 1000, 0, 0, "A faixa de nosso-número da conta corrente 12345-0(Cobrança) acabou!", false},
        {"C", 990, 1000, 1, 20, "A faixa de nosso-número atual da conta corrente 12345-0(Cobrança) está acabando!!", false},
        {"B", 5000, QVariant(), 1, 10, nullptr, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.ultimo));
        // The number in use sits on the bank or on the account; the other one is left far off.
        const bool porBanco = QLatin1String(c.tipo) == QLatin1String("B");
        sql(QStringLiteral("UPDATE palun_fin.banco SET tipo_numeracao_boleto = :1, numero_boleto = :2 WHERE codigo_banco = 237"),
            {QString::fromLatin1(c.tipo), porBanco ? c.ultimo : 1});
        sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET numero_boleto = :1, nosso_numero_ini = 1, nosso_numero_fim = :2, "
                           "flag_mensagem = :3, quantidade_resta_msg = :4 WHERE sequencial_conta_corrente = 9711"),
            {porBanco ? 1 : c.ultimo, c.fim, c.flag, c.quantidade});
        QString mensagem;
        QVariant conta;
        if (c.inicio) {
            modal().expect(QStringLiteral("F_MensagemNossoNumero"), [&](ui::Form& f) {
                auto& d = static_cast<TF_MensagemNossoNumero&>(f);
                mensagem = d.lblMensagem->Caption();
                conta = d.SeqNumeroConta;
                EXPECT_EQ(d.B_Sair->Caption(), QStringLiteral("&Ok"));
                screen::snapshot(&d, QStringLiteral("mensagem_nosso_numero_") + QLatin1String(c.tipo));
                screen::click(d.B_Sair);
            });
        }
        EXPECT_EQ(VerificaFaixaNossoNumero(237, 9711), c.resultado);
        EXPECT_TRUE(modal().allRun());
        if (c.inicio) {
            EXPECT_EQ(mensagem, QString::fromUtf8(c.inicio) + fimConta.arg(QString::number(c.ultimo + 1, 'f', 0)));
            EXPECT_EQ(conta.toInt(), 9711);
        }
    }
}

// An account that the query does not find, or an error of the query, shows nothing.
TEST_F(FaixaNossoNumero, SemContaOuComErroNadaAparece) {
    EXPECT_FALSE(VerificaFaixaNossoNumero(237, 4242));
    EXPECT_FALSE(VerificaFaixaNossoNumero(1, 9711));
    sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET nosso_numero_fim = 10, numero_boleto = 50 WHERE sequencial_conta_corrente = 9711"));
    sql(QStringLiteral("UPDATE palun_fin.banco SET tipo_numeracao_boleto = 'C' WHERE codigo_banco = 237"));
    // The dialog failing to show: the result decided before it stays.
    modal().expect(QStringLiteral("F_MensagemNossoNumero"), [](ui::Form&) { throw std::runtime_error("sem tela"); });
    EXPECT_TRUE(VerificaFaixaNossoNumero(237, 9711));
}

}  // namespace
