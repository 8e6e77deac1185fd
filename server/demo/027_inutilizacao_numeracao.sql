-- The first company carries its own goods and issues its own CT-e: its entity is a carrier that
-- issues CT-e, so the CT-e voiding opens with it as the issuer.
UPDATE palun_ven.entidade SET codigo_entidade = 9101 WHERE id_entidade = 9101 AND codigo_entidade IS NULL;
INSERT INTO palun_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, uf, gerar_conhecimento_transporte)
VALUES (27001, 9101, 'Frigorífico Vale do Paranapanema Ltda', '11222333000181', 'SP', 1);
-- The first company's NFS-e are issued in series 900.
UPDATE palun_ven.parametros SET serie_nfse = '900' WHERE codigo_empresa = 1;
