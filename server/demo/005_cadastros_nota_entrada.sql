-- What the purchase-invoice entry needs around the invoices: company parameters, entry
-- categories, clients, a carrier, cities and a rural property.
UPDATE palun.config_palun SET calculo_faturamento = 'PESO';

INSERT INTO palun_ven.parametros (codigo_empresa, fluxo_entrada, utiliza_nfe, identificacao_ambiente_nfe, tipo_emissor,
  ativar_integracao_multi_cte, versao_xml_nfe, serie_nfe_ent_produtor_rural, especie_nfe_ent_produtor_rural)
VALUES (1, 'NO', 1, 2, 1, 0, '4.00', '920', 'NFE');
INSERT INTO palun_ven.parametros (codigo_empresa, fluxo_entrada, utiliza_nfe, identificacao_ambiente_nfe, tipo_emissor,
  ativar_integracao_multi_cte, versao_xml_nfe, serie_nfe_ent_produtor_rural, especie_nfe_ent_produtor_rural)
VALUES (2, 'NO', 1, 2, 1, 0, '4.00', '920', 'NFE');
-- The emitting program's version the NF-e states (verProc).
UPDATE palun_ven.parametros SET versao_processo_emissao_nfe = 'Palun Compras 1.0' WHERE codigo_empresa IN (1, 2);
INSERT INTO palun_fin.parametros (codigo_empresa, altera_titulo_pagar, codigo_empresa_local_tit_pagar, utiliza_compensacao_financeira)
VALUES (1, 0, 1, 0);
INSERT INTO palun_fin.parametros (codigo_empresa, altera_titulo_pagar, codigo_empresa_local_tit_pagar, utiliza_compensacao_financeira)
VALUES (2, 0, 2, 0);
INSERT INTO palun_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento, permite_varias_ordens_compra, utiliza_console_divergencia)
VALUES (1, NULL, 1, 1);
INSERT INTO palun_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento, permite_varias_ordens_compra, utiliza_console_divergencia)
VALUES (2, NULL, 0, 0);

INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  livro_fiscal, contabilizar, exige_ordem_compra_animais, nfe_produtor_rural)
VALUES (1, 'Compra de bovinos para abate', 2, 1, 1, 1, 0, 0);
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  livro_fiscal, contabilizar, obrigatorio_ordem_compra)
VALUES (2, 'Compra de embalagens', 3, 1, 1, 1, 1);
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  livro_fiscal, contabilizar)
VALUES (3, 'Material de uso e consumo', 3, 1, 1, 1);
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  frete, livro_fiscal, contabilizar, obrigatorio_titulo_pagar)
VALUES (4, 'Frete sobre compras', 4, 0, 1, 1, 1, 1);
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  devolucao, imprime_nota_devolucao, livro_fiscal, contabilizar)
VALUES (5, 'Devolução de venda', 3, 1, 1, 1, 1, 1);
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  servicos, livro_fiscal, contabilizar)
VALUES (6, 'Energia elétrica', 5, 0, 1, 1, 1);
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, ativa)
VALUES (7, 'Compra de sucata (desativada)', 1, 0);
INSERT INTO palun_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, id_modelo_documento_efd, estoque,
  livro_fiscal, contabilizar, utiliza_permissao_usuario)
VALUES (8, 'Compra de insumos químicos', 3, 1, 1, 1, 1);
INSERT INTO palun_mat.categoria_entrada_usuario (sequencial_categoria_entrada, usuario) VALUES (8, 'COMPRAS');

INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (3541406, 3541406, 'Presidente Prudente', 'SP', 3541406);
INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (5002704, 5002704, 'Campo Grande', 'MS', 5002704);
INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (3529005, 3529005, 'Marília', 'SP', 3529005);
INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (3152501, 3152501, 'Pouso Alegre', 'MG', 3152501);
INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (3542404, 3542404, 'Regente Feijó', 'SP', 3542404);
INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (3504008, 3504008, 'Assis', 'SP', 3504008);
INSERT INTO palun_fin.cep (cep, codigo_cidade, logradouro) VALUES ('19570000', 3542404, 'Zona rural');
INSERT INTO palun_fin.cep (cep, codigo_cidade, logradouro) VALUES ('19067175', 3541406, 'Rodovia Raposo Tavares');

-- The producer of the demo suppliers sells from his farm.
INSERT INTO palun_pec.pecuarista (id_entidade, possui_cnpj, cpf_cnpj, cnpj) VALUES (4, 0, '12345678909', NULL);
INSERT INTO palun_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep, inscricao_estadual)
VALUES (palun_pec.seq_propriedade_rural.NEXTVAL, 4, 'Sítio Boa Esperança', '19570000', '591234567119');

-- A carrier (the search dialogs' tests count the demo suppliers, so the carrier is not one).
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Transportadora Pantanal Cargas Ltda', 'J', '07613255000179', 1);
INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, uf)
VALUES (palun_ven.seq_transportadora.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Transportadora Pantanal Cargas Ltda', '07613255000179', 'MS');

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Supermercados Bom Preço Ltda', 'J', '73456128000138', 1);
INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, cidade, uf)
VALUES (palun_fin.seq_cliente.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Supermercados Bom Preço Ltda', 'Bom Preço',
  '73456128000138', 'Rua Tenente Nicolau Maffei, 900', 'Presidente Prudente', 'SP');
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (palun_ven.seq_entidade.NEXTVAL, 'Casa de Carnes Pantaneira Ltda', 'J', '84512376000175', 1);
INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, cidade, uf)
VALUES (palun_fin.seq_cliente.NEXTVAL, palun_ven.seq_entidade.CURRVAL, 'Casa de Carnes Pantaneira Ltda', 'Pantaneira',
  '84512376000175', 'Rua 14 de Julho, 2100', 'Campo Grande', 'MS');

INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (10, 'Abate', 1);
INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (20, 'Desossa', 1);
INSERT INTO palun_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (30, 'Expedição', 1);
