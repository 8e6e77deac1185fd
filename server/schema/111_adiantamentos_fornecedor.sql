-- Supplier advances as the XML import finds them: the advance behind a payable title with its
-- purchase order, its offsets, and the receivable titles that refund it (its uses in invoices are
-- the invoices' due dates, PALUN_MAT.VENCIMENTOS_NOTA).
CREATE TABLE palun_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor NUMBER(10) NOT NULL,
  codigo_fornecedor          NUMBER(10),
  ano_ordem_compra           NUMBER(4),
  numero_ordem_compra        NUMBER(10),
  valor                      NUMBER(15,2),
  CONSTRAINT pk_adiantamento_fornecedor PRIMARY KEY (id_adiantamento_fornecedor)
);
CREATE TABLE palun_fin.titulo_receber (
  sequencial_titulo_receber NUMBER(10)   NOT NULL,
  codigo_empresa            NUMBER(5),
  codigo_cliente            NUMBER(10),
  numero_titulo             VARCHAR2(20),
  valor                     NUMBER(15,2),
  abatimento                NUMBER(15,2) DEFAULT 0,
  valor_recebido            NUMBER(15,2) DEFAULT 0,
  data_vencimento           DATE,
  data_baixa                DATE,
  CONSTRAINT pk_titulo_receber PRIMARY KEY (sequencial_titulo_receber)
);
CREATE TABLE palun_fin.adiantamento_resarcimento (
  id_adiantamento_fornecedor NUMBER(10) NOT NULL,
  sequencial_titulo_receber  NUMBER(10) NOT NULL,
  CONSTRAINT pk_adiantamento_resarcimento PRIMARY KEY (id_adiantamento_fornecedor, sequencial_titulo_receber)
);
-- An advance title offset against another payable title.
CREATE TABLE palun_fin.compensacao_adiantamento (
  sequencial_titulo_pagar     NUMBER(10)   NOT NULL,
  sequencial_titulo_compensado NUMBER(10),
  valor                       NUMBER(15,2) NOT NULL
);
