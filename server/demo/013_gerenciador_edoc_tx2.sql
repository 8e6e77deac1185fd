-- What the manager's notes of the first company need for their TX2 text: the emitter's city and
-- regime, the producer who sells to it, the carrier that fetched the cattle, two items, two
-- instalments and the billing addresses of both parties.
UPDATE palun_nfe.nota_fiscal SET uf = 35, natureza_operacao = 'Compra de gado para abate', finalidade_emissao = 1,
  codigo_municipio_emit = 3541406, crt_emit = 3, data_hora_emissao = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T08:00:00-03:00',
  data_hora_saida_entrada = TO_CHAR(data_emissao, 'YYYY-MM-DD') || 'T09:30:00-03:00',
  cnpj_cpf_dest = '27184455800', tipo_dest = 'F', indicador_ie_dest = 1, inscricao_estadual_dest = '562004187119',
  logradouro_dest = 'Sítio Boa Esperança, Estrada Vicinal PPT-140', numero_dest = 'KM 8', bairro_dest = 'Zona Rural',
  codigo_municipio_dest = 3541406, municipio_dest = 'Presidente Prudente', uf_dest = 'SP', cep_dest = '19099899',
  codigo_pais_dest = 1058, pais_dest = 'BRASIL', email_dest = 'jose.ferreira@sitioboaesperanca.com.br',
  sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora), modalidade_frete = 0,
  placa = 'BRA2E19', uf_placa = 'SP', quantidade_volumes = 1, especie_volumes = 'CABECAS', peso_bruto = 0, peso_liquido = 0,
  base_calculo_icms = 0, valor_icms = 0, total_produtos = valor_total, tipo_pagamento_sefaz = '15',
  inf_complementares = 'Gado bovino para abate. ICMS diferido nos termos do RICMS/SP.'
WHERE id_nota_fiscal IN (9001, 9002, 9003, 9004);
UPDATE palun_nfe.nota_fiscal SET chave_acesso = '35261211222333000181550010000016381000016388' WHERE id_nota_fiscal = 9002;

INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
SELECT nf.id_nota_fiscal * 10 + 1, nf.id_nota_fiscal, '1', 1, 'Boi gordo para abate', '01022990', 1101, 'CB', 'CB', 10,
  ROUND(nf.valor_total * 0.6 / 10, 2), nf.valor_total - ROUND(nf.valor_total * 0.4, 2), '051', 0, 3, 0, 12, 0, 100, '53', '73', 0, 0, 0,
  '73', 0, 0, 0
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (9001, 9002, 9003, 9004, 9005);
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, codigo_material, descricao, ncm, cfop, unidade_medida,
  unidade_tributavel, quantidade, valor_unitario, total_item, cst_icms, origem, modalidade_icms, base_calculo_icms, aliquota_icms,
  valor_icms, percentual_diferimento, cst_ipi, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins,
  aliquota_cofins, valor_cofins)
SELECT nf.id_nota_fiscal * 10 + 2, nf.id_nota_fiscal, '1', 1, 'Vaca gorda para abate', '01022990', 1101, 'CB', 'CB', 8,
  ROUND(nf.valor_total * 0.4 / 8, 2), ROUND(nf.valor_total * 0.4, 2), '051', 0, 3, 0, 12, 0, 100, '53', '73', 0, 0, 0,
  '73', 0, 0, 0
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (9001, 9002, 9003, 9004, 9005);

INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor)
SELECT nf.id_nota_fiscal * 10 + 1, nf.id_nota_fiscal, nf.numero_documento || '/1', nf.data_emissao + 15, ROUND(nf.valor_total / 2, 2)
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (9001, 9002, 9003, 9004, 9005);
INSERT INTO palun_nfe.fatura_nota (id_fatura_nota, id_nota_fiscal, numero_duplicata, data_vencimento, valor)
SELECT nf.id_nota_fiscal * 10 + 2, nf.id_nota_fiscal, nf.numero_documento || '/2', nf.data_emissao + 30, nf.valor_total - ROUND(nf.valor_total / 2, 2)
  FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal IN (9001, 9002, 9003, 9004, 9005);

INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (palun_ven.sq_entidade_email.NEXTVAL, 4, 'FA', 'jose.ferreira@sitioboaesperanca.com.br');
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT palun_ven.sq_entidade_email.NEXTVAL, t.id_entidade, 'FA', 'faturamento@pantanalcargas.com.br'
  FROM palun_ven.transportadora t WHERE t.sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora);

-- The authority's dates of the technical notes the NF-e text follows.
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.005', 1.00, '55', 'P', TO_DATE('2021-04-05', 'YYYY-MM-DD'));
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.005', 1.00, '55', 'H', TO_DATE('2021-03-01', 'YYYY-MM-DD'));
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.005', 1.20, '55', 'P', TO_DATE('2021-06-01', 'YYYY-MM-DD'));
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.005', 1.20, '55', 'H', TO_DATE('2021-05-03', 'YYYY-MM-DD'));
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.006', 1.00, '55', 'P', TO_DATE('2021-04-05', 'YYYY-MM-DD'));
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.006', 1.00, '55', 'H', TO_DATE('2021-03-01', 'YYYY-MM-DD'));
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.006', 1.10, '55', 'P', TO_DATE('2021-04-05', 'YYYY-MM-DD'));
INSERT INTO palun_pdv.nota_tecnica_vigencia VALUES ('2020.006', 1.10, '55', 'H', TO_DATE('2021-03-01', 'YYYY-MM-DD'));
