// Pressing "&Importar" on the import form: the invoice with its items, learned mappings and
// titles in one transaction, or the database untouched with the check's message.
#include "ImportacaoFixture.h"

#include "tests/support/NotasEntrada.h"

#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QPointer>

#include <functional>
#include <tuple>

namespace {

using namespace testing_importacao;

// The document with its one instalment split in two, the second due first.
QByteArray duasParcelas() {
    QByteArray xml = documento("nfe400", kQuinoa);
    xml.replace("<vDup>347.28</vDup>", "<vDup>200.00</vDup>");
    return inserido(xml, "</dup>", "<dup><nDup>47428/1-2</nDup><dVenc>2018-08-10</dVenc><vDup>147.28</vDup></dup>");
}

class GravacaoImportacao : public CategoriaAlimentos {
protected:
    void SetUp() override {
        CategoriaAlimentos::SetUp();
        material(9105, QStringLiteral("Cookies integrais"), QStringLiteral("UN"));
        material(9106, QStringLiteral("Barra de cereais"), QStringLiteral("UN"));
        for (int m : {9105, 9106})
            sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (:1, 'UN', 1)"),
                {m});
        for (int m : {9101, 9102, 9104, 9105, 9106})
            sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (:1, 1, 1)"), {m});
    }

    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& abreDuasParcelas() {
        auto& f = cria(duasParcelas(), QStringLiteral("NFE"));
        screen::show(f);
        screen::typeAndLeave(f.edt_Data, QStringLiteral("10032026"));
        confirma(f, QStringLiteral("700"));
        return f;
    }

    // An own code typed on the line of a supplier's item, as the grid's editor stores it.
    void poe(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, int item, const char* campo, const QString& valor) {
        db::MemTable& t = *f.RxMemoryData;
        ASSERT_TRUE(t.Locate(QStringLiteral("id_item"), item));
        t.Edit();
        t.FieldByName(QLatin1String(campo)).setAsString(valor);
        t.Post();
    }
    // What the category leaves open on this document: the products 1211 (grouped with 1208),
    // 1147 and 1178, the IPI code 51 and the PIS/COFINS code 06.
    void completa(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        poe(f, 3, "ProdutoPara", QStringLiteral("9101"));
        poe(f, 5, "ProdutoPara", QStringLiteral("9105"));
        poe(f, 6, "ProdutoPara", QStringLiteral("9106"));
        poe(f, 4, "IpiPara", QStringLiteral("003"));
        poe(f, 6, "IpiPara", QStringLiteral("003"));
        poe(f, 5, "CofinsPara", QStringLiteral("70"));
    }

    // Presses "&Importar"; the form closes itself after a save.
    void importa(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        QPointer<QObject> vivo(&f);
        screen::click(f.B_Grava);
        screen::settle();
        if (!vivo) form = nullptr;
    }

    int linhas(const char* tabela) { return banco->conta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)); }
    QString valor(const QString& consulta) { return db::selectValue(banco->conn(), consulta).toString(); }
};

TEST_F(GravacaoImportacao, TheDocumentBecomesOneInvoiceAndTeachesTheNextImport) {
    auto& f = abreDuasParcelas();
    completa(f);
    // Aggregates of the two lines of 9101 (items 1 and 3), as the save groups them.
    double quantidade = 0, bruto = 0;
    for (int item : {1, 3}) {
        f.RxMemoryData->Locate(QStringLiteral("id_item"), item);
        quantidade += f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat();
        bruto += f.linha(QStringLiteral("ProdutoValor")).AsFloat();
    }
    f.RxMTitulos->Locate(QStringLiteral("Valor"), 200.0);
    f.RxMTitulos->Edit();
    f.RxMTitulos->FieldByName(QStringLiteral("Aprovado")).setAsInteger(1);
    f.RxMTitulos->Post();
    screen::snapshot(&f, QStringLiteral("importacao-xml-nfe-pronta"));
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const QString nota = valor(QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada WHERE nota_entrada = '47428'"));
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT especie || '|' || serie || '|' || codigo_fornecedor || '|' || valor_total || '|' || tipo_frete || '|' || "
                                   "situacao || '|' || importada || '|' || chave_acesso_nfe || '|' || sequencial_categoria_entrada || '|' || "
                                   "conferida || '|' || origem FROM palun_mat.nota_entrada WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("NFe|1|9001|347,28|C|A|1|35180834128745000152550010000474281920007498|700|N|M"));
    // Six lines, five materials: 1208 and 1211 became one item.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT quantidade FROM palun_mat.item_entrada WHERE codigo_material = 9101 AND sequencial_nota_entrada = ") + nota)
                  .toDouble(),
              quantidade);
    EXPECT_NEAR(valor(QStringLiteral("SELECT valor_mercadoria FROM palun_mat.item_entrada WHERE codigo_material = 9101 AND sequencial_nota_entrada = ") +
                      nota)
                    .replace(QLatin1Char(','), QLatin1Char('.'))
                    .toDouble(),
                bruto, 0.005);
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_natureza_operacao || '|' || codigo_situacao_tributaria || '|' || situacao_tributaria_pis FROM "
                                   "palun_mat.item_entrada WHERE codigo_material = 9105 AND sequencial_nota_entrada = ") + nota),
              QStringLiteral("2101|090|70"));
    // The supplier's codes and the category's translations learned.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.material_fornecedor WHERE codigo_fornecedor = 9001 AND "
                                          "codigo_material_fornecedor IN ('1147', '1178') AND sequencial_material_fornecedor IS NOT NULL")),
              2);
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_situacao_ipi_para FROM palun_mat.depara_situacao_tributaria_ipi WHERE sequencial_categoria_entrada = 700 "
                                   "AND codigo_situacao_ipi_de = '051'")),
              QStringLiteral("003"));
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_st_pis_cofins_para FROM palun_mat.depara_st_pis_cofins WHERE sequencial_categoria_entrada = 700 "
                                   "AND codigo_st_pis_cofins_de = '06'")),
              QStringLiteral("70"));
    // Titles numbered in due-date order; the approved one approved with replication left off.
    EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(numero_titulo || '=' || valor || ':' || NVL(situacao_aprovacao, '-'), ' ') WITHIN GROUP "
                                   "(ORDER BY numero_titulo) FROM palun_fin.titulo_pagar WHERE sequencial_nota_entrada = ") + nota),
              QStringLiteral("47428-1=147,28:N 47428-2=200:A"));
    EXPECT_EQ(valor(QStringLiteral("SELECT palun.pkg_rpl.is_replication_mode FROM dual")), QStringLiteral("0"));

    // The same supplier's products, imported again, map by themselves.
    cria(documento("nfe400", kQuinoa), QStringLiteral("NFE"));
    screen::show(*form);
    screen::typeAndLeave(form->edt_Data, QStringLiteral("10032026"));
    confirma(*form, QStringLiteral("700"));
    // A material keeps one code of the supplier: 1211, of the last line of 9101, took the place of 1208.
    EXPECT_EQ(coluna(QStringLiteral("ProdutoPara")), (QStringList{"", "9102", "9101", "9104", "9105", "9106"}));
    EXPECT_EQ(coluna(QStringLiteral("IpiPara")), QStringList(6, QStringLiteral("003")));
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.material_fornecedor WHERE codigo_material = 9101")), 1);
    EXPECT_EQ(coluna(QStringLiteral("CofinsPara")), (QStringList{"50", "50", "50", "50", "70", "50"}));
}

// "Agrupar Qtde*" on the second line of a material: its quantity stands for the item, the values add up.
TEST_F(GravacaoImportacao, AGroupedLineGivesTheItemItsQuantityNotTheSum) {
    auto& f = abreDuasParcelas();
    completa(f);
    poe(f, 3, "AgruparMaterial", QStringLiteral("S"));
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 3);
    const double quantidade = f.linha(QStringLiteral("QuantidadeConvertida")).AsFloat();
    const double qtdeFornecedor = f.linha(QStringLiteral("ProdutoQtde")).AsFloat();
    double bruto = f.linha(QStringLiteral("ProdutoValor")).AsFloat();
    f.RxMemoryData->Locate(QStringLiteral("id_item"), 1);
    bruto += f.linha(QStringLiteral("ProdutoValor")).AsFloat();
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const auto item = [&](const char* coluna) {
        return db::selectValue(banco->conn(), QStringLiteral("SELECT %1 FROM palun_mat.item_entrada WHERE codigo_material = 9101").arg(QLatin1String(coluna)))
            .toString()
            .replace(QLatin1Char(','), QLatin1Char('.'))
            .toDouble();
    };
    EXPECT_EQ(item("quantidade"), quantidade);
    EXPECT_NEAR(item("valor_mercadoria"), bruto, 0.005);
    EXPECT_NEAR(item("valor_unitario_item"), bruto / qtdeFornecedor, 0.0001);
}

TEST_F(GravacaoImportacao, EachRefusalLeavesTheDatabaseAsItWasAndACorrectedPressSaves) {
    auto& f = abreDuasParcelas();
    completa(f);
    const char* const tabelas[] = {"palun_mat.nota_entrada", "palun_mat.item_entrada", "palun_fin.titulo_pagar",
                                   "palun_mat.material_fornecedor", "palun_mat.depara_situacao_tributaria_ipi",
                                   "palun_mat.objeto_custo_item_entrada"};
    std::vector<int> antes;
    for (const char* t : tabelas) antes.push_back(linhas(t));
    const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("ddMMyyyy"));
    const QString erro = QStringLiteral("Erro ao importar nota 47428 - ");
    double titulo = 0;
    // The category turned into a return one, as confirming it again reads it.
    const auto devolucao = [&](int valor) {
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET devolucao = :1 WHERE sequencial_categoria_entrada = 700"), {valor});
        f.q_CategoriaEntrada->Close();
        f.q_CategoriaEntrada->Open();
    };
    const auto poeValor = [&](double v) {
        f.RxMTitulos->First();
        f.RxMTitulos->Edit();
        f.RxMTitulos->FieldByName(QStringLiteral("Valor")).setAsFloat(v);
        f.RxMTitulos->Post();
    };
    struct Caso {
        const char* nome;
        std::function<void()> prepara, desfaz;
        QString mensagem;
    };
    const Caso casos[] = {
        {"A1 no entry date", [&] { f.edt_Data->setText(QString()); },
         [&] { screen::typeAndLeave(f.edt_Data, QStringLiteral("10032026")); },
         QStringLiteral(" - Operação não realizada! Data Entrada deve ser informada.")},
        {"A2 entry date tomorrow", [&] { screen::typeAndLeave(f.edt_Data, amanha); },
         [&] { screen::typeAndLeave(f.edt_Data, QStringLiteral("10032026")); },
         QStringLiteral(" - Operação não realizada! Data Entrada não pode ser superior a data atual.")},
        {"A3 no issue date", [&] { f.edt_DataEmi->setText(QString()); },
         [&] { f.edt_DataEmi->setDate(QDate(2018, 8, 7)); },
         QStringLiteral(" - Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.")},
        {"B1 a line without its own CFOP", [&] { poe(f, 2, "CfopPara", QString()); }, [&] { poe(f, 2, "CfopPara", QStringLiteral("2101")); },
         erro + QStringLiteral(" - Existe campo Para do CFOP que deve ser informado.")},
        {"B4 titles short of the total", [&] { f.RxMTitulos->First(); titulo = f.RxMTitulos->FieldByName(QStringLiteral("Valor")).AsFloat(); poeValor(1); },
         [&] { poeValor(titulo); }, erro + QStringLiteral("Valor dos Títulos não confere com os itens da nota.")},
        {"B5 a return from an entity that is no customer", [&] { devolucao(1); }, [&] { devolucao(0); },
         erro + QStringLiteral(" - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.")},
        {"B6 inactive entity", [&] { sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 9001")); },
         [&] { sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 1 WHERE id_entidade = 9001")); },
         erro + QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades!")},
        {"a unit without conversion, after the header is written",
         [&] { sql(QStringLiteral("DELETE FROM palun_mat.conversao_unidade WHERE codigo_material = 9106")); },
         [&] { sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (9106, 'UN', 1)")); },
         erro + QStringLiteral("Atenção! Para a conversão de unidade automática é necessário cadastrar o tipo de unidade UN ou informar manualmente um "
                               "tipo de unidade já cadastrado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        errors.clear();
        c.prepara();
        importa(f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(errors, QStringList{c.mensagem});
        for (std::size_t i = 0; i < std::size(tabelas); ++i) EXPECT_EQ(linhas(tabelas[i]), antes[i]) << tabelas[i];
        c.desfaz();
    }
    errors.clear();
    dialogs().expect(QStringLiteral("Documento 47428 - Dados Importados com sucesso."));
    importa(f);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhas("palun_mat.nota_entrada"), antes[0] + 1);
    EXPECT_EQ(linhas("palun_fin.titulo_pagar"), antes[2] + 2);
}

// The Multi CT-e feed's import of one CT-e, nobody at the screen.
class MultiCTeImportacao : public ImportacaoXML {
protected:
    void SetUp() override {
        ImportacaoXML::SetUp();
        freteCTe(881, QStringLiteral("Fretes Multi CTe"), 0, QStringLiteral("FRETE"));
        sql(QStringLiteral("INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo) VALUES (9201, 1, 1)"));
    }
    TImportacaoMultiCTe dados() {
        TImportacaoMultiCTe d;
        d.CodigoEmpresa = 1;
        d.UfEmpresa = QStringLiteral("SP");
        d.nChaveAcesso = QLatin1String(kChaveCte300);
        d.MultiCte_CONTA = 3101;
        d.MultiCte_DESCR_CONTA_CONTABIL_MC = QStringLiteral("Fretes sobre compras");
        d.MultiCte_OBJETO_CUSTO = 12;
        d.MultiCte_DESCR_OBJETO_CUSTO_MC = QStringLiteral("Logística");
        d.XML = cteProc(documento("cte300", kCte300), kChaveCte300);
        d.DataEmissao = QDate(2012, 1, 6);
        d.DataEntrada = QDate(2026, 3, 10);
        d.CategoriaEntrada = 881;
        return d;
    }
};

TEST_F(MultiCTeImportacao, TheFeedsCTeBecomesAnInvoiceWithTheFeedsCostRow) {
    ImportaMultiCTe(dados());
    EXPECT_FALSE(ImportacaoAutomatica);
    const QString nota = db::selectValue(banco->conn(), QStringLiteral("SELECT MAX(sequencial_nota_entrada) FROM palun_mat.nota_entrada "
                                                                      "WHERE nota_entrada = '4' AND especie = 'CTe'"))
                             .toString();
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT codigo_material || '|' || codigo_natureza_operacao || '|' || valor_mercadoria "
                                                           "FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = ") + nota)
                  .toString(),
              QStringLiteral("9201|2353|2300"));
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT codigo_material || '|' || codigo_almoxarifado || '|' || codigo_empenho || '|' || "
                                                           "codigo_objeto_custo || '|' || valor FROM palun_mat.objeto_custo_item_entrada "
                                                           "WHERE sequencial_nota_entrada = ") + nota)
                  .toString(),
              QStringLiteral("9201|1|3101|12|2300"));
    // The freight description already had its parameter: none is added.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.parametro_import_xml_cte")), 1);

    // A second CT-e of an inactive carrier: the run ends with the import's message, nothing written.
    sql(QStringLiteral("UPDATE palun_ven.entidade SET ativa = 0 WHERE id_entidade = 9001"));
    const int notas = banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada"));
    try {
        ImportaMultiCTe(dados());
        ADD_FAILURE() << "imported for an inactive carrier";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao importar nota 4 -  - Atenção! Esse Fornecedor encontra-se inativado no Sistema. "
                                              "Verificar o Cadastro de Entidades!"));
    }
    EXPECT_FALSE(ImportacaoAutomatica);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_mat.nota_entrada")), notas);
}

// A CT-e of a category that relates documents: each transported NF-e is linked to the new
// invoice as the company's outgoing or incoming invoice, or as not found.
TEST_F(MultiCTeImportacao, TheTransportedInvoicesAreLinkedByTheirKeys) {
    sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET relacionar_documentos = 1 WHERE sequencial_categoria_entrada = 881"));
    const QString saida = QStringLiteral("41120181639791000104550010000012341000012345");
    const QString entrada = QStringLiteral("41120181639791000104550020000056781000056780");
    // Both have a closed purchase invoice (the check before the save); only the first is one of the company's NF-e.
    testing_support::grava(banco->conn(), {.sequencial = 9100, .numero = 1234, .situacao = QStringLiteral("F"), .chave = saida});
    testing_support::grava(banco->conn(), {.sequencial = 9101, .numero = 5678, .situacao = QStringLiteral("F"), .chave = entrada});
    sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, chave_acesso, tipo_documento, sequencial_nota) "
                       "VALUES (1, 1, :1, 1, 7001)"),
        {saida});
    TImportacaoMultiCTe d = dados();
    QByteArray xml = documento("cte300", kCte300);
    xml = inserido(xml, "</infCarga>",
                   "<infDoc><infNFe><chave>41120181639791000104550010000012341000012345</chave></infNFe>"
                   "<infNFe><chave>41120181639791000104550020000056781000056780</chave></infNFe></infDoc>");
    d.XML = cteProc(xml, kChaveCte300);
    ImportaMultiCTe(d);
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT LISTAGG(NVL(tipo, '-') || ':' || NVL(modelo, '-') || ':' || "
                                                           "NVL(TO_CHAR(nota_saida_relacionada), '-') || ':' || NVL(chave_acesso, '-'), ' ') "
                                                           "WITHIN GROUP (ORDER BY id_nota_entrada_documentos) FROM palun_mat.nota_entrada_documentos"))
                  .toString(),
              QStringLiteral("S:NFE:7001:") + saida + QStringLiteral(" I:-:-:-"));
}

// The expense contract's instalment on the form, typed as the clerk does.
class ContratoImportacao : public CategoriaAlimentos {
protected:
    void SetUp() override {
        CategoriaAlimentos::SetUp();
        fornecedor(9002, QStringLiteral("11222333000181"), QStringLiteral("Outro Fornecedor"), QStringLiteral("SP"));
        // 501 of the supplier with two open titles; 502 of another supplier; 503 of the supplier
        // whose only open title belongs to another invoice.
        for (const auto& [c, f, d] : {std::tuple{501, 9001, "Manutenção"}, {502, 9002, "Outro contrato"}, {503, 9001, "Já faturado"}})
            sql(QStringLiteral("INSERT INTO palun_fin.contrato (id_contrato, descricao, codigo_fornecedor, codigo_empresa) VALUES (:1, :2, :3, 1)"),
                {c, QString::fromUtf8(d), f});
        const struct {
            int titulo, contrato;
            const char* numero;
            int dia;
            double valor;
        } titulos[] = {{8001, 501, "M-1", 10, 150}, {8002, 501, "M-2", 10, 250.5}, {8003, 502, "O-1", 10, 90}, {8004, 503, "J-1", 10, 70}};
        for (const auto& t : titulos)
            sql(QStringLiteral("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor, "
                               "data_vencimento, id_contrato, sequencial_nota_entrada) VALUES (:1, 1, 9001, :2, :3, :4, :5, :1)"),
                {t.titulo, QLatin1String(t.numero), t.valor,
                 core::VarFromDateTime(core::TDateTime::fromParts(2026, t.titulo == 8002 ? 4 : 3, t.dia)), t.contrato});
        testing_support::grava(banco->conn(), {.sequencial = 9100});
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET sequencial_titulo_pagar = 8004 WHERE sequencial_nota_entrada = 9100"));
    }
};

TEST_F(ContratoImportacao, OnlyTheSuppliersContractsWithSomethingOpenAreDescribed) {
    auto& f = abre();
    f.gbContratoDespesas->setVisible(true);  // as a category with an expense contract shows it
    const struct {
        const char* contrato;
        const char* descricao;
    } casos[] = {{"501", "Manutenção"}, {"502", ""}, {"503", ""}, {"abc", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contrato);
        screen::typeAndLeave(f.edtContrato, QLatin1String(c.contrato));
        EXPECT_EQ(f.txtContrato->Caption(), QString::fromUtf8(c.descricao));
    }
    EXPECT_TRUE(f.edtContrato->Text().isEmpty());  // an unreadable number clears the contract

    // The instalment typed: an open one gives its due date and value; another leaves them.
    f.edtContrato->setText(QStringLiteral("501"));
    f.edtParcela->setEnabled(true);
    screen::typeAndLeave(f.edtParcela, QStringLiteral("M-2"));
    EXPECT_EQ(f.NumeroTitulo, QStringLiteral("M-2"));
    EXPECT_EQ(f.edtDataVencimento->Date(), QDate(2026, 4, 10));
    EXPECT_EQ(f.txtValor->Caption(), QStringLiteral("250,50"));
    f.edtParcela->setText({});
    screen::typeAndLeave(f.edtParcela, QStringLiteral("O-1"));
    EXPECT_EQ(f.NumeroTitulo, QStringLiteral("M-2"));
    EXPECT_EQ(f.txtValor->Caption(), QStringLiteral("250,50"));

    // A due date before the entry date is refused where the category asks for a contract.
    f.contrato_despesa = 1;
    dialogs().expect(QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento"));
    screen::typeAndLeave(f.edtDataVencimento, QStringLiteral("01032026"));
    EXPECT_TRUE(f.edtDataVencimento->hasFocus());
    screen::snapshot(&f, QStringLiteral("importacao-xml-contrato"));
}

}  // namespace
