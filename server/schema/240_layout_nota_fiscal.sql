-- Invoice print layouts kept as report templates, chosen by the sale's order category; the
-- invoice items' weight the layouts print.
CREATE SEQUENCE palun_fis.sq_layout_nota_fiscal START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_fis.layout_nota_fiscal (
  id_layout_nota_fiscal NUMBER(10)   NOT NULL,
  descricao             VARCHAR2(40),
  layout                BLOB,
  CONSTRAINT pk_layout_nota_fiscal PRIMARY KEY (id_layout_nota_fiscal)
);
ALTER TABLE palun_ven.categoria_pedido ADD id_layout_nota_fiscal NUMBER(10);
ALTER TABLE palun_ven.categoria_pedido ADD descricao VARCHAR2(100);
ALTER TABLE palun_nfe.item_nota ADD peso NUMBER(15,3);
