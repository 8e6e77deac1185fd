-- What the physical-reception comparison of an invoice reads besides the receptions: the
-- quantities of the stock adjustments made for an invoice (E entry, S exit) and of the items of
-- an exit invoice.
ALTER TABLE palun_mat.conta_corrente_estoque_ajuste ADD tipo_ajuste VARCHAR2(1);
ALTER TABLE palun_mat.conta_corrente_estoque_ajuste ADD quantidade NUMBER(15,4);
ALTER TABLE palun_mat.conta_corrente_estoque_ajuste ADD peso NUMBER(15,4);
ALTER TABLE palun_ven.item_saida_produto ADD quantidade NUMBER(15,4);
ALTER TABLE palun_ven.item_saida_produto ADD peso NUMBER(15,4);
