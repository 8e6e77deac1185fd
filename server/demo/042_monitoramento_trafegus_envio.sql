-- A company of the group whose trips Trafegus watches (layout "T"): Frigovale Dourados takes the
-- Trafegus loading list 39500 with its two invoices, still to be issued, so that its clerk sends
-- them from the manager ("Gerenciar romaneio...") and the trip goes to Trafegus right after.
-- Trafegus's fake is palun-fake-services' (127.0.0.1:8139); the API's user and password, and the
-- application code (setting Monitoramento/AppTrafegus), are not part of the demo.
INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, nome_fantasia, ramo_atividade, cgc, inscricao_estadual, endereco, numero,
  bairro, cidade, uf, cep, telefone, email, codigo_ibge_cidade)
VALUES (42, 'Frigovale Logística de Dourados Ltda', 'Frigovale Dourados', 'Distribuição de carnes', '42333444000199', '283990417',
  'Rodovia BR-163, km 268', 'S/N', 'Distrito Industrial', 'Dourados', 'MS', '79849899', '6734117700', 'fiscal.dourados@frigovale.com.br',
  5003702);
INSERT INTO palun_ven.parametros (codigo_empresa, fluxo_entrada, utiliza_nfe, identificacao_ambiente_nfe, tipo_emissor,
  ativar_integracao_multi_cte, versao_xml_nfe, utiliza_monitoramento_viagem, layout_integracao, id_api_carga_trafegus, codigo_pgr_padrao)
VALUES (42, 'NO', 1, 2, 1, 0, '4.00', 1, 'T', 39001, 42);
INSERT INTO palun_nfe.parametros (codigo_empresa, xml_usuario, xml_host, xml_porta, xml_grupo, edoc_delimitador,
  edoc_motivos_contingencia, identificacao_ambiente_nfe, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, ativa_controle_epec)
VALUES (42, 'compras', '127.0.0.1', 8095, 'matriz', '|', 'SEFAZ fora do ar; Problemas técnicos no emissor', 2, '127.0.0.1', 8095,
  'matriz', 'fiscal', 0);

-- The list moves to the new company; its stops by loading order, its invoices leave Mato Grosso do Sul.
UPDATE palun_ven.romaneio SET codigo_empresa = 42 WHERE sequencial_romaneio = 39500;
UPDATE palun_ven.pedido SET codigo_empresa = 42, ordem_carregamento = sequencial_pedido - 39510 WHERE sequencial_romaneio = 39500;
UPDATE palun_mat.nota_saida SET codigo_empresa = 42, uf = 'MS', uf_dest = 'MS', id_nota_fiscal = sequencial_nota_saida + 2680
 WHERE sequencial_romaneio = 39500;
UPDATE palun_mat.nota_saida SET uf_dest = 'SP' WHERE sequencial_nota_saida = 39522;
UPDATE palun_fin.cliente SET id_cidade = 5002704 WHERE cgc = '84512376000175';
UPDATE palun_fin.cliente SET id_cidade = 3541406 WHERE cgc = '73456128000138';

-- Its two NF-e, typed and not yet sent.
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
SELECT ns.id_nota_fiscal, 42, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', ns.sequencial_nota_saida - 35320, c.id_entidade,
       c.razao_social, TRUNC(SYSDATE), TRUNC(SYSDATE), ns.valor_total, 'V'
  FROM palun_mat.nota_saida ns JOIN palun_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente
 WHERE ns.sequencial_romaneio = 39500;
UPDATE palun_nfe.nota_fiscal SET uf = 50, natureza_operacao = 'Venda de mercadoria adquirida', finalidade_emissao = 1,
  codigo_municipio_emit = 5003702, crt_emit = 3, data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T08:00:00-04:00',
  data_hora_saida_entrada = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T09:30:00-04:00', tipo_dest = 'J', indicador_ie_dest = 9,
  codigo_pais_dest = 1058, pais_dest = 'BRASIL', modalidade_frete = 0, quantidade_volumes = 1, especie_volumes = 'CAIXAS',
  sequencial_transportadora = (SELECT t.sequencial_transportadora FROM palun_ven.transportadora t WHERE t.cgc = '07613255000179'),
  placa = 'HRT4B21', uf_placa = 'MS', peso_bruto = 0, peso_liquido = 0, base_calculo_icms = 0, valor_icms = 0, total_produtos = valor_total,
  tipo_pagamento_sefaz = '15'
 WHERE id_nota_fiscal IN (42201, 42202);
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '84512376000175', logradouro_dest = 'Rua 14 de Julho', numero_dest = '2100',
  bairro_dest = 'Centro', codigo_municipio_dest = 5002704, municipio_dest = 'Campo Grande', uf_dest = 'MS', cep_dest = '79002000',
  chave_acesso = '50261242333444000199550010000042011000042010'
 WHERE id_nota_fiscal = 42201;
UPDATE palun_nfe.nota_fiscal SET cnpj_cpf_dest = '73456128000138', logradouro_dest = 'Rua Tenente Nicolau Maffei', numero_dest = '900',
  bairro_dest = 'Centro', codigo_municipio_dest = 3541406, municipio_dest = 'Presidente Prudente', uf_dest = 'SP', cep_dest = '19010040',
  chave_acesso = '50261242333444000199550010000042021000042025'
 WHERE id_nota_fiscal = 42202;
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
SELECT nf.id_nota_fiscal * 10 + 1, nf.id_nota_fiscal, '201', 1, 'Cortes bovinos resfriados', '02013000',
       CASE WHEN nf.uf_dest = 'MS' THEN 5102 ELSE 6102 END, 'KG', 'KG', 1, nf.valor_total, nf.valor_total, '041', 0, 3, 0, 0, 0, 0,
       '53', '07', 0, 0, 0, '07', 0, 0, 0
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (42201, 42202);
