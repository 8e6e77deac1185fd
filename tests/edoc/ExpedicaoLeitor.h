/*
 * Seeds rows straight through the caller's connection, sending each helper's inserts either to the
 * plain tables or, by a suffix put into the table name, to the `@MASTER` ones. `semeia` is the
 * entry point and runs the helpers in the order their rows depend on one another: products with
 * customer and category, loading lists, orders with their items, then boxes. The ids are fixed and
 * nested, items 80011 and 80012 under order 8001, so a second run on the same database would
 * insert the same ids again.
 */
#pragma once
// Orders whose boxes were shipped by label reader, for the cancellation dialog and the transfer
// form: origin 8001 (local) and 8004 (master only) with three boxes each (two of product 101, one
// of 102), destinations 8002 (local) and 8003 (master only) with items of both products, and the
// invoice (NF-e 8201) of order 8001 on loading list 8501.
#include "platform/db/Connection.h"

#include <QString>

namespace expedicao {

inline void sql(db::Connection& c, const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(c, texto, valores); }

// Products 101 and 102 (and 103, in no order), in the database the suffix names.
inline void produtos(db::Connection& c, const QString& s) {
    // Each product has two numbers: order items and boxes refer to the sequence (8101), while 101
    // is only its code.
    for (const auto& [seq, codigo, nome] : {std::tuple{8101, 101, "PICANHA BOVINA RESFRIADA"}, std::tuple{8102, 102, "ALCATRA BOVINA RESFRIADA"},
                                            std::tuple{8103, 103, "COSTELA BOVINA CONGELADA"}})
        sql(c, QStringLiteral("INSERT INTO palun_ven.produto%1 (sequencial_produto, codigo_produto, descricao) VALUES (:1, :2, :3)").arg(s),
            {seq, codigo, QString::fromUtf8(nome)});
    sql(c, QStringLiteral("INSERT INTO palun_ven.categoria_pedido%1 (sequencial_categoria_pedido, gera_consistencia_entrada) VALUES (8601, 1)").arg(s));
    // `pedido` writes category 8601 and customer 8701 as constants, so both rows are put in each
    // database before its orders.
    sql(c, QStringLiteral("INSERT INTO palun_fin.cliente%1 (codigo_cliente, id_entidade, razao_social) VALUES (8701, 1, 'Frigorífico Cliente Teste Ltda')").arg(s));
}

// Each pair in `itens` is the item's id and the product's sequence, not its code: {80011, 8101}
// puts product 101 on item 80011.
inline void pedido(db::Connection& c, const QString& s, int numero, int romaneio, std::initializer_list<std::pair<int, int>> itens) {
    sql(c, QStringLiteral("INSERT INTO palun_ven.pedido%1 (sequencial_pedido, codigo_empresa, sequencial_romaneio, situacao, codigo_cliente, "
                          "sequencial_categoria_pedido, data_emissao) VALUES (:1, 1, :2, 'A', 8701, 8601, DATE '2026-12-10')")
               .arg(s),
        {numero, romaneio});
    for (const auto& [item, produto] : itens)
        sql(c, QStringLiteral("INSERT INTO palun_ven.item_pedido%1 (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) "
                              "VALUES (:1, :2, :3, 'L')")
                   .arg(s),
            {item, numero, produto});
}

// Records one box in two tables, the item's lots and the reception check. The item must already be
// in the same database, because the second insert reads it.
inline void caixa(db::Connection& c, const QString& s, int id, int item, int produto, int numero, double peso) {
    sql(c, QStringLiteral("INSERT INTO palun_ven.item_pedido_lote%1 (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, "
                          "peso, quantidade, id_lote, data_producao, data_movimentacao, peso_embalagem, distribuido, codigo_almoxarifado, "
                          "sequencial_conta_corrente, id_item_saida_produto, liberado, usuario_criacao) "
                          "VALUES (:1, :2, :3, :4, :5, 1, 77, DATE '2026-12-01', DATE '2026-12-09', 0.35, 1, 3, 555, 666, 0, 'EXPEDICAO')")
               .arg(s),
        {id, item, produto, numero, peso});
    // The order is not passed but looked up from the item: 80011 gives 8001. With no such item the
    // SELECT returns no row, so nothing is inserted and no error is raised. `arg(s, s)` fills %1
    // and %6, the two table names, and :2 is used twice for one value. The values start with the
    // box number here, not with the id as above.
    sql(c, QStringLiteral("INSERT INTO palun_ven.consistencia_item_recepcao%1 (numero_caixa, sequencial_pedido, sequencial_item_pedido, "
                          "id_item_pedido_lote, sequencial_produto, peso) SELECT :1, i.sequencial_pedido, :2, :3, :4, :5 "
                          "FROM palun_ven.item_pedido%6 i WHERE i.sequencial_item_pedido = :2")
               .arg(s, s),
        {numero, item, id, produto, peso});
}

inline void romaneio(db::Connection& c, const QString& s, int numero, int expedido) {
    sql(c, QStringLiteral("INSERT INTO palun_ven.romaneio%1 (sequencial_romaneio, codigo_empresa, expedido) VALUES (:1, 1, :2)").arg(s), {numero, expedido});
}

// The whole fixture: both files.
inline void semeia(db::Connection& c) {
    // `local` stays empty, so its statements name the plain tables.
    const QString local, master = QStringLiteral("@MASTER");
    for (const QString& s : {local, master}) produtos(c, s);
    romaneio(c, local, 8501, 1);
    romaneio(c, local, 8502, 0);
    // List 8502 is in both databases because destinations 8002 and 8003 both name it, each in its
    // own.
    romaneio(c, master, 8502, 0);
    romaneio(c, master, 8504, 1);
    pedido(c, local, 8001, 8501, {{80011, 8101}, {80012, 8102}});
    // Item 80011 adds up to 20.5 + 19.75 = 40.25 and item 80012 to 15.0, so the order weighs
    // 55.25; order 8004 repeats these weights under other ids and box numbers.
    caixa(c, local, 80101, 80011, 8101, 900001, 20.5);
    caixa(c, local, 80102, 80011, 8101, 900002, 19.75);
    caixa(c, local, 80103, 80012, 8102, 900003, 15.0);
    pedido(c, local, 8002, 8502, {{80021, 8101}, {80022, 8102}});
    pedido(c, master, 8003, 8502, {{80031, 8101}, {80032, 8102}});
    pedido(c, master, 8004, 8504, {{80041, 8101}, {80042, 8102}});
    caixa(c, master, 80401, 80041, 8101, 900401, 20.5);
    caixa(c, master, 80402, 80041, 8101, 900402, 19.75);
    caixa(c, master, 80403, 80042, 8102, 900403, 15.0);
    // The invoice of order 8001, authorised, on loading list 8501.
    sql(c, QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, numero_documento, "
                          "serie, especie, tipo_documento, sequencial_nota, chave_acesso, data_criacao) VALUES (8201, 1, 1, 'A', 1, 4501, '1', 'NFE', 1, 8301, "
                          "'35261211222333000181550010000045011000045017', DATE '2026-12-10')"));
    // The two rows point at each other: the invoice holds 8301 and this one holds 8201, so an id
    // changed in one must be changed in the other.
    sql(c, QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal, "
                          "sequencial_romaneio) VALUES (8301, 1, 4501, 8001, 8201, 8501)"));
}

}  // namespace expedicao
