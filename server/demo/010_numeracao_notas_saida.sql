-- The last output invoice number of each company, where the numbering forms take the next one.
INSERT INTO palun_mat.nota_saida_sequencia (codigo_empresa, sequencia_nota) VALUES (1, 4520);
INSERT INTO palun_mat.nota_saida_sequencia (codigo_empresa, sequencia_nota) VALUES (2, 1180);
