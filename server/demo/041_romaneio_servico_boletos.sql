-- Loading list 41001 of the second company (Frigovale MS): one typed sale to Embalagens Paulista,
-- collected by slip on the company's default account, which remits through the slip service
-- ('PA'): after the send its title is numbered, registered at the service and its slip stored.
-- The second company's manager connection: the group's manager, log-in as the first company's.
INSERT INTO palun_nfe.parametros (codigo_empresa, xml_usuario, xml_host, xml_porta, xml_grupo, edoc_delimitador,
  edoc_motivos_contingencia, identificacao_ambiente_nfe, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, ativa_controle_epec)
VALUES (2, 'compras', '127.0.0.1', 8095, 'matriz', '|', 'SEFAZ fora do ar; Problemas técnicos no emissor', 2, '127.0.0.1', 8095,
  'matriz', 'fiscal', 0);
UPDATE palun_fis.empresa SET codigo_ibge_cidade = 5002704 WHERE codigo_empresa = 2 AND codigo_ibge_cidade IS NULL;

-- The collection account of the second company, remitted by the slip service, its default.
INSERT INTO palun_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito_conta, nome,
  tipo_remessa)
VALUES (41001, 1, 2, '77120', '4', 'Cobrança MS - serviço de boletos', 'PA');
UPDATE palun_ven.parametros SET seq_conta_corrente_default = 41001 WHERE codigo_empresa = 2;

-- The list, its order and the typed sale.
INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, expedido) VALUES (41001, 2, TRUNC(SYSDATE), 1);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, codigo_cliente, numero_pedido,
  id_especie_cobranca)
SELECT 41001, 2, 41001, TRUNC(SYSDATE) - 1, 'A', c.codigo_cliente, 'EP-4101', 11 FROM palun_fin.cliente c WHERE c.cgc = '20304050000170';
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
SELECT 41201, 2, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 4701, c.id_entidade, c.razao_social, TRUNC(SYSDATE), TRUNC(SYSDATE),
  2430.80, 'V' FROM palun_fin.cliente c WHERE c.cgc = '20304050000170';
UPDATE palun_nfe.nota_fiscal SET uf = 50, natureza_operacao = 'Venda de produção do estabelecimento', finalidade_emissao = 1,
  codigo_municipio_emit = 5002704, crt_emit = 3, data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T08:00:00-04:00',
  data_hora_saida_entrada = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T09:30:00-04:00', tipo_dest = 'J', indicador_ie_dest = 1,
  inscricao_estadual_dest = '438120775110', codigo_pais_dest = 1058, pais_dest = 'BRASIL', modalidade_frete = 0, quantidade_volumes = 1,
  especie_volumes = 'CAIXAS', sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora),
  placa = 'FRG7M41', uf_placa = 'MS', peso_bruto = 0, peso_liquido = 0, base_calculo_icms = 0, valor_icms = 0, total_produtos = valor_total,
  tipo_pagamento_sefaz = '15', cnpj_cpf_dest = '20304050000170', logradouro_dest = 'Rua das Indústrias', numero_dest = '820',
  bairro_dest = 'Distrito Industrial', codigo_municipio_dest = 3529005, municipio_dest = 'Marília', uf_dest = 'SP', cep_dest = '17512000',
  chave_acesso = '50261244555666000181550010000047011000047017'
WHERE id_nota_fiscal = 41201;
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
VALUES (412011, 41201, '201', 1, 'Cortes bovinos resfriados', '02013000', 6101, 'KG', 'KG', 1, 2430.80, 2430.80, '041', 0, 3, 0, 0, 0, 0,
  '53', '07', 0, 0, 0, '07', 0, 0, 0);
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, codigo_cliente,
  data_emissao, id_nota_fiscal, sequencial_romaneio, valor_total)
SELECT 41301, 2, 4701, 'NFE', '1', 41001, p.codigo_cliente, TRUNC(SYSDATE), 41201, 41001, 2430.80 FROM palun_ven.pedido p
WHERE p.sequencial_pedido = 41001;

-- Its title, collected by the bank of the account's agency, with no bank number yet.
INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor, data_emissao,
  data_vencimento, id_especie_cobranca, sequencial_conta_corrente, codigo_banco)
SELECT 41001, 2, ns.codigo_cliente, ns.nota_saida || '/1', ns.valor_total, TRUNC(SYSDATE), TRUNC(SYSDATE) + 28, 11, 41001,
  (SELECT a.codigo_banco FROM palun_fin.agencia a WHERE a.sequencial_agencia = 1)
  FROM palun_mat.nota_saida ns WHERE ns.sequencial_nota_saida = 41301;
INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido)
VALUES (41001, 41301, 41001);
