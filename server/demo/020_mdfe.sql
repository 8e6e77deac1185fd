-- Three cargo manifests of the first company, finished and listed by the manager: one in typing,
-- one authorised and one cancelled, each carrying the NF-e of the cattle producer's sale, with the
-- billing addresses of the producer and of the carrier that drives the loads (the manifests' emitter entity).
INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, serie, chave_acesso, situacao_mdfe, situacao_fechamento,
  forma_emissao, tipo_emitente, id_entidade_emitente, emitente_cnpj, emitente_nome, uf_inicio, uf_fim, quantidade_nfe,
  total_valor_mercadoria_transp, total_peso_bruto, placa_veiculo, uf_veiculo, informacao_complementar, data_criacao, usuario_criacao)
SELECT palun_fis.sq_mdfe.NEXTVAL, 1, 103, 1, '35261211222333000181580010000001031000007218', 'D', 'F', 1, 2, t.id_entidade, '11222333000181',
  e.razao_social, 'SP', 'SP', 1, 48750.00, 9800, 'BRA2E19', 'SP', 'Carga de bovinos vivos para abate.',
  TO_DATE('16/12/2026 07:40:00', 'DD/MM/YYYY HH24:MI:SS'), 'FISCAL'
  FROM palun_fis.empresa e, palun_ven.transportadora t
 WHERE e.codigo_empresa = 1 AND t.sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora);
INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, serie, chave_acesso, situacao_mdfe, situacao_fechamento,
  forma_emissao, tipo_emitente, id_entidade_emitente, emitente_cnpj, emitente_nome, uf_inicio, uf_fim, quantidade_nfe,
  total_valor_mercadoria_transp, total_peso_bruto, placa_veiculo, uf_veiculo, data_criacao, usuario_criacao, data_transmissao,
  usuario_transmissao, protocolo, data_autorizacao)
SELECT palun_fis.sq_mdfe.NEXTVAL, 1, 101, 1, '35261211222333000181580010000001011000007078', 'A', 'F', 1, 2, t.id_entidade, '11222333000181',
  e.razao_social, 'SP', 'SP', 1, 52300.00, 10200, 'BRA2E19', 'SP', TO_DATE('14/12/2026 06:55:00', 'DD/MM/YYYY HH24:MI:SS'),
  'FISCAL', TO_DATE('14/12/2026 07:02:00', 'DD/MM/YYYY HH24:MI:SS'), 'FISCAL', '935260000012345',
  TO_DATE('14/12/2026 07:02:31', 'DD/MM/YYYY HH24:MI:SS')
  FROM palun_fis.empresa e, palun_ven.transportadora t
 WHERE e.codigo_empresa = 1 AND t.sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora);
INSERT INTO palun_fis.mdfe (id_mdfe, codigo_empresa, numero_mdfe, serie, chave_acesso, situacao_mdfe, situacao_fechamento,
  forma_emissao, tipo_emitente, id_entidade_emitente, emitente_cnpj, emitente_nome, uf_inicio, uf_fim, quantidade_nfe,
  total_valor_mercadoria_transp, total_peso_bruto, placa_veiculo, uf_veiculo, data_criacao, usuario_criacao, data_transmissao,
  usuario_transmissao, protocolo, data_autorizacao, protocolo_cancelamento, data_cancelamento, usuario_cancelamento)
SELECT palun_fis.sq_mdfe.NEXTVAL, 1, 102, 1, '35261211222333000181580010000001021000007148', 'C', 'F', 1, 2, t.id_entidade, '11222333000181',
  e.razao_social, 'SP', 'SP', 1, 31200.00, 6100, 'FRT4C21', 'SP', TO_DATE('15/12/2026 08:10:00', 'DD/MM/YYYY HH24:MI:SS'),
  'FISCAL', TO_DATE('15/12/2026 08:15:00', 'DD/MM/YYYY HH24:MI:SS'), 'FISCAL', '935260000012399',
  TO_DATE('15/12/2026 08:15:42', 'DD/MM/YYYY HH24:MI:SS'), '935260000012410',
  TO_DATE('15/12/2026 11:20:05', 'DD/MM/YYYY HH24:MI:SS'), 'FISCAL'
  FROM palun_fis.empresa e, palun_ven.transportadora t
 WHERE e.codigo_empresa = 1 AND t.sequencial_transportadora = (SELECT MIN(sequencial_transportadora) FROM palun_ven.transportadora);

INSERT INTO palun_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, chave_acesso, id_nota_fiscal, id_entidade_receptor,
  codigo_municipio_ibge, valor_documento)
SELECT palun_fis.sq_mdfe_documento.NEXTVAL, m.id_mdfe, 3, nf.chave_acesso, nf.id_nota_fiscal, 4, 3541406, m.total_valor_mercadoria_transp
  FROM palun_fis.mdfe m, palun_nfe.nota_fiscal nf
 WHERE nf.id_nota_fiscal = 9002;
