// The checks and handlers of a mapped line: the own CFOP against the operation, the factor,
// "% Redução", the own material, the warehouse, the search buttons and F3, and the CT-e line.
#include "tests/support/xmlimport/ImportacaoFixture.h"

#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"

namespace {

using namespace testing_importacao;

// What an assignment to a line field raised; "" when it passed.
QString falha(const std::function<void()>& f) {
    // Only core::Exception is turned into text; an exception outside that hierarchy goes through
    // and fails the test. A passing assignment and an exception with an empty message give the
    // same result, so callers compare against the full expected text.
    try {
        f();
    } catch (const core::Exception& e) {
        return e.Message();
    }
    return {};
}

// The tails of the three refusals. Each test puts " - O CFOP informado " and the own CFOP in front
// and compares the whole string, so a changed space or accent fails it. This one is expected where
// the own CFOP should start with 1, kFora where it should start with 2, kExportacao where it
// should start with 3.
const QString kDentro = QStringLiteral(
    " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização Dentro do Estado! Por favor, "
    "verifique!");
const QString kFora = QStringLiteral(
    " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização Fora do Estado! Por favor, "
    "verifique!");
const QString kExportacao = QStringLiteral(
    " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização em Exportação! Por favor, "
    "verifique!");

class LinhasImportacao : public CategoriaAlimentos {
protected:
    // Hands back the form with category 700 confirmed and the first line current, in the state the
    // tests edit from. The mapping errors are checked with EXPECT, since the fatal ASSERT macros
    // need a function that returns void.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& mapeada() {
        auto& f = abre();
        confirma(f, QStringLiteral("700"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        f.RxMemoryData->First();
        return f;
    }
    // The current line's CFOPs set as the code would, then checked.
    QString cfop(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, const QString& de, const QString& para) {
        // With Confere on, assigning a refused CfopPara raises at once, as the typed CFOP test
        // shows. It is off while the pair is written and posted, so that even a forbidden pair
        // reaches the line, and on again before validaCFOP() judges it.
        f.Confere = false;
        f.RxMemoryData->Edit();
        f.linha(QStringLiteral("CfopDe")).setAsString(de);
        f.linha(QStringLiteral("CfopPara")).setAsString(para);
        f.RxMemoryData->Post();
        f.Confere = true;
        return falha([&] { f.validaCFOP(); });
    }
};

TEST_F(LinhasImportacao, TheOwnCfopFollowsTheDirectionOfTheOperation) {
    auto& f = mapeada();
    // The first digit of the supplier's CFOP decides that of the own one: 5 asks for 1, 6 for 2
    // and 7 for 3. So 5102 with 2102 gets kDentro, and 7101 with 2101 gets kExportacao. In the
    // last two rows the supplier's CFOP starts with 1 or is empty; no direction is imposed and
    // even 5102 passes.
    const struct {
        const char *de, *para;
        QString erro;
    } nfe[] = {
        {"5102", "1102", {}}, {"5102", "2102", QStringLiteral(" - O CFOP informado 2102") + kDentro},
        {"6101", "2101", {}}, {"6101", "1101", QStringLiteral(" - O CFOP informado 1101") + kFora},
        {"7101", "3101", {}}, {"7101", "2101", QStringLiteral(" - O CFOP informado 2101") + kExportacao},
        {"1102", "2102", {}}, {"", "5102", {}},
    };
    for (const auto& c : nfe) {
        SCOPED_TRACE(std::string(c.de) + " -> " + c.para);
        EXPECT_EQ(cfop(f, QLatin1String(c.de), QLatin1String(c.para)), c.erro);
    }
    // A CT-e by the states of the carrier and of the company, unless the category's exception applies.
    f.TipoDocumentoXML = QStringLiteral("CTe");
    // The company's state stays SP for the whole table, while f.UF, the carrier's, changes by row.
    // SP to SP asks for a CFOP of 1, SC to SP for one of 2.
    f.UfDestinatario = QStringLiteral("SP");
    const struct {
        const char *uf, *para;
        int interestadual;
        QString erro;
    } cte[] = {
        {"SP", "1353", 0, {}},
        {"SP", "2353", 0, QStringLiteral(" - O CFOP informado 2353") + kDentro},
        {"SC", "2353", 0, {}},
        {"SC", "1353", 0, QStringLiteral(" - O CFOP informado 1353") + kFora},
        {"SC", "1353", 1, {}},  // interstate transport with the state's exception row
    };
    // The row is in place for the whole table, yet SC with 1353 is still refused while
    // vPermiteTrasporteInterestadual is 0. It passes only in the last row, where the flag is 1.
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_excecao_uf_cfop VALUES (700, 'SP')"));
    for (const auto& c : cte) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.para);
        f.UF = QLatin1String(c.uf);
        f.vPermiteTrasporteInterestadual = c.interestadual;
        // The supplier's CFOP is 6353 in every row, and 1353 is still accepted for a carrier from
        // SP. On a CT-e the two states decide, not the first digit that rules the NF-e rows above.
        EXPECT_EQ(cfop(f, QStringLiteral("6353"), QLatin1String(c.para)), c.erro);
    }
}

TEST_F(LinhasImportacao, ATypedCfopMustBeOfferedForTheLine) {
    auto& f = mapeada();  // supplier CFOP 6101: own CFOPs of 2
    // One Edit serves all the assignments below: a refused value does not end the edit, so the
    // next field can be tried on the same line.
    f.RxMemoryData->Edit();
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("CfopPara")).setAsString(QStringLiteral("1101")); }),
              QStringLiteral(" - O CFOP informado 1101") + kFora);
    EXPECT_EQ(f.linha(QStringLiteral("CfopPara")).AsString(), QStringLiteral("2101"));  // the value stays
    // 2999 has the right first digit for a supplier CFOP of 6, so it gets past the direction check
    // that stopped 1101 and is refused for not being a registered CFOP.
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("CfopPara")).setAsString(QStringLiteral("2999")); }),
              QStringLiteral("CFOP Inválido, ou não cadastrado!"));
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("IcmsPara")).setAsString(QStringLiteral("077")); }), QStringLiteral("ICMS inválido."));
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("IpiPara")).setAsString(QStringLiteral("999")); }), QStringLiteral("IPI inválido."));
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("CofinsPara")).setAsString(QStringLiteral("99")); }),
              QStringLiteral("PIS/Cofins inválido."));
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("UnidadeMaterial")).setAsString(QStringLiteral("KG")); }),
              QStringLiteral("Unidade de Medida não cadastrada para este material!"));
    // The counterpart of the refused 99: a known code passes through the same field, so the
    // refusal depends on the value.
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("CofinsPara")).setAsString(QStringLiteral("70")); }), QString());
    // Drops the accepted 70 together with the edit; nothing of this test is posted.
    f.RxMemoryData->Cancel();
}

TEST_F(LinhasImportacao, TheFactorGivesTheStockQuantity) {
    auto& f = mapeada();
    // The stock quantity is quantity times factor, rounded to three decimals: 3.3333 × 2.5 =
    // 8.33325 is kept as 8.333. The unrounded product would fail the comparison below.
    const struct {
        double quantidade, fator, estoque;
    } casos[] = {{3.3333, 2.5, 8.333}, {6, 0.25, 1.5}, {12, 1, 12}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantidade);
        f.RxMemoryData->Edit();
        f.linha(QStringLiteral("ProdutoQtde")).setAsFloat(c.quantidade);
        f.linha(QStringLiteral("FatorConversao")).setAsFloat(c.fator);
        EXPECT_EQ(f.RxMemoryData->State(), db::DataSetState::Browse);  // the change posts the line
        EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat(), c.estoque);
        // The purchase quantity stays in the supplier's unit: 3.3333 here, not the converted
        // 8.333.
        EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeCompra")).AsFloat(), c.quantidade);
    }
}

TEST_F(LinhasImportacao, ReductionOnlyWithAReducedIcms) {
    auto& f = mapeada();
    // An empty message marks the row where the reduction is accepted. The other two expect a
    // dialog followed by EAbort.
    const struct {
        const char* icms;
        QString mensagem;
    } casos[] = {
        {"020", {}},
        {"000", QStringLiteral("Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!")},
        {"", QStringLiteral("Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.icms);
        f.RxMemoryData->Edit();
        f.linha(QStringLiteral("IcmsPara")).setAsString(QLatin1String(c.icms));
        // Emptied first, so that the null checked after a refusal shows that the 10 was not kept,
        // whatever the line held before.
        f.linha(QStringLiteral("ReducaoIcms")).Clear();
        if (!c.mensagem.isEmpty()) dialogs().expect(c.mensagem, ui::mrOk);
        try {
            f.linha(QStringLiteral("ReducaoIcms")).setAsFloat(10);
            // Reached only when the assignment did not raise, so a row that should have been
            // refused fails here.
            EXPECT_TRUE(c.mensagem.isEmpty());
            EXPECT_EQ(f.linha(QStringLiteral("ReducaoIcms")).AsFloat(), 10);
        } catch (const core::EAbort&) {
            EXPECT_FALSE(c.mensagem.isEmpty());
            EXPECT_TRUE(f.linha(QStringLiteral("ReducaoIcms")).IsNull());
        }
        // Each row starts again from the line as it was posted.
        f.RxMemoryData->Cancel();
    }
    // Unattended, the refusal is raised.
    ImportacaoAutomatica = true;
    // The same refusal as for "000" above, but no dialog is expected: the text comes as the
    // exception's message instead of a prompt followed by EAbort.
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("IcmsPara")).setAsString(QStringLiteral("000"));
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("ReducaoIcms")).setAsFloat(10); }),
              QStringLiteral("Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!"));
    ImportacaoAutomatica = false;
    f.RxMemoryData->Cancel();
}

TEST_F(LinhasImportacao, AMaterialThatIsNotReleasedLeavesTheLineWithout) {
    auto& f = mapeada();
    // The material is blocked after the form has been mapped, so the refusal depends on its status
    // being read when the code is assigned.
    sql(QStringLiteral("UPDATE palun_mat.material SET situacao = 'B' WHERE codigo_material = 9102"));
    f.RxMemoryData->setRecNo(3);  // the line without own material
    f.RxMemoryData->Edit();
    EXPECT_EQ(falha([&] { f.linha(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("9102")); }),
              QStringLiteral("Material não existe ou está bloqueado!"));
    EXPECT_TRUE(f.linha(QStringLiteral("ProdutoPara")).IsNull());
    EXPECT_TRUE(f.linha(QStringLiteral("DescricaoProdutoPara")).IsNull());
    // A released one completes the line, its warehouse the company's smallest with stock.
    sql(QStringLiteral("UPDATE palun_mat.material SET codigo_almoxarifado = 3 WHERE codigo_material = 9101"));
    // The material itself names warehouse 3 and the stock row names 2. The 2 expected on the line
    // shows that stock decides, not the material's own warehouse.
    sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado) VALUES (9101, 2)"));
    // Continues the edit that the refused 9102 left open; completing the line is what posts it.
    f.linha(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("9101"));
    EXPECT_EQ(f.RxMemoryData->State(), db::DataSetState::Browse);
    EXPECT_EQ(f.linha(QStringLiteral("DescricaoProdutoPara")).AsString(), QStringLiteral("Quinoa em grãos 100 g"));
    EXPECT_EQ(f.linha(QStringLiteral("CodigoAlmoxarifado")).AsFloat(), 2);
    EXPECT_EQ(f.linha(QStringLiteral("FatorConversao")).AsFloat(), 1);
    // The save's warehouse check.
    EXPECT_TRUE(f.validaAlmoxarifadoMaterial(2, 9101));
    // Attended, a warehouse that is not allowed gives a dialog and false. Unattended, the call
    // raises, and its message adds where to look up the allowed warehouses.
    dialogs().expect(QStringLiteral("ATENÇÃO: O almoxarifado 1 não está permitido para o material/produto 9101!"), ui::mrOk);
    EXPECT_FALSE(f.validaAlmoxarifadoMaterial(1, 9101));
    ImportacaoAutomatica = true;
    EXPECT_EQ(falha([&] { f.validaAlmoxarifadoMaterial(1, 9101); }),
              QStringLiteral("ATENÇÃO: O almoxarifado 1 não está permitido para o material/produto 9101!\r\nVerifique no Cadastro "
                             "de Materiais, aba Estoque, os almoxarifados permitidos."));
    ImportacaoAutomatica = false;
}

TEST_F(LinhasImportacao, TheCfopButtonOffersTheOperationsCfopsAndF3OpensIt) {
    auto& f = mapeada();
    f.RxMemoryData->First();
    QStringList oferecidos;
    // The handler is registered before the key is pressed, because the search form opens and
    // closes within that key press.
    modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(form);
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) oferecidos << p.Query->Fields(0).AsString();
        // The loop leaves the query past its last row; back on the first, OK has a row to return.
        p.Query->First();
        screen::click(p.B_OK);
    });
    ui::DBGrid* g = f.cxGrid1DBBandedTableView1;
    // F3 depends on where the grid stands: CfopPara is selected and the grid focused, so the key
    // opens the CFOP search.
    g->setSelectedIndex(g->columnByField(QStringLiteral("CfopPara"))->Index());
    screen::focus(g);
    screen::press(Qt::Key_F3);
    EXPECT_TRUE(modal().allRun());
    EXPECT_EQ(oferecidos, QStringList{QStringLiteral("2101")});  // of the entry natures, those of 2
    EXPECT_EQ(f.linha(QStringLiteral("CfopPara")).AsString(), QStringLiteral("2101"));
    // With the entry-tax rules the tax buttons and F3 do nothing.
    f.vImpostoEntradaAutomatico = true;
    screen::press(Qt::Key_F3);
    EXPECT_THROW(f.cxGrid1DBBandedTableView1CfopParaButtonClick(g), core::EAbort);
    EXPECT_THROW(f.cxGrid1DBBandedTableView1CofinsParaButtonClick(g), core::EAbort);
    f.cxGrid1DBBandedTableView1CfopParaButtonClick(nullptr);  // no sender: nothing
    // Still the one search opened by the first F3; neither the second key press nor the direct
    // calls opened another.
    EXPECT_EQ(modal().shown().size(), 1);
}

TEST_F(LinhasImportacao, CellsTypedInTheGridRunTheLinesHandlers) {
    auto& f = mapeada();
    ui::DBGrid* g = f.cxGrid1DBBandedTableView1;
    // Writes through the grid's model with the edit role, as a cell editor does, so the result is
    // whether the cell took the text. Rows count from 0: row 2 is record 3.
    const auto digita = [&](int linha, const char* campo, const QString& texto) {
        return g->model().setData(g->model().index(linha, g->columnByField(QLatin1String(campo))->Index()), texto, Qt::EditRole);
    };
    // The third line had no own material: the granola by the unit of 250 g completes it.
    EXPECT_TRUE(digita(2, "ProdutoPara", QStringLiteral("9104")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // mapeada() left the first line current; writing to the cell moved the dataset to the line of
    // that cell.
    EXPECT_EQ(f.RxMemoryData->RecNo(), 3);
    EXPECT_EQ(f.linha(QStringLiteral("DescricaoProdutoPara")).AsString(), QStringLiteral("Granola tradicional"));
    EXPECT_EQ(f.linha(QStringLiteral("UnidadeEstoque")).AsString(), QStringLiteral("KG"));
    EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat(), 1.5);  // 6 × 0.25
    EXPECT_EQ(f.linha(QStringLiteral("CodigoAlmoxarifado")).AsFloat(), 1);
    // Typed with a decimal comma, as text. The quantity of 6 gives 6 × 0.5 = 3.
    EXPECT_TRUE(digita(2, "FatorConversao", QStringLiteral("0,5")));
    EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat(), 3);
    // A code the registers do not have is refused and reported; the cell keeps its value.
    EXPECT_FALSE(digita(2, "IcmsPara", QStringLiteral("077")));
    // Unlike a direct assignment, a refused cell does not throw to the caller: setData returns
    // false and the message lands in errors, once.
    EXPECT_EQ(errors, QStringList{QStringLiteral("ICMS inválido.")});
    EXPECT_EQ(f.linha(QStringLiteral("IcmsPara")).AsString(), QStringLiteral("090"));
    f.RxMemoryData->Cancel();
}

// Derives from ImportacaoXML directly, without the food category's setup, so the test registers
// its own freight category.
class LinhaCTe : public ImportacaoXML {};

TEST_F(LinhaCTe, OneFreightLineThroughTheImportParameter) {
    // Category 880 has to exist before it is typed below; leaving that field is the last step
    // before the line is read.
    freteCTe(880, QStringLiteral("Fretes de compra"), 1, QStringLiteral("Frete"));
    auto& f = cria(cteProc(cte300(), kChaveCte300), QStringLiteral("CTE"));
    screen::show(f);
    screen::typeAndLeave(f.edt_Data, QStringLiteral("10032026"));
    screen::typeAndLeave(f.edt_CategoriaEntrada, QStringLiteral("880"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(f.RxMemoryData->RecordCount(), 1);
    f.RxMemoryData->First();
    const auto v = [&](const char* c) { return f.linha(QLatin1String(c)).AsString(); };
    EXPECT_EQ((QStringList{v("ProdutoDescricao"), v("id_item"), v("ProdutoQtde"), v("ProdutoValor"), v("ProdutoPara"),
                           v("DescricaoProdutoPara"), v("CfopDe"), v("CfopPara"), v("IcmsDe"), v("IcmsPara"), v("IpiPara"),
                           v("CofinsPara")}),
              (QStringList{"FRETE", "0", "1", "2300", "9201", "Frete", "6353", "2353", "00", "090", "049", "70"}));
    // "090" is not a taxed situation: the rate column is locked; the parameter's rate comes after.
    EXPECT_EQ(f.linha(QStringLiteral("AliquotaIcms")).AsFloat(), 12);
    // ReadOnly locks the column, not the field: the line holds 12 although the column is locked.
    EXPECT_TRUE(f.colAliquotaIcms->ReadOnly());
    // Typing a taxed situation frees it; another one zeroes the rate again.
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("IcmsPara")).setAsString(QStringLiteral("000"));
    EXPECT_FALSE(f.colAliquotaIcms->ReadOnly());
    // Assigned in the same edit, right after a taxed situation, so the zero comes from this
    // change; the rate stood at 12 when the CT-e was mapped.
    f.linha(QStringLiteral("IcmsPara")).setAsString(QStringLiteral("040"));
    EXPECT_EQ(f.linha(QStringLiteral("AliquotaIcms")).AsFloat(), 0);
    EXPECT_TRUE(f.colAliquotaIcms->ReadOnly());
    EXPECT_TRUE(f.gbOrdemCompra->isHidden());  // no purchase orders on a CT-e
    screen::snapshot(&f, QStringLiteral("importacao-xml-cte"));
}

}  // namespace
