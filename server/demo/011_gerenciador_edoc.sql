-- The document manager of the first company: its connection (the password is an installation
-- setting, EDoc/Senha), the entry notes it issued for rural producers, one of them still typed,
-- one issued in EPEC and waiting for the authority, one cancelled, and the NF-e of an imported
-- purchase invoice.
INSERT INTO palun_nfe.parametros (codigo_empresa, xml_usuario, xml_host, xml_porta, xml_grupo, edoc_delimitador,
  edoc_motivos_contingencia, identificacao_ambiente_nfe, edoc_host, edoc_porta, edoc_grupo, edoc_usuario,
  qtd_dias_notificacao, ativa_controle_epec, controle_epec_intervalo)
VALUES (1, 'compras', '127.0.0.1', 8095, 'matriz', '|',
  'SEFAZ fora do ar; Falha de comunicação com a SEFAZ; Problemas técnicos no emissor', 2, '127.0.0.1', 8095, 'matriz', 'fiscal',
  30, 1, 5);
UPDATE palun_ven.parametros SET permite_contigencia_fsda = 0 WHERE codigo_empresa = 1;

INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, usuario_criacao,
  data_criacao, tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total,
  protocolo, data_autorizacao, origem)
VALUES (9001, 1, 1, 'A', 1, '35261211222333000181550010000016351000016351', 'COMPRAS', TRUNC(SYSDATE) - 20, 0, 'NFE', '1', 1635,
  4, 'José Aparecido Ferreira', TRUNC(SYSDATE) - 20, TRUNC(SYSDATE) - 20, 86198.92, '135260004518893', TRUNC(SYSDATE) - 20, 'A');
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, usuario_criacao,
  data_criacao, tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
VALUES (9002, 1, 1, 'D', 1, NULL, 'COMPRAS', TRUNC(SYSDATE) - 2, 0, 'NFE', '1', 1638, 4, 'José Aparecido Ferreira',
  TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) - 2, 41250.00, 'A');
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, usuario_criacao,
  data_criacao, tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem)
VALUES (9003, 1, 1, 'P', 4, '35261211222333000181550010000016404000016402', 'COMPRAS', TRUNC(SYSDATE) - 1, 0, 'NFE', '1', 1640,
  4, 'José Aparecido Ferreira', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, 12800.00, 'A');
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, usuario_criacao,
  data_criacao, tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total,
  protocolo, data_autorizacao, protocolo_cancelamento, data_cancelamento, usuario_cancelamento, origem)
VALUES (9004, 1, 1, 'C', 1, '35261211222333000181550010000022761000022764', 'COMPRAS', TRUNC(SYSDATE) - 12, 0, 'NFP', '1', 2276,
  4, 'José Aparecido Ferreira', TRUNC(SYSDATE) - 12, TRUNC(SYSDATE) - 12, 5400.00, '135260004400101', TRUNC(SYSDATE) - 12,
  '135260004400188', TRUNC(SYSDATE) - 11, 'FISCAL', 'A');
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, chave_acesso, usuario_criacao,
  data_criacao, tipo_documento, especie, serie, numero_documento, data_emissao, valor_total, origem)
VALUES (9005, 1, 0, 'A', 1, '31261255998877000105550010000019551750661386', 'COMPRAS', TRUNC(SYSDATE) - 26, 0, 'NFE', '1', 1955,
  TRUNC(SYSDATE) - 28, 3815.41, 'I');

UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 9001 WHERE codigo_empresa = 1 AND especie = 'NFP' AND nota_entrada = 1635;
UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 9002 WHERE codigo_empresa = 1 AND especie = 'NFP' AND nota_entrada = 1638;
UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 9004 WHERE codigo_empresa = 1 AND especie = 'NFP' AND nota_entrada = 2276;
UPDATE palun_mat.nota_entrada SET id_nota_fiscal = 9005 WHERE codigo_empresa = 1 AND especie = 'NFE' AND nota_entrada = 1955;
