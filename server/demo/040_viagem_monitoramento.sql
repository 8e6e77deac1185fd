-- Company 2 sends its trips to the trip-monitoring service (layout "R") of the demo's fake services
-- (palun-fake-services, port 8141, which takes any password): loading list 40001 masters the
-- transshipment 40002, whose two invoiced orders go to one client without a delivery place.
INSERT INTO palun_fin.cep (cep, codigo_cidade, logradouro) VALUES ('79064000', 5002704, 'Avenida Gury Marques');
INSERT INTO palun_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (40001, 'Mato Grosso do Sul');
UPDATE palun_ven.parametros
   SET utiliza_monitoramento_viagem = 1, layout_integracao = 'R',
       web_service_url = 'http://127.0.0.1:8141/SiviraFullWebService.asmx', web_service_usuario = 'palun-demo',
       web_service_senha = 'demo', codigo_cancelamento = '99', temperatura_minima = 0, temperatura_maxima = 7,
       tipo_monitoramento = 'REFRIGERADO'
 WHERE codigo_empresa = 2;
INSERT INTO palun_fin.representante (codigo_representante, razao_social, fone, e_mail)
VALUES (40001, 'Marcos Vendas Ltda', '6733330000', 'marcos@example.com');
INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, sequencial_regiao_venda,
  possui_romaneio_transbordo, transbordo_carga, expedido)
VALUES (40001, 2, TRUNC(SYSDATE), 'QAZ4E21', 40001, 1, 0, 1);
INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, sequencial_regiao_venda,
  possui_romaneio_transbordo, transbordo_carga, sequencial_romaneio_mestre, expedido)
VALUES (40002, 2, TRUNC(SYSDATE), 'QAZ4E21', 40001, 0, 1, 40001, 1);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente, codigo_representante,
  ordem_carregamento, data_entrega, numero_pedido)
VALUES (40001, 2, 40002, 2, 40001, 1, TRUNC(SYSDATE) + 1, '40001');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente, codigo_representante,
  ordem_carregamento, data_entrega, numero_pedido)
VALUES (40002, 2, 40002, 2, 40001, 2, TRUNC(SYSDATE) + 1, '40002');
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido, codigo_cliente,
  situacao, sequencial_romaneio, valor_total, peso_bruto, peso_liquido, data_saida)
VALUES (40001, 2, 40001, 1, 40001, 2, 'I', 40002, 1850.40, 402.5, 400.0, TRUNC(SYSDATE));
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido, codigo_cliente,
  situacao, sequencial_romaneio, valor_total, peso_bruto, peso_liquido, data_saida)
VALUES (40002, 2, 40002, 1, 40002, 2, 'I', 40002, 925.20, 201.3, 200.0, TRUNC(SYSDATE));
INSERT INTO palun_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, valor_unitario, peso)
VALUES (40001, 7101, 20, 92.52, 400.0);
INSERT INTO palun_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, valor_unitario, peso)
VALUES (40002, 7101, 10, 92.52, 200.0);
