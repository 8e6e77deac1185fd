// Pressing "&Importar" on the older import forms: the NF-e 3.10 of the shared fixtures becomes one
// invoice with its items, learned mappings and title in one transaction, or nothing is left with
// the failure's text; the oldest form saves a CT-e 1.04; the unattended run reports its refusal.
#include "tests/support/xmlimport/ImportacaoFixture.h"
#include "tests/support/xmlimport/OutraEstacao.h"
#include "tests/xmlimport/NotaDaImportacaoGravada.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/DeParaAnterior.h"
#include "xmlimport/ImportacaoGravacao.h"
#include "xmlimport/U_Dados_XML_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/ImportacaoValidacao.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace testing_importacao;

constexpr const char* kNFe310ImportacaoAnteriorGravacao = "35150300822602000124550010009923461099234656-nfe.xml";
constexpr const char* kCte104ImportacaoAnteriorGravacao = "35121268252816000146570010000016161002008470-procCte.xml";
const QString kChave310ImportacaoAnteriorGravacao = QStringLiteral("35150300822602000124550010009923461099234656");
const QString kChaveCte200ImportacaoAnteriorGravacao = QStringLiteral("51121006145774000197570010000000131004100705");

class GravacaoAnterior : public ImportacaoXML {
protected:
    void SetUp() override {
        ImportacaoXML::SetUp();
        sql(QStringLiteral("UPDATE palun.config_palun SET inicio_imposto_entrada_auto = NULL"));
        sql(QStringLiteral("INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) SELECT 'RL', 'Rolo' FROM dual "
                           "WHERE NOT EXISTS (SELECT 1 FROM palun_mat.unidade_medida WHERE codigo_unidade_medida = 'RL')"));
        fornecedor(9301, QStringLiteral("00822602000124"), QStringLiteral("Plotag Sistemas e Suprimentos Ltda"), QStringLiteral("SP"));
        for (int m : {9311, 9312, 9313, 9314}) {
            sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, codigo_unidade_medida, situacao, codigo_almoxarifado, "
                               "aplicacao_direta, id_classificacao_fiscal) VALUES (:1, :2, 'RL', 'D', 1, 0, 50)"),
                {m, QStringLiteral("Papel plotter %1").arg(m)});
            sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (:1, 1, 1)"), {m});
            for (const char* u : {"RL", "Rl"})
                sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (:1, :2, 1)"),
                    {m, QLatin1String(u)});
        }
        sql(QStringLiteral("INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
                           "VALUES (9311, 9301, 'B17025056')"));
        sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (820, 'Compra de suprimentos')"));
        sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                           "VALUES ('DE', 1102, 'Compra para comercialização', 'Compra para comercialização', 'E')"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_natureza_operacao (sequencial_categoria_entrada, codigo_natureza_operacao_de, "
                           "codigo_natureza_operacao_para) VALUES (820, '5101', 1102)"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria (sequencial_categoria_entrada, codigo_st_de, codigo_st_para) "
                           "VALUES (820, '101', '090')"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_situacao_tributaria_ipi (sequencial_categoria_entrada, codigo_situacao_ipi_de, "
                           "codigo_situacao_ipi_para) VALUES (820, '053', '003')"));
        sql(QStringLiteral("INSERT INTO palun_mat.depara_st_pis_cofins (sequencial_categoria_entrada, codigo_st_pis_cofins_de, "
                           "codigo_st_pis_cofins_para) VALUES (820, '07', '70')"));
        xml = documento("nfe310", kNFe310ImportacaoAnteriorGravacao);
    }
    void TearDown() override {
        if (v2) ui::Free(v2);
        if (antiga) ui::Free(antiga);
        if (escolha) ui::Free(escolha);
        if (F_Nota_Entrada_Novo) {
            TF_Nota_Entrada_Novo* l = F_Nota_Entrada_Novo;
            F_Nota_Entrada_Novo = nullptr;
            ui::Free(l);
        }
        ImportacaoXML::TearDown();
    }

    // The chooser in a folder import of the document's file, as the V2 form's owner.
    void escolhaDePasta() {
        escolha = ui::CreateForm<TF_Dados_XML_Novo>(nullptr);
        escolha->RGPTIPO->setItemIndex(1);
        escolha->RGTipoImportacao->setItemIndex(1);
        QDir(pastas.path()).mkpath(QStringLiteral("origem"));
        QDir(pastas.path()).mkpath(QStringLiteral("backup"));
        escolha->CaminhoChaveAcesso = pastas.filePath(QStringLiteral("origem"));
        escolha->CaminhoChaveAcessoBackup = pastas.filePath(QStringLiteral("backup"));
        escolha->R = QLatin1String(kNFe310ImportacaoAnteriorGravacao);
        escolha->sXML = QStringList{QString::fromUtf8(xml)};
        QFile arquivo(origem());
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(xml);
    }
    QString origem() const { return pastas.filePath(QStringLiteral("origem/") + QLatin1String(kNFe310ImportacaoAnteriorGravacao)); }

    // The V2 form as the chooser creates it, shown, the entry date typed and the category confirmed;
    // the three supplier items the category does not know get their own materials.
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& abreV2() {
        mostraV2();
        v2->edt_CategoriaEntrada->setText({});
        screen::typeAndLeave(v2->edt_CategoriaEntrada, QStringLiteral("820"));
        poe(*v2, 2, "ProdutoPara", QStringLiteral("9312"));
        poe(*v2, 4, "ProdutoPara", QStringLiteral("9313"));
        poe(*v2, 5, "ProdutoPara", QStringLiteral("9314"));
        return *v2;
    }
    // The V2 form over the document, shown, the entry date typed; no category yet.
    void mostraV2() {
        v2 = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(escolha);
        F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = v2;
        v2->XMLDocument1.SetActive(false);
        v2->XMLDocument1.LoadFromXML(xml);
        v2->ExecutaWS(QStringLiteral("NFE"));
        v2->CodigoEmpresa = 1;
        v2->UfEmpresa = QStringLiteral("SP");
        screen::show(*v2);
        screen::typeAndLeave(v2->edt_Data, QStringLiteral("27032015"));
    }
    void poe(TF_DE_PARA_Produtos_Anterior& f, int item, const char* campo, const QString& valor) {
        db::MemTable& t = *f.RxMemoryData;
        if (t.State() != db::DataSetState::Browse) t.Post();
        ASSERT_TRUE(t.Locate(QStringLiteral("id_item"), item));
        t.Edit();
        t.FieldByName(QLatin1String(campo)).setAsString(valor);
        t.Post();
    }
    // Presses the import button; a saved form closes itself.
    void importa(TF_DE_PARA_Produtos_Anterior& f) {
        screen::click(f.B_Grava);
        screen::settle();
    }
    // The oldest form with the CT-e 1.04 as its creator hands it over, the category confirmed and
    // its one line mapped.
    TF_Nota_Entrada_DE_PARA_Produtos& abreAntigaCTe104(bool cadastra = true) {
        if (cadastra) {
            fornecedor(9502, QStringLiteral("68252816000146"), QStringLiteral("Friozer Logistica"), QStringLiteral("SP"));
            sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (841, 'Frete')"));
            sql(QStringLiteral("INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, nome, operacao) "
                               "VALUES ('DE', 1353, 'Aquisição de serviço de transporte', 'Aquisição de serviço de transporte', 'E')"));
        }
        antiga = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(nullptr);
        F_Nota_Entrada_DE_PARA_Produtos = antiga;
        TContextoDadosXML c;
        c.RGPTIPO = 1;
        c.edt_ChaveAcesso = QStringLiteral("35121268252816000146570010000016161002008470");
        c.codEmpresa = 1;
        c.UfEmpresa = QStringLiteral("SP");
        antiga->DefineContexto(c);
        cte104 = documento("cte104", kCte104ImportacaoAnteriorGravacao);
        antiga->XMLDocument1.LoadFromXML(cte104);
        antiga->ExecutaWS();
        screen::show(*antiga);
        screen::typeAndLeave(antiga->edt_Data, QStringLiteral("20122012"));
        antiga->edt_CategoriaEntrada->setText({});
        screen::typeAndLeave(antiga->edt_CategoriaEntrada, QStringLiteral("841"));
        db::MemTable& l = *antiga->RxMemoryData;
        EXPECT_EQ(l.RecordCount(), 1);
        l.First();
        for (const auto& [campo, v] : {std::pair{"ProdutoPara", "9311"}, {"CfopPara", "1353"}, {"IcmsPara", "090"}, {"IpiPara", "003"},
                                       {"CofinsPara", "70"}, {"UnidadeMaterial", "RL"}, {"CodigoAlmoxarifado", "1"}, {"QuantidadeConvertida", "1"}}) {
            if (l.State() == db::DataSetState::Browse) l.Edit();  // the material's own change posts the line
            antiga->linha(QLatin1String(campo)).setAsString(QLatin1String(v));
        }
        if (l.State() != db::DataSetState::Browse) l.Post();
        return *antiga;
    }
    int conta(const QString& consulta) { return banco->conta(consulta); }
    QString valor(const QString& consulta) { return db::selectValue(banco->conn(), consulta).toString(); }

    QByteArray xml, cte104;
    QTemporaryDir pastas;
    TF_Dados_XML_Novo* escolha = nullptr;
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* v2 = nullptr;
    TF_Nota_Entrada_DE_PARA_Produtos* antiga = nullptr;
};

// Two workstations import one 3.10 key at once: the other one's invoice is committed while this
// save waits on it; this one is refused as the duplicate and writes nothing.
TEST_F(GravacaoAnterior, TwoSessionsImportingOneKeyAtOnceEnterItOnce) {
    auto& f = abreV2();
    const QString chave = importacao::chaveDoId(f.ChaveAcessoNFe);
    ASSERT_EQ(chave.size(), 44);
    const int notas = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    const int itens = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada"));
    EXPECT_TRUE(outraEstacaoEntraAChave(*banco, chave, [&] { importa(f); }));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Importação não realizada!\r\rUma nota de entrada com esta chave de acesso já existe "
                                                         "cadastrada no sistema\r\n\r\nDocumento: 47428\r\n")))
        << errors.front().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas + 1);  // the other workstation's
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada")), itens);
}

TEST_F(GravacaoAnterior, TheNFe310BecomesOneInvoiceWithItsItemsMappingsAndTitleAndOpensInTheDetail) {
    // The states as the document gives them (the list's rules check them): the emitter in SP, the company in MG.
    sql(QStringLiteral("UPDATE palun_fis.empresa SET uf = 'MG' WHERE codigo_empresa = 1"));
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>(nullptr);
    screen::show(*F_Nota_Entrada_Novo);
    escolhaDePasta();
    auto& f = abreV2();
    const double senha = db::selectValue(banco->conn(), QStringLiteral("SELECT palun_mat.sq_senha_nota.nextval FROM dual")).toDouble();
    screen::snapshot(&f, QStringLiteral("importacao-xml-v2-gravacao"));
    QString aberta;
    dialogs().expect(QStringLiteral("Documento 992346 - Dados Importados com sucesso."));
    modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"), [&](ui::Form& form) {
        aberta = static_cast<TF_Nota_Entrada_Detalhe_Novo&>(form).MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString();
        screen::click(static_cast<TF_Nota_Entrada_Detalhe_Novo&>(form).B_Sair);
    });
    QPointer<QObject> vivo(&f);
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(modal().allRun());
    EXPECT_TRUE(!vivo || !f.isVisible());

    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '992346'"));
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(aberta, nota);
    const QString modelo = valor(QStringLiteral("SELECT id_modelo_documento_efd FROM palun_fis.modelo_documento_efd WHERE codigo = '55'"));
    EXPECT_EQ(valor(QStringLiteral("SELECT especie || '|' || tipo_frete || '|' || chave_acesso_nfe || '|' || valor_total || '|' || senha || '|' || "
                                   "id_modelo_documento_efd || '|' || importada || '|' || codigo_fornecedor || '|' || situacao || '|' || "
                                   "total_produtos FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("NFe|F|") + kChave310ImportacaoAnteriorGravacao + QStringLiteral("|689,91|") + QString::number(senha + 1) + QLatin1Char('|') + modelo +
                  QStringLiteral("|1|9301|A|689,91"));
    // Items 1 and 3 (the same material) became one item of both quantities and values.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(codigo_material || ':' || quantidade || ':' || quantidade_conversao || ':' || valor_mercadoria || "
                                   "':' || codigo_natureza_operacao || ':' || situacao_tributaria_ipi, ' ') WITHIN GROUP (ORDER BY codigo_material) "
                                   "FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("9311:2:2:276,6:1102:003 9312:1:1:48,91:1102:003 9313:1:1:214,57:1102:003 9314:1:1:149,83:1102:003"));
    // What the category learned, and the supplier's codes by their digits.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(codigo_material || ':' || codigo_material_fornecedor, ' ') WITHIN GROUP (ORDER BY "
                                   "codigo_material) FROM palun_mat.material_fornecedor WHERE codigo_fornecedor = 9301")),
              QStringLiteral("9311:B17025056 9312:1070100752 9313:B17040056 9314:B18525056"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.depara_natureza_operacao WHERE sequencial_categoria_entrada = 820 AND "
                                   "codigo_natureza_operacao_de = '5101' AND codigo_natureza_operacao_para = 1102")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.depara_situacao_tributaria_ipi WHERE sequencial_categoria_entrada = 820 AND "
                                   "codigo_situacao_ipi_de = '053' AND codigo_situacao_ipi_para = '003'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.depara_st_pis_cofins WHERE sequencial_categoria_entrada = 820")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT numero_titulo || '|' || valor || '|' || codigo_fornecedor FROM palun_fin.titulo_pagar WHERE "
                                   "sequencial_nota_entrada = ") + nota),
              QStringLiteral("992346-1|689,91|9301"));
    // The document's own bytes, and its file moved to the backup folder once the invoice was in.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT arquivo_xml FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota)
                  .toString()
                  .toUtf8(),
              xml);
    EXPECT_FALSE(QFile::exists(origem()));
    EXPECT_TRUE(QFile::exists(pastas.filePath(QStringLiteral("backup/") + QLatin1String(kNFe310ImportacaoAnteriorGravacao))));
}

// Every refusal inside the transaction leaves nothing written and the file where it was; the
// corrected press then saves.
TEST_F(GravacaoAnterior, EachRefusalInsideTheFrameRollsEverythingBackAndLeavesTheFile) {
    escolhaDePasta();
    auto& f = abreV2();
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar", "palun_mat.material_fornecedor",
                                   "palun_mat.depara_situacao_tributaria", "palun_mat.conversao_unidade", "palun_mat.objeto_custo_item_entrada"};
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(conta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)));
    const QString falha = QStringLiteral("Importação não realizada!\r\r");
    const auto titulo = [&](double v) {
        f.RxMTitulos->First();
        f.RxMTitulos->Edit();
        f.RxMTitulos->FieldByName(QStringLiteral("Valor")).setAsFloat(v);
        f.RxMTitulos->Post();
    };
    const auto categoria = [&](const char* coluna, int v) {
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET %1 = :1 WHERE sequencial_categoria_entrada = 820").arg(QLatin1String(coluna)), {v});
        f.q_CategoriaEntrada->Close();
        f.q_CategoriaEntrada->Open();
    };
    const auto direta = [&](int v) {
        ASSERT_TRUE(f.RxMemoryData->Locate(QStringLiteral("id_item"), 2));
        f.RxMemoryData->Edit();
        f.linha(QStringLiteral("AplicacaoDireta")).setAsInteger(v);
        f.RxMemoryData->Post();
    };
    struct Caso {
        const char* nome;
        std::function<void()> prepara, desfaz;
        QString mensagem;
    };
    const Caso casos[] = {
        {"a line without its own CFOP", [&] { poe(f, 4, "CfopPara", QString()); }, [&] { poe(f, 4, "CfopPara", QStringLiteral("1102")); },
         falha + QStringLiteral(" - Existe campo Para do CFOP que deve ser informado.")},
        {"a CFOP of three digits, as a mapping would bring it",
         [&] {
             f.Confere = false;  // typed in the grid, the CFOP's own check would refuse it first
             poe(f, 4, "CfopPara", QStringLiteral("110"));
             f.Confere = true;
         }, [&] { poe(f, 4, "CfopPara", QStringLiteral("1102")); },
         falha + QStringLiteral(" - O Campo CFOP Para 110 não pode ser menor que 4 dígitos.")},
        {"a line of direct application without its distribution", [&] { direta(1); }, [&] { direta(0); },
         falha + QStringLiteral("Valor da Distribuição Financeira não confere com os itens da nota. Item:9312")},
        {"titles a unit short of the total", [&] { titulo(688.41); }, [&] { titulo(689.91); },
         falha + QStringLiteral(" - Valor dos Títulos não confere com os itens da nota.")},
        {"a return from an entity that is no customer", [&] { categoria("devolucao", 1); }, [&] { categoria("devolucao", 0); },
         falha + QStringLiteral(" - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.")},
        {"an inactive supplier", [&] { sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 9301")); },
         [&] { sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 1 WHERE id_entidade = 9301")); },
         falha + QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {"a line without quantity, after the header was written", [&] { poe(f, 5, "QuantidadeConvertida", QStringLiteral("0")); },
         [&] { poe(f, 5, "QuantidadeConvertida", QStringLiteral("1")); },
         falha + QStringLiteral(" - Atenção! Existem itens sem quantidade informada!\r\nPara gravar o item é necessário que a quantidade esteja "
                                "preenchida! Por Favor Verifique os itens!")},
        {"a material outside its warehouse, after the first items",
         [&] {
             sql(QStringLiteral("DELETE FROM palun_mat.estoque WHERE codigo_material = 9314"));
             dialogs().expect(QStringLiteral("ATENÇÃO: O almoxarifado 1"));
         },
         [&] { sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (9314, 1, 1)")); },
         QString()},  // its own box only, no second one
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        errors.clear();
        c.prepara();
        importa(f);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(errors, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        for (std::size_t i = 0; i < std::size(tabelas); ++i)
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabelas[i])), antes[i]) << tabelas[i];
        EXPECT_TRUE(QFile::exists(origem()));
        c.desfaz();
    }
    errors.clear();
    dialogs().expect(QStringLiteral("Documento 992346 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), antes[0] + 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada")), antes[1] + 4);
    EXPECT_FALSE(QFile::exists(origem()));
}

// The checks before the transaction: a message with the focus on the edit, nothing else.
TEST_F(GravacaoAnterior, TheDatesAndTheCategoryAreCheckedBeforeAnythingIsWritten) {
    auto& f = abreV2();
    const int notas = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    const struct {
        std::function<void()> prepara, desfaz;
        QString mensagem;
    } casos[] = {
        {[&] { f.edt_Data->setText(QString()); }, [&] { f.edt_Data->setDate(QDate(2015, 3, 27)); },
         QStringLiteral(" - Operação não realizada! Data Entrada deve ser informada")},
        // The day after the server's date, which is before the workstation's: the server's clock decides.
        {[&] { f.edt_Data->setDate(testing_frame::relogioDoServidor().toDate().addDays(1)); }, [&] { f.edt_Data->setDate(QDate(2015, 3, 27)); },
         QStringLiteral(" - Operação não realizada! Data Entrada não pode ser superior a data atual.")},
        {[&] { f.edt_DataEmi->setText(QString()); }, [&] { f.edt_DataEmi->setDate(QDate(2015, 3, 27)); },
         QStringLiteral(" - Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.")},
        {[&] { f.edt_CategoriaEntrada->setText(QString()); }, [&] { f.edt_CategoriaEntrada->setText(QStringLiteral("820")); },
         QStringLiteral(" - Operação não realizada! Categoria de Entrada deve ser informada.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        c.prepara();
        dialogs().expect(c.mensagem);
        importa(f);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
        c.desfaz();
    }
}

// The oldest form saves a CT-e 1.04 with the context its creator gave it.
TEST_F(GravacaoAnterior, TheOldestFormSavesACTe104WithItsCreatorsContext) {
    abreAntigaCTe104();
    const double valorLinha = antiga->linha(QStringLiteral("ProdutoValor")).AsFloat();
    const double baseIcms = antiga->linha(QStringLiteral("BaseCalculoIcms")).AsFloat();
    const auto texto = [](double v) { return QString::number(v, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(',')); };
    screen::snapshot(antiga, QStringLiteral("importacao-xml-antiga-gravacao"));
    dialogs().expect(QStringLiteral("Dados Importados com sucesso."));
    importa(*antiga);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(antiga->Contexto().edt_ChaveAcesso.isEmpty());  // the creator's key cleared
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE especie = 'CTe'"));
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT tipo_frete || '|' || total_produtos || '|' || codigo_fornecedor || '|' || codigo_empresa "
                                         "FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("C|0|9502|1"));
    // The item's ICMS base is its own value, its unit value that over the converted quantity.
    EXPECT_EQ(valor(QStringLiteral("SELECT base_calculo_icms || '|' || valor_unitario || '|' || unidade_entrada FROM "
                                         "palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota),
              texto(baseIcms != 0 ? baseIcms : valorLinha) + QLatin1Char('|') + texto(valorLinha) + QStringLiteral("|RL"));
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT arquivo_xml FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota)
                  .toString()
                  .toUtf8(),
              cte104);
}

// Neither older form saves a document twice: the form that saved it refuses a second press,
// and another form with the same key is refused inside the save's transaction.
// The document's insurance (vSeg) saved as an accessory expense: the header's parts add up to
// its total and the item of the insured line carries it.
TEST_F(GravacaoAnterior, TheInsuranceMakesTheSavedHeadersPartsAddUpToTheDocument) {
    xml = comSeguro(xml, "1.11", "689.91", "691.02");
    escolhaDePasta();
    auto& f = abreV2();
    dialogs().expect(QStringLiteral("Documento 992346 - Dados Importados com sucesso."));
    importa(f);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '992346'"));
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(partesDoCabecalho(nota), QStringLiteral("691.02|691.02|1.11"));
    // Lines 1 and 3 are one item of 9311.
    EXPECT_EQ(despesasDosItens(nota, 9311), QStringLiteral("1.11|1.11"));
}

TEST_F(GravacaoAnterior, NeitherOlderFormImportsTheSameDocumentTwice) {
    escolhaDePasta();
    auto& f = abreV2();
    dialogs().expect(QStringLiteral("Documento 992346 - Dados Importados com sucesso."));
    importa(f);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const int notas = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    const int itens = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada"));
    try {
        f.B_GravaClick(nullptr);
        ADD_FAILURE() << "saved twice";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Documento 992346 já foi importado; feche a importação."));
    }
    ui::Free(v2);
    v2 = nullptr;
    auto& g = abreV2();
    importa(g);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Importação não realizada!\r\rUma nota de entrada com esta chave de acesso já existe "
                                                         "cadastrada no sistema\r\n\r\nDocumento: 992346\r\n")))
        << errors.front().toStdString();
    errors.clear();

    abreAntigaCTe104();
    dialogs().expect(QStringLiteral("Dados Importados com sucesso."));
    importa(*antiga);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const int notasAntiga = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    EXPECT_EQ(notasAntiga, notas + 1);
    ui::Free(antiga);
    antiga = nullptr;
    importa(abreAntigaCTe104(false));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema")))
        << errors.front().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notasAntiga);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada")), itens + 1);
}

// The NF-e 3.10's five lines copied into 100: the V2 form tells them on its waiting panel as the
// category maps them, and builds every one.
TEST_F(GravacaoAnterior, TheV2FormTellsTheLinesOfALongDocumentAsItMapsThem) {
    xml = comLinhasRepetidas(xml, 20);
    mostraV2();
    Pinturas pinturas(v2->pnlGerandoNota);
    v2->edt_CategoriaEntrada->setText({});
    screen::typeAndLeave(v2->edt_CategoriaEntrada, QStringLiteral("820"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(v2->RxMemoryData->RecordCount(), 100);
    EXPECT_EQ(pinturas.legendas.value(0), QStringLiteral("Aguarde, lendo item 0 de 100"));
    EXPECT_TRUE(pinturas.legendas.contains(QStringLiteral("Aguarde, lendo item 100 de 100")));
    EXPECT_FALSE(v2->pnlGerandoNota->isVisible());
    EXPECT_EQ(v2->pnlGerandoNota->Caption(), QStringLiteral("Aguarde, criando nota!"));
}

// An ICMS credit switches the cost generation on: the oldest form costs its new item by the item
// cost routine, the credited ICMS off its unit value.
TEST_F(GravacaoAnterior, TheOldestFormCostsACreditedItemWithoutTheCreditedIcms) {
    auto& f = abreAntigaCTe104();
    f.RxMemoryData->First();
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("IcmsPara")).setAsString(QStringLiteral("000"));
    f.RxMemoryData->Post();
    dialogs().expect(QStringLiteral("Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // 1118,35 less 12 % of it (134,202 to 134,20), over a quantity of 1.
    EXPECT_EQ(valor(QStringLiteral("SELECT i.valor_mercadoria || '|' || i.icms || '|' || i.credita_icms || '|' || i.valor_unitario "
                                   "FROM palun_mat.item_entrada i JOIN palun_mat.nota_entrada n "
                                   "ON n.sequencial_nota_entrada = i.sequencial_nota_entrada WHERE n.especie = 'CTe'")),
              QStringLiteral("1118,35|12|1|984,15"));
}

// Unattended, a CT-e 2.00 whose line the category does not map: the refusal comes back as an
// exception with its text, nothing is written and no dialog waits for anyone.
TEST_F(GravacaoAnterior, AnUnattendedCTe200RefusalComesBackAsAnExceptionWithItsText) {
    fornecedor(9401, QStringLiteral("06145774000197"), QStringLiteral("Invioseg Segurança Privada"), QStringLiteral("MT"));
    sql(QStringLiteral("INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (830, 'Frete')"));
    TImportacaoMultiCTe d;
    d.CodigoEmpresa = 1;
    d.UfEmpresa = QStringLiteral("SP");
    d.nChaveAcesso = kChaveCte200ImportacaoAnteriorGravacao;
    d.XML = cteProc(documento("cte200", "cte_v200.xml"), kChaveCte200ImportacaoAnteriorGravacao.toLatin1());
    d.DataEmissao = QDate(2012, 10, 2);
    d.DataEntrada = QDate(2012, 10, 3);
    d.CategoriaEntrada = 830;
    const int notas = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    try {
        ImportaMultiCTeAnterior(d, QStringLiteral("2.00"));
        ADD_FAILURE() << "imported a line without its own material";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Importação não realizada!\r\r - Existe campo Para do produto que deve ser informado."));
    }
    EXPECT_FALSE(ImportacaoAutomatica);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A supplier's code stored by its digits (as the save stores it) maps the document's code with letters.
TEST_F(GravacaoAnterior, ASupplierCodeStoredByItsDigitsMapsTheDocumentsCode) {
    sql(QStringLiteral("INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
                       "VALUES (9313, 9301, '17040056')"));
    auto& f = abreV2();
    ASSERT_TRUE(f.RxMemoryData->Locate(QStringLiteral("id_item"), 3));
    EXPECT_EQ(f.linha(QStringLiteral("ProdutoPara")).AsString(), QStringLiteral("9311"));  // "B17025056" as stored
    sql(QStringLiteral("DELETE FROM palun_mat.material_fornecedor WHERE codigo_material = 9311"));
    sql(QStringLiteral("INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
                       "VALUES (9311, 9301, '17025056')"));
    ui::Free(v2);
    v2 = nullptr;
    v2 = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(nullptr);
    v2->XMLDocument1.LoadFromXML(xml);
    v2->ExecutaWS(QStringLiteral("NFE"));
    v2->CodigoEmpresa = 1;
    screen::show(*v2);
    screen::typeAndLeave(v2->edt_Data, QStringLiteral("27032015"));
    screen::typeAndLeave(v2->edt_CategoriaEntrada, QStringLiteral("820"));
    QStringList materiais;
    db::MemTable& l = *v2->RxMemoryData;
    for (l.First(); !l.Eof(); l.Next()) materiais << v2->linha(QStringLiteral("ProdutoPara")).AsString();
    EXPECT_EQ(materiais, (QStringList{"9311", "", "9311", "9313", ""}));
}

// The shares of the orders' requests over a line of direct application.
TEST_F(GravacaoAnterior, TheDistributionFollowsTheSharesOfTheOrdersRequests) {
    auto& f = abreV2();
    // A proposed line passes the grid's account check: each empenho is also an account of the company.
    for (int conta = 3101; conta <= 3107; ++conta) {
        sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao) VALUES (:1, :2)"), {conta, QStringLiteral("Conta %1").arg(conta)});
        sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (:1, 1, :1, :2)"),
            {conta, QStringLiteral("Conta %1").arg(conta)});
    }
    const auto ordem = [&](int seq, int numero, const std::vector<std::pair<int, double>>& itens) {
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, ano_ordem_compra, numero_ordem_compra, codigo_empresa) "
                           "VALUES (:1, 2015, :2, 1)"),
            {seq, numero});
        for (const auto& [id, total] : itens) {
            sql(QStringLiteral("INSERT INTO palun_mat.item_compra (id_item_compra, sequencial_ordem_compra, codigo_material, valor_total) "
                               "VALUES (:1, :2, 9312, :3)"),
                {id, seq, total});
            sql(QStringLiteral("INSERT INTO palun_mat.solicitacao_compra (id_solicitacao_compra, id_item_compra, codigo_empenho) VALUES (:1, :1, :2)"),
                {id, 3100 + id});
        }
    };
    const struct {
        const char* nome;
        std::vector<std::pair<int, double>> itens;
        double valor, desconto, frete;
        QStringList esperado;
    } casos[] = {
        {"0.75 and 0.25", {{1, 300}, {2, 100}}, 1000, 10, 20, {QStringLiteral("757.5"), QStringLiteral("252.5")}},
        // In whole cents by the largest remainder: the rows add up to the line.
        {"thirds", {{1, 100}, {2, 100}, {3, 100}}, 100, 0, 0, {QStringLiteral("33.34"), QStringLiteral("33.33"), QStringLiteral("33.33")}},
        // A share of no cent proposes no row.
        {"50/50/0", {{1, 50}, {2, 50}, {3, 0}}, 100.03, 0, 0, {QStringLiteral("50.02"), QStringLiteral("50.01")}},
        {"a cent in 7", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, 0.01, 0, 0, {QStringLiteral("0.01")}},
    };
    int seq = 900;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM palun_mat.solicitacao_compra"));
        sql(QStringLiteral("DELETE FROM palun_mat.item_compra"));
        ++seq;
        ordem(seq, seq, c.itens);
        f.Memo_OrdemCompra->setText(QStringLiteral("2015/%1").arg(seq));
        f.RxMDistribuicaoCusto->setFiltered(false);
        f.RxMDistribuicaoCusto->EmptyTable();
        ASSERT_TRUE(f.RxMemoryData->Locate(QStringLiteral("id_item"), 2));
        f.RxMemoryData->Edit();
        f.linha(QStringLiteral("ProdutoValor")).setAsFloat(c.valor);
        f.linha(QStringLiteral("DescontoItem")).setAsFloat(c.desconto);
        f.linha(QStringLiteral("ValorFrete")).setAsFloat(c.frete);
        f.RxMemoryData->Post();
        f.geraDistribuicaoCustoMaterial(9312);
        QStringList valores;
        db::MemTable& d = *f.RxMDistribuicaoCusto;
        for (d.First(); !d.Eof(); d.Next()) valores << QString::number(d.FieldByName(QStringLiteral("Valor")).AsFloat(), 'g', 10);
        EXPECT_EQ(valores, c.esperado);
    }
}

}  // namespace

namespace {

// The freight of the lines merged into one item is summed, and a carried document the system does
// not know (no stored invoice for its key, or a model it does not read) is still written, as "I".
TEST_F(GravacaoAnterior, MergedLinesSumTheirFreightAndUnknownCarriedDocumentsAreKept) {
    escolhaDePasta();
    auto& f = abreV2();
    for (const auto& [item, frete] : {std::pair{1, 0.40}, std::pair{3, 0.60}}) {
        ASSERT_TRUE(f.RxMemoryData->Locate(QStringLiteral("id_item"), item));
        f.RxMemoryData->Edit();
        f.linha(QStringLiteral("ValorFrete")).setAsFloat(frete);
        f.RxMemoryData->Post();
    }
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET relacionar_documentos = 1 WHERE sequencial_categoria_entrada = 820"));
    f.q_CategoriaEntrada->Close();
    f.q_CategoriaEntrada->Open();
    db::MemTable& r = *f.RxMemoryDocRelacionados;
    r.EmptyTable();
    const struct {
        const char* chave;
        const char* modelo;
        double nota;
    } documentos[] = {{"35150300822602000124550010009900011099000017", "NFe", 0}, {"", "2D", 4521}};
    for (const auto& d : documentos) {
        r.Append();
        r.FieldByName(QStringLiteral("chaveacesso")).setAsString(QLatin1String(d.chave));
        r.FieldByName(QStringLiteral("Mod")).setAsString(QLatin1String(d.modelo));
        r.FieldByName(QStringLiteral("Nota")).setAsFloat(d.nota);
        r.Post();
    }
    dialogs().expect(QStringLiteral("Documento 992346 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '992346'"));
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT valor_frete FROM palun_mat.item_entrada WHERE codigo_material = 9311 AND sequencial_nota_entrada = ") + nota),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(tipo || ':' || NVL(chave_acesso, '-'), ' ') WITHIN GROUP (ORDER BY id_nota_entrada_documentos) "
                                   "FROM palun_mat.nota_entrada_documentos WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("I:- I:-"));
}

}  // namespace

namespace {

// The oldest form compares its titles with its lines to the cent: 0,10 + 0,20 against 0,30 is
// equal although the binary sums differ; a cent short is refused and nothing is written.
TEST_F(GravacaoAnterior, TheOldestFormComparesTitlesAndLinesToTheCent) {
    auto& f = abreAntigaCTe104();
    f.RxMemoryData->First();
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("ProdutoValor")).setAsFloat(0.3);
    f.RxMemoryData->Post();
    const auto titulos = [&](std::initializer_list<double> valores) {
        db::MemTable& t = *f.RxMTitulos;
        t.EmptyTable();
        int n = 0;
        for (double v : valores) {
            t.Append();
            t.FieldByName(QStringLiteral("Fornecedor")).setAsFloat(9502);
            t.FieldByName(QStringLiteral("NumeroDuplicata")).setAsString(QString::number(++n));
            t.FieldByName(QStringLiteral("DataVencimento")).setValue(core::VarFromDateTime(core::TDateTime::fromDate(QDate(2013, 1, 20))));
            t.FieldByName(QStringLiteral("Valor")).setAsFloat(v);
            t.Post();
        }
    };
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    titulos({0.1, 0.19});
    dialogs().expect(QStringLiteral("Valor dos Títulos não confere com os itens da nota."));
    importa(f);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), antes);
    errors.clear();
    titulos({0.1, 0.2});
    dialogs().expect(QStringLiteral("Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), antes + 1);
}

}  // namespace

namespace {

// A complement without quantity in the oldest form: its unit value is the line's value, not a
// division by zero.
TEST_F(GravacaoAnterior, TheOldestFormsComplementWithoutQuantityKeepsItsValueAsTheUnitValue) {
    auto& f = abreAntigaCTe104();
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET nota_complemento = 1 WHERE sequencial_categoria_entrada = 841"));
    f.q_CategoriaEntrada->Close();
    f.q_CategoriaEntrada->Open();
    f.RxMemoryData->First();
    f.RxMemoryData->Edit();
    f.linha(QStringLiteral("QuantidadeConvertida")).setAsFloat(0);
    f.RxMemoryData->Post();
    const double valorLinha = f.linha(QStringLiteral("ProdutoValor")).AsFloat();
    dialogs().expect(QStringLiteral("Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT i.valor_unitario FROM palun_mat.item_entrada i JOIN palun_mat.nota_entrada n "
                                                                   "ON n.sequencial_nota_entrada = i.sequencial_nota_entrada WHERE n.especie = 'CTe'"))
                         .toDouble(),
                     valorLinha);
}

}  // namespace

namespace {

// The V2 form hands its committed invoice over through the list and detail it was opened from:
// the chooser asked of the list (none is its owner), the detail's items read on the invoice, the
// detail told of it and of its partner, then, after the message, the list's "Alterar".
TEST_F(GravacaoAnterior, TheV2FormHandsItsInvoiceToTheListAndTheDetailItWasOpenedFrom) {
    NotaDaImportacaoGravada nota;
    auto& f = abreV2();
    dialogs().expect(QStringLiteral("Documento 992346 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QString n = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '992346'"));
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(nota.chamadas, (QStringList{QStringLiteral("escolha do XML"), QStringLiteral("sem boletim"), QStringLiteral("nota importada ") + n,
                                          QStringLiteral("cabeçalho ") + n, QStringLiteral("parceiro 0"), QStringLiteral("altera ") + n}));
    ASSERT_TRUE(nota.itens().Active());
    EXPECT_EQ(nota.itens().RecordCount(), 4);
    // Left set for the detail the list opens (its modify buttons clear it).
    EXPECT_TRUE(vNotaImportadaXML);
    vNotaImportadaXML = false;
}

}  // namespace
