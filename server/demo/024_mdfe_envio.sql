-- What the three manifests of the first company carry besides their row, so that each builds its
-- whole TX2 text: the header's columns, the truck, the loading town, the unloading town of their
-- NF-e, the driver, the insurance with one registration and the freight paid in two instalments.
UPDATE palun_fis.mdfe
   SET tipo_ambiente = 2, tipo_transportador = 'ETC', modalidade_transporte = 1, processo_emissao = 0,
       processo_emissao_versao = '3.00', data_emissao = data_criacao, tipo_carga = 5,
       produto_predominante = 'Bovinos vivos para abate', cep_inicial = '19015-000', cep_final = '19015-000', rntrc = '45871236'
 WHERE codigo_empresa = 1 AND numero_mdfe IN (101, 102, 103);

UPDATE palun_fis.mdfe_documento SET municipio_descarregamento_id = 3541406
 WHERE id_mdfe IN (SELECT id_mdfe FROM palun_fis.mdfe WHERE codigo_empresa = 1 AND numero_mdfe IN (101, 102, 103));

INSERT INTO palun_fis.mdfe_veiculo (id_mdfe_veiculo, id_mdfe, ordem, codigo, placa, tara, capacidade_kg, capacidade_m3, tipo_rodado,
  tipo_carroceria, uf, outro_proprietario)
SELECT 24000 + m.numero_mdfe, m.id_mdfe, 1, 'CAV01', m.placa_veiculo, 9500, 23000, 80, '03', '02', 'SP', 0
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);

INSERT INTO palun_fis.mdfe_local_carregamento (id_mdfe_local_carregamento, id_mdfe, municipio_codigo, municipio_nome)
SELECT 24000 + m.numero_mdfe, m.id_mdfe, 3529005, 'Marília'
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);

INSERT INTO palun_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe, id_entidade, nome, cpf)
SELECT 24000 + m.numero_mdfe, m.id_mdfe, NULL, 'Antônio Carlos Ribeiro', '52998224725'
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);

INSERT INTO palun_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, cnpj_responsavel, nome_seguradora, cnpj_seguradora,
  numero_apolice)
SELECT 24000 + m.numero_mdfe, m.id_mdfe, 1, '11222333000181', 'Seguradora Pantanal', '33164021000100', 'AP-2026-0' || m.numero_mdfe
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);

INSERT INTO palun_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro, numero_averbacao)
SELECT 24100 + m.numero_mdfe, 24000 + m.numero_mdfe, '00' || m.numero_mdfe || '/26'
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);

-- The carrier is paid by the company in two instalments to its bank account.
INSERT INTO palun_fis.mdfe_pagamento_frete (id_mdfe_pagamento_frete, id_mdfe, id_responsavel_pagamento, valor_contrato, tipo_pagamento,
  codigo_banco, agencia, digito_agencia)
SELECT 24000 + m.numero_mdfe, m.id_mdfe, m.id_entidade_emitente, 3600, 1, '237', '0451', '7'
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);

INSERT INTO palun_fis.mdfe_componentes_pag_frete (id_mdfe_componentes_pag_frete, id_mdfe_pagamento_frete, id_tipo_componente_frete,
  valor_componente)
SELECT 24000 + m.numero_mdfe, 24000 + m.numero_mdfe, 99, 3600
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);

INSERT INTO palun_fis.mdfe_pagamento_prazo (id_mdfe_pagamento_prazo, id_mdfe_pagamento_frete, data_vencimento, valor_contrato)
SELECT 24200 + m.numero_mdfe, 24000 + m.numero_mdfe, TO_DATE('15/01/2027', 'DD/MM/YYYY'), 1800
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);
INSERT INTO palun_fis.mdfe_pagamento_prazo (id_mdfe_pagamento_prazo, id_mdfe_pagamento_frete, data_vencimento, valor_contrato)
SELECT 24300 + m.numero_mdfe, 24000 + m.numero_mdfe, TO_DATE('15/02/2027', 'DD/MM/YYYY'), 1800
  FROM palun_fis.mdfe m WHERE m.codigo_empresa = 1 AND m.numero_mdfe IN (101, 102, 103);
