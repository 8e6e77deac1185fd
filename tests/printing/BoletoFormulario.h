/*
 * Prints a payment slip from made-up data: instead of letting the form select a real title, the
 * fixture replaces the text of its query with a SELECT of literals from dual. The row starts from
 * a full set of default columns, a test lays its own changes over it, and the merged map becomes
 * the SQL text. Around that row, the setup stores the agency, account, bank and parameter data
 * under the keys that the row refers to. A test stores any further data first and then opens the
 * row, after which the form is ready to be exercised.
 */
#pragma once
// The slip form on the demo database with one Bradesco account (9701, agency 1234-5, post 07)
// and its selection opened on one literal row: each test changes only the columns it is about.
#include "printing/slips/U_EdocImpressaoBoleto.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include <map>
#include <memory>

namespace testing_boletos {

using Colunas = std::map<QString, QString>;

// A title as the selection returns it (Bradesco, wallet 09, company 1); each case changes a few
// columns. Values are SQL literals.
inline Colunas linhaPadrao() {
    // Each value is pasted into the SELECT as it stands, so a string needs its own quotes inside
    // the C++ string and a missing value is the word NULL. Nothing is calculated here, and related
    // columns have to be changed together: 20/12/2026 is day 354 of a year ending in 6, hence
    // '3546'; a fine of 2 percent on 1520.37 gives 30.41; five days of DIAS_PROTESTO lead to
    // '25/12/2026'.
    return {
        {"SEQUENCIAL_TITULO_RECEBER", "97001"},
        {"CODIGO_BANCO", "237"},
        {"BANCO_CORRESPONDENTE", "NULL"},
        {"SEQ_CONTA_CORRESPONDENTE", "NULL"},
        {"SEQ_CONTA_CORRENTE_DEFAULT", "9701"},
        {"LOCAL_PAGAMENTO", "'PAGÁVEL PREFERENCIALMENTE NA REDE BRADESCO OU NO BRADESCO EXPRESSO, ATÉ O VENCIMENTO'"},
        {"CIDADE", "'Assis'"},
        {"LINHA_DIGITAVEL_RECIB_PAGADOR", "'1'"},
        {"DATA_VENCIMENTO", "TO_DATE('20/12/2026','DD/MM/YYYY')"},
        {"VENCIMENTO_JULIANO", "'3546'"},
        {"PARCELA", "'001'"},
        {"TIPO_IDENTIFICADOR_BOLETO", "4"},
        {"COBRANCA_REGISTRADA", "1"},
        {"NOME_CEDENTE", "NULL"},
        {"NOME_BENEFICIARIO", "'Beneficiário Final'"},
        {"IMPRIME_ENDERECO_CEDENTE", "0"},
        {"ENDERECO_CEDENTE", "'Rua das Palmeiras,100 - Centro - Assis - SP - CEP: 19800000'"},
        {"COMPLEMENTO_CEDENTE", "'19800000 Assis SP'"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "'00000000000000000'"},
        {"CODIGO_EMPRESA_BANCO", "'4455667'"},
        {"CODIGO_CEDENTE", "'12345'"},
        {"DIGITO_CEDENTE", "'6'"},
        {"CODIGO_CEDENTE_DAYCOVAL", "NULL"},
        {"DIGITO_CEDENTE_DAYCOVAL", "NULL"},
        {"OPERACAO_DAYCOVAL", "NULL"},
        {"CONTA_CORRENTE_DEFAULT", "'12345'"},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "'0'"},
        {"TIPO_CONTA", "'1'"},
        {"USO_BANCO_COBRANCA", "NULL"},
        {"IMPRIME_DIGITO_VERIFICADOR", "1"},
        {"CIP", "'000'"},
        {"NOSSO_NUMERO_REGRA_PADRAO", "1"},
        {"BOLETO_RESPONSABILIDADE", "NULL"},
        {"ACEITE_COBRANCA", "'N'"},
        {"CODIGO_CONVENIO_PAGAMENTO", "NULL"},
        {"DATA_EMISSAO", "TO_DATE('20/11/2026','DD/MM/YYYY')"},
        {"NUMERO_TITULO", "'880/1'"},
        {"CARTEIRA_IMPRESSAO", "NULL"},
        {"CARTEIRA", "'09'"},
        {"TIPO_COBRANCA_CARTEIRA", "0"},
        {"VALOR", "1520.37"},
        {"DATA_DESCONTO", "NULL"},
        {"VALOR_DESCONTO", "0"},
        {"DESCONTO", "0"},
        {"MORA_DIARIA", "0.5"},
        {"PERCENTUAL_MORA_DIARIA", "0.03"},
        {"ESPECIE_BOLETO", "'DM'"},
        {"MULTA", "2"},
        {"VALOR_MULTA", "30.41"},
        {"DIAS_PROTESTO", "5"},
        {"DATA_PROTESTO", "'25/12/2026'"},
        {"EMPRESA_LOCAL", "1"},
        {"CODIGO_CLIENTE_REPRESENTANTE", "'77/5'"},
        {"NOTA_SAIDA", "880"},
        {"NOME_CLIENTE", "'Açougue Bom Corte Ltda'"},
        {"TIPO_INSCRICAO", "'J'"},
        {"CNPJ_CLIENTE", "'12345678000195'"},
        {"ENDERECO", "'Av. Rui Barbosa, 45'"},
        {"CEP", "'19800100'"},
        {"BAIRRO", "'Vila Nova'"},
        {"UF", "'SP'"},
        {"DESCONTO_ABATIMENTO", "0"},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"SACADOR_AVALISTA", "NULL"},
        {"SACADOR_AVALISTA_CNPJ", "NULL"},
        {"NUMERO_DOCUMENTO_BOLETO", "'T'"},
        {"IMPRESSAO_VENCIMENTO_FAT", "'V'"},
        {"VALOR_MINIMO_BOLETO", "5"},
        {"NAO_EMITE_BOLETO_FATURAMENTO", "0"},
        {"TAXA_ADICIONAL", "0"},
        {"CODIGO_CEDENTE_FORMATADO", "'0000123456'"},
        {"ID_ESPECIE_COBRANCA", "97010"},
        {"NOSSO_NUMERO_INI", "1"},
        {"NOSSO_NUMERO_FIM", "99999"},
        {"PREFIXO_BOLETO", "NULL"},
        {"QUANTIDADE_RESTA_MSG", "100"},
        {"FLAG_MENSAGEM", "1"},
    };
}

class BoletoFormulario : public screen::ScreenTest {
protected:
    // The database has to exist before sql() can reach its connection, and the rows are stored
    // before the form is created, so the form never sees the database without them.
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // The agency goes in before the account, which refers to it through sequencial_agencia
        // 9701. The account's own key, also 9701, is the one SEQ_CONTA_CORRENTE_DEFAULT carries in
        // the default row. The statements are read as UTF-8 because some names have accents.
        for (const char* b : {"INSERT INTO palun_fin.banco (codigo_banco, nome) VALUES (741, 'Banco Ribeirão Preto')",
                              "INSERT INTO palun_fin.banco (codigo_banco, nome) VALUES (399, 'HSBC Bank Brasil')",
                              "INSERT INTO palun_fin.agencia (sequencial_agencia, codigo_banco, numero_agencia, digito_agencia, "
                              "nome, posto_agencia) VALUES (9701, 237, 1234, '5', 'Assis Centro', '07')",
                              "INSERT INTO palun_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, "
                              "numero_conta, digito_conta, nome) VALUES (9701, 9701, 1, '12345', '0', 'Cobrança')",
                              "UPDATE palun_ven.parametros SET desconto_abatimento_boleto = 1 WHERE codigo_empresa = 1",
                              "UPDATE palun_fin.banco SET observacao_boleto = NULL WHERE codigo_banco = 237"})
            sql(QString::fromUtf8(b));
        form.reset(ui::CreateForm<TF_eDocImpressaoBoleto>());
        form->NumeroBoletoTitulo = QStringLiteral("2");
    }
    // Undoes SetUp backwards: the form goes while its database is still there, and the base class
    // is torn down last.
    void TearDown() override {
        form.reset();
        banco.reset();
        screen::ScreenTest::TearDown();
    }

    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    // Touches account 9701 alone, so a test that points the row at another account gets no note
    // from here. The text is bound as a parameter and may contain quotes, unlike the literals
    // given to abre().
    void observacao(const QString& texto, int gerarPadrao = 0) {
        sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET utiliza_observacao_boleto = 1, observacao_boleto = :1, "
                           "gerar_obs_padrao_variaveis = :2 WHERE sequencial_conta_corrente = 9701"),
            {texto, gerarPadrao});
    }

    // Opens the selection on one literal row and the company's parameters.
    void abre(const Colunas& mudancas = {}) {
        Colunas c = linhaPadrao();
        // Overwrites a default or adds a column that was not there. A misspelt name therefore
        // raises no error here: the default keeps its value and the SELECT gains an extra column.
        for (const auto& [k, v] : mudancas) c[k] = v;
        QStringList partes;
        // Writes the literal followed by its alias, for example "1520.37 VALOR". The map is walked
        // in key order, so the columns come out alphabetically and not in the order of
        // linhaPadrao().
        for (const auto& [k, v] : c) partes << v + QLatin1Char(' ') + k;
        db::Query& q = form->Q_Impressao_Boleto_Laser;
        // Closing first lets a test call abre() again with other changes on the same form.
        q.Close();
        q.SQL().setText(QStringLiteral("SELECT ") + partes.join(QStringLiteral(", ")) + QStringLiteral(" FROM dual"));
        q.Open();
        form->AbreDadosEmpresa(1, 1);
    }

    // Declared before the form, so that even without TearDown the members are destroyed in the
    // right order, form first.
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_eDocImpressaoBoleto, screen::Liberador> form;
};

}  // namespace testing_boletos
