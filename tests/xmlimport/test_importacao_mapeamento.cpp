// Confirming the entry category on the import form, as a clerk does it: the supplier's lines
// mapped through the category's DE-PARA tables, or through the entry-tax rules, and the checks
// of the own codes on a line.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <array>

namespace {

using namespace testing_importacao;

// Types an entry category into the import form and compares what the form then holds: the grid
// columns of a six-line NF-e, the boxes left showing, the flags and the error texts. Supplier
// codes reach own codes by one of two paths, the category's tables or the entry-tax rules, and
// vImpostoEntradaAutomatico tells which is on. Tests that change settings or seed rules do so
// before abre(), since the form already has that flag and its rules button set once it is open.
// The errors list gathers what the clerk would be told, so a clean confirmation leaves it empty.
class MapeamentoImportacao : public CategoriaAlimentos {};

// Walks the path without tax rules. Supplier columns end in De and own codes in Para, and a
// supplier code with no mapping leaves its Para cell blank instead of raising an error.
TEST_F(MapeamentoImportacao, TheCategorysTablesMapEveryLine) {
    auto& f = abre();
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());
    // isHidden() reads the control's own hidden state and does not depend on its parents being on
    // screen, so these checks hold for nested boxes too.
    EXPECT_FALSE(f.lbPreenchimento->isHidden());
    confirma(f, QStringLiteral("700"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.lblCategoria->Caption(), QStringLiteral("Compra de alimentos"));
    EXPECT_TRUE(f.lbPreenchimento->isHidden());
    EXPECT_EQ(f.old_Categoria, 700);
    // The extra parentheses around the list are needed: the preprocessor does not group by braces,
    // and the commas would otherwise split it into several macro arguments.
    EXPECT_EQ(coluna(QStringLiteral("id_item")), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(coluna(QStringLiteral("ProdutoDe")), (QStringList{"1208", "1210", "1211", "1078", "1147", "1178"}));
    EXPECT_EQ(coluna(QStringLiteral("ProdutoPara")), (QStringList{"9101", "9102", "", "9104", "", ""}));
    EXPECT_EQ(coluna(QStringLiteral("DescricaoProdutoPara")),
              (QStringList{"Quinoa em grãos 100 g", "Quinoa com vegetais 100 g", "", "Granola tradicional", "", ""}));
    EXPECT_EQ(coluna(QStringLiteral("UnidadeMaterial")), (QStringList{"UN", "UN", "", "UN", "", ""}));
    EXPECT_EQ(coluna(QStringLiteral("UnidadeEstoque")), (QStringList{"UN", "UN", "", "KG", "", ""}));
    EXPECT_EQ(coluna(QStringLiteral("QuantidadeConvertida")), (QStringList{"6", "12", "", "3", "", ""}));
    EXPECT_EQ(coluna(QStringLiteral("CodigoAlmoxarifado")), (QStringList{"1", "1", "", "1", "", ""}));
    // QStringList(6, x) is six copies of x, so one comparison checks both the number of lines and
    // the value on each of them.
    EXPECT_EQ(coluna(QStringLiteral("CfopDe")), QStringList(6, QStringLiteral("6101")));
    EXPECT_EQ(coluna(QStringLiteral("CfopPara")), QStringList(6, QStringLiteral("2101")));
    EXPECT_EQ(coluna(QStringLiteral("IcmsDe")), QStringList(6, QStringLiteral("000")));
    EXPECT_EQ(coluna(QStringLiteral("IcmsPara")), QStringList(6, QStringLiteral("090")));
    EXPECT_EQ(coluna(QStringLiteral("AliquotaIcms")), QStringList(6, QStringLiteral("12")));
    // The ICMS base agrees with net value plus freight: 42,93 + 7,67 = 50,6 on the first line and
    // 55,9 + 9,99 = 65,89 on the fourth.
    EXPECT_EQ(coluna(QStringLiteral("BaseCalculoIcms")), (QStringList{"50,6", "101,2", "50,6", "65,89", "40,39", "38,6"}));
    EXPECT_EQ(coluna(QStringLiteral("IpiDe")), (QStringList{"53", "53", "53", "51", "53", "51"}));
    EXPECT_EQ(coluna(QStringLiteral("IpiPara")), (QStringList{"003", "003", "003", "", "003", ""}));
    // One code for PIS and COFINS; the mapped situation's default rates of the company.
    EXPECT_EQ(coluna(QStringLiteral("CofinsDe")), (QStringList{"01", "01", "01", "01", "06", "01"}));
    // Situation 01 maps to 50. The fifth line carries 06, which has no mapping, so its own code is
    // blank, its rates are 0 and its PIS and COFINS values are empty.
    EXPECT_EQ(coluna(QStringLiteral("CofinsPara")), (QStringList{"50", "50", "50", "50", "", "50"}));
    EXPECT_EQ(coluna(QStringLiteral("AliquotaPis")), (QStringList{"1,65", "1,65", "1,65", "1,65", "0", "1,65"}));
    EXPECT_EQ(coluna(QStringLiteral("AliquotaCofins")), (QStringList{"7,6", "7,6", "7,6", "7,6", "0", "7,6"}));
    // The values agree with rate times net value, freight left out: 42,93 x 1,65% = 0,708, shown
    // as 0,71, and 42,93 x 7,6% = 3,263, shown as 3,26.
    EXPECT_EQ(coluna(QStringLiteral("ValorPIS")), (QStringList{"0,71", "1,42", "0,71", "0,92", "", "0,54"}));
    EXPECT_EQ(coluna(QStringLiteral("ValorCofins")), (QStringList{"3,26", "6,53", "3,26", "4,25", "", "2,49"}));
    EXPECT_TRUE(f.permiteAlterarAliqPISCOFINS);
    // Freight is the line's share, not part of its net value.
    EXPECT_EQ(coluna(QStringLiteral("ValorFrete")), (QStringList{"7,67", "15,34", "7,67", "9,99", "6,12", "5,85"}));
    EXPECT_EQ(coluna(QStringLiteral("ProdutoValorLiquido")), (QStringList{"42,93", "85,86", "42,93", "55,9", "34,27", "32,75"}));
    EXPECT_FALSE(f.vImpostoEntradaAutomatico);
    EXPECT_TRUE(f.btnVisualizaRegrasImpostos->isHidden());
    EXPECT_FALSE(f.gbOrdemCompra->isHidden());
    screen::snapshot(&f, QStringLiteral("importacao-xml-nfe-mapeada"));

    // Confirming again, even with another category, keeps the lines built once.
    confirma(f, QStringLiteral("700"));
    // A second run that appended instead of keeping the lines would give 12 records here.
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 6);
    confirma(f, QStringLiteral("701"));
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 6);
    // The form takes over the new category number although the lines are not built again; they
    // still hold the 090 mapped under 700.
    EXPECT_EQ(core::VarToStr(f.SeqCategoriaEntrada), QStringLiteral("701"));
    EXPECT_EQ(coluna(QStringLiteral("IcmsPara")), QStringList(6, QStringLiteral("090")));
}

// Each case is a category with its own switches, confirmed on a fresh form. When switches compete,
// the animal purchase order wins: 713 hides the police report box and clears its flag, while 714
// hides the contract box but keeps contrato_despesa at 1.
TEST_F(MapeamentoImportacao, TheCategoryDecidesTheBoxesOnTheRight) {
    // The start date of 01/03/2026 falls before the entry date of 10/03/2026 that these forms
    // carry, as the missing-rule message further down shows.
    sql(QStringLiteral("UPDATE palun.config_palun SET inicio_nova_dev_financeira = :1"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 1))});
    const struct {
        int categoria;
        const char* colunas;  // switches set on the category
        bool boletim, regra, ordem, animais, contrato;
        int flags[3];  // solicita_boletim_ocorrencia, contrato_despesa, ordem_compra_animais
    } casos[] = {
        {700, nullptr, false, false, true, false, false, {0, 0, 0}},
        {710, "solicitar_boletim_ocorrencia = 1", true, true, false, false, false, {1, 0, 0}},
        {711, "contrato_despesa = 1", false, false, false, false, true, {0, 1, 0}},
        {712, "exige_ordem_compra_animais = 1", false, false, false, true, false, {0, 0, 1}},
        {713, "solicitar_boletim_ocorrencia = 1, exige_ordem_compra_animais = 1", false, false, false, true, false, {0, 0, 1}},
        {714, "contrato_despesa = 1, exige_ordem_compra_animais = 1", false, false, false, true, false, {0, 1, 1}},  // the flag stays
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.categoria);
        // A null colunas means the category already exists with its switches off, as 700 does; the
        // others are inserted here first.
        if (c.colunas) {
            sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (:1, 'C')"),
                {c.categoria});
            // Column names cannot be bound as parameters, so the SET list is put into the text by
            // arg() and the category number alone is bound.
            sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET %1 WHERE sequencial_categoria_entrada = :1")
                    .arg(QLatin1String(c.colunas)),
                {c.categoria});
        }
        auto& f = abre();
        confirma(f, QString::number(c.categoria));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(!f.gbBoletimOcorrencia->isHidden(), c.boletim);
        EXPECT_EQ(!f.GRB_RegraFinanceira->isHidden(), c.regra);
        EXPECT_EQ(!f.gbOrdemCompra->isHidden(), c.ordem);
        EXPECT_EQ(!f.gbOrdemCompraAnimais->isHidden(), c.animais);
        EXPECT_EQ(!f.gbContratoDespesas->isHidden(), c.contrato);
        // Comparing arrays checks the three flags at once, in the order given beside the flags
        // field of the case table.
        EXPECT_EQ((std::array{f.solicita_boletim_ocorrencia, f.contrato_despesa, f.ordem_compra_animais}),
                  (std::array{c.flags[0], c.flags[1], c.flags[2]}));
        if (c.categoria == 710) screen::snapshot(&f, QStringLiteral("importacao-xml-boletim"));
        // The next case opens its own form, so this one is freed first. The pointer outlives the
        // loop body and would dangle if it were not cleared.
        ui::Free(form);
        form = nullptr;
    }
}

// A refused category must leave no trace that blocks the next attempt: old_Categoria stays 0, no
// line is built, and typing 700 afterwards works as on a new form.
TEST_F(MapeamentoImportacao, AnUnknownCategoryBuildsNothingAndACorrectedOneDoes) {
    auto& f = abre();
    confirma(f, QStringLiteral("799"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Categoria de entrada não cadastrada")});
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());
    EXPECT_EQ(f.old_Categoria, 0);
    EXPECT_EQ(f.lblCategoria->Caption(), QString());
    // Messages pile up in errors, so the first refusal has to be removed before the second
    // confirmation can be checked for none.
    errors.clear();
    confirma(f, QStringLiteral("700"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 6);
}

// One rule per tax is seeded for category 701. The ICMS rule also names the route RJ to SP and
// operation 2101, which is where CfopPara comes from.
TEST_F(MapeamentoImportacao, TheEntryTaxRulesGiveTheOwnCodesAndTheirIds) {
    automaticas();
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, "
                       "uf_origem, uf_destino, codigo_natureza_operacao, codigo_situacao_tributaria, aliquota, aliquota_reducao, "
                       "formato_icms_st_retido) VALUES (501, 701, 'RJ', 'SP', 2101, '020', 7, 10, '2')"));
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, "
                       "codigo_situacao_tributaria, aliquota) VALUES (601, 701, '049', 0)"));
    sql(QStringLiteral("INSERT INTO palun_fis.parametro_imp_ent_piscofins (id_parametro_imp_ent_piscofins, "
                       "sequencial_categoria_entrada, codigo_situacao_tributaria, aliquota_pis, aliquota_cofins) "
                       "VALUES (701, 701, '50', 1.65, 7.6)"));
    auto& f = abre();
    // The flag is already on before a category is typed, which is why automaticas() has to come
    // before abre().
    EXPECT_TRUE(f.vImpostoEntradaAutomatico);
    EXPECT_FALSE(f.btnVisualizaRegrasImpostos->isHidden());
    confirma(f, QStringLiteral("701"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(f.RxMemoryData->RecordCount(), 6);
    EXPECT_EQ(coluna(QStringLiteral("id_parametro_imp_ent_ICMS")), QStringList(6, QStringLiteral("501")));
    EXPECT_EQ(coluna(QStringLiteral("id_parametro_imp_ent_IPI")), QStringList(6, QStringLiteral("601")));
    EXPECT_EQ(coluna(QStringLiteral("id_parametro_imp_ent_PISCOFINS")), QStringList(6, QStringLiteral("701")));
    EXPECT_EQ(coluna(QStringLiteral("CfopPara")), QStringList(6, QStringLiteral("2101")));
    EXPECT_EQ(coluna(QStringLiteral("IcmsPara")), QStringList(6, QStringLiteral("020")));
    // The rule's rate of 7 takes the place of the 12 that the table mapping shows for the same
    // document.
    EXPECT_EQ(coluna(QStringLiteral("AliquotaIcms")), QStringList(6, QStringLiteral("7")));
    EXPECT_EQ(coluna(QStringLiteral("ReducaoIcms")), QStringList(6, QStringLiteral("10")));
    EXPECT_EQ(coluna(QStringLiteral("FORMATO_ICMS_ST_RETIDO")), QStringList(6, QStringLiteral("2")));
    EXPECT_EQ(coluna(QStringLiteral("IpiPara")), QStringList(6, QStringLiteral("049")));
    EXPECT_EQ(coluna(QStringLiteral("CofinsPara")), QStringList(6, QStringLiteral("50")));
    EXPECT_EQ(coluna(QStringLiteral("AliquotaPis")), QStringList(6, QStringLiteral("1,65")));
    // The document's bases and values stay out of a line the rules fill.
    EXPECT_EQ(coluna(QStringLiteral("BaseCalculoIcms")), QStringList(6, QString()));
    EXPECT_EQ(coluna(QStringLiteral("ProdutoPara")), (QStringList{"9101", "9102", "", "9104", "", ""}));
    screen::snapshot(&f, QStringLiteral("importacao-xml-nfe-regras"));
}

// Category 702 has no ICMS rule. The first product already fails, and the single error for a
// six-line document shows that the mapping stops there instead of reporting line by line.
TEST_F(MapeamentoImportacao, AMissingRuleStopsTheMappingWithItsMessageAndLeavesNoLine) {
    automaticas();
    auto& f = abre();
    confirma(f, QStringLiteral("702"));
    // The message parts are separated by a carriage return alone, without a line feed, and the
    // comparison is exact.
    const QString CR = QStringLiteral("\r");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS: ") + CR +
                             QStringLiteral("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: ") + CR +
                             QStringLiteral(" Produto: 9101 - QUINOA 100G (2X50G)") + CR +
                             QStringLiteral(" Categoria: 702 - Compra sem regra") + CR + QStringLiteral(" UF Origem: RJ") + CR +
                             QStringLiteral(" UF Destino: SP") + CR + QStringLiteral(" Natureza: 0") + CR +
                             QStringLiteral(" Enquadramento: Nulo") + CR + QStringLiteral(" Data Entrada: 10/03/2026"));
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());
    EXPECT_EQ(f.old_Categoria, 0);
}

// The start day itself counts. With the start at 11/03/2026 a form dated the day before has the
// rules off, and changing the entry date to the 11th turns them on without reopening it.
TEST_F(MapeamentoImportacao, ADayBeforeTheStartKeepsTheRulesOff) {
    sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = :1"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, 11))});
    auto& f = abre();
    EXPECT_FALSE(f.vImpostoEntradaAutomatico);
    EXPECT_TRUE(f.btnVisualizaRegrasImpostos->isHidden());
    // The field already holds a date, so it is emptied before the eight digits are typed; leaving
    // it is what makes the form look at the rules again.
    f.edt_Data->setText({});
    screen::typeAndLeave(f.edt_Data, QStringLiteral("11032026"));
    EXPECT_TRUE(f.vImpostoEntradaAutomatico);
    EXPECT_FALSE(f.btnVisualizaRegrasImpostos->isHidden());
}

}  // namespace
