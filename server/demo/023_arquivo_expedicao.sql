-- Loading list 23001 of the first company: two typed sales, one to Supermercados Bom Preço (who
-- takes a CSV file of its boxes by e-mail) and one to Casa de Carnes Pantaneira (a JSON file),
-- their boxes shipped by the label reader, and both orders on trip 23401 with its CT-e.
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('NUMERO_NOTA', 'Nota Fiscal');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('NUMERO_PEDIDO', 'Pedido');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('NUMERO_CAIXA', 'Caixa');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('CODIGO_PRODUTO', 'Produto');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('DESCRICAO_PRODUTO', 'Descrição');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('PESO_LIQUIDO', 'Peso Líquido');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('PESO_BRUTO', 'Peso Bruto');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('QUANTIDADE', 'Quantidade');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('DATA_PRODUCAO', 'Data Produção');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('DATA_HORA_EXPEDICAO', 'Hora Expedição');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('LOTE', 'Lote');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('SIF', 'SIF');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('TEXTO_FIXO_1', 'Texto Fixo 1');
INSERT INTO palun_ven.exp_expedicao_campos (campo, descricao) VALUES ('TEXTO_FIXO_2', 'Texto Fixo 2');

INSERT INTO palun_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato, ativo, expedicao)
VALUES (23001, 'Bom Preço - caixas expedidas (CSV)', 'E', 1, 1);
INSERT INTO palun_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato, ativo, expedicao)
VALUES (23002, 'Pantaneira - caixas expedidas (JSON)', 'J', 1, 1);
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23101, 23001, 1, 'TEXTO_FIXO_1', 'FRIGOVALE');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23102, 23001, 2, 'NUMERO_NOTA', '999999');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23103, 23001, 3, 'NUMERO_CAIXA', '0000000000');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23104, 23001, 4, 'DESCRICAO_PRODUTO', 'XXXXXXXXXXXXXXXXXXXX');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23105, 23001, 5, 'PESO_LIQUIDO', '9990,000');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23106, 23001, 6, 'DATA_PRODUCAO', 'dd/mm/yyyy');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23107, 23001, 7, 'DATA_HORA_EXPEDICAO', 'HH24:MI');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23108, 23001, 8, 'SIF', '999');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23109, 23001, 9, 'LOTE', '000');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23201, 23002, 1, 'NUMERO_PEDIDO', NULL);
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23202, 23002, 2, 'NUMERO_CAIXA', NULL);
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23203, 23002, 3, 'DESCRICAO_PRODUTO', NULL);
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23204, 23002, 4, 'PESO_BRUTO', NULL);
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23205, 23002, 5, 'DATA_PRODUCAO', 'yyyy-mm-dd');
INSERT INTO palun_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, ordem, campo, formato) VALUES (23206, 23002, 6, 'TEXTO_FIXO_2', 'SIF 4510');

UPDATE palun_fin.cliente SET enviar_arquivo_expedicao_email = 1, id_layout_arquivo_exp_rec = 23001
WHERE razao_social = 'Supermercados Bom Preço Ltda';
UPDATE palun_fin.cliente SET enviar_arquivo_expedicao_email = 1, id_layout_arquivo_exp_rec = 23002
WHERE razao_social = 'Casa de Carnes Pantaneira Ltda';
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT palun_ven.sq_entidade_email.NEXTVAL, c.id_entidade, 'FA', 'recebimento@bompreco.com.br' FROM palun_fin.cliente c
WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT palun_ven.sq_entidade_email.NEXTVAL, c.id_entidade, 'FA', 'fiscal@bompreco.com.br' FROM palun_fin.cliente c
WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT palun_ven.sq_entidade_email.NEXTVAL, c.id_entidade, 'FA', 'compras@pantaneira.com.br' FROM palun_fin.cliente c
WHERE c.razao_social = 'Casa de Carnes Pantaneira Ltda';

-- The shipping e-mails' process and text.
INSERT INTO palun.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
SELECT 7, 'Arquivo da expedição no faturamento', 'expedicao@frigovale.com.br' FROM dual
WHERE NOT EXISTS (SELECT 1 FROM palun.processo_notificacao WHERE id_processo_notificacao = 7);
INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (23001, 7, 'Frigovale - caixas expedidas do pedido <NUMERO_PEDIDO>',
  'Prezado cliente, segue em anexo o arquivo das caixas expedidas do seu pedido <numero_pedido>. Frigovale Expedição.');
UPDATE palun_ven.parametros SET id_auto_texto_exped_fat_email = 23001 WHERE codigo_empresa = 1;

-- The loading list, its two orders and the boxes read at the loading dock.
INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, expedido) VALUES (23001, 1, TRUNC(SYSDATE), 1);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente, numero_pedido)
SELECT 23001, 1, 23001, TRUNC(SYSDATE) - 1, 'A', c.codigo_cliente, 'BP-2301' FROM palun_fin.cliente c
WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente, numero_pedido)
SELECT 23002, 1, 23001, TRUNC(SYSDATE) - 1, 'A', c.codigo_cliente, 'CP-2302' FROM palun_fin.cliente c
WHERE c.razao_social = 'Casa de Carnes Pantaneira Ltda';
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (23011, 23001, 7101, 'L');
INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, modo_embarque) VALUES (23021, 23002, 7102, 'L');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, id_lote, liberado, usuario_criacao)
VALUES (23111, 23011, 7101, 262301001, 20.35, 1, DATE '2026-12-14', TO_DATE('2026-12-17 14:35:00', 'YYYY-MM-DD HH24:MI:SS'), 0.42, NULL, 1, 'EXPEDICAO');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, id_lote, liberado, usuario_criacao)
VALUES (23112, 23011, 7101, 262301002, 19.8, 1, DATE '2026-12-14', TO_DATE('2026-12-17 14:36:10', 'YYYY-MM-DD HH24:MI:SS'), 0.42, 23, 1, 'EXPEDICAO');
INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso, quantidade,
  data_producao, data_movimentacao, peso_embalagem, id_lote, liberado, usuario_criacao)
VALUES (23121, 23021, 7102, 262302001, 18.1, 1, DATE '2026-12-15', TO_DATE('2026-12-17 15:02:00', 'YYYY-MM-DD HH24:MI:SS'), 0.4, NULL, 1, 'EXPEDICAO');

-- The two sales, typed, ready to be sent from the loading list.
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
SELECT 23201, 1, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4601, c.id_entidade, c.razao_social, TRUNC(SYSDATE), TRUNC(SYSDATE),
  1187.45, 'V' FROM palun_fin.cliente c WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
SELECT 23202, 1, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4602, c.id_entidade, c.razao_social, TRUNC(SYSDATE), TRUNC(SYSDATE),
  652.90, 'V' FROM palun_fin.cliente c WHERE c.razao_social = 'Casa de Carnes Pantaneira Ltda';
UPDATE palun_nfe.nota_fiscal SET uf = 35, natureza_operacao = 'Venda de produção do estabelecimento', finalidade_emissao = 1,
  codigo_municipio_emit = 3541406, crt_emit = 3, data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T08:00:00-03:00',
  data_hora_saida_entrada = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T09:30:00-03:00', tipo_dest = 'J', indicador_ie_dest = 9,
  codigo_pais_dest = 1058, pais_dest = 'BRASIL', modalidade_frete = 0, quantidade_volumes = 1, especie_volumes = 'CAIXAS',
  sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora), placa = 'FRG4C21', uf_placa = 'SP',
  peso_bruto = 0, peso_liquido = 0, base_calculo_icms = 0, valor_icms = 0, total_produtos = valor_total, tipo_pagamento_sefaz = '15'
WHERE id_nota_fiscal IN (23201, 23202);
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '73456128000138', logradouro_dest = 'Rua Tenente Nicolau Maffei', numero_dest = '900',
  bairro_dest = 'Centro', codigo_municipio_dest = 3541406, municipio_dest = 'Presidente Prudente', uf_dest = 'SP', cep_dest = '19010020'
WHERE id_nota_fiscal = 23201;
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '84512376000175', logradouro_dest = 'Rua 14 de Julho', numero_dest = '2100',
  bairro_dest = 'Centro', codigo_municipio_dest = 5002704, municipio_dest = 'Campo Grande', uf_dest = 'MS', cep_dest = '79002330'
WHERE id_nota_fiscal = 23202;
UPDATE palun_nfe.nota_fiscal SET chave_acesso = '35261211222333000181550010000046011000046019' WHERE id_nota_fiscal = 23201;
UPDATE palun_nfe.nota_fiscal SET chave_acesso = '35261211222333000181550010000046021000046024' WHERE id_nota_fiscal = 23202;
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
SELECT nf.id_nota_fiscal * 10 + 1, nf.id_nota_fiscal, '201', 1, 'Cortes bovinos resfriados', '02013000', 5101, 'KG', 'KG', 1,
  nf.valor_total, nf.valor_total, '041', 0, 3, 0, 0, 0, 0, '53', '07', 0, 0, 0, '07', 0, 0, 0
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (23201, 23202);
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, id_nota_fiscal, sequencial_romaneio, valor_total)
SELECT 23301, 1, 4601, 'NFE', '1', 23001, p.codigo_cliente, TRUNC(SYSDATE), 23201, 23001, 1187.45 FROM palun_ven.pedido p
WHERE p.sequencial_pedido = 23001;
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, id_nota_fiscal, sequencial_romaneio, valor_total)
SELECT 23302, 1, 4602, 'NFE', '1', 23002, p.codigo_cliente, TRUNC(SYSDATE), 23202, 23001, 652.90 FROM palun_ven.pedido p
WHERE p.sequencial_pedido = 23002;

-- The trip that carries both orders, and its CT-e in typing.
INSERT INTO palun_fis.cte_viagem (id_cte_viagem, codigo_empresa, descricao, placa_veiculo, data_emissao)
VALUES (23401, 1, 'Prudente - Campo Grande, carreta frigorífica', 'FRG4C21', TRUNC(SYSDATE));
INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido) VALUES (23411, 23401, 23001);
INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido) VALUES (23412, 23401, 23002);
INSERT INTO palun_fis.cte (id_cte, codigo_empresa, especie, serie, numero_documento, data_emissao, situacao, forma_emissao, tipo_cte,
  tipo_servico, versao_modal, emitente_id_entidade, remetente_id_entidade, destinatario_id_entidade, valor_prestacao_servico_total,
  valor_total_carga, usuario_criacao, fechado, documento_manual, id_categoria_cte, id_cte_viagem, id_cte_viagem_pedido)
SELECT 23501, 1, 'CTe', '1', 121, TRUNC(SYSDATE), 'D', 1, 0, 0, '4.00', 9101, 9101, c.id_entidade, 640.00, 1840.35, 'COMPRAS', 0, 0, 1,
  23401, 23412 FROM palun_fin.cliente c WHERE c.razao_social = 'Casa de Carnes Pantaneira Ltda';
INSERT INTO palun_fis.cte_seguro (id_cte_seguro, id_cte, responsavel, responsavel_seguro, situacao_averbacao, nome_seguradora, numero_apolice,
  numero_averbacao, valor_carga)
VALUES (23501, 23501, 4, 4, 'A', 'Seguradora Rodoviária', 'AP-77120', 'AV-2026-0001', 1840.35);

-- The slips of the send: the first company's default account makes them here ('SM'), the two sales
-- are collected by the bank on that account, approved for it, one title each.
UPDATE palun_fin.conta_corrente SET tipo_remessa = 'SM' WHERE sequencial_conta_corrente = 1;
UPDATE palun_ven.parametros SET seq_conta_corrente_default = 1 WHERE codigo_empresa = 1;
INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (23001, 'Cartão de crédito na entrega', 'CA');
INSERT INTO palun_fin.homologacao_boleto (id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca, versao_patch, homologado)
VALUES (23001, 1, 11, '2.4', 1);
UPDATE palun_ven.pedido SET id_especie_cobranca = 11 WHERE sequencial_pedido IN (23001, 23002);
INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor, data_vencimento,
  id_especie_cobranca, sequencial_conta_corrente)
SELECT 23000 + MOD(ns.sequencial_nota_saida, 100), 1, ns.codigo_cliente, ns.nota_saida || '/1', ns.valor_total, TRUNC(SYSDATE) + 28, 11, 1
  FROM palun_mat.nota_saida ns WHERE ns.sequencial_nota_saida IN (23301, 23302);
INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido)
SELECT 23000 + MOD(ns.sequencial_nota_saida, 100), ns.sequencial_nota_saida, ns.sequencial_pedido
  FROM palun_mat.nota_saida ns WHERE ns.sequencial_nota_saida IN (23301, 23302);

-- The two titles are collected by the bank of account 1's agency.
UPDATE palun_fin.titulo_receber SET codigo_banco = (SELECT a.codigo_banco FROM palun_fin.conta_corrente cc
  JOIN palun_fin.agencia a ON a.sequencial_agencia = cc.sequencial_agencia WHERE cc.sequencial_conta_corrente = 1)
 WHERE sequencial_titulo_receber IN (23001, 23002);

-- Slips are made here for the first company, so its service invoice's title is collected on
-- account 1 too, approved for its species.
UPDATE palun_fin.titulo_receber SET sequencial_conta_corrente = 1, codigo_banco = 1 WHERE sequencial_titulo_receber = 22001;
INSERT INTO palun_fin.homologacao_boleto (id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca, versao_patch, homologado)
VALUES (23002, 1, 12, '2.4', 1);
-- The Birigui company's own collection account, for its service invoices' titles.
INSERT INTO palun_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito_conta, nome, tipo_remessa,
  codigo_empresa_banco)
VALUES (23003, 1, 22001, '55100', '3', 'Cobrança Birigui', 'SM', '2745820');
UPDATE palun_ven.parametros SET seq_conta_corrente_default = 23003 WHERE codigo_empresa = 22001;
UPDATE palun_fin.titulo_receber SET sequencial_conta_corrente = 23003, codigo_banco = 1 WHERE sequencial_titulo_receber IN (22002, 22003);
INSERT INTO palun_fin.homologacao_boleto (id_homologacao_boleto, sequencial_conta_corrente, id_especie_cobranca, versao_patch, homologado)
VALUES (23003, 23003, 12, '2.4', 1);
