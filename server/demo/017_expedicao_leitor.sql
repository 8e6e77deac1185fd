-- A sale of the first company shipped by label reader: loading list 7501 (shipped) with order 7001
-- of Supermercados Bom Preço, three boxes of two cuts, billed on the authorised NF-e 4510. An
-- invoice cancelled for billing on another order moves the boxes to order 7002 (approved, on the
-- open list 7502, here) or to order 7003, which only the master database holds.
INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida)
VALUES (7101, 201, 'PICANHA BOVINA RESFRIADA CX 20KG', 'KG');
INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida)
VALUES (7102, 202, 'CONTRAFILE BOVINO RESFRIADO CX 18KG', 'KG');
INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, gera_consistencia_entrada) VALUES (7601, 1);

INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, expedido) VALUES (7501, 1, TRUNC(SYSDATE) - 3, 1);
INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, expedido) VALUES (7502, 1, TRUNC(SYSDATE), 0);

INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente,
  sequencial_categoria_pedido, numero_pedido)
SELECT 7001, 1, 7501, TRUNC(SYSDATE) - 4, 'A', c.codigo_cliente, 7601, 'BP-1187' FROM palun_fin.cliente c
WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente,
  sequencial_categoria_pedido, numero_pedido)
SELECT 7002, 1, 7502, TRUNC(SYSDATE), 'A', c.codigo_cliente, 7601, 'BP-1203' FROM palun_fin.cliente c
WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (70011, 7001, 7101, 'L');
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (70012, 7001, 7102, 'L');
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (70021, 7002, 7101, 'L');
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (70022, 7002, 7102, 'L');

INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, codigo_almoxarifado, liberado, usuario_criacao)
VALUES (701001, 70011, 7101, 260001001, 20.12, 1, TRUNC(SYSDATE) - 6, TRUNC(SYSDATE) - 3, 0.42, 1, 1, 'EXPEDICAO');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, codigo_almoxarifado, liberado, usuario_criacao)
VALUES (701002, 70011, 7101, 260001002, 19.87, 1, TRUNC(SYSDATE) - 6, TRUNC(SYSDATE) - 3, 0.42, 1, 1, 'EXPEDICAO');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, codigo_almoxarifado, liberado, usuario_criacao)
VALUES (701003, 70012, 7102, 260001003, 18.05, 1, TRUNC(SYSDATE) - 5, TRUNC(SYSDATE) - 3, 0.40, 1, 1, 'EXPEDICAO');
INSERT INTO palun_ven.consistencia_item_recepcao (numero_caixa, sequencial_pedido, sequencial_item_pedido, id_item_pedido_lote, sequencial_produto, peso)
SELECT l.numero_caixa, 7001, l.sequencial_item_pedido, l.id_item_pedido_lote, l.sequencial_produto, l.peso
FROM palun_ven.item_pedido_lote l WHERE l.sequencial_item_pedido IN (70011, 70012);

INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, usuario_criacao,
  data_criacao, tipo_documento, especie, serie, numero_documento, nome_dest, data_emissao, data_saida, valor_total, protocolo,
  data_autorizacao, sequencial_nota, origem)
VALUES (7201, 1, 1, 'A', 1, '35261211222333000181550010000045101000045105', 'COMPRAS', TRUNC(SYSDATE) - 3, 1, 'NFE', '1', 4510,
  'Supermercados Bom Preço Ltda', TRUNC(SYSDATE) - 3, TRUNC(SYSDATE) - 3, 2208.60, '135260004600211', TRUNC(SYSDATE) - 3, 7301, 'V');
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, id_nota_fiscal, sequencial_romaneio, valor_total)
SELECT 7301, 1, 4510, 'NFE', '1', 7001, p.codigo_cliente, TRUNC(SYSDATE) - 3, 7201, 7501, 2208.60 FROM palun_ven.pedido p
WHERE p.sequencial_pedido = 7001;

-- The master database: the same products and customer, and order 7003 on its own open list.
INSERT INTO palun_ven.produto@MASTER (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida)
SELECT sequencial_produto, codigo_produto, descricao, codigo_unidade_medida FROM palun_ven.produto WHERE sequencial_produto IN (7101, 7102);
INSERT INTO palun_fin.cliente@MASTER (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cidade, uf)
SELECT codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cidade, uf FROM palun_fin.cliente
WHERE razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.romaneio@MASTER (sequencial_romaneio, codigo_empresa, data, expedido) VALUES (7503, 1, TRUNC(SYSDATE), 0);
INSERT INTO palun_ven.pedido@MASTER (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente, numero_pedido)
SELECT 7003, 1, 7503, TRUNC(SYSDATE), 'A', c.codigo_cliente, 'BP-1204' FROM palun_fin.cliente c
WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.item_pedido@MASTER (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (70031, 7003, 7101, 'L');
INSERT INTO palun_ven.item_pedido@MASTER (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (70032, 7003, 7102, 'L');
