-- A company of the group that issues no NF-e: its sales go on the pre-printed form of the stored
-- layout "NF MODELO 1" (category 26001). Its loading list 63001 holds two invoices in typing, so
-- that its clerk prints them from "Gerenciar romaneio..." and cancels them, whole or the form only.
INSERT INTO palun_fis.empresa (codigo_empresa, razao_social, nome_fantasia, ramo_atividade, cgc, inscricao_estadual, endereco, numero,
  bairro, cidade, uf, cep, telefone, email, codigo_ibge_cidade)
VALUES (63, 'Frigovale Comércio de Carnes de Assis Ltda', 'Frigovale Assis', 'Distribuição de carnes', '63444555000142', '190634770110',
  'Avenida Rui Barbosa', '1200', 'Centro', 'Assis', 'SP', '19800000', '1833221200', 'fiscal.assis@frigovale.com.br',
  3504008);
INSERT INTO palun_ven.parametros (codigo_empresa, fluxo_entrada, utiliza_nfe, identificacao_ambiente_nfe, tipo_emissor,
  ativar_integracao_multi_cte, versao_xml_nfe)
VALUES (63, 'NO', 0, 2, 1, 0, '4.00');

INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, expedido) VALUES (63001, 63, TRUNC(SYSDATE), 1);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, numero_pedido, reentrega,
  sequencial_categoria_pedido)
VALUES (63011, 63, 63001, TRUNC(SYSDATE), 'A', 'MA-6311', 0, 26001);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, data_emissao, situacao, numero_pedido, reentrega,
  sequencial_categoria_pedido)
VALUES (63012, 63, 63001, TRUNC(SYSDATE), 'A', 'MA-6312', 0, 26001);

INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, cnpj_cpf_dest, logradouro_dest, municipio_dest, uf_dest,
  data_emissao, data_saida, total_produtos, valor_total, categoria, origem)
VALUES (63101, 63, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NF', '1', 6301, 4, 'José Aparecido Ferreira', '12345678909',
  'Rua Sete de Setembro, 410', 'Marília', 'SP', TRUNC(SYSDATE), TRUNC(SYSDATE), 860.00, 860.00, 26001, 'F');
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, cnpj_cpf_dest, logradouro_dest, municipio_dest, uf_dest,
  data_emissao, data_saida, total_produtos, valor_total, categoria, origem)
VALUES (63102, 63, 1, 'D', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NF', '1', 6302, 4, 'José Aparecido Ferreira', '12345678909',
  'Rua Sete de Setembro, 410', 'Marília', 'SP', TRUNC(SYSDATE), TRUNC(SYSDATE), 430.00, 430.00, 26001, 'F');
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, peso, valor_unitario,
  total_item, aliquota_icms)
VALUES (631011, 63101, '901', 'Costela bovina resfriada', 'KG', 40, 40, 21.50, 860.00, 10);
INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, peso, valor_unitario,
  total_item, aliquota_icms)
VALUES (631021, 63102, '905', 'Sebo bovino', 'KG', 86, 86, 5.00, 430.00, 5);
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, data_emissao,
  id_nota_fiscal, sequencial_romaneio, valor_total)
VALUES (63201, 63, 6301, 'NF', '1', 63011, TRUNC(SYSDATE), 63101, 63001, 860.00);
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, sequencial_pedido, data_emissao,
  id_nota_fiscal, sequencial_romaneio, valor_total)
VALUES (63202, 63, 6302, 'NF', '1', 63012, TRUNC(SYSDATE), 63102, 63001, 430.00);
