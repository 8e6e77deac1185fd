-- The first company's point of sale at the factory shop: its terminal and manager parameters
-- (the password is the installation's EDoc/Senha), the registers its coupons read, and four
-- coupons: two typed (an anonymous cash sale and a named one to a rural property, paid by card
-- and cash), one sent in offline contingency and still processing, one authorised.
INSERT INTO palun_pdv.cidade (id_cidade, descricao, uf, codigo_ibge) VALUES (28001, 'PRESIDENTE PRUDENTE', 'SP', '3541406');
INSERT INTO palun_pdv.cidade (id_cidade, descricao, uf, codigo_ibge) VALUES (28002, 'ALVARES MACHADO', 'SP', '3501004');
INSERT INTO palun_pdv.cep (cep, id_cidade) VALUES ('19010-000', 28001);
INSERT INTO palun_pdv.cep (cep, id_cidade) VALUES ('19160-000', 28002);
INSERT INTO palun_pdv.empresa (codigo_empresa, cgc, razao_social, nome_fantasia, endereco, numero, bairro, cidade, uf, cep, fone,
  inscricao_estadual, regime_tributario)
VALUES (1, '11.222.333/0001-81', 'Frigovale Alimentos Ltda', 'Frigovale', 'Rodovia Raposo Tavares', 'KM 572', 'Distrito Industrial',
  'Presidente Prudente', 'SP', '19010-000', '(18) 3221-4000', '562.345.678.110', 3);
INSERT INTO palun_pdv.parametros (codigo_empresa, edoc_usuario, edoc_host, edoc_porta, edoc_grupo, edoc_delimitador,
  edoc_motivos_contingencia, versao_xml_nfce, versao_xml, forma_impressao, contingencia_forma, tipo_emissao_contingencia,
  identificacao_ambiente_nfce, cnpj_resp_tecnico, nome_resp_tecnico, email_resp_tecnico, fone_resp_tecnico)
VALUES (1, 'fiscal', '127.0.0.1', '8095', 'matriz', '|', 'SEFAZ fora do ar; Falha de comunicação com a SEFAZ', '4.00', '4.00', 'E',
  'OFFLINE', 9, 2, '11222333000181', 'Setor Fiscal Frigovale', 'fiscal@frigovale.com.br', '1832214000');
INSERT INTO palun_pdv.parametros_venda (codigo_empresa, serie_nota, serie_nfe) VALUES (1, '1', '1');
INSERT INTO palun_pdv.pdv (sequencial_pdv, codigo_empresa, descricao, ativo, modo_integracao, tipo_emissao)
VALUES (28001, 1, 'Caixa 1 - Loja da fábrica', 1, 'ONLINE', '1');
INSERT INTO palun_pdv.modelo_documento_efd (id_modelo_documento, codigo, descricao) VALUES (28001, '65', 'Nota Fiscal de Consumidor Eletrônica');
INSERT INTO palun_pdv.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (5101, 'Venda de produção do estabelecimento');
INSERT INTO palun_pdv.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (5102, 'Venda de mercadoria de terceiros');
INSERT INTO palun_pdv.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, codigo_cest) VALUES (28001, '0201.30.00', '17.084.00');
INSERT INTO palun_pdv.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, codigo_cest) VALUES (28002, '4402.90.00', NULL);
INSERT INTO palun_pdv.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, id_classificacao_fiscal)
VALUES (28001, 'PIC-01', 'Picanha bovina resfriada', 'KG', 28001);
INSERT INTO palun_pdv.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, id_classificacao_fiscal)
VALUES (28002, 'CAR-05', 'Carvão vegetal 5 kg', 'UN', 28002);
INSERT INTO palun_pdv.categoria_pedido (sequencial_categoria_pedido, descricao, utiliza_intermediador) VALUES (28001, 'Venda balcão', 0);
INSERT INTO palun_pdv.entidade (id_entidade, nome, cpf_cnpj, nao_contribuinte_icms) VALUES (28001, 'Antônio Carlos Pereira', '12345678909', 1);
INSERT INTO palun_pdv.entidade (id_entidade, nome, cpf_cnpj) VALUES (28002, 'Cielo S.A.', '01027058000191');
INSERT INTO palun_pdv.cliente (codigo_cliente, id_entidade, razao_social, endereco, numero, bairro, cidade, uf, cep, fone, tipo_pessoa)
VALUES (28001, 28001, 'Antônio Carlos Pereira', 'Rua Siqueira Campos', '1200', 'Centro', 'PRESIDENTE PRUDENTE', 'SP', '19010-000',
  '(18) 99712-3344', 'F');
INSERT INTO palun_pdv.propriedade_rural (id_propriedade_rural, descricao, cnpj_propriedade, endereco, numero, bairro, cep, telefone)
VALUES (28001, 'Sítio Boa Esperança', '23.456.789/0001-95', 'Estrada Vicinal Álvares Machado', NULL, 'Zona Rural', '19160-000',
  '(18) 3273-1122');
INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz) VALUES (28001, 'Dinheiro', '01');
INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz) VALUES (28002, 'Cartão de crédito', '03');
INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz) VALUES (28003, 'Cartão de débito', '04');
INSERT INTO palun_pdv.cartao_operadora (id_cartao_operadora, descricao, rede, id_entidade) VALUES (28001, 'VISA CREDITO', 'CIELO', 28002);
INSERT INTO palun_pdv.nota_tecnica_vigencia (codigo, versao, modelo, ambiente, data_vigencia)
SELECT codigo, versao, '65', ambiente, data_vigencia FROM palun_pdv.nota_tecnica_vigencia WHERE codigo = '2020.006' AND modelo = '55';

INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, id_modelo_documento,
  data_emissao, criacao_user, tipo_emissao_nfce, cpf, sequencial_categoria_pedido, valor_troco, observacoes)
VALUES (28001, 1, 28001, 'D', 101, '1', '35260311222333000181650010000001011000280010', 28001, TRUNC(SYSDATE), 'CAIXA1', 1,
  '00000000000', 28001, 10.00, 'Venda balcão');
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, id_modelo_documento,
  data_emissao, criacao_user, tipo_emissao_nfce, cpf, codigo_cliente, id_propriedade_rural, sequencial_categoria_pedido, email)
VALUES (28002, 1, 28001, 'D', 102, '1', '35260311222333000181650010000001021000280025', 28001, TRUNC(SYSDATE), 'CAIXA1', 1,
  '12345678909', 28001, 28001, 28001, 'antonio.pereira@example.com.br');
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, id_modelo_documento,
  data_emissao, criacao_user, tipo_emissao_nfce, id_transmitido, cpf, sequencial_categoria_pedido)
VALUES (28003, 1, 28001, 'P', 103, '1', '35260311222333000181650010000001039000280036', 28001, TRUNC(SYSDATE), 'CAIXA1', 9, 1,
  '00000000000', 28001);
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, id_modelo_documento,
  data_emissao, criacao_user, tipo_emissao_nfce, id_transmitido, cpf, sequencial_categoria_pedido, numero_protocolo, data_autorizacao)
VALUES (28004, 1, 28001, 'A', 104, '1', '35260311222333000181650010000001041000280046', 28001, TRUNC(SYSDATE) - 1, 'CAIXA1', 1, 1,
  '00000000000', 28001, '135260000028004', TRUNC(SYSDATE) - 1);

INSERT INTO palun_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, sequencial_produto, codigo_barra, codigo_natureza_operacao,
  quantidade, valor_unitario, valor_bruto, valor_total, origem, icms_cst, icms_base_calculo, icms_aliquota, icms_valor, pis_cst, pis_base_calculo,
  pis_aliquota, pis_valor, cofins_cst, cofins_base_calculo, cofins_aliquota, cofins_valor, valor_aproximado_tributos)
SELECT 28000 + c.id_cupom - 28000, c.id_cupom, 1, 28001, '7891234000017', 5101, 1.0000, 40.00, 40.00, 40.00, 0, '000', 40.00, 12.00, 4.80,
  '49', 0, 0, 0, '49', 0, 0, 0, 6.12
  FROM palun_pdv.cupom c WHERE c.id_cupom BETWEEN 28001 AND 28004;
INSERT INTO palun_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, sequencial_produto, codigo_barra, codigo_natureza_operacao,
  quantidade, valor_unitario, valor_bruto, valor_total, origem, icms_cst, icms_base_calculo, icms_aliquota, icms_valor, pis_cst, pis_base_calculo,
  pis_aliquota, pis_valor, cofins_cst, cofins_base_calculo, cofins_aliquota, cofins_valor, valor_aproximado_tributos)
SELECT 28100 + c.id_cupom - 28000, c.id_cupom, 2, 28002, NULL, 5102, 1.0000, 10.00, 10.00, 10.00, 0, '060', NULL, NULL, NULL,
  '49', 0, 0, 0, '49', 0, 0, 0, 1.53
  FROM palun_pdv.cupom c WHERE c.id_cupom BETWEEN 28001 AND 28004;

INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem)
VALUES (28001, 28001, 28001, 50.00, 'M');
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem, id_cartao_operadora,
  rede_cartao, nome_adm_cartao, protocolo_autorizacao)
VALUES (28002, 28002, 28002, 30.00, 'T', 28001, 'CIELO', 'VISA', '004512');
INSERT INTO palun_pdv.tef_operacao (id_tef_operacao, id_cupom_recebimento, tef_tipo) VALUES (28001, 28002, 'CRT');
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem)
VALUES (28003, 28002, 28001, 20.00, 'M');
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem)
VALUES (28004, 28003, 28001, 50.00, 'M');
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem)
VALUES (28005, 28004, 28003, 50.00, 'M');
