-- The unit an order item was bought in, shown with the invoices delivered against the item.
ALTER TABLE palun_mat.item_compra ADD codigo_unidade_medida VARCHAR2(6);
