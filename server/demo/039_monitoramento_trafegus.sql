-- Trip monitoring of the second company by Trafegus (its fake runs at 127.0.0.1:8139 with the
-- demo's fake services): the API row and its resources, the default risk plan, and loading list
-- 39500 with its vehicle, driver, helper, carrier and two invoices. The API's user and password
-- are not part of the demo: set them in palun_mat.integracao_api before a trip is sent.
INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url) VALUES (39001, 'Trafegus', 'http://127.0.0.1:8139');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39011, 39001, 'BuscarVeiculo', '/veiculo/');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39012, 39001, 'EnviarVeiculo', '/veiculo');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39013, 39001, 'BuscarMotorista', '/motorista/');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39014, 39001, 'EnviarMotorista', '/motorista');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39015, 39001, 'BuscarAjudante', '/ajudante/');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39016, 39001, 'EnviarAjudante', '/ajudante');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39017, 39001, 'BuscarTransportador', '/transportador/');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39018, 39001, 'EnviarTransportador', '/transportador');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39019, 39001, 'InserirViagem', '/viagem');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39020, 39001, 'AtualizarViagem', '/viagem/:id_viagem/status');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (39021, 39001, 'cancelarViagem', '/viagem/:id_viagem/status');

UPDATE palun_ven.parametros SET layout_integracao = 'T', id_api_carga_trafegus = 39001, codigo_pgr_padrao = 39
 WHERE codigo_empresa = 2;

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (39601, 'José Carlos Ferreira', 'F', '52998224725', 1);
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (39602, 'Luiz Antônio Prado', 'F', '11144477735', 1);
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (39601, 'José Carlos Ferreira', 39601);
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (39602, 'Luiz Antônio Prado', 39602);
INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, descricao)
VALUES (39501, 'HRT 4B21', '03', 'Cavalo mecânico Volvo FH 540');

INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_transportadora, codigo_veiculo,
  codigo_motorista, codigo_entregador, situacao)
SELECT 39500, 2, TRUNC(SYSDATE), t.sequencial_transportadora, 39501, 39601, 39602, 'A'
  FROM palun_ven.transportadora t WHERE t.cgc = '07613255000179';
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente)
SELECT 39511, 2, 39500, TRUNC(SYSDATE), 'F', c.codigo_cliente FROM palun_fin.cliente c WHERE c.cgc = '84512376000175';
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente)
SELECT 39512, 2, 39500, TRUNC(SYSDATE), 'F', c.codigo_cliente FROM palun_fin.cliente c WHERE c.cgc = '73456128000138';
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido,
  codigo_cliente, data_emissao, sequencial_romaneio, valor_total, situacao)
SELECT 39521, 2, 39521, 'NFE', '1', 39511, p.codigo_cliente, TRUNC(SYSDATE), 39500, 8450.30, 'I'
  FROM palun_ven.pedido p WHERE p.sequencial_pedido = 39511;
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido,
  codigo_cliente, data_emissao, sequencial_romaneio, valor_total, situacao)
SELECT 39522, 2, 39522, 'NFE', '1', 39512, p.codigo_cliente, TRUNC(SYSDATE), 39500, 6850.20, 'I'
  FROM palun_ven.pedido p WHERE p.sequencial_pedido = 39512;
