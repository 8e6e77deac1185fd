-- Service invoices (NFS-e): company 1's freezing service for Supermercados Bom Preço, in typing with
-- one title; and a Birigui company of the group whose cold-storage service to the same client is
-- paid in two titles. At the end, the cargo insurer of the company's own CT-e.
UPDATE palun_fis.empresa SET inscricao_municipal = '4410291', email_financeiro = 'financeiro@frigovale.com.br' WHERE codigo_empresa = 1;
UPDATE palun_ven.parametros SET serie_nfse = '1' WHERE codigo_empresa = 1;
UPDATE palun_fin.cliente SET endereco_cobranca = 'Caixa Postal 118, Presidente Prudente - SP' WHERE cgc = '73456128000138';
UPDATE palun_ven.entidade SET inscricao_municipal = '7781230', endereco = 'Rua Tenente Nicolau Maffei', numero = '900',
  bairro = 'Centro', cep = '19010040', cidade = 'Presidente Prudente', uf = 'SP', fone = '1832224400'
 WHERE cpf_cnpj = '73456128000138';

INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, nome_fantasia, ramo_atividade, cgc, inscricao_estadual, endereco, numero,
  bairro, cidade, uf, cep, telefone, email, codigo_ibge_cidade, inscricao_municipal, email_financeiro)
VALUES (22001, 'Frigovale Armazéns Frigoríficos de Birigui Ltda', 'Frigovale Birigui', 'Armazenagem frigorificada', '22333444000181',
  '214567890118', 'Rua Roberto Clark', '1450', 'Jardim Morumbi', 'BIRIGUI', 'SP', '16201040', '1836441200',
  'fiscal.birigui@frigovale.com.br', 3506508, '30155', 'financeiro.birigui@frigovale.com.br');
INSERT INTO palun_ven.parametros (codigo_empresa, fluxo_entrada, utiliza_nfe, identificacao_ambiente_nfe, tipo_emissor,
  ativar_integracao_multi_cte, versao_xml_nfe, serie_nfse)
VALUES (22001, 'NO', 1, 2, 1, 0, '4.00', '2');
INSERT INTO palun_nfe.parametros (codigo_empresa, xml_usuario, xml_host, xml_porta, xml_grupo, edoc_delimitador,
  edoc_motivos_contingencia, identificacao_ambiente_nfe, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, ativa_controle_epec)
VALUES (22001, 'compras', '127.0.0.1', 8095, 'matriz', '|', 'Problemas técnicos no emissor', 2, '127.0.0.1', 8095, 'matriz', 'fiscal', 0);

-- The two invoices with the client as addressee.
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem,
  tipo_dest, cnpj_cpf_dest, inscricao_estadual_dest, logradouro_dest, numero_dest, bairro_dest, codigo_municipio_dest, municipio_dest,
  uf_dest, cep_dest, codigo_pais_dest, pais_dest, telefone_dest)
SELECT 22000 + n.i, CASE n.i WHEN 1 THEN 1 ELSE 22001 END, 1, 'D', 1, 'FISCAL', DATE '2026-12-14' + n.i, 1, 'NFSE',
       CASE n.i WHEN 1 THEN '1' ELSE '2' END, 310 + n.i, e.id_entidade, e.nome, DATE '2026-12-14' + n.i, DATE '2026-12-14' + n.i,
       CASE n.i WHEN 1 THEN 1234.56 ELSE 2500.01 END, 'S', 'J', e.cpf_cnpj, '562001234110', e.endereco, e.numero, e.bairro, 3541406,
       e.cidade, e.uf, e.cep, 1058, 'Brasil', e.fone
  FROM palun_ven.entidade e, (SELECT 1 i FROM dual UNION ALL SELECT 2 FROM dual) n
 WHERE e.cpf_cnpj = '73456128000138';
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, codigo_cliente, data_emissao,
  data_saida, situacao, id_nota_fiscal, valor_total, codigo_atividade_servico, observacoes_corpo)
SELECT nf.id_nota_fiscal, nf.codigo_empresa, nf.numero_documento, nf.especie, nf.serie, c.codigo_cliente, nf.data_emissao,
       nf.data_saida, 'A', nf.id_nota_fiscal, nf.valor_total, CASE nf.codigo_empresa WHEN 1 THEN '1101' ELSE '1102' END,
       'Serviço prestado nas câmaras frias ' || nf.codigo_empresa
  FROM palun_nfe.nota_fiscal nf, palun_fin.cliente c
 WHERE nf.id_nota_fiscal IN (22001, 22002) AND c.cgc = '73456128000138';

-- Company 1: one freezing service. The Birigui invoice: freezing and storage.
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, valor_unitario,
  total_item, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins, aliquota_cofins, valor_cofins)
VALUES (220011, 22001, 'S1', 'Congelamento de carcaças', 'UN', 1, 1234.56, 1234.56, '01', 1234.56, 0.65, 8.02, '01', 1234.56, 3, 37.04);
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, valor_unitario,
  total_item, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins, aliquota_cofins, valor_cofins)
VALUES (220021, 22002, 'S1', 'Congelamento de carcaças', 'UN', 2, 750.00, 1500.00, '01', 1500.00, 0.65, 9.75, '01', 1500.00, 3, 45.00);
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, valor_unitario,
  total_item, cst_pis, base_calculo_pis, aliquota_pis, valor_pis, cst_cofins, base_calculo_cofins, aliquota_cofins, valor_cofins)
VALUES (220022, 22002, 'S2', 'Armazenagem frigorificada', 'UN', 1, 1000.01, 1000.01, '01', 1000.01, 0.65, 6.50, '01', 1000.01, 3, 30.00);
INSERT INTO palun_mat.item_nota_servico (sequencial_item_nota_servico, sequencial_nota_saida, descricao, unidade, quantidade,
  id_item_nota, csll, irrf, inss, aliquota_issqn_nfe, codigo_natureza_operacao)
SELECT i.id_item_nota, i.id_nota_fiscal, i.descricao, i.unidade_medida, i.quantidade, i.id_item_nota, 1, 1.5, 0,
       CASE i.codigo_produto WHEN 'S1' THEN 2 ELSE 3 END, CASE i.codigo_produto WHEN 'S1' THEN 1 ELSE 2 END
  FROM palun_nfe.item_nota i WHERE i.id_nota_fiscal IN (22001, 22002);

-- Titles: one for company 1's invoice, two for the Birigui one (the second takes the cent).
INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor, data_emissao,
  data_vencimento, id_especie_cobranca)
SELECT 22000 + n.i, CASE n.i WHEN 1 THEN 1 ELSE 22001 END, c.codigo_cliente, CASE n.i WHEN 1 THEN '311/1' ELSE '312/' || (n.i - 1) END,
       CASE n.i WHEN 1 THEN 1234.56 WHEN 2 THEN 1250.00 ELSE 1250.01 END, DATE '2026-12-15',
       CASE n.i WHEN 3 THEN DATE '2027-02-15' ELSE DATE '2027-01-15' END, 12
  FROM palun_fin.cliente c, (SELECT 1 i FROM dual UNION ALL SELECT 2 FROM dual UNION ALL SELECT 3 FROM dual) n
 WHERE c.cgc = '73456128000138';
INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida)
SELECT t.sequencial_titulo_receber, CASE t.sequencial_titulo_receber WHEN 22001 THEN 22001 ELSE 22002 END
  FROM palun_fin.titulo_receber t WHERE t.sequencial_titulo_receber BETWEEN 22001 AND 22003;

-- The client's billing address for the service invoices' e-mail.
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT palun_ven.sq_entidade_email.NEXTVAL, e.id_entidade, 'FA', 'notas.servico@bompreco.com.br'
  FROM palun_ven.entidade e WHERE e.cpf_cnpj = '73456128000138';

-- The cargo insurer of the company's own CT-e, registering through its web service, and the
-- insurance row of the authorised CT-e 103 (id 9203) for which the company itself answers.
INSERT INTO palun_fis.seguradora (id_seguradora, nome, cnpj, utiliza_web_service, codigo_atm, usuario_web_service, senha_web_service)
VALUES (22001, 'Seguradora Paulista de Cargas S.A.', '33444555000181', 1, '65132', 'frigovale.atm', 'demo-atm-22001');
INSERT INTO palun_fis.cte_seguro (id_cte_seguro, id_cte, responsavel, nome_seguradora, numero_apolice, valor_carga, id_seguradora,
  responsavel_seguro)
VALUES (22001, 9203, 4, 'Seguradora Paulista de Cargas', '1200345', 198730.00, 22001, 4);
