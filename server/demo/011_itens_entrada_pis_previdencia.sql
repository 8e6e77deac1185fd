-- The PIS/COFINS rates of the credited situation and of the purchase CFOPs, the social-security
-- withholding of services (a tax type, the REINF classifications, a judicial process of the
-- company) and the relief adjustment code of the packaging category.
UPDATE palun_fis.situacao_tributaria_pis_cofins SET aliq_pis_nao_cumulativo = 1.65, aliq_cofins_nao_cumulativo = 7.6,
  aliq_pis_cumulativo = 0.65, aliq_cofins_cumulativo = 3 WHERE codigo_situacao_pis_cofins = '50';
INSERT INTO palun_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_empresa,
  observacao, aliquota) VALUES (1101, 3, 1, NULL, 'Crédito de PIS não cumulativo', 1.65);
INSERT INTO palun_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_empresa,
  observacao, aliquota) VALUES (1101, 4, 1, NULL, 'Crédito de COFINS não cumulativo', 7.6);
INSERT INTO palun_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_empresa,
  observacao, aliquota) VALUES (2101, 3, 1, NULL, 'Crédito de PIS não cumulativo', 1.65);
INSERT INTO palun_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_empresa,
  observacao, aliquota) VALUES (2101, 4, 1, NULL, 'Crédito de COFINS não cumulativo', 7.6);

INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, entrada, reinf_retencao_previdenciaria, reinf_aliquota_principal,
  reinf_aliquota_cprb, reinf_aliquota_15_anos, reinf_aliquota_20_anos, reinf_aliquota_25_anos)
VALUES (30, 'INSS retido (cessão de mão de obra)', 1, 1, 11, 3.5, 4, 3, 2);
INSERT INTO palun_fis.pais_tipo_imposto (id_pais, codigo_tipo_imposto) VALUES (1, 30);
INSERT INTO palun_fis.reinf_classificacao_servico (codigo, descricao) VALUES (100000001, 'Limpeza, conservação ou zeladoria');
INSERT INTO palun_fis.reinf_classificacao_servico (codigo, descricao) VALUES (100000002, 'Vigilância ou segurança');
INSERT INTO palun_fis.reinf_classificacao_servico (codigo, descricao) VALUES (100000003, 'Construção civil');
INSERT INTO palun_fis.reinf_classificacao_servico (codigo, descricao) VALUES (100000013, 'Carga e descarga');
INSERT INTO palun_fis.reinf_processo (id_reinf_processo, numero_processo, codigo_tipo_processo, codigo_empresa, inicio_validade)
VALUES (1, '50012342020403610000', 2, 1, TO_DATE('01/01/2024', 'DD/MM/YYYY'));
INSERT INTO palun_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo, codigo_suspensao,
  codigo_indicativo_suspensao, data_decisao) VALUES (1, 1, '1', '01', TO_DATE('15/03/2024', 'DD/MM/YYYY'));

INSERT INTO palun_mat.categoria_ajustes_efd (sequencial_categoria_entrada, uf, finalidade, codigo_ajuste)
VALUES (9, 'SP', 'ID', 'SP10090719');
