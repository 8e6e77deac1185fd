-- Risk management by Apisul (layout "A") for the group's cold-storage company 45: the API row
-- with the demo's token and its resource "SMP", and loading list 45001 with its carrier, vehicle,
-- driver and two delivery points, one at the client's address and one at a delivery place. The
-- service is the fake beside the host (palun-fake-services, port 8144; the host's setting
-- Apisul/Endereco points at it), which takes only this token.
INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, nome_fantasia, ramo_atividade, cgc,
  inscricao_estadual, endereco, numero, bairro, cidade, uf, cep, telefone, email)
VALUES (45, 'Frigovale Logística Refrigerada Ltda', 'Frigovale Logística', 'Transporte refrigerado', '45666777000128',
  '562445566110', 'Avenida Joaquim Constantino', '2800', 'Distrito Industrial', 'Presidente Prudente', 'SP',
  '19053000', '1832224545', 'logistica@frigovale.com.br');
INSERT INTO palun_ven.parametros (codigo_empresa, fluxo_entrada, utiliza_nfe, identificacao_ambiente_nfe, tipo_emissor,
  ativar_integracao_multi_cte, versao_xml_nfe)
VALUES (45, 'NO', 1, 2, 1, 0, '4.00');

INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, token)
VALUES (45001, 'ApisulLog', 'http://127.0.0.1:8144', 'frigovale-demo', 'demo', '450045');
INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
VALUES (45011, 45001, 'SMP', '/ApisulLog.Integracao.SMP.svc');
UPDATE palun_ven.parametros SET layout_integracao = 'A', id_api_apisul = 45001 WHERE codigo_empresa = 45;

INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (45001, 45001, 'MARÍLIA', 'SP', 3529005);
INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (45002, 45002, 'BAURU', 'SP', 3506003);
INSERT INTO palun_fin.tipo_cadastro (codigo_tipo_cadastro, descricao) VALUES ('VAREJO', 'Varejo');
INSERT INTO palun_fro.tipo_frota (codigo_tipo, descricao) VALUES (45, 'CAMINHÃO FRIGORÍFICO');

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (45601, 'Marcos Vinícius Souza', 'F', '39053344705', 1);
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (45601, 'Marcos Vinícius Souza', 45601);
INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, descricao, codigo_tipo)
VALUES (45501, 'FRG-4A51', '01', 'Caminhão baú frigorífico Mercedes Atego', 45);
INSERT INTO palun_ven.transportadora (sequencial_transportadora, razao_social, cgc, uf)
VALUES (45401, 'Frigovale Logística Refrigerada Ltda', '45666777000128', 'SP');

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (45701, 'Açougue Bom Corte de Marília Ltda', 'J', '45777888000101', 1);
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa) VALUES (45702, 'Supermercado Confiança Bauru S.A.', 'J', '45888999000195', 1);
INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, bairro, cidade, uf, cep,
  id_cidade, codigo_tipo_cadastro)
VALUES (45701, 45701, 'Açougue Bom Corte de Marília Ltda', 'AÇOUGUE BOM CORTE', '45777888000101', 'Avenida Sampaio Vidal', '1250',
  'Centro', 'Marília', 'SP', '17500020', 45001, 'VAREJO');
INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, bairro, cidade, uf, cep,
  id_cidade, codigo_tipo_cadastro)
VALUES (45702, 45702, 'Supermercado Confiança Bauru S.A.', 'CONFIANÇA', '45888999000195', 'Rua Araújo Leite', '700', 'Centro',
  'Bauru', 'SP', '17015000', 45002, 'VAREJO');
INSERT INTO palun_fin.local_entrega (sequencial_local_entrega, codigo_cliente, codigo_local, endereco, numero, bairro, cidade, uf,
  cep, id_cidade)
VALUES (45801, 45702, 'CD', 'Avenida Nações Unidas', '22-50', 'Vila Nova Cidade Universitária', 'Bauru',
  'SP', '17012-000', 45002);

INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, sequencial_transportadora, codigo_veiculo,
  codigo_motorista, situacao, observacoes)
VALUES (45001, 45, TRUNC(SYSDATE), TRUNC(SYSDATE) + 1, 45401, 45501, 45601, 'A', 'Carga refrigerada de 0 a 4 graus');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente,
  ordem_carregamento)
VALUES (45011, 45, 45001, TRUNC(SYSDATE), 'F', 45701, 2);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente,
  ordem_carregamento, sequencial_local_entrega)
VALUES (45012, 45, 45001, TRUNC(SYSDATE), 'F', 45702, 1, 45801);
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido,
  codigo_cliente, data_emissao, sequencial_romaneio, valor_total, situacao)
VALUES (45021, 45, 45021, 'NFE', '1', 45011, 45701, TRUNC(SYSDATE), 45001, 3120.40, 'I');
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido,
  codigo_cliente, data_emissao, sequencial_romaneio, valor_total, situacao)
VALUES (45022, 45, 45022, 'NFE', '1', 45012, 45702, TRUNC(SYSDATE), 45001, 5480.75, 'I');
