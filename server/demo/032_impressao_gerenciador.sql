-- Printing from the document manager: the manager's printers of the first company (the first
-- entry stands for the manager's default, the blank one is skipped), the buyer's own entity, which
-- her printer preference is kept under, and the deductions of the demo's first freight letter.
UPDATE palun_nfe.parametros SET impressoras_edoc = 'Fiscal01;;Expedicao' WHERE codigo_empresa = 1;
INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ativa)
VALUES (32001, 'Mariana Souza Lima', 'F', '31415926590', 1);
UPDATE palun_rh.funcionario SET id_entidade = 32001 WHERE username = 'COMPRAS';
UPDATE palun_fis.cte_carta_frete SET valor_inss = 36.00, valor_sest_senat = 18.00, valor_adiantamento = 400.00, valor_pedagio = 42.50
 WHERE sequencial_carta_frete = 26011;
