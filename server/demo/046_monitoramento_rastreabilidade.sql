-- The second company's loading list 40002 (the transshipment of 40001) with its two invoices as
-- authorised NF-e in the manager, carried by a carrier that uses the monitoring system: the
-- manager's "Monitoramento" sends the trip of the master list 40001 to the demo's trip service.
-- The company also sends the meat traceability of its customer Casa de Carnes Pantaneira; the
-- outside library "DLLSafeTrace.dll" is not part of the demo, so that step reports it missing.
INSERT INTO palun_ven.transportadora (sequencial_transportadora, razao_social, cgc, uf, cidade, utiliza_sistema_monitoramento)
VALUES (46001, 'Frio Pantanal Transportes Ltda', '46123456000140', 'MS', 'Campo Grande', 1);
UPDATE palun_ven.romaneio SET sequencial_transportadora = 46001 WHERE sequencial_romaneio IN (40001, 40002);
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem,
  chave_acesso)
SELECT 46201, 2, 1, 'A', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 40001, c.id_entidade, c.razao_social, TRUNC(SYSDATE),
  TRUNC(SYSDATE), 1850.40, 'V', '50261244555666000181550010000400011000400016'
  FROM palun_fin.cliente c WHERE c.codigo_cliente = 2;
INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, usuario_criacao, data_criacao,
  tipo_documento, especie, serie, numero_documento, id_entidade_dest, nome_dest, data_emissao, data_saida, valor_total, origem,
  chave_acesso)
SELECT 46202, 2, 1, 'A', 1, 'COMPRAS', TRUNC(SYSDATE), 1, 'NFE', '1', 40002, c.id_entidade, c.razao_social, TRUNC(SYSDATE),
  TRUNC(SYSDATE), 925.20, 'V', '50261244555666000181550010000400021000400029'
  FROM palun_fin.cliente c WHERE c.codigo_cliente = 2;
UPDATE palun_mat.nota_saida SET id_nota_fiscal = 46200 + sequencial_nota_saida - 40000 WHERE sequencial_nota_saida IN (40001, 40002);
UPDATE palun_ven.parametros
   SET integra_safe_trace = 1, url_safe_trace = 'http://127.0.0.1:8142/LeitorCarnesWS', usuario_safe_trace = 'palun-demo',
       senha_safe_trace = 'demo', destinatario_safe_trace = 'qualidade@frigovale.example'
 WHERE codigo_empresa = 2;
UPDATE palun_fin.cliente SET ativo_safe_trace = 1 WHERE codigo_cliente = 2;
