-- Banco do Brasil's slip text with its protest days in a sentence ("… ao dia. Sujeito a protesto após 5
-- dias do vencimento."), not as a bare number.
UPDATE palun_fin.banco SET
  observacao_boleto = 'Após o vencimento cobrar multa de R$ <valor multa> e mora de R$ <valor mora diaria> ao dia. Sujeito a protesto após <dias protesto> dias do vencimento.'
WHERE codigo_banco = 1;
