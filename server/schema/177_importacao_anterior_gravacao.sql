-- The cost rows of a purchase-order item (the accounts and cost objects its value is charged to),
-- from which an invoice of a direct order proposes the distribution of its items.
CREATE TABLE palun_mat.item_compra_custo (
  id_item_compra_custo NUMBER(10)   NOT NULL,
  id_item_compra       NUMBER(10)   NOT NULL,
  codigo_empenho       NUMBER(10),
  codigo_objeto_custo  NUMBER(10),
  valor                NUMBER(15,2) DEFAULT 0,
  CONSTRAINT pk_item_compra_custo PRIMARY KEY (id_item_compra_custo)
);
CREATE INDEX palun_mat.ix_item_compra_custo_item ON palun_mat.item_compra_custo (id_item_compra);

-- The IPI situation a nature of operation proposes for the lines it is given.
ALTER TABLE palun_mat.natureza_operacao ADD cst_padrao_ipi VARCHAR2(3);
