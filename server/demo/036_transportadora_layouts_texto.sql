-- A carrier that is told which invoices it carries (its text and two addresses), two customers
-- whose shipping files go in the text layouts (fixed width and ";"), and loading list 36001 of 23
-- invoices carried by it: two typed, ready to be sent, and 21 authorised.
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (36001, 'Rodovia Sul Transportes Ltda', 'J', '45678912000155', 1);
INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, uf, enviar_email_transportadora, id_auto_texto)
VALUES (36001, 36001, 'Rodovia Sul Transportes Ltda', '45678912000155', 'SP', 1, 36001);
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (palun_ven.sq_entidade_email.NEXTVAL, 36001, 'FA', 'logistica@rodoviasul.com.br');
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (palun_ven.sq_entidade_email.NEXTVAL, 36001, 'FA', 'fiscal@rodoviasul.com.br');
INSERT INTO palun.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (36001, 'Aviso à transportadora das notas do romaneio', 'faturamento@frigovale.com.br');
INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (36001, 36001, 'Frigovale - romaneio <SEQUENCIAL_ROMANEIO>, veículo <PLACA_VEICULO>',
  'Prezados da <RAZAO_SOCIAL_TRANSPORTADORA>,' || CHR(13) || CHR(10) || 'seguem as notas fiscais que a <razao_social_empresa> '
  || 'entrega ao veículo <placa_veiculo>:' || CHR(13) || CHR(10) || CHR(13) || CHR(10) || '<LISTA_DADOS_NOTAS>');
UPDATE palun_ven.parametros SET email_remetente_faturamento = 'faturamento@frigovale.com.br' WHERE codigo_empresa = 1;

-- The customers' layouts: the same fields, in fixed width and separated by ";".
INSERT INTO palun_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato, ativo, expedicao)
VALUES (36001, 'Boi Gordo - caixas expedidas (largura fixa)', 'F', 1, 1);
INSERT INTO palun_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato, ativo, expedicao)
VALUES (36002, 'Santa Luzia - caixas expedidas (ponto e vírgula)', 'P', 1, 1);
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato)
SELECT l.id * 100 + c.ordem, l.id, c.ordem, c.campo, c.formato
  FROM (SELECT 36001 id FROM dual UNION ALL SELECT 36002 FROM dual) l,
       (SELECT 1 ordem, 'TEXTO_FIXO_1' campo, 'FRIGOVALE' formato FROM dual
        UNION ALL SELECT 2, 'NUMERO_NOTA', '000000000' FROM dual
        UNION ALL SELECT 3, 'NUMERO_CAIXA', '0000000000' FROM dual
        UNION ALL SELECT 4, 'DESCRICAO_PRODUTO', 'XXXXXXXXXXXXXXXXXXXXXXXXX' FROM dual
        UNION ALL SELECT 5, 'PESO_LIQUIDO', '99990,000' FROM dual
        UNION ALL SELECT 6, 'DATA_PRODUCAO', 'yyyymmdd' FROM dual
        UNION ALL SELECT 7, 'DATA_HORA_EXPEDICAO', 'HH24:MI' FROM dual
        UNION ALL SELECT 8, 'LOTE', '000000' FROM dual) c;

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (36011, 'Açougue Boi Gordo Ltda', 'J', '61234578000105', 1);
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (36012, 'Mercearia Santa Luzia Ltda', 'J', '72345689000105', 1);
INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, cidade, uf,
  enviar_arquivo_expedicao_email, id_layout_arquivo_exp_rec)
VALUES (36011, 36011, 'Açougue Boi Gordo Ltda', 'Boi Gordo', '61234578000105', 'Av. Coronel Marcondes, 1200', 'Presidente Prudente', 'SP', 1, 36001);
INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, cidade, uf,
  enviar_arquivo_expedicao_email, id_layout_arquivo_exp_rec)
VALUES (36012, 36012, 'Mercearia Santa Luzia Ltda', 'Santa Luzia', '72345689000105', 'Rua Quintino Bocaiúva, 455', 'Presidente Prudente', 'SP', 1,
  36002);
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (palun_ven.sq_entidade_email.NEXTVAL, 36011, 'FA', 'compras@boigordo.com.br');
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (palun_ven.sq_entidade_email.NEXTVAL, 36012, 'FA', 'recebimento@santaluzia.com.br');

-- The loading list, the two customers' orders and their boxes.
INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_transportadora, placa, uf_placa, expedido)
VALUES (36001, 1, TRUNC(SYSDATE), 36001, 'RSL2A36', 'SP', 1);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente, numero_pedido)
VALUES (36001, 1, 36001, TRUNC(SYSDATE) - 1, 'A', 36011, 'BG-3601');
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente, numero_pedido)
VALUES (36002, 1, 36001, TRUNC(SYSDATE) - 1, 'A', 36012, 'SL-3602');
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (36011, 36001, 7101, 'L');
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (36021, 36002, 7102, 'L');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, id_lote, liberado, usuario_criacao)
VALUES (36111, 36011, 7101, 263601001, 21.4, 1, DATE '2026-12-15', TO_DATE('2026-12-17 16:10:00', 'YYYY-MM-DD HH24:MI:SS'), 0.42, 36, 1, 'EXPEDICAO');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, id_lote, liberado, usuario_criacao)
VALUES (36112, 36011, 7101, 263601002, 19.95, 1, DATE '2026-12-15', TO_DATE('2026-12-17 16:11:30', 'YYYY-MM-DD HH24:MI:SS'), 0.42, 36, 1, 'EXPEDICAO');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, id_lote, liberado, usuario_criacao)
VALUES (36121, 36021, 7102, 263602001, 17.6, 1, DATE '2026-12-16', TO_DATE('2026-12-17 16:20:00', 'YYYY-MM-DD HH24:MI:SS'), 0.4, NULL, 1, 'EXPEDICAO');

-- The two typed invoices, one per customer.
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
VALUES (36201, 1, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4701, 36011, 'Açougue Boi Gordo Ltda', TRUNC(SYSDATE), TRUNC(SYSDATE),
  845.30, 'V');
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
VALUES (36202, 1, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4702, 36012, 'Mercearia Santa Luzia Ltda', TRUNC(SYSDATE),
  TRUNC(SYSDATE), 412.75, 'V');
UPDATE palun_nfe.nota_fiscal SET uf = 35, natureza_operacao = 'Venda de produção do estabelecimento', finalidade_emissao = 1,
  codigo_municipio_emit = 3541406, crt_emit = 3, data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T08:00:00-03:00',
  data_hora_saida_entrada = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T09:30:00-03:00', tipo_dest = 'J', indicador_ie_dest = 9,
  codigo_pais_dest = 1058, pais_dest = 'BRASIL', modalidade_frete = 0, quantidade_volumes = 1, especie_volumes = 'CAIXAS',
  sequencial_transportadora = 36001, placa = 'RSL2A36', uf_placa = 'SP', peso_bruto = 0, peso_liquido = 0, base_calculo_icms = 0,
  valor_icms = 0, total_produtos = valor_total, tipo_pagamento_sefaz = '15', logradouro_dest = 'Av. Coronel Marcondes', numero_dest = '1200',
  bairro_dest = 'Centro', codigo_municipio_dest = 3541406, municipio_dest = 'Presidente Prudente', uf_dest = 'SP', cep_dest = '19010080'
WHERE id_nota_fiscal IN (36201, 36202);
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '61234578000105', chave_acesso = '35261211222333000181550010000047011000047010'
WHERE id_nota_fiscal = 36201;
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '72345689000105', chave_acesso = '35261211222333000181550010000047021000047026'
WHERE id_nota_fiscal = 36202;
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
SELECT nf.id_nota_fiscal * 10 + 1, nf.id_nota_fiscal, '201', 1, 'Cortes bovinos resfriados', '02013000', 5101, 'KG', 'KG', 1,
  nf.valor_total, nf.valor_total, '041', 0, 3, 0, 0, 0, 0, '53', '07', 0, 0, 0, '07', 0, 0, 0
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (36201, 36202);

-- The 21 invoices authorised before, of the first customer.
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem, chave_acesso,
  peso_bruto, sequencial_transportadora, placa, uf_placa)
WITH C(X) AS (SELECT 3 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 23)
SELECT 36200 + X, 1, 1, 'A', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4700 + X, 36011, 'Açougue Boi Gordo Ltda', TRUNC(SYSDATE),
  TRUNC(SYSDATE), 600 + X * 12.5, 'V', '352612112223330001815500100000' || (4700 + X) || '10000' || (4700 + X) || '0', 480 + X * 3.5, 36001,
  'RSL2A36', 'SP' FROM C;
-- Their keys by the key rule (check digit included).
UPDATE palun_nfe.nota_fiscal SET chave_acesso = CASE id_nota_fiscal
  WHEN 36203 THEN '35261211222333000181550010000047031000047031'
  WHEN 36204 THEN '35261211222333000181550010000047041000047047'
  WHEN 36205 THEN '35261211222333000181550010000047051000047052'
  WHEN 36206 THEN '35261211222333000181550010000047061000047068'
  WHEN 36207 THEN '35261211222333000181550010000047071000047073'
  WHEN 36208 THEN '35261211222333000181550010000047081000047089'
  WHEN 36209 THEN '35261211222333000181550010000047091000047094'
  WHEN 36210 THEN '35261211222333000181550010000047101000047109'
  WHEN 36211 THEN '35261211222333000181550010000047111000047114'
  WHEN 36212 THEN '35261211222333000181550010000047121000047120'
  WHEN 36213 THEN '35261211222333000181550010000047131000047135'
  WHEN 36214 THEN '35261211222333000181550010000047141000047140'
  WHEN 36215 THEN '35261211222333000181550010000047151000047156'
  WHEN 36216 THEN '35261211222333000181550010000047161000047161'
  WHEN 36217 THEN '35261211222333000181550010000047171000047177'
  WHEN 36218 THEN '35261211222333000181550010000047181000047182'
  WHEN 36219 THEN '35261211222333000181550010000047191000047198'
  WHEN 36220 THEN '35261211222333000181550010000047201000047202'
  WHEN 36221 THEN '35261211222333000181550010000047211000047218'
  WHEN 36222 THEN '35261211222333000181550010000047221000047223'
  WHEN 36223 THEN '35261211222333000181550010000047231000047239'
  END
WHERE id_nota_fiscal BETWEEN 36203 AND 36223;
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, id_nota_fiscal, sequencial_romaneio, valor_total)
SELECT 36100 + nf.id_nota_fiscal - 36200, 1, nf.numero_documento, 'NFE', '1', CASE WHEN nf.id_nota_fiscal = 36202 THEN 36002 ELSE 36001 END,
  CASE WHEN nf.id_nota_fiscal = 36202 THEN 36012 ELSE 36011 END, TRUNC(SYSDATE), nf.id_nota_fiscal, 36001, nf.valor_total
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal BETWEEN 36201 AND 36223;
