-- Company 43, the group's Marília distribution company, releases its trips through Pathfind (layout
-- "P"; its fake runs at 127.0.0.1:8142 with the demo's fake services): the API row and its resources,
-- loading list 43100 whose three orders share route 4301 and stop at three points, and two free
-- orders that the route planner's route 4302 takes. The API's uuid (its password) is not part of the
-- demo: set senha in palun_mat.integracao_api before a trip is released.
INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, nome_fantasia, ramo_atividade, cgc, inscricao_estadual, endereco, numero,
  bairro, cidade, uf, cep, telefone, email)
VALUES (43, 'Frigovale Distribuição Marília Ltda', 'Frigovale Marília', 'Distribuição de carnes', '43555666000119', '438112233114',
  'Avenida República', '2100', 'Palmital', 'MARÍLIA', 'SP', '17512000', '1434331200', 'logistica.marilia@frigovale.com.br');
INSERT INTO palun_ven.parametros (codigo_empresa, fluxo_entrada, utiliza_nfe, identificacao_ambiente_nfe, tipo_emissor,
  ativar_integracao_multi_cte, versao_xml_nfe)
VALUES (43, 'NO', 1, 2, 1, 0, '4.00');

INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, dominio)
VALUES (43001, 'Pathfind', 'http://127.0.0.1:8142', 'palun-demo', 'PALUN43');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43011, 43001, 'Authenticate', '/auth/login');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43012, 43001, 'confirmarCarregamento', '/cargo/loading-confirmation');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43013, 43001, 'consultarliberacaoViagem', '/routes/:idRoute/release');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43014, 43001, 'liberarViagem', '/routes/:idRoute/release');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43015, 43001, 'consultaliberacaoViagem', '/routes/:idRoute/release');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43016, 43001, 'reverterliberacaoViagem', '/routes/:idRoute/release/revert');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, ponteiro_integracao)
VALUES (43017, 43001, 'obterRotas', '/planner/routes?', TO_CHAR(TRUNC(SYSDATE) - 1, 'DD/MM/YYYY HH24:MI:SS'));
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43018, 43001, 'obterItensRota', '/planner/routes/:id_rota/items');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43019, 43001, 'cancelarRota', '/planner/plans/:roteiro_integracao_ravex/routes/cancel');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (43020, 43001, 'cancelarPedido', '/planner/plans/:roteiro_integracao_ravex/orders/cancel');

UPDATE palun_ven.parametros SET layout_integracao = 'P', id_api_carga_pathfind = 43001, frete_padrao = '1'
 WHERE codigo_empresa = 43;

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (43601, 'Marcos Vinícius Toledo', 'F', '39053344705', 1);
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (43601, 'Marcos Vinícius Toledo', 43601);
INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, descricao, ativo_inativo)
VALUES (43301, 'QAB 4C30', '01', 'Caminhão baú refrigerado', 'A');

INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, codigo_veiculo, codigo_motorista, situacao)
VALUES (43100, 43, TRUNC(SYSDATE), 43301, 43601, 'A');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, rota_monitoramento_id,
  rota_monitoramento_poi)
VALUES (43111, 43, 43100, TRUNC(SYSDATE), 'F', 4301, 'POI-MARILIA-CENTRO');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, rota_monitoramento_id,
  rota_monitoramento_poi)
VALUES (43112, 43, 43100, TRUNC(SYSDATE), 'F', 4301, 'POI-GARCA');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, rota_monitoramento_id,
  rota_monitoramento_poi)
VALUES (43113, 43, 43100, TRUNC(SYSDATE), 'F', 4301, 'POI-POMPEIA');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, data_emissao, situacao) VALUES (43211, 43, TRUNC(SYSDATE), 'A');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, data_emissao, situacao) VALUES (43212, 43, TRUNC(SYSDATE), 'A');
