-- Invoices every printed form can show whole: the packaging supplier, who also buys the plant's
-- by-products and returns some, with its address; a carrier with its address and truck; a rural
-- property a customer's note can be addressed to; a sales return of the second company and a
-- packaging purchase of the first, each with items of several material types, weights, volumes
-- and notes. The items' keys stand far above those the sequence hands out.
UPDATE palun_ven.entidade SET endereco = 'Rua das Indústrias', numero = '820', bairro = 'Distrito Industrial', cep = '17512000',
  cidade = 'Marília', uf = 'SP', fone = '(14) 3433-8200', rg_inscricao = '438.120.775.110'
WHERE id_entidade = (SELECT id_entidade FROM palun_mat.fornecedor WHERE cgc = '20304050000170');

INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, bairro, cidade, uf,
  cep, fone, inscricao_estadual, tipo_pessoa)
SELECT palun_fin.seq_cliente.NEXTVAL, f.id_entidade, f.razao_social, f.nome_fantasia, f.cgc, 'Rua das Indústrias', '820',
  'Distrito Industrial', 'Marília', 'SP', '17512000', '(14) 3433-8200', '438.120.775.110', 'J'
FROM palun_mat.fornecedor f WHERE f.cgc = '20304050000170';

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, endereco, numero, bairro, cep, cidade, uf, fone,
  rg_inscricao)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Expresso Paranapanema Transportes Ltda', 'J', '48215937000100', 1, 'Avenida Brasil', '3150',
  'Jardim Bongiovani', '19050000', 'Presidente Prudente', 'SP', '(18) 3903-4400', '562.338.901.114');
INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, uf, inscricao_estadual, endereco,
  numero, bairro, cidade, placa_veiculo, uf_placa)
VALUES (palun_ven.seq_transportadora.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Expresso Paranapanema Transportes Ltda',
  '48215937000100', 'SP', '562.338.901.114', 'Avenida Brasil', '3150', 'Jardim Bongiovani', 'Presidente Prudente', 'FRG4B27',
  'SP');

INSERT INTO palun_coop.propriedade_rural (id_propriedade_rural, descricao, endereco, bairro, inscricao_estadual, inscricao_produtor,
  cnpj, cidade, cep, uf)
VALUES (1, 'Fazenda Estrela do Oeste', 'Estrada Vicinal MRL-020, km 7', 'Zona Rural', '438.556.120.119', '438.556.120.119',
  '20304050000170', 'Marília', '17500000', 'SP');

-- What the customer returns: the plant's own product, and the carrier's service that brought the
-- boxes back.
INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)
VALUES (901, 'Costela bovina resfriada', 'P', 'KG');
INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)
VALUES (902, 'Frete de retorno de caixas', 'S', 'UN');

-- The second company's sales return, under the customer's own number (the returns the first
-- company numbers itself go on from their own), and the first company's packaging purchase.
INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, data_emissao,
  data_entrada, situacao, origem, senha, conferida, importada, codigo_fornecedor, codigo_cliente, sequencial_transportadora,
  sequencial_categoria_entrada, id_modelo_documento_efd, valor_total, total_produtos, descontos, frete, despesas_acessorias,
  valor_ipi, substituicao_icms, valor_servico, codigo_indice, tipo_frete, peso_bruto, peso_liquido, especie_volumes,
  placa_veiculo, observacoes)
SELECT palun_mat.sq_nota_entrada.NEXTVAL, n.empresa, n.numero, '1', 'NFE', TRUNC(SYSDATE) - n.dias, TRUNC(SYSDATE) - n.dias + 1, 'A',
  'M', palun_mat.sq_senha_nota.NEXTVAL, 'N', 0, f.codigo_fornecedor,
  CASE WHEN n.categoria = 5 THEN c.codigo_cliente END, t.sequencial_transportadora, n.categoria, 3,
  n.total, n.produtos, 0, n.frete, 0, 0, 0, 0, 1, 'C', n.bruto, n.liquido, n.volumes, 'FRG4B27', n.observacoes
FROM palun_mat.fornecedor f, palun_fin.cliente c, palun_ven.transportadora t,
  (SELECT 2 empresa, 3105 numero, 4 dias, 5 categoria, 5605.50 total, 5555.50 produtos, 50.00 frete, 612.400 bruto,
     598.000 liquido, 'CAIXAS' volumes,
     'Devolução parcial do pedido 7781: costela fora da temperatura, caixas avariadas no transporte e filme fora da especificação. Retorno pela doca 2.' observacoes
   FROM DUAL
   UNION ALL SELECT 1, 1466, 2, 2, 3342.00, 3262.00, 80.00, 1080.000, 1052.500, 'FARDOS',
     'Pedido 9120 da unidade de Presidente Prudente. Entrega agendada; descarga pela doca 1 com conferência por amostragem.'
   FROM DUAL) n
WHERE f.cgc = '20304050000170' AND c.cgc = f.cgc AND t.cgc = '48215937000100';

-- The return comes from another state; the purchase from the plant's own.
INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade_und,
  unidade_entrada, valor_unitario, valor_unitario_item, valor_total, icms, codigo_situacao_tributaria, codigo_natureza_operacao,
  base_calculo_icms, valor_icms_nfe, valor_ipi_nfe)
SELECT i.seq, n.sequencial_nota_entrada, i.material, i.quantidade, i.unidade, i.unitario, i.unitario,
  i.total, i.icms, i.cst, i.cfop, i.total, ROUND(i.total * i.icms / 100, 2), 0
FROM palun_mat.nota_entrada n,
  (SELECT 2 empresa, 3105 numero, 990001 seq, 2 material, 300 quantidade, 'UN' unidade, 4.50 unitario, 1350.00 total, 18 icms,
     '000' cst, 2101 cfop FROM DUAL
   UNION ALL SELECT 2, 3105, 990002, 3, 35.5, 'KG', 22.00, 781.00, 18, '000', 2101 FROM DUAL
   UNION ALL SELECT 2, 3105, 990003, 5, 250, 'KG', 0.90, 225.00, 12, '020', 2101 FROM DUAL
   UNION ALL SELECT 2, 3105, 990004, 4, 1, 'GL', 61.50, 61.50, 18, '000', 2101 FROM DUAL
   UNION ALL SELECT 2, 3105, 990005, 901, 120, 'KG', 24.90, 2988.00, 12, '000', 2101 FROM DUAL
   UNION ALL SELECT 2, 3105, 990006, 902, 1, 'UN', 150.00, 150.00, 0, '090', 2101 FROM DUAL
   UNION ALL SELECT 1, 1466, 990011, 2, 500, 'UN', 4.40, 2200.00, 12, '000', 1101 FROM DUAL
   UNION ALL SELECT 1, 1466, 990012, 3, 45, 'KG', 21.60, 972.00, 12, '000', 1101 FROM DUAL
   UNION ALL SELECT 1, 1466, 990013, 5, 100, 'KG', 0.90, 90.00, 12, '020', 1101 FROM DUAL) i
WHERE n.codigo_empresa = i.empresa AND n.nota_entrada = i.numero AND n.placa_veiculo = 'FRG4B27';
