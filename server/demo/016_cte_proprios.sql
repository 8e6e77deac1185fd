-- The first company's own CT-e: it carries its chilled beef from Presidente Prudente to a
-- supermarket in Campinas. One is closed and typed (two vehicles, one driver), one was sent
-- and waits for the authority, one is authorised; the typed one makes a trip of its own.
UPDATE palun_nfe.parametros SET versao_cte_modal = '4.00', cnpj_resp_tecnico = '11222333000181',
  nome_resp_tecnico = 'Equipe Fiscal Frigovale', email_resp_tecnico = 'fiscal@frigovale.com.br', fone_resp_tecnico = '1832221500'
WHERE codigo_empresa = 1;
UPDATE palun_fis.empresa SET codigo_ibge_cidade = 3541406, regime_tributario = 3 WHERE codigo_empresa = 1;
-- The carrier's contingency on paper (FS-DA) is allowed to the first company.
UPDATE palun_ven.parametros SET permite_contigencia_fsda = 1 WHERE codigo_empresa = 1;

INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, inscricao_estadual, endereco, numero, bairro,
  cep, cidade, uf, fone, fantasia, codigo_ibge_cidade, nao_contribuinte_icms)
VALUES (9101, 'Frigorífico Vale do Paranapanema Ltda', 'J', '11222333000181', 1, '562112937110', 'Rodovia Raposo Tavares, km 572',
  'S/N', 'Distrito Industrial', '19067175', 'Presidente Prudente', 'SP', '1832221500', 'Frigovale', 3541406, 0);
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa, inscricao_estadual, endereco, numero, bairro,
  cep, cidade, uf, fone, fantasia, codigo_ibge_cidade, nao_contribuinte_icms)
VALUES (9102, 'Supermercados Bom Preço Campinas Ltda', 'J', '48776655000182', 1, '244556677118', 'Avenida John Boyd Dunlop',
  '3900', 'Jardim Ipaussurama', '13060904', 'Campinas', 'SP', '1932458800', 'Bom Preço', 3509502, 0);
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (palun_ven.sq_entidade_email.NEXTVAL, 9102, 'FA', 'fiscal@bompreco-campinas.com.br');

INSERT INTO palun_fis.categoria_cte (id_categoria_cte, descricao, documento_emitido_fora_sistema)
VALUES (1, 'Transporte próprio de carne resfriada', 0);
INSERT INTO palun_fis.cte_viagem (id_cte_viagem, codigo_empresa, descricao, placa_veiculo, data_emissao)
VALUES (9301, 1, 'Prudente - Campinas, carreta frigorífica', 'FRG4C21', TRUNC(SYSDATE));

INSERT INTO palun_fis.cte (id_cte, codigo_empresa, especie, serie, numero_documento, data_emissao, chave_acesso, chave_acesso_dv,
  codigo_numerico, situacao, forma_emissao, tipo_cte, tipo_servico, versao_modal, cfop, cfop_descricao, tipo_ambiente, tomador_papel,
  emitente_id_entidade, remetente_id_entidade, destinatario_id_entidade, cidade_ini_cmun, cidade_ini_xmun, cidade_ini_uf,
  cidade_fim_cmun, cidade_fim_xmun, cidade_fim_uf, icms_cst, icms_base_calculo, icms_aliquota, icms_valor,
  valor_prestacao_servico_total, valor_prestacao_serv_receber, valor_total_carga, produto_predominante, mrodo_rntrc,
  observacoes_gerais, usuario_criacao, fechado, documento_manual, id_categoria_cte, id_cte_viagem)
VALUES (9201, 1, 'CTe', '1', 101, TRUNC(SYSDATE) + 8 / 24, '35261211222333000181570010000001011100001019', 9, 10000101, 'D', 1, 0, 0,
  '4.00', 5353, 'Prestação de serviço de transporte', 2, 3, 9101, 9101, 9102, 3541406, 'Presidente Prudente', 'SP', 3509502, 'Campinas',
  'SP', '00', 4850.00, 12.00, 582.00, 4850.00, 4850.00, 186420.50, 'CARNE BOVINA RESFRIADA', '12345678',
  'Carga refrigerada entre 0 e 4 graus.', 'COMPRAS', 1, 0, 1, 9301);
INSERT INTO palun_fis.cte_documento (id_cte_documento, id_cte, modelo_documento, nfe_chave_acesso)
VALUES (920101, 9201, 55, '35261211222333000181550010000045671000045671');
INSERT INTO palun_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida, quantidade)
VALUES (920101, 9201, '01', 'PESO BRUTO', 14820.5);
INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, codigo_equipamento, renavam, placa_veiculo, tara, capacidade_kg,
  capacidade_m3, tipo_propriedade_veiculo, tipo_rodado, tipo_carroceria, uf)
VALUES (920101, 9201, 'CV-07', '123456789', 'FRG4C21', 8200, 0, 0, 'P', '03', '00', 'SP');
INSERT INTO palun_fis.cte_veiculo (id_cte_veiculo, id_cte, codigo_equipamento, renavam, placa_veiculo, tara, capacidade_kg,
  capacidade_m3, tipo_propriedade_veiculo, tipo_rodado, tipo_carroceria, uf)
VALUES (920102, 9201, 'SR-12', '987654321', 'FRG7R88', 9100, 27000, 90, 'P', '00', '02', 'SP');
INSERT INTO palun_fis.cte_motorista (id_cte_motorista, id_cte, nome, cpf)
VALUES (920101, 9201, 'Carlos Henrique da Silva', '529.982.247-25');

INSERT INTO palun_fis.cte (id_cte, codigo_empresa, especie, serie, numero_documento, data_emissao, chave_acesso, chave_acesso_dv,
  codigo_numerico, situacao, forma_emissao, tipo_cte, tipo_servico, versao_modal, cfop, cfop_descricao, tipo_ambiente, tomador_papel,
  emitente_id_entidade, remetente_id_entidade, destinatario_id_entidade, cidade_ini_cmun, cidade_ini_xmun, cidade_ini_uf,
  cidade_fim_cmun, cidade_fim_xmun, cidade_fim_uf, icms_cst, icms_base_calculo, icms_aliquota, icms_valor,
  valor_prestacao_servico_total, valor_prestacao_serv_receber, valor_total_carga, produto_predominante, usuario_criacao,
  usuario_transmissao, fechado, documento_manual, id_categoria_cte)
VALUES (9202, 1, 'CTe', '1', 102, TRUNC(SYSDATE) - 1, '35261211222333000181570010000001021100001024', 4, 10000102, 'P', 1, 0, 0,
  '4.00', 5353, 'Prestação de serviço de transporte', 2, 3, 9101, 9101, 9102, 3541406, 'Presidente Prudente', 'SP', 3509502, 'Campinas',
  'SP', '00', 3920.00, 12.00, 470.40, 3920.00, 3920.00, 141200.00, 'CARNE BOVINA RESFRIADA', 'COMPRAS', 'COMPRAS', 1, 0, 1);

INSERT INTO palun_fis.cte (id_cte, codigo_empresa, especie, serie, numero_documento, data_emissao, chave_acesso, chave_acesso_dv,
  codigo_numerico, situacao, forma_emissao, tipo_cte, tipo_servico, versao_modal, cfop, cfop_descricao, tipo_ambiente, tomador_papel,
  emitente_id_entidade, remetente_id_entidade, destinatario_id_entidade, cidade_ini_cmun, cidade_ini_xmun, cidade_ini_uf,
  cidade_fim_cmun, cidade_fim_xmun, cidade_fim_uf, icms_cst, icms_base_calculo, icms_aliquota, icms_valor,
  valor_prestacao_servico_total, valor_prestacao_serv_receber, valor_total_carga, produto_predominante, usuario_criacao,
  usuario_transmissao, fechado, documento_manual, id_categoria_cte, numero_protocolo, data_autorizacao, arquivo_cte)
VALUES (9203, 1, 'CTe', '1', 103, TRUNC(SYSDATE) - 3, '35261211222333000181570010000001031100001030', 0, 10000103, 'A', 1, 0, 0,
  '4.00', 5353, 'Prestação de serviço de transporte', 2, 3, 9101, 9101, 9102, 3541406, 'Presidente Prudente', 'SP', 3509502, 'Campinas',
  'SP', '00', 5110.00, 12.00, 613.20, 5110.00, 5110.00, 198730.00, 'CARNE BOVINA RESFRIADA', 'COMPRAS', 'COMPRAS', 1, 0, 1,
  '135260007788990', TRUNC(SYSDATE) - 3 + 10 / 24,
  '<cteProc versao="4.00"><CTe><infCte Id="CTe35261211222333000181570010000001031100001030"/></CTe><protCTe><infProt><chCTe>35261211222333000181570010000001031100001030</chCTe><nProt>135260007788990</nProt></infProt></protCTe></cteProc>');
