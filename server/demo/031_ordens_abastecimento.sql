-- The fuel orders of the refrigerated trip of CT-e 101 (trip 9301, truck FRG4C21): its driver, the
-- fleet manager who signs and three orders still to be used (150 litres, a full tank and 80 litres)
-- at the pump of the Santa Luzia farm, a demo supplier on the trip's road, for the trip's fuel report.
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (31001, 'José Aparecido dos Santos', 'F', '52998224725', 1);
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (31002, 'Marcos Vinícius Pereira', 'F', '11144477735', 1);
UPDATE palun_fis.cte_viagem SET id_entidade_motorista = 31001 WHERE id_cte_viagem = 9301;
INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, id_cte_viagem,
  codigo_fornecedor, quantidade, completar_tanque, id_entidade_gerente)
SELECT 31001, 31001, 9301, codigo_fornecedor, 150, 0, 31002 FROM palun_mat.fornecedor WHERE cgc = '31827364000173';
INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, id_cte_viagem,
  codigo_fornecedor, quantidade, completar_tanque, id_entidade_gerente)
SELECT 31002, 31002, 9301, codigo_fornecedor, NULL, 1, 31002 FROM palun_mat.fornecedor WHERE cgc = '31827364000173';
INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, id_cte_viagem,
  codigo_fornecedor, quantidade, completar_tanque, id_entidade_gerente)
SELECT 31003, 31003, 9301, codigo_fornecedor, 80, 0, 31002 FROM palun_mat.fornecedor WHERE cgc = '31827364000173';
