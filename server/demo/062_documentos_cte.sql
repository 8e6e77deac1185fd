-- The documents of the carrier's CT-e 9001 on its subcontracted trip: the first company's service
-- contract (model 2) and the payer's declaration (model 3), both filled from the CT-e of key 17
-- (the contract also lists the CT-e's notes, a detail of its master query); a fuel order on the
-- trip; the trips' issuer, vehicle and drivers; the CT-e's vehicles, dispatcher, receiver and cargo.
UPDATE palun.modelo_documento_query SET comando_sql = 'SELECT C.ID_CTE, C.NUMERO_DOCUMENTO, C.SERIE, TO_CHAR(C.DATA_EMISSAO, ''DD/MM/YYYY'') DATA_EMISSAO,
       TO_CHAR(C.VALOR_PRESTACAO_SERVICO_TOTAL, ''FM999G990D00'') VALOR, R.NOME REMETENTE, E.RAZAO_SOCIAL EMPRESA
  FROM PALUN_FIS.CTE C
  JOIN PALUN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN PALUN_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE
 WHERE C.ID_CTE IN (SELECT NUMERO FROM PALUN.CLAUSULA_IN WHERE CHAVE = 17)'
 WHERE id_modelo_documento_query IN (21, 31);
DELETE FROM palun.modelo_documento_parametro WHERE id_modelo_documento_parametro IN (21, 31);
INSERT INTO palun.modelo_documento_query (id_modelo_documento_query, id_modelo_documento, nome, comando_sql, id_query_master, pesquisa)
VALUES (22, 2, 'NotasCte', 'SELECT D.NUMERO, D.SERIE FROM PALUN_FIS.CTE_DOCUMENTO D WHERE D.ID_CTE = :ID_CTE ORDER BY D.NUMERO', 21, 0);
UPDATE palun_ven.parametros SET id_modelo_documento_contrato = 2 WHERE codigo_empresa = 1;
INSERT INTO palun_ven.documentos_transportadora (id_documentos_transportadora, codigo_empresa, id_entidade, id_modelo_documento)
SELECT 62001, 1, remetente_id_entidade, 3 FROM palun_fis.cte WHERE id_cte = 9001;

-- The fleet: the refrigerated truck of trip 9301 and the tractor and trailer of trip 26011; the
-- drivers are employees with their licences.
INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, descricao, cidade_placa, uf_placa)
VALUES (62001, 'FRG4C21', 'Carreta frigorífica Randon', 'Presidente Prudente', 'SP');
INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, descricao, cidade_placa, uf_placa)
VALUES (62002, 'FRG4B27', 'Cavalo mecânico Scania R450', 'Marília', 'SP');
INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, descricao, cidade_placa, uf_placa)
VALUES (62003, 'FRG4B28', 'Semirreboque baú Librelato', 'Marília', 'SP');
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, rg_inscricao, fone, cidade, uf)
VALUES (62001, 'Carlos Eduardo Ramos', 'F', '39053344705', 1, '284561237', '14997651234', 'Marília', 'SP');
UPDATE palun_ven.entidade SET rg_inscricao = '195432876', fone = '18996541122', cidade = 'Presidente Prudente', uf = 'SP'
 WHERE id_entidade = 31001;
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade, numero_cnh, validade_cnh, numero_pis)
VALUES (62001, 'José Aparecido dos Santos', 31001, '04512378997', TO_DATE('30/06/2028', 'DD/MM/YYYY'), '12045678905');
INSERT INTO palun_rh.funcionario (codigo_funcionario, nome, id_entidade, numero_cnh, validade_cnh, numero_pis)
VALUES (62002, 'Carlos Eduardo Ramos', 62001, '07834512904', TO_DATE('15/03/2029', 'DD/MM/YYYY'), '13098765436');
UPDATE palun_fis.cte_viagem SET id_emitente = 9101, codigo_veiculo = 62001 WHERE id_cte_viagem = 9301;
UPDATE palun_fis.cte_viagem SET id_emitente = 9101, codigo_veiculo = 62002 WHERE id_cte_viagem = 26011;
INSERT INTO palun_fis.cte_viagem_motorista (id_cte_viagem_motorista, id_cte_viagem, codigo_funcionario) VALUES (62001, 9301, 62001);
INSERT INTO palun_fis.cte_viagem_motorista (id_cte_viagem_motorista, id_cte_viagem, codigo_funcionario) VALUES (62002, 26011, 62002);
INSERT INTO palun_fis.cte_viagem_motorista (id_cte_viagem_motorista, id_cte_viagem, codigo_funcionario) VALUES (62003, 26011, 62001);

-- CT-e 9001: its two vehicles, dispatched by the sender's warehouse and received by the
-- supermarket's, 12 t of chilled beef, and a fuel order of 200 litres at the farm's pump.
INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, codigo_equipamento, placa_veiculo, uf)
VALUES (62001, 9001, '62002', 'FRG4B27', 'SP');
INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, codigo_equipamento, placa_veiculo, uf)
VALUES (62002, 9001, '62003', 'FRG4B28', 'SP');
UPDATE palun_fis.cte SET emitente_id_entidade = 9101, expedidor_id_entidade = 9101, recebedor_id_entidade = 9102, id_categoria_cte = 1,
  produto_predominante = 'CARNE BOVINA RESFRIADA', valor_total_carga = 98500.00
 WHERE id_cte = 9001;
INSERT INTO palun_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida, quantidade)
VALUES (62001, 9001, '01', 'PESO BRUTO', 12000);
INSERT INTO palun_fis.cte_viagem_abastecimento (id_cte_viagem_abastecimento, codigo_ordem_abastecimento, id_cte_viagem,
  codigo_fornecedor, quantidade, completar_tanque, id_entidade_gerente)
SELECT 62001, 62001, 26011, codigo_fornecedor, 200, 0, 31002 FROM palun_mat.fornecedor WHERE cgc = '31827364000173';
