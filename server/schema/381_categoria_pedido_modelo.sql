-- The fiscal document model an order category's invoices take when the invoice names none.
ALTER TABLE palun_ven.categoria_pedido ADD id_modelo_documento_efd NUMBER(10);
