-- What the item screen needs: units, fiscal classifications, warehouses and stock, the tax
-- situations and credit codes, the tax types, and an entry category whose taxes come from the
-- automatic entry-tax rules (in force from the start of 2026).
UPDATE palun_mat.natureza_operacao SET nome = descricao WHERE nome IS NULL;
UPDATE palun_mat.natureza_operacao SET operacao = 'E' WHERE operacao IS NULL;

INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('CAB', 'Cabeça');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('UN', 'Unidade');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('KG', 'Quilograma');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('GL', 'Galão');
INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('CX', 'Caixa com 50 unidades');
INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) VALUES (2, 'CX', 50);

INSERT INTO palun_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao) VALUES (1, '0102.29.90', 'Bovinos vivos');
INSERT INTO palun_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao) VALUES (2, '4819.10.00', 'Caixas de papel ondulado');
INSERT INTO palun_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao) VALUES (3, '3920.62.19', 'Filmes de poliéster');
INSERT INTO palun_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao) VALUES (4, '3402.20.00', 'Preparações para lavagem');
INSERT INTO palun_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao) VALUES (5, '2501.00.20', 'Sal a granel');
UPDATE palun_mat.material SET id_classificacao_fiscal = codigo_material, codigo_almoxarifado = 1;
UPDATE palun_mat.material SET codigo_almoxarifado = 2 WHERE codigo_material IN (2, 3);

INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) VALUES (1, 'Almoxarifado Central', 1, 1);
INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) VALUES (2, 'Almoxarifado de Embalagens', 1, 1);
INSERT INTO palun_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) VALUES (3, 'Almoxarifado Campo Grande', 2, 1);
INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo, quantidade, custo_medio) VALUES (1, 1, 1, 0, 0);
INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo, quantidade, custo_medio) VALUES (2, 2, 1, 1200, 2.35);
INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo, quantidade, custo_medio) VALUES (2, 1, 0, 0, 0);
INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo, quantidade, custo_medio) VALUES (3, 2, 1, 300, 18.4);
INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo, quantidade, custo_medio) VALUES (4, 1, 1, 40, 96.5);
INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo, quantidade, custo_medio) VALUES (5, 1, 1, 5000, 0.92);
INSERT INTO palun_mat.estoque (codigo_material, codigo_almoxarifado, ativo, quantidade, custo_medio) VALUES (5, 3, 1, 800, 0.95);
INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) VALUES (2, 1, 'EP-604020');
INSERT INTO palun_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) VALUES (3, 1, 'EP-FV300');

INSERT INTO palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao) VALUES ('000', 'Tributada integralmente', 1);
INSERT INTO palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao, codigo_tipo_reducao)
VALUES ('020', 'Com redução de base de cálculo', 1, 1);
INSERT INTO palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao) VALUES ('040', 'Isenta', 2);
INSERT INTO palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao, diferimento)
VALUES ('051', 'Diferimento', 3, 1);
INSERT INTO palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao) VALUES ('090', 'Outras', 3);
INSERT INTO palun_fis.situacao_tributaria_ipi (codigo_situacao_ipi, descricao, codigo_tipo_tributacao, operacao)
VALUES ('000', 'Entrada com recuperação de crédito', 1, 'E');
INSERT INTO palun_fis.situacao_tributaria_ipi (codigo_situacao_ipi, descricao, codigo_tipo_tributacao, operacao)
VALUES ('003', 'Entrada não tributada', 3, 'E');
INSERT INTO palun_fis.situacao_tributaria_ipi (codigo_situacao_ipi, descricao, codigo_tipo_tributacao, operacao)
VALUES ('049', 'Outras entradas', 3, 'E');
INSERT INTO palun_fis.situacao_tributaria_pis_cofins (codigo_situacao_pis_cofins, descricao, codigo_tipo_tributacao, incide_custo_medio)
VALUES ('50', 'Operação com direito a crédito', 1, 1);
INSERT INTO palun_fis.situacao_tributaria_pis_cofins (codigo_situacao_pis_cofins, descricao, codigo_tipo_tributacao)
VALUES ('70', 'Operação de aquisição sem direito a crédito', 2);
INSERT INTO palun_fis.situacao_tributaria_pis_cofins (codigo_situacao_pis_cofins, descricao, codigo_tipo_tributacao, permite_pessoa_fisica)
VALUES ('73', 'Operação de aquisição a alíquota zero', 2, 0);

INSERT INTO palun_fis.tipo_credito_pis_cofins (codigo_credito, descricao) VALUES (0, 'Sem crédito');
INSERT INTO palun_fis.tipo_credito_pis_cofins (codigo_credito, descricao) VALUES (101, 'Alíquota básica');
INSERT INTO palun_fis.base_credito_pis_cofins (codigo_credito, descricao) VALUES (0, 'Sem crédito');
INSERT INTO palun_fis.base_credito_pis_cofins (codigo_credito, descricao) VALUES (2, 'Aquisição de bens utilizados como insumo');
INSERT INTO palun_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito) SELECT codigo_natureza_operacao, 0 FROM palun_mat.natureza_operacao;
INSERT INTO palun_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito) VALUES (1101, 101);
INSERT INTO palun_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito) VALUES (2101, 101);
INSERT INTO palun_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito) SELECT codigo_natureza_operacao, 0 FROM palun_mat.natureza_operacao;
INSERT INTO palun_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito) VALUES (1101, 2);
INSERT INTO palun_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito) VALUES (2101, 2);

INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (1, 'ICMS');
INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (2, 'IPI');
INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (3, 'PIS');
INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (4, 'COFINS');
INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (11, 'ISS');
INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte, incluir_dirf) VALUES (20, 'IRRF retido', 1, 1);
INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte, tipo_aliquota_imp_retencao, aliquota_fixa_imp_retencao)
VALUES (21, 'INSS retido', 1, 'F', 11);
INSERT INTO palun_fis.tipo_imposto (codigo_tipo_imposto, descricao, base_calculo_cumulativa) VALUES (22, 'FUNRURAL', 1);
INSERT INTO palun_fis.pais_tipo_imposto (id_pais, codigo_tipo_imposto) SELECT 1, codigo_tipo_imposto FROM palun_fis.tipo_imposto;
INSERT INTO palun_fis.tipo_retencao_irrf (id_tipo_retencao_irrf, codigo_retencao, descricao) VALUES (1, '1708', 'Remuneração de serviços profissionais');
INSERT INTO palun_fis.tipo_imposto_ret_permitido (id_tipo_retencao_irrf, codigo_tipo_imposto) VALUES (1, 20);
INSERT INTO palun_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_empresa, observacao)
VALUES (1101, 1, 1, NULL, 'Crédito de ICMS conforme RICMS/SP, art. 59');

-- Packaging bought with automatic entry taxes.
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  livro_fiscal, contabilizar, credita_icms, credita_ipi)
VALUES (9, 'Compra de embalagens (impostos automáticos)', 3, 1, 1, 1, 1, 1);
UPDATE palun.config_palun SET inicio_imposto_entrada_auto = TO_DATE('01/01/2026', 'DD/MM/YYYY');
-- One rule per tax for every category and every supplier's state into the companies' states, and
-- more specific ones for the packaging category.
INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, uf_origem, uf_destino,
  codigo_natureza_operacao, codigo_situacao_tributaria, aliquota, credita_icms, usuario_criacao, data_criacao)
SELECT 1000 + c.sequencial_categoria_entrada * 10 + CASE u.uf WHEN 'SP' THEN 1 WHEN 'MG' THEN 2 ELSE 3 END,
       c.sequencial_categoria_entrada, u.uf, 'SP', CASE WHEN u.uf = 'SP' THEN 1101 ELSE 2101 END, '000',
       CASE WHEN u.uf = 'SP' THEN 18 ELSE 12 END, 1, 'PALUN', TO_DATE('02/01/2026', 'DD/MM/YYYY')
  FROM palun_mat.categoria_nota_entrada c, (SELECT DISTINCT uf FROM palun_mat.fornecedor) u
 WHERE c.ativa = 1;
INSERT INTO palun_fis.parametro_imp_ent_icms (id_parametro_imp_ent_icms, sequencial_categoria_entrada, uf_origem, uf_destino,
  id_classificacao_fiscal, codigo_natureza_operacao, codigo_situacao_tributaria, aliquota, aliquota_reducao, credita_icms,
  usuario_criacao, data_criacao)
VALUES (1, 9, 'SP', 'SP', 2, 1101, '020', 18, 33.33, 1, 'PALUN', TO_DATE('02/01/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, codigo_situacao_tributaria,
  aliquota, credita_ipi, usuario_criacao, data_criacao)
SELECT 1000 + sequencial_categoria_entrada, sequencial_categoria_entrada, '003', 0, 0, 'PALUN', TO_DATE('02/01/2026', 'DD/MM/YYYY')
  FROM palun_mat.categoria_nota_entrada WHERE ativa = 1;
INSERT INTO palun_fis.parametro_imp_ent_ipi (id_parametro_imp_ent_ipi, sequencial_categoria_entrada, id_classificacao_fiscal,
  codigo_situacao_tributaria, aliquota, credita_ipi, usuario_criacao, data_criacao)
VALUES (1, 9, 2, '000', 5, 1, 'PALUN', TO_DATE('02/01/2026', 'DD/MM/YYYY'));
INSERT INTO palun_fis.parametro_imp_ent_piscofins (id_parametro_imp_ent_piscofins, sequencial_categoria_entrada,
  codigo_base_credito, codigo_tipo_credito, codigo_situacao_tributaria, aliquota_pis, aliquota_cofins, credita_pis, credita_cofins,
  usuario_criacao, data_criacao)
SELECT 1000 + sequencial_categoria_entrada, sequencial_categoria_entrada, 0, 0, '70', 0, 0, 0, 0, 'PALUN',
       TO_DATE('02/01/2026', 'DD/MM/YYYY')
  FROM palun_mat.categoria_nota_entrada WHERE ativa = 1;
INSERT INTO palun_fis.parametro_imp_ent_piscofins (id_parametro_imp_ent_piscofins, sequencial_categoria_entrada,
  id_classificacao_fiscal, codigo_base_credito, codigo_tipo_credito, codigo_situacao_tributaria, aliquota_pis, aliquota_cofins,
  credita_pis, credita_cofins, usuario_criacao, data_criacao)
VALUES (1, 9, 2, 2, 101, '50', 1.65, 7.6, 1, 1, 'PALUN', TO_DATE('02/01/2026', 'DD/MM/YYYY'));
