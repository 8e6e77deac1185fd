-- Materials bought by the plant, and the natures of operation of purchase entries.
INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, quebra_peso)
VALUES (palun_mat.seq_material.NEXTVAL, 'Bovino macho para abate', 'MP', 'CAB', 0.5);
INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)
VALUES (palun_mat.seq_material.NEXTVAL, 'Caixa de papelão ondulado 60x40x20', 'EM', 'UN');
INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)
VALUES (palun_mat.seq_material.NEXTVAL, 'Filme termoencolhível para vácuo 300 mm', 'EM', 'KG');
INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)
VALUES (palun_mat.seq_material.NEXTVAL, 'Detergente alcalino clorado 50 L', 'MC', 'GL');
INSERT INTO palun_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida)
VALUES (palun_mat.seq_material.NEXTVAL, 'Sal grosso para charque', 'MP', 'KG');

INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, cfop,
  operacao_st_dief, operacao_st_dief_sem)
VALUES ('DE', 1101, 'Compra para industrialização', '1101', '101', '102');
INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, cfop,
  operacao_st_dief, operacao_st_dief_sem)
VALUES ('FE', 2101, 'Compra para industrialização de outro estado', '2101', '201', '202');
INSERT INTO palun_mat.natureza_operacao (tipo_natureza, codigo_natureza_operacao, descricao, cfop,
  operacao_st_dief, operacao_st_dief_sem)
VALUES ('DE', 1556, 'Compra de material para uso e consumo', '1556', '155', '156');
