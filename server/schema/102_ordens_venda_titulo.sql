-- Sales orders behind a purchase invoice: the orders, their invoices, and the invoices an entry's
-- expenses are charged to, so that a payable title lists its orders and their reference numbers.
CREATE TABLE palun_ven.ordem_venda (
  id_ordem_venda                NUMBER(10)    NOT NULL,
  codigo_empresa                NUMBER(5),
  descricao                     VARCHAR2(100),
  numero_referencia_frigorifico VARCHAR2(30),
  numero_referencia_cliente     VARCHAR2(30),
  CONSTRAINT pk_ordem_venda PRIMARY KEY (id_ordem_venda)
);
CREATE TABLE palun_ven.invoice (
  id_invoice     NUMBER(10)   NOT NULL,
  id_ordem_venda NUMBER(10)   NOT NULL,
  numero_invoice VARCHAR2(30),
  CONSTRAINT pk_invoice PRIMARY KEY (id_invoice)
);
CREATE SEQUENCE palun_mat.sq_nota_entrada_invoice START WITH 1 INCREMENT BY 1;
CREATE TABLE palun_mat.nota_entrada_invoice (
  id_nota_entrada_invoice NUMBER(10)   NOT NULL,
  sequencial_nota_entrada NUMBER(10)   NOT NULL,
  id_invoice              NUMBER(10)   NOT NULL,
  valor                   NUMBER(15,2),
  CONSTRAINT pk_nota_entrada_invoice PRIMARY KEY (id_nota_entrada_invoice)
);
CREATE INDEX palun_mat.ix_nota_entrada_invoice_nota ON palun_mat.nota_entrada_invoice (sequencial_nota_entrada);
