-- What the payable title's history tabs show in the demo: kinds of settlement, kinds of
-- occurrence (a due-date extension that moves the title's due date, a number change, a notice),
-- and the settlement and an occurrence of title 104.
INSERT INTO palun_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo) VALUES ('BCO', 'PAGAMENTO BANCÁRIO', 1, 'B');
INSERT INTO palun_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo) VALUES ('CHQ', 'PAGAMENTO EM CHEQUE', 1, 'C');
INSERT INTO palun_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo) VALUES ('FAT', 'BAIXA POR FATURA', 1, 'D');
INSERT INTO palun_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento, campo_modificacao, atualiza_titulo)
VALUES (1, 'PRORROGAÇÃO DE VENCIMENTO', 1, 'D', 'V', 1);
INSERT INTO palun_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento, campo_modificacao, atualiza_titulo)
VALUES (2, 'ALTERAÇÃO DO NÚMERO DO TÍTULO', 1, 'C', 'U', 1);
INSERT INTO palun_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, campo_modificacao, atualiza_titulo)
VALUES (3, 'CONTATO COM O FORNECEDOR', 0, 'G', 0);
UPDATE palun_fin.pagamento_titulo SET codigo_tipo_baixa = 'BCO', valor_bruto = valor, usuario = 'COMPRAS' WHERE sequencial_titulo_pagar = 104;
INSERT INTO palun_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, data, usuario,
  complemento, observacao, data_criacao)
VALUES (palun_fin.sq_historico_ocorrencia.NEXTVAL, 3, 104, TO_DATE('14/01/2026', 'DD/MM/YYYY'), 'COMPRAS', '.',
  'Fornecedor confirmou o recebimento do pagamento por telefone.', TO_DATE('14/01/2026 10:30', 'DD/MM/YYYY HH24:MI'));
