-- The name an item of a return shows: the product's export description when the product left in a
-- container of the returned order, else its invoicing description, of the first return-bulletin
-- item of the invoice for the item's material.
ALTER TABLE palun_ven.produto ADD descricao_exportacao VARCHAR2(120);
ALTER TABLE palun_ven.produto ADD descricao_faturamento VARCHAR2(120);

-- The products an order's containers carried.
CREATE TABLE palun_ven.container_produto (
  id_container_produto NUMBER(10) NOT NULL,
  sequencial_pedido    NUMBER(10) NOT NULL,
  sequencial_produto   NUMBER(10) NOT NULL,
  CONSTRAINT pk_container_produto PRIMARY KEY (id_container_produto)
);
CREATE INDEX palun_ven.ix_container_produto_pedido ON palun_ven.container_produto (sequencial_pedido, sequencial_produto);
