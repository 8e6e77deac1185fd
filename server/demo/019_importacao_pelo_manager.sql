-- What the road of the demo still lacked: the suppliers' NF-e are fetched from the document
-- manager with its one log-in of the demo (the import by key takes the same user as the manager's
-- other calls; the password is the installation's setting EDoc/Senha); every material may be
-- bought in its own unit, as an imported document names it; and the packaging category gives its
-- titles the species the buyer may use.
UPDATE palun_nfe.parametros SET xml_usuario = edoc_usuario WHERE codigo_empresa = 1;
INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao)
SELECT m.codigo_material, m.codigo_unidade_medida, 1 FROM palun_mat.material m
WHERE m.codigo_unidade_medida IS NOT NULL AND NOT EXISTS (SELECT 1 FROM palun_mat.conversao_unidade c
  WHERE c.codigo_material = m.codigo_material AND c.codigo_unidade_medida = m.codigo_unidade_medida);
UPDATE palun_mat.categoria_nota_entrada SET codigo_especie_titulo = 'DUP' WHERE sequencial_categoria_entrada = 9;
-- The list's print button prints the current invoice in a customer's form, shown first in the
-- preview.
UPDATE palun.config_palun SET imprime_nota_entrada = 'ex_imprime_nota_entrada_brastuno';
