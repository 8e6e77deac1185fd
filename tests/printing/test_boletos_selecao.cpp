// The two title selections of the slip form on the demo's titles and a few of the test's own:
// which titles each returns, through which invoice, and the columns worked out on the server.
#include "frame/U_Global_Library.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <memory>

namespace {

class SelecaoBoletos : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // A title of an order only (no invoice in its relation), invoiced by 4502's order; and a
        // title without bank.
        for (const char* s : {
                 "INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido) VALUES (97701, 1, '7701')",
                 "UPDATE palun_mat.nota_saida SET sequencial_pedido = 97701 WHERE sequencial_nota_saida = 9002",
                 "INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor, "
                 "data_emissao, data_vencimento, id_especie_cobranca, codigo_banco, multa, mora_diaria) SELECT 97702, 1, codigo_cliente, "
                 "'P7701', 100, data_emissao, data_emissao + 10, 11, 237, 2, 0.1 FROM palun_mat.nota_saida WHERE sequencial_nota_saida = 9002",
                 "INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (97702, 97701)",
                 "INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor, "
                 "data_emissao, data_vencimento, id_especie_cobranca) SELECT 97703, 1, codigo_cliente, '4501/3', 50, data_emissao, "
                 "data_emissao + 90, 12 FROM palun_mat.nota_saida WHERE sequencial_nota_saida = 9001",
                 "INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) VALUES (97703, 9001)",
                 "DELETE FROM palun.clausula_in WHERE chave IN (9, 10)",
                 "INSERT INTO palun.clausula_in (chave, numero) VALUES (9, 9001)",
                 "INSERT INTO palun.clausula_in (chave, numero) VALUES (9, 9002)",
             })
            db::execSql(banco->conn(), QString::fromUtf8(s));
        form.reset(ui::CreateForm<TF_eDocImpressaoBoleto>());
    }
    void TearDown() override {
        form.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    // Title → "bank invoice" per row of the chosen text, by invoice.
    QStringList linhas(const QString& texto, int opcaoValor = 0, const QDate& base = QDate(2026, 3, 9)) {
        db::Query& q = form->Q_Impressao_Boleto_Laser;
        q.Close();
        q.SQL().setText(texto);
        AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-00")}, false);
        AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-01")}, true);
        q.SQL().setText(q.SQL().Text() + QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber "));
        q.ParamByName(QStringLiteral("DATA_BASE")).setValue(core::VarFromDateTime(core::TDateTime::fromDate(base)));
        q.ParamByName(QStringLiteral("OPCAO_VALOR")).setValue(opcaoValor);
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString() + QLatin1Char(' ') +
                     (q.FieldByName(QStringLiteral("CODIGO_BANCO")).IsNull() ? QStringLiteral("-")
                                                                             : q.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString()) +
                     QLatin1Char(' ') + q.FieldByName(QStringLiteral("NOTA_SAIDA")).AsString();
        return r;
    }
    QDate data(int titulo, const char* nome) {
        db::Query& q = form->Q_Impressao_Boleto_Laser;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger() == titulo)
                return q.FieldByName(QLatin1String(nome)).AsDateTime().toDate();
        return {};
    }
    QString coluna(int titulo, const char* nome) {
        db::Query& q = form->Q_Impressao_Boleto_Laser;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger() == titulo)
                return q.FieldByName(QLatin1String(nome)).AsString();
        ADD_FAILURE() << "no title " << titulo;
        return {};
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_eDocImpressaoBoleto, screen::Liberador> form;
};

TEST_F(SelecaoBoletos, TitulosDeCadaTexto) {
    // The title without bank is in the laser text with no bank; the order's title comes through
    // the order's invoice there, and neither is in the other text.
    EXPECT_EQ(linhas(form->sql_boleto_laser),
              (QStringList{"9001 1 4501", "9002 1 4501", "97703 - 4501", "9003 237 4502", "9004 237 4502", "97702 237 4502"}));
    EXPECT_EQ(linhas(form->sql_boleto_avulso), (QStringList{"9001 1 4501", "9002 1 4501", "9003 237 4502", "9004 237 4502"}));
}

TEST_F(SelecaoBoletos, ColunasCalculadas) {
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_fin.titulo_receber SET desconto = 10 WHERE sequencial_titulo_receber = 9003"));
    linhas(form->sql_boleto_laser);
    // Banco do Brasil's wallet 17 protests after 5 days; Bradesco's 09 never.
    EXPECT_EQ(coluna(9001, "DATA_PROTESTO"), QStringLiteral("06/04/2026"));
    EXPECT_EQ(coluna(9003, "DATA_PROTESTO"), QString());
    EXPECT_EQ(coluna(9001, "VENCIMENTO_JULIANO"), QStringLiteral("0916"));
    EXPECT_EQ(coluna(9003, "VALOR_DESCONTO"), QStringLiteral("157,79"));
    EXPECT_EQ(coluna(9001, "VALOR_MULTA"), QStringLiteral("48,2"));
    EXPECT_EQ(coluna(9002, "PARCELA"), QStringLiteral("002"));
    EXPECT_EQ(coluna(9001, "CODIGO_CEDENTE"), QString());        // numbered by bank: the bank's own code
    EXPECT_EQ(coluna(9003, "CODIGO_CEDENTE"), QStringLiteral("0088120"));
    EXPECT_EQ(coluna(9003, "CODIGO_CEDENTE_FORMATADO"), QStringLiteral("0000881204"));
    EXPECT_EQ(coluna(9001, "CODIGO_EMPRESA_BANCO"), QStringLiteral("2745813"));
    EXPECT_EQ(coluna(9001, "CNPJ_CLIENTE"), QStringLiteral("73456128000138"));
    EXPECT_EQ(coluna(9001, "SITUACAO_APROVACAO"), QStringLiteral("A"));
    EXPECT_EQ(coluna(9001, "COBRANCA_REGISTRADA"), QStringLiteral("1"));
    EXPECT_EQ(coluna(9001, "TIPO_IDENTIFICADOR_BOLETO"), QStringLiteral("4"));
    // Bank 756 prints the instalment "001" in the laser text only.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_fin.titulo_receber SET codigo_banco = 756 WHERE sequencial_titulo_receber = 9002"));
    linhas(form->sql_boleto_laser);
    EXPECT_EQ(coluna(9002, "PARCELA"), QStringLiteral("001"));
    linhas(form->sql_boleto_avulso);
    EXPECT_EQ(coluna(9002, "PARCELA"), QStringLiteral("002"));
}

// Value option 2: the due date is the base date and the value the server's updated one.
TEST_F(SelecaoBoletos, ValorAtualizado) {
    linhas(form->sql_boleto_laser, 2, QDate(2026, 4, 11));
    // 9001: 2,410.20 due 01/04/2026, fine 2 % and 0.05 a day for 10 days.
    EXPECT_EQ(data(9001, "DATA_VENCIMENTO"), QDate(2026, 4, 11));
    EXPECT_EQ(coluna(9001, "DATA_EMISSAO").left(10), QStringLiteral("02/03/2026"));
    EXPECT_EQ(coluna(9001, "VALOR"), QStringLiteral("2458,9"));
    linhas(form->sql_boleto_laser, 0);
    EXPECT_EQ(coluna(9001, "VALOR"), QStringLiteral("2410,2"));
    EXPECT_EQ(data(9001, "DATA_VENCIMENTO"), QDate(2026, 4, 1));
}

}  // namespace
