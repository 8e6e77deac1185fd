-- Loading list 47001 of the first company bills the two card orders of the checkout demo
-- (038): notes NFE 4791 (order 38001, the whole amount authorised on its link) and NFE 4792
-- (order 38002, invoiced for less than was authorised), typed, ready to be sent. The manager's
-- send checks their pre-authorisations at the checkout fake and then captures them: 38001 in
-- full, 38002 for its receivable title only.
UPDATE palun_fin.especie_cobranca SET tipo = 'CT', cnpj_credenciadora = '01027058000191' WHERE id_especie_cobranca = 38001;

INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, expedido) VALUES (47001, 1, TRUNC(SYSDATE), 1);
UPDATE palun_ven.pedido SET sequencial_romaneio = 47001 WHERE sequencial_pedido IN (38001, 38002);

INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
SELECT 47201, 1, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4791, c.id_entidade, c.razao_social, TRUNC(SYSDATE), TRUNC(SYSDATE),
  998.00, 'V' FROM palun_fin.cliente c WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
SELECT 47202, 1, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4792, c.id_entidade, c.razao_social, TRUNC(SYSDATE), TRUNC(SYSDATE),
  839.00, 'V' FROM palun_fin.cliente c WHERE c.razao_social = 'Supermercados Bom Preço Ltda';
UPDATE palun_nfe.nota_fiscal SET uf = 35, natureza_operacao = 'Venda de produção do estabelecimento', finalidade_emissao = 1,
  codigo_municipio_emit = 3541406, crt_emit = 3, data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T08:00:00-03:00',
  data_hora_saida_entrada = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T09:30:00-03:00', tipo_dest = 'J', indicador_ie_dest = 9,
  codigo_pais_dest = 1058, pais_dest = 'BRASIL', modalidade_frete = 0, quantidade_volumes = 1, especie_volumes = 'CAIXAS',
  sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora), placa = 'FRG4C21', uf_placa = 'SP',
  peso_bruto = 0, peso_liquido = 0, base_calculo_icms = 0, valor_icms = 0, total_produtos = valor_total, tipo_pagamento_sefaz = '03',
  cnpj_cpf_dest = '73456128000138', logradouro_dest = 'Rua Tenente Nicolau Maffei', numero_dest = '900', bairro_dest = 'Centro',
  codigo_municipio_dest = 3541406, municipio_dest = 'Presidente Prudente', uf_dest = 'SP', cep_dest = '19010020'
WHERE id_nota_fiscal IN (47201, 47202);
UPDATE palun_nfe.nota_fiscal SET chave_acesso = '35261211222333000181550010000047911000047913' WHERE id_nota_fiscal = 47201;
UPDATE palun_nfe.nota_fiscal SET chave_acesso = '35261211222333000181550010000047921000047929' WHERE id_nota_fiscal = 47202;
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
SELECT nf.id_nota_fiscal * 10 + 1, nf.id_nota_fiscal, '201', 1, 'Cortes bovinos resfriados', '02013000', 5101, 'KG', 'KG', 1,
  nf.valor_total, nf.valor_total, '041', 0, 3, 0, 0, 0, 0, '53', '07', 0, 0, 0, '07', 0, 0, 0
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (47201, 47202);
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, id_nota_fiscal, sequencial_romaneio, valor_total)
SELECT 47301, 1, 4791, 'NFE', '1', 38001, p.codigo_cliente, TRUNC(SYSDATE), 47201, 47001, 998.00 FROM palun_ven.pedido p
WHERE p.sequencial_pedido = 38001;
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, id_nota_fiscal, sequencial_romaneio, valor_total)
SELECT 47302, 1, 4792, 'NFE', '1', 38002, p.codigo_cliente, TRUNC(SYSDATE), 47202, 47001, 839.00 FROM palun_ven.pedido p
WHERE p.sequencial_pedido = 38002;
