// The traceability send of a loading list through the fake outside library: what each order's
// document holds, what is stored and sent, the list's outcome and the failure notice.
#include "integrations/monitoring/U_IntegracaoSafeTrace.h"

#include "tests/integrations/IntegracaoAmbiente.h"
#include "tests/support/Screen.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rastreio_testes {
namespace {

using testing_integracao::Ambiente;

// Stored with blanks around it in the settings, so a test that gets exactly this text back proves
// the trimming. It is also the text searched for where a message must be masked.
const QString kSenha = QStringLiteral("segredo-st");
constexpr int kRomaneio = 960001;
// The head office has the same number as the loading list; they live in different tables, so the
// keys do not clash.
constexpr int kMatriz = 960001, kFilial = 960002;

// One call as the fake library wrote it down. The fields stand in the order of the library's
// arguments, which is also the order in the file.
struct Chamada {
    QString endereco, xml, usuario, senha;
};

// Fixture for the send of one loading list. novoAmbiente lays down settings, clients, product and
// list; cadeia adds the animals behind a production table, pedido adds an order with one box of
// that table, and envia runs the send. The outside library is a fake that takes its replies from
// roteiro.txt and writes its calls to chamadas.txt, both found through environment variables.
// Tests then compare those calls with the rows of safetrace, safetrace_pedido and notificacao.
struct Rastreio : screen::ScreenTest {
    // Held by pointer so that a test can throw the database away and build another in the middle
    // of its run.
    std::unique_ptr<Ambiente> ambiente;
    QTemporaryDir pasta;
    int proximoId = 0;

    void SetUp() override {
        screen::ScreenTest::SetUp();
        novoAmbiente();
    }
    // A fresh database with the company's settings, the two clients, the product and the list.
    void novoAmbiente() {
        // Released before the new one is made: a plain assignment would build the second database
        // while the first still existed.
        ambiente.reset();
        ambiente = std::make_unique<Ambiente>();
        // Calls from an earlier database would otherwise be counted in the next one.
        QFile::remove(pasta.filePath(QStringLiteral("chamadas.txt")));
        qputenv("SAFETRACE_FAKE_ROTEIRO", pasta.filePath(QStringLiteral("roteiro.txt")).toLocal8Bit());
        qputenv("SAFETRACE_FAKE_CHAMADAS", pasta.filePath(QStringLiteral("chamadas.txt")).toLocal8Bit());
        // A default success, so that tests which say nothing about the reply get a delivered
        // order.
        responde({QStringLiteral("Recebido com sucesso")});
        // User and password are stored with blanks around them on purpose; the send has to trim
        // them before they reach the library.
        sql("UPDATE palun_ven.parametros SET integra_safe_trace = 1, url_safe_trace = 'https://rastreio.example/ws', "
            "usuario_safe_trace = ' frigorifico ', senha_safe_trace = :1, destinatario_safe_trace = 'qualidade@frigorifico.com.br' "
            "WHERE codigo_empresa = 1",
            {QStringLiteral("  ") + kSenha + QStringLiteral(" ")});
        sql("UPDATE palun_fis.empresa SET sif = '4507' WHERE codigo_empresa = 1");
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, ativo_safe_trace) "
            "VALUES (:1, 0, 'Rede Matriz', '11222333000181', 1)",
            {kMatriz});
        // The branch is not active for the service itself. It points to the active head office and
        // shares the tax number root 11222333 with it.
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, cgc_matriz, ativo_safe_trace) "
            "VALUES (:1, 0, 'Rede Filial', '11222333000262', '11222333000181', 0)",
            {kFilial});
        sql("INSERT INTO palun_ven.produto (sequencial_produto, descricao, codigo_produto, codigo_barra) "
            "VALUES (960001, 'Picanha bovina resfriada embalada a vacuo', '960001', '7891234567895')");
        sql("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data) VALUES (:1, 1, TRUNC(SYSDATE))", {kRomaneio});
        sql("INSERT INTO palun_pcp.familia (codigo_familia, descricao) VALUES (96, 'Traseiro')");
    }
    void TearDown() override {
        // The database goes before the base class takes down what the screen tests set up.
        ambiente.reset();
        qunsetenv("SAFETRACE_FAKE_ROTEIRO");
        qunsetenv("SAFETRACE_FAKE_CHAMADAS");
        screen::ScreenTest::TearDown();
    }

    void sql(const char* texto, const QList<core::Variant>& valores = {}) {
        db::execSql(ambiente->conn(), QString::fromUtf8(texto), valores);
    }
    QString valor(const QString& consulta, const QList<core::Variant>& valores = {}) {
        return db::selectValue(ambiente->conn(), consulta, valores).toString();
    }
    // Writes one reply per line, used in the order of the calls, and replaces the earlier script.
    // A failed ASSERT here leaves just this helper, so the test itself would run on.
    void responde(const QStringList& respostas) {
        QFile f(pasta.filePath(QStringLiteral("roteiro.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(respostas.join(QLatin1Char('\n')).toUtf8());
    }
    // Records are separated by 0x1E and their fields by 0x1F. A piece without four fields, such as
    // the empty one after a closing separator, is skipped.
    std::vector<Chamada> chamadas() {
        QFile f(pasta.filePath(QStringLiteral("chamadas.txt")));
        std::vector<Chamada> lidas;
        // A file that cannot be opened counts as no calls, which is how tests see that the library
        // was not reached.
        if (!f.open(QIODevice::ReadOnly)) return lidas;
        for (const QByteArray& r : f.readAll().split('\x1E')) {
            const QList<QByteArray> c = r.split('\x1F');
            if (c.size() == 4) lidas.push_back({QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2]), QString::fromLatin1(c[3])});
        }
        return lidas;
    }

    // An order of the loading list with one box of the production table.
    void pedido(int seq, int cliente, int tabela, const QString& peso = QStringLiteral("1234.5")) {
        // One number serves as the key of order, invoice, item, lot and the row joining item and
        // lot, so tests can address any of them by the order's number.
        sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente) VALUES (:1, 1, :2, :3)",
            {seq, kRomaneio, cliente});
        // The invoice number is derived from the order: 960101 - 950000 gives 10101, the
        // numeroNota expected in the document.
        sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, situacao) "
            "VALUES (:1, 1, :2, :1, 'I')",
            {seq, seq - 950000});
        sql("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES (:1, :1, 960001)", {seq});
        // The box carries its own slaughter date and plant 4507. Tests about the production
        // order's date must clear the box's date first.
        sql("INSERT INTO palun_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, codigo_sif, numero_caixa, "
            "data_producao, data_abate, palete_expedicao) VALUES (:1, :2, 960001, 4507, :3, "
            "TO_DATE('2026-12-01 08:30:00', 'YYYY-MM-DD HH24:MI:SS'), DATE '2026-11-28', 'P-07')",
            {seq, tabela, QStringLiteral("CX%1").arg(seq)});
        sql("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, id_lote) "
            "VALUES (:1, :1, 960001, :2, :1)",
            {seq, peso.toDouble()});
    }
    // The production table's deboning of a quarter of the animal's slaughter record, whose side
    // (slaughter, carcass, lot, purchase, farm) lives at the link (empty: here).
    void cadeia(int tabela, int registro, const QString& link, const QString& fazenda) {
        // Becomes "@MASTER" for the link MASTER, or nothing for local tables; it replaces %L in
        // the statements below.
        const QString l = link.isEmpty() ? QString() : QLatin1Char('@') + link;
        // Ten times the table's number is the key of the order, quarter, lot and weighing: table
        // 961 gives 9610. Tests rely on this when they name lot 9610.
        const int id = tabela * 10;
        sql("INSERT INTO palun_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, codigo_familia) VALUES (:1, 1, 96)", {tabela});
        sql("INSERT INTO palun_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto) VALUES (:1, :2, 960001)", {id, tabela});
        // Side 2 of the carcass. It decides which of the two carcass weights belongs in the
        // document: peso2, 128.5, and not peso1, 130.25.
        sql("INSERT INTO palun_pcp.quarteio (id_quarteio, id_registro_abate, banda) VALUES (:1, :2, 2)", {id, registro});
        // The lot made from the quarter sits in table 1, not in the table being built. Its plant
        // 3301 is what the document shows as sifDesossa.
        sql("INSERT INTO palun_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, id_quarteio, codigo_sif) "
            "VALUES (:1, 1, 960001, :1, 3301)",
            {id});
        sql("INSERT INTO palun_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, id_lote_entrada, data_pesagem) "
            "VALUES (:1, :1, 960001, :1, TO_DATE('2026-11-30 06:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
            {id});
        // Each %L in a statement is replaced, so one text serves local and linked tables. The
        // temporary bytes live until the call to sql has returned, which keeps the pointer valid.
        const auto remoto = [&](const char* texto, const QList<core::Variant>& valores) {
            sql(QString::fromUtf8(texto).replace(QStringLiteral("%L"), l).toUtf8().constData(), valores);
        };
        remoto("INSERT INTO palun_pec.registro_abate%L (id_registro_abate, id_lote_abate, codigo_empresa, sequencial_abate, sexo, qtde_dentes) "
               "VALUES (:1, :1, 1, 17, 'M', 4)",
               {registro});
        remoto("INSERT INTO palun_pec.carcaca_pesagem%L (id_carcaca_pesagem, id_registro_abate, peso1, peso2) VALUES (:1, :1, 130.25, 128.5)",
               {registro});
        remoto("INSERT INTO palun_pec.lote_abate%L (id_lote_abate, data, sequencial_lote, id_ordem_compra_gado) "
               "VALUES (:1, DATE '2026-11-28', 3, :1)",
               {registro});
        // List of keys at this end of the chain: the slaughter record's number is reused for lot,
        // purchase, farm and owner, so one number leads from the animal to its farm.
        remoto("INSERT INTO palun_pec.ordem_compra_gado%L (id_ordem_compra_gado, id_propriedade_rural) VALUES (:1, :1)", {registro});
        remoto("INSERT INTO palun_ven.entidade%L (id_entidade, nome, cpf_cnpj) VALUES (:1, 'Pecuarista', '12345678909')", {registro});
        remoto("INSERT INTO palun_pec.propriedade_rural%L (id_propriedade_rural, id_entidade, descricao, nirf) VALUES (:1, :1, :2, 'N-1')",
               {registro, fazenda});
        // The company of the slaughter record, wherever it lives.
        if (!link.isEmpty())
            remoto("INSERT INTO palun_fis.empresa%L (codigo_empresa, razao_social, cgc, sif, uf, cidade) "
                   "SELECT 1, 'Frigorifico Norte', '99888777000166', '3301', 'MT', 'Cuiaba' FROM DUAL "
                   "WHERE NOT EXISTS (SELECT 1 FROM palun_fis.empresa%L WHERE codigo_empresa = 1)",
                   {});
    }
    // Says that a deboned lot came from another unit, and through which link that unit is read.
    // The lot's number fills both numero_caixa and id_lote_entrada; 9610 therefore ties it to the
    // chain of table 961.
    void unidade(int empresaOrigem, const QString& link, int loteDesossado) {
        sql("INSERT INTO palun.unidade (id_unidade, codigo_empresa, descricao, dblink) VALUES (:1, :1, 'Unidade Norte', :2)",
            {empresaOrigem, link});
        sql("INSERT INTO palun_ven.consistencia_item_recepcao (numero_caixa, sequencial_pedido, codigo_empresa_origem, id_lote_entrada) "
            "VALUES (:1, 1, :2, :1)",
            {loteDesossado, empresaOrigem});
    }

    // Turns the outcome into a text: the exception's message on failure, empty on success. The
    // `retorno` argument is not passed on to the tests.
    QString envia(ISafeTraceEnvio& envio) {
        QString retorno;
        try {
            EnviaRomaneioSafeTrace(retorno, true, 1, kRomaneio, envio);
        } catch (const core::Exception& e) {
            return e.Message();
        }
        return {};
    }
    // Loads the fake library from the test folder anew for each send.
    QString envia() {
        SafeTraceBiblioteca fake{testpaths::safeTraceFakeDir()};
        return envia(fake);
    }
    QString situacao() {
        return valor(QStringLiteral("SELECT situacao FROM palun_ven.safetrace WHERE sequencial_romaneio = :1"), {kRomaneio});
    }
    QString documento(int pedido) {
        return valor(QStringLiteral("SELECT xml_remessa FROM palun_ven.safetrace_pedido WHERE sequencial_pedido = :1"), {pedido});
    }
    int notificacoes() { return ambiente->conta(QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE tabela = 'PALUN_VEN.SAFETRACE'")); }
    // The argument is put into the SELECT as it stands, so an expression joining several columns
    // works as well as a name. One row is expected, so tests that need it count the notices first.
    QString notificacao(const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM palun.notificacao WHERE tabela = 'PALUN_VEN.SAFETRACE'").arg(QLatin1String(coluna)));
    }
};

// Orders are sent one after the other, and a refusal does not undo the earlier delivery. The error
// names order 960102, the list ends as 'P' and one notice is queued.
TEST_F(Rastreio, TheSecondOrdersFailureKeepsTheFirstDeliveredAndQueuesTheNotice) {
    cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
    pedido(960101, kMatriz, 961);
    pedido(960102, kMatriz, 961);
    // The first line answers order 960101 and the second order 960102.
    responde({QStringLiteral("Recebido com sucesso"), QStringLiteral("falha: lote recusado")});

    EXPECT_EQ(envia(), QStringLiteral("Falha no envio do XML. Erro: falha: lote recusado Pedido: 960102"));
    const auto c = chamadas();
    ASSERT_EQ(c.size(), 2u);
    // The library got the address, the document, and the user and password trimmed, in that order.
    EXPECT_EQ(c[0].endereco, QStringLiteral("https://rastreio.example/ws"));
    EXPECT_EQ(c[0].usuario, QStringLiteral("frigorifico"));
    EXPECT_EQ(c[0].senha, kSenha);
    // tipoProteina is empty because this chain has no cattle receipt with a species; the next test
    // adds one.
    EXPECT_TRUE(c[0].xml.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n<pedido><tipoProteina/><numeroPedido>960101</numeroPedido>")))
        << c[0].xml.toStdString();
    EXPECT_TRUE(c[0].xml.endsWith(QStringLiteral("</pedido>\r\n")));
    EXPECT_TRUE(c[1].xml.contains(QStringLiteral("<numeroPedido>960102</numeroPedido>")));
    // The first order was delivered (date of the send set), the list ends pending.
    EXPECT_EQ(situacao(), QStringLiteral("P"));
    EXPECT_FALSE(valor(QStringLiteral("SELECT usuario_envio FROM palun_ven.safetrace WHERE sequencial_romaneio = :1"), {kRomaneio}).isEmpty());
    // Both order rows read 'E', the refused one included, so the outcome of the list has to be
    // read from safetrace and not from its orders.
    EXPECT_EQ(ambiente->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.safetrace_pedido WHERE situacao = 'E'")), 2);
    // The list's row holds the document of the last order stored.
    EXPECT_TRUE(valor(QStringLiteral("SELECT xml_remessa FROM palun_ven.safetrace WHERE sequencial_romaneio = :1"), {kRomaneio})
                    .contains(QStringLiteral("<pedidos><pedido><tipoProteina/><numeroPedido>960102</numeroPedido>")));
    ASSERT_EQ(notificacoes(), 1);
    EXPECT_TRUE(notificacao("mensagem").endsWith(QStringLiteral("falha: lote recusado")));
    // The text is compared to the letter, including "romanenio" and the full stop that touches the
    // library's reply.
    EXPECT_EQ(notificacao("mensagem"),
              QStringLiteral("Falha ao enviar o XML de Integração Safe Trace para o romanenio 960001.falha: lote recusado"));
    EXPECT_EQ(notificacao("assunto"), QStringLiteral("Falha envio/estrutura Integração Safe Trace"));
    EXPECT_EQ(notificacao("tipo || '|' || tabela || '|' || destinatario || '|' || enviado || '|' || codigo_empresa"),
              QStringLiteral("E|PALUN_VEN.SAFETRACE|qualidade@frigorifico.com.br|0|1"));
    // The notice's key is the id of the list's safetrace row, which leads back from the notice to
    // the failed send.
    EXPECT_EQ(notificacao("chave"), valor(QStringLiteral("SELECT id_safetrace FROM palun_ven.safetrace")));
}

TEST_F(Rastreio, TheDocumentDescribesTheBoxesAndTheAnimalsBehindThem) {
    // The markup characters in the farm's name must arrive escaped, or the document would no
    // longer be well formed.
    cadeia(961, 9610, {}, QStringLiteral("Fazenda <Boa> & Vista"));
    pedido(960101, kMatriz, 961);
    sql("INSERT INTO palun_pec.grupo_especie (id_grupo_especie, descricao) VALUES (1, 'BOVINO')");
    // The receipt hangs on purchase 9610 and brings both the GTA number and the species, which
    // fills tipoProteina.
    sql("INSERT INTO palun_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, numero_gta, id_grupo_especie) "
        "VALUES (9610, 9610, 'GTA-55', 1)");
    EXPECT_EQ(envia(), QString());
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(notificacoes(), 0);
    const QString xml = documento(960101);
    // The fragments show how values are shaped: 1234.5 becomes "1,234.500", and the product name
    // is cut to 25 characters, leaving "Picanha bovina resfriada " with its last blank.
    // numeroPedido means two things: production table 961 in an entry, order 960101 in a box. The
    // tags between fragments are not checked.
    for (const char* parte :
         {"<tipoProteina>BOVINO</tipoProteina><numeroPedido>960101</numeroPedido><emailRetorno>qualidade@frigorifico.com.br</emailRetorno>"
          "<sifFrigorifico>4507</sifFrigorifico><siglaWebService>SAFETRACE</siglaWebService><entradas><entrada><codigoArquivo>1</codigoArquivo>"
          "<numeroPedido>961</numeroPedido><dataAbate>2026-11-28 00:00:00 UTC</dataAbate><loteAbate>3</loteAbate>"
          "<sequencialAbateLote>17</sequencialAbateLote><sexo>M</sexo><idBanda>2</idBanda><qtdeDentes>4</qtdeDentes><acabamento/>"
          "<pesoCarcacaQuente>128.500</pesoCarcacaQuente><dataDesossa>2026-11-30 06:00:00 UTC</dataDesossa><loteDesossa>9610</loteDesossa>"
          "<nomeQuarto>Traseiro</nomeQuarto>",
          "<nomePropriedade>Fazenda &lt;Boa&gt; &amp; Vista</nomePropriedade><razaoSocialPropriedade>Pecuarista</razaoSocialPropriedade>"
          "<cnpjPropriedade>12345678909</cnpjPropriedade>",
          "<nirfPropriedade>N-1</nirfPropriedade>", "<GTA>GTA-55</GTA><sifDesossa>3301</sifDesossa></entrada></entradas>",
          "<caixas><caixa><codigoArquivo>2</codigoArquivo><numeroPedido>960101</numeroPedido><codigoProduto>7891234567895</codigoProduto>"
          "<nomeProduto>Picanha bovina resfriada </nomeProduto><pesoLiquidoProduto>1,234.500</pesoLiquidoProduto><idCaixa>CX960101</idCaixa>"
          "<dataDesossa>2026-12-01 08:30:00 UTC</dataDesossa><loteDesossa><inter>2026-11-28 UTC</inter></loteDesossa>"
          "<sifFrigorifico>4507</sifFrigorifico><numeroNota>10101</numeroNota><palete>P-07</palete><cnpjDestino>11222333000181</cnpjDestino>"
          "</caixa></caixas></pedido>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(parte))) << parte << "\n" << xml.toStdString();
}

// When a table's raw material has no quarter, the search goes on to the table that made it. Here
// 963 uses lot 9631 of table 961, whose own weighing leads to lot 9610, its quarter and the
// animal.
TEST_F(Rastreio, ASecondStageDebonesTheLotsOfAFirstTableDownToItsAnimals) {
    cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
    sql("INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, latitude, longitude) "
        "VALUES (96001, 96001, 'Cuiabá', 'MT', '-15.6', '-56.1')");
    sql("INSERT INTO palun_fin.cep (cep, codigo_cidade, logradouro) VALUES ('78000960', 96001, 'Rua A')");
    sql("UPDATE palun_pec.propriedade_rural SET cep = '78000960' WHERE id_propriedade_rural = 9610");
    // The purchase names a producer, who takes the place of the farm's own entity: the document
    // shows 'Dono da Compra' and not 'Pecuarista'.
    sql("INSERT INTO palun_ven.entidade (id_entidade, nome, cpf_cnpj) VALUES (9611, 'Dono da Compra', '98765432100')");
    sql("INSERT INTO palun_pec.pecuarista (id_entidade, id_pecuarista) VALUES (9611, 9611)");
    sql("UPDATE palun_pec.ordem_compra_gado SET id_pecuarista = 9611 WHERE id_ordem_compra_gado = 9610");
    // Table 963 debones a lot of table 961, which has no quarter of its own.
    sql("INSERT INTO palun_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa) VALUES (963, 1)");
    sql("INSERT INTO palun_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto) VALUES (9630, 963, 960001)");
    sql("INSERT INTO palun_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto) VALUES (9631, 961, 960001)");
    sql("INSERT INTO palun_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, id_lote_entrada, data_pesagem) "
        "VALUES (9630, 9630, 960001, 9631, DATE '2026-12-02')");
    pedido(960101, kMatriz, 963);
    EXPECT_EQ(envia(), QString());
    const QString xml = documento(960101);
    // The second stage adds no entry of its own. The one entry carries table 961 and the date
    // 2026-11-30 of the first stage, not 2026-12-02.
    EXPECT_EQ(xml.count(QStringLiteral("<entrada>")), 1) << xml.toStdString();
    for (const char* parte : {"<entrada><codigoArquivo>1</codigoArquivo><numeroPedido>961</numeroPedido>",
                              "<dataDesossa>2026-11-30 06:00:00 UTC</dataDesossa><loteDesossa>9610</loteDesossa><nomeQuarto>Traseiro</nomeQuarto>",
                              "<razaoSocialPropriedade>Dono da Compra</razaoSocialPropriedade><cnpjPropriedade>98765432100</cnpjPropriedade>"
                              "<ufPropriedade>MT</ufPropriedade><nirfPropriedade>N-1</nirfPropriedade><municipioPropriedade>Cuiabá</municipioPropriedade>"
                              "<latitudePropriedade>-15.6</latitudePropriedade><longitudePropriedade>-56.1</longitudePropriedade>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(parte))) << parte << "\n" << xml.toStdString();
}

// No weighing leads to an animal here, so date and plant come from the production order:
// 2026-11-20 and 2201, although the box itself says 4507.
TEST_F(Rastreio, APlantWithoutSlaughterTakesTheRawMaterialDateOfTheProductionOrder) {
    sql("INSERT INTO palun_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa) VALUES (964, 1)");
    sql("INSERT INTO palun_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto, data_abate, codigo_sif) "
        "VALUES (9640, 964, 960001, DATE '2026-11-20', 2201)");
    pedido(960101, kMatriz, 964);
    // pedido gave the lot the date 2026-11-28; it is cleared so that the order's date is the one
    // left to use.
    sql("UPDATE palun_pcp.lote_entrada SET data_abate = NULL WHERE id_lote_entrada = 960101");
    EXPECT_EQ(envia(), QString());
    const QString xml = documento(960101);
    EXPECT_TRUE(xml.contains(QStringLiteral("<loteDesossa><inter>2026-11-20 UTC</inter></loteDesossa><sifFrigorifico>2201</sifFrigorifico>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<tipoProteina/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<entradas/>")));
}

// An order without items is still an order of the list: it is sent, with both lists as empty tags,
// and the list ends as 'E'. The whole document is compared, so a new tag or a changed order of
// tags fails here.
TEST_F(Rastreio, AnOrderWithoutBoxesIsStillSentWithEmptyLists) {
    sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente) VALUES (960101, 1, :1, :2)",
        {kRomaneio, kMatriz});
    EXPECT_EQ(envia(), QString());
    const auto c = chamadas();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].xml, QStringLiteral("<?xml version=\"1.0\"?>\r\n<pedido><tipoProteina/><numeroPedido>960101</numeroPedido>"
                                       "<emailRetorno>qualidade@frigorifico.com.br</emailRetorno><sifFrigorifico>4507</sifFrigorifico>"
                                       "<siglaWebService>SAFETRACE</siglaWebService><entradas/><caixas/></pedido>\r\n"));
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

// Boxes are listed one by one, but animals once per production table: two boxes of table 961 give
// two caixa and one entrada.
TEST_F(Rastreio, BoxesOfOneTableTraceItsAnimalsOnceAndLeaveNoKeysBehind) {
    cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
    pedido(960101, kMatriz, 961);
    // A second box of the same production table on the order's item.
    sql("INSERT INTO palun_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, codigo_sif, numero_caixa, data_producao) "
        "VALUES (960111, 961, 960001, 4507, 'CX960111', DATE '2026-12-01')");
    sql("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, id_lote) "
        "VALUES (960111, 960101, 960001, 20.25, 960111)");
    EXPECT_EQ(envia(), QString());
    const QString xml = documento(960101);
    EXPECT_EQ(xml.count(QStringLiteral("<caixa>")), 2) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<entrada>")), 1) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<pesoLiquidoProduto>20.250</pesoLiquidoProduto>")));
    // clausula_in must be empty after the send, as rows left there could slip into a later query's
    // list of keys.
    EXPECT_EQ(ambiente->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in")), 0);
}

// The document is built and stored with the branch's own tax number, yet the library is not
// called. The list still ends as 'E' without a notice, so 'E' alone does not prove a delivery.
TEST_F(Rastreio, ABranchClientSharingTheRootIsStoredButNotSent) {
    cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
    pedido(960101, kFilial, 961);
    EXPECT_EQ(envia(), QString());
    EXPECT_TRUE(chamadas().empty());
    EXPECT_TRUE(documento(960101).contains(QStringLiteral("<cnpjDestino>11222333000262</cnpjDestino>")));
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(notificacoes(), 0);
}

TEST_F(Rastreio, AnOrderWithoutALinkReadsOnlyLocalTablesAfterOneWithALink) {
    // The first order's raw material came from the unit at the link; the second's is local, and
    // the link holds a record of the same number that must not show.
    cadeia(961, 9610, QStringLiteral("MASTER"), QStringLiteral("Fazenda Remota"));
    cadeia(962, 9620, {}, QStringLiteral("Fazenda Local"));
    // The same number 9620 exists on both sides. If the link of the first order were kept for the
    // second, 'Fazenda Intrusa' would appear instead of 'Fazenda Local'.
    sql("INSERT INTO palun_pec.registro_abate@MASTER (id_registro_abate, id_lote_abate, codigo_empresa) VALUES (9620, 9620, 1)");
    sql("INSERT INTO palun_pec.lote_abate@MASTER (id_lote_abate, data, id_ordem_compra_gado) VALUES (9620, DATE '2026-10-01', 9620)");
    sql("INSERT INTO palun_pec.ordem_compra_gado@MASTER (id_ordem_compra_gado, id_propriedade_rural) VALUES (9620, 9620)");
    sql("INSERT INTO palun_ven.entidade@MASTER (id_entidade, nome) VALUES (9620, 'Outro')");
    sql("INSERT INTO palun_pec.propriedade_rural@MASTER (id_propriedade_rural, id_entidade, descricao) VALUES (9620, 9620, 'Fazenda Intrusa')");
    // The link is written in small letters here and must still be accepted as MASTER.
    unidade(7, QStringLiteral("master"), 9610);
    // The linked order goes first on purpose; the reverse order could not show a link carried over
    // to the next order.
    pedido(960101, kMatriz, 961);
    pedido(960102, kMatriz, 962);
    EXPECT_EQ(envia(), QString());
    EXPECT_EQ(chamadas().size(), 2u);
    const QString primeiro = documento(960101), segundo = documento(960102);
    EXPECT_TRUE(primeiro.contains(QStringLiteral("<nomePropriedade>Fazenda Remota</nomePropriedade>"))) << primeiro.toStdString();
    // The company is read through the link too: the local one has the same code 1 but another
    // name.
    EXPECT_TRUE(primeiro.contains(QStringLiteral("<razaosocialFrigorifico>Frigorifico Norte</razaosocialFrigorifico>")));
    EXPECT_TRUE(segundo.contains(QStringLiteral("<nomePropriedade>Fazenda Local</nomePropriedade>"))) << segundo.toStdString();
    EXPECT_FALSE(segundo.contains(QStringLiteral("Intrusa")));
    EXPECT_FALSE(segundo.contains(QStringLiteral("Remota")));
}

// The link name becomes part of a statement, so an unknown name, a blank, a comment mark or a
// table in front of the link must each end the generation before the library is called.
TEST_F(Rastreio, AnUnknownLinkNameFailsThatOrder) {
    for (const char* link : {"OUTRO", "MASTER X", "MASTER--", "dual@MASTER"}) {
        SCOPED_TRACE(link);
        // Each round inserts unit 7 and lot 9610 again, so the earlier rows go first. The notices
        // go too, so that the count of 1 belongs to this round.
        sql("DELETE FROM palun.unidade");
        sql("DELETE FROM palun_ven.consistencia_item_recepcao WHERE numero_caixa = 9610");
        sql("DELETE FROM palun.notificacao");
        // Chain and order do not change between rounds and are built in the first one alone; a
        // second insert would repeat their keys.
        if (ambiente->conta(QStringLiteral("SELECT COUNT(*) FROM palun_pcp.tabela_pcp WHERE id_tabela_pcp = 961")) == 0) {
            cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
            pedido(960101, kMatriz, 961);
        }
        unidade(7, QString::fromLatin1(link), 9610);
        // The message names the unit by its description and does not repeat the link's text.
        EXPECT_EQ(envia(), QStringLiteral("Falha no envio do XML. Erro: Erro na geração dos dados de Integração Safe Trace: "
                                          "Link de banco inválido para a unidade Unidade Norte"));
        EXPECT_TRUE(chamadas().empty());
        EXPECT_EQ(notificacoes(), 1);
    }
}

// The document is built and stored before the library is looked for, so it is there even though
// the send failed, and the list is left as 'P'.
TEST_F(Rastreio, TheMissingLibraryIsReportedAndTheListLeftPending) {
    cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
    pedido(960101, kMatriz, 961);
    QTemporaryDir vazia;
    // An empty folder stands for an installation without the library.
    SafeTraceBiblioteca semBiblioteca{vazia.path()};
    EXPECT_EQ(envia(semBiblioteca),
              QStringLiteral("Falha no envio do XML. Erro: DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique."));
    EXPECT_EQ(situacao(), QStringLiteral("P"));
    EXPECT_FALSE(documento(960101).isEmpty());
    EXPECT_EQ(notificacoes(), 1);
    // The production sender looks beside the running program only, where no library lies.
    SafeTraceBiblioteca producao;
    EXPECT_TRUE(envia(producao).endsWith(QStringLiteral("DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique.")));
}

// Several cases break a later setting as well, so the message shows which is checked first:
// address, user, password, then recipient. With the integration off or null the send ends
// silently. In all cases nothing is stored, called or queued.
TEST_F(Rastreio, SettingsAreCheckedInOrderBeforeAnythingIsWritten) {
    pedido(960101, kMatriz, 961);
    struct Caso {
        const char* ajuste;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"integra_safe_trace = 0", ""},
        {"integra_safe_trace = NULL", ""},
        {"url_safe_trace = NULL, usuario_safe_trace = NULL", "URL do webservice não está parametrizado!"},
        {"usuario_safe_trace = '  ', senha_safe_trace = NULL", "O Usuário do webservice não está parametrizado!"},
        {"senha_safe_trace = NULL, destinatario_safe_trace = NULL", "A Senha do webservice não está parametrizado!"},
        {"destinatario_safe_trace = NULL",
         "O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        // Every setting right, then the case's own: a column is set once per statement.
        sql("UPDATE palun_ven.parametros SET integra_safe_trace = 1, url_safe_trace = 'https://rastreio.example/ws', "
            "usuario_safe_trace = 'u', senha_safe_trace = 's', destinatario_safe_trace = 'q@x.com' WHERE codigo_empresa = 1");
        // The case's text is put into the statement as a list of assignments, so one case can
        // break two columns. A user made of blanks counts as missing.
        sql(QStringLiteral("UPDATE palun_ven.parametros SET %1 WHERE codigo_empresa = 1").arg(QLatin1String(c.ajuste)).toUtf8().constData());
        EXPECT_EQ(envia(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(chamadas().empty());
        EXPECT_EQ(ambiente->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.safetrace")), 0);
        EXPECT_EQ(ambiente->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.safetrace_pedido")), 0);
        EXPECT_EQ(notificacoes(), 0);
    }
}

// A bar code that is missing or not a number, or a client without a tax number, stops the document
// from being built. The library is not called, but one notice is queued.
TEST_F(Rastreio, BadBoxDataFailsTheGenerationAndQueuesTheNotice) {
    struct Caso {
        const char* nome;
        const char* ajuste;
    };
    const Caso casos[] = {
        {"no bar code", "UPDATE palun_ven.produto SET codigo_barra = NULL WHERE sequencial_produto = 960001"},
        {"bar code not a number", "UPDATE palun_ven.produto SET codigo_barra = '78912A' WHERE sequencial_produto = 960001"},
        {"client without tax number", "UPDATE palun_fin.cliente SET cgc = NULL, cgc_matriz = '11222333000181' WHERE codigo_cliente = 960002"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new database per case, because each one damages a product or client and sends the same
        // order number.
        novoAmbiente();
        cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
        // The third case damages client 960002, so the order must belong to the branch. The name
        // is made a std::string so that texts are compared and not addresses. The head office's
        // number in cgc_matriz does not stand in for the client's own.
        pedido(960101, std::string(c.nome) == "client without tax number" ? kFilial : kMatriz, 961);
        sql(c.ajuste);
        const QString erro = envia();
        // The common start is enough; the detail after it differs from case to case.
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha no envio do XML. Erro: Erro na geração dos dados de Integração Safe Trace: ")))
            << erro.toStdString();
        EXPECT_TRUE(chamadas().empty());
        EXPECT_EQ(notificacoes(), 1);
    }
}

// With an automatic text configured, subject, sender and process come from it, and the library's
// reply is added after its message. The reply repeats the password, which must be masked in the
// error and in the notice.
TEST_F(Rastreio, TheNoticeTakesTheAutomaticTextAndNeverThePassword) {
    sql("INSERT INTO palun.processo_notificacao (id_processo_notificacao, descricao, remetente_default) "
        "VALUES (96, 'Rastreabilidade', 'rastreio@frigorifico.com.br')");
    // <sequencial_romaneio> is a placeholder replaced by the list's number, which gives "O
    // romaneio 960001 voltou: " before the reply.
    sql("INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) "
        "VALUES (961, 96, 'Rastreio parado', 'O romaneio <sequencial_romaneio> voltou: ')");
    sql("UPDATE palun_ven.parametros SET id_auto_texto_safe_trace = 961 WHERE codigo_empresa = 1");
    cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
    pedido(960101, kMatriz, 961);
    responde({QStringLiteral("FALHA: senha ") + kSenha + QStringLiteral(" recusada")});
    const QString erro = envia();
    // "FALHA" in capitals counts as a failure just as "falha" does in the earlier test.
    EXPECT_EQ(erro, QStringLiteral("Falha no envio do XML. Erro: FALHA: senha *** recusada Pedido: 960101"));
    EXPECT_EQ(notificacao("mensagem"), QStringLiteral("O romaneio 960001 voltou: FALHA: senha *** recusada"));
    EXPECT_EQ(notificacao("assunto || '|' || remetente || '|' || id_processo_notificacao"),
              QStringLiteral("Rastreio parado|rastreio@frigorifico.com.br|96"));
    // The stored document is searched too, as it is the other place where the text could have been
    // kept.
    EXPECT_EQ(ambiente->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.safetrace WHERE xml_remessa LIKE :1"), {QStringLiteral("%") + kSenha + QStringLiteral("%")}), 0);
}

// A notice that cannot be written must not hide why the send failed: its own error goes to a
// dialog, and the caller still gets the library's refusal.
TEST_F(Rastreio, AFailingNoticeShowsItsErrorAndTheSendStillRaises) {
    cadeia(961, 9610, {}, QStringLiteral("Fazenda Boa Vista"));
    pedido(960101, kMatriz, 961);
    responde({QStringLiteral("FALHA geral")});
    // Renaming a column makes the insert of the notice fail without touching the tables the send
    // needs. The change stays in this test's database.
    ambiente->renomeiaColuna(QStringLiteral("palun"), QStringLiteral("notificacao"), QStringLiteral("chave"), QStringLiteral("chave_antiga"));
    // Announced before the send, because the dialog opens while the send is running.
    dialogs().expect(QStringLiteral("Erro ao gerar Notificação. Erro: "));
    EXPECT_EQ(envia(), QStringLiteral("Falha no envio do XML. Erro: FALHA geral Pedido: 960101"));
    EXPECT_EQ(situacao(), QStringLiteral("P"));
}

}  // namespace
}  // namespace rastreio_testes
