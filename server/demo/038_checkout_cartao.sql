-- The card checkout of the demo at the fake checkout service (palun-fake-services, port 8138):
-- a charging kind paid by card link, and two orders of Bom Preço paid on their links, one to be
-- captured in full and one in part (its receivable title is less than the amount authorised).
-- The service's client secret is the installation's to set; the demo's fake asks for none.
INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario)
VALUES (38001, 'Cielo Checkout', 'http://127.0.0.1:8138/', 'palun-demo');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38001, 38001, 'Token', 'token');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38002, 38001, 'CriarLinkPagamento', 'links');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38003, 38001, 'AtualizarLinkPagamento', 'links');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38004, 38001, 'ConsultarLinkPagamento', 'links');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38005, 38001, 'ExcluirLinkPagamento', 'links');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38006, 38001, 'ConsultarPagamentoIDLink', 'links');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38007, 38001, 'ConsultarPagamentoCheckoutOrderNumber', 'orders');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38008, 38001, 'CapturarTransacao', 'orders');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES (38009, 38001, 'CancelarTransacao', 'orders');

INSERT INTO palun.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (38001, 'Link de pagamento com cartão', 'vendas@frigovale.com.br');
INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (38001, 38001, 'Link de pagamento do seu pedido', 'Olá! Pague o seu pedido com cartão pelo link <<LINK>>');
INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo_integracao_api, id_integracao_api,
  prec_acresc_pre_autorizado, id_auto_texto_integracao)
VALUES (38001, 'Cartão de crédito (link Cielo)', 1, 38001, 5, 38001);

INSERT INTO palun_ven.produto (sequencial_produto, descricao, codigo_unidade_medida, codigo_unidade_peso)
VALUES (38001, 'PICANHA BOVINA RESFRIADA', 'KG', 'KG');
INSERT INTO palun_ven.produto (sequencial_produto, descricao, codigo_unidade_medida, tipo_unidade, peso_liquido)
VALUES (38002, 'LINGUICA TOSCANA 5 KG', 'CX', 'U', 5);

INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, data_emissao, data_entrega, situacao, codigo_cliente, numero_pedido,
  id_especie_cobranca, id_link, url_link, order_number_link, cartao_situacao, perc_acresc_pre_autorizado)
SELECT 38001, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 2, 'A', c.codigo_cliente, 'BP-3801', 38001, 'demo-link-38001',
  'https://cielo.link/demo-link-38001', 'demo-38001', 'A', 5 FROM palun_fin.cliente c WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, data_emissao, data_entrega, situacao, codigo_cliente, numero_pedido,
  id_especie_cobranca, id_link, url_link, order_number_link, cartao_situacao, perc_acresc_pre_autorizado)
SELECT 38002, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 2, 'A', c.codigo_cliente, 'BP-3802', 38001, 'demo-link-38002',
  'https://cielo.link/demo-link-38002', 'demo-38002', 'A', 5 FROM palun_fin.cliente c WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, data_emissao, data_entrega, situacao, codigo_cliente, numero_pedido,
  id_especie_cobranca)
SELECT 38003, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 3, 'A', c.codigo_cliente, 'BP-3803', 38001
FROM palun_fin.cliente c WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario, expedido)
VALUES (38001, 38001, 38001, 20, 49.9, 0);
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario, expedido)
VALUES (38002, 38002, 38001, 10, 49.9, 0);
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario, expedido)
VALUES (38003, 38002, 38002, 4, 85, 0);
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario, expedido)
VALUES (38004, 38003, 38002, 6, 85, 0);

-- The amounts authorised on the links (order value plus 5 %).
INSERT INTO palun_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data, data_evento,
  vigencia_autorizacao, valor, status, bandeira, codigo_autorizacao)
VALUES (38001, 38001, 'F', SYSDATE, SYSDATE, SYSDATE + 15, 1047.90, 7, 'Visa', 'DEMO01');
INSERT INTO palun_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data, data_evento,
  vigencia_autorizacao, valor, status, bandeira, codigo_autorizacao)
VALUES (38002, 38002, 'F', SYSDATE, SYSDATE, SYSDATE + 15, 880.95, 7, 'Master', 'DEMO02');
-- Order 38002 was invoiced for less than was authorised: its receivable title.
INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, data_emissao, data_vencimento)
VALUES (38001, 1, 'BP-3802/1', 839.00, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30);
INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (38001, 38002);
