-- Coupons after their issue: an authorised sale to cancel or print again (paid partly on the
-- shop's credit, whose receipt was already passed on), one of the second terminal whose cash
-- was closed after it, one still processing, and a typed sale issued as NF-e.
INSERT INTO palun_pdv.pdv (sequencial_pdv, codigo_empresa, descricao, ativo, modo_integracao, tipo_emissao)
VALUES (33002, 1, 'Caixa 2 - Loja da fábrica', 1, 'ONLINE', '1');
INSERT INTO palun_pdv.fechamento (sequencial_fechamento, sequencial_pdv, data_fechamento, usuario)
VALUES (33001, 33002, TRUNC(SYSDATE) + 23/24, 'CAIXA2');
INSERT INTO palun_pdv.forma_pagamento (sequencial_forma_pagamento, descricao, codigo_forma_pgto_sefaz, ativo)
VALUES (33001, 'Crédito loja', '05', 1);
INSERT INTO palun_pdv.modelo_documento_efd (id_modelo_documento, codigo, descricao) VALUES (33001, '55', 'Nota Fiscal Eletrônica');

INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, id_modelo_documento,
  data_emissao, criacao_data, criacao_user, tipo_emissao_nfce, id_transmitido, cpf, sequencial_categoria_pedido, numero_protocolo,
  data_autorizacao, situacao_cupom_ignorado)
VALUES (33001, 1, 28001, 'A', 201, '1', '35260311222333000181650010000002011000330012', 28001, TRUNC(SYSDATE) + 8/24,
  TRUNC(SYSDATE) + 8/24, 'CAIXA1', 1, 1, '00000000000', 28001, '135260000033001', TRUNC(SYSDATE) + 8/24, 'N');
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, id_modelo_documento,
  data_emissao, criacao_data, criacao_user, tipo_emissao_nfce, id_transmitido, cpf, sequencial_categoria_pedido, numero_protocolo,
  data_autorizacao, situacao_cupom_ignorado)
VALUES (33002, 1, 33002, 'A', 202, '1', '35260311222333000181650010000002021000330028', 28001, TRUNC(SYSDATE) + 9/24,
  TRUNC(SYSDATE) + 9/24, 'CAIXA2', 1, 1, '00000000000', 28001, '135260000033002', TRUNC(SYSDATE) + 9/24, 'N');
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, id_modelo_documento,
  data_emissao, criacao_data, criacao_user, tipo_emissao_nfce, id_transmitido, cpf, sequencial_categoria_pedido, situacao_cupom_ignorado)
VALUES (33003, 1, 28001, 'P', 203, '1', '35260311222333000181650010000002031000330033', 28001, TRUNC(SYSDATE) + 10/24,
  TRUNC(SYSDATE) + 10/24, 'CAIXA1', 1, 1, '00000000000', 28001, 'N');
INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, tipo_nota, numero_cupom, numero_documento, serie,
  serie_nfe, chave_acesso, id_modelo_documento, codigo_modelo_documento, data_emissao, criacao_data, criacao_user, tipo_emissao_nfce,
  cpf, codigo_cliente, sequencial_categoria_pedido, email, situacao_cupom_ignorado)
VALUES (33004, 1, 28001, 'D', 'NFE', 204, 204, '1', '1', '35260311222333000181550010000002041000330046', 33001, '55',
  TRUNC(SYSDATE) + 11/24, TRUNC(SYSDATE) + 11/24, 'CAIXA1', 1, '12345678909', 28001, 28001, 'antonio.pereira@example.com.br', 'N');

INSERT INTO palun_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, sequencial_produto, codigo_barra, codigo_natureza_operacao,
  quantidade, valor_unitario, valor_bruto, valor_total, origem, icms_cst, icms_base_calculo, icms_aliquota, icms_valor, pis_cst, pis_base_calculo,
  pis_aliquota, pis_valor, cofins_cst, cofins_base_calculo, cofins_aliquota, cofins_valor, valor_aproximado_tributos)
SELECT c.id_cupom, c.id_cupom, 1, 28001, '7891234000017', 5101, 1.5000, 40.00, 60.00, 60.00, 0, '000', 60.00, 12.00, 7.20,
  '49', 0, 0, 0, '49', 0, 0, 0, 9.18
  FROM palun_pdv.cupom c WHERE c.id_cupom BETWEEN 33001 AND 33004;
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem, recebimento_enviado)
VALUES (33001, 33001, 28001, 40.00, 'M', 1);
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem, recebimento_enviado)
VALUES (33002, 33001, 33001, 20.00, 'M', 1);
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem, recebimento_enviado)
VALUES (33003, 33002, 28001, 60.00, 'M', 1);
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem)
VALUES (33004, 33003, 28001, 60.00, 'M');
INSERT INTO palun_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, sequencial_forma_pagamento, valor, origem)
VALUES (33005, 33004, 28001, 60.00, 'M');
