-- The model of the service invoices: company 1's service order takes it from its category.
INSERT INTO palun_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico, especie_padrao, serie_padrao)
VALUES (63001, 'NFSE', 'Nota Fiscal de Serviço Eletrônica', 1, 'NFSE', '1');
INSERT INTO palun_ven.categoria_pedido (sequencial_categoria_pedido, descricao, id_modelo_documento_efd)
VALUES (63002, 'PRESTAÇÃO DE SERVIÇOS', 63001);
INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, data_emissao, situacao, numero_pedido, sequencial_categoria_pedido)
VALUES (63003, 1, DATE '2026-12-15', 'A', 'SV-6303', 63002);
UPDATE palun_mat.nota_saida SET sequencial_pedido = 63003 WHERE id_nota_fiscal = 22001;
