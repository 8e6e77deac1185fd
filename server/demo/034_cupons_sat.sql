-- The first company's second point of sale at the factory shop, a SAT device whose manager
-- service runs beside it on 127.0.0.1:8098 (the cookie's values are the installation's settings
-- SAT/*), and two typed coupons for it: an anonymous cash sale with change and a named sale
-- paid by card.
INSERT INTO palun_pdv.pdv (sequencial_pdv, codigo_empresa, descricao, ativo, modo_integracao, tipo_emissao, sat_porta, sat_ip, sat_serie,
  sat_versao, sat_sign_ac, forma_impressao, nfce_impressora)
VALUES (34002, 1, 'Caixa 2 - SAT', 1, 'ONLINE', '1', '8098', '127.0.0.1', '900', '0.07',
  'FRIGOVALE11222333000181SAT2026ASSINATURADOAPLICATIVOCOMERCIAL', 'E', 'Caixa 2');
UPDATE palun_pdv.parametros SET sat_delimitador = '|', cnpj_software_house = '16716114000172' WHERE codigo_empresa = 1;
INSERT INTO palun_pdv.modelo_documento_efd (id_modelo_documento, codigo, descricao) VALUES (34001, '59', 'Cupom Fiscal Eletrônico - SAT');
INSERT INTO palun_pdv.parametro_empresa (codigo_empresa, sat_id_modelo_documento) VALUES (1, 34001);

INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, tipo_nota, numero_cupom, serie, codigo_modelo_documento,
  id_modelo_documento, data_emissao, criacao_data, criacao_user, tipo_emissao_nfce, cpf, sequencial_categoria_pedido, valor_troco,
  valor_aproximado_tributos, observacoes)
VALUES (34001, 1, 34002, 'D', 'CFE', 201, '1', '59', 34001, TRUNC(SYSDATE), SYSDATE, 'CAIXA2', 1, '00000000000', 28001, 10.00, 7.65,
  'Venda balcão');
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, tipo_nota, numero_cupom, serie, codigo_modelo_documento,
  id_modelo_documento, data_emissao, criacao_data, criacao_user, tipo_emissao_nfce, cpf, codigo_cliente, sequencial_categoria_pedido,
  valor_aproximado_tributos)
VALUES (34002, 1, 34002, 'D', 'CFE', 202, '1', '59', 34001, TRUNC(SYSDATE), SYSDATE, 'CAIXA2', 1, '12345678909', 28001, 28001, 7.65);

INSERT INTO palun_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, sequencial_produto, codigo_barra, codigo_natureza_operacao,
  quantidade, valor_unitario, valor_bruto, valor_total, origem, icms_cst, icms_base_calculo, icms_aliquota, icms_valor, pis_cst, pis_valor,
  cofins_cst, cofins_valor, valor_aproximado_tributos)
SELECT c.id_cupom, c.id_cupom, 1, 28001, '7891234000017', 5101, 1.0000, 40.00, 40.00, 40.00, 0, '000', 40.00, 12.00, 4.80,
  '49', 0, '49', 0, 6.12
  FROM palun_pdv.cupom c WHERE c.id_cupom IN (34001, 34002);
INSERT INTO palun_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, sequencial_produto, codigo_natureza_operacao, quantidade,
  valor_unitario, valor_bruto, valor_total, origem, icms_cst, pis_cst, pis_valor, cofins_cst, cofins_valor, valor_aproximado_tributos)
SELECT c.id_cupom + 100, c.id_cupom, 2, 28002, 5102, 1.0000, 10.00, 10.00, 10.00, 0, '060', '49', 0, '49', 0, 1.53
  FROM palun_pdv.cupom c WHERE c.id_cupom IN (34001, 34002);

INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem)
VALUES (34001, 34001, 28001, 50.00, 'M');
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem, id_cartao_operadora,
  rede_cartao, nome_adm_cartao, protocolo_autorizacao)
VALUES (34002, 34002, 28002, 50.00, 'T', 28001, 'CIELO', 'VISA', '004513');
INSERT INTO palun_pdv.tef_operacao (id_tef_operacao, id_cupom_recebimento, tef_tipo) VALUES (34002, 34002, 'CRT');
