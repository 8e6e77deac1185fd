-- Slips of the demo invoices: invoice 4501's titles at Banco do Brasil (agreement 2745813, wallet
-- 17), invoice 4502's at Bradesco (wallet 09, numbered by the account), each bank's collection
-- account and payment place.
UPDATE palun_fin.especie_cobranca SET carteira = '17', multa = 2, percentual_mora_diaria = 1 WHERE id_especie_cobranca = 12;
UPDATE palun_fin.especie_cobranca SET carteira = '09', multa = 2, percentual_mora_diaria = 1 WHERE id_especie_cobranca = 11;
INSERT INTO palun_fin.carteira (codigo_banco, codigo_carteira, descricao, especie_boleto, tipo_cobranca_carteira, dias_protesto)
VALUES (1, '17', 'Cobrança simples com registro', 'DM', 0, 5);
INSERT INTO palun_fin.carteira (codigo_banco, codigo_carteira, descricao, especie_boleto, tipo_cobranca_carteira, dias_protesto)
VALUES (237, '09', 'Cobrança registrada', 'DM', 0, 0);

UPDATE palun_fin.banco SET sequencial_conta_cobranca = 1, local_pagamento = 'PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO'
WHERE codigo_banco = 1;
UPDATE palun_fin.banco SET sequencial_conta_cobranca = 2,
  local_pagamento = 'Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso'
WHERE codigo_banco = 237;
UPDATE palun_fin.conta_corrente SET codigo_empresa_banco = '2745813', aceite_cobranca = 'N' WHERE sequencial_conta_corrente = 1;
UPDATE palun_fin.conta_corrente SET codigo_cedente = '0088120', digito_cedente = '4', aceite_cobranca = 'N'
WHERE sequencial_conta_corrente = 2;

UPDATE palun_fin.titulo_receber SET codigo_banco = 1 WHERE sequencial_titulo_receber IN (9001, 9002);
UPDATE palun_fin.titulo_receber SET codigo_banco = 237, id_especie_cobranca = 11 WHERE sequencial_titulo_receber IN (9003, 9004);

-- The slip e-mail: process 1 (the system's own id, kept if already there) with its default sender, company 1's text, and the customers'
-- financial addresses.
INSERT INTO palun.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
SELECT 1, 'Envio de Boleto', 'cobranca@frigovale.com.br' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM palun.processo_notificacao p WHERE p.id_processo_notificacao = 1);
UPDATE palun.processo_notificacao SET remetente_default = 'cobranca@frigovale.com.br'
 WHERE id_processo_notificacao = 1 AND remetente_default IS NULL;
INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (25001, 1, 'Boleto da nota <TITULO_NUMERO_NOTA> - <EMPRESA_RAZAO_SOCIAL>',
  'Prezado cliente <CLIENTE_RAZAO_SOCIAL>, segue o boleto do título com vencimento em <TITULO_DATA_VENCIMENTO>. Anexo: <LISTA_ANEXO>');
UPDATE palun_fin.parametros SET enviar_email_boleto = 1, id_auto_texto = 25001 WHERE codigo_empresa = 1;
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT palun_ven.sq_entidade_email.NEXTVAL, c.id_entidade, 'FI', 'financeiro@bompreco.com.br'
  FROM palun_fin.cliente c WHERE c.cgc = '73456128000138';
INSERT INTO palun_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT palun_ven.sq_entidade_email.NEXTVAL, c.id_entidade, 'FI', 'contas.receber@carnespantaneira.com.br'
  FROM palun_fin.cliente c WHERE c.cgc = '84512376000175';
