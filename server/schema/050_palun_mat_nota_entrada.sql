-- Purchase invoices and their items: the columns the item ICMS sharing reads.
-- The invoice screens add their own columns with ALTER TABLE in later scripts.
CREATE TABLE palun_mat.nota_entrada (
  sequencial_nota_entrada NUMBER(10) NOT NULL,
  codigo_indice           NUMBER(5),
  CONSTRAINT pk_nota_entrada PRIMARY KEY (sequencial_nota_entrada)
);

CREATE TABLE palun_mat.item_entrada (
  sequencial_item_entrada NUMBER(10)    NOT NULL,
  sequencial_nota_entrada NUMBER(10)    NOT NULL,
  valor_total             NUMBER(15,2),
  desconto_nota           NUMBER(15,2),
  despesas_acessorias     NUMBER(15,2),
  CONSTRAINT pk_item_entrada PRIMARY KEY (sequencial_item_entrada),
  CONSTRAINT fk_item_entrada_nota FOREIGN KEY (sequencial_nota_entrada)
    REFERENCES palun_mat.nota_entrada (sequencial_nota_entrada)
);
CREATE INDEX palun_mat.ix_item_entrada_nota ON palun_mat.item_entrada (sequencial_nota_entrada);
