// The reclassification document of each kind, as the platform receives it, built from the
// rows a production order, a purchase invoice and an invoiced loading list leave.
#include "IntegracaoAmbiente.h"

#include "integrations/rest/Webhooks_API_Reclassificacao.h"
#include "platform/core/DateTime.h"

namespace {

using testing_integracao::Ambiente;

core::Variant dia(int d, int h = 0, int m = 0) { return core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, d, h, m)); }

// Materials and products of a carcass and its two cuts; the carcass has an EFD item type.
void cadastros(Ambiente& a) {
    auto& c = a.conn();
    db::execSql(c, QStringLiteral("insert into palun_fis.tipo_item_efd (id_tipo_item_efd, codigo, descricao) values (1, '04', 'Produto acabado')"));
    const struct {
        int material, produto;
        const char* nome;
        int efd, apuracao;
    } itens[] = {{9001, 8001, "Boi casado", 1, 0}, {9002, 8002, "Dianteiro bovino", 0, 1}, {9003, 8003, "Traseiro bovino", 0, 0}};
    for (const auto& i : itens) {
        db::execSql(c, QStringLiteral("insert into palun_mat.material (codigo_material, nome, id_tipo_item_efd) values (:1, :2, :3)"),
                    {i.material, QString::fromUtf8(i.nome), i.efd ? core::Variant(i.efd) : core::Variant()});
        db::execSql(c, QStringLiteral("insert into palun_ven.produto (sequencial_produto, codigo_material, descricao, "
                                      "apuracao_quantidade_expedida) values (:1, :2, :3, :4)"),
                    {i.produto, i.material, QString::fromUtf8(i.nome), i.apuracao});
    }
    db::execSql(c, QStringLiteral("insert into palun_ven.composicao values (1, 8001, 8002, 1, 5)"));
    db::execSql(c, QStringLiteral("insert into palun_ven.composicao values (2, 8001, 8003, 1, 5)"));
}

// Invoice `seq` (number 777 of supplier 1) of the carcass, and the cuts received for it.
void notaRecebida(Ambiente& a, int seq, bool composta) {
    auto& c = a.conn();
    db::execSql(c, QStringLiteral("insert into palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, "
                                  "data_entrada, codigo_fornecedor, situacao, origem) values (:1, 1, 777, '1', :2, 1, 'A', 'M')"),
                {seq, dia(2)});
    db::execSql(c, QStringLiteral("insert into palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material) "
                                  "values (:1, :2, :3)"),
                {seq * 10, seq, composta ? 9001 : 9003});
    db::execSql(c, QStringLiteral("insert into palun_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, "
                                  "numero_nota_entrada, serie) select 1, 1, id_entidade, 777, '1' from palun_mat.fornecedor "
                                  "where codigo_fornecedor = 1"));
    const struct {
        int id, produto;
        double quantidade, peso;
    } linhas[] = {{1, 8002, 2, 120.5}, {2, 8003, 0, 98.25}, {3, 8002, 1, 60}};
    for (const auto& l : linhas)
        db::execSql(c, QStringLiteral("insert into palun_ven.item_recepcao_produto values (:1, 1, :2, :3, :4, 3)"),
                    {l.id, l.produto, l.quantidade, l.peso});
}

// Loading list 40: two orders (the second dated first), whose lots became the carcass's stock.
void romaneioFaturado(Ambiente& a) {
    auto& c = a.conn();
    db::execSql(c, QStringLiteral("insert into palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao) values (1, 1, 40, :1)"), {dia(5, 10, 0)});
    db::execSql(c, QStringLiteral("insert into palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao) values (2, 1, 40, :1)"), {dia(4, 8, 30)});
    db::execSql(c, QStringLiteral("insert into palun_ven.conta_corrente_produto (sequencial_conta_corrente, sequencial_produto) values (1, 8001)"));
    db::execSql(c, QStringLiteral("insert into palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, seq_conta_corrente_entrada) values (1, 1, 8001, 1)"));
    db::execSql(c, QStringLiteral("insert into palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, seq_conta_corrente_entrada) values (2, 2, 8001, 1)"));
    const struct {
        int id, item, produto;
        double peso;
    } lotes[] = {{1, 1, 8002, 50}, {2, 2, 8002, 30}, {3, 2, 8003, 20}, {4, 1, 8001, 5}};
    for (const auto& l : lotes)
        db::execSql(c, QStringLiteral("insert into palun_ven.item_pedido_lote values (:1, :2, :3, :4, 7)"), {l.id, l.item, l.produto, l.peso});
}

// Production order table `id` turning the carcass into the given products, with their entry lots.
void ordemProducao(Ambiente& a, int id, QList<QPair<int, double>> lotes) {
    auto& c = a.conn();
    db::execSql(c, QStringLiteral("insert into palun_pcp.tabela_pcp values (:1, 2, :2, 'C')"), {id, dia(6, 7, 0)});
    db::execSql(c, QStringLiteral("insert into palun_pcp.ordem_producao values (:1, :1, 8001)"), {id});
    int n = id * 10;
    QList<int> produtos;
    for (const auto& [produto, peso] : lotes) {
        if (!produtos.contains(produto)) {
            produtos << produto;
            db::execSql(c, QStringLiteral("insert into palun_pcp.item_tabela_pcp values (:1, :2, :3)"), {n, id, produto});
        }
        db::execSql(c, QStringLiteral("insert into palun_pcp.lote_entrada values (:1, :2, :3, :4, 4)"), {n++, id, produto, peso});
    }
}

QString post(const QString& id, const QString& operacao, const QString& tipo) {
    TReclassificacao r;
    return r.Post_Reclassificacao(id, operacao, tipo, QStringLiteral("N"));
}

TEST(WebhooksReclassificacao, EachKindPostsItsDocument) {
    const struct {
        const char* caso;
        void (*prepara)(Ambiente&);
        const char* id;
        const char* operacao;
        const char* tipo;
        const char* json;
    } casos[] = {
        {"purchase invoice", [](Ambiente& a) { notaRecebida(a, 9500, true); }, "9500", "I", "NF",
         R"({"documento":"Reclassificacao","operacao":"insert","id_integracao":9500,"dados":{"codigo_empresa":1,)"
         R"("data":"2026-03-02 00:00:00","documento":"NE9500","itens":[)"
         R"({"codigo_produto_origem":"9001","codigo_almoxarifado_origem":3,"id_endereco_origem":" ","codigo_produto_destino":"9002",)"
         R"("codigo_almoxarifado_destino":3,"id_endereco_destino":" ","quantidade":3,"peso":180.5},)"
         R"({"codigo_produto_origem":"9001","codigo_almoxarifado_origem":3,"id_endereco_origem":" ","codigo_produto_destino":"9003",)"
         R"("codigo_almoxarifado_destino":3,"id_endereco_destino":" ","quantidade":1,"peso":98.25}]}})"},
        {"invoiced loading list of two orders", romaneioFaturado, "40", "D", "FAT",
         R"({"documento":"Reclassificacao","operacao":"delete","id_integracao":40,"dados":{"codigo_empresa":1,)"
         R"("data":"2026-03-04 08:30:00","documento":"ROM40","itens":[)"
         R"({"codigo_produto_origem":"8002","codigo_almoxarifado_origem":7,"id_endereco_origem":" ","codigo_produto_destino":"8001",)"
         R"("codigo_almoxarifado_destino":7,"id_endereco_destino":" ","quantidade":2,"peso":80},)"
         R"({"codigo_produto_origem":"8003","codigo_almoxarifado_origem":7,"id_endereco_origem":" ","codigo_produto_destino":"8001",)"
         R"("codigo_almoxarifado_destino":7,"id_endereco_destino":" ","quantidade":1,"peso":20}]}})"},
        {"production order", [](Ambiente& a) { ordemProducao(a, 70, {{8002, 11}, {8002, 9}, {8003, 5}}); }, "70", "I", "OP",
         R"({"documento":"Reclassificacao","operacao":"insert","id_integracao":70,"dados":{"codigo_empresa":2,)"
         R"("data":"2026-03-06 07:00:00","documento":"OP70","itens":[)"
         R"({"codigo_produto_origem":"8001","codigo_almoxarifado_origem":4,"id_endereco_origem":" ","codigo_produto_destino":"8002",)"
         R"("codigo_almoxarifado_destino":4,"id_endereco_destino":" ","quantidade":2,"peso":20},)"
         R"({"codigo_produto_origem":"8001","codigo_almoxarifado_origem":4,"id_endereco_origem":" ","codigo_produto_destino":"8003",)"
         R"("codigo_almoxarifado_destino":4,"id_endereco_destino":" ","quantidade":1,"peso":5}]}})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ambiente a;
        cadastros(a);
        c.prepara(a);
        a.peer.accept(QStringLiteral("/reclassificacao"));
        EXPECT_EQ(post(QString::fromLatin1(c.id), QString::fromLatin1(c.operacao), QString::fromLatin1(c.tipo)), QStringLiteral("OK"));
        const auto pedidos = a.peer.requests();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].body.toStdString(), std::string(c.json));
        const auto log = a.log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].chave, QString::fromLatin1(c.id));
        EXPECT_EQ(log[0].identificador, QString::fromLatin1(c.operacao) == QLatin1String("D") ? QStringLiteral("EXCLUSÃO")
                                                                                                : QStringLiteral("INCLUSÃO"));
        EXPECT_EQ(log[0].jsonEnvio.toStdString(), std::string(c.json));
    }
}

TEST(WebhooksReclassificacao, NothingIsSentWithoutADocumentItsItemsOrTheConfiguration) {
    const struct {
        const char* caso;
        void (*prepara)(Ambiente&);
        const char* id;
        const char* tipo;
        const char* resultado;
    } casos[] = {
        {"invoice without composed items", [](Ambiente& a) { notaRecebida(a, 9501, false); }, "9501", "NF", "OK"},
        {"kind other than the document's", [](Ambiente& a) { notaRecebida(a, 9500, true); }, "9500", "FAT", "OK"},
        {"every item goes into itself", [](Ambiente& a) { ordemProducao(a, 71, {{8001, 10}}); }, "71", "OP",
         "Não foi encontrado o item para a Reclassificacao informada: 71"},
        {"webhook not configured",
         [](Ambiente& a) {
             notaRecebida(a, 9500, true);
             a.configura(QString());
         },
         "9500", "NF", "OK"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ambiente a;
        cadastros(a);
        c.prepara(a);
        a.peer.accept(QStringLiteral("/reclassificacao"));
        EXPECT_EQ(post(QString::fromLatin1(c.id), QStringLiteral("I"), QString::fromLatin1(c.tipo)), QString::fromUtf8(c.resultado));
        EXPECT_TRUE(a.peer.requests().empty());
        EXPECT_TRUE(a.log().isEmpty());
    }
}

TEST(WebhooksReclassificacao, ARefusalComesBackAsTheResultAndItsLogStays) {
    Ambiente a;
    cadastros(a);
    notaRecebida(a, 9500, true);
    a.peer.answer(QStringLiteral("/reclassificacao"), 200, R"({"status":"ERRO","message":"Lote bloqueado"})");
    EXPECT_EQ(post(QStringLiteral("9500"), QStringLiteral("I"), QStringLiteral("NF")), QStringLiteral("Lote bloqueado"));
    EXPECT_EQ(a.log().size(), 2);
}

}  // namespace
