-- The documents the typing sale of the shipping-file demo (note 23201) refers to: the cattle
-- purchase of note 9001 as the exit note's document, a fiscal-printer receipt and the authorised
-- point-of-sale coupon it replaces; the DUN-14 of a boxed product.
INSERT INTO palun_mat.nota_saida_documentos (id_nota_saida_documentos, sequencial_nota_saida, chave_acesso)
SELECT 63001, 23301, nf.chave_acesso FROM palun_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = 9001;
INSERT INTO palun_nfe.nota_fiscal_ecf (id_nota_fiscal_ecf, id_nota_fiscal, modelo, numero_ecf, numero_coo)
VALUES (63001, 23201, '2D', 1, 4521);
INSERT INTO palun_nfe.nota_fiscal_cupom (id_nota_fiscal, id_cupom) VALUES (23201, 28004);

INSERT INTO palun_ven.produto_codigo_barras (sequencial_produto, codigo_empresa, padrao, codigo)
SELECT p.sequencial_produto, 1, '14', '17891000000011' FROM palun_ven.produto p WHERE p.sequencial_produto = 7101;
