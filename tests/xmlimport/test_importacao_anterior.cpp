// The import forms of the older layouts (NF-e 3.10 / CT-e 2.00 and NF-e 2.00 / CT-e 1.04) on
// the real documents of the shared fixtures: created as their creators do it, shown, the entry
// category typed and left; the tax readers, the line checks and the DANFE preview.
#include "ImportacaoFixture.h"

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
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace testing_importacao;

constexpr const char* kNFe310 = "35150300822602000124550010009923461099234656-nfe.xml";
constexpr const char* kNFe200 = "43141087235172000122550010008660511960855863.xml";
constexpr const char* kCte104 = "35121268252816000146570010000016161002008470-procCte.xml";
const QString kChave310 = QStringLiteral("35150300822602000124550010009923461099234656");
const QString kChaveCte200 = QStringLiteral("51121006145774000197570010000000131004100705");
const QString kNotaReferenciada = QStringLiteral("51121037442605000142550010000012341000012346");

class ImportacaoAnterior : public ImportacaoXML {
protected:
    void TearDown() override {
        if (v2) ui::Free(v2);
        if (antiga) ui::Free(antiga);
        v2 = nullptr;
        antiga = nullptr;
        ImportacaoXML::TearDown();
    }
    // The V2 form as the chooser creates it, with what it must be told before showing it.
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& criaV2(const QByteArray& xml, const QString& especie) {
        v2 = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(nullptr);
        F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = v2;
        v2->XMLDocument1.SetActive(false);
        v2->XMLDocument1.LoadFromXML(xml);
        v2->ExecutaWS(especie);
        v2->CodigoEmpresa = 1;
        v2->UfEmpresa = QStringLiteral("SP");
        return *v2;
    }
    TF_Nota_Entrada_DE_PARA_Produtos& criaAntiga(const QByteArray& xml, int tipo, edoc::ClienteManager* http = nullptr) {
        antiga = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(nullptr);
        F_Nota_Entrada_DE_PARA_Produtos = antiga;
        TContextoDadosXML c;
        c.RGPTIPO = tipo;
        c.codEmpresa = 1;
        c.UfEmpresa = QStringLiteral("SP");
        c.IdHTTP1 = http;
        antiga->DefineContexto(c);
        antiga->XMLDocument1.LoadFromXML(xml);
        antiga->ExecutaWS();
        return *antiga;
    }
    QStringList linhas(TF_DE_PARA_Produtos_Anterior& f, const QString& campo) {
        QStringList valores;
        db::MemTable& t = *f.RxMemoryData;
        if (t.State() != db::DataSetState::Browse) t.Post();
        for (t.First(); !t.Eof(); t.Next()) valores << t.FieldByName(campo).AsString();
        return valores;
    }
    void categoria(int codigo, const QString& descricao) {
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (:1, :2)"),
            {codigo, descricao});
    }
    void material(int codigo, const QString& nome, const QString& unidade, double almoxarifado = 1) {
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, situacao, codigo_almoxarifado, "
                           "aplicacao_direta, id_classificacao_fiscal) VALUES (:1, :2, :3, 'D', :4, 0, 50)"),
            {codigo, nome, unidade, almoxarifado});
    }
    void confirma(TF_DE_PARA_Produtos_Anterior& f, const QString& entrada, const QString& cat) {
        if (!entrada.isEmpty()) screen::typeAndLeave(f.edt_Data, entrada);
        f.edt_CategoriaEntrada->setText({});
        screen::typeAndLeave(f.edt_CategoriaEntrada, cat);
    }
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* v2 = nullptr;
    TF_Nota_Entrada_DE_PARA_Produtos* antiga = nullptr;
};

// ---- V2: NF-e 3.10 ----

class ImportacaoV2NFe : public ImportacaoAnterior {
protected:
    void SetUp() override {
        ImportacaoAnterior::SetUp();
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        fornecedor(9301, QStringLiteral("00822602000124"), QStringLiteral("Plotag Sistemas e Suprimentos Ltda"), QStringLiteral("SP"));
        material(9311, QStringLiteral("Papel plotter 170 m"), QStringLiteral("RL"));
        sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9311, 'RL', 1)"));
        sql(QStringLiteral("INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
                           "VALUES (9311, 9301, 'B17025056')"));
        categoria(820, QStringLiteral("Compra de suprimentos"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, "
                           "codigo_situacao_ipi_para) VALUES (820, '053', '003')"));
        sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                           "VALUES ('DE', 1102, 'Compra para comercialização', 'Compra para comercialização', 'E')"));
        sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                           "VALUES ('FE', 2102, 'Compra para comercialização', 'Compra para comercialização', 'E')"));
    }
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
    EXPECT_EQ(f.L_Valor->Caption(), QStringLiteral("689.91"));
    EXPECT_EQ(f.L_Remetente->Caption(), QStringLiteral("Plotag Sistemas e Suprimentos Ltda"));
    EXPECT_EQ(f.edt_DataEmi->Date(), QDate(2015, 3, 27));
    EXPECT_FALSE(f.edt_DataEmi->isEnabled());
    EXPECT_FALSE(f.btnPreview->isHidden());
    EXPECT_TRUE(f.grpDocReferenciados->isHidden());
    EXPECT_EQ(f.codFornec, 9301);
    EXPECT_TRUE(f.Confere);
    // One title of the duplicate.
    ASSERT_EQ(f.RxMTitulos->RecordCount(), 1);
    f.RxMTitulos->First();
    EXPECT_DOUBLE_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat(), 689.91);
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), QStringLiteral("992346"));
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("DataVencimento")).AsDateTime().toDate(), QDate(2015, 4, 24));
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());
    EXPECT_FALSE(f.lbPreenchimento->isHidden());

    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.lblCategoria->Caption(), QStringLiteral("Compra de suprimentos"));
    EXPECT_TRUE(f.lbPreenchimento->isHidden());
    EXPECT_EQ(linhas(f, QStringLiteral("ProdutoDe")),
              (QStringList{"B17025056", "1070100752", "B17025056", "B17040056", "B18525056"}));
    // A known supplier item gets its material; an unknown one stays empty, without a message.
    EXPECT_EQ(linhas(f, QStringLiteral("ProdutoPara")), (QStringList{"9311", "", "9311", "", ""}));
    EXPECT_EQ(linhas(f, QStringLiteral("DescricaoProdutoPara")), (QStringList{"Papel plotter 170 m", "", "Papel plotter 170 m", "", ""}));
    EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList(5, QStringLiteral("101")));  // the CSOSN alone
    EXPECT_EQ(linhas(f, QStringLiteral("IpiDe")), QStringList(5, QStringLiteral("53")));
    EXPECT_EQ(linhas(f, QStringLiteral("IpiPara")), QStringList(5, QStringLiteral("003")));  // looked up as "053"
    EXPECT_EQ(linhas(f, QStringLiteral("CofinsDe")), QStringList(5, QStringLiteral("07")));
    EXPECT_EQ(linhas(f, QStringLiteral("CfopDe")), QStringList(5, QStringLiteral("5101")));
    EXPECT_EQ(linhas(f, QStringLiteral("AliquotaIcms")), QStringList(5, QStringLiteral("2,56")));
    EXPECT_EQ(linhas(f, QStringLiteral("ProdutoValorLiquido")).first(), QStringLiteral("138,3"));
    EXPECT_EQ(linhas(f, QStringLiteral("id_item")), (QStringList{"1", "2", "3", "4", "5"}));
    screen::snapshot(&f, QStringLiteral("importacao-xml-v2-nfe"));

    // Another category later maps nothing again.
    categoria(821, QStringLiteral("Outra"));
    confirma(f, {}, QStringLiteral("821"));
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 5);
    EXPECT_EQ(core::VarToStr(f.SeqCategoriaEntrada), QStringLiteral("820"));
    EXPECT_EQ(f.lblCategoria->Caption(), QStringLiteral("Outra"));
}

TEST_F(ImportacaoV2NFe, AnUnknownCategoryIsRefusedAndAnUnknownIssuerStopsTheLoad) {
    auto& f = mostra();
    dialogs().expect(QStringLiteral(" - Categoria de entrada não cadastrada"));
    confirma(f, QStringLiteral("27032015"), QStringLiteral("999"));
    EXPECT_EQ(f.old_Categoria, 0);
    EXPECT_TRUE(f.RxMemoryData->IsEmpty());

    ui::Free(v2);
    v2 = nullptr;
    sql(QStringLiteral("DELETE FROM palun_mat.fornecedor WHERE codigo_fornecedor = 9301"));
    sql(QStringLiteral("DELETE FROM palun_ven.entidade WHERE id_entidade = 9301"));
    auto& g = criaV2(documento("nfe310", kNFe310), QStringLiteral("NFE"));
    dialogs().expect(QStringLiteral("Entidade não cadastrada"));
    EXPECT_THROW(g.FormShow(&g), core::EAbort);
    EXPECT_FALSE(g.Confere);
    EXPECT_TRUE(g.RxMTitulos->IsEmpty());
}

// With automatic entry taxes from a date typed after the form was shown, a missing rule is
// told, the form closes and the mapping stops at that line.
TEST_F(ImportacaoV2NFe, AMissingEntryTaxRuleClosesTheFormAndStopsTheMapping) {
    sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = :1"),
        {core::VarFromDateTime(core::TDateTime::fromParts(2015, 1, 1))});
    auto& f = mostra();
    EXPECT_FALSE(f.vImpostoEntradaAutomatico);  // no entry date yet
    dialogs().expect(QStringLiteral("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r Produto: 9311 - "
                                    "PAPEL MAXPLOT- 170MX250MX56GRS 3\"\r Categoria: 820 - Compra de suprimentos\r UF Origem: SP"));
    dialogs().expect(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r"));
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    EXPECT_TRUE(f.vImpostoEntradaAutomatico);
    EXPECT_TRUE(f.isHidden());  // closed
    EXPECT_LE(f.RxMemoryData->RecordCount(), 1);
}

// The line checks: the CFOP direction, the codes, the factor and the warehouse.
TEST_F(ImportacaoV2NFe, LineEditsAreCheckedAsTheUserTypesThem) {
    auto& f = mostra();
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    f.RxMemoryData->First();
    db::Field& cfop = f.linha(QStringLiteral("CfopPara"));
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
            EXPECT_THROW(cfop.setAsString(QString::fromLatin1(c.codigo)), core::EAbort);
            EXPECT_EQ(cfop.AsString(), antes);
        } else {
            cfop.setAsString(QString::fromLatin1(c.codigo));
            EXPECT_EQ(cfop.AsString(), QString::fromLatin1(c.codigo));
        }
        f.RxMemoryData->Post();
    }
    // Codes absent from the fiscal tables are refused with the line prefix.
    for (const auto& [campo, mensagem] : {std::pair{"IcmsPara", " - ICMS inválido."}, {"IpiPara", " - IPI inválido."},
                                         {"CofinsPara", " - PIS/Cofins inválido."}}) {
        SCOPED_TRACE(campo);
        f.RxMemoryData->Edit();
        dialogs().expect(QString::fromUtf8(mensagem));
        EXPECT_THROW(f.linha(QString::fromLatin1(campo)).setAsString(QStringLiteral("9Z")), core::EAbort);
        f.RxMemoryData->Cancel();
    }
    // The factor: 0.45 of 3.3333 is 1.5 in the stock unit, the purchase quantity as typed.
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("ProdutoQtde")).setAsFloat(3.3333);
    f.linha(QStringLiteral("FatorConversao")).setAsFloat(0.45);
    EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(f.linha(QStringLiteral("QuantidadeCompra")).AsFloat(), 3.3333);
    // The save's checks.
    EXPECT_DOUBLE_EQ(f.retornaQtd(9311, 4, 0, QStringLiteral("RL")), 4);
    f.calcula_qtd = 1;
    EXPECT_DOUBLE_EQ(f.retornaQtd(9311, 4, 7, QStringLiteral("XX")), 7);
    dialogs().expect(QStringLiteral("ATENÇÃO: O almoxarifado 12 não está permitido para o material/produto 34567!\r\nVerifique no "
                                    "Cadastro de Materiais, aba Estoque, os almoxarifados permitidos."));
    EXPECT_FALSE(f.verificaAlmoxarifadoMaterial(34567, 12));
    dialogs().expect(QStringLiteral(" - Unidade de Medida informada não existe! Por Favor verifique!"));
    EXPECT_THROW(f.validaUnidadeMedida(QStringLiteral("ZZZ")), core::EAbort);
}

// The CFOP list follows the direction of the supplier's CFOP; the grid's button writes the code
// chosen, F3 in the column opens the same list, and with automatic entry taxes the button refuses.
TEST_F(ImportacaoV2NFe, TheCfopSearchOffersTheEntryNaturesOfTheDirection) {
    auto& f = mostra();
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    f.RxMemoryData->First();
    QStringList codigos;
    const auto escolhe = [&](const QString& codigo) {
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&, codigo](ui::Form& form) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(form);
            codigos.clear();
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) codigos << p.Query->Fields(0).AsString();
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), codigo));
            screen::click(p.B_OK);
        });
    };
    escolhe(QStringLiteral("1102"));
    f.cxGrid1DBBandedTableView1Column8PropertiesButtonClick(f.cxGrid1DBBandedTableView1);
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(codigos.contains(QStringLiteral("1102")));
    EXPECT_FALSE(codigos.contains(QStringLiteral("2102")));
    for (const QString& c : codigos) EXPECT_TRUE(c.startsWith(QLatin1Char('1'))) << c.toStdString();
    EXPECT_EQ(f.linha(QStringLiteral("CfopPara")).AsString(), QStringLiteral("1102"));
    // A cancelled search writes nothing; without a sender nothing opens.
    modal().expect(QStringLiteral("F_PesquisaGlobal5"), ui::mrCancel);
    f.cxGrid1DBBandedTableView1Column10PropertiesButtonClick(f.cxGrid1DBBandedTableView1);
    EXPECT_TRUE(f.linha(QStringLiteral("IcmsPara")).AsString().isEmpty());
    f.cxGrid1DBBandedTableView1Column10PropertiesButtonClick(nullptr);
    EXPECT_TRUE(modal().allRun());
    f.vImpostoEntradaAutomatico = true;
    EXPECT_THROW(f.cxGrid1DBBandedTableView1Column8PropertiesButtonClick(f.cxGrid1DBBandedTableView1), core::EAbort);
    int f3 = Qt::Key_F3;
    f.cxGrid1DBBandedTableView1EditKeyDown(f.cxGrid1DBBandedTableView1, f3, Qt::NoModifier);  // nothing opens
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImportacaoV2NFe, AMaterialOfAnotherCompanysWarehouseEntersTheLowestStockingOne) {
    sql(QStringLiteral("INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, uf) VALUES (77, 'Outra empresa', 'SP')"));
    for (const auto& [almox, empresa] : {std::pair{870, 77}, {807, 1}, {803, 1}})
        sql(QStringLiteral("INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) VALUES (:1, :2, :3, 1)"),
            {almox, QStringLiteral("Almox %1").arg(almox), empresa});
    material(9312, QStringLiteral("Papel 90 g"), QStringLiteral("RL"), 870);
    for (int almox : {807, 803})
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_almoxarifado, codigo_material, quantidade) VALUES (:1, 9312, 0)"), {almox});
    auto& f = mostra();
    confirma(f, QStringLiteral("27032015"), QStringLiteral("820"));
    f.RxMemoryData->setRecNo(2);
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("9312"));
    EXPECT_EQ(f.linha(QStringLiteral("DescricaoProdutoPara")).AsString(), QStringLiteral("Papel 90 g"));
    EXPECT_EQ(f.linha(QStringLiteral("CodigoAlmoxarifado")).AsFloat(), 803);
    // A material that is not released is taken off the line.
    f.RxMemoryData->Edit();
    dialogs().expect(QStringLiteral(" - Material não existe ou está bloqueado!"));
    f.linha(QStringLiteral("ProdutoPara")).setAsString(QStringLiteral("123456"));
    EXPECT_TRUE(f.linha(QStringLiteral("ProdutoPara")).AsString().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// ---- V2: CT-e 2.00 ----

class ImportacaoV2CTe : public ImportacaoAnterior {
protected:
    void SetUp() override {
        ImportacaoAnterior::SetUp();
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        fornecedor(9401, QStringLiteral("06145774000197"), QStringLiteral("Invioseg Segurança Privada"), QStringLiteral("MT"));
        material(9411, QStringLiteral("Frete de valores"), QStringLiteral("UN"));
        categoria(830, QStringLiteral("Frete sobre compras"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, "
                           "codigo_situacao_ipi_para) VALUES (830, '053', '003')"));
        sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, chave_acesso, serie, numero_documento, "
                           "data_emissao) VALUES (1, 1, :1, '1', 1234, :2)"),
            {kNotaReferenciada, core::VarFromDateTime(core::TDateTime::fromParts(2012, 10, 1))});
    }
    // The bare CT-e of the fixture in its processed envelope, carrying one NF-e.
    QByteArray cte() {
        const QByteArray nota = "<infDoc><infNFe><chave>" + kNotaReferenciada.toLatin1() + "</chave></infNFe></infDoc>";
        return cteProc(inserido(documento("cte200", "cte_v200.xml"), "<infCTeNorm>", nota.constData()), kChaveCte200.toLatin1());
    }
};

TEST_F(ImportacaoV2CTe, ACteWithoutComponentsGivesOneFreightLineWithOrWithoutItsParameter) {
    for (const bool comParametro : {false, true}) {
        SCOPED_TRACE(comParametro);
        if (comParametro)
            sql(QStringLiteral("INSERT INTO palun_mat.parametro_import_xml_cte (id_parametro_import_xml_cte, sequencial_categoria_entrada, "
                               "material_descricao_de, codigo_material, unidade_medida, cst_icms, aliquota_icms, cst_ipi, aliquota_ipi, "
                               "cst_pis_cofins, aliquota_pis, aliquota_cofins) VALUES (1, 830, 'FRETE', 9411, 'UN', '090', 12, '049', 0, "
                               "'70', 0, 0)"));
        if (v2) ui::Free(v2), v2 = nullptr;
        auto& f = criaV2(cte(), QStringLiteral("CTE"));
        screen::show(f);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(f.ChaveAcessoNFe, kChaveCte200);
        EXPECT_EQ(f.Especie, QStringLiteral("57"));
        EXPECT_EQ(f.ValorTotal, QStringLiteral("50635.27"));
        EXPECT_TRUE(f.btnPreview->isHidden());
        EXPECT_FALSE(f.grpDocReferenciados->isHidden());
        ASSERT_EQ(f.RxMemoryDocRelacionados->RecordCount(), 1);
        f.RxMemoryDocRelacionados->First();
        const auto ref = [&](const char* c) { return f.RxMemoryDocRelacionados->FieldByName(QString::fromLatin1(c)).AsString(); };
        EXPECT_EQ(ref("chaveacesso"), kNotaReferenciada);
        EXPECT_EQ(ref("Nota"), QStringLiteral("1234"));
        EXPECT_EQ(ref("DataEmissao"), QStringLiteral("01/10/2012"));
        EXPECT_EQ(ref("especie"), QStringLiteral("NFe"));
        EXPECT_TRUE(f.RxMTitulos->IsEmpty());  // no billing group, no carrier rules

        confirma(f, QStringLiteral("03102012"), QStringLiteral("830"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(linhas(f, QStringLiteral("ProdutoDescricao")), QStringList{QStringLiteral("FRETE")});
        EXPECT_EQ(linhas(f, QStringLiteral("ProdutoQtde")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(linhas(f, QStringLiteral("ProdutoValor")), QStringList{QStringLiteral("50635,27")});
        EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList{QStringLiteral("00")});
        EXPECT_EQ(linhas(f, QStringLiteral("CfopDe")), QStringList{QStringLiteral("5357")});
        if (comParametro) {
            EXPECT_EQ(linhas(f, QStringLiteral("ProdutoPara")), QStringList{QStringLiteral("9411")});
            EXPECT_EQ(linhas(f, QStringLiteral("DescricaoProdutoPara")), QStringList{QStringLiteral("FRETE")});
            EXPECT_EQ(linhas(f, QStringLiteral("IpiPara")), QStringList{QStringLiteral("049")});
            EXPECT_EQ(linhas(f, QStringLiteral("AliquotaIcms")), QStringList{QStringLiteral("12")});
        } else {
            EXPECT_EQ(linhas(f, QStringLiteral("ProdutoPara")), QStringList{QString()});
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
    texto = inserido(texto, "<infCTeNorm>",
                     "<cobr><fat><nFat>13</nFat><vOrig>100.50</vOrig></fat>\n<dup><nDup>1</nDup><dVenc>2012-11-01</dVenc>"
                     "<vDup>60.00</vDup></dup>\n<dup><nDup>2</nDup><dVenc>2012-12-01</dVenc><vDup>40.50</vDup></dup></cobr>");
    const qsizetype i = texto.indexOf("<ICMS00>"), j = texto.indexOf("</ICMS00>") + 9;
    texto.replace(i, j - i, "<ICMS90><CST>90</CST><pRedBC>10.00</pRedBC><vBC>45571.74</vBC><pICMS>17.00</pICMS>"
                            "<vICMS>7747.20</vICMS><vCred>100.00</vCred></ICMS90>");
    auto& f = criaV2(texto, QStringLiteral("CTE"));
    screen::show(f);
    ASSERT_EQ(f.RxMTitulos->RecordCount(), 1);
    f.RxMTitulos->First();
    EXPECT_DOUBLE_EQ(f.RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat(), 100.5);
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), QStringLiteral("13"));
    EXPECT_EQ(f.RxMTitulos->FieldByName(QStringLiteral("DataVencimento")).AsDateTime().toDate(), QDate(2012, 10, 2));
    confirma(f, QStringLiteral("03102012"), QStringLiteral("830"));
    EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList{QStringLiteral("90")});
    EXPECT_EQ(linhas(f, QStringLiteral("BaseCalculoIcms")), QStringList{QStringLiteral("45571,74")});
    // The new line's zero rate stays; the base and value stay empty.
    EXPECT_EQ(linhas(f, QStringLiteral("AliquotaIcmsST")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(linhas(f, QStringLiteral("BaseCalculoIcmsST")), QStringList{QString()});
    EXPECT_EQ(linhas(f, QStringLiteral("ValorIcmsST")), QStringList{QString()});
    EXPECT_EQ(f.XMLDocument1.OriginalXML(), texto);
}

// The unattended feed's order: bound, loaded and mapped without a window; the save refuses
// plainly. The day's divergences of the company print.
TEST_F(ImportacaoV2CTe, UnattendedTheFormLoadsAndMapsAndTheDivergencesPrint) {
    auto& f = criaV2(cte(), QStringLiteral("CTE"));
    f.FormShow(&f);
    EXPECT_TRUE(f.isHidden());
    f.edt_DataEmi->setDate(QDate(2012, 10, 2));
    f.edt_Data->setDate(QDate(2012, 10, 3));
    f.edt_CategoriaEntrada->setText(QStringLiteral("830"));
    f.edt_CategoriaEntradaExit(nullptr);
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 1);
    // The line has no own material yet: the save refuses inside its frame and writes nothing.
    const int notas = db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt();
    try {
        f.B_GravaClick(nullptr);
        ADD_FAILURE() << "saved a line without its own material";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Importação não realizada!\r\r - Existe campo Para do produto que deve ser informado."));
    }
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt(), notas);

    sql(QStringLiteral("INSERT INTO palun_mat.divergencias_sefaz (codigo_retorno_sefaz, descricao_sefaz) VALUES (217, 'NF-e não consta na base')"));
    sql(QStringLiteral("INSERT INTO palun_mat.divergencia_xml (data_importacao, usuario_importacao, chave_nfe, codigo_empresa, "
                       "codigo_retorno_sefaz) VALUES (SYSDATE, 'COMPRAS', :1, 1, 217)"),
        {kNotaReferenciada});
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
    f.gravaParametrosCte(QStringLiteral("Frete"), p);
    f.gravaParametrosCte(QStringLiteral("FRETE"), p);
    f.gravaParametrosCte(QStringLiteral("Pedágio"), p);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.parametro_import_xml_cte WHERE "
                                                            "sequencial_categoria_entrada = 830")).toInt(),
              2);
    // A later save of the same category finds the rows and writes none again.
    f.parametrosCteGravados.clear();
    f.gravaParametrosCte(QStringLiteral("frete"), p);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.parametro_import_xml_cte")).toInt(), 2);
}

// ---- the tax readers ----

// The item's tax groups of an NF-e 2.00 read by the oldest form, one variant of the first item a row.
TEST(LeitoresImpostosAnterior, EachGroupGivesItsTextsAndTheDocumentStaysAsItCame) {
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
    QByteArray original = documento("nfe200", kNFe200);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.icms);
        QByteArray texto = original;
        const qsizetype i = texto.indexOf("<ICMS>"), j = texto.indexOf("</ICMS>");
        texto.replace(i + 6, j - i - 6, c.icms);
        const qsizetype p = texto.indexOf("<PIS>"), q = texto.indexOf("</PIS>");
        texto.replace(p + 5, q - p - 5, c.pis);
        xml::TXMLDocument doc;
        doc.SetOptions(xml::doNodeAutoCreate);
        doc.LoadFromXML(texto);
        doc.SetActive(true);
        const auto d = importacao_anterior::leNFe(procNFe_v200::NfeProcFromDocument(doc), true);
        ASSERT_EQ(d.itens.size(), 3u);
        const TDadosICMS& icms = d.itens[0].icms;
        EXPECT_EQ(icms.CST, c.esperadoIcms.CST);
        EXPECT_EQ(icms.Aliquota, c.esperadoIcms.Aliquota);
        EXPECT_EQ(icms.Base, c.esperadoIcms.Base);
        EXPECT_EQ(icms.BaseST, c.esperadoIcms.BaseST);
        EXPECT_EQ(icms.Valor, c.esperadoIcms.Valor);
        EXPECT_EQ(d.itens[0].pis.CST, c.esperadoPis);
        EXPECT_EQ(doc.OriginalXML(), texto);  // reading created nodes, the stored text did not change
    }
}

// ---- the oldest form ----

TEST_F(ImportacaoAnterior, TheOldestFormNeedsItsContextAndReadsTheOlderDocuments) {
    // Without its creator's context it says so, and binds nothing.
    antiga = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(nullptr);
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
    auto& f = criaAntiga(documento("nfe200", kNFe200), 0);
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
    EXPECT_EQ(f.RxMemoryData->RecordCount(), 3);
    EXPECT_EQ(linhas(f, QStringLiteral("IcmsDe")), QStringList(3, QStringLiteral("500")));
    screen::snapshot(&f, QStringLiteral("importacao-xml-antiga-nfe"));
    ui::Free(antiga);
    antiga = nullptr;

    // CT-e 1.04 paid by the sender (toma "0").
    fornecedor(9502, QStringLiteral("68252816000146"), QStringLiteral("Friozer Logistica"), QStringLiteral("SP"));
    auto& c = criaAntiga(documento("cte104", kCte104), 1);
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
    EXPECT_EQ(linhas(c, QStringLiteral("ProdutoDescricao")), QStringList{QStringLiteral("84, 2 - COLETA")});
    // The oldest form checks its lines before the transaction: a message, nothing written.
    const int notas = db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt();
    dialogs().expect(QStringLiteral("Existe campo Para do produto que deve ser informado."));
    screen::click(c.B_Grava);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")).toInt(), notas);
}

// ---- the DANFE ----

TEST_F(ImportacaoAnterior, TheDanfeComesFromTheManagersPrintPathIntoAFileOfItsOwn) {
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("compras"), QStringLiteral("s3nh@")};
    fake.start();
    const QByteArray pdf("%PDF-1.4\n% danfe\n%%EOF\n");
    const QString chave = QStringLiteral("43141087235172000122550010008660511960855863");
    fake.documento(chave, {QString::fromUtf8(documento("nfe200", kNFe200)), {}, pdf});
    edoc::ClienteManager http;
    http.configurarBasica(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("compras"),
                          QStringLiteral("s3nh@"));
    fornecedor(9501, QStringLiteral("12323434322222"), QStringLiteral("Square Enix Ltd"), QStringLiteral("RS"));
    auto& f = criaAntiga(documento("nfe200", kNFe200), 0, &http);
    TContextoDadosXML c = f.Contexto();
    c.edt_ChaveAcesso = QStringLiteral("NFe") + chave;
    f.DefineContexto(c);
    screen::show(f);
    QStringList abertos;
    auto anterior = DefineIniciaPrograma([&](const QString& p, const QStringList& a) {
        abertos << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
        return true;
    });
    screen::click(f.btnPreview);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const std::vector<fakes::Request> pedidos = fake.requests();
    ASSERT_GE(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/ManagerAPIWeb/nfe/imprime"));
    EXPECT_EQ(pedidos[0].query, QStringLiteral("ChaveNota=") + chave + QStringLiteral("&Url=1"));
    EXPECT_EQ(pedidos[0].header("Authorization"), QByteArray("Basic ***"));
    ASSERT_EQ(abertos.size(), 1);
    const QString arquivo = abertos[0].mid(QStringLiteral("xdg-open ").size());
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(chave));
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), pdf);
    lido.close();
    QFile::remove(arquivo);

    // The manager failing: the error, nothing opened, no file left.
    const int antes = QDir(edoc::GetNomeDiretorioTemp()).entryList(QDir::Files).size();
    fake.queue("GET", QStringLiteral("/ManagerAPIWeb/([a-z]+)/([a-z]+)"), fakes::Reply::text(500, "falha"));
    EXPECT_THROW(f.btnPreviewClick(f.btnPreview), core::Exception);
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_EQ(QDir(edoc::GetNomeDiretorioTemp()).entryList(QDir::Files).size(), antes);
    DefineIniciaPrograma(std::move(anterior));
    fake.stop();
}

}  // namespace
