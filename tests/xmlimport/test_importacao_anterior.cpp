// The import forms of the older layouts (NF-e 3.10 / CT-e 2.00 and NF-e 2.00 / CT-e 1.04) on
// the real documents of the shared fixtures: created as their creators do it, shown, the entry
// category typed and left; the tax readers, the line checks and the DANFE preview.
#include "tests/support/xmlimport/ImportacaoFixture.h"
#include "tests/support/Programas.h"

#include "bindings/nfe200/procNFe_v200.h"
#include "bindings/nfe310/procNFe_v310.h"
#include "edoc/ManagerEDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_Global_Library_Servicos.h"
#include "frame/forms/NumEdit.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>

#include <optional>

namespace {

using namespace testing_importacao;

constexpr const char* kNFe310 = "35150300822602000124550010009923461099234656-nfe.xml";
constexpr const char* kNFe200 = "43141087235172000122550010008660511960855863.xml";
constexpr const char* kCte104 = "35121268252816000146570010000016161002008470-procCte.xml";
// Equal to the name of the 3.10 file without its suffix. The tests compare it with the key the
// form reads from inside the document, so the file name itself is not the source.
const QString kChave310 = QStringLiteral("35150300822602000124550010009923461099234656");
// Holds the CNPJ 06145774000197, under which the CT-e fixture registers supplier 9401. It is the
// key put on the processed envelope and expected back from the form.
const QString kChaveCte200 = QStringLiteral("51121006145774000197570010000000131004100705");
// Holds the number 000001234. The CT-e carries this key and the test database has an issued note
// with the same key and number 1234, so the form can complete the reference.
const QString kNotaReferenciada = QStringLiteral("51121037442605000142550010000012341000012346");

// Base for both older generations. A creator method builds a form in the order its caller uses in
// the program, confirma enters date and category, which makes the lines, and linhas reads a column
// back. The two pointers own the forms until TearDown.
class ImportacaoAnterior : public ImportacaoXML {
protected:
    void TearDown() override {
        // Either form may be missing, since most tests make only one. Both go before the base is
        // torn down, because they work on its database.
        if (v2) ui::Free(v2);
        if (antiga) ui::Free(antiga);
        v2 = nullptr;
        antiga = nullptr;
        ImportacaoXML::TearDown();
    }
    // The V2 form as the chooser creates it, with what it must be told before showing it.
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& criaV2(const QByteArray& xml, const QString& especie) {
        // The steps have an order: the document is loaded, ExecutaWS binds it for the given kind,
        // and company and state are set before anything is shown. Showing is left to the caller,
        // because it is the show that loads header and titles.
        v2 = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(nullptr);
        F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = v2;
        // The document is switched off before new text is loaded, so the load starts from a closed
        // document; ExecutaWS then works on what was loaded.
        v2->XMLDocument1.SetActive(false);
        v2->XMLDocument1.LoadFromXML(xml);
        v2->ExecutaWS(especie);
        v2->CodigoEmpresa = 1;
        v2->UfEmpresa = QStringLiteral("SP");
        return *v2;
    }
    // The oldest form takes its surroundings as a context and not through separate fields. `tipo`
    // is 0 for an NF-e and 1 for a CT-e, and the client matters only to the test that prints the
    // DANFE.
    TF_Nota_Entrada_DE_PARA_Produtos& criaAntiga(const QByteArray& xml, int tipo, edoc::ClienteManager* http = nullptr) {
        antiga = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(nullptr);
        F_Nota_Entrada_DE_PARA_Produtos = antiga;
        TContextoDadosXML c;
        c.RGPTIPO = tipo;
        c.codEmpresa = 1;
        c.UfEmpresa = QStringLiteral("SP");
        c.IdHTTP1 = http;
        // Must precede ExecutaWS: without a context the form refuses to bind, as the test of the
        // oldest form shows.
        antiga->DefineContexto(c);
        antiga->XMLDocument1.LoadFromXML(xml);
        antiga->ExecutaWS();
        return *antiga;
    }
    QStringList linhas(TF_DE_PARA_Produtos_Anterior& f, const QString& campo) {
        QStringList valores;
        db::MemTable& t = *f.RxMemoryData;
        // A line may still be in edit after the mapping or after a test's own change. Posting it
        // first makes its values part of what is read.
        if (t.State() != db::DataSetState::Browse) t.Post();
        // The walk leaves the table at its end, so a test that goes on with the current line has
        // to move to First or Locate one.
        for (t.First(); !t.Eof(); t.Next()) valores << t.FieldByName(campo).AsString();
        return valores;
    }
    void categoria(int codigo, const QString& descricao) {
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (:1, :2)"),
            {codigo, descricao});
    }
    // Inserts a material in warehouse 1 unless told otherwise and without direct application. The
    // distribution test switches that flag on, and the warehouse test passes another company's
    // warehouse.
    void material(int codigo, const QString& nome, const QString& unidade, double almoxarifado = 1) {
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, situacao, codigo_almoxarifado, "
                           "aplicacao_direta, id_classificacao_fiscal) VALUES (:1, :2, :3, 'D', :4, 0, 50)"),
            {codigo, nome, unidade, almoxarifado});
    }
    // The date goes first because leaving the category is what maps the lines, and the automatic
    // taxes depend on the entry date. An empty `entrada` keeps the date already in the form.
    void confirma(TF_DE_PARA_Produtos_Anterior& f, const QString& entrada, const QString& cat) {
        if (!entrada.isEmpty()) screen::typeAndLeave(f.edt_Data, entrada);
        // Empties the field so the new code is not typed behind the old one; the exit at the end
        // then runs the mapping.
        f.edt_CategoriaEntrada->setText({});
        screen::typeAndLeave(f.edt_CategoriaEntrada, cat);
    }
    // A test that frees a form itself must also set its pointer to null, or TearDown would free it
    // a second time.
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* v2 = nullptr;
    TF_Nota_Entrada_DE_PARA_Produtos* antiga = nullptr;
};

// ---- V2: NF-e 3.10 ----

class ImportacaoV2NFe : public ImportacaoAnterior {
protected:
    // Sets up what the five lines of the 3.10 document can find: its issuer, one known item, a
    // category with an IPI mapping and two entry natures. What is left out, such as the other item
    // codes, is deliberate, because the tests check how gaps are treated.
    void SetUp() override {
        ImportacaoAnterior::SetUp();
        // Without a start date the automatic entry taxes are off, so the lines take their codes
        // from the mapping tables. The test of the missing rule sets a date again.
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        fornecedor(9301, QStringLiteral("00822602000124"), QStringLiteral("Plotag Sistemas e Suprimentos Ltda"), QStringLiteral("SP"));
        material(9311, QStringLiteral("Papel plotter 170 m"), QStringLiteral("RL"));
        // Factor 1 for the material's own unit: a quantity in RL enters the stock unchanged, which
        // retornaQtd relies on below.
        sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9311, 'RL', 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
                           "VALUES (9311, 9301, 'B17025056')"));
        categoria(820, QStringLiteral("Compra de suprimentos"));
        // The category turns IPI 053 into 003. The code has three digits here while the document
        // gives 53, so the match works only if the form pads it.
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, "
                           "codigo_situacao_ipi_para) VALUES (820, '053', '003')"));
        // One entry nature inside the state, 1102, and below it one from outside, 2102. The
        // supplier's CFOP is 5101, an in-state sale, so the first is acceptable on these lines and
        // the second is not.
        sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                           "VALUES ('DE', 1102, 'Compra para comercialização', 'Compra para comercialização', 'E')"));
        sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                           "VALUES ('FE', 2102, 'Compra para comercialização', 'Compra para comercialização', 'E')"));
    }
    // Creates and shows the form, which loads header and titles. The lines are still missing until
    // confirma gives date and category.
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& mostra() {
        auto& f = criaV2(documento("nfe310", kNFe310), QStringLiteral("NFE"));
        screen::show(f);
        return f;
    }
};

TEST_F(ImportacaoV2NFe, TheCreatorsProtocolLoadsTheHeaderAndTheCategoryMapsTheLines) {
    auto& f = mostra();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10"));
    EXPECT_EQ(f.nChaveAcesso, kChave310);  // from the document's Id
    EXPECT_EQ(f.TipoDocumentoXML, QStringLiteral("NFe"));
    EXPECT_EQ(f.L_Documento->Caption(), QStringLiteral("992346"));
    // The form shows the amount with a decimal comma, while the document has a point.
    EXPECT_EQ(f.L_Valor->Caption(), QStringLiteral("689,91"));
    EXPECT_EQ(f.L_Remetente->Caption(), QStringLiteral("Plotag Sistemas e Suprimentos Ltda"));
    EXPECT_EQ(f.edt_DataEmi->Date(), QDate(2015, 3, 27));
    EXPECT_FALSE(f.edt_DataEmi->isEnabled());
    EXPECT_FALSE(f.btnPreview->isHidden());
    // Referenced documents belong to a CT-e, so the group is hidden for an NF-e; the CT-e test
    // finds it visible.
    EXPECT_TRUE(f.grpDocReferenciados->isHidden());
    EXPECT_EQ(f.codFornec, 9301);
    // Set when the load went through to the end. The test with an unknown issuer finds it false.
    EXPECT_TRUE(f.Confere);
    // One title of the duplicate.
    ASSERT_EQ(f.RxMTitulos->RecordCount(), 1);
    f.RxMTitulos->First();
    EXPECT_DOUBLE_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat(), 689.91);
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), QStringLiteral("992346"));
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("DataVencimento")).AsDateTime().toDate(), QDate(2015, 4, 24));
    // Showing the form loads the header and the titles but no lines. The item mapping depends on
    // the category, so it waits until one was entered.
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());
    EXPECT_FALSE(f.lbPreenchimento->isHidden());

    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.lblCategoria->Caption(), QStringLiteral("Compra de suprimentos"));
    EXPECT_TRUE(f.lbPreenchimento->isHidden());
    // The lines keep the document's order and are not merged: B17025056 stands in two items and
    // therefore appears twice.
    EXPECT_EQ(linhas(f, QStringLiteral("ProdutoDe")),
              (QStringList{"B17025056", "1070100752", "B17025056", "B17040056", "B18525056"}));
    // A known supplier item gets its material; an unknown one stays empty, without a message.
    EXPECT_EQ(linhas(f, QStringLiteral("ProdutoPara")), (QStringList{"9311", "", "9311", "", ""}));
    EXPECT_EQ(linhas(f, QStringLiteral("DescricaoProdutoPara")), (QStringList{"Papel plotter 170 m", "", "Papel plotter 170 m", "", ""}));
    EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList(5, QStringLiteral("101")));  // the CSOSN alone
    // The line keeps the code as the document has it, with two digits, although the lookup pads it
    // to three.
    EXPECT_EQ(linhas(f, QStringLiteral("IpiDe")), QStringList(5, QStringLiteral("53")));
    EXPECT_EQ(linhas(f, QStringLiteral("IpiPara")), QStringList(5, QStringLiteral("003")));  // looked up as "053"
    EXPECT_EQ(linhas(f, QStringLiteral("CofinsDe")), QStringList(5, QStringLiteral("07")));
    EXPECT_EQ(linhas(f, QStringLiteral("CfopDe")), QStringList(5, QStringLiteral("5101")));
    EXPECT_EQ(linhas(f, QStringLiteral("AliquotaIcms")), QStringList(5, QStringLiteral("2,56")));
    // The field's text form drops trailing zeros, so 138.30 reads 138,3.
    EXPECT_EQ(linhas(f, QStringLiteral("ProdutoValorLiquido")).first(), QStringLiteral("138,3"));
    EXPECT_EQ(linhas(f, QStringLiteral("id_item")), (QStringList{"1", "2", "3", "4", "5"}));
    screen::snapshot(&f, QStringLiteral("importacao-xml-v2-nfe"));

    // Another category later maps nothing again.
    categoria(821, QStringLiteral("Outra"));
    // The empty first argument keeps the entry date, so the category is the only thing that
    // changes.
    confirma(f, {}, QStringLiteral("821"));
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 5);
    // The category the lines were mapped with stays 820 even though the label already shows the
    // new one. Code that needs the category of the mapping must read this field and not the
    // caption.
    EXPECT_EQ(core::VarToStr(f.SeqCategoriaEntrada), QStringLiteral("820"));
    EXPECT_EQ(f.lblCategoria->Caption(), QStringLiteral("Outra"));
}

TEST_F(ImportacaoV2NFe, AnUnknownCategoryIsRefusedAndAnUnknownIssuerStopsTheLoad) {
    auto& f = mostra();
    dialogs().expect(QStringLiteral(" - Categoria de entrada não cadastrada"));
    confirma(f, QStringLiteral("27032015"), QStringLiteral("999"));
    // A refused code does not count as the last category, and no lines were made, so the user can
    // still enter a valid one.
    EXPECT_EQ(f.old_Categoria, 0);
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());

    // The first form is freed and its pointer cleared because criaV2 overwrites the pointer, which
    // would otherwise lose the form.
    ui::Free(v2);
    v2 = nullptr;
    // Takes away both rows of the issuer, the supplier and its entity. With either one left, the
    // CNPJ of the document might still be found.
    sql(QStringLiteral("DELETE FROM palun_mat.fornecedor WHERE codigo_fornecedor = 9301"));
    sql(QStringLiteral("DELETE FROM palun_ven.entidade WHERE id_entidade = 9301"));
    auto& g = criaV2(documento("nfe310", kNFe310), QStringLiteral("NFE"));
    dialogs().expect(QStringLiteral("Entidade não cadastrada"));
    // The handler is called directly, so the abort reaches EXPECT_THROW. The load stops before the
    // titles, as the two checks below confirm.
    EXPECT_THROW(g.FormShow(&g), core::EAbort);
    EXPECT_FALSE(g.Confere);
    EXPECT_TRUE(g.RxMTitulos->IsEmpty());
}

// With automatic entry taxes from a date typed after the form was shown, a missing rule is
// told, the form closes and the mapping stops at that line.
TEST_F(ImportacaoV2NFe, AMissingEntryTaxRuleClosesTheFormAndStopsTheMapping) {
    // Undoes the NULL of SetUp. The start, 1 January 2015, lies before the entry date of 27 March
    // 2015 typed later, so the automatic taxes apply to this invoice.
    sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = :1"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2015, 1, 1))});
    auto& f = mostra();
    EXPECT_FALSE(f.vImpostoEntradaAutomatico);  // no entry date yet
    // Two messages follow each other for one missing rule: first the product, category and state
    // without a rule, then the general error of the search. They are expected in this order.
    dialogs().expect(QStringLiteral("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r Produto: 9311 - "
                                    "PAPEL MAXPLOT- 170MX250MX56GRS 3\"\r Categoria: 820 - Compra de suprimentos\r UF Origem: SP"));
    dialogs().expect(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r"));
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    EXPECT_TRUE(f.vImpostoEntradaAutomatico);
    EXPECT_TRUE(f.isHidden());  // closed
    // The first line already has material 9311 and fails, so at most that one line exists and the
    // remaining four were not reached.
    EXPECT_LE(f.RxMemoryData->RecordCount(), 1);
}

// The line checks: the CFOP direction, the codes, the factor and the warehouse.
TEST_F(ImportacaoV2NFe, LineEditsAreCheckedAsTheUserTypesThem) {
    auto& f = mostra();
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    f.RxMemoryData->First();
    // A reference to the field of the current line; the table stays on the first record through
    // the whole test, so each edit goes to the same line.
    db::Field& cfop = f.linha(QStringLiteral("CfopPara"));
    // The order of the cases counts. 1102 is accepted first and becomes the value that the two
    // refused codes must leave standing.
    struct Caso {
        const char* codigo;
        const char* mensagem;  // empty: accepted
    } casos[] = {
        {"1102", ""},
        {"2102", "O CFOP informado 2102 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para "
                 "utilização Dentro do Estado! Por favor, verifique!"},
        {"1999", "CFOP Inválido, ou não cadastrado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        f.RxMemoryData->Edit();
        const QString antes = cfop.AsString();
        if (*c.mensagem) {
            dialogs().expect(QString::fromUtf8(c.mensagem));
            // The refusal comes out of the assignment itself, as an abort after the message, so a
            // caller sees at once that nothing was taken over.
            EXPECT_THROW(cfop.setAsString(QString::fromLatin1(c.codigo)), core::EAbort);
            EXPECT_EQ(cfop.AsString(), antes);
        } else {
            cfop.setAsString(QString::fromLatin1(c.codigo));
            EXPECT_EQ(cfop.AsString(), QString::fromLatin1(c.codigo));
        }
        // Ends the edit, so the next case begins with a fresh one.
        f.RxMemoryData->Post();
    }
    // Codes absent from the fiscal tables are refused with the line prefix.
    for (const auto& [campo, mensagem] : {std::pair{"IcmsPara", " - ICMS inválido."}, {"IpiPara", " - IPI inválido."},
                                         {"CofinsPara", " - PIS/Cofins inválido."}}) {
        SCOPED_TRACE(campo);
        f.RxMemoryData->Edit();
        dialogs().expect(QString::fromUtf8(mensagem));
        // 9Z cannot be a code of any of the three tables. Here the edit is cancelled instead of
        // posted, which leaves the line as it was for the next field.
        EXPECT_THROW(f.linha(QString::fromLatin1(campo)).setAsString(QStringLiteral("9Z")), core::EAbort);
        f.RxMemoryData->Cancel();
    }
    // The factor: 0.45 of 3.3333 is 1.5 in the stock unit, the purchase quantity as typed.
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("ProdutoQtde")).setAsFloat(3.3333);
    // The bare product is 3.3333 x 0.45 = 1.499985. The expected 1.5 therefore shows that the
    // converted quantity is rounded, while the purchase quantity keeps all its decimals.
    f.linha(QStringLiteral("FatorConversao")).setAsFloat(0.45);
    EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeCompra")).AsFloat(), 3.3333);
    // The save's checks.
    EXPECT_DOUBLE_EQ(f.retornaQtd(9311, 4, 0, QStringLiteral("RL")), 4);
    f.calcula_qtd = 1;
    // With calcula_qtd at 1 the third argument is the answer: 7 comes back although the quantity
    // is 4 and the unit XX has no conversion.
    EXPECT_DOUBLE_EQ(f.retornaQtd(9311, 4, 7, QStringLiteral("XX")), 7);
    dialogs().expect(QStringLiteral("ATENÇÃO: O almoxarifado 12 não está permitido para o material/produto 34567!\r\nVerifique no "
                                    "Cadastro de Materiais, aba Estoque, os almoxarifados permitidos."));
    // Both pairs are near misses: the right material in warehouse 1, and warehouse 12 with 3456, a
    // code that is only the beginning of 34567. Material and warehouse have to match exactly and
    // in the same pair.
    EXPECT_FALSE(f.verificaAlmoxarifadoMaterial(34567, 12, {{34567, 1}, {3456, 12}}));
    EXPECT_TRUE(f.verificaAlmoxarifadoMaterial(34567, 12, {{34567, 12}}));
    dialogs().expect(QStringLiteral(" - Unidade de Medida informada não existe! Por Favor verifique!"));
    // The list holds zzz in small letters and ZZZ is still refused, so the comparison of units
    // respects case.
    EXPECT_THROW(f.validaUnidadeMedida(QStringLiteral("ZZZ"), {QStringLiteral("zzz"), QStringLiteral("UN")}), core::EAbort);
    EXPECT_NO_THROW(f.validaUnidadeMedida(QStringLiteral("UN"), {QStringLiteral("UN")}));
}

// The CFOP list follows the direction of the supplier's CFOP; the grid's button writes the code
// chosen, F3 in the column opens the same list, and with automatic entry taxes the button refuses.
TEST_F(ImportacaoV2NFe, TheCfopSearchOffersTheEntryNaturesOfTheDirection) {
    auto& f = mostra();
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    f.RxMemoryData->First();
    QStringList codigos;
    // Registers the next search window. The code is captured by value because the handler runs
    // after this lambda returned; the list of offered codes is shared and begins anew with each
    // window.
    const auto escolhe = [&](const QString& codigo) {
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&, codigo](ui::Form& form) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(form);
            codigos.clear();
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) codigos << p.Query->Fields(0).AsString();
            // Locate moves the query to the wanted row, and OK takes the current row, so the move
            // must come first. If the code is not offered, the ASSERT ends the handler there.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), codigo));
            screen::click(p.B_OK);
        });
    };
    escolhe(QStringLiteral("1102"));
    // The grid's button handler is called directly with the view as sender. Column 8 is the CFOP
    // and column 10, used below, the ICMS.
    f.cxGrid1DBBandedTableView1Column8PropertiesButtonClick(f.cxGrid1DBBandedTableView1);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(codigos.contains(QStringLiteral("1102")));
    EXPECT_FALSE(codigos.contains(QStringLiteral("2102")));
    // Checks the whole offer and not just the two codes known here: the supplier sells within the
    // state, so all entry codes must begin with 1.
    for (const QString& c : codigos) EXPECT_TRUE(c.startsWith(QLatin1Char('1'))) << c.toStdString();
    EXPECT_EQ(f.linha(QStringLiteral("CfopPara")).AsString(), QStringLiteral("1102"));
    // A cancelled search writes nothing; without a sender nothing opens.
    modal().expect(QStringLiteral("F_PesquisaGlobal5"), ui::mrCancel);
    f.cxGrid1DBBandedTableView1Column10PropertiesButtonClick(f.cxGrid1DBBandedTableView1);
    EXPECT_TRUE(f.linha(QStringLiteral("IcmsPara")).AsString().isEmpty());
    f.cxGrid1DBBandedTableView1Column10PropertiesButtonClick(nullptr);
    EXPECT_TRUE(modal().allRun());
    // Set by hand, which spares the test the date and the tax rules. With automatic taxes the CFOP
    // comes from the rules, and the button aborts without opening a search.
    f.vImpostoEntradaAutomatico = true;
    EXPECT_THROW(f.cxGrid1DBBandedTableView1Column8PropertiesButtonClick(f.cxGrid1DBBandedTableView1), core::EAbort);
    int f3 = Qt::Key_F3;
    f.cxGrid1DBBandedTableView1EditKeyDown(f.cxGrid1DBBandedTableView1, f3, Qt::NoModifier);  // nothing opens
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImportacaoV2NFe, AMaterialOfAnotherCompanysWarehouseEntersTheLowestStockingOne) {
    sql(QStringLiteral("INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, uf) VALUES (77, 'Outra empresa', 'SP')"));
    // Warehouse 870 belongs to company 77, the other two to company 1. The lower number, 803, is
    // inserted last, so the result cannot come from insertion order.
    for (const auto& [almox, empresa] : {std::pair{870, 77}, {807, 1}, {803, 1}})
        sql(QStringLiteral("INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) VALUES (:1, :2, :3, 1)"),
            {almox, QStringLiteral("Almox %1").arg(almox), empresa});
    material(9312, QStringLiteral("Papel 90 g"), QStringLiteral("RL"), 870);
    // The quantity is 0 in both: a stock row is enough for a warehouse to count as one that keeps
    // the material.
    for (int almox : {807, 803})
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_almoxarifado, codigo_material, quantidade) VALUES (:1, 9312, 0)"), {almox});
    auto& f = mostra();
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    // The second line has an item code without a link, so its material is still empty and can be
    // entered by hand.
    f.RxMemoryData->setRecNo(2);
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("9312"));
    EXPECT_EQ(f.linha(QStringLiteral("DescricaoProdutoPara")).AsString(), QStringLiteral("Papel 90 g"));
    // The material's own warehouse, 870, belongs to another company. Of company 1's two that stock
    // it, 803 and 807, the lower one is entered.
    EXPECT_EQ(f.linha(QStringLiteral("CodigoAlmoxarifado")).AsFloat(), 803);
    // A material that is not released is taken off the line.
    f.RxMemoryData->Edit();
    dialogs().expect(QStringLiteral(" - Material não existe ou está bloqueado!"));
    // Unlike a wrong CFOP, this does not abort: the assignment returns normally after the message
    // and the field is empty. Code that sets a material must read it back to learn whether it was
    // accepted.
    f.linha(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("123456"));
    EXPECT_TRUE(f.linha(QStringLiteral("ProdutoPara")).AsString().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// ---- V2: CT-e 2.00 ----

class ImportacaoV2CTe : public ImportacaoAnterior {
protected:
    // Sets up the carrier, a freight material, a category with its IPI mapping and the issued note
    // that the CT-e refers to. No carrier rules and no import parameter are made, so the tests
    // that need them add them.
    void SetUp() override {
        ImportacaoAnterior::SetUp();
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        fornecedor(9401, QStringLiteral("06145774000197"), QStringLiteral("Invioseg Segurança Privada"), QStringLiteral("MT"));
        material(9411, QStringLiteral("Frete de valores"), QStringLiteral("UN"));
        categoria(830, QStringLiteral("Frete sobre compras"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, "
                           "codigo_situacao_ipi_para) VALUES (830, '053', '003')"));
        // The CT-e names the transported note by its key alone. Number 1234 and the date 1 October
        // 2012 shown in the form can come only from this row.
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, chave_acesso, serie, numero_documento, "
                           "data_emissao) VALUES (1, 1, :1, '1', 1234, :2)"),
            {kNotaReferenciada, core::VarFromDateTime(core::TDateTime::fromParts(2012, 10, 1))});
    }
    // The bare CT-e of the fixture in its processed envelope, carrying one NF-e.
    QByteArray cte() {
        // The key is wrapped in the elements the layout uses for transported documents and placed
        // directly behind the opening tag of infCTeNorm.
        const QByteArray nota = "<infDoc><infNFe><chave>" + kNotaReferenciada.toLatin1() + "</chave></infNFe></infDoc>";
        return cteProc(inserido(documento("cte200", "cte_v200.xml"), "<infCTeNorm>", nota.constData()), kChaveCte200.toLatin1());
    }
};

TEST_F(ImportacaoV2CTe, ACteWithoutComponentsGivesOneFreightLineWithOrWithoutItsParameter) {
    // The round without the parameter has to come first, since the row inserted for the second
    // stays in the database.
    for (const bool comParametro : {false, true}) {
        SCOPED_TRACE(comParametro);
        if (comParametro)
            sql(QStringLiteral("INSERT INTO palun_mat.parametro_import_xml_cte (id_parametro_import_xml_cte, sequencial_categoria_entrada, "
                               "material_descricao_de, codigo_material, unidade_medida, cst_icms, aliquota_icms, cst_ipi, aliquota_ipi, "
                               "cst_pis_cofins, aliquota_pis, aliquota_cofins) VALUES (1, 830, 'FRETE', 9411, 'UN', '090', 12, '049', 0, "
                               "'70', 0, 0)"));
        // The comma keeps both steps under the one condition: the form of the round before is
        // freed and its pointer cleared before criaV2 assigns it again.
        if (v2) ui::Free(v2), v2 = nullptr;
        auto& f = criaV2(cte(), QStringLiteral("CTE"));
        screen::show(f);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(f.ChaveAcessoNFe, kChaveCte200);
        EXPECT_EQ(f.Especie, QStringLiteral("57"));
        // The header keeps the amount as the document writes it, with a point. The line below
        // holds a number and therefore shows 50635,27 with a comma.
        EXPECT_EQ(f.ValorTotal, QStringLiteral("50635.27"));
        EXPECT_TRUE(f.btnPreview->isHidden());
        EXPECT_FALSE(f.grpDocReferenciados->isHidden());
        ASSERT_EQ(f.RxMemoryDocRelacionados->RecordCount(), 1);
        f.RxMemoryDocRelacionados->First();
        const auto ref = [&](const char* c) { return f.RxMemoryDocRelacionados->FieldByName(QString::fromLatin1(c)).AsString(); };
        EXPECT_EQ(ref("chaveacesso"), kNotaReferenciada);
        // Number and date are looked up in the issued notes by the key, because the CT-e itself
        // does not carry them.
        EXPECT_EQ(ref("Nota"), QStringLiteral("1234"));
        EXPECT_EQ(ref("DataEmissao"), QStringLiteral("01/10/2012"));
        EXPECT_EQ(ref("especie"), QStringLiteral("NFe"));
        EXPECT_TRUE(f.RxMTitulos->IsEmpty());  // no billing group, no carrier rules

        confirma(f, QStringLiteral("03102012"), QStringLiteral("830"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Without components in the document the whole service becomes one line called FRETE, with
        // quantity 1 and the CT-e's total as its value.
        EXPECT_EQ(linhas(f, QStringLiteral("ProdutoDescricao")), QStringList{QStringLiteral("FRETE")});
        EXPECT_EQ(linhas(f, QStringLiteral("ProdutoQtde")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(linhas(f, QStringLiteral("ProdutoValor")), QStringList{QStringLiteral("50635,27")});
        EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList{QStringLiteral("00")});
        EXPECT_EQ(linhas(f, QStringLiteral("CfopDe")), QStringList{QStringLiteral("5357")});
        if (comParametro) {
            // The parameter found by category and description fills the line. The description
            // stays FRETE, the text the search went by, and does not become the material's name.
            EXPECT_EQ(linhas(f, QStringLiteral("ProdutoPara")), QStringList{QStringLiteral("9411")});
            EXPECT_EQ(linhas(f, QStringLiteral("DescricaoProdutoPara")), QStringList{QStringLiteral("FRETE")});
            EXPECT_EQ(linhas(f, QStringLiteral("IpiPara")), QStringList{QStringLiteral("049")});
            EXPECT_EQ(linhas(f, QStringLiteral("AliquotaIcms")), QStringList{QStringLiteral("12")});
        } else {
            EXPECT_EQ(linhas(f, QStringLiteral("ProdutoPara")), QStringList{QString()});
            // A CT-e brings no IPI of its own, so the line starts with 053 and the category's
            // mapping makes it 003. With a parameter, its 049 is used instead.
            EXPECT_EQ(linhas(f, QStringLiteral("IpiDe")), QStringList{QStringLiteral("053")});
            EXPECT_EQ(linhas(f, QStringLiteral("IpiPara")), QStringList{QStringLiteral("003")});
            EXPECT_EQ(linhas(f, QStringLiteral("ValorIcms")), QStringList{QStringLiteral("8608")});
            EXPECT_EQ(linhas(f, QStringLiteral("ValorPIS")), QStringList{QStringLiteral("0")});
            screen::snapshot(&f, QStringLiteral("importacao-xml-v2-cte"));
        }
    }
}

// The billing group gives one title from fat alone; a CT-e's ICMS90 carries no substitution values.
TEST_F(ImportacaoV2CTe, TheBillingGivesOneTitleFromTheInvoiceAndICMS90NoSubstitution) {
    QByteArray texto = cte();
    // The two instalments, 60.00 and 40.50, add up to the 100.50 of the invoice. One title of
    // 100.50 therefore shows that fat was used; two titles would mean that the instalments were
    // read.
    texto = inserido(texto, "<infCTeNorm>",
                     "<cobr><fat><nFat>13</nFat><vOrig>100.50</vOrig></fat>\n<dup><nDup>1</nDup><dVenc>2012-11-01</dVenc>"
                     "<vDup>60.00</vDup></dup>\n<dup><nDup>2</nDup><dVenc>2012-12-01</dVenc><vDup>40.50</vDup></dup></cobr>");
    // The 9 is the length of the closing tag, so the cut runs from the start of the group to
    // behind its end and the replacement leaves no remains.
    const qsizetype i = texto.indexOf("<ICMS00>"), j = texto.indexOf("</ICMS00>") + 9;
    texto.replace(i, j - i, "<ICMS90><CST>90</CST><pRedBC>10.00</pRedBC><vBC>45571.74</vBC><pICMS>17.00</pICMS>"
                            "<vICMS>7747.20</vICMS><vCred>100.00</vCred></ICMS90>");
    auto& f = criaV2(texto, QStringLiteral("CTE"));
    screen::show(f);
    ASSERT_EQ(f.RxMTitulos->RecordCount(), 1);
    f.RxMTitulos->First();
    EXPECT_DOUBLE_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat(), 100.5);
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), QStringLiteral("13"));
    // The fat group has no due date, and the dates of the instalments are not borrowed: the title
    // falls due on the day of issue, 2 October 2012.
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("DataVencimento")).AsDateTime().toDate(), QDate(2012, 10, 2));
    confirma(f, QStringLiteral("03102012"), QStringLiteral("830"));
    EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList{QStringLiteral("90")});
    EXPECT_EQ(linhas(f, QStringLiteral("BaseCalculoIcms")), QStringList{QStringLiteral("45571,74")});
    // The new line's zero rate stays; the base and value stay empty.
    EXPECT_EQ(linhas(f, QStringLiteral("AliquotaIcmsST")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(linhas(f, QStringLiteral("BaseCalculoIcmsST")), QStringList{QString()});
    EXPECT_EQ(linhas(f, QStringLiteral("ValorIcmsST")), QStringList{QString()});
    // Reading optional elements must not alter the stored text, which has to stay byte for byte
    // what was loaded.
    EXPECT_EQ(f.XMLDocument1.OriginalXML(), texto);
}

// The unattended feed's order: bound, loaded and mapped without a window; the save refuses
// plainly. The day's divergences of the company print.
TEST_F(ImportacaoV2CTe, UnattendedTheFormLoadsAndMapsAndTheDivergencesPrint) {
    auto& f = criaV2(cte(), QStringLiteral("CTE"));
    // The show handler is called without showing the window; it does the same load, and the check
    // below confirms that nothing became visible.
    f.FormShow(&f);
    EXPECT_TRUE(f.isHidden());
    f.edt_DataEmi->setDate(QDate(2012, 10, 2));
    f.edt_Data->setDate(QDate(2012, 10, 3));
    f.edt_CategoriaEntrada->setText(QStringLiteral("830"));
    // Setting the text from code does not leave the field, so the exit handler has to be called
    // for the lines to be mapped. Both dates are set before it.
    f.edt_CategoriaEntradaExit(nullptr);
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 1);
    // The line has no own material yet: the save refuses inside its frame and writes nothing.
    const int notas = db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt();
    try {
        // The V2 form throws from its save, with the reason behind a common heading, where the
        // oldest form shows a dialog. An unattended caller can therefore catch the refusal.
        f.B_GravaClick(nullptr);
        ADD_FAILURE() << "saved a line without its own material";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Importação não realizada!\r\r - Existe campo Para do produto que deve ser informado."));
    }
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt(), notas);

    sql(QStringLiteral("INSERT INTO palun_mat.divergencias_sefaz (codigo_retorno_sefaz, descricao_sefaz) VALUES (217, 'NF-e não consta na base')"));
    // Dated with the database's current day because the report takes the day's divergences. The
    // return code 217 links the row to the description inserted above.
    sql(QStringLiteral("INSERT INTO palun_mat.divergencia_xml (data_importacao, usuario_importacao, chave_nfe, codigo_empresa, "
                       "codigo_retorno_sefaz) VALUES (SYSDATE, 'COMPRAS', :1, 1, 217)"),
        {kNotaReferenciada});
    // Searches the first page of the finished report for its title, the note's key, the joined
    // description and the user, and then closes the preview through its modal result so the click
    // can return.
    modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
        const report::Page& pagina = static_cast<TF_Preview&>(p).ppViewer1->document().pages.at(0);
        for (const QString& t : {QStringLiteral("RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA"), kNotaReferenciada,
                                 QStringLiteral("NF-e não consta na base"), QStringLiteral("COMPRAS")})
            EXPECT_TRUE(pagina.findText(t)) << t.toStdString();
        p.setModalResult(ui::mrOk);
    });
    f.B_NovoClick(&f);
    EXPECT_TRUE(modal().allRun());
}

// The parameter the save leaves for a component: once per category and description in a save.
TEST_F(ImportacaoV2CTe, TheImportParameterIsWrittenOncePerDescription) {
    auto& f = criaV2(cte(), QStringLiteral("CTE"));
    screen::show(f);
    confirma(f, QStringLiteral("03102012"), QStringLiteral("830"));
    TParametroCte p;
    p.material = 9411;
    p.unidade = QStringLiteral("UN");
    p.cstIcms = QStringLiteral("090");
    // The three calls make two rows: Frete and FRETE count as the same description, Pedágio is a
    // second one.
    f.gravaParametrosCte(QStringLiteral("Frete"), p);
    f.gravaParametrosCte(QStringLiteral("FRETE"), p);
    f.gravaParametrosCte(QStringLiteral("Pedágio"), p);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.parametro_import_xml_cte WHERE "
                                                            "sequencial_categoria_entrada = 830")).toInt(),
              2);
    // A later save of the same category finds the rows and writes none again.
    f.parametrosCteGravados.clear();
    // With the form's own record of written descriptions cleared, only the rows in the database
    // can stop a third insert, and they are also compared without regard to case.
    f.gravaParametrosCte(QStringLiteral("frete"), p);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.parametro_import_xml_cte")).toInt(), 2);
}

// ---- the tax readers ----

// The item's tax groups of an NF-e 2.00 read by the oldest form, one variant of the first item a row.
TEST(LeitoresImpostosAnterior, EachGroupGivesItsTextsAndTheDocumentStaysAsItCame) {
    // Each row holds the raw tax groups to put into the first item and what the reader must
    // return. The values are texts because the reader passes them on as the document writes them,
    // 5.10 and not a number.
    struct Caso {
        const char* icms;
        const char* pis;
        TDadosICMS esperadoIcms;
        QString esperadoPis;
    } casos[] = {
        {"<ICMS40><orig>0</orig><CST>40</CST><vICMS>5.10</vICMS><motDesICMS>9</motDesICMS></ICMS40>",
         "<PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq>",
         {QStringLiteral("040"), {}, {}, {}, {}, QStringLiteral("5.10"), {}, {}, {}}, QStringLiteral("01")},
        {"<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>30.00</vBCSTRet><vICMSSTRet>4.00</vICMSSTRet></ICMSSN500>",
         "<PISNT><CST>07</CST></PISNT><PISOutr><CST>99</CST><vBC>0</vBC><pPIS>0</pPIS><vPIS>0</vPIS></PISOutr>",
         {QStringLiteral("500"), {}, {}, QStringLiteral("30.00"), QStringLiteral("4.00"), {}, {}, {}, {}}, QStringLiteral("07")},
        {"<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS51>",
         "<PISOutr><CST>99</CST><vBC>0</vBC><pPIS>0</pPIS><vPIS>0</vPIS></PISOutr><PISQtde><CST>03</CST><qBCProd>1</qBCProd>"
         "<vAliqProd>1</vAliqProd><vPIS>1.00</vPIS></PISQtde>",
         {QStringLiteral("051"), {}, {}, {}, {}, {}, {}, {}, {}}, QStringLiteral("99")},
    };
    // Loaded once and copied for each case, so a replacement never builds on the one before.
    QByteArray original = documento("nfe200", kNFe200);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.icms);
        QByteArray texto = original;
        // Marks the inner part of the first ICMS group. The 6 below is the length of its opening
        // tag, so the tags stay and only their content is exchanged.
        const qsizetype i = texto.indexOf("<ICMS>"), j = texto.indexOf("</ICMS>");
        texto.replace(i + 6, j - i - 6, c.icms);
        // Searched only after the ICMS part was exchanged, because that changes the length of the
        // text and moves the PIS group. The 5 is the length of its opening tag.
        const qsizetype p = texto.indexOf("<PIS>"), q = texto.indexOf("</PIS>");
        texto.replace(p + 5, q - p - 5, c.pis);
        xml::TXMLDocument doc;
        // With this option, asking for a missing element creates it in the tree. The last check of
        // the loop makes sure that such nodes do not reach the stored text.
        doc.SetOptions(xml::doNodeAutoCreate);
        doc.LoadFromXML(texto);
        doc.SetActive(true);
        const auto d = importacao_anterior::leNFe(procNFe_v200::NfeProcFromDocument(doc), true);
        ASSERT_EQ(d.itens.size(), 3u);
        const TDadosICMS& icms = d.itens[0].icms;
        // The code is built from origin and CST, so 0 and 40 give 040, while a CSOSN stands alone
        // as 500. For ICMS51 the reader gives just the code: the base, rate and value in the
        // document are not taken over.
        EXPECT_EQ(icms.CST, c.esperadoIcms.CST);
        EXPECT_EQ(icms.Aliquota, c.esperadoIcms.Aliquota);
        EXPECT_EQ(icms.Base, c.esperadoIcms.Base);
        EXPECT_EQ(icms.BaseST, c.esperadoIcms.BaseST);
        EXPECT_EQ(icms.Valor, c.esperadoIcms.Valor);
        // Two of the rows hold two PIS groups at once to fix the precedence: PISNT wins over
        // PISOutr and gives 07, and PISOutr wins over PISQtde and gives 99.
        EXPECT_EQ(d.itens[0].pis.CST, c.esperadoPis);
        EXPECT_EQ(doc.OriginalXML(), texto);  // reading created nodes, the stored text did not change
    }
}

// ---- binding errors ----

// An element where the layout puts a text, in a document of each older layout: the form of the
// layout says in Portuguese which element is wrong while it loads, and maps no line.
TEST_F(ImportacaoAnterior, AnElementWhereATextGoesIsNamedInPortugueseByEveryOlderForm) {
    // One case for each older layout and kind. `marca` is the opening tag that gets an element
    // behind it, `antigaForma` chooses the form and `tipo` the kind, 0 for an NF-e and 1 for a
    // CT-e.
    const struct {
        const char* nome;
        QByteArray xml;
        const char* marca;
        bool antigaForma;
        int tipo;
        const char* elemento;
    } casos[] = {
        {"NF-e 3.10", documento("nfe310", kNFe310), "<xProd>", false, 0, "xProd"},
        {"CT-e 2.00", cteProc(documento("cte200", "cte_v200.xml"), kChaveCte200.toLatin1()), "<CFOP>", false, 1, "CFOP"},
        {"NF-e 2.00", comChaveDoDocumento(documento("nfe200", kNFe200)), "<xProd>", true, 0, "xProd"},
        {"CT-e 1.04", documento("cte104", kCte104), "<CFOP>", true, 1, "CFOP"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        errors.clear();
        // Puts an empty element at the start of a field that should hold only text. The document
        // is still well-formed, so the error must come from reading the layout and not from the
        // XML parser.
        const QByteArray xml = inserido(c.xml, c.marca, "<b/>");
        TF_DE_PARA_Produtos_Anterior* f = nullptr;
        // The binding itself succeeds in both forms. The wrong element is met later, when the show
        // loads the data, which is why only the show stands inside the try.
        if (c.antigaForma) f = &criaAntiga(xml, c.tipo);
        else f = &criaV2(xml, c.tipo == 0 ? QStringLiteral("NFE") : QStringLiteral("CTE"));
        // Shown by its creator, the form's load raises to it; shown through a guard, the handler reads it.
        QString mensagem;
        try {
            screen::show(*f);
        } catch (const core::Exception& e) {
            mensagem = e.Message();
        }
        // Takes the message out of the collected errors, so the check below can demand that
        // nothing else was reported. A message already caught as an exception is left as it is.
        if (mensagem.isEmpty() && !errors.isEmpty()) mensagem = errors.takeFirst();
        EXPECT_EQ(mensagem, QStringLiteral("Documento XML inválido: o elemento %1 do XML deveria trazer só um valor, e traz outros elementos.")
                                .arg(QLatin1String(c.elemento)));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(f->RxMemoryData->IsEmpty());
        // `f` is the same form as one of the two members, so after freeing it both are cleared and
        // TearDown finds nothing to free again.
        ui::Free(f);
        v2 = nullptr;
        antiga = nullptr;
    }
}

// ---- the oldest form ----

TEST_F(ImportacaoAnterior, TheOldestFormNeedsItsContextAndReadsTheOlderDocuments) {
    // Without its creator's context it says so, and binds nothing.
    antiga = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(nullptr);
    // The document alone is not enough: it is loaded here on purpose without DefineContexto, so
    // the only thing missing is the context.
    antiga->XMLDocument1.LoadFromXML(documento("nfe200", kNFe200));
    try {
        antiga->ExecutaWS();
        ADD_FAILURE() << "bound without a context";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("sem os dados do documento")));
    }
    ui::Free(antiga);
    antiga = nullptr;

    // NF-e 2.00 with dEmi: the emission date through the fallback.
    fornecedor(9501, QStringLiteral("12323434322222"), QStringLiteral("Square Enix Ltd"), QStringLiteral("RS"));
    // The document's key is set to match its own content first, since the form checks what it
    // loads. Kind 0 makes it an NF-e.
    auto& f = criaAntiga(comChaveDoDocumento(documento("nfe200", kNFe200)), 0);
    // criaAntiga never sets the recipient's CNPJ. It is present now because the form itself
    // completes its context from the document when it binds.
    EXPECT_EQ(f.Contexto().CNPJDestinatario.isEmpty(), false);
    screen::show(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Importação de XML"));
    EXPECT_EQ(f.B_Grava->Caption(), QStringLiteral("&Grava"));
    EXPECT_EQ(f.DataEmissao, QStringLiteral("01/10/2014"));
    EXPECT_EQ(f.edt_DataEmi->Date(), QDate(2014, 10, 1));
    EXPECT_EQ(f.codFornec, 9501);  // the entity
    EXPECT_FALSE(f.tsItensCompra->TabVisible() == false);
    categoria(840, QStringLiteral("Compra de jogos"));
    confirma(f, QStringLiteral("02102014"), QStringLiteral("840"));
    // One line for each of the document's three items, made when the category was left, as in the
    // V2 form.
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 3);
    EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList(3, QStringLiteral("500")));
    screen::snapshot(&f, QStringLiteral("importacao-xml-antiga-nfe"));
    // Freed here because criaAntiga overwrites the pointer for the CT-e that follows.
    ui::Free(antiga);
    antiga = nullptr;

    // CT-e 1.04 paid by the sender (toma "0").
    fornecedor(9502, QStringLiteral("68252816000146"), QStringLiteral("Friozer Logistica"), QStringLiteral("SP"));
    auto& c = criaAntiga(documento("cte104", kCte104), 1);
    // Despite its name this field holds the CNPJ of whoever pays the freight, here the sender, and
    // not the carrier's, which is 68252816000146. The field below says which party it is.
    EXPECT_EQ(c.CNPJEmitenteCTe, QStringLiteral("85782878000855"));
    EXPECT_EQ(c.CNPJTipoCTe, QStringLiteral("Remetente"));
    screen::show(c);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.Especie, QStringLiteral("57"));
    // The notes carried under rem, by key.
    ASSERT_GT(c.RxMemoryDocRelacionados->RecordCount(), 1);
    c.RxMemoryDocRelacionados->First();
    EXPECT_EQ(c.RxMemoryDocRelacionados->FieldByName(QStringLiteral("chaveacesso")).AsString(),
              QStringLiteral("35121185782878000855550010000002211151664026"));
    EXPECT_EQ(c.RxMemoryDocRelacionados->FieldByName(QStringLiteral("Mod")).AsString(), QStringLiteral("NFe"));
    categoria(841, QStringLiteral("Frete"));
    confirma(c, QStringLiteral("20122012"), QStringLiteral("841"));
    // This CT-e lists a component, so the line takes that component's name. The general FRETE
    // appears when there are none.
    EXPECT_EQ(linhas(c, QStringLiteral("ProdutoDescricao")), QStringList{QStringLiteral("84, 2 - COLETA")});
    // The oldest form checks its lines before the transaction: a message, nothing written.
    const int notas = db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt();
    dialogs().expect(QStringLiteral("Existe campo Para do produto que deve ser informado."));
    // The same gap that makes V2 throw ends here in a message box, and the click returns normally.
    // The count below confirms that no invoice was started.
    screen::click(c.B_Grava);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt(), notas);
}

// ---- the DANFE ----

// An NF-e's insurance (vSeg) is an accessory expense of the header and of its line in both older
// forms: V2 over the NF-e 3.10, the oldest over the NF-e 2.00.
TEST_F(ImportacaoAnterior, BothOlderFormsTakeTheInsuranceIntoTheAccessoryExpenses) {
    sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
    fornecedor(9301, QStringLiteral("00822602000124"), QStringLiteral("Plotag Sistemas e Suprimentos Ltda"), QStringLiteral("SP"));
    fornecedor(9501, QStringLiteral("12323434322222"), QStringLiteral("Square Enix Ltd"), QStringLiteral("RS"));
    categoria(840, QStringLiteral("Compra de suprimentos"));
    // Adds up the accessory expenses over all lines, posting an open edit first. Compared with the
    // header, the sum shows whether an amount was lost or counted twice.
    const auto despesas = [](TF_DE_PARA_Produtos_Anterior& f) {
        double soma = 0;
        db::MemTable& t = *f.RxMemoryData;
        if (t.State() != db::DataSetState::Browse) t.Post();
        for (t.First(); !t.Eof(); t.Next()) soma += t.FieldByName(QStringLiteral("DespesasAcessorias")).AsFloat();
        return soma;
    };
    // The insurance has to be part of the invoice total as well, so the total is raised with it:
    // 689.91 + 1.11 = 691.02. The 2.00 document below goes from 117.87 to 118.32 in the same way.
    auto& v = criaV2(comSeguro(documento("nfe310", kNFe310), "1.11", "689.91", "691.02"), QStringLiteral("NFE"));
    screen::show(v);
    EXPECT_EQ(v.DespesasAcessorias, QStringLiteral("1.11"));
    confirma(v, QStringLiteral("27032015"), QStringLiteral("840"));
    ASSERT_TRUE(v.RxMemoryData->Locate(QStringLiteral("id_item"), 1));
    // The whole 1.11 sits on the first item. As the sum over all lines is 1.11 too, the others
    // received nothing.
    EXPECT_DOUBLE_EQ(v.linha(QStringLiteral("DespesasAcessorias")).AsFloat(), 1.11);
    EXPECT_NEAR(despesas(v), 1.11, 1e-9);
    auto& a = criaAntiga(comChaveDoDocumento(comSeguro(documento("nfe200", kNFe200), "0.45", "117.87", "118.32")), 0);
    screen::show(a);
    EXPECT_EQ(a.DespesasAcessorias, QStringLiteral("0.45"));
    confirma(a, QStringLiteral("02102014"), QStringLiteral("840"));
    // A sum of floating-point values is compared with a small tolerance, because the additions may
    // leave a tiny difference from 0.45.
    EXPECT_NEAR(despesas(a), 0.45, 1e-9);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImportacaoAnterior, TheDanfeComesFromTheManagersPrintPathIntoAFileOfItsOwn) {
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("compras"), QStringLiteral("s3nh@")};
    fake.start();
    const QByteArray pdf("%PDF-1.4\n% danfe\n%%EOF\n");
    const QString chave = QStringLiteral("43141087235172000122550010008660511960855863");
    // The third part is the PDF that the print path returns; the XML is registered with it under
    // the same key.
    fake.documento(chave, {QString::fromUtf8(documento("nfe200", kNFe200)), {}, pdf});
    edoc::ClienteManager http;
    // CNPJ, group, user and password repeat those the fake was created with; a difference in any
    // of them would end as a refused login and not as a print.
    http.configurarBasica(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("compras"),
                          QStringLiteral("s3nh@"));
    fornecedor(9501, QStringLiteral("12323434322222"), QStringLiteral("Square Enix Ltd"), QStringLiteral("RS"));
    auto& f = criaAntiga(comChaveDoDocumento(documento("nfe200", kNFe200)), 0, &http);
    // The context is copied, changed and set again as a whole, so what the form filled in while
    // binding is kept and only the key is replaced.
    TContextoDadosXML c = f.Contexto();
    // The key is given with the prefix NFe, as it stands in a document's Id. The request checked
    // below carries the bare digits, so the form has to remove the prefix.
    c.edt_ChaveAcesso = QStringLiteral("NFe") + chave;
    f.DefineContexto(c);
    screen::show(f);
    QStringList abertos;
    // Collects the program calls instead of starting a viewer. Returning true makes the form
    // believe that the file was opened.
    std::optional<testing_support::ProgramasGravados> gravador(std::in_place, [&](const QString& p, const QStringList& a) {
        abertos << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
        return true;
    });
    screen::click(f.btnPreview);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const std::vector<fakes::Request> pedidos = fake.requests();
    ASSERT_GE(pedidos.size(), 1u);
    // The oldest form uses the manager's print path, not the path that returns the XML.
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/ManagerAPIWeb/nfe/imprime"));
    EXPECT_EQ(pedidos[0].query, QStringLiteral("ChaveNota=") + chave + QStringLiteral("&Url=1"));
    EXPECT_EQ(pedidos[0].header("Authorization"), QByteArray("Basic ***"));
    ASSERT_EQ(abertos.size(), 1);
    const QString arquivo = abertos[0].mid(QStringLiteral("xdg-open ").size());
    // The name only begins with the key. The rest belongs to this one preview, which is why the
    // test takes the path from the recorded call instead of building it.
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(chave));
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), pdf);
    lido.close();
    // Removed before the files in the temporary directory are counted, so the count for the
    // failing print starts from a clean state.
    QFile::remove(arquivo);

    // The manager failing: the error, nothing opened, no file left.
    const int antes = QDir(edoc::GetNomeDiretorioTemp()).entryList(QDir::Files).size();
    // The pattern matches any two-part path of the manager, so the failure is met whichever of
    // them the form asks for.
    fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(500, "falha"));
    EXPECT_THROW(f.btnPreviewClick(f.btnPreview), core::Exception);
    EXPECT_EQ(abertos.size(), 1);
    // An equal number of files before and after shows that a failed print leaves no empty or
    // partial PDF behind.
    EXPECT_EQ(QDir(edoc::GetNomeDiretorioTemp()).entryList(QDir::Files).size(), antes);
    gravador.reset();
    fake.stop();
}

}  // namespace

// ---- purchase orders, titles and the distribution grid ----

namespace {

// The emitter of the 3.10 document in a supplier group: its head office, another branch of that
// head office, an older row with the emitter's CNPJ under another head office, and an outsider;
// one open order each (the outsider's and a fully received one are not offered).
class OrdensAnterior : public ImportacaoV2NFe {
protected:
    // Suppliers 9301 and 9303 share the head office 9302. 9304 has the same CNPJ as 9301 but
    // belongs to 9305, and 9306 is unrelated. With one order for most of them, the list of offered
    // orders shows which relations the search follows.
    void SetUp() override {
        ImportacaoV2NFe::SetUp();
        fornecedor(9302, QStringLiteral("00822602000043"), QStringLiteral("Plotag Matriz"), QStringLiteral("SP"));
        fornecedor(9303, QStringLiteral("00822602000205"), QStringLiteral("Plotag Filial Rio"), QStringLiteral("RJ"));
        fornecedor(9304, QStringLiteral("00822602000124"), QStringLiteral("Plotag (cadastro antigo)"), QStringLiteral("SP"));
        fornecedor(9305, QStringLiteral("11222333000181"), QStringLiteral("Antiga Matriz"), QStringLiteral("SP"));
        fornecedor(9306, QStringLiteral("99888777000166"), QStringLiteral("Outra Empresa"), QStringLiteral("SP"));
        sql(QStringLiteral("UPDATE palun_mat.fornecedor SET cgc_matriz = '00822602000043' WHERE codigo_fornecedor IN (9301, 9303)"));
        // The older row keeps the emitter's CNPJ but points to another head office. Orders of that
        // office, 2023/148, are therefore reached through the CNPJ and not through supplier 9301.
        sql(QStringLiteral("UPDATE palun_mat.fornecedor SET cgc_matriz = '11222333000181' WHERE codigo_fornecedor = 9304"));
        // The dollar is worth 2 on the entry date; the real has the value 0 there.
        sql(QStringLiteral("INSERT INTO palun_fin.valor_indice (codigo_indice, data, valor) VALUES (1, :1, 0)"), {entrada()});
        // Gives the two currencies different tasks: value 2 must double an order's total, while
        // the value 0 inserted above must leave it as it is and not make it zero.
        sql(QStringLiteral("INSERT INTO palun_fin.valor_indice (codigo_indice, data, valor) VALUES (2, :1, 2)"), {entrada()});
        // Order 45 is the fully received one: 10 of its 10 units have arrived. It belongs to the
        // emitter, so only the receipt can keep it off the list.
        const struct {
            int numero, fornecedor, indice;
            double total, recebida;
        } ordens[] = {{145, 9301, 1, 1250, 0}, {146, 9302, 2, 600, 0}, {147, 9303, 1, 300, 0},
                      {148, 9305, 1, 100, 0},  {149, 9306, 1, 900, 0}, {45, 9301, 1, 50, 10}};
        // The internal number follows the order of the table above, so 2023/147 gets 3. The test
        // of the oldest form uses that 3 directly, so the rows must not be reordered.
        int sequencial = 0;
        for (const auto& o : ordens) {
            ++sequencial;
            sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, "
                               "numero_ordem_compra, numero_ordem, codigo_fornecedor, direta, enviada, aprovado, valor_total, codigo_indice, "
                               "data_emissao) VALUES (:1, 1, 2023, :2, :3, :4, 0, 1, 'S', :5, :6, :7)"),
                {sequencial, o.numero, QStringLiteral("2023/%1").arg(o.numero), o.fornecedor, o.total, o.indice,
                 core::VarFromDateTime(core::TDateTime::fromParts(2015, 3, 20))});
            // The number :1 is used twice, for the order and for the item's own id. All items have
            // quantity 10, so the unit price is a tenth of the total.
            sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, codigo_material, aprovado, id_item_compra, "
                               "quantidade, quantidade_recebida, valor_unitario, valor_total) VALUES (:1, 9311, 1, :1, 10, :2, :3, :4)"),
                {sequencial, o.recebida, o.total / 10, o.total});
        }
    }
    // The day for which the currency values exist. The tests have to type the same date, 30032015,
    // or the search finds no value to convert with.
    static core::Variant entrada() { return core::VarFromDateTime(core::TDateTime::fromParts(2015, 3, 30)); }
    // The row of the last list whose first column is `ordem`, as its columns.
    QStringList linhaOferecida(const QStringList& lista, const QString& ordem) {
        for (const QString& l : lista)
            if (l.section(QStringLiteral(" | "), 0, 0) == ordem) return l.split(QStringLiteral(" | "));
        // An empty list when the order was not offered; the callers check the number of columns
        // before they index one.
        return {};
    }
};

TEST_F(OrdensAnterior, TheSearchOffersTheSupplierGroupsOpenOrdersAndTheMergeListsEachOnce) {
    // Every item names order 2023/146, one of them an order nobody knows.
    QByteArray xml = documento("nfe310", kNFe310);
    // All items name 2023/146 first, and then one of them gets the unknown 2023/999 in addition.
    // The merge thus meets a repeated order and one it cannot find.
    xml.replace("<indTot>1</indTot>", "<indTot>1</indTot><xPed>2023/146</xPed>");
    xml = inserido(xml, "<indTot>1</indTot>", "<xPed>2023/999</xPed>");
    auto& f = criaV2(xml, QStringLiteral("NFE"));
    screen::show(f);
    ASSERT_TRUE(f.B_OrdemCompra->isVisible());
    // The entry date must be typed before the search, because it decides which currency value is
    // used.
    screen::typeAndLeave(f.edt_Data, QStringLiteral("30032015"));

    // Prepares the choice of 2023/145 and returns the list that will be filled with the offered
    // rows once the button has opened the window.
    auto lista = escolheNaLista(modal(), QStringLiteral("F_PesquisaGlobal"), QStringLiteral("2023/145"));
    screen::click(f.B_OrdemCompra);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    QStringList oferecidas;
    for (const QString& l : *lista) oferecidas << l.section(QStringLiteral(" | "), 0, 0);
    // The emitter's, its head office's, the other branch's, and the head office of the older row.
    EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("2023/145"), QStringLiteral("2023/146"), QStringLiteral("2023/147"),
                                       QStringLiteral("2023/148")}));
    // Columns: order, document, date, process, forecast, delay, value, pending, index, index value.
    const QStringList real = linhaOferecida(*lista, QStringLiteral("2023/145"));
    const QStringList dolar = linhaOferecida(*lista, QStringLiteral("2023/146"));
    ASSERT_EQ(real.size(), 10);
    ASSERT_EQ(dolar.size(), 10);
    EXPECT_EQ(real[6], real[9]);  // index value 0: the plain total
    EXPECT_EQ(real[7], real[9]);  // nothing received yet
    // Strips currency signs, points and commas, so the amounts compare without depending on their
    // format: 1.250,00 becomes 125000.
    const auto digitos = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("[^0-9]"))); };
    EXPECT_EQ(digitos(real[9]), QStringLiteral("125000"));
    EXPECT_EQ(digitos(dolar[9]), QStringLiteral("60000"));
    // The order's total is 600.00 and the dollar is worth 2 on the entry date, so the value column
    // must read 1200.00.
    EXPECT_EQ(digitos(dolar[6]), QStringLiteral("120000"));  // twice the total at the dollar's value
    EXPECT_EQ(dolar[8], QStringLiteral("DÓLAR"));
    EXPECT_EQ(f.Memo_OrdemCompra->Lines(), QStringList{QStringLiteral("2023/145")});
    // The same order again is listed twice; a cancelled search adds nothing.
    escolheNaLista(modal(), QStringLiteral("F_PesquisaGlobal"), QStringLiteral("2023/145"));
    screen::click(f.B_OrdemCompra);
    modal().expect(QStringLiteral("F_PesquisaGlobal"), [](ui::Form& form) {
        screen::snapshot(&form, QStringLiteral("importacao-xml-v2-pesquisa-ordens"));
        screen::click(static_cast<TF_PesquisaGlobal&>(form).B_Cancela);
    });
    screen::click(f.B_OrdemCompra);
    // Choosing an order does not check for repeats, so the memo may hold one twice until the
    // category is left.
    EXPECT_EQ(f.Memo_OrdemCompra->Lines(), QStringList(2, QStringLiteral("2023/145")));
    EXPECT_TRUE(modal().allRun());

    // The category merges the lines' orders with the memo's: each known order once.
    confirma(f, {}, QStringLiteral("820"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The memo's 2023/145, there twice, and the 2023/146 named by all items each remain once;
    // 2023/999 does not exist and is dropped.
    EXPECT_EQ(f.Memo_OrdemCompra->Lines(), (QStringList{QStringLiteral("2023/145"), QStringLiteral("2023/146")}));
    screen::snapshot(&f, QStringLiteral("importacao-xml-v2-ordens"));
    screen::click(f.B_LimpaOC);
    EXPECT_TRUE(f.Memo_OrdemCompra->Lines().isEmpty());
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 5);  // the lines stay

    // The order's number by year and number: the year is the text's first four characters.
    const struct {
        const char* texto;
        // 23/145 fails because its first four characters, 23/1, are no year. 2023/45 is found
        // although it was fully received: this lookup asks only whether the order exists, not
        // whether it is still open.
        const char* numero;
    } casos[] = {{"2023/145", "2023/145"}, {"23/145", ""}, {"2023/45", "2023/45"}, {"2023/999", ""}};
    for (const auto& c : casos) EXPECT_EQ(f.buscaNumeroOrdem(QLatin1String(c.texto)), QLatin1String(c.numero)) << c.texto;
}

// The oldest form lists its chosen orders' items on the page "Itens Compra".
TEST_F(OrdensAnterior, TheOldestFormShowsTheItemsOfItsOrders) {
    fornecedor(9501, QStringLiteral("12323434322222"), QStringLiteral("Square Enix Ltd"), QStringLiteral("RS"));
    // Moves order 147 to the issuer of the 2.00 document. It is then the only order of that
    // supplier, so the search must offer a single row.
    sql(QStringLiteral("UPDATE palun_mat.ordem_compra SET codigo_fornecedor = 9501 WHERE numero_ordem_compra = 147"));
    sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, situacao, codigo_almoxarifado, "
                       "aplicacao_direta, id_classificacao_fiscal) VALUES (9312, 'Tinta plotter', 'UN', 'D', 1, 0, 50)"));
    // The 3 is the internal number of order 2023/147, given by its place in the fixture's table.
    // Its second item has a total of 4 x 12.5 = 50.
    sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, codigo_material, aprovado, id_item_compra, quantidade, "
                       "quantidade_recebida, valor_unitario, valor_total) VALUES (3, 9312, 1, 30, 4, 0, 12.5, 50)"));
    auto& f = criaAntiga(comChaveDoDocumento(documento("nfe200", kNFe200)), 0);
    screen::show(f);
    ASSERT_TRUE(f.B_OrdemCompra->isVisible());
    EXPECT_TRUE(f.tsItensCompra->TabVisible());
    screen::typeAndLeave(f.edt_Data, QStringLiteral("30032015"));
    auto lista = escolheNaLista(modal(), QStringLiteral("F_PesquisaGlobal"), QStringLiteral("2023/147"));
    screen::click(f.B_OrdemCompra);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(lista->size(), 1);
    EXPECT_EQ(f.Memo_OrdemCompra->Lines(), QStringList{QStringLiteral("2023/147")});
    QStringList itens;
    db::Query& q = *f.qryItensCompra;
    for (q.First(); !q.Eof(); q.Next())
        itens << q.FieldByName(QStringLiteral("ORDEM_COMPRA")).AsString() + QLatin1Char(' ') + q.FieldByName(QStringLiteral("NOME")).AsString() +
                     QLatin1Char(' ') + q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsString();
    // Both items of the chosen order appear with order, name and total; 300 is the item that SetUp
    // created, 50 the one added here.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("2023/147 Papel plotter 170 m 300"), QStringLiteral("2023/147 Tinta plotter 50")}));
    f.pgcItens->setActivePage(f.tsItensCompra);
    screen::snapshot(&f, QStringLiteral("importacao-xml-antiga-itens-compra"));
    screen::click(f.B_LimpaOC);
    f.qryItensCompra->First();
    // Clearing the orders also empties the item page, so it does not go on showing the items of an
    // order no longer chosen.
    EXPECT_TRUE(f.qryItensCompra->IsEmpty());
}

// ---- titles ----

// The CT-e 2.00 of the carrier Invioseg, its total made 1000.00.
class TitulosAnterior : public ImportacaoV2CTe {
protected:
    // A round total makes the percentages easy to follow: 33.33 % of 1000.00 is 333.30. A billing
    // group is added only when one is passed; without it the titles can come from the carrier's
    // rules alone.
    QByteArray cteDeMil(const char* cobr = nullptr) {
        QByteArray texto = cte();
        texto.replace("<vTPrest>50635.27</vTPrest>", "<vTPrest>1000.00</vTPrest>");
        return cobr ? inserido(texto, "<infCTeNorm>", cobr) : texto;
    }
    // A title reduced to what the rules decide. The due date is kept as days after the issue, so
    // an expected value can be compared with the rule's own number of days.
    struct Titulo {
        double valor;
        int dias, aprovado, sequencial;
        bool operator==(const Titulo&) const = default;
        // Found by the test framework through the argument's type; without it a failed comparison
        // would print the structure as raw bytes.
        friend void PrintTo(const Titulo& t, std::ostream* os) {
            *os << '{' << t.valor << ", +" << t.dias << "d, aprovado " << t.aprovado << ", seq " << t.sequencial << '}';
        }
    };
    std::vector<Titulo> titulos(TF_DE_PARA_Produtos_Anterior& f) {
        std::vector<Titulo> lista;
        db::MemTable& t = *f.RxMTitulos;
        // The issue date of the CT-e in the fixture. It is fixed here, so another document would
        // need another date for the day counts to hold.
        const QDate emissao(2012, 10, 2);
        for (t.First(); !t.Eof(); t.Next())
            lista.push_back({t.FieldByName(QStringLiteral("Valor")).AsFloat(),
                             int(emissao.daysTo(t.FieldByName(QStringLiteral("DataVencimento")).AsDateTime().toDate())),
                             int(t.FieldByName(QStringLiteral("Aprovado")).AsInteger()), int(t.FieldByName(QStringLiteral("Sequencial")).AsInteger())});
        return lista;
    }
};

// The carrier's rules make the titles when the freight category is left: the last instalment
// takes the rest and the first is approved when more follow, whatever the carrier's criterion.
TEST_F(TitulosAnterior, TheCarriersRulesMakeTheInstalments) {
    sql(QStringLiteral("UPDATE palun.config_palun SET utiliza_fechamento_fin_frete = 1"));
    // The two switches belong together: the general option for closing freight and the category
    // marked as freight. The tests without carrier rules leave both alone.
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET frete = 1 WHERE sequencial_categoria_entrada = 830"));
    // In the first case two shares of 333.30 leave 1000.00 - 666.60 = 333.40 for the last. In the
    // fourth the first share takes everything, so the second makes no title, yet the first is
    // approved because a second rule exists. In the fifth a share of 0 makes no title and the
    // remaining one keeps sequence 0.
    const struct Caso {
        const char* nome;
        const char* criterio;
        std::vector<std::tuple<int, double, int>> regras;  // numero, percentual, dias
        std::vector<Titulo> esperados;
    } casos[] = {
        {"three of 33.33 %", "T", {{1, 33.33, 10}, {2, 33.33, 40}, {3, 33.33, 70}}, {{333.30, 10, 1, 0}, {333.30, 40, 0, 1}, {333.40, 70, 0, 2}}},
        {"the same under criterion S", "S", {{1, 33.33, 10}, {2, 33.33, 40}, {3, 33.33, 70}}, {{333.30, 10, 1, 0}, {333.30, 40, 0, 1}, {333.40, 70, 0, 2}}},
        {"a single instalment", "S", {{1, 100, 30}}, {{1000, 30, 0, 0}}},
        {"nothing left for the last", "T", {{1, 100, 15}, {2, 10, 45}}, {{1000, 15, 1, 0}}},
        {"a share of 0", "T", {{1, 0, 15}, {2, 100, 45}}, {{1000, 45, 0, 0}}},
    };
    // Each case gets a new carrier number. Only the carrier row is deleted between the cases, so
    // with the same number the instalment rules of earlier cases would apply again.
    int transportadora = 70;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM palun_ven.transportadora"));
        ++transportadora;
        sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, criterio_aprovacao_parcelas) "
                           "VALUES (:1, 9401, 'Invioseg Transportes', :2)"),
            {transportadora, QString::fromLatin1(c.criterio)});
        for (const auto& [n, p, d] : c.regras)
            sql(QStringLiteral("INSERT INTO palun_ven.transp_parametros_parcelas (sequencial_transportadora, numero, percentual, dias_vencimento) "
                               "VALUES (:1, :2, :3, :4)"),
                {transportadora, n, p, d});
        if (v2) ui::Free(v2), v2 = nullptr;
        auto& f = criaV2(cteDeMil(), QStringLiteral("CTE"));
        screen::show(f);
        confirma(f, QStringLiteral("03102012"), QStringLiteral("830"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(titulos(f), c.esperados);
        // The comparison above walked the table to its end, so it has to return to a title before
        // the fields are read.
        f.RxMTitulos->First();
        EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("Invioseg Transportes"));
        EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), f.NumeroNota);
        // Under the carrier's rules the titles stay as they are.
        EXPECT_FALSE(f.sbInserirTitulo->isEnabled());
        EXPECT_TRUE(f.cxGrid2DBTableView1->ReadOnly());
        // The handler is called directly, past the disabled button, to show that it refuses on its
        // own and does not depend on the button's state.
        f.Adiciona1Click(nullptr);
        EXPECT_EQ(f.RxMTitulos->RecordCount(), int(c.esperados.size()));
        if (c.regras.size() == 3) screen::snapshot(&f, QStringLiteral("importacao-xml-v2-titulos-transportadora"));
    }
}

// A form shown with the freight category already known loads its titles by the same rule.
TEST_F(TitulosAnterior, TheLoadFollowsTheGenerationsInstalmentRule) {
    sql(QStringLiteral("UPDATE palun.config_palun SET utiliza_fechamento_fin_frete = 1"));
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET frete = 1 WHERE sequencial_categoria_entrada = 830"));
    sql(QStringLiteral("INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, criterio_aprovacao_parcelas) "
                       "VALUES (81, 9401, 'Invioseg Transportes', 'T')"));
    // Three equal rules of 33.33 % at 10, 40 and 70 days, the same as in the first case of the
    // test above, so the results can be compared.
    for (const auto& [n, d] : {std::pair{1, 10}, {2, 40}, {3, 70}})
        sql(QStringLiteral("INSERT INTO palun_ven.transp_parametros_parcelas (sequencial_transportadora, numero, percentual, dias_vencimento) "
                           "VALUES (81, :1, 33.33, :2)"),
            {n, d});
    auto& f = criaV2(cteDeMil(), QStringLiteral("CTE"));
    // Set before the show, so the load already knows the category and makes the titles itself,
    // without the exit of the category field.
    f.SeqCategoriaEntrada = 830;
    screen::show(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Criterion "T" once gave 333.30 for the last and no approval here; the load counts from 1.
    EXPECT_EQ(titulos(f), (std::vector<Titulo>{{333.30, 10, 1, 1}, {333.30, 40, 0, 2}, {333.40, 70, 0, 3}}));
    // Titles made during the load are locked in the same way as those made when the category is
    // left.
    EXPECT_FALSE(f.sbInserirTitulo->isEnabled());
}

// Without carrier rules a CT-e's titles are the user's: added, given a supplier, deleted; the
// next exit of the category rebuilds them from the document.
TEST_F(TitulosAnterior, TitlesAreAddedGivenASupplierAndDeleted) {
    fornecedor(9402, QStringLiteral("06145774000278"), QStringLiteral("Invioseg Filial"), QStringLiteral("MT"));
    // One invoice without instalments gives one title over the full amount, due on the day of
    // issue, as a starting point for the user's changes.
    auto& f = criaV2(cteDeMil("<cobr><fat><nFat>13</nFat><vOrig>1000.00</vOrig></fat></cobr>"), QStringLiteral("CTE"));
    screen::show(f);
    confirma(f, QStringLiteral("03102012"), QStringLiteral("830"));
    EXPECT_EQ(titulos(f), (std::vector<Titulo>{{1000, 0, 0, 0}}));
    ASSERT_TRUE(f.sbInserirTitulo->isEnabled());
    screen::click(f.sbInserirTitulo);
    // A title added by hand begins with value 0 and the issue date as its due date, and the
    // existing one is not touched.
    EXPECT_EQ(titulos(f), (std::vector<Titulo>{{1000, 0, 0, 0}, {0, 0, 0, 0}}));
    f.RxMTitulos->Last();
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), QStringLiteral("0"));
    // The new title starts with the carrier of the CT-e as its supplier, so the user changes it
    // only when another one is to be paid.
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("Invioseg Segurança Privada"));

    ui::DBGrid* g = f.cxGrid2DBTableView1;
    // Writes through the grid's model as a cell editor does, so the field's checks run. The answer
    // says whether the model accepted the value.
    const auto digita = [&](int linha, const char* campo, const QString& texto) {
        return g->model().setData(g->model().index(linha, g->columnByField(QLatin1String(campo))->Index()), texto, Qt::EditRole);
    };
    const auto campo = [&](const char* c) { return f.RxMTitulos->FieldByName(QLatin1String(c)).AsString(); };
    // An unknown supplier is refused and the title keeps its own; a known one brings its name.
    dialogs().expect(QStringLiteral(" - Fornecedor não existe!"));
    digita(1, "Fornecedor", QStringLiteral("9999"));
    // The row may still be in edit after the refused code. Posting it shows that the title is
    // still complete with its former supplier.
    if (f.RxMTitulos->State() != db::DataSetState::Browse) f.RxMTitulos->Post();
    EXPECT_EQ(campo("Fornecedor"), QStringLiteral("9401"));
    EXPECT_TRUE(digita(1, "Fornecedor", QStringLiteral("9402")));
    if (f.RxMTitulos->State() != db::DataSetState::Browse) f.RxMTitulos->Post();
    EXPECT_EQ(campo("RazaoSocial"), QStringLiteral("Invioseg Filial"));
    // The name is the supplier's: its cell takes no typing.
    EXPECT_FALSE(g->model().flags(g->model().index(1, g->columnByField(QStringLiteral("RazaoSocial"))->Index())) & Qt::ItemIsEditable);
    EXPECT_TRUE(digita(1, "Valor", QStringLiteral("250,00")));
    if (f.RxMTitulos->State() != db::DataSetState::Browse) f.RxMTitulos->Post();
    // F3 on the supplier's column searches (kind 6) and takes the chosen code.
    escolheNaLista(modal(), QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("9401"));
    // The search depends on the selected column, so the column is chosen first and then the grid
    // gets the focus and the key.
    g->setSelectedIndex(g->columnByField(QStringLiteral("Fornecedor"))->Index());
    screen::focus(g);
    screen::press(Qt::Key_F3);
    EXPECT_TRUE(modal().allRun());
    if (f.RxMTitulos->State() != db::DataSetState::Browse) f.RxMTitulos->Post();
    EXPECT_EQ(campo("RazaoSocial"), QStringLiteral("Invioseg Segurança Privada"));
    EXPECT_TRUE(dialogs().allAnswered());
    screen::snapshot(&f, QStringLiteral("importacao-xml-v2-titulos"));
    // Ctrl+Del in the grid deletes through the menu.
    screen::focus(g);
    // With the shortcut the current title is deleted, the one added by hand, on which the earlier
    // steps left the cursor; the document's own title remains.
    screen::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(titulos(f), (std::vector<Titulo>{{1000, 0, 0, 0}}));
    // Adds a title again so that the rebuild below has something to throw away.
    screen::click(f.sbInserirTitulo);
    EXPECT_EQ(f.RxMTitulos->RecordCount(), 2);
    // Leaving the category again rebuilds the document's titles.
    confirma(f, {}, QStringLiteral("830"));
    // Entering the same category is enough to rebuild the titles, so what the user had added is
    // lost. The lines behave differently and are mapped only once.
    EXPECT_EQ(titulos(f), (std::vector<Titulo>{{1000, 0, 0, 0}}));
}

TEST_F(ImportacaoV2NFe, AnNfesTitlesCannotBeAddedOrDeleted) {
    auto& f = mostra();
    confirma(f, QStringLiteral("30032015"), QStringLiteral("820"));
    // Both handlers are called directly, since the panel with their buttons is hidden for an NF-e.
    // They must do nothing by themselves: the titles of an NF-e come from the document.
    f.sbInserirTituloClick(nullptr);
    f.sbExcluirTituloClick(nullptr);
    EXPECT_EQ(f.RxMTitulos->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat(), 689.91);
    EXPECT_TRUE(f.pTituloPagar->isHidden());
}

// ---- the distribution grid ----

TEST_F(ImportacaoV2NFe, TheDistributionGridFollowsTheLineAndRefusesUnknownCodes) {
    // Changed before the form is shown, because the lines copy the flag from the material when the
    // category is left. It is the flag that makes the distribution group visible.
    sql(QStringLiteral("UPDATE palun_mat.material SET aplicacao_direta = 1 WHERE codigo_material = 9311"));
    // The internal code, 901, and the account number, 3101, differ on purpose: the user types the
    // account number. The second account belongs to company 2 and must not be accepted for company
    // 1.
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (901, 1, 3101, 'Material de consumo')"));
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (902, 2, 3102, 'Conta da outra empresa')"));
    sql(QStringLiteral("INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (9010, 'Manutenção')"));
    auto& f = mostra();
    confirma(f, QStringLiteral("30032015"), QStringLiteral("820"));
    // Mapping leaves the cursor wherever it ended, so the test goes to a line with the material of
    // direct application.
    ASSERT_TRUE(f.RxMemoryData->Locate(QStringLiteral("ProdutoPara"), QStringLiteral("9311")));
    ASSERT_EQ(f.linha(QStringLiteral("AplicacaoDireta")).AsInteger(), 1);
    ASSERT_FALSE(f.GBDistribuicao->isHidden());
    // A row of another material stays out of this line's grid.
    db::MemTable& d = *f.RxMDistribuicaoCusto;
    // The filter ties the grid to the current line. It has to be off while a row of another
    // material is added, or that row could not be handled here.
    d.setFiltered(false);
    d.Append();
    d.FieldByName(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("9999"));
    d.FieldByName(QStringLiteral("Valor")).setAsFloat(5);
    d.Post();
    // Called by hand to do what moving to a line does: it sets the filter for the current line
    // again, which hides the row just added.
    f.RxMemoryDataAfterScroll();
    EXPECT_TRUE(d.IsEmpty());

    screen::click(f.BIncluirDistribuicao);
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.FieldByName(QStringLiteral("ProdutoPara")).AsString(), QStringLiteral("9311"));
    // The row is tied to the line by material and item number. The material alone would not do,
    // because 9311 stands on two lines of this invoice.
    EXPECT_EQ(d.FieldByName(QStringLiteral("id_item")).AsString(), f.linha(QStringLiteral("id_item")).AsString());
    EXPECT_EQ(d.FieldByName(QStringLiteral("Valor")).AsFloat(), 0);
    ui::DBGrid* g = f.cxGridDBDistribuicaoFinanceira;
    const auto digita = [&](const char* campo, const QString& texto) {
        return g->model().setData(g->model().index(0, g->columnByField(QLatin1String(campo))->Index()), texto, Qt::EditRole);
    };
    const auto campo = [&](const char* c) { return d.FieldByName(QLatin1String(c)).AsString(); };
    // Unknown codes, and an account of another company, are refused and the row keeps what it had.
    const struct {
        const char* campo;
        const char* codigo;
        const char* mensagem;
    } recusados[] = {{"CodigoContaContabil", "9999", " - Conta Contábil não existe!"},
                     {"CodigoContaContabil", "3102", " - Conta Contábil não existe!"},
                     {"CodigoObjetoCusto", "77", " - Objeto de Custo não existe!"}};
    for (const auto& r : recusados) {
        SCOPED_TRACE(r.codigo);
        dialogs().expect(QString::fromUtf8(r.mensagem));
        // The model's answer is not checked here, because what counts is the message and that the
        // field is still empty afterwards.
        digita(r.campo, QString::fromLatin1(r.codigo));
        EXPECT_TRUE(dialogs().allAnswered());
        EXPECT_EQ(campo(r.campo), QString());
    }
    EXPECT_TRUE(digita("CodigoContaContabil", QStringLiteral("3101")));
    // The account's description follows from the number typed, which shows that company 1's
    // account was found.
    EXPECT_EQ(campo("ContaContabil"), QStringLiteral("Material de consumo"));
    EXPECT_TRUE(digita("CodigoObjetoCusto", QStringLiteral("9010")));
    EXPECT_EQ(campo("ObjetoCusto"), QStringLiteral("Manutenção"));
    // With an account, no value cannot be posted.
    dialogs().expect(QStringLiteral("É necessário informar o Valor! "));
    // The post aborts and the row stays in edit with its account, so the value can still be
    // entered and the same row posted below.
    EXPECT_THROW(d.Post(), core::EAbort);
    EXPECT_TRUE(dialogs().allAnswered());
    EXPECT_TRUE(digita("Valor", QStringLiteral("689,91")));
    if (d.State() != db::DataSetState::Browse) d.Post();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    screen::snapshot(&f, QStringLiteral("importacao-xml-v2-distribuicao"));
    // A line of no direct application hides the group; coming back shows the row again.
    for (f.RxMemoryData->First(); !f.RxMemoryData->Eof(); f.RxMemoryData->Next())
        if (f.linha(QStringLiteral("ProdutoPara")).AsString().isEmpty()) break;
    // Makes sure that the loop stopped at a line without a material and did not run to the end of
    // the table, where the check of the hidden group would mean nothing.
    ASSERT_FALSE(f.RxMemoryData->Eof());
    EXPECT_TRUE(f.GBDistribuicao->isHidden());
    f.RxMemoryData->Locate(QStringLiteral("ProdutoPara"), QStringLiteral("9311"));
    EXPECT_FALSE(f.GBDistribuicao->isHidden());
    // The row was only filtered out while another line was current; its value is unchanged on
    // return.
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.FieldByName(QStringLiteral("Valor")).AsFloat(), 689.91);
    screen::click(f.BExcluirDistribuicao);
    EXPECT_TRUE(d.IsEmpty());
    // With the filter off the table shows all rows again: the deletion removed the current line's
    // row and spared the one of material 9999.
    d.setFiltered(false);
    EXPECT_EQ(d.RecordCount(), 1);  // the other material's row
}

}  // namespace
