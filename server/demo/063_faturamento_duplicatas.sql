-- Trade bills print on the standard layout. Company 1's billing dates: today's open, yesterday's
-- closed, for the manager opened with the billing-date control from the host.
UPDATE palun.config_palun SET imprime_duplicata = 'PADRAO';
INSERT INTO palun_fis.controle_data_faturamento (codigo_empresa, data_faturamento, situacao) VALUES (1, TRUNC(SYSDATE), 'A');
INSERT INTO palun_fis.controle_data_faturamento (codigo_empresa, data_faturamento, situacao) VALUES (1, TRUNC(SYSDATE) - 1, 'F');
