// The PALUN_MAT functions that statements call inside SQL, as the screens write them: the
// embedded engine runs them in the client, PostgreSQL as the server's own functions; the same
// rows give the same answers, of the same kind, and the same refusals on both.
#include "tests/support/Errors.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/DateTime.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Connection.h"
#include "server/Registry.h"

#include <gtest/gtest.h>

namespace {

using testing_support::databaseError;

// A result as the cases write it: a number in its shortest form, a text in quotes, <null>.
std::string mostra(const core::Variant& v) {
    // Null is tested before the type, so that a null carrying a numeric type is not written as 0.
    if (core::VarIsNull(v)) return "<null>";
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong:
        // The engines may return the same number as an integer or as a double; going through
        // double with 15 significant digits makes 23 and 23.0 both read "23", and 10620 / 130 read
        // "81.6923076923077". Text is quoted below, so the CFOP '1202' cannot pass for the number
        // 1202.
        return QString::number(v.toDouble(), 'g', 15).toStdString();
    default: return "'" + core::VarToStr(v).toStdString() + "'";
    }
}

// A database of the test's engine and a session on it.
struct Banco {
    // The order of these two members matters: the session is opened from the database while the
    // struct is being initialised, and is closed before the database goes away.
    testing_support::TestDatabase tdb;
    std::unique_ptr<db::Connection> c = tdb.connect();
    // The statements hold accented letters in the source, so they are read as UTF-8; a Latin-1
    // reading would store and compare garbled names.
    void sql(const char* s, const QList<db::Variant>& v = {}) const { db::execSql(*c, QString::fromUtf8(s), v); }
};

// One statement with the answer expected of it. The values are bound in the order in which the
// placeholders first appear, named ones included, and a placeholder written twice takes a single
// value, as in the case that adds F_BASE_ICMS(:1) and F_ALIQUOTA_ICMS(:1).
struct Caso {
    const char* nome;
    const char* sql;
    QList<db::Variant> valores;
    const char* esperado;  // as mostra() writes it
};

// Suppliers, materials and their units, warehouses and stock, natures of operation, invoices with
// items, purchase orders delivered on them.
void cadastros(const Banco& m) {
    // Company 901 in SP owns the entry notes, so its state decides whether a freight counts as
    // interstate, and its cgc and registration appear in the access keys and in BUSCA_INSCRICAO.
    m.sql("INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, uf, cgc, inscricao_estadual) "
          "VALUES (901, 'Frigorífico Paulista', 'SP', '12345678000190', '110.042.490.114')");
    // The state is stored in lower case on purpose: the exit note's key must still begin with 41,
    // the code of PR.
    m.sql("INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, uf, cgc) VALUES (902, 'Frigorífico Paranaense', 'pr', "
          "'98765432000110')");
    m.sql("INSERT INTO palun_ven.entidade (id_entidade, nome) VALUES (9000, 'Fornecedores')");
    // Blocked and 'A' at once: the expected 'B' shows that the block outweighs the stored
    // situation. The next supplier leaves the block null, which must count as not blocked.
    m.sql("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, uf, bloqueado, situacao) "
          "VALUES (9001, 9000, 'Bloqueado', 'SP', 1, 'A')");
    m.sql("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, uf, situacao) "
          "VALUES (9002, 9000, 'Mineiro', 'MG', 'I')");
    m.sql("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, uf, bloqueado, situacao) "
          "VALUES (9003, 9000, 'Paulista', 'SP', 0, 'A')");
    m.sql("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida) VALUES (9101, 'Carne', 'KG')");
    // Only this material has a group. Through order 9601 it is what makes VERIFICANOTAREFERENCIADA
    // answer 2 for invoice 9501.
    m.sql("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, codigo_grupo) VALUES (9102, 'Caixa', 'UN', 5)");
    // Factors convert into the material's own unit: 4 CX x 25.5 = 102 KG here, and 2.5 PC x 12 =
    // 30 UN for the next material.
    m.sql("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9101, 'CX', 25.5)");
    m.sql("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9102, 'PC', 12)");
    m.sql("INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES (951, 'Câmara 1', 901)");
    // A warehouse without a company is shared, so its stock enters the average cost of 901 and of
    // 902 alike.
    m.sql("INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome) VALUES (952, 'Geral')");
    m.sql("INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES (953, 'Curitiba', 902)");
    m.sql("INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES (954, 'Desativado', 901)");
    const char* estoque = "INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, quantidade, custo_medio, ativo) "
                          "VALUES (:1, :2, :3, :4, :5)";
    // The average is weighted by quantity. For company 901 it is (10 x 20 + 30 x 24) / 40 = 23;
    // for 902 it is (30 x 24 + 100 x 99) / 130 = 81.69.
    m.sql(estoque, {9101, 951, 10, 20, 1});
    m.sql(estoque, {9101, 952, 30, 24, 1});
    m.sql(estoque, {9101, 953, 100, 99, 1});
    // Inactive stock must stay out. Counted in, these 50 at a cost of 1 would pull company 901
    // down from 23 to about 10.78.
    m.sql(estoque, {9101, 954, 50, 1, 0});
    // This nature has both a name and a description, and the expected text uses the name. The next
    // one has no name, so its description is used, with the surrounding blanks trimmed.
    m.sql("INSERT INTO palun_mat.natureza_operacao (codigo_natureza_operacao, tipo_natureza, nome, descricao, cfop) "
          "VALUES (9201, 'E', 'Compra para industrialização', 'Compra', '1101')");
    m.sql("INSERT INTO palun_mat.natureza_operacao (codigo_natureza_operacao, tipo_natureza, descricao, cfop) "
          "VALUES (9202, 'E', ' Devolução de venda ', '1202')");
    // The model's key is looked up by its code, 57, so the test does not depend on how the table
    // numbers its rows. If no such row existed, the INSERT ... SELECT would add no category and
    // raise no error, and the freight cases would fail later.
    m.sql("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, frete, id_modelo_documento_efd) "
          "SELECT 9301, 'Frete', 1, id_modelo_documento_efd FROM palun_fis.modelo_documento_efd WHERE codigo = '57'");
    // No document model is given here, and the key of a note in this category carries 55.
    m.sql("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, frete) VALUES (9302, 'Compra', 0)");
    // Freight from a supplier in MG to a company in SP, so CALCULA_DIFAL_CTE answers 1. The series
    // 'A1' becomes 001 in the access key, and 9701 is the id by which BUSCA_INSCRICAO finds this
    // note's company.
    m.sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, sequencial_categoria_entrada, "
          "nota_entrada, serie, data_emissao, id_nota_fiscal) VALUES (9501, 901, 9002, 9301, 8801, 'A1', :1, 9701)",
          {QVariant::fromValue(core::TDateTime::fromParts(2026, 3, 15, 10, 30, 0, 0))});
    // Same freight category, but supplier and company are both in SP: the state alone turns the
    // answer to 0.
    m.sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, sequencial_categoria_entrada, "
          "nota_entrada) VALUES (9502, 901, 9003, 9301, 8802)");
    // The opposite variation: the supplier is in another state but the category is not freight, so
    // the answer is again 0. Having no items, this note also serves the cases for empty sums and
    // texts, and having no date or series, the one for the key's defaults.
    m.sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, sequencial_categoria_entrada, "
          "nota_entrada) VALUES (9503, 901, 9002, 9302, 12)");
    // The note has no number, which makes a request for its access key an error rather than a
    // null.
    m.sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa) VALUES (9504, 901)");
    const char* item =
        "INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_unidade_medida, "
        "valor_mercadoria, despesas_acessorias, valor_frete, valor_icms_st, valor_icms_st_retido, codigo_natureza_operacao, "
        "base_calculo_icms, valor_icms_nfe, valor_ipi_nfe, icms) VALUES (:1, 9501, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12, :13)";
    const db::Variant nulo;
    // The first item has no nature of operation, so NATUREZA_DEVOLUCAO has to pass over it and
    // take 9202 from the next one. Its null amounts must not turn the invoice's sums into null.
    m.sql(item, {95010, 9102, QStringLiteral("PC"), 80, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo});
    // With the item after it this gives the expected totals: base 1000 + 500 = 1500, ICMS 120 + 90
    // = 210, IPI 50 with a null counted as nothing, and 18 as the highest rate.
    m.sql(item, {95011, 9101, QStringLiteral("CX"), 1000, 10, 20, 0, 5, 9202, 1000, 120, 50, 12});
    m.sql(item, {95012, 9101, QStringLiteral("CX"), 500, nulo, nulo, 7, 3, 9201, 500, 90, nulo, 18});
    // This repeats nature 9202, which must appear once in the joined operation names. Material
    // 9102 now totals 80 + 200 = 280 on the invoice.
    m.sql(item, {95013, 9102, QStringLiteral("PC"), 200, nulo, nulo, nulo, nulo, 9202, nulo, nulo, nulo, 7.5});
    // The routines do not agree on argument order: F_EMPENHO_SOLICITACAO and
    // CONCATENA_FORMA_PAGAMENTO take number then year, TIPO_ALCADA and SEQUENCIAL_ALCADA take year
    // then number. Swapped values would find no order.
    m.sql("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra, "
          "codigo_empenho, tipo_alcada, sequencial_alcada) VALUES (9601, 901, 2026, 77, 4455, 'E', 3)");
    m.sql("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, numero_ordem_compra) "
          "VALUES (9602, 901, 2025, 12)");
    const char* entregue = "INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada, "
                           "ano_ordem_compra, numero_ordem_compra) VALUES (:1, 9501, :2, :3)";
    // This delivery has neither year nor number, and no order 9603 is stored, so the joined text
    // falls back to the bare key. It is inserted first yet expected last, after 2025/12 and
    // 2026/77, so insertion order cannot produce the answer.
    m.sql(entregue, {9603, nulo, nulo});
    m.sql(entregue, {9601, 2026, 77});
    m.sql(entregue, {9602, 2025, 12});
    const char* parcela = "INSERT INTO palun_mat.ordem_compra_forma_pagamento (numero_ordem_compra, ano_ordem_compra, parcela, dias) "
                          "VALUES (77, 2026, :1, :2)";
    m.sql(parcela, {2, 60});
    m.sql(parcela, {1, 30});
    m.sql(parcela, {3, 90});
    m.sql("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, codigo_material) VALUES (9601, 9102)");
    m.sql("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada) VALUES (9602, 9502)");
    m.sql("INSERT INTO palun_mat.nota_entrada_documentos (id_nota_entrada_documentos, sequencial_nota_entrada, nota_entrada_relacionada) "
          "VALUES (1, 9502, 9501)");
    // The number, series and date differ from those of the entry notes, and so does the company,
    // so a key built from the wrong table or company would not match.
    m.sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, data_emissao) "
          "VALUES (9801, 902, 123, '2', :1)",
          {QVariant::fromValue(core::TDateTime::fromParts(2025, 12, 1, 0, 0, 0, 0))});
}

void confere(db::Connection& c, const Caso& caso) {
    SCOPED_TRACE(caso.nome);
    try {
        // The left side is a std::string, so the comparison with the expected literal is by
        // content and not by pointer.
        EXPECT_EQ(mostra(db::selectValue(c, QString::fromUtf8(caso.sql), caso.valores)), caso.esperado);
    } catch (const core::Exception& e) {
        // An exception becomes a failure of this case alone, so the remaining cases of the table
        // still run.
        ADD_FAILURE() << e.Message().toStdString();
    }
}

TEST(FuncoesPalunMat, AnswerAsTheScreensReadThem) {
    Banco m;
    cadastros(m);
    // An untyped null, as a screen would bind for an empty field.
    const db::Variant nulo;
    // The discount share falls on the merchandise value alone: 150 x 1500 / 1700 = 132.35, and
    // 1535 - 132.35 = 1402.65. For material 9102 it is 17.8 x 280 / 1780 = 2.8, leaving 277.2,
    // which is divided by 1 because the quantity is null. A products total of 0 means no share,
    // not a division by zero.
    const Caso casos[] = {
        // suppliers
        {"blocked supplier", "SELECT PALUN_MAT.SITUACAO_FORNECEDOR(:1) FROM DUAL", {9001}, "'B'"},
        {"inactive supplier", "SELECT PALUN_MAT.SITUACAO_FORNECEDOR(:1) FROM DUAL", {9002}, "'I'"},
        {"active supplier", "SELECT PALUN_MAT.SITUACAO_FORNECEDOR(:1) FROM DUAL", {9003}, "'A'"},
        {"unknown supplier", "SELECT PALUN_MAT.SITUACAO_FORNECEDOR(:1) FROM DUAL", {9999}, "<null>"},
        {"supplier of a row, as the payable title reads it",
         "SELECT PALUN_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) FROM palun_mat.fornecedor WHERE codigo_fornecedor = 9001", {}, "'B'"},
        // average cost
        {"cost over the company's and the shared warehouses", "SELECT PALUN_MAT.CUSTO_MEDIO(:1, SYSDATE, :2) FROM DUAL", {9101, 901},
         "23"},
        {"cost in another company", "SELECT PALUN_MAT.CUSTO_MEDIO(:1, SYSDATE, :2) FROM DUAL", {9101, 902}, "81.6923076923077"},
        {"cost without stock", "SELECT PALUN_MAT.CUSTO_MEDIO(:1, SYSDATE, :2) FROM DUAL", {9102, 901}, "0"},
        {"cost without company", "SELECT PALUN_MAT.CUSTO_MEDIO(:1, SYSDATE, :2) FROM DUAL", {9101, nulo}, "0"},
        {"cost per item, as the items list reads it",
         "SELECT SUM(PALUN_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, SYSDATE, N.CODIGO_EMPRESA)) FROM PALUN_MAT.ITEM_ENTRADA I, "
         "PALUN_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND N.SEQUENCIAL_NOTA_ENTRADA = 9501",
         {}, "46"},
        // value net of the header discount
        {"value with a discount share", "SELECT PALUN_MAT.CALCULA_VALOR_UNITARIO(:1, :2, :3, :4) FROM DUAL", {9501, 9101, 150.0, 1700.0},
         "1402.64705882353"},
        {"value without a products total", "SELECT PALUN_MAT.CALCULA_VALOR_UNITARIO(:1, :2, :3, :4) FROM DUAL", {9501, 9101, 150.0, 0},
         "1535"},
        {"value of a material not on the invoice", "SELECT PALUN_MAT.CALCULA_VALOR_UNITARIO(:1, :2, :3, :4) FROM DUAL",
         {9501, 9999, nulo, nulo}, "0"},
        {"unit value per item, as the recalculation reads it",
         "SELECT PALUN_MAT.CALCULA_VALOR_UNITARIO(I.SEQUENCIAL_NOTA_ENTRADA,I.CODIGO_MATERIAL,:DESCONTO_NOTA, :TOTAL_PRODUTOS) / "
         "DECODE(NVL(I.QUANTIDADE_UND,0),0,1,I.QUANTIDADE_UND) VALOR_UNITARIO_CORRIGIDO FROM PALUN_MAT.ITEM_ENTRADA I "
         "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND I.SEQUENCIAL_ITEM_ENTRADA = 95013",
         {17.8, 1780.0, 9501}, "277.2"},
        // units and conversions
        {"factor of the material's own unit", "SELECT PALUN_MAT.F_FATOR_CONVERSAO_COMPRA(:1, :2) FROM DUAL", {9101, QStringLiteral("kg")},
         "1"},
        {"factor of a converted unit", "SELECT PALUN_MAT.F_FATOR_CONVERSAO_COMPRA(:1, :2) FROM DUAL", {9101, QStringLiteral("cx")},
         "25.5"},
        {"quantity in a converted unit",
         "SELECT PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:MATERIAL,:QUANTIDADE,:UNIDADE) FROM DUAL",
         {9101, 4, QStringLiteral("CX")}, "102"},
        {"quantity with decimals", "SELECT PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:1, :2, :3) FROM DUAL",
         {9102, 2.5, QStringLiteral("pc")}, "30"},
        {"quantity in the own unit", "SELECT PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:1, :2, :3) FROM DUAL",
         {9101, 4.25, QStringLiteral("KG")}, "4.25"},
        {"quantity in an unknown unit", "SELECT PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:1, :2, :3) FROM DUAL",
         {9101, 4, QStringLiteral("LT")}, "0"},
        {"quantity of nothing", "SELECT PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:1, :2, :3) FROM DUAL",
         {9101, nulo, QStringLiteral("CX")}, "0"},
        {"quantity of an unknown material", "SELECT PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:1, :2, :3) FROM DUAL",
         {9999, 4, QStringLiteral("KG")}, "0"},
        {"unit already on the invoice", "SELECT PALUN_MAT.F_UNIDADE_COMPRA(:1, :2) FROM DUAL", {9501, 9101}, "'CX'"},
        {"the material's own unit", "SELECT PALUN_MAT.F_UNIDADE_COMPRA(:1, :2) FROM DUAL", {9502, 9101}, "'KG'"},
        {"unit of an unknown material", "SELECT PALUN_MAT.F_UNIDADE_COMPRA(:1, :2) FROM DUAL", {9501, 9999}, "<null>"},
        {"unit with the keys as text", "SELECT PALUN_MAT.F_UNIDADE_COMPRA(:1, :2) FROM DUAL", {QStringLiteral("9501"), QStringLiteral("9102")},
         "'PC'"},
        // the printed invoice
        {"nature of the first item that has one", "SELECT PALUN_MAT.NATUREZA_DEVOLUCAO(:1) FROM DUAL", {9501}, "9202"},
        {"its CFOP",
         "SELECT PALUN_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) FROM PALUN_MAT.NOTA_ENTRADA NE WHERE NE.SEQUENCIAL_NOTA_ENTRADA = 9501",
         {}, "'1202'"},
        {"no nature without items", "SELECT PALUN_MAT.F_NATUREZA_OPERACAO(:1) FROM DUAL", {9503}, "<null>"},
        {"ICMS base", "SELECT PALUN_MAT.F_BASE_ICMS(:1) FROM DUAL", {9501}, "1500"},
        {"ICMS", "SELECT PALUN_MAT.F_VALOR_ICMS(:1) FROM DUAL", {9501}, "210"},
        {"IPI", "SELECT PALUN_MAT.F_VALOR_IPI(:1) FROM DUAL", {9501}, "50"},
        {"highest ICMS rate", "SELECT PALUN_MAT.F_ALIQUOTA_ICMS(:1) FROM DUAL", {9501}, "18"},
        {"sums without items", "SELECT PALUN_MAT.F_BASE_ICMS(:1) + PALUN_MAT.F_ALIQUOTA_ICMS(:1) FROM DUAL", {9503}, "0"},
        {"operation names", "SELECT PALUN_MAT.CONCATENA_CFOP_ENTRADA(:1) FROM DUAL", {9501},
         "'Devolução de venda/Compra para industrialização'"},
        {"no operation names", "SELECT PALUN_MAT.CONCATENA_CFOP_ENTRADA(:1) FROM DUAL", {9503}, "<null>"},
        // purchase orders
        {"budget line of an order", "SELECT PALUN_MAT.F_EMPENHO_SOLICITACAO(:1, :2) FROM DUAL", {77, 2026}, "4455"},
        {"order without budget line", "SELECT PALUN_MAT.F_EMPENHO_SOLICITACAO(:1, :2) FROM DUAL", {12, 2025}, "<null>"},
        {"approval kind", "SELECT PALUN_MAT.TIPO_ALCADA(:1, :2) FROM DUAL", {2026, 77}, "'E'"},
        {"approval level", "SELECT PALUN_MAT.SEQUENCIAL_ALCADA(:1, :2) FROM DUAL", {2026, 77}, "3"},
        {"orders delivered on the invoice",
         "SELECT PALUN_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA) FROM PALUN_MAT.NOTA_ENTRADA N "
         "WHERE N.SEQUENCIAL_NOTA_ENTRADA = 9501",
         {}, "'2025/12, 2026/77, 9603'"},
        {"no orders delivered", "SELECT PALUN_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(:1) FROM DUAL", {9503}, "<null>"},
        {"instalments",
         "SELECT PALUN_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA) "
         "FROM PALUN_MAT.ORDEM_COMPRA O WHERE O.SEQUENCIAL_ORDEM_COMPRA = 9601",
         {}, "'30/60/90 DIAS'"},
        {"no instalments", "SELECT PALUN_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(:1, :2) FROM DUAL", {12, 2025}, "<null>"},
        {"referred invoices", "SELECT PALUN_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:1) FROM DUAL", {9502}, "1"},
        {"materials of a group", "SELECT PALUN_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:1) FROM DUAL", {9501}, "2"},
        {"neither", "SELECT PALUN_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:1) FROM DUAL", {9503}, "0"},
        // the rate difference
        {"freight from another state", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:SEQUENCIAL_NOTA_ENTRADA) FROM DUAL", {9501},
         "1"},
        {"freight from the same state", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:1) FROM DUAL", {9502}, "0"},
        {"no freight category", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:1) FROM DUAL", {9503}, "0"},
        {"unknown invoice", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:1) FROM DUAL", {9999}, "0"},
        {"single base", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6, :7) FROM DUAL",
         {QStringLiteral("U"), 1000, 6, 12, 18, 0, 0}, "1000"},
        {"double base", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6, :7) FROM DUAL",
         {QStringLiteral(" d "), 1000, 6, 12, 18, 0, 0}, "1073.17"},
        {"no form: single base, half a cent up",
         "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6, :7) FROM DUAL",
         {nulo, 250.555, 6, 12, 18, 0, 0}, "250.56"},
        {"typed base", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6, :7) FROM DUAL",
         {QStringLiteral("D"), 1000, 6, 12, 18, 1, 987.654}, "987.65"},
        {"internal rate of 100%", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6, :7) FROM DUAL",
         {QStringLiteral("D"), 1000, 6, 12, 100, 0, 0}, "1000"},
        {"single-base value", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6) FROM DUAL",
         {QStringLiteral("u"), 1000, 1000, 6, 18, 12}, "60"},
        {"double-base value", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6) FROM DUAL",
         {QStringLiteral("D"), 1000, 1073.17, 6, 18, 12}, "73.17"},
        {"never below zero", "SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6) FROM DUAL",
         {QStringLiteral("D"), 1000, 500, 6, 18, 12}, "0"},
        // the company's registration
        {"registration of the NF-e record's company", "SELECT PALUN_MAT.PKG_NOTA_ENTRADA.BUSCA_INSCRICAO(:1) FROM DUAL", {9701},
         "'110.042.490.114'"},
        {"no NF-e record", "SELECT PALUN_MAT.PKG_NOTA_ENTRADA.BUSCA_INSCRICAO(:1) FROM DUAL", {9799}, "<null>"},
    };
    // For the rate difference, the double base is 1000 x (1 - 0.12) / (1 - 0.18) = 1073.17, and
    // its value is 1073.17 x 18% - 1000 x 12% = 73.17. On a base of 500 that would be 90 - 120, so
    // it is held at 0. An internal rate of 100% would make the divisor zero, and the value comes
    // back unchanged. The base function takes 12 before 18, the value function 18 before 12.
    for (const Caso& caso : casos) confere(*m.c, caso);
}

TEST(FuncoesPalunMat, RefuseWithTheCodeAndTextTheFrameShows) {
    Banco m;
    cadastros(m);
    // The text is compared whole, ORA- prefix included, because it is part of what the caller
    // receives.
    struct Recusa {
        const char* sql;
        QList<db::Variant> valores;
        const char* mensagem;
    };
    // The texts quote the normalised input: "xx" comes back as XX and " z " as Z. A null kind
    // leaves nothing after the colon. An unknown material or unit is refused here, while
    // QUANTIDADE_CONVERTIDA answers 0 for the same input, so the two are not interchangeable.
    const Recusa recusas[] = {
        {"SELECT PALUN_MAT.F_FATOR_CONVERSAO_COMPRA(:1, :2) FROM DUAL", {9101, QStringLiteral("LT")},
         "ORA-20001: A unidade LT não tem conversão cadastrada para o material 9101."},
        {"SELECT PALUN_MAT.F_FATOR_CONVERSAO_COMPRA(:1, :2) FROM DUAL", {9999, QStringLiteral("KG")},
         "ORA-20001: A unidade KG não tem conversão cadastrada para o material 9999."},
        {"SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6, :7) FROM DUAL",
         {QStringLiteral("x"), 1000, 6, 12, 18, 0, 0}, "ORA-20001: Forma de cálculo do DIFAL inválida: X"},
        {"SELECT PALUN_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(:1, :2, :3, :4, :5, :6) FROM DUAL",
         {QStringLiteral(" z "), 1000, 1000, 6, 18, 12}, "ORA-20001: Forma de cálculo do DIFAL inválida: Z"},
        {"SELECT PALUN_MAT.GERAR_NUMERO_NFE(:1, :2) FROM DUAL", {901, QStringLiteral("xx")}, "ORA-20001: Tipo de nota inválido: XX"},
        {"SELECT PALUN_MAT.GERAR_NUMERO_NFE(:1, :2) FROM DUAL", {901, db::Variant()}, "ORA-20001: Tipo de nota inválido: "},
    };
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.sql);
        // The helper hands back the exception the statement raised, so that code and text can be
        // checked separately on one and the same error.
        const core::EDatabaseError e = databaseError([&] { db::selectValue(*m.c, QString::fromUtf8(r.sql), r.valores); });
        EXPECT_EQ(e.ErrorCode(), 20001);
        EXPECT_EQ(e.Message().toStdString(), r.mensagem);
    }
}

// On the server the state's code comes from PALUN.CODIGO_UF_IBGE.
TEST(FuncoesPalunMat, AccessKeysOfEntryAndExitNotes) {
    Banco m;
    // The catalogue is asked before any rows are inserted. The lookup matters on PostgreSQL only;
    // the embedded engine goes straight on to the cases.
    if (testing_support::onPostgres() &&
        db::selectValue(*m.c, QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace s "
                                             "ON s.oid = p.pronamespace WHERE s.nspname = 'palun' AND p.proname = 'codigo_uf_ibge'"))
                .toInt() == 0)
        GTEST_SKIP() << "PALUN.CODIGO_UF_IBGE is not on the server yet";
    cadastros(m);
    // The first key reads as state 35, year and month 2603, the 14 digits of the cgc, model 57,
    // series 001, number 000008801, a 1, code 00009501 and check digit 9. Weighting the first 43
    // digits by 2 to 9 from the right gives 596; 596 mod 11 is 2, and 11 - 2 = 9. Without a date
    // the year and month become 9912, and without a series it becomes 001.
    const Caso casos[] = {
        {"entry note of a freight category (model 57)", "SELECT PALUN_MAT.CHAVE_ACESSO_NFE(:1, :2) FROM DUAL", {9501, QStringLiteral("E")},
         "'35260312345678000190570010000088011000095019'"},
        {"entry note without date or series", "SELECT PALUN_MAT.CHAVE_ACESSO_NFE(:1, :2) FROM DUAL", {9503, QStringLiteral("EG")},
         "'35991212345678000190550010000000121000095033'"},
        {"exit note", "SELECT PALUN_MAT.CHAVE_ACESSO_NFE(:1, :2) FROM DUAL", {9801, QStringLiteral("s")},
         "'41251298765432000110550020000001231000098011'"},
        {"unknown note", "SELECT PALUN_MAT.CHAVE_ACESSO_NFE(:1, :2) FROM DUAL", {9999, QStringLiteral("E")}, "<null>"},
        {"its check digit, as the NF-e record reads it",
         "SELECT SUBSTR(PALUN_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E'), 44, 1) FROM PALUN_MAT.NOTA_ENTRADA NE "
         "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = 9501",
         {}, "'9'"},
        {"a key's check digit from its first 43 digits", "SELECT PALUN_MAT.DIGITO_CHAVE(:1) FROM DUAL",
         {QStringLiteral("3527021122233300018155001000001635170001635")}, "'3'"},
        {"a digit of a 0 or 1 remainder is 0", "SELECT PALUN_MAT.DIGITO_CHAVE(:1) FROM DUAL",
         {QStringLiteral("3526121122233300018157001000000102110000104")}, "'0'"},
        {"no digits, no digit", "SELECT PALUN_MAT.DIGITO_CHAVE(NULL) FROM DUAL", {}, "<null>"},
    };
    for (const Caso& caso : casos) confere(*m.c, caso);
    // The code is never the note's own number nor a sequence the authority refuses: another, the
    // same each time the key is asked.
    m.sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, sequencial_categoria_entrada, "
          "nota_entrada) VALUES (9505, 901, 9002, 9302, 9505)");
    // The note's number, 13, differs from its sequential, so only the digit run 12345678 can be
    // the reason for replacing the code.
    m.sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, sequencial_categoria_entrada, "
          "nota_entrada) VALUES (12345678, 901, 9002, 9302, 13)");
    // Position 36 is where the code starts: 2 + 4 + 14 + 2 + 3 + 9 + 1 = 35 digits come before it.
    // Used directly, the first sequential would have given 00009505. The replacements are fixed
    // values because a key asked for twice must be the same key.
    const Caso codigos[] = {
        {"a sequential equal to the note's number", "SELECT SUBSTR(PALUN_MAT.CHAVE_ACESSO_NFE(:1, :2), 36, 8) FROM DUAL", {9505, QStringLiteral("E")},
         "'00080114'"},
        {"a sequential the authority refuses as code", "SELECT SUBSTR(PALUN_MAT.CHAVE_ACESSO_NFE(:1, :2), 36, 8) FROM DUAL",
         {12345678, QStringLiteral("E")}, "'86433325'"},
    };
    for (const Caso& caso : codigos) confere(*m.c, caso);
    const QString chave = db::selectValue(*m.c, QStringLiteral("SELECT PALUN_MAT.CHAVE_ACESSO_NFE(9505, 'E') FROM DUAL")).toString();
    // The check digit has to be computed after the code is replaced. Recomputing it with the
    // client's own function also shows that both sides agree on the rule.
    EXPECT_EQ(chave.right(1), QString(core::DigitoChaveAcesso(chave.left(43))));
    // A note without a number has no key.
    EXPECT_EQ(databaseError([&] { db::selectValue(*m.c, QStringLiteral("SELECT PALUN_MAT.CHAVE_ACESSO_NFE(9504, 'E') FROM DUAL")); })
                  .Message()
                  .toStdString(),
              "ORA-00600: '' não é um valor numérico válido");
}

// What the session set through the package, and only that session, reads it.
TEST(FuncoesPalunMat, TheSupplyMarkIsTheSessionsOwn) {
    Banco m;
    const QString get = QStringLiteral("SELECT PALUN_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL");
    // Before it is set, the mark is null and not 0, so a caller can tell an unset mark from one
    // set to zero.
    EXPECT_EQ(mostra(db::selectValue(*m.c, get)), "<null>");
    db::execSql(*m.c, QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO(:1); END;"), {1});
    EXPECT_EQ(mostra(db::selectValue(*m.c, get)), "1");
    // The screens may write the call with or without parentheses, and both forms must reach the
    // same function.
    EXPECT_EQ(mostra(db::selectValue(*m.c, QStringLiteral("SELECT PALUN_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO() FROM DUAL"))), "1");
    // A second session on the same database, opened while the first still holds 1, must see its
    // own unset mark.
    EXPECT_EQ(mostra(db::selectValue(*m.tdb.connect(), get)), "<null>");
}

// The kinds of own-issued numbers, each counted on from its own stored invoices.
TEST(FuncoesPalunMat, InvoiceNumbersCountPerKind) {
    Banco m;
    // The flags decide the kind: a return that is printed counts as DS, a rural producer's note as
    // NEP, and one that is only printed as NE.
    m.sql("INSERT INTO PALUN_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, DEVOLUCAO, IMPRIME_NOTA_DEVOLUCAO) "
          "VALUES (900, 'Devolução emitida', 1, 1)");
    m.sql("INSERT INTO PALUN_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, NFE_PRODUTOR_RURAL, "
          "IMPRIME_NOTA_DEVOLUCAO) VALUES (901, 'Produtor', 1, 1)");
    m.sql("INSERT INTO PALUN_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, IMPRIME_NOTA_DEVOLUCAO) "
          "VALUES (902, 'Entrada emitida', 1)");
    const char* nota = "INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, "
                       "NOTA_ENTRADA) VALUES (:1, 1, :2, :3)";
    // The three stored numbers lie far apart (41, 7 and 300), so a count that took the highest
    // number of another kind would show at once.
    m.sql(nota, {9001, 900, 41});
    m.sql(nota, {9002, 901, 7});
    m.sql(nota, {9003, 902, 300});
    const QString gerar = QStringLiteral("SELECT PALUN_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,:TIPO_NOTA) FROM DUAL");
    auto proximo = [&](const char* tipo) { return mostra(db::selectValue(*m.c, gerar, {1, QString::fromLatin1(tipo)})); };
    // The transaction is what makes each number taken. Outside one the function only proposes, and
    // the second NEP request below would answer 8 again.
    m.c->startTransaction();
    // The kind is accepted with blanks and in lower case, and has to be stored normalised, since
    // the list read at the end expects DS.
    EXPECT_EQ(proximo(" ds "), "42");
    EXPECT_EQ(proximo("NEP"), "8");
    // No invoice stores 8 yet: the 9 comes from the number handed out just before, under the same
    // kind written in other letters.
    EXPECT_EQ(proximo("nep"), "9");
    EXPECT_EQ(proximo("NE"), "301");
    m.c->commit();
    // The list is sorted within the aggregate, so the comparison does not depend on the order in
    // which the rows are read. It also shows that both NEP numbers were kept after the commit.
    const QString gerados = QStringLiteral("SELECT LISTAGG(TIPO_NOTA || '=' || NOTA_ENTRADA, ',') WITHIN GROUP (ORDER BY TIPO_NOTA, "
                                           "NOTA_ENTRADA) FROM PALUN_MAT.NUMERO_NFE_GERADO WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(mostra(db::selectValue(*m.c, gerados)), "'DS=42,NE=301,NEP=8,NEP=9'");
}

// The invoice's reception comparison, read with TABLE(...), with decimals in what came in.
TEST(FuncoesPalunMat, TheReceptionComparisonCountsDecimals) {
    Banco m;
    m.sql("INSERT INTO palun_ven.entidade (id_entidade, nome) VALUES (9000, 'Fornecedor')");
    m.sql("INSERT INTO palun_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social) VALUES (9001, 9000, 'Fornecedor')");
    // The 2 is the weight loss allowed, in percent, and returns as TOLERANCIA. Materials without
    // it are expected to show 0.
    m.sql("INSERT INTO palun_mat.material (codigo_material, nome, quebra_peso) VALUES (601, 'Carcaça', 2)");
    m.sql("INSERT INTO palun_mat.material (codigo_material, nome) VALUES (602, 'Dianteiro')");
    m.sql("INSERT INTO palun_mat.material (codigo_material, nome) VALUES (603, 'Caixa')");
    m.sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (701, 601, 'Carcaça')");
    m.sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (702, 602, 'Dianteiro')");
    m.sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (703, 603, 'Caixa')");
    // Product 702 is made a part of 701, so what is received of it counts towards material 601: 9
    // + 1 = 10 pieces and 930.5 + 40 = 970.5 kg. Material 602 therefore gets no row of its own.
    m.sql("INSERT INTO palun_ven.composicao (id_composicao, sequencial_produto_pai, sequencial_produto_filho) VALUES (1, 701, 702)");
    m.sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, codigo_fornecedor, codigo_empresa) "
          "VALUES (801, 4410, '1', 9001, 1)");
    // For an item in KG the quantity is the weight and the pieces are in quantidade_und. The UN
    // item that follows has its count in quantidade, and its weight is expected as 0.
    m.sql("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
          "codigo_unidade_medida, quantidade, quantidade_und) VALUES (811, 801, 601, 'KG', 1000, 10)");
    m.sql("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
          "codigo_unidade_medida, quantidade) VALUES (812, 801, 603, 'UN', 40)");
    // The reception has no key of the invoice. It carries the supplier's entity, the number 4410
    // and series '1', and these have to agree with the note and its supplier.
    m.sql("INSERT INTO palun_ven.recepcao_produto (id_recepcao_produto, id_entidade, numero_nota_entrada, serie) VALUES (901, 9000, 4410, '1')");
    const char* recebe = "INSERT INTO palun_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, "
                         "quantidade, peso) VALUES (:1, 901, :2, :3, :4)";
    m.sql(recebe, {1, 701, 9, 930.5});
    m.sql(recebe, {2, 702, 1, 40});
    m.sql(recebe, {3, 703, 38, 0});
    // An entry adjustment of 5 kg without pieces: it is taken off the received weight, and the
    // count stays at 10.
    m.sql("INSERT INTO palun_mat.conta_corrente_estoque_ajuste (id_ajuste, codigo_material, sequencial_nota_entrada, tipo_ajuste, "
          "quantidade, peso) VALUES (1, 601, 801, 'E', 0, 5)");

    auto st = m.c->prepare(QStringLiteral("SELECT * FROM TABLE(PALUN_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) PPL "
                                          "ORDER BY PPL.CODIGO_MATERIAL"));
    st->bind(0, 801);
    st->execute();
    // The columns are named here in a fixed order, so the test does not depend on the order in
    // which SELECT * returns them.
    const char* colunas[] = {"CODIGO_MATERIAL", "DESCRICAO_MATERIAL", "UNIDADE_ENTRADA", "TOLERANCIA",    "QTDE_NOTA",
                             "PESO_NOTA",       "QTDE_RECEPCAO",      "PESO_RECEPCAO",   "PESO_AJUSTE_ENTRADA",
                             "DIFERENCA_QTDE",  "DIFERENCA_PESO",     "DIFERENCA_AJUSTE_MANUAL"};
    std::vector<std::string> linhas;
    while (st->fetch()) {
        std::string l;
        for (const char* nome : colunas) {
            int i = 0;
            while (i < st->columnCount() && st->column(i).name != QLatin1String(nome)) ++i;
            // A column that is not in the result is written as "?", so the failed comparison names
            // it instead of reading a value out of range.
            l += (l.empty() ? "" : " ") + std::string(nome) + "=" + (i < st->columnCount() ? mostra(st->value(i)) : "?");
        }
        linhas.push_back(l);
    }
    // 970.5 - 5 against 1000 kg: 34.5 short, 20 of them within the 2%; two boxes short.
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "CODIGO_MATERIAL=601 DESCRICAO_MATERIAL='Carcaça' UNIDADE_ENTRADA='KG' TOLERANCIA=2 QTDE_NOTA=10 PESO_NOTA=1000 "
                          "QTDE_RECEPCAO=10 PESO_RECEPCAO=970.5 PESO_AJUSTE_ENTRADA=5 DIFERENCA_QTDE=0 DIFERENCA_PESO=-34.5 "
                          "DIFERENCA_AJUSTE_MANUAL=14.5",
                          "CODIGO_MATERIAL=603 DESCRICAO_MATERIAL='Caixa' UNIDADE_ENTRADA='UN' TOLERANCIA=0 QTDE_NOTA=40 PESO_NOTA=0 "
                          "QTDE_RECEPCAO=38 PESO_RECEPCAO=0 PESO_AJUSTE_ENTRADA=0 DIFERENCA_QTDE=-2 DIFERENCA_PESO=0 "
                          "DIFERENCA_AJUSTE_MANUAL=0"}));
}

// Each PALUN_MAT function the client registers has its function on the server, by the name the
// dialect gives it and with as many arguments.
TEST(FuncoesPalunMat, EveryFunctionOfTheSchemaIsOnTheServer) {
    // The skip comes before the database is made, so no test database is set up on the other
    // engine.
    if (!testing_support::onPostgres()) GTEST_SKIP() << "the server's own functions are PostgreSQL's";
    Banco m;
    // Counts the functions checked, for the lower bound at the end.
    int vistas = 0;
    for (const auto& f : server::Registry::instance().functions()) {
        if (f.name.section(QLatin1Char('.'), 0, 0) != QLatin1String("PALUN_MAT")) continue;
        SCOPED_TRACE(f.name.toStdString());
        ++vistas;
        // The schema is dropped and the remaining dots become two underscores, in lower case:
        // PALUN_MAT.PKG_NOTA_ENTRADA.BUSCA_INSCRICAO is looked up as
        // pkg_nota_entrada__busca_inscricao.
        const QString nome = f.name.section(QLatin1Char('.'), 1).replace(QLatin1Char('.'), QLatin1String("__")).toLower();
        // Exactly one match is required: 0 means that the name or the number of arguments differs,
        // and more than 1 that overloads with the same number of arguments exist.
        EXPECT_EQ(mostra(db::selectValue(*m.c,
                                         QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n "
                                                        "ON n.oid = p.pronamespace WHERE n.nspname = 'palun_mat' AND p.proname = :1 "
                                                        "AND p.pronargs = :2"),
                                         {nome, f.argCount})),
                  "1");
    }
    // Without a lower bound the test would pass with nothing checked if the registry were empty or
    // the schema filter matched no name. New functions may be added without touching it.
    EXPECT_GE(vistas, 26);
}

}  // namespace
