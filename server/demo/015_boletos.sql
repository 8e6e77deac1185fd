-- Bank slips and trade bills: the collection kinds, the slip texts and number ranges of the Banco
-- do Brasil and Bradesco accounts, and two invoices of company 1 with two titles each.
INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (11, 'Cobrança Bancária', 'CO');
INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (12, 'Duplicata Mercantil', 'CO');

UPDATE palun_fin.banco SET numero_boleto = 1187,
  observacao_boleto = 'Após o vencimento cobrar multa de R$ <valor multa> e mora de R$ <valor mora diaria> ao dia. <dias protesto>.'
WHERE codigo_banco = 1;
UPDATE palun_fin.banco SET tipo_numeracao_boleto = 'C',
  observacao_boleto = 'Não receber após 30 dias do vencimento.'
WHERE codigo_banco = 237;
UPDATE palun_fin.agencia SET posto_agencia = '01' WHERE sequencial_agencia = 2;
UPDATE palun_fin.conta_corrente SET nosso_numero_ini = 1, nosso_numero_fim = 5000, quantidade_resta_msg = 200,
  flag_mensagem = 1
WHERE sequencial_conta_corrente = 1;
UPDATE palun_fin.conta_corrente SET numero_boleto = 9950, nosso_numero_ini = 1, nosso_numero_fim = 10000,
  quantidade_resta_msg = 100, flag_mensagem = 1, utiliza_observacao_boleto = 1, gerar_obs_padrao_variaveis = 1,
  observacao_boleto = 'Título <numero nota>/<codigo cliente>. Multa de <multa>% após o vencimento. <valor abatimento>'
WHERE sequencial_conta_corrente = 2;

INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, codigo_cliente, data_emissao,
  valor_total)
SELECT 9001, 1, 4501, 'NF', '1', c.codigo_cliente, DATE '2026-03-02', 4820.40 FROM palun_fin.cliente c WHERE c.cgc = '73456128000138';
INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, codigo_cliente, data_emissao,
  valor_total)
SELECT 9002, 1, 4502, 'NF', '1', c.codigo_cliente, DATE '2026-03-05', 3155.75 FROM palun_fin.cliente c WHERE c.cgc = '84512376000175';

-- Each invoice's total in two titles, 30 and 60 days after it; the second takes the cent the first leaves.
INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor, data_emissao,
  data_vencimento, id_especie_cobranca, multa, mora_diaria)
SELECT 9001 + 2 * (ns.sequencial_nota_saida - 9001) + n.i, 1, ns.codigo_cliente, ns.nota_saida || '/' || (n.i + 1),
       CASE WHEN n.i = 0 THEN ROUND(ns.valor_total / 2, 2) ELSE ns.valor_total - ROUND(ns.valor_total / 2, 2) END,
       ns.data_emissao, ns.data_emissao + 30 * (n.i + 1), 12, 2, 0.05
  FROM palun_mat.nota_saida ns, (SELECT 0 i FROM dual UNION ALL SELECT 1 FROM dual) n
 WHERE ns.sequencial_nota_saida IN (9001, 9002);
INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida)
SELECT t.sequencial_titulo_receber, CASE WHEN t.sequencial_titulo_receber < 9003 THEN 9001 ELSE 9002 END
  FROM palun_fin.titulo_receber t WHERE t.sequencial_titulo_receber BETWEEN 9001 AND 9004;
