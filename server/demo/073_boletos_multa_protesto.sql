-- The slips of the loading lists' and service invoices' titles read as a clerk expects: each title
-- dated by its invoice (the slip's "Data do Documento"), a fine of 2 % and a daily interest of 1 % a
-- month on its value, and Banco do Brasil's protest after 5 days for the "Cobrança Bancária" kind's
-- wallet as well.
UPDATE palun_fin.titulo_receber SET data_emissao = (SELECT ns.data_emissao FROM palun_mat.nota_saida ns
                                                     JOIN palun_fin.relacionamento_titulo_receber r
                                                       ON r.sequencial_nota_saida = ns.sequencial_nota_saida
                                                    WHERE r.sequencial_titulo_receber = palun_fin.titulo_receber.sequencial_titulo_receber)
 WHERE sequencial_titulo_receber IN (23001, 23002, 41001) AND data_emissao IS NULL;
UPDATE palun_fin.titulo_receber SET multa = 2, mora_diaria = ROUND(valor * 0.01 / 30, 2)
 WHERE sequencial_titulo_receber IN (22001, 22002, 22003, 23001, 23002, 41001) AND NVL(multa, 0) = 0 AND NVL(mora_diaria, 0) = 0;
INSERT INTO palun_fin.carteira (codigo_banco, codigo_carteira, descricao, especie_boleto, tipo_cobranca_carteira, dias_protesto)
SELECT 1, ec.carteira, 'Cobrança simples com registro', 'DM', 0, 5
  FROM palun_fin.especie_cobranca ec
 WHERE ec.id_especie_cobranca = 11
   AND NOT EXISTS (SELECT 1 FROM palun_fin.carteira c WHERE c.codigo_banco = 1 AND c.codigo_carteira = ec.carteira);
