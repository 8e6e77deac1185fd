-- The Apisul company 45 sends its loading list 45001 from the manager ("Gerenciar romaneio..."): its
-- two invoices get their NF-e, typed and not yet sent, the company its NF-e parameters at the demo's
-- document manager (which accepts its CNPJ), and the trip monitoring is switched on, so that the SMP
-- goes to Apisul's fake (palun-fake-services, 127.0.0.1:8144) right after the NF-e are authorised.
UPDATE palun_fis.empresa SET codigo_ibge_cidade = 3541406 WHERE codigo_empresa = 45;
UPDATE palun_ven.parametros SET utiliza_monitoramento_viagem = 1 WHERE codigo_empresa = 45;
INSERT INTO palun_nfe.parametros (codigo_empresa, xml_usuario, xml_host, xml_porta, xml_grupo, edoc_delimitador,
  edoc_motivos_contingencia, identificacao_ambiente_nfe, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, ativa_controle_epec)
VALUES (45, 'compras', '127.0.0.1', 8095, 'matriz', '|', 'SEFAZ fora do ar; Problemas técnicos no emissor', 2, '127.0.0.1', 8095,
  'matriz', 'fiscal', 0);

UPDATE palun_mat.nota_saida SET uf = 'SP', uf_dest = 'SP', id_nota_fiscal = sequencial_nota_saida + 180 WHERE sequencial_romaneio = 45001;

INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
SELECT ns.id_nota_fiscal, 45, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', ns.sequencial_nota_saida - 40520, c.id_entidade,
       c.razao_social, TRUNC(SYSDATE), TRUNC(SYSDATE), ns.valor_total, 'V'
  FROM palun_mat.nota_saida ns JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente
 WHERE ns.sequencial_romaneio = 45001;
UPDATE palun_nfe.nota_fiscal SET uf = 35, natureza_operacao = 'Venda de mercadoria adquirida', finalidade_emissao = 1,
  codigo_municipio_emit = 3541406, crt_emit = 3, data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T08:00:00-03:00',
  data_hora_saida_entrada = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T09:30:00-03:00', tipo_dest = 'J', indicador_ie_dest = 9,
  codigo_pais_dest = 1058, pais_dest = 'BRASIL', modalidade_frete = 0, quantidade_volumes = 1, especie_volumes = 'CAIXAS',
  sequencial_transportadora = 45401, placa = 'FRG4A51', uf_placa = 'SP', peso_bruto = 0, peso_liquido = 0, base_calculo_icms = 0,
  valor_icms = 0, total_produtos = valor_total, tipo_pagamento_sefaz = '15'
 WHERE id_nota_fiscal IN (45201, 45202);
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '45777888000101', logradouro_dest = 'Avenida Sampaio Vidal', numero_dest = '1250',
  bairro_dest = 'Centro', codigo_municipio_dest = 3529005, municipio_dest = 'Marília', uf_dest = 'SP', cep_dest = '17500020',
  chave_acesso = '35261245666777000128550010000045011000045016'
 WHERE id_nota_fiscal = 45201;
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '45888999000195', logradouro_dest = 'Rua Araújo Leite', numero_dest = '700',
  bairro_dest = 'Centro', codigo_municipio_dest = 3506003, municipio_dest = 'Bauru', uf_dest = 'SP', cep_dest = '17015000',
  chave_acesso = '35261245666777000128550010000045021000045021'
 WHERE id_nota_fiscal = 45202;
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
SELECT nf.id_nota_fiscal * 10 + 1, nf.id_nota_fiscal, '201', 1, 'Cortes bovinos resfriados', '02013000', 5102, 'KG', 'KG', 1,
       nf.valor_total, nf.valor_total, '041', 0, 3, 0, 0, 0, 0, '53', '07', 0, 0, 0, '07', 0, 0, 0
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (45201, 45202);
