-- The species every company gives the payable titles of its imported invoices ("DUPLICATA"),
-- so that the titles an import makes are listed in "Títulos a pagar" by the users' species.
INSERT INTO palun_mat.parametro_materiais (codigo_empresa, sequencial_especie_default)
SELECT e.codigo_empresa, 1 FROM palun_fis.empresa e
 WHERE NOT EXISTS (SELECT 1 FROM palun_mat.parametro_materiais p WHERE p.codigo_empresa = e.codigo_empresa);
UPDATE palun_mat.parametro_materiais SET sequencial_especie_default = 1 WHERE sequencial_especie_default IS NULL;
