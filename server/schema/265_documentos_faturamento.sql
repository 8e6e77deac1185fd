-- The commercial documents of a billing and its undo: the order an exit note was billed for,
-- the delivery stub's return, the pending-stub report's sales parameters, the representatives'
-- commission kind and composition, the loading list's distribution and the trade bill's layout.
ALTER TABLE palun_mat.nota_saida ADD sequencial_pedido_faturado NUMBER(10);
ALTER TABLE palun_mat.nota_saida ADD data_retorno_canhoto DATE;
ALTER TABLE palun_ven.parametros ADD canhoto_pendente_dias NUMBER(5) DEFAULT 0;
ALTER TABLE palun_ven.parametros ADD imprime_canhoto_pendente_fat NUMBER(1) DEFAULT 0;
ALTER TABLE palun_fin.representante ADD tipo_comissao NUMBER(2);
ALTER TABLE palun_fin.representante ADD composicao_comissao VARCHAR2(1);
ALTER TABLE palun_ven.romaneio ADD distribuir VARCHAR2(1);
ALTER TABLE palun.config_palun ADD imprime_duplicata VARCHAR2(60);
