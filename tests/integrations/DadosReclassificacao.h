#pragma once
// Rows a reclassification is read from: a carcass and its cuts, an invoice whose received
// products are the cuts, a loading list of two orders, a production order.
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QPair>

namespace testing_integracao::dados {

inline core::Variant dia(int d, int h = 0, int m = 0) { return core::VarFromDateTime(core::TDateTime::fromParts(2026, 3, d, h, m)); }

// Materials and products of a carcass and its two cuts; the carcass has an EFD item type.
inline void cadastros(db::Connection& c) {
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

// The carcass (or a cut) as the item of invoice `seq`, number `numero` of supplier 1 in series
// "1", and the cuts received for it.
inline void recepcao(db::Connection& c, double seq, int numero, bool composta) {
    db::execSql(c, QStringLiteral("insert into palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material) "
                                  "values (:1, :2, :3)"),
                {seq * 10, seq, composta ? 9001 : 9003});
    db::execSql(c, QStringLiteral("insert into palun_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, "
                                  "numero_nota_entrada, serie) select 1, 1, id_entidade, :1, '1' from palun_mat.fornecedor "
                                  "where codigo_fornecedor = 1"),
                {numero});
    const struct {
        int id, produto;
        double quantidade, peso;
    } linhas[] = {{1, 8002, 2, 120.5}, {2, 8003, 0, 98.25}, {3, 8002, 1, 60}};
    for (const auto& l : linhas)
        db::execSql(c, QStringLiteral("insert into palun_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, quantidade, peso, codigo_almoxarifado) values (:1, 1, :2, :3, :4, 3)"),
                    {l.id, l.produto, l.quantidade, l.peso});
}

// Invoice `seq` (number 777), entered on 02/03/2026, with its reception.
inline void notaRecebida(db::Connection& c, int seq, bool composta) {
    db::execSql(c, QStringLiteral("insert into palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, "
                                  "data_entrada, codigo_fornecedor, situacao, origem) values (:1, 1, 777, '1', :2, 1, 'A', 'M')"),
                {seq, dia(2)});
    recepcao(c, seq, 777, composta);
}

// Loading list 40: two orders (the second dated first), whose lots became the carcass's stock.
inline void romaneioFaturado(db::Connection& c) {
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
        db::execSql(c, QStringLiteral("insert into palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, codigo_almoxarifado) values (:1, :2, :3, :4, 7)"), {l.id, l.item, l.produto, l.peso});
}

// Production order table `id` turning the carcass into the given products, with their entry lots.
inline void ordemProducao(db::Connection& c, int id, QList<QPair<int, double>> lotes) {
    db::execSql(c, QStringLiteral("insert into palun_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, data_criacao, operacao) values (:1, 2, :2, 'C')"), {id, dia(6, 7, 0)});
    db::execSql(c, QStringLiteral("insert into palun_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto) values (:1, :1, 8001)"), {id});
    int n = id * 10;
    QList<int> produtos;
    for (const auto& [produto, peso] : lotes) {
        if (!produtos.contains(produto)) {
            produtos << produto;
            db::execSql(c, QStringLiteral("insert into palun_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto) values (:1, :2, :3)"), {n, id, produto});
        }
        db::execSql(c, QStringLiteral("insert into palun_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, peso, codigo_almoxarifado) values (:1, :2, :3, :4, 4)"), {n++, id, produto, peso});
    }
}

// Boning order table 72: the carcass weighed once and moved out as its two cuts (and a movement
// of another operation, left out).
inline void desossa(db::Connection& c) {
    ordemProducao(c, 72, {});
    db::execSql(c, QStringLiteral("insert into palun_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, classificacao) values (1, 'Reclassificação', 'R')"));
    db::execSql(c, QStringLiteral("insert into palun_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso, codigo_almoxarifado) values (1, 72, 8001, 300, 6)"));
    const struct {
        int id, produto;
        const char* operacao;
    } movimentos[] = {{10, 8002, "S"}, {11, 8003, "S"}, {12, 8003, "E"}};
    for (const auto& m : movimentos)
        db::execSql(c, QStringLiteral("insert into palun_ven.conta_corrente_produto values (:1, :2, 1, 72, :3, 2, 2, 1)"),
                    {m.id, m.produto, QString::fromLatin1(m.operacao)});
}

}  // namespace testing_integracao::dados
